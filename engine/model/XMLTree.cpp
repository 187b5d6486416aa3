/*
 * Keeps a document's element records in page blocks that grow from 64 KiB by doubling up to the
 * full size, and puts their texts, side arrays, text-run blocks and child-group arrays in the
 * tree's StringPool. The linking methods keep parent, sibling, lastChild and childCount
 * consistent. When children come and go, they also shift the ordinals of a mixed parent's text
 * runs. Records are never destroyed one by one: released subtrees only lose their links, and Clear
 * drops every block at once. EntityTable is a small chained hash table of entity declarations,
 * indexed by position in its entry vector.
 */
#include "engine/model/XMLTree.h"

#include "engine/model/MixedRuns.h"

#include "engine/model/TreeWalk.h"

#include <algorithm>
#include <new>
#include <type_traits>

namespace velmark {

// Every bucket starts at -1, the same value that ends a chain in EntityEntry::next, so Find stops
// at once on an empty bucket.
std::array<int32_t, EntityTable::kBuckets> EntityTable::MakeHeads()
{
    std::array<int32_t, kBuckets> heads;
    heads.fill(-1);
    return heads;
}

namespace {
// Wraps modulo 2^32. For example, "ab" gives 97 * 37 + 98 = 3687.
uint32_t EntityHash(std::u16string_view name)
{
    uint32_t h = 0;
    for (char16_t ch : name)
        h = h * 37u + ch;
    return h;
}
// Earlier characters shift out of the 32 bits after a few steps, so this is only a second check
// beside the hash; Find treats names that agree in both words as the same entry.
uint32_t EntityRolling(std::u16string_view name)
{
    uint32_t v = 0;
    for (char16_t ch : name)
        v = (v << 8) | ch;
    return v;
}
}  // namespace

// Duplicates are not checked: a new entry goes to the head of its bucket, so Find returns the most
// recently added match. A zero length is stored as 1, and lengths above UINT32_MAX are clamped.
void EntityTable::Add(std::u16string_view name, size_t valueLength)
{
    EntityEntry e;
    e.nameHash = EntityHash(name);
    e.rolling = EntityRolling(name);
    e.valueLength = valueLength == 0 ? 1u : static_cast<uint32_t>(std::min<size_t>(valueLength, UINT32_MAX));
    const size_t b = e.nameHash % kBuckets;
    e.next = m_heads[b];
    // Heads and links hold indices rather than pointers, so the chains stay valid when m_entries
    // reallocates.
    m_heads[b] = static_cast<int32_t>(m_entries.size());
    m_entries.push_back(e);
}

const EntityEntry* EntityTable::Find(std::u16string_view name) const
{
    const uint32_t h = EntityHash(name);
    const uint32_t r = EntityRolling(name);
    // Walks one bucket from the newest entry to the oldest.
    for (int32_t i = m_heads[h % kBuckets]; i >= 0; i = m_entries[i].next)
        if (m_entries[i].nameHash == h && m_entries[i].rolling == r)
            return &m_entries[i];
    return nullptr;
}

void EntityTable::Clear()
{
    m_heads = MakeHeads();
    m_entries.clear();
}

void XMLTree::DiscardPages() noexcept
{
    // Clear must still follow, and it unmaps the now-empty blocks.
    for (PageBlock& block : m_blocks)
        block.Discard();
    pool.DiscardPages();
}

void XMLTree::Clear()
{
    root = nullptr;
    documentItem = nullptr;
    elementCount = 0;
    lineCount = 0;
    encoding.clear();
    mayHoldVersion11Text = true;
    doctypeName.clear();
    doctypePublicId.clear();
    doctypeSystemId.clear();
    entities.Clear();
    pool.Clear();
    // The first block is kept as a spare for the next document, so a series of small documents
    // reuses the same pages.
    if (!m_blocks.empty() && m_blocks.front().Size() == kFirstBlockBytes)
        m_spareFirst = std::move(m_blocks.front());
    m_blocks.clear();
    m_reserve.Clear();
    // With used equal to capacity, both at zero, the next NewRecord opens a fresh block.
    m_used = 0;
    m_capacity = 0;
    m_recordsBefore = 0;
}

XMLNode* XMLTree::NewRecord()
{
    // Blocks are released without running destructors.
    static_assert(std::is_trivially_destructible_v<XMLNode>);
    // Block sizes run 64 KiB, 128 KiB, 256 KiB, 512 KiB, 1 MiB, then the full size for every later
    // block.
    if (m_used == m_capacity) {
        const size_t bytes =
            m_blocks.empty() ? kFirstBlockBytes : std::min(m_blocks.back().Size() * 2, kLastBlockBytes);
        // A full-size block comes from the reserve and the first block from the spare. Any other
        // size, or a source that is empty or of the wrong size, fails the size test below, and a
        // new block is mapped.
        PageBlock prepared = bytes == kLastBlockBytes ? m_reserve.Take()
                             : m_blocks.empty()       ? std::move(m_spareFirst)
                                                      : PageBlock();
        if (prepared.Size() == bytes) {
            m_blocks.push_back(std::move(prepared));
        } else {
            // Every page of the block will be written: provided in one call, not one fault each.
            m_blocks.emplace_back(bytes);
            m_blocks.back().Prefault();
        }
        // Asks for the next full-size block to be prepared, so a later PrepareAhead has work to
        // do.
        if (bytes == kLastBlockBytes)
            m_reserve.Want();
        // Counts the records of the block being left before the counters restart; RecordsAllocated
        // relies on this sum.
        m_recordsBefore += m_used;
        // Capacity rounds down, and bytes left over at the block's end stay unused.
        m_capacity = m_blocks.back().Size() / sizeof(XMLNode);
        m_used = 0;
    }
    // The block's pages come zeroed from the system; the record is constructed only when used.
    XMLNode* n = new (m_blocks.back().Data() + m_used++ * sizeof(XMLNode)) XMLNode;
    // In all-modes trees, each record gets the six extra mode words from the start.
    if (m_allModes)
        GrowSide(*n, kSideMoreModes);
    return n;
}

namespace {

size_t SideWords(uint8_t layout)
{
    // Parts are laid out as six mode words, then one text-run word, then kModes key-hash words.
    // For example, layout with all three flags needs 7 + kModes words.
    return (layout & kSideMoreModes ? 6 : 0) + (layout & kSideTextRuns ? 1 : 0) + (layout & kSideKeyHash ? kModes : 0);
}

}  // namespace

void XMLTree::GrowSide(XMLNode& node, uint8_t layout)
{
    // The old side array is left in the pool and not reused.
    uint64_t* side = pool.AllocateWords(SideWords(layout));
    std::fill(side, side + SideWords(layout), 0);
    // A layout only gains parts; the text-run word follows the modes, and the key attribute's
    // hash is always the last part.
    if (node.sideLayout & kSideMoreModes)
        std::copy(node.side.Get(), node.side.Get() + 6, side);
    // The run word is read before the layout changes, because TextRunWord locates it through the
    // current layout.
    const uint64_t runs = node.sideLayout & kSideTextRuns ? node.TextRunWord() : 0;
    if (node.sideLayout & kSideKeyHash)
        std::copy(node.KeyAttrHash(), node.KeyAttrHash() + kModes, side + SideWords(layout) - kModes);
    node.side = side;
    node.sideLayout = layout;
    // Written back only after side and sideLayout are updated, so TextRunWord addresses the word's
    // new position.
    if (layout & kSideTextRuns)
        node.TextRunWord() = runs;
}

void XMLTree::SetTextRuns(XMLNode& node, std::span<const TextRun> runs)
{
    size_t space = 0;
    for (const TextRun& run : runs)
        space += run.lead.size() + run.trail.size();
    // The side array must have a run word before the block's address can be stored.
    if (!(node.sideLayout & kSideTextRuns))
        GrowSide(node, static_cast<uint8_t>(node.sideLayout | kSideTextRuns));
    // Block layout: word 0 holds the run count, then two words per run, then the lead and trail
    // characters of every run in order. For example, with 2 runs the characters start at word 5.
    // Piece characters are not stored, only the piece's length.
    uint64_t* block = pool.AllocateWords(MixedRuns::BlockWords(runs.size(), space));
    block[0] = runs.size();
    char16_t* out = reinterpret_cast<char16_t*>(block + 1 + 2 * runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        const TextRun& run = runs[i];
        block[1 + 2 * i] = static_cast<uint64_t>(run.before) << 32 | static_cast<uint32_t>(run.piece.size());
        block[2 + 2 * i] = static_cast<uint64_t>(run.lead.size()) << 32 | static_cast<uint32_t>(run.trail.size());
        out = std::copy(run.lead.begin(), run.lead.end(), out);
        out = std::copy(run.trail.begin(), run.trail.end(), out);
    }
    // The block address is kept as an integer in the side word; zero means no runs.
    node.TextRunWord() = reinterpret_cast<uint64_t>(block);
}

void XMLTree::DropTextRuns(XMLNode& node)
{
    // Only the word is cleared: the block stays in the pool, and the layout keeps its run slot.
    if (node.sideLayout & kSideTextRuns)
        node.TextRunWord() = 0;
}

namespace {

// Runs standing before the child of ordinal `from` or later move by `delta` places; none goes
// below `from`.
void ShiftTextRuns(XMLNode& parent, uint32_t from, int delta)
{
    if (!parent.TextRunBlock())
        return;
    uint64_t* block = reinterpret_cast<uint64_t*>(parent.TextRunWord());
    for (uint64_t i = 0; i < block[0]; ++i) {
        uint64_t& place = block[1 + 2 * i];
        const auto before = static_cast<uint32_t>(place >> 32);
        // On a removal, a run standing before the removed ordinal stays there and so now stands
        // before the next sibling. For example, removing child 1 of four keeps runs at 1, moves 2
        // to 1 and moves 3 to 2.
        if (before < from || (delta < 0 && before == from))
            continue;
        // Clamping keeps every run at or above `from`. With from 0 and delta -3, runs at 0, 2 and
        // 3 all end at 0.
        const uint32_t moved = static_cast<uint32_t>(std::max<int64_t>(from, static_cast<int64_t>(before) + delta));
        // The low 32 bits, the piece length, are kept unchanged.
        place = static_cast<uint64_t>(moved) << 32 | static_cast<uint32_t>(place);
    }
}

// The place of `child` among the children of `parent`.
uint32_t OrdinalOf(const XMLNode& parent, const XMLNode* child)
{
    uint32_t k = 0;
    // When `child` is not among the children, the result is the number of children.
    for (const XMLNode* c = parent.firstChild; c && c != child; c = c->nextSibling)
        ++k;
    return k;
}

}  // namespace

void XMLTree::SetKeyAttrHash(XMLNode& node, const uint64_t (&hash)[kModes])
{
    if (!(node.sideLayout & kSideKeyHash))
        GrowSide(node, static_cast<uint8_t>(node.sideLayout | kSideKeyHash));
    std::copy(hash, hash + kModes, node.KeyAttrHash());
}

XMLNode* XMLTree::CreateDetached() { return NewRecord(); }

XMLNode* XMLTree::Create(const HashItem* nameEntry, int32_t parentPathHash, int32_t parserLine,
                         uint32_t column)
{
    XMLNode* n = NewRecord();
    n->name = nameEntry;
    // Parser lines count from 1, and records count from 0.
    n->line = parserLine - 1;
    n->column = column;
    // Computed in unsigned arithmetic so it wraps instead of overflowing. For example, a parent
    // hash of 5 and name id 3 give 88.
    n->pathHash = static_cast<int32_t>(static_cast<uint32_t>(parentPathHash) * 17u +
                                       static_cast<uint32_t>(n->NameId()));
    return n;
}

void XMLTree::AppendChild(XMLNode* parent, XMLNode* child)
{
    child->parent = parent;
    child->nextSibling = nullptr;
    if (!parent) {
        root = child;
        return;
    }
    // lastChild makes appending constant-time; text runs are not shifted, because an appended
    // child stands after every existing one.
    if (parent->lastChild)
        parent->lastChild->nextSibling = child;
    else
        parent->firstChild = child;
    parent->lastChild = child;
    ++parent->childCount;
}

void XMLTree::AppendText(XMLNode& node, std::u16string_view run)
{
    if (run.empty())
        return;
    // The runs describe the text as it stood, so they cannot survive a change to it.
    DropTextRuns(node);
    // Builds a new concatenated string in the pool; the old text stays there unused.
    node.text = pool.Concat(node.Text(), run);
    node.textLength += static_cast<uint32_t>(run.size());
    mayHoldVersion11Text = true;
}

bool XMLTree::BuildChildGroups(XMLNode& node)
{
    // A childless element ends with no groups and a null array.
    node.groupCount = 0;
    node.groupNames = nullptr;
    if (!node.firstChild)
        return true;
    // Small groups tables are searched linearly; a long list of distinct names goes through a
    // sorted side index so a million siblings stay linear-logarithmic.
    // The working lists are kept by the tree, so a load does not allocate them per element.
    std::vector<int32_t>& names = m_groupScratch.names;
    std::vector<int32_t>& sizes = m_groupScratch.sizes;
    std::vector<std::pair<int32_t, uint32_t>>& index = m_groupScratch.index;  // (name id, group), sorted once large
    names.clear();
    sizes.clear();
    index.clear();
    bool tooMany = false;
    for (XMLNode* c = node.firstChild; c; c = c->nextSibling) {
        const int32_t id = c->NameId();
        size_t g = names.size();
        if (names.size() <= 16) {
            g = std::find(names.begin(), names.end(), id) - names.begin();
        } else {
            // Pairing with 0 makes lower_bound land on the first entry for `id`, if any.
            auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(id, 0u));
            if (it != index.end() && it->first == id)
                g = it->second;
        }
        if (g < names.size()) {
            ++sizes[g];
            continue;
        }
        // Once 32767 names exist, any further new name is counted in no group, and the result
        // becomes false.
        if (names.size() == kMaxGroups) {
            tooMany = true;
            continue;
        }
        names.push_back(id);
        sizes.push_back(1);
        // The 17th name switches lookup to the sorted index. It is built once here, and each later
        // name is inserted in order.
        if (names.size() == 17) {
            index.clear();
            for (uint32_t i = 0; i < names.size(); ++i)
                index.emplace_back(names[i], i);
            std::sort(index.begin(), index.end());
        } else if (names.size() > 17) {
            const auto entry = std::make_pair(id, static_cast<uint32_t>(names.size() - 1));
            index.insert(std::upper_bound(index.begin(), index.end(), entry), entry);
        }
    }
    node.groupCount = static_cast<uint32_t>(names.size());
    // One pool array holds groupCount names, followed by their groupCount sizes.
    node.groupNames = pool.AllocateArray(names.size() * 2);
    std::copy(names.begin(), names.end(), node.groupNames);
    std::copy(sizes.begin(), sizes.end(), node.groupNames + names.size());
    return !tooMany;
}

