/*
 * Checks that a command line is split into at most six tokens by blanks, tabs and quotes. It also
 * checks that FromTokens reads two folders, an optional options file and a trailing test switch
 * from those tokens. Join wraps each token in brackets so that dropped blanks and empty tokens
 * show in the expected strings.
 */
#include <gtest/gtest.h>

#include "folders/scan/CommandLine.h"
#include "platform/Utf.h"

namespace velmark {
namespace {

std::string Join(const std::vector<std::u16string>& tokens)
{
    std::string joined;
    for (const auto& token : tokens)
        joined += "[" + ToUtf8(token) + "]";
    return joined;
}

TEST(CommandLineTest, TokensFollowBlanksTabsAndQuotes)
{
    struct Case {
        const char* why;
        const char16_t* line;
        const char* tokens;
    };
    // A quote ends the token it meets and opens or closes a quoted one, so ab"cd ef"gh gives three
    // tokens.
    const Case cases[] = {
        {"blanks and tabs separate", u"dorvane  a\tb ", "[dorvane][a][b]"},
        {"quotes keep inner blanks and are removed", u"dorvane \"/x/My Folder\" b", "[dorvane][/x/My Folder][b]"},
        {"blanks right after an opening quote are dropped", u"p \"  x y\"", "[p][x y]"},
        {"a quote ends the token it meets", u"p ab\"cd ef\"gh", "[p][ab][cd ef][gh]"},
        {"empty quotes make no token", u"p \"\" b", "[p][b]"},
        {"tokens beyond the sixth are ignored", u"1 2 3 4 5 6 7 8", "[1][2][3][4][5][6]"},
        {"nothing gives nothing", u"   ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Join(TokenizeCommandLine(c.line)), c.tokens);
    }
}

TEST(CommandLineTest, FormsWithOptionsFileAndTestSwitch)
{
    struct Case {
        const char* why;
        const char16_t* line;
        bool testMode;
        const char* optionsFile;  // null: none
        bool startAtOnce;
    };
    // The switch is matched in any case, but only as the last token. With four tokens it follows
    // the folders; with five, the fourth token is the options file; with six, test mode is set but
    // no options file is taken. Two folders are enough for startAtOnce, while the program name
    // alone is not.
    const Case cases[] = {
        {"program alone", u"dorvane", false, nullptr, false},
        {"two folders start a comparison", u"dorvane A B", false, nullptr, true},
        {"lower-case switch is test mode without options", u"dorvane A B --test", true, nullptr, true},
        {"third token without switch is the options file", u"dorvane A B opts.txt", false, "opts.txt", true},
        {"options file and switch", u"dorvane A B opts.txt --TeSt", true, "opts.txt", true},
        {"switch must be the last token: with 5 tokens the fourth is the options file", u"dorvane A B --TEST opts.txt", false, "--TEST", true},
        {"six tokens: test mode but no options file", u"dorvane A B o x --TEST", true, nullptr, true},
        {"switch as second folder is no switch", u"dorvane A --TEST", false, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const CommandLine line = CommandLine::FromTokens(TokenizeCommandLine(c.line));
        EXPECT_EQ(line.testMode, c.testMode);
        EXPECT_EQ(line.startAtOnce, c.startAtOnce);
        ASSERT_EQ(line.optionsFile.has_value(), c.optionsFile != nullptr);
        if (c.optionsFile) {
            EXPECT_EQ(ToUtf8(*line.optionsFile), c.optionsFile);
        }
    }
    // The folders are the second and third tokens, after the program name.
    const CommandLine line = CommandLine::FromTokens(TokenizeCommandLine(u"dorvane first second"));
    EXPECT_EQ(line.firstFolder, u"first");
    EXPECT_EQ(line.secondFolder, u"second");
}

}  // namespace
}  // namespace velmark
