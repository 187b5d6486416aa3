#pragma once
// A loaded document: owns its element records and a StringPool for their texts and arrays.
// The names live in a NameTable that outlives documents.
#include "engine/model/PageBlock.h"
#include "engine/model/PageReserve.h"
#include "engine/model/StringPool.h"
#include "engine/model/MixedRuns.h"
#include "engine/model/XMLNode.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace velmark {

// One internal entity declaration, as kept for the element window.
struct EntityEntry {
    uint32_t nameHash = 0;  // h = h * 37 + ch over the name
    uint32_t rolling = 0;   // for each character: value << 8 | ch
    uint32_t valueLength = 0;
    int32_t next = -1;      // index of the next entry of the bucket, -1 at the end
};

class EntityTable {
public:
    static constexpr size_t kBuckets = 64;
    void Add(std::u16string_view name, size_t valueLength);
    // The entry for `name`, or null.
    const EntityEntry* Find(std::u16string_view name) const;
    size_t Size() const { return m_entries.size(); }
    void Clear();

private:
    std::array<int32_t, kBuckets> m_heads = MakeHeads();
    std::vector<EntityEntry> m_entries;
    static std::array<int32_t, kBuckets> MakeHeads();
};

class XMLTree {
public:
    static constexpr size_t kMaxDoctypeLength = 259;
    // Distinct child names per element: as many as `groupCount` holds.
    static constexpr uint32_t kMaxGroups = 32767;

    XMLTree() { pool.UseReserve(&m_reserve); }
    XMLTree(const XMLTree&) = delete;
    XMLTree& operator=(const XMLTree&) = delete;
    ~XMLTree() = default;

    XMLNode* root = nullptr;
    XMLNode* documentItem = nullptr;  // not linked into the tree; views show it after the root
    uint32_t elementCount = 0;
    uint32_t lineCount = 0;
    std::u16string encoding;  // actual encoding the parser reported, empty when unknown
    // False only when the document is known to hold no text or attribute text that needs
    // version 1.1 (see Version11Text.h): a load finds it out as it stores the texts; any text the
    // document takes afterwards makes it unknown (true) again, and a writer then looks.
    bool mayHoldVersion11Text = true;
    std::u16string doctypeName;
    std::u16string doctypePublicId;
    std::u16string doctypeSystemId;
    EntityTable entities;
    StringPool pool;

    // Releases every record and string; the tree is empty afterwards.
    void Clear();

    // Whether records made from now on keep the hashes of all four comparison modes (the visual
    // program, and the default) or of one mode only (a library load, whose mode is fixed).
    void KeepAllModes(bool all) { m_allModes = all; }
    // Gives the element the key attribute's hash, four modes (see XMLNode::KeyAttrHash).
    void SetKeyAttrHash(XMLNode& node, const uint64_t (&hash)[kModes]);

