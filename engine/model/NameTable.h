#pragma once
// Interned element names. A name id's low 8 bits are the bucket of its hash; the upper bits count
// the distinct names that fell into that bucket before it. With the case rule off, written forms
// that differ only in letter case share one id, each keeping an entry of its own so output shows
// the form that was read.
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

namespace velmark {

// One interned written form.
struct HashString {
    uint32_t hash = 0;         // NameHash32 of the form under the case rule in force
    uint32_t length = 0;       // UTF-16 units
    HashString* next = nullptr;
    const char16_t* text = u"";  // NUL-terminated, owned by the table

    std::u16string_view Form() const { return {text, length}; }
};

// A written form with its name id.
struct HashItem : HashString {
    int32_t id = 0;
};

class NameTable {
public:
    static constexpr size_t kBuckets = 256;
    static constexpr size_t kTextBlockUnits = 4096;

    explicit NameTable(bool withIds = true) : m_withIds(withIds) {}
    NameTable(const NameTable&) = delete;
    NameTable& operator=(const NameTable&) = delete;

    // Finds or inserts `form`. `caseSensitive` is the element case rule (ignored by a table
    // without ids, which is always case-sensitive). Returns null only for an empty form.
    const HashItem* Intern(std::u16string_view form, bool caseSensitive);
    // Releases every entry; ids restart from the bucket numbers.
    void Clear();

    size_t Size() const { return m_items.size(); }
    // The entries in the order they were added (index below Size()).
    const HashItem& Entry(size_t index) const { return m_items[index]; }

    // The entry of the extra top-level record that counts a document's elements (id -1).
    static const HashItem* DocumentItem();

private:
    HashItem* NewEntry(std::u16string_view form, uint32_t hash, int32_t id);
    const char16_t* StoreText(std::u16string_view form);

    bool m_withIds;
    HashItem* m_buckets[kBuckets] = {};
    std::deque<HashItem> m_items;
    std::vector<std::unique_ptr<char16_t[]>> m_textBlocks;
    size_t m_blockLeft = 0;
};

}  // namespace velmark