bool XMLTree::AddChildGroup(XMLNode& node, int32_t nameId)
{
    // A name keeps one group: an inserted child whose name is already there joins its group.
    for (uint32_t i = 0; i < node.groupCount; ++i) {
        if (node.groupNames[i] == nameId) {
            ++node.GroupSizes()[i];
            return true;
        }
    }
    const uint32_t n = node.groupCount;
    if (n >= kMaxGroups)
        return false;
    // The new array holds the old names, the new name at n, the old sizes, and 1 last. For
    // example, for n = 2: [a, b, c, size a, size b, 1].
    int32_t* arr = pool.AllocateArray((n + 1) * 2);
    std::copy(node.groupNames, node.groupNames + n, arr);
    arr[n] = nameId;
    std::copy(node.groupNames + n, node.groupNames + 2 * n, arr + n + 1);
    arr[2 * n + 1] = 1;
    node.groupNames = arr;
    node.groupCount = n + 1;
    return true;
}

void XMLTree::RenameInGroups(XMLNode& node, int32_t oldId, int32_t newId)
{
    if (oldId == newId)
        return;
    // Works on copies, then writes a fresh pool array; a group whose size drops to 0 disappears,
    // and a new name is added at the end.
    std::vector<int32_t> names(node.groupNames, node.groupNames + node.groupCount);
    std::vector<int32_t> sizes(node.GroupSizes(), node.GroupSizes() + node.groupCount);
    auto from = std::find(names.begin(), names.end(), oldId);
    // When oldId has no group, for instance because the cap kept it out, nothing is taken away.
    if (from != names.end()) {
        const size_t i = from - names.begin();
        if (--sizes[i] <= 0) {
            names.erase(names.begin() + i);
            sizes.erase(sizes.begin() + i);
        }
    }
    auto to = std::find(names.begin(), names.end(), newId);
    if (to != names.end()) {
        ++sizes[to - names.begin()];
    } else {
        names.push_back(newId);
        sizes.push_back(1);
    }
    node.groupCount = static_cast<uint32_t>(names.size());
    node.groupNames = pool.AllocateArray(names.size() * 2);
    std::copy(names.begin(), names.end(), node.groupNames);
    std::copy(sizes.begin(), sizes.end(), node.groupNames + names.size());
}