    // A zeroed record named `nameEntry` (may be null for an empty name) with pathHash from
    // `parentPathHash`, line = parserLine - 1 and the column.
    XMLNode* Create(const HashItem* nameEntry, int32_t parentPathHash, int32_t parserLine,
                    uint32_t column);
    // Appends `child` as the last child of `parent`, or as the root when parent is null.
    // Does not touch the child groups.
    void AppendChild(XMLNode* parent, XMLNode* child);
    // Appends a trimmed run to the element's text (its runs as they stood are dropped).
    void AppendText(XMLNode& node, std::u16string_view run);
    // Keeps the runs of a mixed element as they stood (MixedRuns.h), copied into the pool.
    void SetTextRuns(XMLNode& node, std::span<const TextRun> runs);
    // Forgets them: the element is written from its text alone.
    void DropTextRuns(XMLNode& node);
    // Builds the child groups from the children in order; returns false when more than
    // kMaxGroups distinct names exist (the first kMaxGroups groups are kept; later names stay out
    // of every group).
    bool BuildChildGroups(XMLNode& node);
    // Counts one more child named nameId (an element inserted by an editing command): a new
    // group of size 1, or one more in the name's group. False when a new group would be one more
    // than kMaxGroups: the child then stays out of every group, as in BuildChildGroups.
    bool AddChildGroup(XMLNode& node, int32_t nameId);
    // Moves one child from the group of oldId to the group of newId.
    void RenameInGroups(XMLNode& node, int32_t oldId, int32_t newId);
    // A copy of the record alone (no links) in `other`, partnered with its source.
    XMLNode* CloneInto(XMLNode& source, XMLTree& other);
    // Replaces text and attribute text by copies of the partner's, with weights, lengths and
    // hashes; the element's runs as they stood are dropped.
    void CopyContentFrom(XMLNode& node, const XMLNode& from);
    // Unlinks the element and its descendants; a partner pointing back is cleared. A text run
    // that stood before it in a mixed parent now stands before its next sibling.
    void ReleaseSubtree(XMLNode* node);
    // The same with the element's previous sibling known (null for a first child): the sibling
    // list is not searched, so the cost follows the released subtree alone.
    void ReleaseSubtree(XMLNode* node, XMLNode* previousSibling);
    // Releases every child of `node` with its descendants; `node` stays, with no children.
    // Its child groups are left to the caller.
    void ReleaseChildren(XMLNode& node);
    // `replacement` (unlinked) takes the place of `old` among its siblings, or as the root;
    // `old` and its descendants are released. `previousSibling` is old's previous sibling.
    void ReplaceSubtree(XMLNode& old, XMLNode& replacement, XMLNode* previousSibling);
    // Links `child` (unlinked) right after `after` under after's parent, whose childCount grows
    // by 1. Does not touch the child groups.
    void InsertAfter(XMLNode& after, XMLNode& child);
    // An extra record that does not belong to the tree (the loading shadow).
    XMLNode* CreateDetached();
    // Makes one more block present in memory for the records and texts to come, once the tree
    // has reached its full block size; false when none was needed. A loader calls it from any of
    // its threads when that thread has a moment to spare, as a page of memory is slow to provide
    // on first touch. Safe to call while another thread adds records.
    bool PrepareAhead() { return m_reserve.Fill(); }
    // Gives the pages of the records and texts back to the system ahead of Clear, which then has
    // only the empty blocks to unmap. Several trees may do this at once from different threads,
    // where unmapping would take turns.
    void DiscardPages() noexcept;

    // Number of records allocated, including released ones; for memory accounting.
    size_t RecordsAllocated() const { return m_recordsBefore + m_used; }

    // Shortens a DOCTYPE identifier to its field.
    static std::u16string FitDoctype(std::u16string_view text);

private:
    // Record blocks double from the first size up to the last, 2 MB.
    static constexpr size_t kFirstBlockBytes = 64 * 1024;
    static constexpr size_t kLastBlockBytes = PageBlock::kHugeSize;
    XMLNode* NewRecord();
    // A new side array for `node` with the layout `layout`, keeping what the old one held.
    void GrowSide(XMLNode& node, uint8_t layout);
    bool m_allModes = true;
    PageReserve m_reserve;  // full-size blocks prepared ahead, for the records and the pool
    struct GroupScratch {
        std::vector<int32_t> names;
        std::vector<int32_t> sizes;
        std::vector<std::pair<int32_t, uint32_t>> index;
    } m_groupScratch;

    std::vector<PageBlock> m_blocks;
    // The first block of the last document, kept through Clear for the next one: a series of
    // small documents would otherwise have the system provide and take back the same pages for
    // every one of them. Its records are constructed anew before use.
    PageBlock m_spareFirst;
    size_t m_used = 0;           // records handed out from the last block
    size_t m_capacity = 0;       // records the last block holds
    size_t m_recordsBefore = 0;  // records in the earlier blocks
};

}  // namespace velmark
