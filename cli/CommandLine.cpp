/*
 * Turns the argument list of the tarvex command into a CommandLine. ParseCommandLine walks the
 * arguments once. Plain words, a lone "-" and everything after "--" are gathered as files. Every
 * other argument goes to ApplyOption, which tries the rows of kOptions in order, reads the
 * option's value through Matches and TakeValue, and calls the row's apply function; a non-empty
 * string returned from it becomes a usage error. Help or Version ends the walk at once. Otherwise
 * WithFiles checks the gathered files against --pairs and fills first, second and result, and
 * OutputKindOf and Flags turn the result kind into the library's numeric codes.
 */
#include "cli/CommandLine.h"
#include "cli/OptionTable.h"

#include "library/tarvex.h"

#include <array>
#include <string_view>

namespace velmark {
namespace {

// One spelling of a result kind and the library code it stands for; OutputKindOf accepts either
// the name or the code written in decimal.
struct KindName {
    std::string_view name;
    uint32_t kind;
};

// The size 7 must equal the number of entries listed, and the names here are the ones UsageText
// offers for --kind.
constexpr std::array<KindName, 7> kKindNames = {{
    {"differences", TARVEX_DIFFERENCES},
    {"merge", TARVEX_MERGE},
    {"common", TARVEX_COMMON},
    {"changed", TARVEX_CHANGED},
    {"deleted", TARVEX_DELETED},
    {"deleted-and-changed", TARVEX_DELETED_AND_CHANGED},
    {"report", TARVEX_REPORT},
}};

// Every parse failure returns through here: a default CommandLine whose action is UsageError,
// carrying the message for the caller to print.
CommandLine UsageError(std::string error)
{
    CommandLine line;
    line.action = CommandLine::Action::UsageError;
    line.error = std::move(error);
    return line;
}

// Whether `argument` spells an option that takes a value ("--name VALUE", "--name=VALUE",
// "-x VALUE" or "-xVALUE"); the value is taken into `value` (moving i past a separate one),
// `missing` set when nothing follows.
bool TakeValue(const std::vector<std::string>& arguments, size_t& i, std::string_view shortName,
               std::string_view longName, std::string& value, bool& missing)
{
    // arguments[i] is the option itself; only the separate-value form moves i, to the value's
    // index, so the caller's loop then steps past it.
    const std::string& argument = arguments[i];
    // The exact spelling takes the next argument whatever it is, so "-f --help" reads "--help" as
    // the format rather than as an option.
    if (argument == longName || (!shortName.empty() && argument == shortName)) {
        if (i + 1 >= arguments.size()) {
            // Still reports a match, so ApplyOption prints the row's own missing-value message
            // instead of calling the option unknown.
            missing = true;
            return true;
        }
        value = arguments[++i];
        return true;
    }
    // "--format=json" gives "json"; the size test guarantees there is a character after the name
    // to compare with '='.
    if (argument.size() > longName.size() && argument.compare(0, longName.size(), longName) == 0 &&
        argument[longName.size()] == '=') {
        value = argument.substr(longName.size() + 1);
        return true;
    }
    // An attached short value: "-fjson" gives "json", while "-f=json" gives "=json", since only
    // the long form strips an '='.
    if (!shortName.empty() && argument.size() > shortName.size() && argument.compare(0, shortName.size(), shortName) == 0) {
        value = argument.substr(shortName.size());
        return true;
    }
    return false;
}

// Whether arguments[i] spells `row`, with its value in `value`.
bool Matches(const OptionRow& row, const std::vector<std::string>& arguments, size_t& i, OptionValue& value,
             bool& missing)
{
    // The option exactly as typed is kept in the value, so setters such as SetSettingsFile can
    // quote it in their messages.
    const std::string& argument = arguments[i];
    value.argument = argument;
    switch (row.takes) {
    case Takes::Nothing:
        return argument == row.longName || (!row.shortName.empty() && argument == row.shortName);
    // EqualsValue options take a value only through '='; a bare "--color" matches with given left
    // false, and "--color auto" would leave "auto" to be read as a file.
    case Takes::EqualsValue:
        if (argument == row.longName)
            return true;
        if (argument.size() <= row.longName.size() || argument.compare(0, row.longName.size(), row.longName) != 0
            || argument[row.longName.size()] != '=')
            return false;
        value.text = argument.substr(row.longName.size() + 1);
        value.given = true;
        return true;
    case Takes::Value:
        // given is set before knowing whether the row matches; when it does not, ApplyOption
        // discards this value and tries the next row.
        value.given = true;
        return TakeValue(arguments, i, row.shortName, row.longName, value.text, missing);
    }
    // Reached only for a Takes value outside the three cases handled above.
    return false;
}

// Returns the empty string, which every apply function uses to mean no error.
std::string SetAction(CommandLine& line, CommandLine::Action action)
{
    line.action = action;
    return {};
}

std::string SetColor(CommandLine& line, const OptionRow&, const OptionValue& value)
{
    // A bare --color, with no "=WHEN", means always.
    const std::string when = value.given ? value.text : "always";
    if (when == "auto")
        line.color = CommandLine::Color::Auto;
    else if (when == "always")
        line.color = CommandLine::Color::Always;
    else if (when == "never")
        line.color = CommandLine::Color::Never;
    else
        return "option --color takes auto, always or never, not '" + when + "'";
    return {};
}

std::string SetPairs(CommandLine& line, const OptionRow&, const OptionValue& value)
{
    // An empty text, as from "--pairs=", is refused; "-" is kept as it stands, and the usage text
    // gives it as standard input.
    if (value.text.empty())
        return "option --pairs needs a file of pairs, or - for standard input";
    line.pairs = true;
    line.pairsFile = value.text;
    return {};
}

std::string SetFormat(CommandLine& line, const OptionRow&, const OptionValue& value)
{
    if (value.text == "text")
        line.format = CommandLine::Format::Text;
    else if (value.text == "json")
        line.format = CommandLine::Format::Json;
    else if (value.text == "junit")
        line.format = CommandLine::Format::Junit;
    else
        return "unknown format '" + value.text + "': text, json or junit";
    return {};
}

std::string SetKind(CommandLine& line, const OptionRow&, const OptionValue& value)
{
    // OutputKindOf returns 0 for anything it does not know, so 0 doubles as the error signal here.
    line.outputKind = OutputKindOf(value.text);
    return line.outputKind == 0 ? "unknown result kind '" + value.text + "'" : std::string();
}

std::string SetSettingsFile(CommandLine& line, const OptionRow&, const OptionValue& value)
{
    // The message quotes the option as typed, e.g. "--settings=" gives "option --settings= needs a
    // settings file".
    if (value.text.empty())
        return "option " + std::string(value.argument) + " needs a settings file";
    line.settingsFile = value.text;
    return {};
}

using Row = OptionRow;
using Line = CommandLine;
// The missing-value text shared by the rows that add settings-file lines.
constexpr std::string_view kNeedsValue = "needs a value";

// Tried in this order; the first row that matches takes the argument.
const OptionRow kOptions[] = {
    {"-h", "--help", Takes::Nothing, [](Line& l, const Row&, const OptionValue&) { return SetAction(l, Line::Action::Help); }},
    {"-V", "--version", Takes::Nothing, [](Line& l, const Row&, const OptionValue&) { return SetAction(l, Line::Action::Version); }},
    {"-b", "--batch", Takes::Nothing, [](Line& l, const Row&, const OptionValue&) { l.batch = true; return std::string(); }},
    {"-l", "--log", Takes::Nothing, [](Line& l, const Row&, const OptionValue&) { l.log = true; return std::string(); }},
    {"-r", "--result-code", Takes::Nothing, [](Line& l, const Row&, const OptionValue&) { l.libraryCode = true; return std::string(); }},
    {"", "--show", Takes::Nothing, [](Line& l, const Row&, const OptionValue&) { l.show = Line::Show::On; return std::string(); }},
    {"", "--no-show", Takes::Nothing, [](Line& l, const Row&, const OptionValue&) { l.show = Line::Show::Off; return std::string(); }},
    {"", "--show-ignored", Takes::Nothing,
     [](Line& l, const Row&, const OptionValue&) { l.show = Line::Show::On; l.showIgnored = true; return std::string(); }},
    {"", "--color", Takes::EqualsValue, SetColor},
    {"-z", "--null", Takes::Nothing, [](Line& l, const Row&, const OptionValue&) { l.zeroTerminated = true; return std::string(); }},
    {"", "--pairs", Takes::Value, SetPairs, {}, "needs a file of pairs, or - for standard input"},
    {"-f", "--format", Takes::Value, SetFormat, {}, "needs a format"},
    // The comparison options: each stands for settings-file lines.
    {"", "--ignore-order", Takes::Nothing, AddSettingsLines, "IgnoreOrderElements=1"},
    {"", "--keep-order", Takes::Nothing, AddSettingsLines, "IgnoreOrderElements=0"},
    {"", "--ignore-whitespace", Takes::Nothing, AddSettingsLines, "IgnoreWhitespaces=1"},
    {"", "--ignore-case", Takes::Nothing, AddSettingsLines, "CaseSensitive=0"},
    {"", "--ignore-namespaces", Takes::Nothing, AddSettingsLines, "IgnoreNamespaces=1"},
    {"", "--ignore-attributes", Takes::Nothing, AddSettingsLines, "IgnoreAttributes=1"},
    {"", "--ignore-content", Takes::Nothing, AddSettingsLines, "IgnoreValues=1"},
    {"", "--offline", Takes::Nothing, AddSettingsLines, "OfflineMode=1"},
    {"", "--network", Takes::Nothing, AddSettingsLines, "OfflineMode=0"},
    {"", "--no-schema", Takes::Nothing, AddSettingsLines, "DoSchema=0"},
    {"", "--normalize-numbers", Takes::EqualsValue, NormalizeNumbers},
    {"", "--normalize-dates", Takes::EqualsValue, NormalizeDates},
    {"", "--level", Takes::Value, CompareLevel, {}, kNeedsValue},
    {"", "--ignore", Takes::Value, IgnoreElement, {}, kNeedsValue},
    {"", "--key", Takes::Value, KeyAttribute, {}, kNeedsValue},
    {"", "--key-element", Takes::Value, KeyElement, {}, kNeedsValue},
    {"", "--encoding", Takes::Value, ResultEncoding, {}, kNeedsValue},
    {"", "--validation", Takes::Value, SchemaValidation, {}, kNeedsValue},
    {"-k", "--kind", Takes::Value, SetKind, {}, "needs a result kind"},
    {"-s", "--settings", Takes::Value, SetSettingsFile, {}, "needs a settings file"},
};

// Applies the option at arguments[i] (moving i past its value); false with `error` set when it
// is unknown or its value is missing or refused.
bool ApplyOption(const std::vector<std::string>& arguments, size_t& i, CommandLine& line, std::string& error)
{
    // The first matching row wins, so a row placed earlier shadows any later row that accepts the
    // same spelling.
    for (const OptionRow& row : kOptions) {
        OptionValue value;
        bool missing = false;
        if (!Matches(row, arguments, i, value, missing))
            continue;
        // Here i has not moved, so arguments[i] is the option itself, e.g. "option -f needs a
        // format".
        if (missing)
            error = "option " + arguments[i] + " " + std::string(row.missing);
        else
            error = row.apply(line, row, value);
        return error.empty();
    }
    // Reached for any dash argument that no row accepts, such as "-x" or "--colour".
    error = "unknown option '" + arguments[i] + "'";
    return false;
}

// What the files of the command line mean, once every option is read.
CommandLine WithFiles(CommandLine line, const std::vector<std::string>& files)
{
    // In pairs mode the files come from the list, so files on the command line, JUnit output (one
    // document per run) and the single-call result code are refused.
    if (line.pairs) {
        if (!files.empty())
            return UsageError("with --pairs the files come from the list, not from the command line");
        if (line.format == CommandLine::Format::Junit)
            return UsageError("--format junit gives one document per run; with --pairs use json or text");
        if (line.libraryCode)
            return UsageError("--result-code gives the code of one call; with --pairs the exit status is 0, 1 or 2");
        return line;
    }
    // -z only shapes the pairs list, so it is a usage error without --pairs.
    if (line.zeroTerminated)
        return UsageError("option -z belongs to --pairs");
    // FIRST and SECOND are required and RESULT is optional, so the accepted counts are 2 and 3.
    if (files.size() < 2)
        return UsageError("two XML files are needed");
    if (files.size() > 3)
        return UsageError("too many files: give FIRST SECOND and at most one RESULT");
    line.first = files[0];
    line.second = files[1];
    if (files.size() == 3) {
        // An empty argument reaches the file list through the emptiness test in ParseCommandLine,
        // so an empty third name is caught here.
        if (files[2].empty())
            return UsageError("the name of the result document (RESULT) is empty");
        line.result = files[2];
    }
    return line;
}

}  // namespace

uint32_t CommandLine::Flags() const
{
    // When -k was never given, outputKind keeps the value CommandLine starts with; the batch and
    // log bits are ORed into the same word.
    return outputKind | (batch ? TARVEX_BATCH_MODE : 0u) | (log ? TARVEX_LOG_MODE : 0u);
}

uint32_t OutputKindOf(const std::string& text)
{
    for (const KindName& entry : kKindNames) {
        // The number must match the decimal text exactly, so forms like "+N" or "0N" are not
        // recognised.
        if (text == entry.name || text == std::to_string(entry.kind))
            return entry.kind;
    }
    return 0;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    std::vector<std::string> files;
    // Once "--" has been seen, every later argument is a file, even one that starts with '-'.
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument and a lone "-" count as files, not options; WithFiles checks them
        // afterwards.
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            files.push_back(argument);
            continue;
        }
        // The "--" itself is dropped and does not count as a file.
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string error;
        // The first bad option ends parsing; the arguments after it are not examined.
        if (!ApplyOption(arguments, i, line, error))
            return UsageError(error);
        // Help or Version returns at once, before any file check, so "tarvex --help" needs no
        // files and anything after it is ignored.
        if (line.action != CommandLine::Action::Compare)
            return line;
    }
    // Files are judged only after every option has been read, so options and files may come in any
    // order.
    return WithFiles(std::move(line), files);
}

