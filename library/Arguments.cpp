/*
 * Turns the raw arguments of the exported functions into UTF-16 text and checks them; a null
 * argument always counts as empty.
 */
#include "library/Arguments.h"

#include "platform/Utf.h"

#include <algorithm>

namespace velmark {

std::u16string_view ArgumentText(const char16_t* argument)
{
    return argument ? std::u16string_view(argument) : std::u16string_view();
}

bool IsBlankPath(std::u16string_view path)
{
    return std::none_of(path.begin(), path.end(), [](char16_t c) { return c > u' '; });
}

bool ConvertAnsiArgument(const char* argument, std::u16string& out)
{
    out.clear();
    if (!argument)
        return true;
    const std::string_view bytes(argument);
    if (!IsValidUtf8(bytes))
        return false;
    out = FromUtf8(bytes);
    // The limit is checked after conversion, in UTF-16 units: 259 units pass, while 260 fail even
    // though out already holds them.
    return out.size() <= kMaxAnsiPathUnits;
}

}  // namespace velmark
