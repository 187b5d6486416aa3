#pragma once
// The narrow strip beside a pane's scroll bar: a mark per difference of that pane's document,
// at the height of its line in the file, in the colour of its kind (changed, or without
// partner). A click selects the difference nearest to the point.
#include <QWidget>

#include <vector>

namespace velmark {

class DifferenceOverview;

class OverviewStrip : public QWidget {
    Q_OBJECT

public:
    OverviewStrip(DifferenceOverview& overview, int side, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {kWidth, 100}; }
    QSize minimumSizeHint() const override { return {kWidth, 0}; }

    // The kind shown at each pixel row of the strip: 0 none, 1 changed, 2 without partner (which
    // wins where both fall on one row).
    const std::vector<unsigned char>& Marks();
    // The entry a click at height `y` chooses: the nearest mark's, or -1 without marks.
    long EntryAt(int y);

    static constexpr int kWidth = 10;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Compute();
    int YOf(uint32_t line) const;

    DifferenceOverview& m_overview;
    int m_side;
    bool m_stale = true;
    std::vector<unsigned char> m_marks;  // per pixel row
    std::vector<long> m_entries;         // per pixel row: an entry marked there, or -1
};

}  // namespace velmark
