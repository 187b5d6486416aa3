#pragma once
// Message output: every message box and console message of the engine, the library and
// the programs goes through a MessageRouter.
//
// The router holds the two switches ConsoleOutput and MessageBoxOutput (the caller copies
// them from its settings) and the installed MessageSink, which shows boxes. A program with
// a window installs a sink that opens real boxes; without one the ConsoleSink below is used.
//
// Text conventions of a message template (looked for in the template only, never in the
// argument, so a path containing "%s" or "$" is shown as it is):
//   - the first "%s" is replaced by the argument when an argument is given;
//   - the first "$" ends the part printed on the console; a box shows the rest after a
//     line break ("...line 3$Continue?" prints "...line 3" and shows "...line 3\nContinue?").

#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace velmark {

enum class MessageIcon {
    Stop,
    Error = Stop,  // the same icon under its other name
    Warning,
    Information,
    Question,
};

enum class MessageButtons {
    Ok,
    OkCancel,
    YesNo,  // a question: Yes answers Ok, No answers Cancel
};

enum class MessageAnswer {
    Ok,
    Cancel,
};

// One box as a sink receives it: the text is final ("$" already turned into a line break).
struct Message {
    std::u16string text;
    std::u16string caption;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
    bool hasHelp = false;        // the box offers a Help button
    std::u16string helpTopic;    // topic of that button, e.g. u"htm/validat.htm"
};

// Shows one box and returns the button pressed.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual MessageAnswer Show(const Message& message) = 0;
};

// The default sink: writes "caption: text" and a line break to standard error (UTF-8)
// and answers Ok, whatever the buttons.
class ConsoleSink : public MessageSink {
public:
    MessageAnswer Show(const Message& message) override;
};

// For tests: records every message and answers from a queue of scripted answers;
// when the queue is empty the answer is Ok.
class RecordingSink : public MessageSink {
public:
    MessageAnswer Show(const Message& message) override;
    void QueueAnswer(MessageAnswer answer) { m_answers.push_back(answer); }
    const std::vector<Message>& Messages() const { return m_messages; }
    void Clear() { m_messages.clear(); m_answers.clear(); }

private:
    std::vector<Message> m_messages;
    std::deque<MessageAnswer> m_answers;
};

// The process's ConsoleSink, used by a router that has no sink of its own.
MessageSink& DefaultMessageSink();

class MessageRouter {
public:
    // `sink` is not owned and must outlive the router; null means DefaultMessageSink().
    explicit MessageRouter(MessageSink* sink = nullptr);

    void SetSink(MessageSink* sink);
    MessageSink& Sink() const { return *m_sink; }

    void SetConsoleOutput(bool on) { m_consoleOutput = on; }
    void SetMessageBoxOutput(bool on) { m_messageBoxOutput = on; }
    bool ConsoleOutput() const { return m_consoleOutput; }
    bool MessageBoxOutput() const { return m_messageBoxOutput; }

    // Where console output goes (default stdout); the stream is not owned.
    void SetConsoleStream(std::FILE* stream) { m_console = stream; }

    // Routes one message. `message.text` is a template (see the file comment) and
    // `argument` fills its "%s" (an empty argument fills nothing). With ConsoleOutput the
    // text up to the "$" and a line break go to the console stream; with MessageBoxOutput
    // the sink shows the box and its answer is returned. With both off nothing is shown.
    // The answer is Ok unless a box answered otherwise.
    MessageAnswer Show(const Message& message, std::u16string_view argument = {});

    // Shorthand for a message with OK button and no Help button.
    MessageAnswer Show(std::u16string_view text, std::u16string_view caption, MessageIcon icon,
                       std::u16string_view argument = {});

private:
    MessageSink* m_sink;
    std::FILE* m_console;
    bool m_consoleOutput = true;
    bool m_messageBoxOutput = true;
};

}  // namespace velmark
