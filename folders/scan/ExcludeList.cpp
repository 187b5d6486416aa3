/*
 * Splits the exclude text into patterns with a parallel folders-only flag, then answers for a name
 * by trying each pattern through MatchesPattern; both vectors grow together, so index i pairs
 * them.
 */
#include "folders/scan/ExcludeList.h"

#include <algorithm>

#include "folders/scan/FilterList.h"

namespace velmark {

ExcludeList ExcludeList::FromText(std::u16string_view text)
{
    ExcludeList list;
    text = text.substr(0, kMaxTextLength);
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(u';'), text.size());
        std::u16string_view part = text.substr(0, end);
        // Steps past the ";" too; the last part has none, so it takes the rest and ends the loop.
        // A part of only blanks, or only a "/", is dropped below.
        text.remove_prefix(end < text.size() ? end + 1 : end);
        while (!part.empty() && part.front() <= u' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() <= u' ')
            part.remove_suffix(1);
        const bool folders = !part.empty() && (part.back() == u'/' || part.back() == u'\\');
        if (folders)
            part.remove_suffix(1);
        if (part.empty())
            continue;
        list.patterns.emplace_back(part);
        list.foldersOnly.push_back(folders);
    }
    return list;
}

bool ExcludeList::Excludes(std::u16string_view name, bool folder) const
{
    for (std::size_t i = 0; i < patterns.size(); ++i)
        if ((folder || !foldersOnly[i]) && MatchesPattern(patterns[i], name))
            return true;
    return false;
}

}  // namespace velmark
