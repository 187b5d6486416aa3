#pragma once
// Element paths: the names from the document element down to an element, joined by ">"
// (catalog>book>title). A path and an element match exactly when their (name id, path hash) pairs
// are equal: the path's segments are interned in the element name table and folded h = h * 17 + id
// from 0, the same rule that gives an element its pathHash.
#include "engine/model/NameTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmark {

struct XMLNode;

struct PathKey {
    int32_t nameId = 0;    // id of the last segment
    int32_t pathHash = 0;  // fold of all segments; equals nameId for a path of one segment
    bool operator==(const PathKey&) const = default;
};

inline constexpr char16_t kPathSeparator = u'>';

// The text without any character <= U+0020 (the stored form of paths and condition values).
std::u16string StripBlanks(std::u16string_view text);
// The text without leading and trailing characters <= U+0020.
std::u16string_view TrimBlanks(std::u16string_view text);

// The pair of a path; segments are trimmed and interned (names no document contains are interned
// all the same). Empty when the path or one of its segments is empty.
std::optional<PathKey> ResolvePath(std::u16string_view path, NameTable& names, bool elementCaseSensitive);

// The pair an element carries.
PathKey KeyOf(const XMLNode& element);
// The element's full path as written in the document, "a>b>c".
std::u16string FullPath(const XMLNode& element);

}  // namespace velmark
