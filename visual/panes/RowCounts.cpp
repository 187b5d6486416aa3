/*
 * Computes how many rows an element needs in multi-line mode from the lengths of its attribute
 * text and its text. Each part is capped at 255 rows and the whole item at kMaxItemRows. Unlike
 * the other parts, line-aware counting walks the text itself.
 */
#include "visual/panes/RowCounts.h"

#include <algorithm>

namespace velmark {

namespace {

constexpr uint32_t kOneLineUnits = 70;
constexpr uint32_t kAttrUnitsPerRow = 65;
constexpr uint32_t kTextUnitsPerRow = 70;
constexpr int kMaxPartRows = 255;

int AttributeRows(uint32_t length)
{
    if (length == 0)
        return 0;
    return std::min<uint32_t>(length / kAttrUnitsPerRow + 1, kMaxPartRows);
}

// Lines when a line feed or every 70th character starts a new one.
int TextLines(std::u16string_view text)
{
    int lines = 1;
    uint32_t column = 0;
    for (char16_t ch : text) {
        if (ch == u'\n') {
            ++lines;
            column = 0;
        } else if (++column > kTextUnitsPerRow) {
            ++lines;
            column = 1;
        }
        if (lines >= kMaxPartRows)
            return kMaxPartRows;
    }
    return lines;
}

int TextRows(const XMLNode& node, bool handleNewLine)
{
    if (node.textLength == 0)
        return 0;
    if (handleNewLine)
        return TextLines(node.Text());
    return std::min<uint32_t>(node.textLength / kTextUnitsPerRow + 1, kMaxPartRows);
}

}  // namespace

RowCounts ComputeRowCounts(const XMLNode& node, bool displayFullMode, bool handleNewLine)
{
    RowCounts rows;
    // Example: 30 attribute units and 40 text units total 70, so the element stays one row. At 71
    // units the part rows are computed.
    if (!displayFullMode || node.attrTextLength + node.textLength <= kOneLineUnits)
        return rows;
    rows.attrRows = static_cast<uint8_t>(AttributeRows(node.attrTextLength));
    rows.textRows = static_cast<uint8_t>(TextRows(node, handleNewLine));
    // Each part is at most 255, so the uint8_t casts hold. The sum, up to 511, is cut to
    // kMaxItemRows.
    rows.rowCount = static_cast<uint8_t>(std::min(1 + rows.attrRows + rows.textRows, kMaxItemRows));
    return rows;
}

}  // namespace velmark
