// Comparison options on the command line reach the engine exactly as the same settings-file
// lines do; results that were not written and results that would replace an input are trouble.
#include "CliTestSupport.h"

#include <sys/stat.h>

namespace {

using namespace velmark::test;

// Result code and counts of a JSON document.
std::string Figures(const std::string& json)
{
    // Figures keeps only the line holding the "result" key and the line holding the "counts" key,
    // each cut from the key to the end of its line and joined, so two runs compare equal when
    // their result code and counts agree whatever else the document holds. When either key is
    // missing it returns one fixed marker, so two runs that both lack figures also compare equal.
    const size_t result = json.find("\"result\"");
    const size_t counts = json.find("\"counts\"");
    if (result == std::string::npos || counts == std::string::npos)
        return "<no figures>";
    // If no newline follows a key, find returns npos and the length npos - result reaches past the
    // end, so substr simply takes the rest of the document.
    return json.substr(result, json.find('\n', result) - result) + json.substr(counts, json.find('\n', counts) - counts);
}

// For each case the options run and the settings-file run must give the same figures, and the
// options run must differ from the plain run exactly when changesResult says so. The later checks
// cover the order of the two sources and the encoding of the written result document.
TEST_F(Cli, OptionsActAsTheirSettingsLines)
{
    // The pair differs in ways each option can hide or reveal.
    const std::string first = (fs::path(VELMARK_FIXTURES) / "options-first.xml").string();
    const std::string second = (fs::path(VELMARK_FIXTURES) / "options-second.xml").string();
    struct Case {
        std::vector<std::string> options;
        const char* lines;
        // Compared against the baseline run with neither options nor settings. False means this
        // pair gives the same figures with the option as without it, so for those cases only the
        // agreement with the settings lines is tested.
        bool changesResult;  // the pair compares otherwise without the option
    } cases[] = {
        {{"--keep-order"}, "IgnoreOrderElements=0", true},
        {{"--ignore-order"}, "IgnoreOrderElements=1", false},
        {{"--ignore-whitespace"}, "IgnoreWhitespaces=1", true},
        {{"--ignore-case"}, "CaseSensitive=0", true},
        {{"--ignore-namespaces"}, "IgnoreNamespaces=1", true},
        {{"--ignore-attributes"}, "IgnoreAttributes=1", true},
        {{"--ignore-content"}, "IgnoreValues=1", true},
        {{"--level", "strict"}, "CompareLevel=0", true},
        {{"--level=fast"}, "CompareLevel=1", true},
        {{"--normalize-numbers"}, "NormalizeNumber=1", true},
        {{"--normalize-numbers=1"}, "NormalizeNumber=1\nDecimalPlaces=1", true},
        {{"--normalize-dates"}, "NormalizeDate=1", true},
        {{"--normalize-dates=date"}, "NormalizeDate=2", true},
        {{"--ignore", "s"}, "IgnoreElement=s", true},
        {{"--ignore", "/r/m@k"}, "IgnoreElement=r>m 4 k", true},
        {{"--ignore=m@*"}, "IgnoreElement=m 2", true},
        {{"--ignore", "t/text()"}, "IgnoreElement=t 1", true},
        {{"--ignore", "r/p/text()@id,x"}, "IgnoreElement=r>p 5 id x", true},
        {{"--key", "r/p@id"}, "KeyAttribute=r>p|id", true},
        {{"--key-element", "r/p/v"}, "KeyElement=r>p>v", false},
        {{"--keep-order", "--ignore", "s", "--key", "r/p@id"}, "IgnoreOrderElements=0\nIgnoreElement=s\nKeyAttribute=r>p|id", true},
        {{"--validation", "never"}, "SchemaValidation=1", false},
        {{"--validation=always"}, "SchemaValidation=2", true},  // no grammar: not valid
        {{"--no-schema"}, "DoSchema=0", false},
        {{"--offline"}, "OfflineMode=1", false},
        {{"--offline", "--network"}, "OfflineMode=1\nOfflineMode=0", false},
    };
    // Taken once, with no options and no settings file, so every case is measured against the same
    // run.
    const std::string baseline = Figures(Tarvex({"--format", "json", first, second}).out);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // The same settings.ini is overwritten for every case. Cases with several lines join them
        // with \n, and one more newline ends the last line.
        const fs::path settings = m_dir / "settings.ini";
        WriteFile(settings, std::string(c.lines) + "\n");
        std::vector<std::string> byOption{"--format", "json"};
        byOption.insert(byOption.end(), c.options.begin(), c.options.end());
        // The options go between the format and the two files, matching the order of the
        // settings-file run below.
        byOption.insert(byOption.end(), {first, second});
        const std::string fromOptions = Figures(Tarvex(byOption).out);
        EXPECT_EQ(fromOptions, Figures(Tarvex({"--format", "json", "-s", settings.string(), first, second}).out));
        // Streamed with the figures so a failure shows what the option produced.
        EXPECT_EQ(fromOptions != baseline, c.changesResult) << fromOptions;
    }

