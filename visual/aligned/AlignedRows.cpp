#include "visual/aligned/AlignedRows.h"

#include <algorithm>
#include <unordered_map>

namespace velmark {

namespace {

// A child's partner stands below the other parent: the two share a row.
bool PairedUnder(const XMLNode& child, const XMLNode* otherParent)
{
    const XMLNode* partner = child.Partner();
    return otherParent && partner && partner->parent == otherParent;
}

}  // namespace

void AlignedRows::ChildSlots(XMLNode* left, XMLNode* right, std::vector<std::array<XMLNode*, 2>>& out)
{
    // The second document's children without partner here, by the partner of their nearest
    // preceding sibling that has one (null: before all of them).
    std::unordered_map<const XMLNode*, std::vector<XMLNode*>> after;
    const XMLNode* anchor = nullptr;
    for (XMLNode* q = right ? right->firstChild : nullptr; q; q = q->nextSibling) {
        if (PairedUnder(*q, left))
            anchor = q->Partner();
        else
            after[anchor].push_back(q);
    }
    // The followers of an anchor come when the next paired child (or the end) is reached: the
    // first document's elements without partner at the same place stand above them.
    const auto followers = [&](const XMLNode* of) {
        const auto found = after.find(of);
        if (found == after.end())
            return;
        for (XMLNode* q : found->second)
            out.push_back({nullptr, q});
        after.erase(found);
    };
    const XMLNode* pending = nullptr;
    for (XMLNode* k = left ? left->firstChild : nullptr; k; k = k->nextSibling) {
        if (!PairedUnder(*k, right)) {
            out.push_back({k, nullptr});
            continue;
        }
        followers(pending);
        pending = k;
        out.push_back({k, k->Partner()});
    }
    followers(pending);
}

bool AlignedRows::IsOpen(const std::array<XMLNode*, 2>& slot, const IsExpanded& expanded)
{
    for (int side = 0; side < 2; ++side) {
        if (slot[side] && slot[side]->firstChild && expanded(*slot[side], side))
            return true;
    }
    return false;
}

void AlignedRows::AppendChildren(const AlignedRow& parent, const IsExpanded& expanded, std::vector<AlignedRow>& out)
{
    // An explicit stack: documents may be nested deeper than the call stack allows.
    struct Level {
        std::vector<std::array<XMLNode*, 2>> slots;
        size_t next = 0;
        int depth = 0;
    };
    std::vector<Level> stack(1);
    ChildSlots(parent.node[0], parent.node[1], stack.back().slots);
    stack.back().depth = parent.depth + 1;
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.slots.size()) {
            stack.pop_back();
            continue;
        }
        const std::array<XMLNode*, 2> slot = level.slots[level.next++];
        AlignedRow row{slot, level.depth, IsOpen(slot, expanded)};
        out.push_back(row);
        if (row.open) {
            Level below;
            below.depth = level.depth + 1;
            ChildSlots(slot[0], slot[1], below.slots);
            stack.push_back(std::move(below));  // `level` is not used after this
        }
    }
}

void AlignedRows::Build(XMLNode* left, XMLNode* right, XMLNode* leftTotal, XMLNode* rightTotal,
                        const IsExpanded& expanded)
{
    m_rows.clear();
    std::vector<std::array<XMLNode*, 2>> top;
    if (left && right && left->Partner() == right) {
        top.push_back({left, right});
    } else {
        if (left)
            top.push_back({left, nullptr});
        if (right)
            top.push_back({nullptr, right});
    }
    for (const auto& slot : top) {
        AlignedRow row{slot, 0, IsOpen(slot, expanded)};
        m_rows.push_back(row);
        if (row.open)
            AppendChildren(row, expanded, m_rows);
    }
    if (leftTotal || rightTotal)
        m_rows.push_back({{leftTotal, rightTotal}, 0, false});
}

size_t AlignedRows::SubtreeEnd(size_t row) const
{
    size_t end = row + 1;
    while (end < m_rows.size() && m_rows[end].depth > m_rows[row].depth)
        ++end;
    return end;
}

void AlignedRows::Refresh(size_t row, const IsExpanded& expanded)
{
    if (row >= m_rows.size())
        return;
    const size_t end = SubtreeEnd(row);
    AlignedRow& at = m_rows[row];
    at.open = IsOpen(at.node, expanded);
    std::vector<AlignedRow> below;
    if (at.open)
        AppendChildren(at, expanded, below);
    // The rows in place are overwritten first, so that a long list moves at most once.
    const size_t old = end - (row + 1);
    const size_t common = std::min(old, below.size());
    std::copy(below.begin(), below.begin() + long(common), m_rows.begin() + long(row + 1));
    if (below.size() > old)
        m_rows.insert(m_rows.begin() + long(end), below.begin() + long(common), below.end());
    else
        m_rows.erase(m_rows.begin() + long(row + 1 + common), m_rows.begin() + long(end));
}

long AlignedRows::RowOf(const XMLNode* node, int side) const
{
    if (!node)
        return -1;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].node[side] == node)
            return long(i);
    }
    return -1;
}

}  // namespace velmark
