// What result documents say must be what their sources said: values read back unchanged, mixed
// content written back as it stood, and one document element in every kind.
#include "engine/model/MixedRuns.h"
#include "engine/model/TreeWalk.h"
#include "tests/output/result/ResultTestSupport.h"


namespace velmark::test {
namespace {

class RoundTripValuesTest : public ResultFixture {
protected:
    // The first element named `name` in document order, or null.
    static const XMLNode* Find(const XMLTree& tree, std::u16string_view name)
    {
        const XMLNode* found = nullptr;
        ForEachPreOrder(tree.root, [&](XMLNode& e) {
            if (!found && e.NameForm() == name)
                found = &e;
        });
        return found;
    }
};

constexpr OutputKind kEveryKind[] = {OutputKind::Differences, OutputKind::Merge,   OutputKind::Common,
                                     OutputKind::Changed,     OutputKind::Deleted, OutputKind::DeletedAndChanged,
                                     OutputKind::Report,      OutputKind::XmlElement};

// Each pair holds an identical holder `v` and a changed holder `w` of the values, so that every
// kind writes one of them; whatever holder a result writes must read back as the source's.
TEST_F(RoundTripValuesTest, ValuesReadBackAsTheSourceSaidInEveryKind)
{
    struct Case {
        const char* why;
        const char* declaration;
        const char* attribute;  // as written in the source
        const char* text;
    };
    const Case cases[] = {
        {"tab, line feed and carriage return in an attribute", "", "x&#9;y&#xA;z&#xD;w", "plain"},
        {"carriage return in text", "", "1", "p&#xD;q&#xD;&#xA;r"},
        {"markup characters", "", "&lt;&amp;&quot;'&gt;", "&lt;&amp;&gt;\"'"},
        {"line ends of version 1.1 and a control character", "<?xml version=\"1.1\"?>",
         "a\xC2\x85" "b\xE2\x80\xA8" "c&#1;", "d\xC2\x85" "e\xE2\x80\xA8" "f&#1;"},
        {"line ends of version 1.1 in a 1.0 document are plain characters", "", "a\xC2\x85" "b\xE2\x80\xA8",
         "d\xC2\x85" "e\xE2\x80\xA8"},
        {"control characters in the white space of mixed content", "<?xml version=\"1.1\"?>", "1",
         "&#1;t&#1;<i/>u&#x1F;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string holders = std::string("<v a=\"") + c.attribute + "\">" + c.text + "</v><w a=\"" + c.attribute
            + "\">" + c.text + "</w>";
        Load(std::string(c.declaration) + "<r>" + holders + "<n>1</n></r>",
             std::string(c.declaration) + "<r><v a=\"" + c.attribute + "\">" + c.text
                 + "</v><w a=\"other\">other</w><n>2</n></r>");
        Compare();
        for (bool insertPI : {false, true}) {
            options.InsertPI = insertPI;
            for (OutputKind kind : kEveryKind) {
                SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + (insertPI ? " with instructions" : ""));
                const std::string written = Write(kind, first->root);
                LoadedText again = LoadText(written, options);
                ASSERT_EQ(again.outcome, LoadOutcome::Loaded) << written;
                EXPECT_TRUE(again.messages.empty()) << written;
                int holdersSeen = 0;
                for (std::u16string_view name : {u"v", u"w"}) {
                    const XMLNode* source = Find(*first, name);
                    const XMLNode* back = Find(*again.tree, name);
                    if (!back)
                        continue;
                    ++holdersSeen;
                    // With instructions a changed text carries the partner's text beside it; runs
                    // of mixed content whose child a kind leaves out become one run.
                    if (!(insertPI && name == u"w") && back->childCount == source->childCount) {
                        EXPECT_EQ(ToUtf8(back->Text()), ToUtf8(source->Text())) << written;
                    }
                    if (kind != OutputKind::Report) {
                        EXPECT_EQ(ToUtf8(back->AttrText()), ToUtf8(source->AttrText())) << written;
                    }
                }
                if (kind != OutputKind::Deleted) {
                    EXPECT_GT(holdersSeen, 0) << written;
                }
            }
        }
    }
}

// Mixed content: each run goes back between the children where it stood, with its own white
// space, and nothing is added inside the element; the tree's text stays the trimmed runs joined.
TEST_F(RoundTripValuesTest, MixedContentIsWrittenAsItStood)
{
    const std::string note = "<note>Out of print; <em>second <b>edition</b> </em> planned.\n  <i/>\n</note>";
    Load("<book>\n  <title>T</title>\n  " + note + "\n  <p>1</p>\n</book>", "<book><title>T</title>" + note + "<p>2</p></book>");
    Compare();
    const XMLNode* source = Find(*first, u"note");
    EXPECT_EQ(ToUtf8(source->Text()), "Out of print;planned.");
    EXPECT_EQ(ToUtf8(DisplayText(*source)), "Out of print; \u2026 planned.");
    EXPECT_TRUE(MixedRuns(*Find(*first, u"title")).Empty());  // data elements keep no runs
    EXPECT_TRUE(MixedRuns(*Find(*first, u"book")).Empty());
    for (OutputKind kind : {OutputKind::XmlElement, OutputKind::Merge, OutputKind::Common}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const std::string written = Write(kind, first->root);
        EXPECT_NE(written.find(note), std::string::npos) << "[" << written << "]";
        LoadedText again = LoadText(written, options);
        ASSERT_EQ(again.outcome, LoadOutcome::Loaded) << written;
        const XMLNode* back = Find(*again.tree, u"note");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(ToUtf8(back->Text()), ToUtf8(source->Text()));
        EXPECT_EQ(ToUtf8(DisplayText(*back)), ToUtf8(DisplayText(*source)));
    }
    // Element operations keep each run beside the child it stood before.
    XMLNode* em = const_cast<XMLNode*>(Find(*first, u"em"));
    first->ReleaseSubtree(em);
    EXPECT_NE(Write(OutputKind::XmlElement, first->root).find("<note>Out of print;  planned.\n  <i/>\n</note>"),
              std::string::npos);
}

// A changed start element is written once; the partner's differing attributes and text go into
// comments before it, and the result has one document element.
TEST_F(RoundTripValuesTest, ChangedStartElementStandsOnce)
{
    Load("<r a=\"1\" k=\"same\">x<c>1</c><d/></r>", "<r a=\"2\" k=\"same\">y<c>2</c></r>");
    Compare();
    options.InsertPI = 0;
    const std::string written = Write(OutputKind::Differences, first->root);
    EXPECT_EQ(written, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!-- a=\"2\" k=\"same\" -->\n<!-- y -->\n"
                       "<r a=\"1\" k=\"same\">x<c>1</c><c>2</c><d/></r>\n");
    LoadedText again = LoadText(written, options);
    EXPECT_EQ(again.outcome, LoadOutcome::Loaded) << written;
    EXPECT_TRUE(again.messages.empty()) << written;
}

}  // namespace
}  // namespace velmark::test
