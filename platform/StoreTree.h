#pragma once
// The contents of the per-user store: keys named by paths such as u"Recent\\Colors"
// ("\\" separates sub-keys), each holding named values of type DWORD or SZ.
//
// A value name holds one value of one type; writing it with the other type replaces it.
// Reading with the type that is not stored gives "absent", as reading a missing value does.
// Names are compared exactly (letter case counts).
//
// A key path is valid when it is not empty and each of its "\\"-separated parts is not
// empty and contains no control character (below U+0020, U+007F) and no lone surrogate.
// A change naming an invalid key is refused: the setter returns false and Rejected() turns
// true, which makes the store's Update refuse the whole batch.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmark {

enum class StoreType {
    Dword,
    Sz,
};

struct StoreValue {
    std::u16string name;
    StoreType type = StoreType::Dword;
    std::uint32_t dword = 0;  // meaningful for Dword
    std::u16string text;      // meaningful for Sz

    bool operator==(const StoreValue&) const = default;
};

class StoreTree {
public:
    using Values = std::map<std::u16string, StoreValue, std::less<>>;
    using Keys = std::map<std::u16string, Values, std::less<>>;

    std::optional<std::uint32_t> ReadDword(std::u16string_view key, std::u16string_view name) const;
    std::optional<std::u16string> ReadSz(std::u16string_view key, std::u16string_view name) const;

    // A key exists when it was created, holds values, or has a sub-key.
    bool KeyExists(std::u16string_view key) const;
    // The values of `key`, ordered by name.
    std::vector<StoreValue> ListValues(std::u16string_view key) const;
    // The names (last path part only) of the direct sub-keys of `key`, ordered.
    std::vector<std::u16string> ListSubKeys(std::u16string_view key) const;

    bool SetDword(std::u16string_view key, std::u16string_view name, std::uint32_t value);
    bool SetSz(std::u16string_view key, std::u16string_view name, std::u16string_view text);
    // Both return whether something was there to delete.
    bool DeleteValue(std::u16string_view key, std::u16string_view name);
    bool DeleteKey(std::u16string_view key);  // with all its sub-keys and values
    bool CreateKey(std::u16string_view key);   // false only for an invalid path

    bool Rejected() const { return m_rejected; }
    static bool IsValidKeyPath(std::u16string_view key);

    // Every key that was created or holds values, with its values; the store file's layout.
    const Keys& AllKeys() const { return m_keys; }

    bool operator==(const StoreTree& other) const { return m_keys == other.m_keys; }

private:
    const StoreValue* Find(std::u16string_view key, std::u16string_view name) const;
    bool Set(std::u16string_view key, StoreValue value);

    Keys m_keys;
    bool m_rejected = false;
};

}  // namespace velmark
