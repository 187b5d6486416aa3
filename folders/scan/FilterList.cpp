/*
 * Parses the filter text into at most kMaxPatterns patterns and matches file names against them
 * with a case-folding wildcard matcher; FilterList::Matches and the exclude list both go through
 * MatchesPattern, which retries a name without "." as if it ended in one.
 */
#include "folders/scan/FilterList.h"

#include <unicode/uchar.h>

namespace velmark {
namespace {

char16_t Fold(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    // Surrogate halves are left unfolded, so characters outside the Basic Multilingual Plane
    // compare only by exact code unit.
    if (c >= 0xD800 && c <= 0xDFFF)
        return c;
    return static_cast<char16_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT));
}

// Wildcard match with one backtracking point: the latest "*" absorbs one more character
// whenever the rest fails, which bounds the work by pattern length times name length.
bool Wildcard(std::u16string_view pattern, std::u16string_view name)
{
    std::size_t p = 0, n = 0;
    std::size_t starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || Fold(pattern[p]) == Fold(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::u16string_view::npos) {
            // Example: "a*c" against "abxc": "b" and then "x" fail against "c", so the star
            // absorbs each in turn and the final "c" matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "ab*" matches "ab".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

}  // namespace

FilterList FilterList::FromText(std::u16string_view text)
{
    text = text.substr(0, kMaxTextLength);
    FilterList list;
    std::u16string current;
    bool begun = false;
    for (char16_t c : text) {
        if (list.patterns.size() == kMaxPatterns)
            break;
        if (c == u';') {
            if (begun)
                list.patterns.push_back(current);
            current.clear();
            begun = false;
        } else if (begun || c > u' ') {
            current += c;
            begun = true;
        }
    }
    if (begun && list.patterns.size() < kMaxPatterns)
        list.patterns.push_back(current);
    if (list.patterns.empty())
        list.patterns.push_back(u"*.xml");
    return list;
}

bool FilterList::Matches(std::u16string_view name) const
{
    for (const std::u16string& pattern : patterns)
        if (MatchesPattern(pattern, name))
            return true;
    return false;
}

bool MatchesPattern(std::u16string_view pattern, std::u16string_view name)
{
    while (!pattern.empty() && pattern.back() == u' ')
        pattern.remove_suffix(1);
    if (pattern.empty())
        return false;
    if (Wildcard(pattern, name))
        return true;
    // Example: "*." matches "README" as "README."; a name such as "a.b" is tried only as given.
    return name.find(u'.') == std::u16string_view::npos && Wildcard(pattern, std::u16string(name) + u'.');
}

}  // namespace velmark
