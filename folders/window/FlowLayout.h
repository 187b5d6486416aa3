#pragma once
// Lays its widgets out left to right and continues on a new line when the next one does not fit,
// so a narrow window shows every control instead of cutting the row off. A stretch item is not
// supported; each widget keeps its size hint.

#include <QLayout>
#include <QList>

namespace velmark {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 2);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    enum class Placing { Measure, Apply };
    // The height the items take in `rect`, moving them there with Placing::Apply.
    int Place(const QRect& rect, Placing placing) const;

    QList<QLayoutItem*> m_items;
    int m_spacing;
};

}  // namespace velmark
