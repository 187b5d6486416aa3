#pragma once
// The drawing context shared by both tree panes: the tree font and its bold variant, the row
// height, the width of a box, the name and content colours and the item images.
//
// Content colours (attribute and text boxes), index: 0 normal, 1 changed attribute, 2 differing
// characters, 3 ignored, 4 content of an unmatched element. Name colours, index: 0 equal or not
// compared, 1 changed, 2 unmatched, 3-5 the same when selected, 6 ignored with odd ignoreState,
// 7 ignored with even ignoreState. System colours come from the palette (window = Base,
// window text = Text, button face = Button, highlight = Highlight / HighlightedText,
// scroll bar = Mid, information tip = ToolTipBase / ToolTipText); the eleven configurable ones
// from PaneColors, shown as PaletteColors.h says (defaults follow a dark palette).
#include "settings/store/PaneColors.h"
#include "visual/panes/ItemImages.h"
#include "visual/panes/PaletteColors.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPalette>

namespace velmark {

class TreePainter {
public:
    TreePainter();

    // The tree font: bold font, metrics, row height (font height in pixels + 4) and box width
    // (35 times the width of "FW", room for about 70 characters).
    void SetFont(const QFont& font);
    void SetPalette(const QPalette& palette);
    void SetColors(const PaneColors& colors);

    const QFont& TreeFont() const { return m_font; }
    const QFont& BoldFont() const { return m_boldFont; }
    const QFontMetrics& Metrics() const { return m_metrics; }
    const QFontMetrics& BoldMetrics() const { return m_boldMetrics; }
    int RowHeight() const { return m_rowHeight; }
    int BoxWidth() const { return m_boxWidth; }
    const PaneColors& Colors() const { return m_colors; }  // as chosen, not as shown
    const ItemImages& Images() const { return m_images; }

    QColor ContentBackground(int index) const;
    QColor ContentText(int index) const;
    QColor NameBackground(int index) const;
    QColor NameText(int index) const;
    QColor Window() const { return m_palette.color(QPalette::Base); }
    QColor ScrollBar() const { return m_palette.color(QPalette::Mid); }
    QColor InfoBackground() const { return m_palette.color(QPalette::ToolTipBase); }
    QColor InfoText() const { return m_palette.color(QPalette::ToolTipText); }

    static QColor FromColorRef(std::uint32_t bgr);

private:
    QFont m_font;
    QFont m_boldFont;
    QFontMetrics m_metrics;
    QFontMetrics m_boldMetrics;
    int m_rowHeight = 16;
    int m_boxWidth = 400;
    QPalette m_palette;
    PaneColors m_colors;
    PaneColors m_shown;
    FixedPaneColors m_fixed;
    ItemImages m_images;
};

}  // namespace velmark
