// The load-time steps of ignore rules and keys as the loader runs them through LoadHooks, and
// the summaries the library adds up while loading.
#include "tests/engine/TestUtil.h"

#include "engine/loader/Summaries.h"
#include "engine/model/Hashing.h"
#include "engine/model/TreeWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmark {
namespace {

using test::LoadFromString;

// Walks the sibling list from the first child and returns the child at zero-based `index`, or
// nullptr when the parent has fewer children. For example, index 2 follows firstChild and then two
// nextSibling links.
XMLNode* Child(XMLNode* parent, int index)
{
    XMLNode* c = parent->firstChild;
    while (c && index-- > 0)
        c = c->nextSibling;
    return c;
}

// A rule on elements named "e": its condition holds when attribute "when" (or, with no such
// attribute, the text) equals "yes"; it lists attribute "skip" as ignored; "noise" is a common
// ignored attribute; "id" is the key attribute of "e"; children "k" are key children.
class ScriptedHooks : public LoadHooks {
public:
    // Only its address is used: FindRule hands out &kRule, so a non-null rule pointer in later
    // hooks means an element named "e" was matched.
    static constexpr int kRule = 1;
    // Copied into every LoadRule that FindRule returns. The key and summary tests set both this
    // and `condition` to false.
    bool specified = true;
    bool condition = true;
    // SpecifiedStayIgnored returns this when no condition was evaluated for the element, which
    // lets the "target missing" cases pick between the two outcomes.
    bool ignoreIfMissing = false;
    // One entry for each EvaluateCondition call the rule answered, "attribute" or "text", so a
    // test can check both the order and the number of evaluations.
    std::vector<std::string> calls;