XMLNode* XMLTree::CloneInto(XMLNode& source, XMLTree& other)
{
    // The record is copied whole, then every pointer into this tree's pool is replaced by a copy
    // in `other`'s pool, so the clone does not depend on this tree.
    XMLNode* copy = other.NewRecord();
    *copy = source;
    copy->parent = copy->firstChild = copy->lastChild = copy->nextSibling = nullptr;
    copy->partnerIsShadow = 0;
    copy->text = source.text ? other.pool.Copy(source.Text()) : nullptr;
    copy->attrText = source.attrText ? other.pool.Copy(source.AttrText()) : nullptr;
    other.mayHoldVersion11Text = true;
    if (source.groupNames) {
        copy->groupNames = other.pool.AllocateArray(source.groupCount * 2);
        std::copy(source.groupNames, source.groupNames + 2 * source.groupCount, copy->groupNames);
    }
    // The side words are copied before the run block, so the run word written below lands in the
    // clone's own side array.
    if (source.side) {
        copy->side = other.pool.AllocateWords(SideWords(source.sideLayout));
        std::copy(source.side.Get(), source.side.Get() + SideWords(source.sideLayout), copy->side.Get());
    }
    if (const uint64_t* runs = source.TextRunBlock()) {
        size_t space = 0;
        // The block header does not store the total character count, so it is recomputed from the
        // runs to size the copy.
        MixedRuns(source).ForEach([&](const TextRun& run) { space += run.lead.size() + run.trail.size(); });
        const size_t all = MixedRuns::BlockWords(runs[0], space);
        uint64_t* block = other.pool.AllocateWords(all);
        std::copy(runs, runs + all, block);
        copy->TextRunWord() = reinterpret_cast<uint64_t>(block);
    }
    // Links both records to each other as ordinary partners, not as shadows.
    copy->partner = &source;
    source.partner = copy;
    source.partnerIsShadow = 0;
    return copy;
}