std::string UsageText()
{
    // The help text must be kept in step with kOptions and kKindNames when an option or a result
    // kind is added.
    return "Usage: tarvex [options] FIRST SECOND [RESULT]\n"
           "       tarvex [options] --pairs FILE|- [-z]\n"
           "Compares two XML files element by element, prints a report and, when RESULT is given,\n"
           "writes a result document there (\".xml\" is added to a name without any \".\").\n"
           "\n"
           "Options:\n"
           "  -k, --kind KIND      the result document: a number 980 to 986 or a name:\n"
           "                       differences (980, the default), merge (981), common (982),\n"
           "                       changed (983), deleted (984), deleted-and-changed (985),\n"
           "                       report (986)\n"
           "  -s, --settings FILE  take the settings and lists of a settings file\n"
           "  -b, --batch          silent: no report, no messages; the settings come from the\n"
           "                       settings file and the stored settings of quarnelpro; RESULT is\n"
           "                       written only when the files differ\n"
           "  -l, --log            parser messages go to a log file beside each XML file\n"
           "                       (its name with \".log\" added) instead of the terminal\n"
           "  -r, --result-code    exit with the library's result code 0 to 6 (see below)\n"
           "  --pairs FILE         compare every pair listed in FILE (- for standard input), one\n"
           "                       per line: FIRST<TAB>SECOND[<TAB>RESULT]; on all cores, the\n"
           "                       output in the order of the list: with --format json one JSON\n"
           "                       document per line (JSON Lines), else the report of each pair;\n"
           "                       exit status 2 when any pair failed, else 1 when any differs\n"
           "  -z, --null           with --pairs: the records of the list end with NUL instead of\n"
           "                       a line break (the fields are still separated by TAB)\n"
           "  -h, --help           show this help\n"
           "  -V, --version        show the version\n"
           "\n"
           "What is printed:\n"
           "  --show               after the report, list each difference: deleted, added or\n"
           "                       changed, its path and line:column in each file, and for a\n"
           "                       changed element each changed attribute and text (the default\n"
           "                       when standard output is a terminal, no RESULT is given and\n"
           "                       --batch is not)\n"
           "  --no-show            no list\n"
           "  --show-ignored       the list also names the ignored elements\n"
           "  --color[=WHEN]       colour the list: auto (the default: on a terminal, unless\n"
           "                       NO_COLOR is set), always or never\n"
           "  -f, --format FORMAT  text (the default); json: one JSON document with the files,\n"
           "                       settings, counts, similarity, result and every difference in\n"
           "                       full; junit: JUnit XML, one test case failing when the files differ\n"
           "\n"
           "Comparison options (applied after the settings file of -s, as its lines would be):\n"
           "  --ignore-order, --keep-order   IgnoreOrderElements=1 or 0\n"
           "  --ignore-whitespace            IgnoreWhitespaces=1\n"
           "  --ignore-case                  CaseSensitive=0\n"
           "  --ignore-namespaces            IgnoreNamespaces=1\n"
           "  --ignore-attributes            IgnoreAttributes=1\n"
           "  --ignore-content               IgnoreValues=1\n"
           "  --level strict|fast|normal|full  CompareLevel=0 to 3\n"
           "  --normalize-numbers[=DECIMALS] NormalizeNumber=1 (and DecimalPlaces=DECIMALS)\n"
           "  --normalize-dates[=date|time|both]  NormalizeDate=2, 3 or 1 (both, the default)\n"
           "  --ignore ELEMENT               IgnoreElement: ELEMENT is an element name or a path\n"
           "                                 (catalog/book/price); /text() after it ignores the\n"
           "                                 content, @* all attributes, @a,b the attributes a and b\n"
           "  --key ELEMENT@ATTRIBUTE        KeyAttribute=ELEMENT|ATTRIBUTE\n"
           "  --key-element ELEMENT/CHILD    KeyElement=ELEMENT>CHILD\n"
           "  --encoding NAME                the result document's encoding (UseEncoding=1,\n"
           "                                 Encoding=NAME)\n"
           "A path names elements from the document element down; keys always take one.\n"
           "\n"
           "Loading (settings-file lines as above):\n"
           "  --offline                      OfflineMode=1: nothing is fetched from the network; a\n"
           "                                 DTD or schema that no XML catalog names locally is left\n"
           "                                 out with a warning (recommended for CI)\n"
           "  --network                      OfflineMode=0 (the default): web addresses are fetched\n"
           "  --validation never|auto|always SchemaValidation=1, 0 (the default) or 2\n"
           "  --no-schema                    DoSchema=0: no XML Schema processing\n"
           "DTDs, entities and schemas are looked up in the XML catalogs first: the files named in\n"
           "XML_CATALOG_FILES (separated by spaces), else /etc/xml/catalog.\n"
           "\n"
           "Exit status: 0 identical, 1 different, 2 trouble (the message is on standard error),\n"
           "also when RESULT could not be written.\n"
           "With --result-code: 0 identical, 1 only changed elements, 2 elements added or deleted,\n"
           "3 invalid arguments, 4 settings file not opened, 5 an XML file not opened,\n"
           "6 loading failed.\n";
}

}  // namespace velmark
