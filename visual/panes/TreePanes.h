#pragma once
// The two document panes of the visual program and what links them: the shared drawing
// context, the user's selection with its linked partner (AutoSelect), synchronized scrolling,
// the view filter of the Differences and Similarities views, expanding and copying elements.
#include "visual/panes/PaneContext.h"
#include "visual/panes/XMLTreeView.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <string>

namespace velmark {

class TreePanes : public QObject {
    Q_OBJECT

public:
    // ResetPanes flags: those of RefreshPane; kClearSelection also resets the navigation.
    static constexpr XMLTreeView::RefreshFlag kResetNavigation = XMLTreeView::kClearSelection;

    // Creates both panes without a parent widget; the program places them (a parent widget that
    // deletes a pane first is allowed: the panes go with TreePanes otherwise). `env` must be
    // complete before the panes are shown.
    explicit TreePanes(const PaneEnvironment& env, QObject* parent = nullptr);
    ~TreePanes() override;

    XMLTreeView& Pane(int side) { return *m_panes[side]; }
    XMLTreeView& Left() { return *m_panes[0]; }
    XMLTreeView& Right() { return *m_panes[1]; }
    XMLTreeView& Other(const XMLTreeView& pane) { return *m_panes[1 - pane.Side()]; }
    PaneContext& Context() { return m_context; }
    TreePainter& Painter() { return m_context.painter; }

    // The tree font (store key "Font1") and the configurable colours; both panes are laid out
    // and repainted.
    void SetTreeFont(const QFont& font);
    void SetPaneColors(const PaneColors& colors);

    // Whether a comparison result is shown; changing it repaints both panes and emits
    // comparedChanged.
    bool Compared() const { return m_context.compared; }
    void SetCompared(bool compared);
    void SetAutoSelect(bool on) { m_context.autoSelect = on; }
    bool AutoSelect() const { return m_context.autoSelect; }
    XMLNode* CurrentNode() const { return m_context.currentNode; }
    XMLNode* LinkedNode() const { return m_context.linkedNode; }
    XMLTreeView* CurrentPane() const { return m_context.currentPane; }
    bool LinkedSelectionInProgress() const { return m_context.linkedSelectionInProgress; }

    // With kResetNavigation asks for the navigation to be reset (navigationReset); empties both
    // position fields; then RefreshPane(flags) on the left and the right pane.
    void ResetPanes(XMLTreeView::RefreshFlags flags);

    // The user's selection of `node` in `pane` (null, or the total item, forgets the selection).
    // Selecting the current element again does nothing. Otherwise the element becomes current
    // (nodeSelected) and, after a comparison with AutoSelect on, its partner is selected in the
    // other pane (the other pane's selection is cleared when there is none); that selection is
    // not taken as the user's.
    void SelectNode(XMLTreeView& pane, XMLNode* node);

    // The view filter after a comparison in the Differences (1087) or Similarities (1088) view,
    // over both documents: an element stays when it is a document element or its parent stays
    // and it is not similar (Differences) or similar (Similarities), where similar means ignored
    // or matched with an identical partner. Every other element goes with its whole subtree and
    // its partner's. Returns whether anything was removed (the program's `viewPruned`).
    bool ApplyViewFilter(uint32_t viewMode);

    // After a comparison with ExpandDiff: expands, in both panes, the parents of every element
    // whose difference state is not 0, then selects the document element of each pane.
    void ExpandDifferences();

    // Commands 1585 (expand) and 1586 (collapse): the current element's item, or the left pane's
    // document element when there is none, and every item below it.
    void ExpandSubtree(bool expand);

    // Ctrl+C: puts the current element (or `node`) on the clipboard as a single line
    // "<name attrs>text</name>" or "<name attrs/>"; children are left out, nothing is escaped.
    void CopyElementToClipboard(const XMLNode* node = nullptr);
    static std::u16string ClipboardText(const XMLNode& node);

    // "Line %d  Col %d" of an element (line + 1 and column).
    static QString PositionText(const XMLNode& node);

    // Multi-line heights of every element of both panes (after DisplayFullMode or HandleNewLine
    // changed).
    void SetAllRowCounts();

    // The elements of `pane` are about to go: a selection that refers to them is forgotten
    // (nodeSelected with null when the user's selection was there and `notify` is set).
    void ForgetSelectionIn(XMLTreeView& pane, bool notify = true);

    // Called by a pane when its current item changed (the tree view's selection notification).
    void OnPaneSelection(XMLTreeView& pane, XMLNode* node);
    // A pane's scroll bar moved by the user: mirrored to the other pane with AutoScroll.
    void MirrorScroll(XMLTreeView& from, Qt::Orientation orientation, int action, int position);

signals:
    // A comparison result is shown now, or no longer (SetCompared).
    void comparedChanged(bool compared);
    // The user selected `node` in `pane` (null: the selection was forgotten); `previousPane` held
    // the element selected before (null when none). Emitted with CurrentNode() already `node` and
    // before the partner is selected: the program recomputes its navigation targets, enables the
    // selection commands and shows the element in the element window.
    void nodeSelected(velmark::XMLTreeView* pane, velmark::XMLNode* node, velmark::XMLTreeView* previousPane);
    // The panes selected `node` in `pane` as the partner of the user's selection.
    void linkedNodeSelected(velmark::XMLTreeView* pane, velmark::XMLNode* node);
    // Text of a position field: side 0 is status part 0, side 1 status part 3.
    void positionChanged(int side, const QString& text);
    // A status message with its kind letter, e.g. "O#Deleting...".
    void statusMessage(const QString& text);
    // ResetPanes with kResetNavigation: empty the navigation targets and disable the navigation arrows.
    void navigationReset();
    // A right click on the boxes of the user's selected element `node` in `pane`, at
    // `globalPos`: the program opens its context menu there.
    void contextMenuRequested(velmark::XMLTreeView* pane, velmark::XMLNode* node, const QPoint& globalPos);

private:
    void RepaintPanes();

    PaneContext m_context;
    std::array<QPointer<XMLTreeView>, 2> m_panes;
    bool m_mirroring = false;  // MirrorScroll is moving the other pane
};

}  // namespace velmark