    // Elements with any name other than "e" get an empty LoadRule.
    LoadRule FindRule(const XMLNode& element) override
    {
        if (element.NameForm() != u"e")
            return {};
        return {&kRule, condition, specified};
    }
    // Answers only for the hash of "when" and for hash 0, which it records as the text. Every
    // other attribute returns 0 and is not recorded. "yes" gives 0xC0 and any other text 0x80,
    // which the tests read back from the top two bits of ignoreFlags.
    uint8_t EvaluateCondition(const LoadRule&, uint32_t targetHash, std::u16string_view text) override
    {
        const uint32_t when = NameHash32(u"when", true);
        if (targetHash != when && targetHash != 0)
            return 0;
        calls.push_back(targetHash == 0 ? "text" : "attribute");
        return text == u"yes" ? 0xC0 : 0x80;
    }
    bool IsCommonIgnored(uint32_t hash) override { return hash == NameHash32(u"noise", true); }
    bool Lists(const LoadRule&, uint32_t hash) override { return hash == NameHash32(u"skip", true); }
    // All three checks must pass: the element's name, the hash and the written name. An "id" on
    // any other element, such as the <x> in the key test, is therefore not a key.
    bool IsKeyAttribute(const XMLNode& element, uint32_t hash, std::u16string_view name) override
    {
        return element.NameForm() == u"e" && hash == NameHash32(u"id", true) && name == u"id";
    }
    // Once the condition has been evaluated, the element stays ignored exactly when the condition
    // applied. Before that, the ignoreIfMissing setting decides.
    bool SpecifiedStayIgnored(const LoadRule&, const XMLNode& element) override
    {
        if (element.ignoreFlags & kConditionEvaluated)
            return (element.ignoreFlags & kConditionApplies) != 0;
        return ignoreIfMissing;
    }
    // At the end tag, a ruled element whose text is "drop" becomes wholly ignored. The library
    // test depends on this to leave that subtree out of the summaries.
    void ElementEnded(XMLNode& element, const LoadRule& rule) override
    {
        if (rule.rule && element.Text() == u"drop")
            element.ignoreState = kIgnoredEntire;
    }
    // A child counts as a key child only by its own name "k", whatever its parent is.
    bool IsKeyChild(const XMLNode& child, const XMLNode&) override { return child.NameForm() == u"k"; }
};

// Copying each UTF-16 unit into a char keeps only ASCII intact, and ASCII is all the callers pass.
uint64_t AttrHashOf(std::u16string_view xml16)
{
    // The mode-0 attribute hash a rule-free load gives to the first child of <r>.
    std::string xml(xml16.begin(), xml16.end());
    // Loads without hooks, so every attribute counts in the reference hash.
    auto tree = LoadFromString(xml);
    return tree->root->firstChild->AttrHash(0);
}

// Each expected hash comes from a rule-free load of an element that carries only the attributes
// that should count. Every case is thus compared with a reference load rather than a fixed number.
TEST(LoadHooks, SpecifiedAttributesFollowTheCondition)
{
    // Reference for a holding condition: "when" still counts and only the listed "skip" is left
    // out.
    const uint64_t withoutSkip = AttrHashOf(u"<r><x a='1' when='yes'/></r>");
    // With a failing condition all three attributes count, just as in a load without a rule.
    const uint64_t allNo = AttrHashOf(u"<r><x a='1' skip='2' when='no'/></r>");
    struct Case {
        const char* why;
        const char* xml;
        bool ignoreIfMissing;
        uint64_t expected;
        uint8_t flags;
    };
    // Fields per case: description, input, ignoreIfMissing, expected mode-0 hash, and expected top
    // two bits of ignoreFlags. Those bits are 0 in the target-missing cases, where no condition
    // was evaluated.
    const Case cases[] = {
        {"condition holds: the listed attribute stays out", "<r><e a='1' skip='2' when='yes'/></r>", false, withoutSkip, 0xC0},
        {"condition fails: the shadow's hash with every attribute", "<r><e a='1' skip='2' when='no'/></r>", false, allNo, 0x80},
        {"condition decided by the text at the end tag", "<r><e a='1' skip='2'>yes</e></r>", false,
         AttrHashOf(u"<r><x a='1'/></r>"), 0xC0},
        {"target missing, ignore if missing", "<r><e a='1' skip='2'/></r>", true, AttrHashOf(u"<r><x a='1'/></r>"), 0},
        {"target missing, compared in full", "<r><e a='1' skip='2'/></r>", false,
         AttrHashOf(u"<r><x a='1' skip='2'/></r>"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Fresh hooks per case, so neither `calls` nor ignoreIfMissing carry over from the case
        // before.
        ScriptedHooks hooks;
        hooks.ignoreIfMissing = c.ignoreIfMissing;
        auto tree = LoadFromString(c.xml, {}, &hooks);
        const XMLNode* e = tree->root->firstChild;
        EXPECT_EQ(e->AttrHash(0), c.expected);
        EXPECT_EQ(e->ignoreFlags & 0xC0, c.flags);
        // No case sets up a partner, so the load leaves these at nullptr and 0.
        EXPECT_EQ(e->partner, nullptr);
        EXPECT_EQ(e->partnerIsShadow, 0);
        // The attribute text still lists every attribute.
        EXPECT_NE(e->AttrText().find(u"skip="), std::u16string_view::npos);
    }
}

// The first <e> has a "when" attribute, so its condition is decided there and its text "yes" is
// never consulted. The second has no such attribute, so its text decides.
TEST(LoadHooks, ConditionIsEvaluatedOnceAndBeforeTheTextIsHashed)
{
    ScriptedHooks hooks;
    auto tree = LoadFromString("<r><e when='no' other='x'>yes</e><e>yes</e></r>", {}, &hooks);
    // The first element decided on its attribute; the second on its text.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"attribute", "text"}));
    // The attribute's "no" gives 0x80, although the element's text is "yes".
    EXPECT_EQ(Child(tree->root, 0)->ignoreFlags & 0xC0, 0x80);
    EXPECT_EQ(Child(tree->root, 1)->ignoreFlags & 0xC0, 0xC0);
}

// <x> matches no rule, so only IsCommonIgnored can keep "noise" out of the hash.
TEST(LoadHooks, CommonIgnoredAttributesAreHashedNowhere)
{
    ScriptedHooks hooks;
    hooks.specified = false;
    hooks.condition = false;
    auto tree = LoadFromString("<r><x a='1' noise='7'/></r>", {}, &hooks);
    const XMLNode* x = tree->root->firstChild;
    EXPECT_EQ(x->AttrHash(0), AttrHashOf(u"<r><x a='1'/></r>"));
    EXPECT_EQ(x->ignoreFlags & kIgnoreAttributeDropped, kIgnoreAttributeDropped);
    // Dropping affects only the hash and the flag: the attribute text still shows "noise".
    EXPECT_EQ(x->AttrText(), u"a=\u08FE1\u08FF noise=\u08FE7\u08FF");
}

TEST(LoadHooks, KeyAttributeHashesThatAttributeAlone)
{
    ScriptedHooks hooks;
    hooks.specified = false;
    hooks.condition = false;
    // The second "e" writes "k  7", with a lower-case k and two spaces. Its key hash therefore
    // differs in mode 0 but matches in mode 3. The <x> gets no key hash because IsKeyAttribute
    // also checks the element name.
    auto tree = LoadFromString("<r><e a='1' id='K 7'/><e id='k  7' b='2'/><x id='K 7'/></r>", {}, &hooks);
    const XMLNode* first = Child(tree->root, 0);
    const XMLNode* second = Child(tree->root, 1);
    ASSERT_NE(first->KeyAttrHash(), nullptr);
    ASSERT_NE(second->KeyAttrHash(), nullptr);
    EXPECT_EQ(Child(tree->root, 2)->KeyAttrHash(), nullptr);
    // Reference: the per-mode hashes of the "id" attribute alone, added into an array that starts
    // at zero.
    uint64_t alone[kModes] = {};
    AttributeValueHash v;
    v.value = HashValue(u"K 7");
    AddAttributeHash(alone, u"id", v, true);
    for (int m = 0; m < kModes; ++m)
        EXPECT_EQ(first->KeyAttrHash()[m], alone[m]);
    EXPECT_NE(first->KeyAttrHash()[0], second->KeyAttrHash()[0]);
    EXPECT_EQ(first->KeyAttrHash()[3], second->KeyAttrHash()[3]);
}

TEST(LoadHooks, LibraryLoadsAddUpSummariesAndIgnoreStates)
{
    // The first <e> keeps its text and has two key children <k>. The second has text "drop", so
    // ElementEnded marks it wholly ignored together with its <c>.
    const char* xml = "<r><e>keep<k>1</k><k a='2'/></e><e>drop<c/></e><f t='x'>text</f></r>";
    ScriptedHooks hooks;
    hooks.specified = false;
    hooks.condition = false;
    CompareOptions options;
    auto library = LoadFromString(xml, options, &hooks, LoadVariant::Library);
    const XMLNode* r = library->root;
    const XMLNode* kept = Child(library->root, 0);
    EXPECT_EQ(Child(library->root, 1)->ignoreState, kIgnoredEntire);
    // The dropped element and its child are not counted.
    EXPECT_EQ(r->descendantCount, 4u);
    // The kept <e> has two "k" children, so its key sum is nonzero.
    EXPECT_NE(kept->keySum, 0);

    // The same numbers as a recomputation over the finished tree of a visual load.
    auto visual = LoadFromString(xml, options, &hooks, LoadVariant::Visual);
    // A visual load leaves the summaries at zero until SummarizeSubtree runs over the finished
    // tree.
    EXPECT_EQ(visual->root->descendantCount, 0u);
    SummarizeSubtree(*visual->root, {options.Mode(), false, false}, hooks);
    EXPECT_EQ(visual->root->descendantCount, r->descendantCount);
    EXPECT_EQ(visual->root->structureSig, r->structureSig);
    EXPECT_EQ(visual->root->childTextSig, r->childTextSig);
    EXPECT_EQ(visual->root->childAttrSig, r->childAttrSig);
    EXPECT_EQ(visual->root->descTextWeight, r->descTextWeight);
    EXPECT_EQ(visual->root->descAttrWeight, r->descAttrWeight);
    EXPECT_EQ(visual->root->firstChild->keySum, kept->keySum);
}

TEST(LoadHooks, SummariesStayIterativeOnDeepTrees)
{
    std::string xml;
    // 10000 nested <a> elements; the root has depth - 1 = 9999 descendants.
    const int depth = 10000;
    for (int i = 0; i < depth; ++i)
        xml += "<a>";
    for (int i = 0; i < depth; ++i)
        xml += "</a>";
    auto tree = LoadFromString(xml);
    ASSERT_NE(tree->root, nullptr);
    SummarizeSubtree(*tree->root, {}, NoLoadHooks());
    EXPECT_EQ(tree->root->descendantCount, uint32_t(depth - 1));
}

}  // namespace
}  // namespace velmark
