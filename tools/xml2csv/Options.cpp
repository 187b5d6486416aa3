/*
 * Turns the converter's argument list into Options. ReadCommandLine sorts each argument into one
 * of three positional files or a switch. ApplySwitch hands each switch, by its prefix, to a setter
 * that parses the text after it. The first refusal ends the reading, with its message in
 * CommandLine::error. CodePageOfName, which -C= uses, maps an encoding name to a code page and
 * keeps it only when CodePages reports that page supported.
 */
#include "tools/xml2csv/Options.h"

#include "platform/CodePages.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace velmark::xml2csv {
namespace {

// True only when the whole of `text` is a decimal number that fits a long long: an empty text,
// trailing characters as in "12x", a leading plus sign or an overflowing number all give false.
bool ReadNumber(std::string_view text, long long& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

uint32_t CodePageOfName(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    // Reads the number that follows `prefix`; false when the name starts otherwise or the rest is
    // not a whole number.
    const auto after = [&name](std::string_view prefix, long long& number) {
        return name.starts_with(prefix) && ReadNumber(std::string_view(name).substr(prefix.size()), number);
    };
    long long number = 0;
    uint32_t page = 0;
    // The names are upper-cased first, so "cp1251" also matches, and the branches are tried in
    // order. ISO-8859-N with N from 1 to 16 becomes 28590 + N, so ISO-8859-2 gives 28592.
    // WINDOWS-N, CPN or a bare N is taken as it stands when 0 < N < 100000, so "CP1251" gives
    // 1251. ISO-8859-17 fails its range and every later branch, leaving 0.
    if (name == "UTF-8" || name == "UTF8")
        page = CodePages::kUtf8;
    else if (name == "UTF-16" || name == "UTF-16LE" || name == "UNICODE")
        page = CodePages::kUtf16LE;
    else if (name == "UTF-16BE")
        page = CodePages::kUtf16BE;
    else if (after("ISO-8859-", number) && number >= 1 && number <= 16)
        page = static_cast<uint32_t>(28590 + number);
    else if (after("WINDOWS-", number) || after("CP", number) || ReadNumber(name, number))
        page = number > 0 && number < 100000 ? static_cast<uint32_t>(number) : 0;
    // Even a number in range yields 0 unless IsSupported accepts it, so every nonzero result has
    // passed that check.
    return page != 0 && CodePages::IsSupported(page) ? page : 0;
}

namespace {

std::string SetSeparator(const std::string& arg, Options& o)
{
    // The text after "-D=" is read as UTF-8. The two characters backslash and t, or the word TAB
    // (matched case-sensitively), stand for a tab. A separator may be several characters long.
    std::u16string separator = FromUtf8(std::string_view(arg).substr(3));
    if (separator == u"\\t" || separator == u"TAB")
        separator = u"\t";
    if (separator.empty() || separator.find_first_of(u"\"\r\n") != std::u16string::npos)
        return "bad separator in " + arg + " (not empty, no quote, no line break)";
    o.separator = separator;
    return {};
}

std::string SetQuoting(const std::string& arg, Options& o)
{
    const std::string_view a(arg);
    // Anything longer than three characters, or a third character other than A, B, S or N, is
    // refused. "-Q" alone leaves quoteReplacement at 0, while "-QN" stores 'N'.
    if (a.size() > 3 || (a.size() == 3 && std::string_view("ABSN").find(a[2]) == std::string_view::npos))
        return "bad switch " + arg + " (-Q, -QA, -QB, -QS or -QN)";
    o.quoteAll = true;
    o.quoteReplacement = a.size() == 3 ? a[2] : 0;
    return {};
}

std::string SetCodePage(const std::string& arg, Options& o)
{
    // A refused name still stores 0 here; the returned message then stops ReadCommandLine, so that
    // value is never used.
    o.codePage = CodePageOfName(arg.substr(3));
    if (o.codePage != 0)
        return {};
    return "unknown code page in " + arg
        + " (UTF-8, UTF-16, UTF-16BE, WINDOWS-1250 ... WINDOWS-1258, ISO-8859-1 ... ISO-8859-11, "
          "ISO-8859-13 ... ISO-8859-15 or a code page number)";
}

std::string SetMaxRows(const std::string& arg, Options& o)
{
    if (!ReadNumber(std::string_view(arg).substr(3), o.maxRows) || o.maxRows < 0)
        return "bad row count in " + arg + " (a number of 0 or more)";
    return {};
}

// Applies the switch `arg`; why it is refused, or empty.
std::string ApplySwitch(const std::string& arg, Options& o)
{
    // The prefixes are tested in this order, and any argument beginning with -Q goes to
    // SetQuoting, which judges its length and letter. The other switches are matched exactly and
    // case-sensitively, and -V1 or -V2 stores its digit, 1 or 2, as validation.
    const std::string_view a(arg);
    if (a.starts_with("-D="))
        return SetSeparator(arg, o);
    if (a.starts_with("-Q"))
        return SetQuoting(arg, o);
    if (a.starts_with("-C="))
        return SetCodePage(arg, o);
    if (a.starts_with("-M="))
        return SetMaxRows(arg, o);
    if (a == "-R")
        o.keepLineBreaks = true;
    else if (a == "-N")
        o.namespaces = false;
    else if (a == "-S")
        o.schema = false;
    else if (a == "-F")
        o.fullChecking = true;
    else if (a == "-V1" || a == "-V2")
        o.validation = a[2] - '0';
    else
        return "unknown switch " + arg;
    return {};
}

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& args)
{
    CommandLine line;
    Options& o = line.options;
    std::vector<std::string> files;
    for (const std::string& arg : args) {
        // Help ends the reading at once, but a switch refused before it has already returned its
        // error; with help set, no file count is checked.
        if (arg == "--help" || arg == "-h" || arg == "-?") {
            line.help = true;
            return line;
        }
        // A lone "-" or any argument not starting with a dash is a file name. Files keep their
        // command-line order, and switches may stand anywhere among them.
        if (arg.size() < 2 || arg[0] != '-')
            files.push_back(arg);
        else if (line.error = ApplySwitch(arg, o); !line.error.empty())
            return line;
    }
    // Exactly three names are needed, taken in order as XML, CSV and field file; any other count
    // is reported in the error.
    if (files.size() != 3) {
        line.error = "expected three files (XML file, CSV file, field file), got " + std::to_string(files.size());
        return line;
    }
    o.xmlPath = files[0];
    o.csvPath = files[1];
    o.fieldPath = files[2];
    return line;
}

const char* HelpText()
{
    return R"(usage: xml2csv XML-FILE CSV-FILE FIELD-FILE [switches]

Reads XML-FILE as a stream and writes one CSV row per record to CSV-FILE, with the columns that
FIELD-FILE describes. The first row holds the field names. Rows end in CR LF. CSV-FILE is
replaced only when the conversion succeeds.

Field file (UTF-8, UTF-16 with byte order mark, or Windows-1252): the first line lists the field
names; then one line per column, in column order:
  name=root>item>price      Simple: the text of that element inside the record
  name=root>item|id         Simple: the value of that attribute inside the record
  name==root>head>date      Common: the last value seen so far, written into every later row
  name=*root>group|title    Scope: the value while its holder is open (for an attribute its
                            element, for an element's text its parent element)
  name="text"               Constant: the text in every row
A line may end in a condition " $ N O S value": N 1 negates the test; O is 0 length equals,
1 length less than, 2 length greater than, 3 equals, 4 contains, 5 equals ignoring case,
6 contains ignoring case; S 1 skips records that lack the field (else it is tested as empty).

Rows: element names join the names of the elements from the root with ">". The record element
is the deepest element that holds every Simple field (with no Simple field: every Common and
Scope field). A row is written when a record element ends and every condition holds. Within a
record a Simple field takes its first value. An element's value is its own text (not its
children's), without leading and trailing white space.

Switches:
  -D=SEP     separator between fields (default ","; \t or TAB for a tab)
  -Q         enclose every field in double quotes; a quote inside is doubled (RFC 4180)
  -QA        ... a quote inside becomes an apostrophe
  -QB        ... a quote inside becomes backslash and quote
  -QS        ... a quote inside becomes slash and quote
  -QN        ... a quote inside is doubled (as -Q)
             Without -Q only the fields that hold the separator, a quote or a line break are
             enclosed in quotes, with quotes doubled (RFC 4180).
  -C=NAME    encoding of the CSV file: UTF-8 (default), UTF-16 (with byte order mark),
             WINDOWS-1250 ... WINDOWS-1258, ISO-8859-1 ... ISO-8859-11, ISO-8859-13 ...
             ISO-8859-15, or a code page number;
             a character the encoding lacks is written as &#xHHHH; and reported
  -M=N       write at most N rows
  -R         keep line breaks inside values (else each becomes a blank)
  -N         parse without namespaces
  -S         no XML Schema processing
  -F         full XML Schema constraint checking
  -V1        never validate
  -V2        always validate (default: validate when the document names a grammar)
  --help     this text

Exit status: 0 converted; 1 a bad command line, an unreadable or bad field file, an unreadable or
ill-formed document, or a CSV file that cannot be written (the message is on standard error).
)";
}

}  // namespace velmark::xml2csv
