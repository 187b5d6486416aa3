#pragma once
// The command line of the folder program: its tokens and what they mean.
//
// Accepted forms: program; program FIRST SECOND; program FIRST SECOND OPTIONS-FILE;
// program FIRST SECOND --TEST; program FIRST SECOND OPTIONS-FILE --TEST ("--TEST" in any ASCII case).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmark {

// At most this many tokens are taken; the rest of a command line is ignored.
inline constexpr std::size_t kMaxCommandTokens = 6;

// Splits one command-line text into at most kMaxCommandTokens tokens. Blanks and tabs separate
// tokens outside double quotes. A double quote ends the current token, switches quoting on or
// off and is removed. While quoting is on a blank or tab belongs to a token that has already
// begun and is dropped otherwise.
std::vector<std::u16string> TokenizeCommandLine(std::u16string_view line);

struct CommandLine {
    std::u16string firstFolder;   // token 1, empty when absent
    std::u16string secondFolder;  // token 2, empty when absent
    // Token 3 with exactly 5 tokens, or with exactly 4 tokens outside test mode; it also
    // checks "Use Options File".
    std::optional<std::u16string> optionsFile;
    bool testMode = false;     // 4 or more tokens and the last is "--TEST" ignoring ASCII case
    bool startAtOnce = false;  // more than 2 tokens: the comparison starts once the window is set up

    // Interprets tokens (token 0 is the program); tokens beyond kMaxCommandTokens are ignored.
    static CommandLine FromTokens(std::vector<std::u16string> tokens);
};

}  // namespace velmark
