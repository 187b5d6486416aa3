#pragma once
// The one error box for failed file and process operations.

#include <string>
#include <string_view>

#include "platform/MessageOutput.h"

namespace velmark {

// The error number meaning "whatever errno holds now".
constexpr int kLastSystemError = -1;

// Error numbers of this system's own, beside the errno values; SystemErrorMessage words them.
constexpr int kNotRegularFile = 0x10001;  // a folder, device, pipe or socket where a file belongs
constexpr int kForeignLink = 0x10002;     // a symbolic link of another user where a file is written
constexpr int kLockHeld = 0x10003;        // another program kept a lock longer than this one waits

// The text of the box: the location and a line break (when a location is given), the
// argument and a line break (when one is given), then strerror of `errorCode`
// (kLastSystemError takes errno at the moment of the call).
std::u16string SystemErrorText(std::u16string_view location, std::u16string_view argument,
                               int errorCode);

// The message of `errorCode` as the C library words it (in the locale's language).
std::u16string SystemErrorMessage(int errorCode);

// Shows SystemErrorText through `router` with caption "Error" and the stop icon, OK button.
// The location and the argument are shown verbatim ("%s" and "$" in them mean nothing).
void ShowSystemError(MessageRouter& router, std::u16string_view location,
                     std::u16string_view argument, int errorCode);

}  // namespace velmark
