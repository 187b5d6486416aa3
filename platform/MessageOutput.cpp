#include "platform/MessageOutput.h"

#include "platform/Utf.h"

namespace velmark {

namespace {

// The two forms of one template: what the console prints and what a box shows.
struct RoutedText {
    std::u16string console;
    std::u16string box;
};

// Replaces the first "%s" of `part`; returns false when there is none.
bool FillFirst(std::u16string& part, std::u16string_view argument)
{
    const size_t at = part.find(u"%s");
    if (at == std::u16string::npos) return false;
    part.replace(at, 2, argument);
    return true;
}

// The template is split at "$" before the argument is put in, so that the argument's own
// characters are never read as markers.
RoutedText Compose(std::u16string_view text, std::u16string_view argument)
{
    const size_t dollar = text.find(u'$');
    std::u16string head(text.substr(0, dollar));
    std::u16string tail = dollar == std::u16string_view::npos
        ? std::u16string() : std::u16string(text.substr(dollar + 1));
    if (!argument.empty() && !FillFirst(head, argument)) FillFirst(tail, argument);

    RoutedText routed{head, head};
    if (dollar != std::u16string_view::npos) routed.box += u'\n' + tail;
    return routed;
}

}  // namespace

MessageAnswer ConsoleSink::Show(const Message& message)
{
    // Nobody answers a question on standard error: a box's closing "Continue?" is left out.
    constexpr std::u16string_view kQuestion = u"\nContinue?";
    std::u16string_view text = message.text;
    if (text.size() >= kQuestion.size() && text.substr(text.size() - kQuestion.size()) == kQuestion)
        text.remove_suffix(kQuestion.size());
    const std::string line = ToUtf8(message.caption) + ": " + ToUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return MessageAnswer::Ok;
}

MessageAnswer RecordingSink::Show(const Message& message)
{
    m_messages.push_back(message);
    if (m_answers.empty()) return MessageAnswer::Ok;
    const MessageAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

MessageSink& DefaultMessageSink()
{
    static ConsoleSink sink;
    return sink;
}

MessageRouter::MessageRouter(MessageSink* sink)
    : m_sink(sink ? sink : &DefaultMessageSink()), m_console(stdout)
{
}

void MessageRouter::SetSink(MessageSink* sink)
{
    m_sink = sink ? sink : &DefaultMessageSink();
}

MessageAnswer MessageRouter::Show(const Message& message, std::u16string_view argument)
{
    if (!m_consoleOutput && !m_messageBoxOutput) return MessageAnswer::Ok;
    const RoutedText routed = Compose(message.text, argument);
    if (m_consoleOutput && m_console) {
        const std::string line = ToUtf8(routed.console) + "\n";
        std::fwrite(line.data(), 1, line.size(), m_console);
        std::fflush(m_console);
    }
    if (!m_messageBoxOutput) return MessageAnswer::Ok;
    Message box = message;
    box.text = routed.box;
    return m_sink->Show(box);
}

MessageAnswer MessageRouter::Show(std::u16string_view text, std::u16string_view caption,
                                  MessageIcon icon, std::u16string_view argument)
{
    Message message;
    message.text = text;
    message.caption = caption;
    message.icon = icon;
    return Show(message, argument);
}

}  // namespace velmark
