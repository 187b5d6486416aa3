#pragma once
// The differences of the comparison the panes show, listed once for the Differences panel and
// the overview strips beside the panes. The list is made after a comparison (from the event loop,
// once however many changes came together) and dropped the moment the panes' elements may go: a
// load, a new comparison, an element operation or a view filter.
#include "output/DifferenceList.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <vector>

namespace velmark {

class TreePanes;

class DifferenceOverview : public QObject {
    Q_OBJECT

public:
    explicit DifferenceOverview(TreePanes& panes, QObject* parent = nullptr);

    // The list now (made at once when one is due).
    const std::vector<ListedDifference>& Entries();
    // Deleted, added and changed entries.
    uint32_t Count(ListedDifference::Kind kind) const { return m_counts[size_t(kind)]; }
    // The line after the last element of each document (the strips' scale), at least 1.
    uint32_t LineSpan(int side) const { return m_lineSpan[side]; }

    // Selects the elements of entry `i` in both panes (the element of the first document, or
    // the added one), which scroll them into view.
    void Select(size_t i);
    // The entry of the element selected in the panes, or -1.
    long EntryOfSelection() const;
    // "name: ..." for a changed entry, empty for the others.
    QString WhatChanged(size_t i) const;

    TreePanes& Panes() { return m_panes; }

    // Makes the list now (the program does it from the event loop after a comparison).
    void Refresh();
    void Clear();

signals:
    // The list was made anew or emptied.
    void changed();

private:
    void Schedule();

    TreePanes& m_panes;
    std::vector<ListedDifference> m_entries;
    std::array<uint32_t, 4> m_counts{};
    std::array<uint32_t, 2> m_lineSpan{1, 1};
    bool m_due = false;
};

}  // namespace velmark
