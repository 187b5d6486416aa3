// The bodies of every kind of result document, byte for byte against fixtures.
#include "tests/output/result/ResultTestSupport.h"

namespace velmark::test {
namespace {

// Adds nothing to ResultFixture. Each test loads and compares its own pair, then changes options
// between writes. This works because Write builds a new ResultDocument from the fixture's options
// and rules at every call.
class ResultWalksTest : public ResultFixture {};

// The "shop" pair: an identical item, an item whose attribute and one child changed, a changed
// text, an ignored subtree ("audit"), a deleted grandchild ("gone") and an added child ("fresh").
TEST_F(ResultWalksTest, EveryKindOfTheShopPair)
{
    // One row per written result. Each row states all three flags, because the loop sets them on
    // the shared options and rules before every write instead of keeping the previous row's
    // values.
    struct Case {
        const char* why;
        OutputKind kind;
        bool insertPI;
        bool includeIgnored;
        bool entireItem;
        const char* expected;
    };
    const Case cases[] = {
        {"differences: changed pairs twice", OutputKind::Differences, false, false, false, "shop-980.xml"},
        {"differences with instructions", OutputKind::Differences, true, false, false, "shop-980-pi.xml"},
        {"differences with the ignored subtree", OutputKind::Differences, true, true, false, "shop-980-pi-ignored.xml"},
        {"merge", OutputKind::Merge, false, false, false, "shop-981.xml"},
        {"merge with instructions", OutputKind::Merge, true, false, false, "shop-981-pi.xml"},
        {"common", OutputKind::Common, false, false, false, "shop-982.xml"},
        {"changed", OutputKind::Changed, false, false, false, "shop-983.xml"},
        {"deleted", OutputKind::Deleted, false, false, false, "shop-984.xml"},
        {"deleted with the ignored subtree", OutputKind::Deleted, false, true, false, "shop-984-ignored.xml"},
        {"deleted and changed", OutputKind::DeletedAndChanged, false, false, false, "shop-985.xml"},
        {"deleted and changed, item entire", OutputKind::DeletedAndChanged, false, false, true, "shop-985-entire.xml"},
        {"common, item entire", OutputKind::Common, false, false, true, "shop-982-entire.xml"},
        {"report", OutputKind::Report, false, false, false, "shop-986.xml"},
    };
    // Added before LoadPair, because the trees are loaded through hooks built on these rules and
    // compared with them.
    ASSERT_EQ(rules.IgnoreRules().AddRuleFromText(u"shop>audit 0"), RuleResult::Done);
    LoadPair("shop");
    // One comparison serves every row; only the writing options and the entire-element rules
    // change between rows.
    Compare();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        options.InsertPI = c.insertPI;
        options.IncludeIgnoredElements = c.includeIgnored;
        // Cleared on every row, so one row's entire-element rule does not carry into the rows
        // after it; only rows with entireItem set add shop>item back.
        rules.EntireElements().Clear();
        if (c.entireItem) {
            ASSERT_EQ(rules.EntireElements().AddFromText(u"shop>item"), RuleResult::Done);
        }
        const std::string written = Write(c.kind, first->root);
        ExpectFixture(written, c.expected);
        // Without includeIgnored, the text "audit" may not appear anywhere in the written bytes,
        // whatever the kind.
        if (!c.includeIgnored) {
            EXPECT_EQ(written.find("audit"), std::string::npos);
        }
    }
}

TEST_F(ResultWalksTest, StartingInTheSecondDocumentMakesItTheFirst)
{
    LoadPair("shop");
    Compare();
    options.InsertPI = 1;
    // The start node belongs to the second tree, so the walk takes that document as the first
    // side; its own fixture holds the expected bytes.
    ExpectFixture(Write(OutputKind::Differences, second->root), "shop-980-pi-from-second.xml");
}

TEST_F(ResultWalksTest, ReportOfAChangedRootAttribute)
{
    LoadPair("root");
    Compare();
    ExpectFixture(Write(OutputKind::Report, first->root), "root-986.xml");
}

TEST_F(ResultWalksTest, IdenticalDocumentsKeepOnlyTheRoot)
{
    // The same text is loaded twice, so every pair compares as identical.
    const char* xml = "<r>top<a>1</a><b x=\"1\"/></r>";
    Load(xml, xml);
    Compare();
    for (OutputKind kind : {OutputKind::Differences, OutputKind::Changed}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // The text stands between the start tag and the children, so no line end is added there.
        EXPECT_EQ(Write(kind, first->root), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>top</r>\n");
    }
    // Report keeps neither the children nor the root's text, so the root is written as an empty
    // element.
    EXPECT_EQ(Write(OutputKind::Report, first->root), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>\n");
}

TEST_F(ResultWalksTest, SavedElementCarriesTheOldTextAfterAComparison)
{
    LoadPair("shop");
    Compare();
    options.InsertPI = 1;
    // The third child of the first root in sibling order; the expected text below shows it is the
    // item with sku B2.
    XMLNode* changedItem = first->root->firstChild->nextSibling->nextSibling;
    ExpectFixture(Write(OutputKind::XmlElement, changedItem), "shop-568-item.xml");
    // Without instructions, only the first document's element is written, with a line feed between
    // its children since it holds no text of its own.
    options.InsertPI = 0;
    EXPECT_EQ(Write(OutputKind::XmlElement, changedItem),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<item sku=\"B2\" color=\"red\">\n<price>20</price>\n<qty>1</qty>\n</item>\n");
}

TEST_F(ResultWalksTest, SavedElementWithoutComparisonSkipsIgnoredOnlyWhenAsked)
{
    // Only one tree is loaded and nothing is compared, so second stays null, and Request counts a
    // null side as possibly holding version 1.1 text.
    first = LoadOne("<a><b>x</b><c/></a>");
    // The ignore state is set by hand instead of by a rule; with it, b is left out until
    // IncludeIgnoredElements is set.
    first->root->firstChild->ignoreState = kIgnoredAlone;
    EXPECT_EQ(Write(OutputKind::XmlElement, first->root), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n<c/>\n</a>\n");
    options.IncludeIgnoredElements = 1;
    EXPECT_EQ(Write(OutputKind::XmlElement, first->root),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n<b>x</b>\n<c/>\n</a>\n");
}

// Nesting deeper than any call stack would take in a recursive walk.
TEST_F(ResultWalksTest, TenThousandLevelsInEveryKind)
{
    // kDepth - 1 d elements wrap the leaf, so with 10000 the leaf e sits on the 10000th level.
    constexpr int kDepth = 10000;
    auto deep = [&](const char* leaf) {
        std::string xml;
        for (int i = 0; i < kDepth - 1; ++i) xml += "<d>";
        xml += leaf;
        for (int i = 0; i < kDepth - 1; ++i) xml += "</d>";
        return xml;
    };
    // The two trees differ only at the bottom: the first ends in e with text 1, the second in e
    // with text 2 plus an added f.
    Load(deep("<e>1</e>"), deep("<e>2</e><f/>"));
    Compare();
    options.InsertPI = 1;
    // Runs every kind numbered from kFirstResultKind to kLastResultKind, converting each number
    // back to OutputKind.
    for (uint32_t kind = kFirstResultKind; kind <= kLastResultKind; ++kind) {
        SCOPED_TRACE(kind);
        const std::string written = Write(static_cast<OutputKind>(kind), first->root);
        // Common keeps no identical pair below the root, Deleted no element of the first
        // document that lacks a partner.
        const bool keepsPath = kind != static_cast<uint32_t>(OutputKind::Common)
            && kind != static_cast<uint32_t>(OutputKind::Deleted);
        // The e element counts as kept whether it is written with its text or as an empty tag.
        EXPECT_EQ(written.find("<e>") != std::string::npos || written.find("<e/>") != std::string::npos, keepsPath);
    }
}

}  // namespace
}  // namespace velmark::test
