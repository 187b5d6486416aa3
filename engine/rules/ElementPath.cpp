/*
 * Builds and compares element paths. ResolvePath turns an "a>b>c" text into a (name id, path hash)
 * pair by interning each trimmed segment and folding the ids. KeyOf reads the same pair from an
 * element, and FullPath rebuilds the text by walking up through the element's parents. Rule tables
 * store the pair for matching and the blank-free text for saving.
 */
#include "engine/rules/ElementPath.h"

#include "engine/model/XMLNode.h"

#include <algorithm>
#include <vector>

namespace velmark {

std::u16string StripBlanks(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (const char16_t ch : text)
        if (ch > u' ')
            out.push_back(ch);
    return out;
}

std::u16string_view TrimBlanks(std::u16string_view text)
{
    while (!text.empty() && text.front() <= u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() <= u' ')
        text.remove_suffix(1);
    return text;
}

std::optional<PathKey> ResolvePath(std::u16string_view path, NameTable& names, bool elementCaseSensitive)
{
    PathKey key;
    uint32_t hash = 0;
    for (;;) {
        // For the last segment `cut` is npos, and substr then takes the rest of the path.
        const size_t cut = path.find(kPathSeparator);
        const std::u16string_view segment = TrimBlanks(path.substr(0, cut));
        // An empty segment names no element; interning it would give no id at all.
        if (segment.empty())
            return std::nullopt;
        const HashItem* item = names.Intern(segment, elementCaseSensitive);
        // A failed intern makes the whole path unresolvable, not just this segment.
        if (!item)
            return std::nullopt;
        key.nameId = item->id;
        // Example: segment ids 3 then 7 give 3*17+7 = 58; a single segment leaves the hash equal
        // to its id.
        hash = hash * 17u + static_cast<uint32_t>(item->id);
        if (cut == std::u16string_view::npos)
            break;
        path.remove_prefix(cut + 1);
    }
    // The unsigned fold wraps modulo 2^32 and is stored as the signed pathHash.
    key.pathHash = static_cast<int32_t>(hash);
    return key;
}

PathKey KeyOf(const XMLNode& element) { return {element.NameId(), element.pathHash}; }

std::u16string FullPath(const XMLNode& element)
{
    std::vector<std::u16string_view> forms;
    // Collected leaf first, so the forms are joined in reverse to put the document element first.
    for (const XMLNode* n = &element; n; n = n->parent)
        forms.push_back(n->NameForm());
    std::u16string path;
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        if (it != forms.rbegin())
            path.push_back(kPathSeparator);
        path.append(*it);
    }
    return path;
}

}  // namespace velmark