void XMLTree::CopyContentFrom(XMLNode& node, const XMLNode& from)
{
    // The runs belonged to the old text.
    DropTextRuns(node);
    node.text = from.text ? pool.Copy(from.Text()) : nullptr;
    node.attrText = from.attrText ? pool.Copy(from.AttrText()) : nullptr;
    mayHoldVersion11Text = true;
    node.textWeight = from.textWeight;
    node.attrWeight = from.attrWeight;
    node.textLength = from.textLength;
    node.attrTextLength = from.attrTextLength;
    for (int m = 0; m < kModes; ++m) {
        node.AttrHashRef(m) = from.AttrHash(m);
        node.TextHashRef(m) = from.TextHash(m);
    }
}

void XMLTree::ReleaseSubtree(XMLNode* node)
{
    if (!node)
        return;
    XMLNode* prev = nullptr;
    if (XMLNode* parent = node->parent) {
        // Scanning for the previous sibling costs time proportional to the node's position among
        // its siblings.
        for (XMLNode* c = parent->firstChild; c && c != node; c = c->nextSibling)
            prev = c;
    }
    ReleaseSubtree(node, prev);
}

namespace {

// Records stay in the document's blocks until it is cleared; only the links go, and no partner
// is left pointing into the released records.
void ReleaseDetached(XMLNode* node)
{
    // Only the top node's links are cut; its descendants keep their links to one another.
    node->parent = nullptr;
    node->nextSibling = nullptr;
    ForEachPostOrder(node, [](XMLNode& n) {
        // A partner's link is cleared only when it points back here through a non-shadow link, so
        // a partner paired elsewhere keeps its link.
        if (n.partner && !n.partnerIsShadow && n.partner->partner == &n)
            n.partner->partner = nullptr;
        n.partner = nullptr;
        n.partnerIsShadow = 0;
    });
}

}  // namespace

