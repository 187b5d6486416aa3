/*
 * Runs each small document pair at compare levels 0 to 3 with order ignored and kept, loaded first
 * as the visual variant and then as the library variant, and requires both to give the same totals
 * and printed marks. It then overwrites the partner and marks of every element in both trees and
 * compares again without reloading. That second run must give the same totals, and the same
 * partner and flags for every element, as the fresh library comparison. StateOf, Scribble and Both
 * are the fixture helpers that capture and corrupt that per-element state.
 */
#include "tests/engine/compare/CompareFixture.h"

#include "engine/model/TreeWalk.h"

#include <string>
#include <utility>
#include <vector>

namespace velmark::test {
namespace {

// Documents compared as the library compares them (no preparation) clear the marks of the last
// comparison as they go; these tests scribble over every mark first and expect what a fresh
// comparison gives, also in the subtrees the comparison never walks into.
class StaleMarksTest : public ComparisonTest {
protected:
    using State = std::vector<std::pair<const XMLNode*, uint8_t>>;

    // Every element's partner and marks, in document order.
    static State StateOf(const XMLNode& top)
    {
        State s;
        // ForEachPreOrder takes a mutable pointer, so the const is cast away; the lambda only
        // reads.
        ForEachPreOrder(const_cast<XMLNode*>(&top), [&s](XMLNode& e) { s.emplace_back(e.partner, e.diffFlags); });
        return s;
    }
    static void Scribble(XMLNode& top)
    {
        ForEachPreOrder(&top, [](XMLNode& e) {
            // Shadow partners are left as they are; every other element becomes its own partner,
            // so a partner the comparison fails to reset shows up in the state.
            if (!e.partnerIsShadow)
                e.partner = &e;
            // All three flags are set together, so any flag a comparison leaves uncleared makes
            // the state differ.
            e.diffFlags = kDiffIdenticalBelow | kDiffUnmatchedBelow | kDiffChanged;
        });
    }
    State Both() const
    {
        // The left tree's state comes first and the right's follows, so one equality checks both
        // trees in document order.
        State s = StateOf(*left->root);
        const State r = StateOf(*right->root);
        s.insert(s.end(), r.begin(), r.end());
        return s;
    }
};

TEST_P(StaleMarksTest, OldMarksAreGoneEverywhereAndIgnoredElementsCountedOnce)
{
    struct Case {
        const char* why;
        const char* rule;
        const char* left;
        const char* right;
    } const cases[] = {
        {"an unmatched subtree", nullptr, "<r><a><b><c>1</c></b></a><d>1</d></r>", "<r><d>1</d></r>"},
        {"a pair with children on one side only", nullptr, "<r><a><b><c>1</c></b></a></r>", "<r><a>x</a></r>"},
        {"a group on one side only", nullptr, "<r><a><b><c>1</c></b></a></r>", "<r><e><b><c>1</c></b></e></r>"},
        {"ignored subtrees", "x 0", "<r><x><y><z>1</z></y></x><w><x><y/></x>1</w></r>",
         "<r><x><y>2</y></x><w>2</w></r>"},
        {"candidates left alone", nullptr,
         "<r><s><t><u>1</u></t></s><s><t><u>2</u></t></s><s><t><u>3</u></t></s></r>", "<r><s><t><u>4</u></t></s></r>"},
        {"document elements without children on one side", nullptr, "<r><a><b>1</b></a></r>", "<r/>"},
        {"ignored document element", "r 0", "<r><a><b>1</b></a></r>", "<r><a><b>1</b></a></r>"},
    };
    for (const Case& c : cases) {
        for (uint32_t level = 0; level <= 3; ++level) {
            for (uint32_t ignoreOrder : {0u, 1u}) {
                SCOPED_TRACE(std::string(c.why) + ", level " + std::to_string(level) + ", ignore order "
                             + std::to_string(ignoreOrder));
                rules.Clear();
                if (c.rule) {
                    const std::string rule = c.rule;
                    // Each char is widened to char16_t as it stands, which is correct only for
                    // ASCII rule text such as "x 0".
                    ASSERT_TRUE(Succeeded(rules.IgnoreRules().AddRuleFromText(std::u16string(rule.begin(), rule.end()))));
                }
                options.SetCompareLevel(level);
                options.IgnoreOrderElements = ignoreOrder;
                // The visual load is the reference that the library variant must match.
                variant = LoadVariant::Visual;
                const Totals prepared = Compare(c.left, c.right);
                const std::string preparedMarks = LeftMarks() + " / " + RightMarks();

                variant = LoadVariant::Library;
                const Totals fresh = Compare(c.left, c.right);
                EXPECT_EQ(fresh, prepared);
                EXPECT_EQ(LeftMarks() + " / " + RightMarks(), preparedMarks);
                const State freshState = Both();
                // Both trees are scribbled before the argument-less Compare, which compares them
                // again as they now are.
                Scribble(*left->root);
                Scribble(*right->root);
                EXPECT_EQ(Compare(), fresh);
                EXPECT_EQ(Both(), freshState);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Thresholds, StaleMarksTest, ::testing::Values(11u, 5u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return info.param == 11 ? std::string("Visual") : std::string("Library");
                         });

}  // namespace
}  // namespace velmark::test
