#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>

#include "platform/Utf.h"

namespace velmark {

std::u16string SystemErrorMessage(int errorCode)
{
    if (errorCode == kNotRegularFile) return u"Not a regular file (a folder, device, pipe or socket)";
    if (errorCode == kForeignLink) return u"A symbolic link that belongs to another user stands there";
    if (errorCode == kLockHeld) return u"Another program holds the lock and did not release it in time";
    // The GNU strerror_r is safe on the folder program's worker thread, unlike strerror;
    // it returns either the buffer or a static string.
    char buffer[256];
    const char* text = strerror_r(errorCode, buffer, sizeof buffer);
    return FromUtf8(text);
}

std::u16string SystemErrorText(std::u16string_view location, std::u16string_view argument,
                               int errorCode)
{
    const int code = errorCode == kLastSystemError ? errno : errorCode;
    std::u16string text;
    if (!location.empty()) text.append(location).append(u"\n");
    if (!argument.empty()) text.append(argument).append(u"\n");
    return text + SystemErrorMessage(code);
}

void ShowSystemError(MessageRouter& router, std::u16string_view location,
                     std::u16string_view argument, int errorCode)
{
    // Composed first (errno is still the caller's), then handed over as the argument of a
    // bare "%s" so that a path with "$" in it is not split.
    const std::u16string text = SystemErrorText(location, argument, errorCode);
    router.Show(u"%s", u"Error", MessageIcon::Stop, text);
}

}  // namespace velmark
