/*
 * Draws the colour page's preview widgets and converts stored colours to QColor and back.
 * ColorSwatch paints one framed, rounded box in its current colour. ColorExample paints six sample
 * element rows, mixing the palette with entries of m_colors. Both repaint through update() when
 * given new values.
 */
#include "visual/dialogs/ColorExample.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace velmark {

// The stored value keeps red in the low byte: 0x00336699 gives red 0x99, green 0x66, blue 0x33.
QColor ColorOf(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
uint32_t ColorRefOf(const QColor& c) { return ColorRef(c.red(), c.green(), c.blue()); }

ColorSwatch::ColorSwatch(QWidget* parent) : QWidget(parent) { setMinimumSize(60, 28); }

void ColorSwatch::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect frame = rect().adjusted(1, 1, -1, -1);
    p.setPen(palette().color(QPalette::WindowText));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, 4, 4);
    // The fill is inset by 4 pixels against the frame's 1, which leaves a gap of background
    // between outline and colour.
    p.fillRect(rect().adjusted(4, 4, -4, -4), m_color);
}

// Row height is never below 12 pixels.
ColorExample::ColorExample(const QFont& nameFont, const QFont& textFont, int itemHeight, QWidget* parent)
    : QWidget(parent), m_nameFont(nameFont), m_textFont(textFont), m_itemHeight(std::max(itemHeight, 12))
{
}

void ColorExample::SetColors(const ColorCopy& colors)
{
    m_colors = colors;
    update();
}

// Fits six rows of itemHeight + 2 plus a 16-pixel margin; itemHeight 20 gives 6*22+16 = 148.
QSize ColorExample::sizeHint() const { return {420, 6 * (m_itemHeight + 2) + 16}; }

void ColorExample::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    const QColor window = pal.color(QPalette::Base);
    const QColor windowText = pal.color(QPalette::Text);
    const QColor face = pal.color(QPalette::Button);
    const QColor highlight = pal.color(QPalette::Highlight);
    const QColor highlightText = pal.color(QPalette::HighlightedText);
    // The rows read entries 0 through 10 of m_colors.
    const auto c = [this](int i) { return ColorOf(m_colors[static_cast<size_t>(i)]); };
    p.fillRect(rect(), window);

    struct Row {
        const char* first;
        QColor fill, firstText;
        const char* second;
        QColor secondBack, secondText;
        QColor frame;
        int frameWidth;
    };
    const QColor framePen = pal.color(QPalette::Dark);
    // Selected rows draw their names in the palette's highlight text colour with a 2-pixel frame
    // in their own fill colour. Normal rows use a 1-pixel frame in the palette's dark colour.
    const Row rows[] = {
        {"Normal element", face, windowText, "Normal text", window, windowText, framePen, 1},
        {"Changed element", c(0), c(4), "attribute=\"Changed\"", c(6), c(8), framePen, 1},
        {"Deleted element", c(1), c(5), "Text in deleted element", window, c(10), framePen, 1},
        {"Selected normal", highlight, highlightText, "Normal text", window, windowText, highlight, 2},
        {"Selected changed", c(2), highlightText, "deleted text", c(7), c(9), c(2), 2},
        {"Selected deleted", c(3), highlightText, "Text in deleted element", window, c(10), c(3), 2},
    };
    int y = 6;
    for (const Row& r : rows) {
        // First box: filled, framed, text 4 pixels in from the left and 2 from the top.
        const QFontMetrics nameMetrics(m_nameFont);
        const QString firstText = QString::fromLatin1(r.first);
        // The box is the name's width plus 10 and its height plus 4, so the text sits 4 pixels in
        // from the left and 2 from the top.
        const QRect first(6, y, nameMetrics.horizontalAdvance(firstText) + 10, nameMetrics.height() + 4);
        p.fillRect(first, r.fill);
        p.setPen(QPen(r.frame, r.frameWidth));
        // The outline is shrunk by one pixel on the right and bottom so it lines up with the
        // filled box.
        p.drawRect(first.adjusted(0, 0, -1, -1));
        p.setFont(m_nameFont);
        p.setPen(r.firstText);
        p.drawText(first.left() + 4, first.top() + 2 + nameMetrics.ascent(), firstText);
        // Second box right beside it: only its text background is coloured.
        const QFontMetrics textMetrics(m_textFont);
        const QString secondText = QString::fromLatin1(r.second);
        // The second box starts 4 pixels right of the first box and 2 pixels lower. It is exactly
        // the text's extent, so only the text background is coloured.
        const QRect textRect(first.right() + 1 + 4, y + 2, textMetrics.horizontalAdvance(secondText),
                             textMetrics.height());
        p.fillRect(textRect, r.secondBack);
        p.setFont(m_textFont);
        p.setPen(r.secondText);
        p.drawText(textRect.left(), textRect.top() + textMetrics.ascent(), secondText);
        // Rows are placed at a fixed step, whatever the fonts' heights.
        y += m_itemHeight + 2;
    }
}

}  // namespace velmark