void XMLTree::ReleaseSubtree(XMLNode* node, XMLNode* previousSibling)
{
    if (!node)
        return;
    if (XMLNode* parent = node->parent) {
        // The runs are shifted while the node is still linked, because OrdinalOf has to find it.
        if (parent->TextRunBlock())
            ShiftTextRuns(*parent, OrdinalOf(*parent, node), -1);
        (previousSibling ? previousSibling->nextSibling : parent->firstChild) = node->nextSibling;
        if (parent->lastChild == node)
            parent->lastChild = previousSibling;
        // Guarded so a count already at zero does not wrap.
        if (parent->childCount)
            --parent->childCount;
    } else if (root == node) {
        root = nullptr;
    }
    ReleaseDetached(node);
}

void XMLTree::ReleaseChildren(XMLNode& node)
{
    for (XMLNode* c = node.firstChild; c;) {
        // Saved first, because ReleaseDetached clears nextSibling.
        XMLNode* next = c->nextSibling;
        ReleaseDetached(c);
        c = next;
    }
    // Uses childCount before it is reset, so every run ends at ordinal 0.
    ShiftTextRuns(node, 0, -static_cast<int>(node.childCount));
    node.firstChild = node.lastChild = nullptr;
    node.childCount = 0;
}

void XMLTree::ReplaceSubtree(XMLNode& old, XMLNode& replacement, XMLNode* previousSibling)
{
    XMLNode* parent = old.parent;
    replacement.parent = parent;
    replacement.nextSibling = old.nextSibling;
    // The replacement keeps old's ordinal, so childCount and the text runs need no change.
    if (parent) {
        (previousSibling ? previousSibling->nextSibling : parent->firstChild) = &replacement;
        if (parent->lastChild == &old)
            parent->lastChild = &replacement;
    } else if (root == &old) {
        root = &replacement;
    }
    // Runs last, after old's sibling link has been copied.
    ReleaseDetached(&old);
}

void XMLTree::InsertAfter(XMLNode& after, XMLNode& child)
{
    XMLNode* parent = after.parent;
    child.parent = parent;
    child.nextSibling = after.nextSibling;
    after.nextSibling = &child;
    if (parent) {
        // Shifted after linking, so OrdinalOf finds the new child. The runs of the sibling it
        // displaced move up by one and stay with that sibling.
        if (parent->TextRunBlock())
            ShiftTextRuns(*parent, OrdinalOf(*parent, &child), 1);
        if (parent->lastChild == &after)
            parent->lastChild = &child;
        ++parent->childCount;
    }
}

std::u16string XMLTree::FitDoctype(std::u16string_view text)
{
    // Longer texts are cut to the first 259 UTF-16 units; shorter texts are returned whole.
    return std::u16string(text.substr(0, std::min(text.size(), kMaxDoctypeLength)));
}

}  // namespace velmark
