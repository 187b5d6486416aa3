/*
 * Builds the main window title from two file texts, cutting long paths from the left.
 */
#include "visual/shell/WindowTitle.h"

namespace velmark {
namespace {

constexpr size_t kShortLimit = 60;

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

}  // namespace

std::u16string ShortenForTitle(std::u16string_view text)
{
    if (text.size() <= kShortLimit)
        return std::u16string(text);
    size_t found = std::u16string_view::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsSeparator(text[i]) && text.size() - i - 1 < kShortLimit) {
            found = i;
            break;
        }
    }
    // No separator leaves fewer than 60 units after it, so the last segment is kept with its
    // separator, or the whole text if it has none.
    if (found == std::u16string_view::npos) {
        const size_t last = text.find_last_of(u"/\\");
        return std::u16string(last == std::u16string_view::npos ? text : text.substr(last));
    }
    // Everything before the separator becomes "...": 80 units with a separator at 30 give 53. A
    // prefix under three units would not shrink, so the text stays whole.
    if (found < 3)
        return std::u16string(text);
    return u"..." + std::u16string(text.substr(found));
}

std::u16string ComparedTitle(std::u16string_view left, std::u16string_view right)
{
    std::u16string a(left);
    std::u16string b(right);
    if (a.size() + b.size() >= 2 * kShortLimit) {
        a = ShortenForTitle(a);
        b = ShortenForTitle(b);
    }
    return a + u" - " + b + u" [" + kMainTitle + u"]";
}

}  // namespace velmark
