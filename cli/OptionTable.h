#pragma once
// A row of the command line's option table (kOptions in CommandLine.cpp): how an option is
// spelled, whether it takes a value, and what it sets. ParseCommandLine walks the arguments
// against the table; the comparison options' rows turn their values into settings-file lines
// (ComparisonOptions.cpp).
#include "cli/CommandLine.h"

#include <string>
#include <string_view>

namespace velmark {

enum class Takes {
    Nothing,      // "--name" or "-x"
    Value,        // "--name VALUE", "--name=VALUE" and, with a short name, "-x VALUE" or "-xVALUE"
    EqualsValue,  // "--name" alone, or "--name=VALUE"
};

// The value an option was given.
struct OptionValue {
    std::string_view argument;  // the argument as typed ("--kind=merge", "-k")
    std::string text;           // the value; empty when none was given
    bool given = false;         // a value was given (always so for Takes::Value)
};

struct OptionRow;
// Sets what the option says; returns why its value is refused, or empty.
using OptionApply = std::string (*)(CommandLine& line, const OptionRow& row, const OptionValue& value);

struct OptionRow {
    std::string_view shortName;  // empty: none
    std::string_view longName;
    Takes takes;
    OptionApply apply;
    std::string_view lines = {};    // the settings-file lines of a comparison switch
    std::string_view missing = {};  // for Takes::Value: the message's end when no value follows
};

// The comparison options' actions, each appending settings-file lines to line.settingsLines.
std::string AddSettingsLines(CommandLine& line, const OptionRow& row, const OptionValue& value);
std::string NormalizeNumbers(CommandLine& line, const OptionRow& row, const OptionValue& value);
std::string NormalizeDates(CommandLine& line, const OptionRow& row, const OptionValue& value);
std::string CompareLevel(CommandLine& line, const OptionRow& row, const OptionValue& value);
std::string SchemaValidation(CommandLine& line, const OptionRow& row, const OptionValue& value);
std::string IgnoreElement(CommandLine& line, const OptionRow& row, const OptionValue& value);
std::string KeyAttribute(CommandLine& line, const OptionRow& row, const OptionValue& value);
std::string KeyElement(CommandLine& line, const OptionRow& row, const OptionValue& value);
std::string ResultEncoding(CommandLine& line, const OptionRow& row, const OptionValue& value);

}  // namespace velmark
