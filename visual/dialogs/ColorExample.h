#pragma once
// The colour page's drawings: the swatch of the selected colour (1702) and the example of six
// rows of element boxes in the working colours (1705).
#include "visual/dialogs/OptionsForm.h"

#include <QFont>
#include <QWidget>

namespace velmark {

class ColorSwatch : public QWidget {
    Q_OBJECT

public:
    explicit ColorSwatch(QWidget* parent = nullptr);
    void SetColor(const QColor& color);
    QColor Color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

class ColorExample : public QWidget {
    Q_OBJECT

public:
    // `nameFont` draws the first box of a row, `textFont` the second; rows are `itemHeight` + 2
    // pixels apart.
    ColorExample(const QFont& nameFont, const QFont& textFont, int itemHeight, QWidget* parent = nullptr);
    void SetColors(const ColorCopy& colors);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_nameFont;
    QFont m_textFont;
    int m_itemHeight;
    ColorCopy m_colors{};
};

// A stored 0x00BBGGRR colour as a QColor and back.
QColor ColorOf(uint32_t colorRef);
uint32_t ColorRefOf(const QColor& color);

}  // namespace velmark