    // Options apply after the settings file: the option wins over the file's line.
    WriteFile(m_dir / "settings.ini", "IgnoreOrderElements=0\n");
    // The file alone would change the result, since IgnoreOrderElements=0 is a changesResult case.
    // Equality with the baseline, which --ignore-order also matches, shows the later command-line
    // option replaced the file's line.
    EXPECT_EQ(Figures(Tarvex({"--format", "json", "-s", (m_dir / "settings.ini").string(), "--ignore-order", first, second}).out),
              baseline);

    // The encoding option reaches the result document.
    const std::string byOption = (m_dir / "by-option.xml").string(), byFile = (m_dir / "by-file.xml").string();
    // Both lines are written because this settings file pairs Encoding with UseEncoding=1 for the
    // file route.
    WriteFile(m_dir / "settings.ini", "UseEncoding=1\nEncoding=UTF-16LE\n");
    // The third file name is where the result document is written. No --format is given, so both
    // runs write the same kind of document.
    Tarvex({"--encoding", "UTF-16LE", first, second, byOption});
    Tarvex({"-s", (m_dir / "settings.ini").string(), first, second, byFile});
    // FF FE is the UTF-16 little-endian byte order mark, so the option reached the encoder and not
    // only the figures.
    EXPECT_EQ(ReadFile(byOption).substr(0, 2), "\xFF\xFE");
    // Byte-for-byte equality means the option and the two settings lines produce the same
    // document.
    EXPECT_EQ(ReadFile(byOption), ReadFile(byFile));
}

