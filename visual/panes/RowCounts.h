#pragma once
// The display height of an element in multi-line mode: one row for the name, `attrRows` rows of
// attributes and `textRows` rows of text; the item itself is at most kMaxItemRows rows high.
#include "engine/model/XMLNode.h"

#include <cstdint>

namespace velmark {

inline constexpr int kMaxItemRows = 25;
// An item needing more rows than this is tall: it is wrapped over the pane's whole width.
inline constexpr int kTallItemRows = 24;

struct RowCounts {
    uint8_t attrRows = 0;
    uint8_t textRows = 0;
    uint8_t rowCount = 1;  // 1 + attrRows + textRows, capped at kMaxItemRows

    bool operator==(const RowCounts&) const = default;
};

// One row when `displayFullMode` is off or attributes and text together hold at most 70 units.
// Otherwise attrRows = attrTextLength / 65 + 1 (255 from 16576 units on) when there are
// attributes, and textRows, when there is text, counts the lines that a line feed or every
// 70th character starts (with `handleNewLine`, at most 255), else textLength / 70 + 1 (255
// beyond 17850 units).
RowCounts ComputeRowCounts(const XMLNode& node, bool displayFullMode, bool handleNewLine);

// 1 + attrRows + textRows of the record: the rows its content needs, before the cap.
inline int ContentRows(const XMLNode& node) { return 1 + node.attrRows + node.textRows; }

}  // namespace velmark
