/*
 * Keeps one cached list of differences for the panes. A new comparison state, or a pane model
 * about to reset, clears the list. A completed reset while compared marks the list due and starts
 * a zero-delay single-shot timer, so several resets in one event-loop turn lead to one Refresh.
 * Entries builds a due list at once. Refresh also counts entries per kind and records each
 * document's line span. Select, EntryOfSelection and WhatChanged read the cached entries.
 */
#include "visual/overview/DifferenceOverview.h"

#include "visual/panes/TreePanes.h"

#include <QTimer>

namespace velmark {

namespace {

// The line of the last element of a document (its last descendant), plus one.
uint32_t LineSpanOf(const XMLNode* root)
{
    const XMLNode* last = root;
    while (last && last->lastChild)
        last = last->lastChild;
    return last ? uint32_t(last->line) + 1 : 1;
}

}  // namespace

DifferenceOverview::DifferenceOverview(TreePanes& panes, QObject* parent) : QObject(parent), m_panes(panes)
{
    connect(&panes, &TreePanes::comparedChanged, this, [this](bool compared) {
        Clear();
        if (compared)
            Schedule();
    });
    for (int side = 0; side < 2; ++side) {
        XMLTreeModel& model = panes.Pane(side).Model();
        // The elements may go inside the reset: the list lets go of them before.
        connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, &DifferenceOverview::Clear);
        // The list is remade only while the panes are compared.
        connect(&model, &QAbstractItemModel::modelReset, this, [this] {
            if (m_panes.Compared())
                Schedule();
        });
    }
}

void DifferenceOverview::Schedule()
{
    // A pending timer already covers this request.
    if (m_due)
        return;
    m_due = true;
    QTimer::singleShot(0, this, [this] {
        // Clear or an earlier Entries call may have handled the request before the timer fires, so
        // m_due is checked again.
        if (m_due)
            Refresh();
    });
}

const std::vector<ListedDifference>& DifferenceOverview::Entries()
{
    if (m_due)
        Refresh();
    return m_entries;
}

void DifferenceOverview::Clear()
{
    m_due = false;
    // The signal is sent only when there was something to drop, so repeated clears do not reset
    // the table.
    if (m_entries.empty() && m_counts == std::array<uint32_t, 4>{})
        return;
    m_entries = {};
    m_counts = {};
    emit changed();
}

void DifferenceOverview::Refresh()
{
    m_due = false;
    m_entries.clear();
    m_counts = {};
    XMLTreeView& left = m_panes.Left();
    XMLTreeView& right = m_panes.Right();
    // Without a comparison or with a pane unloaded, the list stays empty and the line spans keep
    // their earlier values.
    if (m_panes.Compared() && left.IsLoaded() && right.IsLoaded()) {
        m_entries = ListDifferences(left.Document().root, right.Document().root,
                                    m_panes.Context().Show(0).settings, false);
        for (const ListedDifference& d : m_entries)
            ++m_counts[size_t(d.kind)];
        m_lineSpan = {LineSpanOf(left.Document().root), LineSpanOf(right.Document().root)};
    }
    // Releases the capacity left over from an earlier, longer list.
    m_entries.shrink_to_fit();
    emit changed();
}

void DifferenceOverview::Select(size_t i)
{
    // Entries() builds a due list before the bound is checked.
    if (i >= Entries().size())
        return;
    const ListedDifference& d = m_entries[i];
    // An entry with a first element is shown from the left pane, and an added one from the right
    // pane.
    const int side = d.first ? 0 : 1;
    XMLNode* node = const_cast<XMLNode*>(d.Main());
    XMLTreeView& pane = m_panes.Pane(side);
    // Both partners are selected, also with AutoSelect off.
    const bool autoSelect = m_panes.AutoSelect();
    // AutoSelect is forced on for this selection and restored afterwards.
    m_panes.SetAutoSelect(true);
    // When the pane already selects the node but the panes' current element is another, SelectNode
    // makes it current again. Otherwise the pane selects it as usual.
    if (pane.SelectedNode() == node && m_panes.CurrentNode() != node)
        m_panes.SelectNode(pane, node);
    else
        pane.SelectElement(node);
    m_panes.SetAutoSelect(autoSelect);
    pane.scrollTo(pane.IndexOf(node));
    if (XMLNode* partner = node->Partner()) {
        XMLTreeView& other = m_panes.Other(pane);
        other.scrollTo(other.IndexOf(partner));
    }
}

long DifferenceOverview::EntryOfSelection() const
{
    const XMLNode* node = m_panes.CurrentNode();
    if (!node)
        return -1;
    // A linear search over the list as it stands, without refreshing it, matching the element on
    // either side.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first == node || m_entries[i].second == node)
            return long(i);
    }
    return -1;
}

QString DifferenceOverview::WhatChanged(size_t i) const
{
    if (i >= m_entries.size())
        return {};
    const ListedDifference& d = m_entries[i];
    // Only a changed entry with both elements has a change line.
    if (d.kind != ListedDifference::Kind::Changed || !d.first || !d.second)
        return {};
    const PaneEnvironment& env = m_panes.Context().env;
    // Without options and rules no pairing settings can be made, so nothing is shown.
    if (!env.options || !env.rules)
        return {};
    PairingSettings pairing = PairingSettings::From(*env.options, &env.rules->IgnoreRules());
    const std::u16string line
        = ChangesLine(ChangesOf(*d.first, *d.second, m_panes.Context().Show(0).settings, pairing));
    return QString::fromStdU16String(line);
}

}  // namespace velmark