// Each bad argument list goes after the two file names, so options are also parsed when they
// follow the files. Every case must end with status 2 and its message on standard error.
TEST_F(Cli, BadOptionValuesAreUsageErrors)
{
    struct Case {
        std::vector<std::string> arguments;
        // Matched as a substring, so a case may give only the start of the message or a
        // distinctive part of it.
        const char* message;
    } cases[] = {
        {{"--level", "hard"}, "option --level takes strict, fast, normal or full, not 'hard'"},
        {{"--normalize-numbers=11"}, "number of decimals from 0 to 10"},
        {{"--normalize-dates=week"}, "takes date, time or both"},
        {{"--ignore", "a//b"}, "option --ignore takes"},
        {{"--ignore", "a#b"}, "option --ignore takes"},
        {{"--ignore", "a@"}, "option --ignore takes"},
        {{"--key", "book"}, "option --key takes ELEMENT@ATTRIBUTE"},
        {{"--key-element", "isbn"}, "option --key-element takes ELEMENT/CHILD"},
        {{"--encoding", "KLINGON-8"}, "unknown encoding 'KLINGON-8'"},
        {{"--format", "yaml"}, "unknown format 'yaml'"},
        {{"--color=sometimes"}, "option --color takes auto, always or never"},
        {{"--ignore"}, "option --ignore needs a value"},
        {{"--validation", "sometimes"}, "option --validation takes never, auto or always, not 'sometimes'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The same valid file twice, so the bad option is the only cause of failure.
        std::vector<std::string> arguments{Fixture("shop.xml"), Fixture("shop.xml")};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Outcome run = Tarvex(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// A result document that cannot be written ends with status 2 and a fixed message, both in a plain
// run and under --batch. With --result-code the status must be libraryCode instead.
TEST_F(Cli, ResultNotWrittenIsTrouble)
{
    // A pair whose result document is larger than the size limit below, and the report smaller.
    std::string many = "<r>";
    // The two files hold the same 300 numbered <i> elements, and b adds one empty <i/>, so the
    // pair differs and a merged result grows with the input.
    for (int i = 0; i < 300; ++i)
        many += "<i>" + std::to_string(i) + "</i>";
    const std::string a = (m_dir / "a.xml").string(), b = (m_dir / "b.xml").string();
    WriteFile(a, many + "</r>");
    WriteFile(b, many + "<i/></r>");
    const fs::path folder = m_dir / "folder.xml";
    // A folder named like an XML file, so the program cannot write its result there.
    fs::create_directory(folder);
    struct Case {
        const char* why;
        std::vector<std::string> arguments;
        // Passed as the second argument of Tarvex. It is 0 in the folder cases, where the folder
        // alone makes the write fail.
        long sizeLimit;
        int libraryCode;
    } cases[] = {
        {"the result path is a folder", {a, b, folder.string()}, 0, 2},
        {"the same in a silent series", {"--batch", a, b, folder.string()}, 0, 2},
        {"a file size limit", {"--kind=merge", a, b, (m_dir / "limited.xml").string()}, 2000, 2},
        {"a file size limit, silent", {"--batch", "--kind=merge", a, b, (m_dir / "limited.xml").string()}, 2000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Outcome run = Tarvex(c.arguments, c.sizeLimit);
        // The streamed text makes a failure say that the run ended with an exit status, so a run
        // ended by a signal is told apart from a wrong status.
        EXPECT_EQ(run.status, 2) << "exit status " << run.status << ", not killed by a signal";
        EXPECT_NE(run.err.find("tarvex: the result document was not written: "), std::string::npos) << run.err;
        std::vector<std::string> withCode = c.arguments;
        // --result-code is put first, ahead of every argument of the case.
        withCode.insert(withCode.begin(), "--result-code");
        EXPECT_EQ(Tarvex(withCode, c.sizeLimit).status, c.libraryCode) << "the library keeps its code";
    }
    // The limited runs leave no partial result file behind.
    EXPECT_FALSE(fs::exists(m_dir / "limited.xml"));
}

// Any result path that reaches an input or the settings file must be refused before comparing, and
// every input must stay unchanged.
TEST_F(Cli, ResultThatWouldReplaceAnInputIsRefused)
{
    const fs::path first = m_dir / "a.xml", second = m_dir / "b.xml", settings = m_dir / "s.ini";
    fs::copy_file(Fixture("shop.xml"), first);
    fs::copy_file(Fixture("shop-deleted.xml"), second);
    WriteFile(settings, "CompareLevel=2\n");
    // A symbolic link and a hard link give other names for the first and second inputs, so a plain
    // string comparison of paths would not catch them.
    fs::create_symlink(first, m_dir / "link.xml");
    fs::create_hard_link(second, m_dir / "hard.xml");
    const std::string original = ReadFile(first);
    struct Case {
        const char* why;
        std::string result;
        const char* message;
    } cases[] = {
        {"the first file", first.string(), "is the first XML file"},
        {"another spelling of it", (m_dir / "." / "a.xml").string(), "is the first XML file"},
        {"a link to it", (m_dir / "link.xml").string(), "is the first XML file"},
        {"the second file by another name", (m_dir / "hard.xml").string(), "is the second XML file"},
        {"\".xml\" added to a name without a dot", (m_dir / "hard").string(), "is the second XML file"},
        {"the settings file", settings.string(), "is the settings file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Outcome run = Tarvex({"-s", settings.string(), first.string(), second.string(), c.result});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Empty standard output shows the refusal came before any comparison was printed.
        EXPECT_EQ(run.out, "") << "nothing was compared";
    }
    // Neither the first input nor the settings file was replaced by any of the refused runs.
    EXPECT_EQ(ReadFile(first), original);
    EXPECT_EQ(ReadFile(settings), "CompareLevel=2\n");
}

}  // namespace

namespace {

using namespace velmark::test;

// A copy of `source` in `folder` large enough for the two files of a call to load side by side.
std::string Beside(const fs::path& folder, const fs::path& source, const std::string& name)
{
    // The copy is placed in folder under name, and its path is returned as a string.
    return WriteLargeCopy(source, folder / name);
}

// The JSON document without its "lists" line.
std::string WithoutLists(std::string json)
{
    // Matches only a "lists" key indented by two spaces and removes that whole line with its
    // newline. With no newline after it, npos + 1 wraps to 0 and the length covers the rest of the
    // document.
    const size_t lists = json.find("  \"lists\"");
    if (lists != std::string::npos)
        json.erase(lists, json.find('\n', lists) + 1 - lists);
    return json;
}

// For each option set the JSON from the default run must equal the JSON from the run with a
// no-match --ignore rule, apart from the "lists" line.
TEST_F(Cli, SecondFileLoadedBesideTheFirstGivesTheSameResult)
{
    // An ignore rule that matches nothing makes the two files load one after the other.
    const std::string first = Beside(m_dir, fs::path(VELMARK_FIXTURES) / "options-first.xml", "first.xml");
    const std::string second = Beside(m_dir, fs::path(VELMARK_FIXTURES) / "options-second.xml", "second.xml");
    const std::vector<std::vector<std::string>> optionSets = {
        {}, {"--keep-order"}, {"--ignore-case"}, {"--level", "fast"}, {"--batch"}};
    for (const std::vector<std::string>& options : optionSets) {
        // Named by the first option only, so "--level" stands for the whole "--level fast" set.
        SCOPED_TRACE(options.empty() ? "defaults" : options[0]);
        std::vector<std::string> beside{"--format", "json"}, after{"--format", "json", "--ignore", "no-such-element"};
        // The same options and files go into both argument lists, so the ignore rule is their only
        // difference.
        for (std::vector<std::string>* arguments : {&beside, &after}) {
            arguments->insert(arguments->end(), options.begin(), options.end());
            arguments->insert(arguments->end(), {first, second});
        }
        // The "lists" line is dropped from both documents before comparing, so only the rest of
        // each document must agree.
        EXPECT_EQ(WithoutLists(Tarvex(beside).out), WithoutLists(Tarvex(after).out));
    }
}

// When loading fails, standard error must report the first file's problem first. When both files
// fail, only the first file is named.
TEST_F(Cli, MessagesOfTheFirstFileComeFirst)
{
    // <a> is never closed, so each of these files is malformed, and the message names the unclosed
    // tag.
    WriteFile(m_dir / "bad1-source.xml", "<r><a></r>");
    WriteFile(m_dir / "bad2-source.xml", "<r><b></r>");
    const fs::path bad1 = Beside(m_dir, m_dir / "bad1-source.xml", "bad1.xml");
    const fs::path bad2 = Beside(m_dir, m_dir / "bad2-source.xml", "bad2.xml");
    const std::string good = Beside(m_dir, Fixture("shop.xml"), "shop.xml"), missing1 = (m_dir / "missing1.xml").string(),
                      missing2 = (m_dir / "missing2.xml").string();
    struct Case {
        const char* why;
        std::string first;
        std::string second;
        // Each text is searched from the last match onward, so the texts must appear in this
        // order.
        std::vector<std::string> shown;  // in this order
        std::vector<std::string> notShown;
    } cases[] = {
        {"both malformed: only the first", bad1.string(), bad2.string(), {"bad1.xml", "expected end of tag 'a'"}, {"bad2.xml"}},
        {"both missing: only the first", missing1, missing2, {"missing1.xml"}, {"missing2.xml"}},
        {"the second malformed", good, bad2.string(), {"bad2.xml", "expected end of tag 'b'"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Outcome run = Tarvex({c.first, c.second});
        EXPECT_EQ(run.status, 2);
        size_t at = 0;
        for (const std::string& text : c.shown) {
            const size_t found = run.err.find(text, at);
            EXPECT_NE(found, std::string::npos) << text << " in\n" << run.err;
            // at moves only when a text was found, so one missing text does not make every later
            // search start from npos.
            at = found == std::string::npos ? at : found;
        }
        // These must appear nowhere on standard error.
        for (const std::string& text : c.notShown)
            EXPECT_EQ(run.err.find(text), std::string::npos) << text << " in\n" << run.err;
    }
}

}  // namespace
