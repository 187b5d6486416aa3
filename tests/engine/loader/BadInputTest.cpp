// Bad input ends in a clear message and outcome, quickly, and harms nothing else: the small
// corpus under fixtures/loader, and large or special inputs made at run time.
#include "tests/engine/TestUtil.h"
#include "tests/common/ScratchFolder.h"

#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <string>

namespace velmark {
namespace {

using test::ScratchFolder;
using Clock = std::chrono::steady_clock;

// Loads must stay far from "hours": a bound generous enough for a loaded machine under the
// sanitizers that still catches a runaway expansion. Speed itself is measured by bench/run.
constexpr double kQuickSeconds = 60.0;

// Smaller bounds than the programs' so that bombs reach them quickly under the sanitizers too;
// the mechanism that stops them is the same.
LoadLimits SmallLimits()
{
    // A load that passes any of these bounds stops with a message, as the corpus and bomb cases
    // below expect.
    LoadLimits limits;
    limits.maxEntityExpansions = 2000;
    // 1 << 20 is 1 MiB and 8 << 20 is 8 MiB.
    limits.deliveredFloor = 1 << 20;
    limits.parserMemoryFloor = 8 << 20;
    return limits;
}

struct Result {
    LoadOutcome outcome = LoadOutcome::Exception;
    // The tree is allocated before the load so that the loader fills it and it stays alive inside
    // the returned Result.
    std::unique_ptr<XMLTree> tree = std::make_unique<XMLTree>();
    std::u16string messages;  // every box text, each followed by "|"
    double seconds = 0;
};

Result Load(const std::string& pathOrXml, bool isPath, CompareOptions options, const LoadLimits& limits)
{
    NameTable& names = test::SharedNames();  // the trees outlive this function
    // The sink records every message box that the router passes on, so the tests can read the
    // texts afterwards.
    RecordingSink sink;
    MessageRouter router(&sink);
    Loader loader(options, names, router);
    loader.SetLimits(limits);
    Result r;
    // Only the load call itself is timed, not setting up the loader or collecting messages.
    const auto start = Clock::now();
    // A path is converted from UTF-8 for LoadDocument; a buffer is loaded under the name
    // "test.xml".
    r.outcome = isPath ? loader.LoadDocument(FromUtf8(pathOrXml), *r.tree)
                       : loader.LoadBuffer(pathOrXml, u"test.xml", *r.tree);
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Every text ends with "|", so a search for one phrase cannot silently span the end of one box
    // and the start of the next.
    for (const Message& m : sink.Messages())
        r.messages += m.text + u"|";
    return r;
}

Result LoadPath(const std::string& path, CompareOptions options = {}, const LoadLimits& limits = SmallLimits())
{
    return Load(path, true, std::move(options), limits);
}

Result LoadString(const std::string& xml, CompareOptions options = {}, const LoadLimits& limits = SmallLimits())
{
    return Load(xml, false, std::move(options), limits);
}

// find on an empty view returns 0, so Says with u"" is always true and such cases check only the
// outcome.
bool Says(const Result& r, std::u16string_view text) { return r.messages.find(text) != std::u16string::npos; }

std::string Fixture(const char* name) { return std::string(VELMARK_FIXTURES) + "/loader/" + name; }

TEST(BadInput, CorpusFiles)
{
    struct Case {
        const char* why;
        const char* file;
        bool allowControls;
        LoadOutcome outcome;
        std::u16string_view says;
    };
    // The same file appears twice: control characters stop the load unless AllowNonPrintableChars
    // is set.
    const Case cases[] = {
        {"empty file", "empty.xml", false, LoadOutcome::Stopped, u"invalid document structure"},
        {"byte-order mark alone", "bom_only.xml", false, LoadOutcome::Stopped, u"invalid document structure"},
        {"truncated document", "truncated.xml", false, LoadOutcome::Stopped, u"input ended before all started tags"},
        {"unsupported encoding", "unsupported_encoding.xml", false, LoadOutcome::Stopped, u"BOGUS-ENC"},
        {"declared encoding contradicts the bytes", "wrong_encoding.xml", false, LoadOutcome::Loaded,
         u"contradicts the auto-sensed encoding"},
        {"invalid UTF-8", "invalid_utf8.xml", false, LoadOutcome::Stopped, u"invalid byte"},
        {"invalid UTF-16", "invalid_utf16.xml", false, LoadOutcome::Stopped, u"surrogate"},
        {"NUL byte", "nul_byte.xml", false, LoadOutcome::Stopped, u"invalid character 0x0"},
        {"control characters refused", "control_chars.xml", false, LoadOutcome::Stopped, u"invalid character 0x1"},
        {"control characters allowed", "control_chars.xml", true, LoadOutcome::Loaded, u""},
        {"missing external DTD", "missing_dtd.xml", false, LoadOutcome::Stopped, u"unable to open DTD document"},
        {"entity naming /dev/zero", "entity_dev_zero.xml", false, LoadOutcome::Stopped, u"'/dev/zero'"},
        {"entities naming devices", "entity_devices.xml", false, LoadOutcome::Stopped, u"'/dev/stdin'"},
        {"entities naming kernel files", "entity_proc.xml", false, LoadOutcome::Stopped, u"'/proc/self/status'"},
        {"DTD naming a kernel file", "dtd_proc.xml", false, LoadOutcome::Stopped, u"/proc/self/environ"},
        {"entity expansion in text", "entity_laughs_text.xml", false, LoadOutcome::Stopped, u"entity expansions"},
        {"entity expansion in an attribute", "entity_laughs_attribute.xml", false, LoadOutcome::Stopped,
         u"entity expansions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CompareOptions options;
        options.AllowNonPrintableChars = c.allowControls;
        const Result r = LoadPath(Fixture(c.file), options);
        EXPECT_EQ(r.outcome, c.outcome) << ToUtf8(r.messages);
        EXPECT_TRUE(Says(r, c.says)) << ToUtf8(r.messages);
        // Each case must also finish well inside the time bound, not merely fail.
        EXPECT_LT(r.seconds, kQuickSeconds);
    }
}

TEST(BadInput, EntityBombsStopEvenWhenFatalErrorsArePassedOver)
{
    // The entity holds 100000 characters, so 2000 references would expand to 200,000,000
    // characters if nothing stopped them.
    std::string big = "<!DOCTYPE r [<!ENTITY big '" + std::string(100000, 'x') + "'>]>";
    struct Case {
        const char* why;
        std::string xml;
        std::u16string_view says;
    };
    const Case cases[] = {
        {"one large entity used many times in text", big + "<r>" + [] {
             std::string refs;
             for (int i = 0; i < 2000; ++i)
                 refs += "&big;";
             return refs;
         }() + "</r>",
         u"characters of text and attribute values"},
        {"one large entity used many times in an attribute", big + "<r a='" + [] {
             std::string refs;
             for (int i = 0; i < 2000; ++i)
                 refs += "&big;";
             return refs;
         }() + "'/>",
         u"more memory"},
        {"nested entities", test::ReadFile(Fixture("entity_laughs_text.xml")), u"entity expansions"},
        {"nested entities in an attribute", test::ReadFile(Fixture("entity_laughs_attribute.xml")),
         u"entity expansions"},
    };
    for (const Case& c : cases) {
        // Each bomb is loaded once normally and once with ContinueAfterFatalError; the load must
        // stop either way.
        for (bool passOver : {false, true}) {
            SCOPED_TRACE(std::string(c.why) + (passOver ? ", continuing after fatal errors" : ""));
            CompareOptions options;
            options.ContinueAfterFatalError = passOver;
            options.ShowErrorMessages = 1;
            const Result r = LoadString(c.xml, options);
            EXPECT_EQ(r.outcome, LoadOutcome::Stopped);
            // Only the first 400 characters are printed, because a bomb can produce very long
            // message text.
            EXPECT_TRUE(Says(r, c.says)) << ToUtf8(r.messages.substr(0, 400));
            EXPECT_LT(r.seconds, kQuickSeconds);
        }
    }
}

// Many namespace declarations are refused with a message that names them, not entities.
TEST(BadInput, NamespaceDeclarationsBeyondTheBoundsAreNamed)
{
    const auto repeat = [](int n, const auto& piece) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += piece(i);
        return out;
    };
    // 2000 elements each declare a different prefix, p0 to p1999, which is twice the 1000 allowed
    // by fewNames.
    const std::string ownPrefixes =
        "<r>" + repeat(2000, [](int i) { return "<e xmlns:p" + std::to_string(i) + "='u'/>"; }) + "</r>";
    // 2000 distinct default namespace names, u0 to u1999, reach the same limit through names
    // instead of prefixes.
    const std::string ownNames =
        "<r>" + repeat(2000, [](int i) { return "<e xmlns='u" + std::to_string(i) + "'/>"; }) + "</r>";
    // The same prefix and name repeated 2000 times counts as one distinct pair, so it loads.
    const std::string samePrefix = "<r>" + repeat(2000, [](int) { return "<e xmlns:p='u'/>"; }) + "</r>";
    // All 20000 declarations sit in one start tag, so the per-tag memory bound is reached rather
    // than the count of distinct names.
    const std::string oneTag =
        "<r " + repeat(20000, [](int i) { return "xmlns:p" + std::to_string(i) + "='u' "; }) + "/>";
    const std::string entityInAttribute = "<!DOCTYPE r [<!ENTITY big '" + std::string(100000, 'x') + "'>]><r a='" +
                                          repeat(2000, [](int) { return "&big;"; }) + "'/>";
    LoadLimits fewNames = SmallLimits();
    fewNames.maxNamespaceNames = 1000;
    LoadLimits littleMemory = SmallLimits();
    // The parser's memory floor drops to 2 MiB and grows by one unit per input byte.
    littleMemory.parserMemoryFloor = 2 << 20;
    littleMemory.parserMemoryPerInputByte = 1;
    struct Case {
        const char* why;
        // The case holds references to the strings and limits above, which outlive the array.
        const std::string& xml;
        bool namespaces;
        const LoadLimits& limits;
        LoadOutcome outcome;
        std::u16string_view says;
    };
    const Case cases[] = {
        {"each element declares a prefix of its own", ownPrefixes, true, fewNames, LoadOutcome::Stopped,
         u"more than 1000 distinct namespace prefixes and names"},
        {"each element declares a namespace of its own", ownNames, true, fewNames, LoadOutcome::Stopped,
         u"more than 1000 distinct namespace prefixes and names"},
        {"the same declaration again and again", samePrefix, true, fewNames, LoadOutcome::Loaded, u""},
        {"declarations are plain attributes without namespaces", ownPrefixes, false, fewNames, LoadOutcome::Loaded,
         u""},
        {"one start tag declares more than the parser may keep", oneTag, true, littleMemory, LoadOutcome::Stopped,
         u"a start tag holds more attributes or namespace declarations than it can keep"},
        {"an entity used many times in an attribute", entityInAttribute, true, littleMemory, LoadOutcome::Stopped,
         u"its entities expand without bound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CompareOptions options;
        options.DoNamespaces = c.namespaces;
        const Result r = LoadString(c.xml, options, c.limits);
        EXPECT_EQ(r.outcome, c.outcome) << ToUtf8(r.messages.substr(0, 400));
        EXPECT_TRUE(Says(r, c.says)) << ToUtf8(r.messages.substr(0, 400));
        // Inputs without an entity declaration must not mention entities in their messages.
        if (c.xml.find("ENTITY") == std::string::npos) {
            EXPECT_FALSE(Says(r, u"entities")) << ToUtf8(r.messages.substr(0, 400));
        }
        EXPECT_LT(r.seconds, kQuickSeconds);
    }
}

TEST(BadInput, MissingFileAndFolder)
{
    ScratchFolder folder;
    const Result missing = LoadPath(folder / "none.xml");
    EXPECT_EQ(missing.outcome, LoadOutcome::Stopped);
    EXPECT_TRUE(Says(missing, u"unable to open primary document entity"));
    // A directory given as the document is refused with the same message as a missing file.
    const Result directory = LoadPath(folder.Path());
    EXPECT_EQ(directory.outcome, LoadOutcome::Stopped);
    EXPECT_TRUE(Says(directory, u"unable to open primary document entity"));
}

TEST(BadInput, FifosAreNeverOpenedForReading)
{
    ScratchFolder folder;
    const std::string fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A document that is a FIFO, and documents whose entity or DTD is one: nothing waits.
    const Result asDocument = LoadPath(fifo);
    EXPECT_EQ(asDocument.outcome, LoadOutcome::Stopped);
    // The entity names 'pipe', which is resolved next to entity.xml in the same folder and so
    // reaches the FIFO.
    const std::string entity = folder.Write("entity.xml", "<!DOCTYPE r [<!ENTITY p SYSTEM 'pipe'>]><r>&p;</r>");
    const Result viaEntity = LoadPath(entity);
    EXPECT_EQ(viaEntity.outcome, LoadOutcome::Stopped);
    EXPECT_TRUE(Says(viaEntity, u"unable to open external entity"));
    const std::string dtd = folder.Write("dtd.xml", "<!DOCTYPE r SYSTEM 'pipe'><r/>");
    const Result viaDtd = LoadPath(dtd);
    EXPECT_EQ(viaDtd.outcome, LoadOutcome::Stopped);
    EXPECT_TRUE(Says(viaDtd, u"unable to open DTD document"));
}

std::string Nested(int levels)
{
    std::string xml;
    // Seven characters per level: three for "<a>" and four for "</a>".
    xml.reserve(static_cast<size_t>(levels) * 7);
    for (int i = 0; i < levels; ++i)
        xml += "<a>";
    for (int i = 0; i < levels; ++i)
        xml += "</a>";
    return xml;
}

TEST(BadInput, DeepNestingIsRefusedAtTheLimit)
{
    // Default limits are used here, so the depth bound being tested is the programs' own.
    const LoadLimits limits;  // the programs' own bound
    // Exactly 10000 levels still loads.
    const Result atLimit = LoadString(Nested(10000), {}, limits);
    EXPECT_EQ(atLimit.outcome, LoadOutcome::Loaded);
    EXPECT_EQ(atLimit.tree->elementCount, 10000u);
    // One level over the bound, and far deeper inputs, must all stop quickly with the same
    // message.
    for (int levels : {10001, 100000, 1000000}) {
        SCOPED_TRACE(levels);
        const Result r = LoadString(Nested(levels), {}, limits);
        EXPECT_EQ(r.outcome, LoadOutcome::Stopped);
        EXPECT_TRUE(Says(r, u"nests elements deeper than 10000 levels")) << ToUtf8(r.messages);
        EXPECT_LT(r.seconds, kQuickSeconds);
    }
}

TEST(BadInput, AMillionSiblings)
{
    std::string xml = "<r>";
    // 3 + 4 × 1000000 + 4 = 4000007 characters, so the reserve covers the whole document.
    xml.reserve(4000010);
    for (int i = 0; i < 1000000; ++i)
        xml += "<a/>";
    xml += "</r>";
    const Result r = LoadString(xml);
    ASSERT_EQ(r.outcome, LoadOutcome::Loaded);
    EXPECT_EQ(r.tree->root->childCount, 1000000u);
    // All the siblings share the name "a", so they form one group of 1000000.
    ASSERT_EQ(r.tree->root->groupCount, 1u);
    EXPECT_EQ(r.tree->root->GroupSizes()[0], 1000000);
    EXPECT_EQ(r.tree->documentItem->descendantCount, 1000000u);
}

TEST(BadInput, NamesLongerThanANameTableBlock)
{
    // The same 5000-character string is used both as the element name and as its attribute's name.
    const std::string name(5000, 'n');
    const Result r = LoadString("<r><" + name + " " + name + "='v'/></r>");
    ASSERT_EQ(r.outcome, LoadOutcome::Loaded);
    EXPECT_EQ(r.tree->root->firstChild->NameForm().size(), 5000u);
    // The attribute text is the 5000-character name plus four further units.
    EXPECT_EQ(r.tree->root->firstChild->attrTextLength, 5000u + 4u);
}

}  // namespace
}  // namespace velmark
