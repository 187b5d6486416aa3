/*
 * Interns element names in 256 chains picked by the low 8 bits of each form's hash, so equal forms
 * yield one shared entry. Entries sit in a deque, whose addresses stay put as more are added, and
 * their texts are copied into 4096-unit blocks the table owns. Intern finds an exact form, adds a
 * case variant sharing an id, or appends a new name. Clear invalidates every pointer handed out.
 */
#include "engine/model/NameTable.h"

#include "engine/UpperCase.h"
#include "engine/model/Hashing.h"

#include <cstring>

namespace velmark {
namespace {

// Compares two forms; returns 0 not equal, 1 equal ignoring case only, 2 exactly equal.
int CompareForms(std::u16string_view a, std::u16string_view b, bool caseSensitive)
{
    if (a == b)
        return 2;
    // Case-insensitive equality needs equal lengths here, since UpperCase maps one unit to one
    // unit.
    if (caseSensitive || a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperCase(a[i]) != UpperCase(b[i]))
            return 0;
    return 1;
}

}  // namespace

const HashItem* NameTable::DocumentItem()
{
    static const HashItem item = [] {
        HashItem h;
        h.id = -1;
        return h;
    }();
    return &item;
}

const char16_t* NameTable::StoreText(std::u16string_view form)
{
    const size_t units = form.size() + 1;
    char16_t* p;
    // An oversized form, such as 5000 units (5001 with the NUL), gets its own block at the front,
    // so back() stays the partly used block and m_blockLeft still describes it.
    if (units > kTextBlockUnits) {
        // A form longer than a block gets a block of its own size.
        m_textBlocks.insert(m_textBlocks.begin(), std::make_unique<char16_t[]>(units));
        p = m_textBlocks.front().get();
    } else {
        // With too little room, the old block's rest is abandoned. With no blocks yet, m_blockLeft
        // is 0, so the first call opens one.
        if (units > m_blockLeft) {
            m_textBlocks.push_back(std::make_unique<char16_t[]>(kTextBlockUnits));
            m_blockLeft = kTextBlockUnits;
        }
        p = m_textBlocks.back().get() + (kTextBlockUnits - m_blockLeft);
        m_blockLeft -= units;
    }
    std::memcpy(p, form.data(), form.size() * sizeof(char16_t));
    p[form.size()] = 0;
    return p;
}

HashItem* NameTable::NewEntry(std::u16string_view form, uint32_t hash, int32_t id)
{
    HashItem& item = m_items.emplace_back();
    item.hash = hash;
    item.length = static_cast<uint32_t>(form.size());
    item.text = StoreText(form);
    item.id = m_withIds ? id : 0;
    return &item;
}

const HashItem* NameTable::Intern(std::u16string_view form, bool caseSensitive)
{
    if (form.empty())
        return nullptr;
    // Without ids every entry's id is 0, so case variants must stay separate names.
    if (!m_withIds)
        caseSensitive = true;
    const uint32_t hash = NameHash32(form, caseSensitive);
    const size_t bucket = hash & 0xFF;
    HashItem* entry = m_buckets[bucket];
    if (!entry) {
        m_buckets[bucket] = NewEntry(form, hash, static_cast<int32_t>(bucket));
        return m_buckets[bucket];
    }
    for (;;) {
        if (entry->hash == hash) {
            const int eq = CompareForms(entry->Form(), form, caseSensitive);
            if (eq == 2)
                return entry;
            if (eq == 1) {
                // Another written form of the same name: it shares the id.
                auto* next = static_cast<HashItem*>(entry->next);
                // Skip past earlier variants of this id so the new one goes after them and the
                // chain stays ordered by id. The continue still checks that form for an exact
                // match.
                if (next && next->id == entry->id) {
                    entry = next;
                    continue;
                }
                HashItem* added = NewEntry(form, hash, entry->id);
                added->next = entry->next;
                entry->next = added;
                return added;
            }
        }
        if (!entry->next)
            break;
        entry = static_cast<HashItem*>(entry->next);
    }
    // Case variants are resolved inside the walk, so the chain's end always means a new name.
    HashItem* added = NewEntry(form, hash, entry->id + 256);
    entry->next = added;
    return added;
}

void NameTable::Clear()
{
    for (auto& b : m_buckets)
        b = nullptr;
    m_items.clear();
    m_textBlocks.clear();
    // Reset to 0 so the next StoreText opens a block instead of writing through the freed back().
    m_blockLeft = 0;
}

}  // namespace velmark
