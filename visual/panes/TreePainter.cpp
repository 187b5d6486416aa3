/*
 * Holds the drawing state both panes paint with: fonts and metrics, row height, box width,
 * palette, configured and shown colours, fixed colours and item images. It maps content and name
 * colour indexes to colours. SetPalette recomputes the shown colours, fixed colours and images.
 * SetColors recomputes only the shown colours, and SetFont recomputes fonts, metrics, row height
 * and box width.
 */
#include "visual/panes/TreePainter.h"

#include "visual/panes/ElementState.h"

#include <QApplication>

namespace velmark {

namespace {

constexpr int kRowPadding = 4;        // a row is the font's height plus this
constexpr int kBoxWidthInPairs = 35;  // the box width in widths of "FW": about 70 characters

}  // namespace

// QFontMetrics needs a font to be built, so default fonts are used here until SetFont replaces
// them in the body.
TreePainter::TreePainter() : m_metrics(QFont()), m_boldMetrics(QFont())
{
    SetPalette(QApplication::palette());
    SetFont(QApplication::font());
}

void TreePainter::SetFont(const QFont& font)
{
    m_font = font;
    m_boldFont = font;
    m_boldFont.setBold(true);
    m_metrics = QFontMetrics(m_font);
    m_boldMetrics = QFontMetrics(m_boldFont);
    m_rowHeight = m_metrics.height() + kRowPadding;
    m_boxWidth = kBoxWidthInPairs * m_metrics.horizontalAdvance(QStringLiteral("FW"));
}

void TreePainter::SetPalette(const QPalette& palette)
{
    m_palette = palette;
    // Shown colours depend on both the chosen colours and the palette, so SetPalette and SetColors
    // each recompute them.
    m_shown = ShownPaneColors(m_colors, m_palette);
    m_fixed = FixedColorsFor(m_palette);
    // The images take their arrow colour from the palette's fixed colours, so they are rebuilt
    // with every palette.
    m_images = ItemImages(m_fixed.arrow);
}

void TreePainter::SetColors(const PaneColors& colors)
{
    m_colors = colors;
    m_shown = ShownPaneColors(m_colors, m_palette);
}

// Stored colours hold red in bits 0-7, green in 8-15 and blue in 16-23. For example, 0x0000FF
// gives (255, 0, 0) and 0xFF0000 gives (0, 0, 255).
QColor TreePainter::FromColorRef(std::uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

QColor TreePainter::ContentBackground(int index) const
{
    switch (index) {
    case kContentChanged: return FromColorRef(m_shown.Bk_1);
    case kContentDeleted: return FromColorRef(m_shown.Bk_2);
    // Every other index, including ignored and unmatched content, draws on the window colour and
    // differs only in its text colour.
    default: return Window();
    }
}

QColor TreePainter::ContentText(int index) const
{
    switch (index) {
    case kContentChanged: return FromColorRef(m_shown.Text_1);
    case kContentDeleted: return FromColorRef(m_shown.Text_2);
    case kContentIgnored: return m_fixed.ignoredContent;
    case kContentUnmatched: return FromColorRef(m_shown.DeletedElement);
    default: return m_palette.color(QPalette::Text);
    }
}

QColor TreePainter::NameBackground(int index) const
{
    switch (index) {
    case kNameChanged: return FromColorRef(m_shown.Header_1);
    case kNameDeleted: return FromColorRef(m_shown.Header_2);
    case kNameSelectedPlain: return m_palette.color(QPalette::Highlight);
    case kNameSelectedChanged: return FromColorRef(m_shown.Header_4);
    case kNameSelectedDeleted: return FromColorRef(m_shown.Header_5);
    case kNameIgnoredOdd:
    // Ignored names draw on the window colour; the odd and even ignore states differ only in their
    // text colour.
    case kNameIgnoredEven: return Window();
    // Equal or not compared names draw on the button face.
    default: return m_palette.color(QPalette::Button);
    }
}

QColor TreePainter::NameText(int index) const
{
    switch (index) {
    case kNameChanged: return FromColorRef(m_shown.HeaderText_1);
    case kNameDeleted: return FromColorRef(m_shown.HeaderText_2);
    case kNameSelectedPlain:
    case kNameSelectedChanged:
    case kNameSelectedDeleted: return m_palette.color(QPalette::HighlightedText);
    case kNameIgnoredOdd: return m_fixed.ignoredNameOdd;
    case kNameIgnoredEven: return m_fixed.ignoredNameEven;
    // Unlisted indexes, such as equal or not compared names, use the palette's normal text colour.
    default: return m_palette.color(QPalette::Text);
    }
}

}  // namespace velmark
