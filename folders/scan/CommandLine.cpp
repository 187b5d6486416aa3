/*
 * Splits a command-line text into tokens and reads the folder program's arguments from them;
 * FromTokens interprets the tokens by their count and by whether the last one is the test switch.
 */
#include "folders/scan/CommandLine.h"

namespace velmark {
namespace {

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

}  // namespace

std::vector<std::u16string> TokenizeCommandLine(std::u16string_view line)
{
    std::vector<std::u16string> tokens;
    std::u16string current;
    bool begun = false;
    bool quoting = false;
    auto finish = [&] {
        if (begun && tokens.size() < kMaxCommandTokens)
            tokens.push_back(current);
        current.clear();
        begun = false;
    };
    for (char16_t c : line) {
        if (c == u'"') {
            // Because finish runs at every quote, a quote also splits adjacent text: abc"def gives
            // the two tokens abc and def, while "" gives none.
            finish();
            quoting = !quoting;
        } else if (c == u' ' || c == u'\t') {
            if (!quoting)
                finish();
            else if (begun)
                current += c;
        } else {
            current += c;
            begun = true;
        }
    }
    finish();
    return tokens;
}

CommandLine CommandLine::FromTokens(std::vector<std::u16string> tokens)
{
    if (tokens.size() > kMaxCommandTokens)
        tokens.resize(kMaxCommandTokens);
    CommandLine result;
    const std::size_t count = tokens.size();
    if (count >= 4 && EqualsIgnoringAsciiCase(tokens.back(), u"--TEST"))
        result.testMode = true;
    // With 4 tokens the last is either the switch or the options file, never both; with 5 tokens
    // token 3 is the options file whether or not test mode is on.
    if (count == 5 || (count == 4 && !result.testMode))
        result.optionsFile = tokens[3];
    if (count > 1)
        result.firstFolder = tokens[1];
    if (count > 2)
        result.secondFolder = tokens[2];
    result.startAtOnce = count > 2;
    return result;
}

}  // namespace velmark
