/*
 * Checks how a MessageRouter splits a message between a console stream and a message sink. Text
 * before the first $ goes to the console, with the first %s filled from the argument. The box gets
 * that head and the tail joined by a line break, along with caption, icon, buttons and help, and
 * its answer is returned. Console output is caught in a memory stream, and boxes go to a
 * RecordingSink that can be given answers in advance.
 */
#include "platform/MessageOutput.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/SystemError.h"
#include "platform/Utf.h"

namespace velmark {
namespace {

// A router with a recording sink and console output caught in memory.
class Routed : public ::testing::Test {
protected:
    Routed()
    {
        // open_memstream grows m_buffer as output arrives, but m_buffer and m_size only reflect it
        // after a flush.
        m_stream = ::open_memstream(&m_buffer, &m_size);
        m_router.SetConsoleStream(m_stream);
    }
    ~Routed() override
    {
        // The stream is closed before its buffer is freed, as open_memstream requires.
        std::fclose(m_stream);
        std::free(m_buffer);
    }
    std::string Console()
    {
        std::fflush(m_stream);
        return std::string(m_buffer, m_size);
    }

    RecordingSink m_sink;
    MessageRouter m_router{&m_sink};

private:
    std::FILE* m_stream = nullptr;
    char* m_buffer = nullptr;
    size_t m_size = 0;
};

TEST_F(Routed, SwitchesMarkersAndArgument)
{
    struct Case {
        const char* why;
        bool console, box;
        std::u16string text, argument;
        std::string printed;           // what the console receives
        const char16_t* shown;         // box text, null when no box
    };
    const Case cases[] = {
        {"both off: nothing at all", false, false, u"Text %s$tail", u"x", "", nullptr},
        {"console stops at $", true, false, u"Error at %s$Continue?", u"line 3", "Error at line 3\n", nullptr},
        {"box shows the tail after a line break", false, true, u"Error at %s$Continue?", u"line 3", "",
         u"Error at line 3\nContinue?"},
        {"both on", true, true, u"head$tail", u"", "head\n", u"head\ntail"},
        {"no $: the whole text", true, true, u"The file loaded OK", u"", "The file loaded OK\n",
         u"The file loaded OK"},
        {"%s only in the tail", true, true, u"Failed$See %s.log", u"/tmp/a", "Failed\n", u"Failed\nSee /tmp/a.log"},
        {"markers inside the argument are text", true, true, u"File %s$Continue?", u"/tmp/a$b%s.xml",
         "File /tmp/a$b%s.xml\n", u"File /tmp/a$b%s.xml\nContinue?"},
        {"no argument leaves %s", true, false, u"100%s sure", u"", "100%s sure\n", nullptr},
        {"only the first %s is filled", true, false, u"%s and %s", u"x", "x and %s\n", nullptr},
        {"non-ASCII goes out as UTF-8", true, false, u"\u00E9t\u00E9 %s", u"\u20AC", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\n",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        m_sink.Clear();
        // Console output accumulates across cases, so only what follows this snapshot belongs to
        // the current case.
        const std::string before = Console();
        m_router.SetConsoleOutput(c.console);
        m_router.SetMessageBoxOutput(c.box);
        m_router.Show(c.text, u"Caption", MessageIcon::Warning, c.argument);
        EXPECT_EQ(Console().substr(before.size()), c.printed);
        ASSERT_EQ(m_sink.Messages().size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(m_sink.Messages()[0].text, c.shown);
        }
    }
}

TEST_F(Routed, BoxCarriesItsPartsAndDecidesTheAnswer)
{
    Message message;
    message.text = u"Fatal error at %s$Continue?";
    message.caption = u"Fatal error";
    message.icon = MessageIcon::Error;
    message.buttons = MessageButtons::OkCancel;
    message.hasHelp = true;
    message.helpTopic = u"htm/validat.htm";
    m_sink.QueueAnswer(MessageAnswer::Cancel);

    // The queued Cancel answers the first box. Once the queue is used up, the sink answers Ok.
    EXPECT_EQ(m_router.Show(message, u"line 1"), MessageAnswer::Cancel);
    EXPECT_EQ(m_router.Show(message, u"line 2"), MessageAnswer::Ok);  // queue used up
    ASSERT_EQ(m_sink.Messages().size(), 2u);
    const Message& shown = m_sink.Messages()[0];
    EXPECT_EQ(shown.caption, u"Fatal error");
    // An Error icon is shown as Stop.
    EXPECT_EQ(shown.icon, MessageIcon::Stop);
    EXPECT_EQ(shown.buttons, MessageButtons::OkCancel);
    EXPECT_TRUE(shown.hasHelp);
    EXPECT_EQ(shown.helpTopic, u"htm/validat.htm");

    // Without boxes a scripted Cancel is neither used nor returned.
    m_sink.Clear();
    m_sink.QueueAnswer(MessageAnswer::Cancel);
    m_router.SetMessageBoxOutput(false);
    // With boxes off the sink is never asked, so the queued Cancel is kept for the next box.
    EXPECT_EQ(m_router.Show(message), MessageAnswer::Ok);
    m_router.SetMessageBoxOutput(true);
    EXPECT_EQ(m_router.Show(message), MessageAnswer::Cancel);
}

TEST(MessageRouter, DefaultSinkWritesCaptionAndTextToStandardError)
{
    // A router built without a sink uses DefaultMessageSink.
    MessageRouter router;
    router.SetConsoleOutput(false);
    ::testing::internal::CaptureStderr();
    const MessageAnswer answer = router.Show(u"Text$more", u"Caption", MessageIcon::Question);
    // The default sink writes the caption, a colon, the head, a line break and then the tail.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Caption: Text\nmore\n");
    EXPECT_EQ(answer, MessageAnswer::Ok);
    EXPECT_EQ(&router.Sink(), &DefaultMessageSink());

    // A parser message's question is for a box that can answer it, not for standard error.
    Message parser;
    parser.text = u"Error at %s$Continue?";
    parser.caption = u"Error";
    parser.buttons = MessageButtons::OkCancel;
    ::testing::internal::CaptureStderr();
    router.Show(parser, u"doc.xml");
    // For an OkCancel message the default sink writes only the head and leaves out the question.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Error at doc.xml\n");
}

TEST_F(Routed, SystemErrorBox)
{
    // Expected texts are built from the system's own error strings, so the test does not depend on
    // their wording.
    const std::u16string noFile = SystemErrorMessage(ENOENT);
    const std::u16string denied = SystemErrorMessage(EACCES);
    ASSERT_FALSE(noFile.empty());
    struct Case {
        const char* why;
        std::u16string location, argument;
        int code;
        std::u16string text;
    };
    const Case cases[] = {
        {"location and file", u"LoadXML", u"/tmp/a.xml", ENOENT, u"LoadXML\n/tmp/a.xml\n" + noFile},
        {"no location", u"", u"/tmp/a.xml", ENOENT, u"/tmp/a.xml\n" + noFile},
        {"no argument", u"RunDorvane", u"", ENOENT, u"RunDorvane\n" + noFile},
        {"neither", u"", u"", ENOENT, noFile},
        {"-1 takes errno", u"SaveToFile", u"r.xml", kLastSystemError, u"SaveToFile\nr.xml\n" + denied},
        {"a path with markers stays whole", u"LoadOptions", u"/tmp/$x%s", ENOENT, u"LoadOptions\n/tmp/$x%s\n" + noFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        m_sink.Clear();
        const std::string before = Console();
        // errno is set so that kLastSystemError has a known value to take. The other cases pass
        // their code directly.
        errno = EACCES;
        ShowSystemError(m_router, c.location, c.argument, c.code);
        ASSERT_EQ(m_sink.Messages().size(), 1u);
        // Location, argument and system message are joined by line breaks, and empty parts are
        // skipped.
        EXPECT_EQ(m_sink.Messages()[0].text, c.text);
        EXPECT_EQ(m_sink.Messages()[0].caption, u"Error");
        EXPECT_EQ(m_sink.Messages()[0].icon, MessageIcon::Stop);
        // The console receives the same full text in UTF-8 with a trailing line break. The
        // argument is not treated as a template, so any $ and %s in it stay as text.
        EXPECT_EQ(Console().substr(before.size()), ToUtf8(c.text) + "\n");
    }
}

}  // namespace
}  // namespace velmark
