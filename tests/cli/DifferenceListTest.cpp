// The difference list of the tarvex program: --show text, JSON (checked against its schema),
// JUnit XML, colours and escaping.
#include "CliTestSupport.h"

namespace {

using namespace velmark::test;

// The schema path is built from the fixtures folder by climbing three parents and going down into
// cli.
const std::string kSchema =
    (fs::path(VELMARK_FIXTURES).parent_path().parent_path().parent_path() / "cli" / "tarvex-result.schema.json").string();

// What follows the report (which ends with an empty line).
std::string AfterReport(const std::string& out)
{
    // The report ends at its first empty line, so everything after the first "\n\n" is the list. A
    // run without a report yields a marker that no expectation matches.
    const size_t end = out.find("\n\n");
    return end == std::string::npos ? std::string("<no report>") : out.substr(end + 2);
}

// The lines of the "differences" array of a JSON document.
std::string DifferenceLines(const std::string& json)
{
    const size_t start = json.find("\"differences\": [");
    return start == std::string::npos ? std::string("<none>") : json.substr(start);
}

class DifferenceList : public Cli {
protected:
    std::pair<std::string, std::string> Pair(const std::string& first, const std::string& second)
    {
        // Both documents are always written to a.xml and b.xml in the test folder, so each call
        // replaces the previous pair.
        const std::string a = (m_dir / "a.xml").string(), b = (m_dir / "b.xml").string();
        WriteFile(a, first);
        WriteFile(b, second);
        return {a, b};
    }
    // Runs python3 with a script on a file; true when it exits with 0.
    bool Python(const std::string& script, const fs::path& file)
    {
        const fs::path program = m_dir / "check.py";
        WriteFile(program, script);
        // The script's own output goes to standard error so that it shows in the test log, and
        // both paths are single-quoted for the shell.
        const std::string command = "python3 '" + program.string() + "' '" + file.string() + "' >&2";
        // On POSIX std::system returns the shell's wait status, which is 0 only when python3
        // exited normally with 0.
        return std::system(command.c_str()) == 0;
    }
};

TEST_F(DifferenceList, ShowAndJsonOfSmallPairs)
{
    // Locations are line:column of each element's start tag. In the key case the v elements start
    // at column 11, after the ten characters of <p id="1">. With --key r/p@id the p elements pair
    // by id, so /r/p[1]/v of the first file is compared with /r/p[2]/v of the second.
    struct Case {
        const char* why;
        std::string first;
        std::string second;
        std::vector<std::string> options;
        std::string show;  // after the report
        std::string json;  // the differences array
    } cases[] = {
        {"deleted", "<r>\n<a/>\n<b/>\n</r>", "<r>\n<a/>\n</r>", {},
         "deleted /r/b  (first 3:1)\n",
         "\"differences\": [\n    {\"kind\": \"deleted\", \"first\": {\"path\": \"/r/b\", \"line\": 3, \"column\": 1}}\n  ]\n}\n"},
        {"added, at its place in the second file's order", "<r>\n<a>1</a>\n<c>1</c>\n</r>", "<r>\n<a>2</a>\n<b/>\n<c>2</c>\n</r>", {},
         "changed /r/a  (first 2:1, second 2:1)\n    text: \"1\" -> \"2\"\n"
         "added /r/b  (second 3:1)\n"
         "changed /r/c  (first 3:1, second 4:1)\n    text: \"1\" -> \"2\"\n",
         "\"differences\": [\n"
         "    {\"kind\": \"changed\", \"first\": {\"path\": \"/r/a\", \"line\": 2, \"column\": 1}, \"second\": {\"path\": \"/r/a\", \"line\": 2, \"column\": 1}, \"text\": {\"old\": \"1\", \"new\": \"2\"}},\n"
         "    {\"kind\": \"added\", \"second\": {\"path\": \"/r/b\", \"line\": 3, \"column\": 1}},\n"
         "    {\"kind\": \"changed\", \"first\": {\"path\": \"/r/c\", \"line\": 3, \"column\": 1}, \"second\": {\"path\": \"/r/c\", \"line\": 4, \"column\": 1}, \"text\": {\"old\": \"1\", \"new\": \"2\"}}\n  ]\n}\n"},
        {"changed, added and deleted attributes", "<r>\n<v a=\"1\" b=\"x\"/>\n</r>", "<r>\n<v a=\"2\" c=\"y\"/>\n</r>", {},
         "changed /r/v  (first 2:1, second 2:1)\n    @a: \"1\" -> \"2\"\n    @b: \"x\" -> (none)\n    @c: (none) -> \"y\"\n",
         "\"differences\": [\n    {\"kind\": \"changed\", \"first\": {\"path\": \"/r/v\", \"line\": 2, \"column\": 1}, \"second\": {\"path\": \"/r/v\", \"line\": 2, \"column\": 1}, "
         "\"attributes\": [{\"name\": \"a\", \"old\": \"1\", \"new\": \"2\"}, {\"name\": \"b\", \"old\": \"x\", \"new\": null}, {\"name\": \"c\", \"old\": null, \"new\": \"y\"}]}\n  ]\n}\n"},
        {"moved, order kept", "<r>\n<i>1</i>\n<i>2</i>\n</r>", "<r>\n<i>2</i>\n<i>1</i>\n</r>", {"--keep-order"},
         "changed /r/i[1]  (first 2:1, second 2:1)\n    text: \"1\" -> \"2\"\n"
         "changed /r/i[2]  (first 3:1, second 3:1)\n    text: \"2\" -> \"1\"\n",
         "\"differences\": [\n"
         "    {\"kind\": \"changed\", \"first\": {\"path\": \"/r/i[1]\", \"line\": 2, \"column\": 1}, \"second\": {\"path\": \"/r/i[1]\", \"line\": 2, \"column\": 1}, \"text\": {\"old\": \"1\", \"new\": \"2\"}},\n"
         "    {\"kind\": \"changed\", \"first\": {\"path\": \"/r/i[2]\", \"line\": 3, \"column\": 1}, \"second\": {\"path\": \"/r/i[2]\", \"line\": 3, \"column\": 1}, \"text\": {\"old\": \"2\", \"new\": \"1\"}}\n  ]\n}\n"},
        {"moved, order ignored", "<r>\n<i>1</i>\n<i>2</i>\n</r>", "<r>\n<i>2</i>\n<i>1</i>\n</r>", {"--ignore-order"},
         "", "\"differences\": []\n}\n"},
        {"a key pairs by id: the paths differ", "<r>\n<p id=\"1\"><v>a</v></p>\n<p id=\"2\"><v>b</v></p>\n</r>",
         "<r>\n<p id=\"2\"><v>a</v></p>\n<p id=\"1\"><v>b</v></p>\n</r>", {"--key", "r/p@id"},
         "changed /r/p[1]/v -> /r/p[2]/v  (first 2:11, second 3:11)\n    text: \"a\" -> \"b\"\n"
         "changed /r/p[2]/v -> /r/p[1]/v  (first 3:11, second 2:11)\n    text: \"b\" -> \"a\"\n",
         "\"differences\": [\n"
         "    {\"kind\": \"changed\", \"first\": {\"path\": \"/r/p[1]/v\", \"line\": 2, \"column\": 11}, \"second\": {\"path\": \"/r/p[2]/v\", \"line\": 3, \"column\": 11}, \"text\": {\"old\": \"a\", \"new\": \"b\"}},\n"
         "    {\"kind\": \"changed\", \"first\": {\"path\": \"/r/p[2]/v\", \"line\": 3, \"column\": 11}, \"second\": {\"path\": \"/r/p[1]/v\", \"line\": 2, \"column\": 11}, \"text\": {\"old\": \"b\", \"new\": \"a\"}}\n  ]\n}\n"},
        {"ignored elements, shown on request", "<r>\n<stamp>1</stamp>\n<v>1</v>\n</r>", "<r>\n<stamp>2</stamp>\n<v>2</v>\n</r>",
         {"--ignore", "stamp", "--show-ignored"},
         "ignored /r/stamp  (first 2:1)\nignored /r/stamp  (second 2:1)\nchanged /r/v  (first 3:1, second 3:1)\n    text: \"1\" -> \"2\"\n",
         "\"differences\": [\n"
         "    {\"kind\": \"ignored\", \"first\": {\"path\": \"/r/stamp\", \"line\": 2, \"column\": 1}},\n"
         "    {\"kind\": \"ignored\", \"second\": {\"path\": \"/r/stamp\", \"line\": 2, \"column\": 1}},\n"
         "    {\"kind\": \"changed\", \"first\": {\"path\": \"/r/v\", \"line\": 3, \"column\": 1}, \"second\": {\"path\": \"/r/v\", \"line\": 3, \"column\": 1}, \"text\": {\"old\": \"1\", \"new\": \"2\"}}\n  ]\n}\n"},
        {"namespace prefixes", "<r xmlns:x=\"u\">\n<x:v>1</x:v>\n</r>", "<r xmlns:y=\"u\">\n<y:v>1</y:v>\n</r>", {},
         "changed /r  (first 1:1, second 1:1)\n    @xmlns:x: \"u\" -> (none)\n    @xmlns:y: (none) -> \"u\"\n"
         "deleted /r/x:v  (first 2:1)\nadded /r/y:v  (second 2:1)\n",
         "\"differences\": [\n"
         "    {\"kind\": \"changed\", \"first\": {\"path\": \"/r\", \"line\": 1, \"column\": 1}, \"second\": {\"path\": \"/r\", \"line\": 1, \"column\": 1}, \"attributes\": [{\"name\": \"xmlns:x\", \"old\": \"u\", \"new\": null}, {\"name\": \"xmlns:y\", \"old\": null, \"new\": \"u\"}]},\n"
         "    {\"kind\": \"deleted\", \"first\": {\"path\": \"/r/x:v\", \"line\": 2, \"column\": 1}},\n"
         "    {\"kind\": \"added\", \"second\": {\"path\": \"/r/y:v\", \"line\": 2, \"column\": 1}}\n  ]\n}\n"},
        {"non-ASCII values", "<r>\n<v k=\"\xC3\xA4\">gr\xC3\xBC\xC3\x9F" "e</v>\n</r>", "<r>\n<v k=\"\xC3\xB6\">gr\xC3\xBCsse</v>\n</r>", {},
         "changed /r/v  (first 2:1, second 2:1)\n    @k: \"\xC3\xA4\" -> \"\xC3\xB6\"\n    text: \"gr\xC3\xBC\xC3\x9F" "e\" -> \"gr\xC3\xBCsse\"\n",
         "\"differences\": [\n    {\"kind\": \"changed\", \"first\": {\"path\": \"/r/v\", \"line\": 2, \"column\": 1}, \"second\": {\"path\": \"/r/v\", \"line\": 2, \"column\": 1}, "
         "\"attributes\": [{\"name\": \"k\", \"old\": \"\xC3\xA4\", \"new\": \"\xC3\xB6\"}], \"text\": {\"old\": \"gr\xC3\xBC\xC3\x9F" "e\", \"new\": \"gr\xC3\xBCsse\"}}\n  ]\n}\n"},
        {"escape characters and bidirectional overrides are escaped",
         "<r>\n<v a=\"&#x9b;2J\">x&#x9b;31m\"\\\xE2\x80\xAE</v>\n</r>", "<r>\n<v a=\"\">x</v>\n</r>", {},
         "changed /r/v  (first 2:1, second 2:1)\n    @a: \"\\u{9b}2J\" -> \"\"\n    text: \"x\\u{9b}31m\\\"\\\\\\u{202e}\" -> \"x\"\n",
         "\"differences\": [\n    {\"kind\": \"changed\", \"first\": {\"path\": \"/r/v\", \"line\": 2, \"column\": 1}, \"second\": {\"path\": \"/r/v\", \"line\": 2, \"column\": 1}, "
         "\"attributes\": [{\"name\": \"a\", \"old\": \"\\u009b2J\", \"new\": \"\"}], \"text\": {\"old\": \"x\\u009b31m\\\"\\\\\\u202e\", \"new\": \"x\"}}\n  ]\n}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto [a, b] = Pair(c.first, c.second);
        // The case's options come first, then the mode option and the two files, so the two runs
        // differ only in output format.
        std::vector<std::string> show = c.options, json = c.options;
        show.insert(show.end(), {"--show", a, b});
        json.insert(json.end(), {"--format", "json", a, b});
        const Outcome text = Tarvex(show);
        EXPECT_EQ(AfterReport(text.out), c.show) << text.err;
        const Outcome machine = Tarvex(json);
        EXPECT_EQ(DifferenceLines(machine.out), c.json);
        // Both formats must also agree on the exit status, so a JSON run cannot report identical
        // where the text run reports different.
        EXPECT_EQ(machine.status, text.status) << "the format does not change the exit status";
    }
}

// Without a result document identical subtrees are counted, not walked; the list must not
// change for it. A result document makes the comparison walk every pair.
TEST_F(DifferenceList, ListIsTheSameWhetherIdenticalSubtreesAreWalkedOrCounted)
{
    // Sections of records, nested three deep; the second file moves some records and sections,
    // and changes, drops and adds a few elements in places.
    std::string first = "<r>\n", second = "<r>\n";
    // A record's id is s*100+i, so ids are unique across sections; for example section 5, record 4
    // gives 504. The edited flag replaces the first line's text with "changed".
    auto record = [](int s, int i, bool edited) {
        const std::string n = std::to_string(s * 100 + i);
        return "<rec id=\"" + n + "\"><t>title " + n + "</t><lines><line q=\"" + std::to_string(i % 3) + "\">" +
               (edited ? "changed" : "item " + n) + "</line><line q=\"1\">x</line></lines></rec>\n";
    };
    for (int s = 0; s < 12; ++s) {
        std::string a = "<sec n=\"" + std::to_string(s % 4) + "\">\n", b = a;
        for (int i = 0; i < 9; ++i) {
            a += record(s, i, false);
            // j picks the record written to the second file, so sections 0, 3, 6 and 9 hold the
            // same records in reverse order.
            const int j = s % 3 == 0 ? 8 - i : i;  // every third section in reverse order
            // Record 504 is left out of the second file.
            if (s == 5 && j == 4)
                continue;  // a record deleted
            // Only record 702 gets the edited text.
            b += record(s, j, s == 7 && j == 2);
            // A note element follows record 906, in the second file only.
            if (s == 9 && j == 6)
                b += "<note>added</note>\n";
        }
        first += a + "</sec>\n";
        // In section 2 the last newline is cut and an <extra/> element is appended just before the
        // section closes.
        second += (s == 2 ? b.substr(0, b.size() - 1) + "<extra/>\n" : b) + "</sec>\n";
    }
    const auto [a, b] = Pair(first + "</r>\n", second + "</r>\n");
    // Both the default order and --keep-order are checked. The counted run writes no result
    // document, the walked run writes result.xml, and their difference arrays must be equal.
    for (const std::vector<std::string>& order : {std::vector<std::string>{}, std::vector<std::string>{"--keep-order"}}) {
        std::vector<std::string> counted = order, walked = order;
        counted.insert(counted.end(), {"--format", "json", a, b});
        walked.insert(walked.end(), {"--format", "json", a, b, (m_dir / "result.xml").string()});
        const Outcome countedRun = Tarvex(counted);
        const Outcome walkedRun = Tarvex(walked);
        EXPECT_EQ(countedRun.status, 1);
        EXPECT_EQ(walkedRun.status, countedRun.status);
        // The pair must yield changed, deleted and added entries, so the equality below compares a
        // list that holds every kind.
        EXPECT_NE(countedRun.out.find("\"kind\": \"changed\""), std::string::npos) << countedRun.out;
        EXPECT_NE(countedRun.out.find("\"kind\": \"deleted\""), std::string::npos);
        EXPECT_NE(countedRun.out.find("\"kind\": \"added\""), std::string::npos);
        EXPECT_EQ(DifferenceLines(countedRun.out), DifferenceLines(walkedRun.out));
    }
}

TEST_F(DifferenceList, JsonFollowsItsSchemaAndJunitIsXml)
{
    // The pair has one changed, one deleted and one added element, matching the counts that the
    // JUnit failure message of the first case must show.
    const auto [a, b] = Pair("<r>\n<v k=\"1\">&#x9b;old</v>\n<gone/>\n</r>", "<r>\n<v k=\"2\">new</v>\n<new/>\n</r>");
    // The validator first checks that the schema itself is valid, then validates the program's
    // output against it with the jsonschema module.
    const std::string validate =
        "import json, sys, jsonschema\n"
        "schema = json.load(open('" + kSchema + "'))\n"
        "jsonschema.Draft202012Validator.check_schema(schema)\n"
        "jsonschema.Draft202012Validator(schema).validate(json.load(open(sys.argv[1])))\n";
    // The JUnit output must parse as XML and hold a testcase inside a testsuite under the root.
    const std::string parse = "import sys, xml.etree.ElementTree as E\n"
                              "case = E.parse(sys.argv[1]).getroot().find('testsuite').find('testcase')\n"
                              "assert case is not None\n";
    struct Case {
        const char* why;
        std::vector<std::string> files;
        int status;
        const char* jsonHas;
        const char* junitHas;
    } cases[] = {
        {"different", {a, b}, 1, "\"status\": \"different\"", "<failure type=\"different\" message=\"NOT IDENTICAL: 1 deleted, 1 added, 1 changed"},
        {"identical", {a, a}, 0, "\"similarity\": 100,", "<testcase classname=\"tarvex\" name=\""},
        {"a file that cannot be read", {a, (m_dir / "missing.xml").string()}, 2, "\"result\": 5,", "<error type=\"error\""},
    };
    // The same three outcomes are required in both formats. An unreadable file still yields a JSON
    // document with result 5 and a JUnit error element, with exit status 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Both the separate-value and the = spelling of --format are used, so each form is
        // covered.
        std::vector<std::string> json{"--format", "json"}, junit{"--format=junit"};
        json.insert(json.end(), c.files.begin(), c.files.end());
        junit.insert(junit.end(), c.files.begin(), c.files.end());
        const Outcome jsonRun = Tarvex(json);
        EXPECT_EQ(jsonRun.status, c.status);
        EXPECT_NE(jsonRun.out.find(c.jsonHas), std::string::npos) << jsonRun.out;
        WriteFile(m_dir / "out.json", jsonRun.out);
        EXPECT_TRUE(Python(validate, m_dir / "out.json")) << jsonRun.out;
        const Outcome junitRun = Tarvex(junit);
        EXPECT_EQ(junitRun.status, c.status);
        EXPECT_NE(junitRun.out.find(c.junitHas), std::string::npos) << junitRun.out;
        WriteFile(m_dir / "out.xml", junitRun.out);
        EXPECT_TRUE(Python(parse, m_dir / "out.xml")) << junitRun.out;
    }
}

TEST_F(DifferenceList, ColoursAndLongValues)
{
    // The changed text is 100 a's, then OLD or NEW, then 100 z's. The list shortens it around the
    // difference to "...", 16 a's, the differing part, 45 z's and "...".
    const std::string tail(100, 'z');
    const auto [a, b] = Pair("<r><v>" + std::string(100, 'a') + "OLD" + tail + "</v><w>&#x9b;</w></r>",
                             "<r><v>" + std::string(100, 'a') + "NEW" + tail + "</v><w>-</w></r>");
    const std::string shortened = "    text: \"..." + std::string(16, 'a') + "%OLD%" + std::string(45, 'z') + "...\" -> \"..."
        + std::string(16, 'a') + "%NEW%" + std::string(45, 'z') + "...\"\n";
    // The colour escapes replace the %OLD% and %NEW% markers, so one template serves both plain
    // and coloured output.
    auto expected = [&](const std::string& red, const std::string& green, const std::string& reset) {
        std::string text = shortened;
        text.replace(text.find("%OLD%"), 5, red + "OLD" + reset);
        text.replace(text.find("%NEW%"), 5, green + "NEW" + reset);
        return text;
    };
    const Outcome plain = Tarvex({"--show", "--color=never", a, b});
    EXPECT_NE(plain.out.find(expected("", "", "")), std::string::npos) << plain.out;
    // With --color=never no escape character may appear anywhere in the output.
    EXPECT_EQ(plain.out.find('\033'), std::string::npos);

    ::setenv("NO_COLOR", "1", 1);
    // NO_COLOR is set and output goes to a file, so the default run must equal the plain one.
    // --color=always overrides NO_COLOR: red for old, green for new, bold yellow for the kind, and
    // the escaped control character stays inside its colour.
    const Outcome auto_ = Tarvex({"--show", a, b});
    const Outcome coloured = Tarvex({"--show", "--color=always", a, b});
    ::unsetenv("NO_COLOR");
    EXPECT_EQ(auto_.out, plain.out) << "not a terminal: no colour";
    EXPECT_NE(coloured.out.find(expected("\033[31m", "\033[32m", "\033[0m")), std::string::npos) << coloured.out;
    EXPECT_NE(coloured.out.find("\033[1;33mchanged\033[0m /r/w"), std::string::npos);
    EXPECT_NE(coloured.out.find("\"\033[31m\\u{9b}\033[0m\""), std::string::npos) << "escaped inside the colour";
}

// On a terminal the list is shown without --show and is coloured unless NO_COLOR is non-empty. A
// result document, --no-show or --batch suppress it.
TEST_F(DifferenceList, ListedByDefaultOnATerminal)
{
    const auto [a, b] = Pair("<r><v>1</v></r>", "<r><v>2</v></r>");
    // The program runs on a pseudo-terminal of script(1), whose output ends lines with "\r\n".
    auto onTerminal = [&](const std::string& environment, const std::string& arguments) {
        // script -qec runs the program on a pseudo-terminal with /dev/null as the typescript file,
        // returns the program's exit status (-e) and sends the terminal output to the redirected
        // file.
        const fs::path out = m_dir / "terminal";
        const std::string command = environment + " script -qec '" + kProgram + " " + arguments + "' /dev/null > '" +
            out.string() + "'";
        const int status = std::system(command.c_str());
        // -1 stands for a run that did not exit normally.
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out));
    };
    const std::string files = "'" + a + "' '" + b + "'";
    // A parser message quotes the document's system identifier, which holds a control character.
    const std::string hostile = (m_dir / "hostile.xml").string();
    // These two bytes in the system identifier are the same ones that every case asserts never
    // reach the terminal.
    WriteFile(hostile, "<!DOCTYPE r SYSTEM \"x\xC2\x9B" "2J.dtd\">\n<r/>");
    struct Case {
        const char* why;
        std::string environment;
        std::string arguments;
        int status;
        const char* has;  // empty: no list
    } cases[] = {
        {"listed and coloured", "", files, 1, "\033[1;33mchanged\033[0m /r/v  (first 1:4, second 1:4)\r\n"},
        {"NO_COLOR", "NO_COLOR=1", files, 1, "\nchanged /r/v  (first 1:4, second 1:4)\r\n    text: \"1\" -> \"2\"\r\n"},
        {"an empty NO_COLOR colours", "NO_COLOR=", files, 1, "\033[31m1\033[0m"},
        {"a result document is written instead", "", files + " '" + (m_dir / "r.xml").string() + "'", 1, ""},
        {"--no-show", "", "--no-show " + files, 1, ""},
        {"--batch is silent", "", "--batch " + files, 1, ""},
        {"messages quoting a document are escaped", "", "'" + hostile + "' '" + hostile + "'", 2,
         "x\\u{9b}2J.dtd'"},
    };
    // Lines end with "\r\n" here because the pseudo-terminal translates newlines, and the
    // expectations are written that way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto [status, out] = onTerminal(c.environment, c.arguments);
        EXPECT_EQ(status, c.status);
        // The check runs for every case, not only the hostile one, so no output path may pass the
        // control through.
        EXPECT_EQ(out.find("\xC2\x9B"), std::string::npos) << "a C1 control reached the terminal";
        // An empty expectation means that the list must be absent, which is shown by the path /r/v
        // never appearing.
        if (*c.has)
            EXPECT_NE(out.find(c.has), std::string::npos) << out;
        else
            EXPECT_EQ(out.find("/r/v"), std::string::npos) << out;
    }
}

}  // namespace
