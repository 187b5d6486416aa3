/*
 * Turns raw path units into display text and finds text in paths for the list. DisplayPath escapes
 * a path only when it holds a character that needs it, and DisplayPosition applies the same choice
 * to map a raw position to a display one. FitStart picks how much of a display text to drop at the
 * front. FindIgnoringCase finds a folded needle, and FindNextRow uses it to walk the rows from the
 * selection.
 */
#include "folders/window/RowText.h"

#include <algorithm>
#include <climits>

#include "platform/Utf.h"

namespace velmark {
namespace {

bool NeedsEscape(char16_t c) { return IsEscapedByte(c) || c < 0x20 || c == 0x7F; }

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Separators are every character below '0' (so '/', '.', '-' and space) and those between 'Z' and
// 'a', such as '_' and '\'.
bool IsSeparatorChar(char16_t c) { return c < u'0' || (c > u'Z' && c < u'a'); }

void AppendHex(std::u16string& out, unsigned value)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    out += u"\\x";
    // Only the low byte is written, as \xHH; e.g. a tab becomes \x09.
    out += digits[(value >> 4) & 0xF];
    out += digits[value & 0xF];
}

// The length of character `c` in the display text of a path that does (escaping) or does not
// need escapes.
std::size_t DisplayLength(char16_t c, bool escaping)
{
    if (!escaping)
        return 1;
    if (NeedsEscape(c))
        return 4;
    // In an escaped path a backslash is doubled and takes 2 units; e.g. in "a", tab, "b", position
    // 2 maps to 5.
    return c == u'\\' ? 2 : 1;
}

}  // namespace

std::u16string DisplayPath(std::u16string_view path)
{
    if (std::none_of(path.begin(), path.end(), NeedsEscape))
        return std::u16string(path);
    std::u16string out;
    out.reserve(path.size() + 16);
    for (char16_t c : path) {
        if (NeedsEscape(c))
            AppendHex(out, c & 0xFF);
        else if (c == u'\\')
            out += u"\\\\";
        else
            out += c;
    }
    return out;
}

std::size_t DisplayPosition(std::u16string_view path, std::size_t position)
{
    const bool escaping = std::any_of(path.begin(), path.end(), NeedsEscape);
    std::size_t at = 0;
    for (std::size_t i = 0; i < position && i < path.size(); ++i)
        at += DisplayLength(path[i], escaping);
    return at;
}

std::size_t FitStart(std::u16string_view text, const std::function<bool(std::u16string_view)>& fits)
{
    std::size_t start = 0;
    // Each step drops one leading separator and then the word after it; the result equals the size
    // when nothing fits.
    while (start < text.size() && !fits(text.substr(start))) {
        if (IsSeparatorChar(text[start]))
            ++start;
        while (start < text.size() && !IsSeparatorChar(text[start]))
            ++start;
    }
    return start;
}

std::optional<std::size_t> FindIgnoringCase(std::u16string_view path, std::u16string_view needle)
{
    // An empty needle finds nothing, and so does one longer than the path.
    if (needle.empty() || needle.size() > path.size())
        return std::nullopt;
    const auto it = std::search(path.begin(), path.end(), needle.begin(), needle.end(),
                                [](char16_t a, char16_t b) { return LowerAscii(a) == b; });
    if (it == path.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - path.begin());
}

std::optional<SearchHit> FindNextRow(const SearchRequest& request, int count,
                                     const std::function<std::u16string_view(int row, Side side)>& path)
{
    std::u16string needle = request.text;
    for (char16_t& c : needle)
        c = LowerAscii(c);
    const auto step = [&](int index) {
        if (request.down)
            return static_cast<int>((static_cast<long long>(index) + 1) % (request.wrap ? count : INT_MAX));
        if (index == 0 && request.wrap)
            return count - 1;
        return index - 1;
    };
    const int start = request.selected >= 0 ? request.selected : 0;
    int index = start;
    // When the selected row is the last one found, the walk starts at the next row. E.g. with 5
    // rows, row 4 selected and last found, going down with wrap, rows 0 to 3 are tried, and
    // reaching row 4 again ends with none.
    if (request.selected >= 0 && request.selected == request.lastFound)
        index = step(index);
    if (count <= 0)
        return std::nullopt;
    while (true) {
        if (index < 0 || index >= count)
            return std::nullopt;
        const auto left = FindIgnoringCase(path(index, Side::First), needle);
        const auto right = FindIgnoringCase(path(index, Side::Second), needle);
        if (left || right)
            return SearchHit{index, left ? static_cast<int>(*left) : -1, right ? static_cast<int>(*right) : -1};
        index = step(index);
        // Back at the starting row, every row has been tried.
        if (index == start)
            return std::nullopt;
    }
}

}  // namespace velmark
