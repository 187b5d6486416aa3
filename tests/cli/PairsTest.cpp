// Many pairs in one process (--pairs), the README's recipe for many machines (GNU parallel and
// jq), and what the program echoes of its input: failed loads named, empty RESULT refused, names
// that are not UTF-8 and escape sequences never printed raw.
#include "CliTestSupport.h"

#include <algorithm>
#include <cstdlib>

namespace {

using namespace velmark::test;

// A JSON document on one line, as --pairs prints it.
std::string OneLine(const std::string& json)
{
    // OneLine removes each newline together with the spaces that indent the next line, and ends
    // with one newline. For example, "{\n  \"a\": 1\n}\n" becomes "{\"a\": 1}\n". Spaces inside a
    // line, such as the one after a colon, stay.
    std::string out;
    for (size_t i = 0; i < json.size(); ++i) {
        if (json[i] != '\n') {
            out += json[i];
            continue;
        }
        while (i + 1 < json.size() && json[i + 1] == ' ')
            ++i;
    }
    return out + "\n";
}

size_t Count(const std::string& text, const std::string& what)
{
    // The next search starts one character after the last match, so overlapping matches count:
    // "aa" in "aaa" gives 2.
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class Pairs : public Cli {
protected:
    // The list's records joined by `end`.
    fs::path List(const std::vector<std::pair<std::string, std::string>>& pairs, char end = '\n')
    {
        // Each record is the two names separated by a tab and ended by end. Every call writes the
        // same pairs.txt, so a new list replaces the last one.
        std::string text;
        for (const auto& [first, second] : pairs)
            text += first + "\t" + second + end;
        const fs::path path = m_dir / "pairs.txt";
        WriteFile(path, text);
        return path;
    }
    bool Have(const char* program)
    {
        // Runs command -v through the shell with all output discarded, so only the exit status
        // decides.
        return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
    }
};

// --pairs must print, in list order, exactly what separate runs print for each pair, each document
// on one line. The overall status rises from 0 to 1 to 2 as a differing pair and then a failed
// pair enter the list.
TEST_F(Pairs, EachPairPrintsWhatItsOwnRunPrintsInListOrder)
{
    const std::string shop = Fixture("shop.xml");
    std::vector<std::pair<std::string, std::string>> pairs = {
        {shop, Fixture("shop-copy.xml")},  {shop, Fixture("shop-changed.xml")}, {shop, (m_dir / "missing.xml").string()},
        {Fixture("malformed.xml"), shop}, {shop, Fixture("shop-deleted.xml")},  {shop, Fixture("shop-reordered.xml")},
    };
    // Enough pairs that every core takes some, in an order the cores finish out of.
    for (int i = 0; i < 40; ++i)
        pairs.push_back(pairs[i % 6]);
    std::string expected;
    for (const auto& [first, second] : pairs)
        expected += OneLine(Tarvex({"--format", "json", first, second}).out);
    const Outcome run = Tarvex({"--format", "json", "--pairs", List(pairs).string()});
    // The list holds a missing file and a malformed file, so the whole run ends with 2.
    EXPECT_EQ(run.status, 2);
    // Output must be in list order even when pairs finish out of order.
    EXPECT_EQ(run.out, expected);

    struct Case {
        const char* why;
        size_t count;  // the first pairs of the list
        int status;
    } cases[] = {{"all identical", 1, 0}, {"one differs", 2, 1}, {"one failed", 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<std::pair<std::string, std::string>> some(pairs.begin(), pairs.begin() + c.count);
        EXPECT_EQ(Tarvex({"--pairs", List(some).string()}).status, c.status);
    }
}

TEST_F(Pairs, ListsFromStandardInputWithNulRecordsAndBadRecords)
{
    const std::string shop = Fixture("shop.xml"), changed = Fixture("shop-changed.xml");
    // CRLF line ends and an empty line between the records. Only two comparisons may result, so
    // the blank record is skipped and the \r is not read as part of a name.
    WriteFile(m_dir / "crlf.txt", shop + "\t" + changed + "\r\n\n" + shop + "\t" + shop + "\r\n");
    // The third argument of Tarvex is fed to the program as standard input, read here through "-".
    const Outcome fromInput = Tarvex({"--pairs", "-"}, 0, m_dir / "crlf.txt");
    EXPECT_EQ(fromInput.status, 1);
    EXPECT_EQ(Count(fromInput.out, "TARVEX has compared two XML files"), 2u);
    // The differing pair comes first in the list, so its text must come first in the output.
    EXPECT_LT(fromInput.out.find("NOT IDENTICAL"), fromInput.out.find("are IDENTICAL"));

    // -z reads records ended by NUL. Each JSON result is one line, so two records give exactly two
    // newlines.
    const Outcome nul = Tarvex({"-z", "--format", "json", "--pairs", List({{shop, changed}, {shop, shop}}, '\0').string()});
    EXPECT_EQ(nul.status, 1);
    EXPECT_EQ(Count(nul.out, "\n"), 2u);

    // Record 1 has a single name. Record 2 has a trailing tab that makes an empty third field, an
    // empty result name. Record 3 is a valid identical pair. That gives two error results and one
    // identical result, and the status is 2.
    WriteFile(m_dir / "bad.txt", shop + "\n" + shop + "\t" + shop + "\t" + "\n" + shop + "\t" + shop + "\n");
    const Outcome bad = Tarvex({"--format", "json", "--pairs", (m_dir / "bad.txt").string()});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(Count(bad.out, "\"status\": \"error\""), 2u);
    EXPECT_NE(bad.out.find("record 1 of the list"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("the name of the result document is empty"), std::string::npos) << bad.out;
    EXPECT_EQ(Count(bad.out, "\"status\": \"identical\""), 1u);

    // A list file that does not exist is reported on standard error.
    const Outcome missing = Tarvex({"--pairs", (m_dir / "none.txt").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot be opened"), std::string::npos);
    // --pairs together with positional files, and --pairs with --format junit, both end with
    // status 2.
    EXPECT_EQ(Tarvex({"--pairs", "-", shop, shop}).status, 2);
    EXPECT_EQ(Tarvex({"--format", "junit", "--pairs", "-"}).status, 2);
}

// The README's recipe for several machines, run on this one (-S :): its totals are those of one
// --pairs run of the whole list.
TEST_F(Pairs, ParallelRecipeAddsUpToOneRun)
{
    // The test needs both external tools and is skipped without either one.
    if (!Have("parallel") || !Have("jq"))
        GTEST_SKIP() << "GNU parallel and jq are installed by scripts/install-deps.sh";
    std::vector<std::pair<std::string, std::string>> pairs;
    // b drops <x/> when i % 11 == 0. When i % 37 == 0, b is the bare text "<order>", which does
    // not parse. Nine values from 0 to 299 are multiples of 37 (0, 37, ..., 296), hence "errors":
    // 9 below.
    for (int i = 0; i < 300; ++i) {
        const std::string a = (m_dir / ("a" + std::to_string(i) + ".xml")).string();
        const std::string b = (m_dir / ("b" + std::to_string(i) + ".xml")).string();
        WriteFile(a, "<order id=\"" + std::to_string(i) + "\"><line>" + std::to_string(i % 7) + "</line><x/></order>");
        std::string second = "<order id=\"" + std::to_string(i) + "\"><line>" + std::to_string(i % 5) + "</line>";
        second += i % 11 == 0 ? "</order>" : "<x/></order>";
        WriteFile(b, i % 37 == 0 ? std::string("<order>") : second);
        pairs.push_back({a, b});
    }
    const fs::path list = List(pairs);
    // jq -s gathers every JSON value into one array. The pairs are counted by status, and deleted,
    // added and changed are summed, with // 0 used where a result has no such count.
    const std::string totals = "jq -s '{pairs: length, identical: map(select(.status == \"identical\")) | length, "
                               "different: map(select(.status == \"different\")) | length, "
                               "errors: map(select(.status == \"error\")) | length, "
                               "deleted: map(.counts.deleted // 0) | add, added: map(.counts.added // 0) | add, "
                               "changed: map(.counts.changed // 0) | add}'";
    const fs::path jsonl = m_dir / "results.jsonl";
    // The program's folder is put first on PATH. The whole list runs once in one process. Then GNU
    // parallel --pipe splits the list into blocks of about 2 KB at record boundaries and runs one
    // --pairs - per block on the local machine (-S :). Both outputs go through the same jq totals,
    // and standard error is discarded.
    const std::string script = "PATH='" + fs::path(kProgram).parent_path().string() + "':\"$PATH\"\n"
        "tarvex --offline --format json --pairs '" + list.string() + "' 2>/dev/null | " + totals + " > one.json\n"
        "parallel --will-cite --pipe --block 2k -S : tarvex --offline --format json --pairs - < '" + list.string()
        + "' > '" + jsonl.string() + "' 2>/dev/null\n" + totals + " '" + jsonl.string() + "' > recipe.json\n";
    WriteFile(m_dir / "recipe.sh", script);
    // The script is run from the scratch folder, so one.json and recipe.json land there.
    ASSERT_EQ(std::system(("cd '" + m_dir.string() + "' && sh recipe.sh").c_str()), 0);
    const std::string one = ReadFile(m_dir / "one.json");
    EXPECT_NE(one.find("\"pairs\": 300"), std::string::npos) << one;
    // Byte-equal totals mean the split runs add up exactly to the single run.
    EXPECT_EQ(ReadFile(m_dir / "recipe.json"), one);
    EXPECT_NE(one.find("\"errors\": 9"), std::string::npos) << one;
}

// Each failed load must name which file failed and why. In text form this is the last line of
// standard error, and in JSON it is the start of the "error" value.
TEST_F(Pairs, FailedLoadsNameTheirFile)
{
    const std::string shop = Fixture("shop.xml"), malformed = Fixture("malformed.xml");
    const std::string missing = (m_dir / "missing.xml").string();
    struct Case {
        const char* why;
        std::string first, second;
        std::string named;
    } cases[] = {
        {"first malformed", malformed, shop, "the first XML file '" + malformed + "': loading failed"},
        {"second malformed", shop, malformed, "the second XML file '" + malformed + "': loading failed"},
        {"second missing", shop, missing, "the second XML file '" + missing + "': cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Outcome text = Tarvex({c.first, c.second});
        EXPECT_EQ(text.status, 2);
        // Searching back from size - 2 skips the final newline and finds the one before the last
        // line. If there is none, npos + 1 is 0 and the whole output is taken.
        const std::string last = text.err.substr(text.err.rfind('\n', text.err.size() - 2) + 1);
        EXPECT_NE(last.find(c.named), std::string::npos) << text.err;
        const Outcome json = Tarvex({"--format", "json", c.first, c.second});
        EXPECT_NE(json.out.find("\"error\": \"" + c.named), std::string::npos) << json.out;
    }
}

// Control bytes and bytes that are not UTF-8 must appear as \x escapes wherever the program echoes
// its input: in option values, unknown options, file names and result paths.
TEST_F(Pairs, EchoedInputIsNeverRaw)
{
    const std::string shop = Fixture("shop.xml");
    // The sequence starts with ESC (\x1b) and ends with BEL (\a), which the program shows as \x07.
    const std::string escape = "\x1b]0;X\a";
    struct Case {
        const char* why;
        std::vector<std::string> arguments;
        const char* shown;  // how the input appears in the message
        int status;
    } cases[] = {
        {"an option's value", {"--kind=" + escape, shop, shop}, "\\x1b]0;X\\x07", 2},
        {"a value for --format", {"--format", escape, shop, shop}, "\\x1b]0;X\\x07", 2},
        {"a value for --level", {"--level", escape, shop, shop}, "\\x1b]0;X\\x07", 2},
        {"an unknown option", {"--" + escape, shop, shop}, "\\x1b]0;X\\x07", 2},
        {"a file name", {shop, (m_dir / (escape + ".xml")).string()}, "\\x1b]0;X\\x07", 2},
        {"a RESULT that cannot be written", {shop, Fixture("shop-changed.xml"), (m_dir / "no" / (escape + ".xml")).string()},
         "\\x1b]0;X\\x07", 2},
        {"a name that is not UTF-8", {shop, "caf\xe9.xml"}, "caf\\xe9.xml", 2},
        {"an empty RESULT", {shop, shop, ""}, "RESULT) is empty", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Outcome run = Tarvex(c.arguments);
        EXPECT_EQ(run.status, c.status);
        // Neither a raw ESC byte nor the raw byte 0xE9 may reach standard error.
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\xe9'), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.shown), std::string::npos) << run.err;
    }
    // A name that is not UTF-8 still gives a document in the machine formats.
    for (const char* format : {"json", "junit"}) {
        SCOPED_TRACE(format);
        // The file does not exist, so status 2 is still expected, but the machine formats must
        // carry the escaped name.
        const Outcome run = Tarvex({"--format", format, shop, "caf\xe9.xml"});
        EXPECT_EQ(run.status, 2);
        // In JSON the backslash of \xe9 is itself escaped, so the output holds caf\\xe9.xml.
        EXPECT_NE(run.out.find("caf\\\\xe9.xml"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find('\xe9'), std::string::npos);
    }
}

// The parser's fatal error is printed exactly once, and the question it may ask is never shown.
TEST_F(Pairs, ParserMessagesOnceAndWithoutTheQuestion)
{
    const std::string shop = Fixture("shop.xml"), malformed = Fixture("malformed.xml");
    for (const char* format : {"text", "json"}) {
        SCOPED_TRACE(format);
        const Outcome run = Tarvex({"--format", format, malformed, shop});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(Count(run.err, "Fatal error at"), 1u) << run.err;
        EXPECT_EQ(run.err.find("Continue?"), std::string::npos) << run.err;
    }
}

TEST_F(Pairs, OfflineLeavesOutWhatWouldBeFetched)
{
    const fs::path document = m_dir / "remote-dtd.xml";
    // The DOCTYPE names a remote DTD through a SYSTEM identifier.
    WriteFile(document, "<!DOCTYPE order SYSTEM \"http://example.invalid/order.dtd\"><order a=\"1\"/>");
    ::setenv("XML_CATALOG_FILES", "", 1);
    const Outcome offline = Tarvex({"--offline", document.string(), document.string()});
    ::unsetenv("XML_CATALOG_FILES");
    EXPECT_EQ(offline.status, 0) << offline.err;
    // The same document is given twice, so the left-out DTD is reported once for each load.
    EXPECT_EQ(Count(offline.err, "\"http://example.invalid/order.dtd\" is left out"), 2u) << offline.err;
    // Never reads nothing outside the document, offline or not.
    EXPECT_EQ(Tarvex({"--validation", "never", document.string(), document.string()}).status, 0);
}

}  // namespace
