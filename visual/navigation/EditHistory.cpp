/*
 * Keeps the undo history of element edits: it names an element by its chain of child positions and
 * copies subtrees into a separate stash tree for each pane. The steps form a list with a cursor,
 * `m_applied`. Steps before the cursor are done and those after it can be redone. `Push` cuts off
 * the redoable tail, and `Modified` looks only at done steps and at sides whose steps were
 * dropped.
 */
#include "visual/navigation/EditHistory.h"

#include <algorithm>
#include <utility>

namespace velmark {

// Walks up from `node` and counts the siblings before it at each level. The indexes are collected
// bottom-up, so they are reversed at the end. Example: the third child of the root's second child
// gives {1, 2}; the root itself gives an empty place.
ElementPlace PlaceOf(const XMLNode& node)
{
    ElementPlace place;
    for (const XMLNode* n = &node; n->parent; n = n->parent) {
        uint32_t index = 0;
        for (const XMLNode* c = n->parent->firstChild; c && c != n; c = c->nextSibling)
            ++index;
        place.push_back(index);
    }
    std::reverse(place.begin(), place.end());
    return place;
}

// Descends from the root: each index enters the first child and then moves that many siblings
// along. A place deeper or wider than the document gives null, and an empty place gives the root.
XMLNode* NodeAt(const XMLTree& document, const ElementPlace& place)
{
    XMLNode* n = document.root;
    for (uint32_t index : place) {
        if (!n)
            return nullptr;
        n = n->firstChild;
        for (uint32_t i = 0; n && i < index; ++i)
            n = n->nextSibling;
    }
    return n;
}

namespace {

// `CloneInto` rewrites the source's partner fields, so they are saved before the clone and put
// back after it. The copy's `childCount` starts at zero so that it counts only the children
// appended below.
XMLNode* CopyRecord(XMLTree& into, XMLNode& from)
{
    // CloneInto partners the copy with its source; the source keeps its own partner.
    XMLNode* const partner = from.partner;
    const bool shadow = from.partnerIsShadow;
    XMLNode* copy = into.CloneInto(from, into);
    from.partner = partner;
    from.partnerIsShadow = shadow;
    copy->partner = nullptr;
    copy->childCount = 0;
    return copy;
}

}  // namespace

// Copies iteratively with a stack of (source, copy) pairs. Each popped pair appends all of its
// children in order, so sibling order is kept even though subtrees are handled last in, first out.
XMLNode* CopySubtree(XMLTree& into, XMLNode& top)
{
    XMLNode* copy = CopyRecord(into, top);
    std::vector<std::pair<XMLNode*, XMLNode*>> pending{{&top, copy}};
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        for (XMLNode* child = from->firstChild; child; child = child->nextSibling) {
            XMLNode* c = CopyRecord(into, *child);
            into.AppendChild(to, c);
            if (child->firstChild)
                pending.emplace_back(child, c);
        }
    }
    return copy;
}

EditHistory::EditHistory()
{
    // Both stash trees exist from construction on, so `Keep` always has a document to copy into.
    for (auto& stash : m_stash)
        stash = std::make_unique<XMLTree>();
}

XMLNode* EditHistory::Keep(Side side, XMLNode& node) { return CopySubtree(*m_stash[SideIndex(side)], node); }

void EditHistory::Push(Step step)
{
    // A new step discards every step that could still be redone.
    m_steps.resize(m_applied);
    m_steps.push_back(std::move(step));
    // Past `kMaxSteps`, the oldest step goes. Its side is marked dropped, because that side can no
    // longer be undone back to its file.
    if (m_steps.size() > kMaxSteps) {
        m_dropped[SideIndex(m_steps.front().side)] = true;
        m_steps.erase(m_steps.begin());
    }
    m_applied = m_steps.size();
}

bool EditHistory::Modified(Side side) const
{
    if (m_dropped[SideIndex(side)])
        return true;
    // Only the first `m_applied` steps count, so a side whose steps are all undone reads as
    // unmodified unless one of its steps was dropped.
    return std::any_of(m_steps.begin(), m_steps.begin() + static_cast<std::ptrdiff_t>(m_applied),
                       [side](const Step& s) { return s.side == side; });
}

void EditHistory::Clear()
{
    m_steps.clear();
    m_applied = 0;
    m_dropped = {};
    for (auto& stash : m_stash)
        stash->Clear();
}

}  // namespace velmark
