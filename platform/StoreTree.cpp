/*
 * Keeps the store as one ordered map from full key path to that key's values, so sub-keys are
 * found by prefix. All paths beginning with key + '\' lie in one sorted range that starts at
 * lower_bound of that prefix. Setters create keys on demand, and an invalid path sets m_rejected.
 * The transparent comparator lets lookups take a string_view without building a string.
 */
#include "platform/StoreTree.h"

#include <set>

namespace velmark {

namespace {

// Refuses empty parts, control units and any surrogate not in a high-then-low pair. A valid pair
// is stepped over in one go, so its low half is not taken as lone.
bool IsValidKeyPart(std::u16string_view part)
{
    if (part.empty()) return false;
    for (size_t i = 0; i < part.size(); ++i) {
        const char16_t unit = part[i];
        if (unit < 0x20 || unit == 0x7F) return false;
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (low) return false;
        if (high) {
            if (i + 1 >= part.size() || part[i + 1] < 0xDC00 || part[i + 1] > 0xDFFF) return false;
            ++i;
        }
    }
    return true;
}

std::u16string SubKeyPrefix(std::u16string_view key)
{
    return std::u16string(key) + u'\\';
}

}  // namespace

// Checks one part at a time. An empty path, or a leading, trailing or doubled '\', yields an empty
// part and fails; with no '\' left, substr takes the whole rest.
bool StoreTree::IsValidKeyPath(std::u16string_view key)
{
    for (;;) {
        const size_t slash = key.find(u'\\');
        if (!IsValidKeyPart(key.substr(0, slash))) return false;
        if (slash == std::u16string_view::npos) return true;
        key.remove_prefix(slash + 1);
    }
}

const StoreValue* StoreTree::Find(std::u16string_view key, std::u16string_view name) const
{
    const auto k = m_keys.find(key);
    if (k == m_keys.end()) return nullptr;
    const auto v = k->second.find(name);
    return v == k->second.end() ? nullptr : &v->second;
}

std::optional<std::uint32_t> StoreTree::ReadDword(std::u16string_view key, std::u16string_view name) const
{
    const StoreValue* value = Find(key, name);
    if (!value || value->type != StoreType::Dword) return std::nullopt;
    return value->dword;
}

std::optional<std::u16string> StoreTree::ReadSz(std::u16string_view key, std::u16string_view name) const
{
    const StoreValue* value = Find(key, name);
    if (!value || value->type != StoreType::Sz) return std::nullopt;
    return value->text;
}

// Besides an exact entry, a key exists when some stored path starts with key + '\'. lower_bound of
// that prefix lands on the first such path if there is one.
bool StoreTree::KeyExists(std::u16string_view key) const
{
    if (!IsValidKeyPath(key)) return false;
    if (m_keys.count(key)) return true;
    const std::u16string prefix = SubKeyPrefix(key);
    const auto next = m_keys.lower_bound(prefix);
    return next != m_keys.end() && next->first.starts_with(prefix);
}

std::vector<StoreValue> StoreTree::ListValues(std::u16string_view key) const
{
    std::vector<StoreValue> list;
    const auto k = m_keys.find(key);
    if (k == m_keys.end()) return list;
    for (const auto& entry : k->second) list.push_back(entry.second);
    return list;
}

std::vector<std::u16string> StoreTree::ListSubKeys(std::u16string_view key) const
{
    // Paths sort by code unit, so "A\\B!" falls between "A\\B" and "A\\B\\C": a set
    // gathers the parts instead of relying on neighbours.
    std::set<std::u16string> parts;
    if (!IsValidKeyPath(key)) return {};
    const std::u16string prefix = SubKeyPrefix(key);
    for (auto k = m_keys.lower_bound(prefix); k != m_keys.end() && k->first.starts_with(prefix); ++k) {
        const std::u16string_view rest = std::u16string_view(k->first).substr(prefix.size());
        // Keeps only the first part after the prefix, so the path A\B\C lists B for key A.
        parts.emplace(rest.substr(0, rest.find(u'\\')));
    }
    return {parts.begin(), parts.end()};
}

bool StoreTree::Set(std::u16string_view key, StoreValue value)
{
    if (!CreateKey(key)) return false;
    Values& values = m_keys.find(key)->second;
    // The name is copied before `value` is moved into the map.
    const std::u16string name = value.name;
    values.insert_or_assign(name, std::move(value));
    return true;
}

bool StoreTree::SetDword(std::u16string_view key, std::u16string_view name, std::uint32_t value)
{
    return Set(key, StoreValue{std::u16string(name), StoreType::Dword, value, {}});
}

bool StoreTree::SetSz(std::u16string_view key, std::u16string_view name, std::u16string_view text)
{
    return Set(key, StoreValue{std::u16string(name), StoreType::Sz, 0, std::u16string(text)});
}

// Leaves the key in place even after its last value goes, so it still exists, empty.
bool StoreTree::DeleteValue(std::u16string_view key, std::u16string_view name)
{
    const auto k = m_keys.find(key);
    if (k == m_keys.end()) return false;
    const auto v = k->second.find(name);
    if (v == k->second.end()) return false;
    k->second.erase(v);
    return true;
}

// Erases the exact entry and every path in the sub-key range. The result includes a key that
// existed only through its sub-keys. An invalid path returns false without setting m_rejected.
bool StoreTree::DeleteKey(std::u16string_view key)
{
    if (!IsValidKeyPath(key)) return false;
    const bool had = KeyExists(key);
    m_keys.erase(std::u16string(key));
    const std::u16string prefix = SubKeyPrefix(key);
    auto k = m_keys.lower_bound(prefix);
    while (k != m_keys.end() && k->first.starts_with(prefix)) k = m_keys.erase(k);
    return had;
}

// Set goes through here, so SetDword and SetSz share the path check. No shown code clears
// m_rejected once it is set.
bool StoreTree::CreateKey(std::u16string_view key)
{
    if (!IsValidKeyPath(key)) {
        m_rejected = true;
        return false;
    }
    if (m_keys.find(key) == m_keys.end()) m_keys.emplace(std::u16string(key), Values{});
    return true;
}

}  // namespace velmark
