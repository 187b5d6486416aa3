#pragma once
// The aligned view: both documents in one scrolling area, each element on the same row as its
// partner, gaps facing the elements without one, one vertical scroll position for both sides.
// It shows the two panes' trees as they are: the panes keep the documents, the selection and
// which elements are expanded; this view paints their items with the panes' own delegates and
// passes clicks and keys back to them, so every command works on what the user sees here. While
// it is active, expanding or collapsing an element does the same to its partner.
#include "visual/aligned/AlignedRows.h"

#include <QAbstractScrollArea>
#include <QPointer>

namespace velmark {

class TreePanes;
class XMLTreeView;

class AlignedView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit AlignedView(TreePanes& panes, QWidget* parent = nullptr);

    // While active the rows follow every change of the panes at once; otherwise they are built
    // again when the view becomes active.
    void SetActive(bool active);
    bool Active() const { return m_active; }

    const AlignedRows& Rows();
    // The first row shown (the vertical scroll position).
    size_t FirstRow() const;
    // The row and side at a point of the viewport; false on no row (side -1 in the gutter).
    bool RowAt(const QPoint& pos, size_t& row, int& side);
    // Scrolls so that `row` is shown, with a few rows of context where there is room.
    void ShowRow(size_t row);
    // Opens the ancestors of `node` (side 0 or 1) and shows its row.
    void ShowNode(const XMLNode* node, int side);
    // Expands or collapses the element of `row` on `side` (and its partner).
    void Toggle(size_t row, int side);
    // Height in pixels of one row: the taller of its two items.
    int RowHeight(size_t row) const;

    static constexpr int kGutter = 14;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void Connect(XMLTreeView& pane);
    void Rebuild();
    void ScheduleRebuild();
    void OnExpansion(XMLTreeView& pane, const QModelIndex& index, bool expanded);
    void UpdateScrollBar();
    int VisibleRowsFrom(size_t first) const;
    QRect SideRect(int side) const;
    void PaintSide(QPainter& p, size_t row, int side, int top, int height);
    void Select(size_t row, int side);
    // Selects the first row from `from` on (not counting it), `by` 1 down or -1 up, that holds an
    // element of `side`.
    void SelectNextRow(long from, int by, int side);
    // Left: closes the current row when open, else selects the nearest row above it that is less
    // deep (its parent) and holds an element of `side`.
    void CollapseOrSelectParent(long current, int side);
    int CurrentSide() const;
    long CurrentRow() const;

    TreePanes& m_panes;
    AlignedRows m_rows;
    bool m_active = false;
    bool m_dirty = true;
    bool m_mirroring = false;
    int m_widest = 0;  // how far the items painted last reach, from their side's left edge
};

}  // namespace velmark
