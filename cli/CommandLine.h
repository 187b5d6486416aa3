#pragma once
// The command line of the tarvex program:
//   tarvex [options] FIRST SECOND [RESULT]
//   tarvex [options] --pairs FILE|- [-z]
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmark {

struct CommandLine {
    enum class Action { Compare, Help, Version, UsageError };
    enum class Show { Auto, On, Off };     // the difference list after the report
    enum class Color { Auto, Always, Never };
    enum class Format { Text, Json, Junit };

    Action action = Action::Compare;
    std::string error;  // what is wrong, for Action::UsageError
    std::string first;
    std::string second;
    std::string result;        // empty: no result document
    std::string settingsFile;  // empty: none
    uint32_t outputKind = 980;
    bool batch = false;
    bool log = false;
    bool libraryCode = false;  // exit with the library's result code 0 to 6
    Show show = Show::Auto;
    bool showIgnored = false;
    Color color = Color::Auto;
    Format format = Format::Text;
    // The comparison options as settings-file lines, in the order given; they apply after the
    // settings file.
    std::string settingsLines;
    // --pairs: the list of pairs ("-" standard input), its records ended by NUL with -z.
    bool pairs = false;
    std::string pairsFile;
    bool zeroTerminated = false;

    // The flags argument of the comparison.
    uint32_t Flags() const;
};

// Reads the arguments after the program name. Options may come before, between and after the
// files; "--" ends them.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The kind named by a number 980 to 986 or by its name ("differences", "merge", "common",
// "changed", "deleted", "deleted-and-changed", "report"); 0 for anything else.
uint32_t OutputKindOf(const std::string& text);

// The text of --help.
std::string UsageText();

}  // namespace velmark
