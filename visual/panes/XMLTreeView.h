#pragma once
// One document pane: a tree view that owns its document (XMLTree) and shows it through an
// XMLTreeModel painted by an XMLItemDelegate. Created in pairs by TreePanes, which links the
// selection and the scrolling of the two.
#include "engine/model/XMLTree.h"
#include "visual/panes/XMLTreeModel.h"

#include <QTreeView>

#include <cstdint>

namespace velmark {

class TreePanes;
struct PaneContext;

class XMLTreeView : public QTreeView {
    Q_OBJECT

public:
    // RefreshPane flags.
    enum RefreshFlag {
        kReselectOnly = 0,  // none of the flags: collapse, expand and select again
        kClearSelection = 1,
        kSuspendPainting = 2,
        kRepaint = 4,
        kFullRefresh = kClearSelection | kSuspendPainting | kRepaint,
    };
    Q_DECLARE_FLAGS(RefreshFlags, RefreshFlag)

    XMLTreeView(TreePanes& panes, int side, QWidget* parent = nullptr);
    ~XMLTreeView() override;

    int Side() const { return m_side; }  // 0 left (first), 1 right (second)
    XMLTree& Document() { return m_document; }
    const XMLTree& Document() const { return m_document; }
    XMLTreeModel& Model() { return m_model; }
    TreePanes& Panes() { return m_panes; }

    // A document is shown. While clear the pane shows no items.
    bool IsLoaded() const { return m_loaded; }
    // Set while loading when, in multi-line mode, an element needs more than 24 rows.
    bool HasTallItems() const { return m_hasTallItems; }
    // Item heights shrank while painting; the pane is refreshed once from the event loop.
    bool RefitPending() const { return m_refitPending; }

    // Loading: BeginLoad hides the items, detaches the partners of the old document, empties it
    // and clears hasTallItems; the document may then be filled (Loader::LoadDocument on
    // Document()). FinishLoad, after a load that kept the document, computes the row counts,
    // marks the pane loaded and runs RefreshPane(kFullRefresh). A stopped or failed load ends with
    // ClearPane(Clearing::Always) instead.
    void BeginLoad();
    void FinishLoad();

    // When the pane is loaded, or always: clears `loaded`, releases the document (with
    // "O#Deleting..." when it had elements) and leaves the pane empty. Partners in the other
    // pane that pointed here are cleared.
    enum class Clearing { IfLoaded, Always };
    void ClearPane(Clearing when);

    // Remembers the selected item; kClearSelection clears the selection first; collapses and
    // expands the document element; selects the remembered item again when it is a real element,
    // otherwise the document element. kSuspendPainting suspends painting meanwhile, kRepaint
    // repaints the whole pane.
    void RefreshPane(RefreshFlags flags);

    // Makes `node` the selected element again after the model was reset (a comparison hides the
    // items), without a selection notification; RefreshPane then selects it as usual.
    void RestoreSelection(const XMLNode* node);
    // Shows the position of the selected element in this pane's position field, or nothing when
    // no element is selected or the pane is empty.
    void ShowPosition();

    // Multi-line heights of one element (SetAllRowCounts does every element of both panes).
    void SetRowCounts(XMLNode& node);
    void SetAllRowCounts();

    // The element's item becomes the current and only selected one (as by a click: the pane's
    // selection handling runs). Null clears the selection.
    void SelectElement(const XMLNode* node);
    XMLNode* SelectedNode() const;
    QModelIndex IndexOf(const XMLNode* node) const { return m_model.IndexOf(node); }

    // Expands (or collapses) the item of `node` and every item below it.
    void ExpandSubtree(XMLNode* node, bool expand);
    // Expands the parent of every element of the subtree whose difference state is not 0.
    void ExpandDifferences(XMLNode* top);

    // Elements now in the pane (the total item not counted); the element count until a view
    // filter removed elements.
    uint32_t DisplayCount() const { return m_model.DisplayCount(); }
    void SetDisplayCount(uint32_t count) { m_model.SetDisplayCount(count); }

    // Called by the delegate when painting reduced an item's rows: refresh once, later.
    void RequestRefit();
    // Column width and row height after a font change.
    void ApplyFont();

    // Where the boxes of `node`'s item are painted, in viewport coordinates (empty when the item
    // is not shown): a right click there opens the context menu.
    QRect TextRect(const XMLNode* node) const;
    // The part of an item's row that a click expands or collapses: its image.
    QRect ImageRect(const QModelIndex& index) const;
    // The horizontal scrolling range follows the widest item shown; computed once the event
    // loop runs again after the items changed.
    void ScheduleColumnWidth();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The items draw their own expand arrows: the view draws no branch indicators.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
    void updateGeometries() override;

private:
    void ScrollIntoView(const QModelIndex& index);
    void ExpandAncestors(const QModelIndex& index);
    void DetachPartners();
    void UpdateColumnWidth();

    TreePanes& m_panes;
    PaneContext& m_context;
    int m_side;
    XMLTree m_document;
    XMLTreeModel m_model;
    bool m_loaded = false;
    bool m_hasTallItems = false;
    bool m_refitPending = false;
    bool m_closing = false;
    bool m_widthPending = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(XMLTreeView::RefreshFlags)

}  // namespace velmark
