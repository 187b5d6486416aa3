/*
 * Owns the two XMLTreeViews and the PaneContext they share, and keeps selection and scrolling in
 * step between them. Panes report to OnPaneSelection and MirrorScroll. A user selection goes
 * through SelectNode, which may select the partner in the other pane with
 * linkedSelectionInProgress set. The resulting notification is then reported as linked, not taken
 * as a new user selection. The view filter first marks what to drop in both documents, then
 * forgets the selections and unlinks the marked elements inside each model's Rebuild.
 */
#include "visual/panes/TreePanes.h"

#include "engine/model/TreeWalk.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <unordered_set>
#include <vector>

namespace velmark {

TreePanes::TreePanes(const PaneEnvironment& env, QObject* parent) : QObject(parent)
{
    m_context.env = env;
    // Without visual settings AutoSelect starts on, like the getters of PaneContext that default
    // to on.
    m_context.autoSelect = !env.visual || env.visual->AutoSelect != 0;
    {
        // Selection notifications are ignored until both panes exist.
        const QScopedValueRollback<bool> creating(m_context.linkedSelectionInProgress, true);
        // The rollback restores false when this block ends, after both panes exist.
        m_panes[0] = new XMLTreeView(*this, 0);
        m_panes[1] = new XMLTreeView(*this, 1);
    }
    // The palette is taken before the panes' highlight colours are overwritten below, so selected
    // names keep the real highlight colours.
    m_context.painter.SetPalette(m_panes[0]->palette());
    // The items paint their own selection; the view's row highlight would only colour the
    // branch area.
    for (auto& pane : m_panes) {
        QPalette palette = pane->palette();
        palette.setColor(QPalette::Highlight, palette.color(QPalette::Base));
        palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
        pane->setPalette(palette);
    }
    // The font comes after the palette and after both panes exist, because SetTreeFont calls
    // ApplyFont on each pane.
    SetTreeFont(m_panes[0]->font());
}

TreePanes::~TreePanes()
{
    // A pane's teardown must not reach the other through the shared selection.
    m_context.currentNode = m_context.linkedNode = nullptr;
    m_context.currentPane = nullptr;
    // With the flag set, selection notifications during deletion never reach SelectNode. The right
    // pane is deleted first.
    m_context.linkedSelectionInProgress = true;
    delete m_panes[1];
    delete m_panes[0];
}

void TreePanes::SetTreeFont(const QFont& font)
{
    m_context.painter.SetFont(font);
    for (auto& pane : m_panes)
        pane->ApplyFont();
}

void TreePanes::SetPaneColors(const PaneColors& colors)
{
    m_context.painter.SetColors(colors);
    RepaintPanes();
}

void TreePanes::SetCompared(bool compared)
{
    m_context.compared = compared;
    RepaintPanes();
    emit comparedChanged(compared);
}

void TreePanes::ResetPanes(XMLTreeView::RefreshFlags flags)
{
    if (flags & kResetNavigation)
        emit navigationReset();
    // Both position fields are emptied before the refresh.
    emit positionChanged(0, QString());
    emit positionChanged(1, QString());
    Left().RefreshPane(flags);
    Right().RefreshPane(flags);
}

void TreePanes::SetAllRowCounts()
{
    for (auto& pane : m_panes)
        pane->SetAllRowCounts();
}

void TreePanes::ForgetSelectionIn(XMLTreeView& pane, bool notify)
{
    // When the user's selection is in this pane, all of it is dropped. When it is in the other
    // pane, only the partner, which lives here, is dropped.
    if (m_context.currentPane == &pane) {
        m_context.currentPane = nullptr;
        m_context.currentNode = nullptr;
        m_context.linkedNode = nullptr;
        if (notify)
            emit nodeSelected(&pane, nullptr, &pane);
    } else if (m_context.currentPane) {
        m_context.linkedNode = nullptr;
    }
}

void TreePanes::SelectNode(XMLTreeView& pane, XMLNode* node)
{
    XMLTreeView* previous = m_context.currentPane;
    if (!node || node->IsDocumentItem()) {
        m_context.currentPane = nullptr;
        m_context.currentNode = nullptr;
        m_context.linkedNode = nullptr;
        emit nodeSelected(&pane, nullptr, previous);
        RepaintPanes();
        return;
    }
    // Compares only the element, not the pane; a repeat returns before any signal or repaint.
    if (node == m_context.currentNode)
        return;
    m_context.currentPane = &pane;
    m_context.currentNode = node;
    m_context.linkedNode = nullptr;
    emit nodeSelected(&pane, node, previous);
    if (m_context.compared && m_context.autoSelect) {
        // The partner may be null; selecting null in the other pane clears its selection.
        m_context.linkedNode = node->Partner();
        // While the flag is set, the other pane's notification comes back through OnPaneSelection
        // as linkedNodeSelected.
        const QScopedValueRollback<bool> linking(m_context.linkedSelectionInProgress, true);
        Other(pane).SelectElement(m_context.linkedNode);
    }
    RepaintPanes();
}

void TreePanes::RepaintPanes()
{
    for (auto& pane : m_panes)
        if (pane)
            pane->viewport()->update();
}

void TreePanes::OnPaneSelection(XMLTreeView& pane, XMLNode* node)
{
    // The position is shown for every change, linked or chosen by the user.
    pane.ShowPosition();
    if (!m_context.linkedSelectionInProgress)
        SelectNode(pane, node);
    else if (node)
        emit linkedNodeSelected(&pane, node);
}

void TreePanes::MirrorScroll(XMLTreeView& from, Qt::Orientation orientation, int action, int position)
{
    // m_mirroring stops the other pane's scroll from being mirrored back. Mirroring needs both
    // panes loaded and AutoScroll on.
    if (m_mirroring || !Left().IsLoaded() || !Right().IsLoaded() || !m_context.AutoScroll())
        return;
    XMLTreeView& other = Other(from);
    QScrollBar* bar = orientation == Qt::Vertical ? other.verticalScrollBar() : other.horizontalScrollBar();
    const QScopedValueRollback<bool> mirroring(m_mirroring, true);
    // A drag carries its position; other actions, such as a step or a page, are repeated on the
    // other bar.
    if (action == QAbstractSlider::SliderMove)
        bar->setValue(position);
    else
        bar->triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
}

namespace {

// Marks, below the kept elements of one document, the children the view does not keep, and
// their partners.
void MarkPruned(XMLNode* root, const ShowContext& show, bool keepSimilar, std::unordered_set<const XMLNode*>& pruned)
{
    // The root itself is never tested, so it always stays. Only kept children are walked into, and
    // a child already marked, for example as a partner from the other document, is skipped. In the
    // Differences view keepSimilar is false, so a similar child is marked.
    std::vector<XMLNode*> stack;
    if (root)
        stack.push_back(root);
    while (!stack.empty()) {
        XMLNode* element = stack.back();
        stack.pop_back();
        for (XMLNode* child = element->firstChild; child; child = child->nextSibling) {
            if (pruned.count(child))
                continue;
            if (IsSimilar(*child, show) == keepSimilar) {
                stack.push_back(child);
                continue;
            }
            pruned.insert(child);
            // The partner is marked too, so it leaves the other document even when its own test
            // would keep it.
            if (XMLNode* partner = child->Partner())
                pruned.insert(partner);
        }
    }
}

// Unlinks the marked children of kept elements in one pass (each child's predecessor is known)
// and releases their subtrees; returns the number of elements removed.
uint32_t RemovePruned(XMLTree& document, const std::unordered_set<const XMLNode*>& pruned)
{
    uint32_t removed = 0;
    std::vector<XMLNode*> stack;
    if (document.root)
        stack.push_back(document.root);
    while (!stack.empty()) {
        XMLNode* element = stack.back();
        stack.pop_back();
        XMLNode* previous = nullptr;
        for (XMLNode* child = element->firstChild; child;) {
            XMLNode* next = child->nextSibling;
            if (!pruned.count(child)) {
                stack.push_back(child);
                previous = child;
                child = next;
                continue;
            }
            (previous ? previous->nextSibling : element->firstChild) = next;
            if (element->lastChild == child)
                element->lastChild = previous;
            --element->childCount;
            child->parent = nullptr;
            child->nextSibling = nullptr;
            // Counted before the release, because the subtree is released next.
            ForEachPreOrder(child, [&removed](XMLNode&) { ++removed; });
            document.ReleaseSubtree(child);
            child = next;
        }
    }
    return removed;
}

}  // namespace

bool TreePanes::ApplyViewFilter(uint32_t viewMode)
{
    if (viewMode != VisualSettings::kViewDifferences && viewMode != VisualSettings::kViewSimilarities)
        return false;
    if (!Left().IsLoaded() || !Right().IsLoaded())
        return false;
    const bool keepSimilar = viewMode == VisualSettings::kViewSimilarities;
    std::unordered_set<const XMLNode*> pruned;
    for (auto& pane : m_panes)
        MarkPruned(pane->Document().root, m_context.Show(pane->Side()), keepSimilar, pruned);
    // With nothing marked, documents and selections stay untouched.
    if (pruned.empty())
        return false;
    for (auto& pane : m_panes)
        ForgetSelectionIn(*pane);
    for (auto& pane : m_panes) {
        XMLTreeView& view = *pane;
        view.Model().Rebuild([&] {
            const uint32_t removed = RemovePruned(view.Document(), pruned);
            // The display count drops by the removed elements and is clamped so it never goes
            // below zero.
            view.SetDisplayCount(view.DisplayCount() - std::min(removed, view.DisplayCount()));
        });
    }
    return true;
}

void TreePanes::ExpandDifferences()
{
    for (auto& pane : m_panes)
        pane->ExpandDifferences(pane->Document().root);
    // Both document elements are selected, the left one last as the user's selection (even when
    // its item was selected already).
    Right().SelectElement(Right().Document().root);
    Left().SelectElement(Left().Document().root);
    if (Left().Document().root)
        SelectNode(Left(), Left().Document().root);
}

void TreePanes::ExpandSubtree(bool expand)
{
    // Both the element and its pane are needed; otherwise the left document element is used.
    if (m_context.currentNode && m_context.currentPane)
        m_context.currentPane->ExpandSubtree(m_context.currentNode, expand);
    else
        Left().ExpandSubtree(Left().Document().root, expand);
}

std::u16string TreePanes::ClipboardText(const XMLNode& node)
{
    // Example: name a, attribute text with its own quote marks, no text gives <a b="1"/>. With
    // text x it gives <a b="1">x</a>. The special quote characters become plain double quotes.
    std::u16string out = u"<";
    out += node.NameForm();
    if (node.attrTextLength > 0) {
        out += u' ';
        for (char16_t ch : node.AttrText())
            out += (ch == kAttrOpenQuote || ch == kAttrCloseQuote) ? u'"' : ch;
    }
    if (node.textLength > 0) {
        out += u'>';
        out += node.Text();
        out += u"</";
        out += node.NameForm();
        out += u'>';
    } else {
        out += u"/>";
    }
    return out;
}

void TreePanes::CopyElementToClipboard(const XMLNode* node)
{
    if (!node)
        node = m_context.currentNode;
    if (!node)
        return;
    const std::u16string text = ClipboardText(*node);
    // The length is passed explicitly, so no terminator is needed.
    QGuiApplication::clipboard()->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
}

QString TreePanes::PositionText(const XMLNode& node)
{
    return QStringLiteral("Line %1  Col %2").arg(node.line + 1).arg(node.column);
}

}  // namespace velmark
