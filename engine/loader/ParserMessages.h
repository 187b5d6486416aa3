#pragma once
// How a load shows its messages: the parser's warnings, errors and fatal errors (and the loader's
// own, told the same way) as a box with the kind, the place and the text, which the user may
// answer with Cancel to stop the load, and as a line of the ErrorLog; and the loader's other
// boxes. The visual program shows them in its own boxes (with Help); the library routes them by
// its ConsoleOutput and MessageBoxOutput settings.
#include <cstdint>
#include <string_view>

namespace velmark {

struct LoadSession;

inline constexpr std::u16string_view kParserWarning = u"Warning";
inline constexpr std::u16string_view kParserError = u"Error";
inline constexpr std::u16string_view kParserFatalError = u"Fatal error";

class ParserMessages {
public:
    explicit ParserMessages(const LoadSession& session) : m_session(session) {}

    // Shows (when ShowErrorMessages is on) and logs (errors and fatal errors, when
    // LogErrorMessages is on) one message of `kind` at the place given. False when the user
    // answered Cancel.
    bool Present(std::u16string_view kind, std::u16string_view systemId, int64_t line, int64_t column,
                 std::u16string_view message) const;
    // A box of the loader: `textTemplate` with its first "%s" replaced by `argument` (a "$" is a
    // line break), with a stop or warning icon.
    void ShowBox(std::u16string_view textTemplate, std::u16string_view argument, std::u16string_view caption,
                 bool warningIcon) const;
    void ShowSimpleBox(std::u16string_view text, std::u16string_view caption) const
    {
        ShowBox(text, {}, caption, false);
    }

private:
    bool AskToContinue(std::u16string_view text) const;

    const LoadSession& m_session;
};

}  // namespace velmark
