// The tree a load builds: names, texts, attributes, hashes, positions, groups and the
// documentItem.
#include "tests/engine/TestUtil.h"

#include "engine/model/Hashing.h"
#include "engine/normalize/Normalize.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace velmark {
namespace {

using test::LoadFromString;
using test::LoadText;

// Walks the sibling list and returns the child at zero-based `index`, or nullptr when there are
// fewer children.
XMLNode* Child(XMLNode* parent, int index)
{
    XMLNode* c = parent->firstChild;
    while (c && index-- > 0)
        c = c->nextSibling;
    return c;
}

TEST(Loader, MixedContentRunsAreTrimmedAndConcatenated)
{
    // The runs are "  a  ", " b ", and "\n c\t" continued by the CDATA " d ". Trimmed at their
    // ends, they give "a", "b" and "c\t d". Joined, that is "abc\t d", six units.
    auto tree = LoadFromString("<r>  a  <c/> b <d>x</d>\n c\t<![CDATA[ d ]]></r>");
    ASSERT_NE(tree->root, nullptr);
    // Each run between element events is trimmed on its own; a CDATA section continues its run.
    EXPECT_EQ(tree->root->Text(), u"abc\t d");
    EXPECT_EQ(tree->root->textLength, 6u);
    EXPECT_EQ(tree->root->childCount, 2u);
    EXPECT_EQ(Child(tree->root, 1)->Text(), u"x");
    // An element with no text keeps a null text pointer, not an empty string.
    EXPECT_EQ(Child(tree->root, 0)->text, nullptr);
    // Counts the root as well as its two children.
    EXPECT_EQ(tree->elementCount, 3u);
    // The example of the element record: two spaces, a, two spaces, a child, a space, b, a space.
    auto example = LoadFromString("<e>  a  <k/> b </e>");
    EXPECT_EQ(example->root->Text(), u"ab");
    EXPECT_EQ(example->root->textLength, 2u);
}

TEST(Loader, AttributeTextKeepsDocumentOrderAndHashesIgnoreIt)
{
    // The second element swaps the attribute order, and the third doubles the space inside the
    // value of b.
    auto tree = LoadFromString("<r><e a='1' b='x y'/><e b='x y' a='1'/><e a='1' b='x  y'/></r>");
    const XMLNode* first = Child(tree->root, 0);
    const XMLNode* swapped = Child(tree->root, 1);
    const XMLNode* spaced = Child(tree->root, 2);
    // Attributes are written name=, then the value between the two marker characters, one space
    // between attributes, in the order written.
    EXPECT_EQ(first->AttrText(), u"a=\u08FE1\u08FF b=\u08FEx y\u08FF");
    EXPECT_EQ(first->attrTextLength, first->AttrText().size());
    EXPECT_EQ(swapped->AttrText(), u"b=\u08FEx y\u08FF a=\u08FE1\u08FF");
    // Every mode's hash ignores attribute order, even though the attribute text keeps it.
    for (int m = 0; m < kModes; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(first->AttrHash(m), swapped->AttrHash(m));
    }
    EXPECT_EQ(first->attrWeight, swapped->attrWeight);
    // Weight per attribute: name length + 3 + the value's non-white-space count.
    EXPECT_EQ(first->attrWeight, (1u + 3 + 1) + (1u + 3 + 2));
    // White space inside a value counts in mode 0 only.
    EXPECT_NE(first->AttrHash(0), spaced->AttrHash(0));
    EXPECT_EQ(first->AttrHash(1), spaced->AttrHash(1));
}

TEST(Loader, OwnTextIsHashedInAllFourModes)
{
    // "A b", "a B" and "Ab" differ in case, in spacing, or in both.
    auto tree = LoadFromString("<r><t>A b</t><t>a B</t><t>Ab</t></r>");
    const XMLNode* upper = Child(tree->root, 0);
    const XMLNode* lower = Child(tree->root, 1);
    const XMLNode* joined = Child(tree->root, 2);
    const ValueHash expected = HashValue(u"A b");
    for (int m = 0; m < kModes; ++m)
        EXPECT_EQ(upper->TextHash(m), expected.mode[m]);
    // "A b" has two characters that are not white space.
    EXPECT_EQ(upper->textWeight, 2u);
    EXPECT_NE(upper->TextHash(0), lower->TextHash(0));
    // Mode 2 folds case but still tells "A b" from "Ab". Mode 1 ignores the spacing, and mode 3
    // ignores both case and spacing.
    EXPECT_EQ(upper->TextHash(2), lower->TextHash(2));
    EXPECT_EQ(upper->TextHash(1), joined->TextHash(1));
    EXPECT_NE(upper->TextHash(2), joined->TextHash(2));
    EXPECT_EQ(upper->TextHash(3), joined->TextHash(3));
}

TEST(Loader, NameCaseRules)
{
    struct Case {
        const char* why;
        uint32_t elementCase;
        uint32_t attributeCase;
        bool sameElementId;
        bool sameAttrHash;
    };
    const Case cases[] = {
        {"both case-sensitive", 1, 1, false, false},
        {"element names fold case", 0, 1, true, false},
        {"attribute names fold case", 1, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CompareOptions options;
        options.XMLElementCaseSensitive = c.elementCase;
        options.XMLAttributeCaseSensitive = c.attributeCase;
        // A fresh NameTable per case, so name ids assigned under one case rule are not reused
        // under another.
        NameTable names;
        auto tree = LoadFromString("<r><Item Key='v'/><ITEM KEY='v'/></r>", options, nullptr, LoadVariant::Visual, names);
        const XMLNode* a = Child(tree->root, 0);
        const XMLNode* b = Child(tree->root, 1);
        EXPECT_EQ(a->NameId() == b->NameId(), c.sameElementId);
        EXPECT_EQ(a->AttrHash(0) == b->AttrHash(0), c.sameAttrHash);
        // Each written form is kept for output.
        EXPECT_EQ(a->NameForm(), u"Item");
        EXPECT_EQ(b->NameForm(), u"ITEM");
        // Children are grouped by name id, so folding the element case puts both children in one
        // group.
        EXPECT_EQ(tree->root->groupCount, c.sameElementId ? 1u : 2u);
    }
}

TEST(Loader, RepeatedNamesKeepTheirFormsAndIds)
{
    // Forms alike in length and in their first and last characters, alternating, with and
    // without the element case rule.
    for (const bool caseSensitive : {true, false}) {
        SCOPED_TRACE(caseSensitive ? "case-sensitive" : "case-insensitive");
        CompareOptions options;
        options.XMLElementCaseSensitive = caseSensitive;
        NameTable names;
        // "Item", "ItEm" and "Itam" share their length and their first and last characters, and
        // forms alternate.
        auto tree = LoadFromString("<r><Item/><ItEm/><Item/><ItEm/><Itam/><Item/></r>", options, nullptr,
                                   LoadVariant::Library, names);
        const char16_t* forms[] = {u"Item", u"ItEm", u"Item", u"ItEm", u"Itam", u"Item"};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Child(tree->root, i)->NameForm(), forms[i]) << i;
        EXPECT_EQ(Child(tree->root, 0)->NameId() == Child(tree->root, 1)->NameId(), !caseSensitive);
        EXPECT_EQ(Child(tree->root, 0)->NameId(), Child(tree->root, 5)->NameId());
        EXPECT_NE(Child(tree->root, 0)->NameId(), Child(tree->root, 4)->NameId());
        // Case-sensitive: Item, ItEm and Itam make 3 groups. Folded: Item and ItEm merge, making
        // 2.
        EXPECT_EQ(tree->root->groupCount, caseSensitive ? 3u : 2u);
    }
}

TEST(Loader, IgnoreNamespacesTakesLocalNames)
{
    const char* xml = "<p:r xmlns:p='urn:x' p:a='1'><p:c/></p:r>";
    struct Case {
        const char* why;
        bool doNamespaces;
        uint32_t ignoreNamespaces;
        std::u16string_view root;
        std::u16string_view attrPrefix;
    };
    // With IgnoreNamespaces set, prefixes are dropped from names: "p:r" becomes "r" and "xmlns:p"
    // becomes "p". This holds even with namespace processing off.
    const Case cases[] = {
        {"qualified names", true, 0, u"p:r", u"xmlns:p="},
        {"local names", true, 1, u"r", u"p="},
        {"local names without namespace processing", false, 1, u"r", u"p="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CompareOptions options;
        options.DoNamespaces = c.doNamespaces;
        options.IgnoreNamespaces = c.ignoreNamespaces;
        auto loaded = LoadText(xml, options);
        ASSERT_EQ(loaded.outcome, LoadOutcome::Loaded);
        EXPECT_EQ(loaded.tree->root->NameForm(), c.root);
        EXPECT_EQ(loaded.tree->root->AttrText().substr(0, c.attrPrefix.size()), c.attrPrefix);
        EXPECT_TRUE(loaded.messages.empty());
    }
}

TEST(Loader, PositionsComeFromTheEventBeforeEachTag)
{
    // Comments and processing instructions leave no trace but move the next element's position.
    const char* xml =
        "<r>\n"
        "  <a>x</a><!-- note -->\n"
        "  <?pi data?><b\n"
        "     c='1'>\n"
        "  </b>\n"
        "</r>";
    auto tree = LoadFromString(xml);
    const XMLNode* r = tree->root;
    const XMLNode* a = Child(tree->root, 0);
    const XMLNode* b = Child(tree->root, 1);
    ASSERT_EQ(r->childCount, 2u);
    // Lines are zero-based here. Columns are one-based: "  <a>" starts at column 3.
    EXPECT_EQ(r->line, 0);
    EXPECT_EQ(a->line, 1);
    EXPECT_EQ(a->column, 3u);
    EXPECT_EQ(a->lineSpan, 0u);
    // On the line "  <a>x</a>", the end tag's ">" is at column 10, and 11 is the column just after
    // it.
    EXPECT_EQ(a->endColumn, 11u);
    EXPECT_EQ(b->line, 2);
    // On its line, "  <?pi data?>" takes 13 columns, so <b starts at 14.
    EXPECT_EQ(b->column, 14u);
    EXPECT_EQ(b->lineSpan, 2u);
    EXPECT_EQ(r->lineSpan, 5u);
    EXPECT_EQ(tree->lineCount, 6u);

    // Inside an internal entity the positions stay those of the document around the reference.
    auto withEntity = LoadFromString("<!DOCTYPE r [<!ENTITY e '<x>t</x>'>]>\n<r>\n  &e;<y/>\n  <z/>\n</r>");
    const XMLNode* x = Child(withEntity->root, 0);
    const XMLNode* y = Child(withEntity->root, 1);
    const XMLNode* z = Child(withEntity->root, 2);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(x->line, 2);
    // Elements from the entity take the column just after the "&e;" at columns 3 to 5, the same
    // column as the <y/> that follows.
    EXPECT_EQ(x->column, 6u);
    EXPECT_EQ(x->endColumn, 6u);
    EXPECT_EQ(y->line, 2);
    EXPECT_EQ(y->column, 6u);
    EXPECT_EQ(z->line, 3);
    EXPECT_EQ(z->column, 3u);

    // White space the DTD makes ignorable moves the next element's position like text does.
    auto ignorable = LoadFromString(
        "<!DOCTYPE r [<!ELEMENT r (a)*><!ELEMENT a EMPTY>]>\n<r>\n    <a/>\n  <a/>\n</r>");
    ASSERT_EQ(ignorable->root->childCount, 2u);
    EXPECT_EQ(Child(ignorable->root, 0)->line, 2);
    // Indents of four and two spaces put the two <a/> at columns 5 and 3.
    EXPECT_EQ(Child(ignorable->root, 0)->column, 5u);
    EXPECT_EQ(Child(ignorable->root, 1)->line, 3);
    EXPECT_EQ(Child(ignorable->root, 1)->column, 3u);
}

// An element's position is where its start tag begins, whatever markup stood before it.
TEST(Loader, ElementPositionIsWhereItsStartTagBegins)
{
    struct Case {
        const char* why;
        const char* xml;
        std::vector<int> path;  // child indexes from the root
        int line;               // 1-based, as shown to users
        uint32_t column;
    };
    // Worked columns: "<!DOCTYPE r [" is 13 units and "<!ELEMENT r ANY>" is 16, and "]>" brings
    // that to 31, so <r> starts at 32. The XML declaration is 21 units, giving 22. The three
    // byte-order-mark bytes take no column. <b x='1'/> spans columns 8 to 17, so <c> starts at 18.
    const Case cases[] = {
        {"root after a DOCTYPE line", "<?xml version=\"1.0\"?>\n<!DOCTYPE r>\n<r/>", {}, 3, 1},
        {"root after a DOCTYPE with an internal subset",
         "<!DOCTYPE r [\n<!ELEMENT r ANY>\n]>\n\n  <r/>", {}, 5, 3},
        {"root right after an internal subset", "<!DOCTYPE r [<!ELEMENT r ANY>]><r/>", {}, 1, 32},
        {"root right after a DOCTYPE", "<!DOCTYPE r><r/>", {}, 1, 13},
        {"root right after a DOCTYPE with a space before its end", "<!DOCTYPE r ><r/>", {}, 1, 14},
        {"root after a comment", "<!-- note -->\n  <r/>", {}, 2, 3},
        {"root after a processing instruction", "<?pi data?>\n\n<r/>", {}, 3, 1},
        {"root right after the XML declaration", "<?xml version=\"1.0\"?><r/>", {}, 1, 22},
        {"root after the XML declaration's line", "<?xml version=\"1.0\"?>\n\t<r/>", {}, 2, 2},
        {"root after a byte order mark", "\xEF\xBB\xBF<r/>", {}, 1, 1},
        {"first of several elements on one line", "<r><a/><b x='1'/><c>t</c></r>", {0}, 1, 4},
        {"empty element before it on the line", "<r><a/><b x='1'/><c>t</c></r>", {1}, 1, 8},
        {"element with text after others on the line", "<r><a/><b x='1'/><c>t</c></r>", {2}, 1, 18},
        {"after a comment and a PI in content", "<r><!--c--><?p?><a/></r>", {0}, 1, 17},
        {"after CDATA", "<r><![CDATA[x]]><a/></r>", {0}, 1, 17},
        {"start tag over several lines", "<r>\n<a\n x='1'/></r>", {0}, 2, 1},
        {"nested on one line after text", "<r>ab<a><b/></a></r>", {0, 0}, 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto tree = LoadFromString(c.xml);
        XMLNode* node = tree->root;
        for (int index : c.path)
            node = node ? Child(node, index) : nullptr;
        ASSERT_NE(node, nullptr);
        // The stored line is zero-based, while the cases give lines as users see them.
        EXPECT_EQ(node->line + 1, c.line);
        EXPECT_EQ(node->column, c.column);
    }
}

TEST(Loader, DocumentItemNeedsTwoElements)
{
    auto single = LoadFromString("<only/>");
    EXPECT_EQ(single->documentItem, nullptr);
    EXPECT_EQ(single->elementCount, 1u);

    // The final newline makes this document four lines long.
    auto two = LoadFromString("<r>\n<a/>\n</r>\n");
    ASSERT_NE(two->documentItem, nullptr);
    const XMLNode* item = two->documentItem;
    EXPECT_TRUE(item->IsDocumentItem());
    EXPECT_EQ(item->descendantCount, 1u);
    // The document item is its own partner and is not linked after the root as a sibling.
    EXPECT_EQ(item->partner, item);
    // Its span reaches the last line of the document.
    EXPECT_EQ(item->lineSpan, two->lineCount);
    EXPECT_EQ(two->lineCount, 4u);
    EXPECT_EQ(two->root->nextSibling, nullptr);
}

TEST(Loader, ChildGroupsFollowFirstAppearance)
{
    // Names first appear in the order b, a, c, so those are the groups, with sizes 3, 2 and 1.
    auto tree = LoadFromString("<r><b/><a/><b/><c/><a/><b/></r>");
    const XMLNode* r = tree->root;
    ASSERT_EQ(r->groupCount, 3u);
    const XMLNode* b = Child(tree->root, 0);
    const XMLNode* a = Child(tree->root, 1);
    const XMLNode* c = Child(tree->root, 3);
    EXPECT_EQ(r->groupNames[0], b->NameId());
    EXPECT_EQ(r->groupNames[1], a->NameId());
    EXPECT_EQ(r->groupNames[2], c->NameId());
    EXPECT_EQ(r->GroupSizes()[0], 3);
    EXPECT_EQ(r->GroupSizes()[1], 2);
    EXPECT_EQ(r->GroupSizes()[2], 1);
    // A child's path hash is its parent's path hash times 17 plus its name id, in wrapping 32-bit
    // arithmetic, and is then stored as a signed value.
    EXPECT_EQ(b->pathHash, static_cast<int32_t>(static_cast<uint32_t>(r->pathHash) * 17u + uint32_t(b->NameId())));
}

// Children left out of the groups would be compared as missing: the load fails instead, after
// one box.
TEST(Loader, MoreDistinctChildNamesThanTheGroupTableHoldsFailTheLoad)
{
    // <x> has exactly kMaxGroups distinct child names and fits. <y> has one more name, so the load
    // fails on <y>. The single "Too many elements" message shows that the failure is reported
    // once.
    std::string xml = "<r><x>";
    for (uint32_t i = 0; i < XMLTree::kMaxGroups; ++i)
        xml += "<n" + std::to_string(i) + "/>";
    xml += "</x><y>";
    for (uint32_t i = 0; i <= XMLTree::kMaxGroups; ++i)
        xml += "<n" + std::to_string(i) + "/>";
    xml += "</y></r>";
    auto loaded = LoadText(xml);
    EXPECT_NE(loaded.outcome, LoadOutcome::Loaded);
    ASSERT_GE(loaded.messages.size(), 1u);
    EXPECT_EQ(loaded.messages[0].text, u"Too many elements");
    EXPECT_EQ(loaded.messages[0].caption, u"Application Error");
    EXPECT_EQ(std::count_if(loaded.messages.begin(), loaded.messages.end(),
                            [](const Message& m) { return m.text == u"Too many elements"; }),
              1);
}

TEST(Loader, DatesAndNumbersAreNormalizedBeforeHashing)
{
    CompareOptions options;
    options.SetNormalizeDate(1);
    options.NormalizeNumber = 1;
    // The ISO date and the US date are the same day. "1,234.50" and "1234.5" are the same number,
    // both as text and as an attribute value.
    const char* xml = "<r><d>2024-03-12</d><d>3/12/2024</d><n v='1,234.50'>1,234.50</n><n v='1234.5'>1234.5</n>"
                      "<s>2024-03-12</s></r>";
    auto tree = LoadFromString(xml, options);
    const XMLNode* iso = Child(tree->root, 0);
    const XMLNode* us = Child(tree->root, 1);
    const XMLNode* grouped = Child(tree->root, 2);
    const XMLNode* plain = Child(tree->root, 3);
    // A date adds its value to all four modes and weighs 10.
    for (int m = 0; m < kModes; ++m)
        EXPECT_EQ(iso->TextHash(m), us->TextHash(m));
    EXPECT_EQ(iso->textWeight, 10u);
    EXPECT_EQ(iso->TextHash(0), *NormalizeDateValue(u"2024-03-12", options.FlagNormalizeDate));
    EXPECT_EQ(grouped->TextHash(0), plain->TextHash(0));
    EXPECT_EQ(grouped->AttrHash(0), plain->AttrHash(0));

    // Without the normalize options, the same pairs hash differently.
    auto raw = LoadFromString(xml);
    EXPECT_NE(Child(raw->root, 0)->TextHash(0), Child(raw->root, 1)->TextHash(0));
    EXPECT_NE(Child(raw->root, 2)->AttrHash(0), Child(raw->root, 3)->AttrHash(0));
}

TEST(Loader, DoctypeEntitiesAndEncodingAreRecorded)
{
    const char* xml =
        "<?xml version='1.0' encoding='ISO-8859-1'?>\n"
        "<!DOCTYPE r PUBLIC '-//V//DTD R//EN' 'r.dtd' [<!ENTITY who 'world'><!ENTITY empty ''>]>\n"
        "<r>hello &who;</r>";
    CompareOptions options;
    options.SchemaValidation = 1;  // the system id names no file
    auto loaded = LoadText(xml, options);
    ASSERT_EQ(loaded.outcome, LoadOutcome::Loaded);
    const XMLTree& t = *loaded.tree;
    EXPECT_EQ(t.doctypeName, u"r");
    EXPECT_EQ(t.doctypePublicId, u"-//V//DTD R//EN");
    EXPECT_EQ(t.doctypeSystemId, u"r.dtd");
    EXPECT_EQ(t.encoding, u"ISO-8859-1");
    EXPECT_EQ(t.root->Text(), u"hello world");
    ASSERT_NE(t.entities.Find(u"who"), nullptr);
    // "world" has length 5, while the empty entity reports 1.
    EXPECT_EQ(t.entities.Find(u"who")->valueLength, 5u);
    EXPECT_EQ(t.entities.Find(u"empty")->valueLength, 1u);

    auto plain = LoadFromString("<r/>");
    EXPECT_TRUE(plain->doctypeName.empty());
}

TEST(Loader, LongTextsAndAttributeListsAreKeptWhole)
{
    // Texts far beyond 65536 units and attribute lists beyond 131072 units lose nothing, so a
    // difference at their very end still shows.
    const std::string text(200000, 'x');
    const std::string value(70000, 'v');
    // Each text and each attribute value differs from its twin only in one extra unit at the very
    // end.
    const std::string xml = "<r><t>" + text + "</t><t>" + text + "y</t><a p='" + value + "' q='" + value +
                            "'/><a p='" + value + "' q='" + value + "z'/></r>";
    auto tree = LoadFromString(xml);
    const XMLNode* t1 = Child(tree->root, 0);
    const XMLNode* t2 = Child(tree->root, 1);
    const XMLNode* a1 = Child(tree->root, 2);
    const XMLNode* a2 = Child(tree->root, 3);
    EXPECT_EQ(t1->textLength, 200000u);
    EXPECT_EQ(t2->textLength, 200001u);
    EXPECT_NE(t1->TextHash(0), t2->TextHash(0));
    // Each attribute is "p=" or "q=" (2 units), two markers (2 units) and 70000 value units. Two
    // attributes plus one separating space give 140009.
    EXPECT_EQ(a1->attrTextLength, 2 * (2 + 2 + 70000) + 1u);
    EXPECT_EQ(a1->AttrText().back(), kAttrCloseQuote);
    // The last two units of the second list are "z" and the closing marker.
    EXPECT_EQ(a2->AttrText().substr(a2->attrTextLength - 2), u"z\u08FF");
    EXPECT_NE(a1->AttrHash(0), a2->AttrHash(0));
}

TEST(Loader, LongTextsKeepTheirExactTrimmedContent)
{
    // Long texts are trimmed and joined as short ones, whether or not they were kept as collected.
    const std::string big(40000, 'x');
    struct Case {
        const char* why;
        std::string content;
        std::string expected;
    } cases[] = {
        {"plain", big + "y", big + "y"},
        {"white space around", " \n\t" + big + "y \n ", big + "y"},
        {"a comment before and a blank run", "<!-- c -->  \n" + big + "y\n", big + "y"},
        {"a comment inside the run", "a <!-- c --> " + big, "a  " + big},
        {"a run around a child", " a <k/> " + big + " ", "a" + big},
        {"a CDATA section", "<![CDATA[ " + big + " ]]>  ", big},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The same content in <t> and in <u> lets the two mode-0 text hashes be compared.
        auto tree = LoadFromString("<r><t>" + c.content + "</t><u>" + c.content + "</u></r>");
        ASSERT_NE(tree->root, nullptr);
        for (int i = 0; i < 2; ++i) {
            const XMLNode* t = Child(tree->root, i);
            ASSERT_NE(t->text, nullptr);
            EXPECT_EQ(t->Text(), std::u16string(c.expected.begin(), c.expected.end()));
            // The stored text is followed by a terminating zero unit.
            EXPECT_EQ(t->text[t->textLength], u'\0');
        }
        EXPECT_EQ(Child(tree->root, 0)->TextHash(0), Child(tree->root, 1)->TextHash(0));
    }
}

TEST(Loader, ProgressCountsElementsAttributesAndText)
{
    NameTable names;
    RecordingSink sink;
    MessageRouter router(&sink);
    CompareOptions options;
    Loader loader(options, names, router);
    uint64_t lastReported = 0;
    // Keeps the last value passed to the callback, which is the amount consumed so far.
    loader.SetProgress([&](uint64_t consumed) { lastReported = consumed; });
    XMLTree tree;
    const std::string big(70000, 'x');
    EXPECT_EQ(loader.LoadBuffer("<r a='12'>" + big + "<c>  hi </c></r>", u"p.xml", tree), LoadOutcome::Loaded);
    // 20 per element, the attribute text (a=, quotes, 12), and each stored run.
    EXPECT_EQ(loader.ProgressCount(), 2 * 20u + 6u + 70000u + 2u);
    // The large text run pushes the count past 65536, so the callback reports at least that much.
    EXPECT_GE(lastReported, 65536u);
}

TEST(Loader, TextsCanBeLeftOutWhileTheirHashesStay)
{
    const char* xml = "<r><e a='1'>some text</e></r>";
    auto kept = LoadFromString(xml);
    RecordingSink sink;
    MessageRouter router(&sink);
    CompareOptions options;
    Loader loader(options, test::SharedNames(), router, LoadVariant::Library);
    // Both kinds of text are left out of the tree. The lengths, hashes and weights must still
    // match those of a normal load.
    loader.SetKeepTexts(false, false);
    XMLTree dropped;
    ASSERT_EQ(loader.LoadBuffer(xml, u"t.xml", dropped), LoadOutcome::Loaded);
    const XMLNode* a = kept->root->firstChild;
    const XMLNode* b = dropped.root->firstChild;
    EXPECT_EQ(b->text, nullptr);
    EXPECT_EQ(b->attrText, nullptr);
    EXPECT_EQ(b->textLength, a->textLength);
    EXPECT_EQ(b->TextHash(0), a->TextHash(0));
    EXPECT_EQ(b->AttrHash(0), a->AttrHash(0));
    EXPECT_EQ(b->textWeight, a->textWeight);
    EXPECT_EQ(b->attrWeight, a->attrWeight);
}

}  // namespace
}  // namespace velmark
