#pragma once
// The rows of the aligned view: each element of one document on the same row as its partner in
// the other, an element without a partner facing a gap (a null element), children below their
// parents as far as the parents are open. Rows exist only for open parents: a collapsed element
// costs one row whatever lies below it, and opening one computes the rows of its children then.
//
// The children of a pair are aligned in the first document's order; the second document's
// children without partner there stand after the partner of their nearest preceding sibling that
// has one (below the first document's children without partner at that place). A child whose partner moved stands on its partner's row all the same: the second
// document's order then differs from its own, which the gaps cannot show otherwise.
#include "engine/model/XMLNode.h"

#include <array>
#include <functional>
#include <vector>

namespace velmark {

struct AlignedRow {
    std::array<XMLNode*, 2> node{};  // left (first), right (second); null is a gap
    int depth = 0;                   // 0 for the document elements and the total items
    bool open = false;               // the rows of the children follow
};

class AlignedRows {
public:
    // Whether `node` of `side` (0 left, 1 right) shows its children.
    using IsExpanded = std::function<bool(const XMLNode& node, int side)>;

    // The rows for the documents `left` and `right` (either may be null) and their total items
    // (`leftTotal`, `rightTotal`, may be null), which end the list on one row.
    void Build(XMLNode* left, XMLNode* right, XMLNode* leftTotal, XMLNode* rightTotal, const IsExpanded& expanded);
    // After either element of `row` was expanded or collapsed: the rows below it again.
    void Refresh(size_t row, const IsExpanded& expanded);
    void Clear() { m_rows.clear(); }

    const std::vector<AlignedRow>& Rows() const { return m_rows; }
    size_t Size() const { return m_rows.size(); }
    const AlignedRow& operator[](size_t row) const { return m_rows[row]; }

    // The row of `node` on `side`, or -1 when it has none (an ancestor is closed).
    long RowOf(const XMLNode* node, int side) const;
    // Where the rows below `row` end (the next row of the same or a smaller depth).
    size_t SubtreeEnd(size_t row) const;

    // The child slots of a pair (either may be null): what stands side by side below it.
    static void ChildSlots(XMLNode* left, XMLNode* right, std::vector<std::array<XMLNode*, 2>>& out);

private:
    // The rows below an open pair, open children included, appended to `out`.
    static void AppendChildren(const AlignedRow& parent, const IsExpanded& expanded, std::vector<AlignedRow>& out);
    static bool IsOpen(const std::array<XMLNode*, 2>& slot, const IsExpanded& expanded);

    std::vector<AlignedRow> m_rows;
};

}  // namespace velmark
