// Random document pairs compared by the engine and by the plain reference comparison
// (ReferenceComparison.h): the verdict and the counters must agree. The shapes include long
// chains of single children, where summaries added up level by level once lost a change at the
// bottom, and wide levels of near-equal siblings.
#include "tests/engine/compare/CompareFixture.h"
#include "tests/engine/compare/ReferenceComparison.h"

#include <random>
#include <string>
#include <vector>

namespace velmark::test {
namespace {

// Attributes are kept as an ordered list of pairs, so an edit can append one or change the first.
struct Node {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<Node> children;

    // Written without recursion: chains are up to 300 levels deep.
    std::string Xml() const
    {
        std::string out;
        struct Step {
            const Node* node;
            size_t next;
        };
        // Each stack step holds a node and the index of its next child to write. A node's opening
        // tag is written when it is pushed and its closing tag once all its children are done; the
        // root is opened before the loop.
        std::vector<Step> stack{{this, 0}};
        Open(*this, out);
        while (!stack.empty()) {
            Step& s = stack.back();
            if (s.next < s.node->children.size()) {
                const Node& c = s.node->children[s.next++];
                Open(c, out);
                stack.push_back({&c, 0});
                continue;
            }
            out += "</" + s.node->name + ">";
            stack.pop_back();
        }
        return out;
    }
    static void Open(const Node& n, std::string& out)
    {
        out += "<" + n.name;
        for (const auto& [k, v] : n.attributes)
            out += " " + k + "=\"" + v + "\"";
        out += ">" + n.text;
    }
};

class PairMaker {
public:
    explicit PairMaker(unsigned seed) : m_random(seed) {}

    Node Make()
    {
        // Chains and wide levels come up one time in four each; the other half of the pairs are
        // plain trees of depth 4.
        switch (Below(4)) {
        case 0: {  // a chain of single children with a small tree at the bottom
            Node top = Leaf("d");
            Node* at = &top;
            // The chain is depth elements long: top plus depth-1 descendants, with Tree(2) hung
            // below the last one.
            const int depth = 1 + Below(300);
            for (int i = 1; i < depth; ++i) {
                at->children.push_back(Leaf(Chance(8) ? "e" : "d"));
                at = &at->children.back();
            }
            at->children.push_back(Tree(2));
            return top;
        }
        case 1: {  // a wide level of similar siblings
            Node top = Leaf("r");
            // Many siblings share the names a and b, so a level holds near-equal elements that
            // compete to be paired.
            const int width = 1 + Below(200);
            for (int i = 0; i < width; ++i)
                top.children.push_back(Chance(3) ? Tree(1) : Leaf(Pick({"a", "b"})));
            return top;
        }
        default:
            return Tree(4);
        }
    }

    // One small edit somewhere: deep places are as likely as shallow ones along a chain.
    void Edit(Node& top)
    {
        Node* e = &top;
        // A node with one child stops the descent only one time in 40, others one time in 4, so
        // along a 300-level chain most edits land deep. A node without children always stops.
        while (!e->children.empty() && !Chance(e->children.size() == 1 ? 40 : 4))
            e = &e->children[Below(static_cast<int>(e->children.size()))];
        switch (Below(8)) {
        case 0:
            e->text += "!";
            break;
        case 1:
            e->attributes.emplace_back("z", "1");
            break;
        case 2:
            if (!e->attributes.empty())
                e->attributes.front().second += "2";
            else
                e->text = "changed";
            break;
        case 3:
            // Any name other than "a", such as c, d or e, becomes "a".
            e->name = e->name == "a" ? "b" : "a";
            break;
        case 4:
            if (!e->children.empty())
                e->children.erase(e->children.begin() + Below(static_cast<int>(e->children.size())));
            break;
        case 5:
            if (!e->children.empty())
                e->children.push_back(e->children[Below(static_cast<int>(e->children.size()))]);
            break;
        case 6:  // a move, which changes nothing when order is ignored
            if (e->children.size() > 1)
                std::rotate(e->children.begin(), e->children.begin() + 1, e->children.end());
            break;
        default:
            e->children.push_back(Tree(1));
            break;
        }
    }

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    // Takes size_t so that children.size() can be passed directly.
    bool Chance(size_t oneIn) { return Below(static_cast<int>(oneIn)) == 0; }

private:
    Node Leaf(const char* name)
    {
        Node n;
        n.name = name;
        if (Chance(3))
            n.attributes.emplace_back("k", Pick({"1", "2", "x y"}));
        if (Chance(2))
            n.text = Pick({"t", "u v", "1.0", "T"});
        return n;
    }
    Node Tree(int depth)
    {
        Node n = Leaf(Pick({"a", "b", "c"}));
        if (depth > 0) {
            // Each level gets 0 to 3 children.
            const int count = Below(4);
            for (int i = 0; i < count; ++i)
                n.children.push_back(Tree(depth - 1));
        }
        return n;
    }
    const char* Pick(std::initializer_list<const char*> from) { return from.begin()[Below(static_cast<int>(from.size()))]; }

    std::mt19937 m_random;
};

TEST_P(ComparisonTest, VerdictAndCountersAgreeWithThePlainReference)
{
    int differentPairs = 0;
    int knownCounts = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        PairMaker maker(seed);
        const Node first = maker.Make();
        Node second = first;
        // Zero edits leave an identical pair; an edit can also change nothing, such as erasing
        // from a node without children.
        const int edits = maker.Below(3);
        for (int i = 0; i < edits; ++i)
            maker.Edit(second);
        const std::string leftXml = first.Xml();
        const std::string rightXml = second.Xml();
        // Output is cut to 2000 characters because chains can run 300 levels deep.
        SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + leftXml.substr(0, 2000) + "\n" + rightXml.substr(0, 2000));
        for (LoadVariant v : {LoadVariant::Visual, LoadVariant::Library}) {
            SCOPED_TRACE(v == LoadVariant::Visual ? "visual load" : "library load");
            variant = v;
            const Totals got = Compare(leftXml, rightXml);
            ReferenceComparison reference;
            const ReferenceCounts want = reference.Compare(*left->root, *right->root);
            // The engine's verdict is derived from its counters: nothing different, deleted or
            // added.
            const bool identical = got.different == 0 && got.deleted == 0 && got.added == 0;
            ASSERT_EQ(identical, want.identical);
            // Counts are compared only where the reference could pair every child without judging
            // similarity.
            if (want.countsKnown) {
                EXPECT_EQ(got, (Totals{want.identicalPairs, want.different, want.changed, want.deleted, want.added, 0}));
                // Only visual loads are counted, so more than 100 means over 100 of the 150 seeds
                // had known counts.
                knownCounts += v == LoadVariant::Visual;
            }
            // The fast verdict of a series looks at the document elements' summaries alone.
            comparison.CompareSummariesOnly(*left->root, *right->root);
            EXPECT_EQ(comparison.Counters().identical == 1, want.identical);
            comparison.CompareForCounters(*left->root, *right->root);
            // CompareForCounters must reach the same verdict, read from Current().
            EXPECT_EQ(Current().different == 0 && Current().deleted == 0 && Current().added == 0, want.identical);
        }
        // Uses the documents left loaded by the last variant.
        differentPairs += !ReferenceComparison().Compare(*left->root, *right->root).identical;
    }
    // Both verdicts occur, and most pairs are checked count for count.
    EXPECT_GT(differentPairs, 40);
    EXPECT_GT(knownCounts, 100);
}

// The depths reach just below and above 64 and go well beyond it.
TEST_P(ComparisonTest, AChangeBelowALongChainIsFound)
{
    for (int depth : {1, 62, 63, 64, 70, 200, 1000}) {
        SCOPED_TRACE(depth);
        std::string open, close;
        for (int i = 0; i < depth; ++i) {
            open += "<d>";
            close += "</d>";
        }
        for (LoadVariant v : {LoadVariant::Visual, LoadVariant::Library}) {
            variant = v;
            // Only the leaf l differs, in both its attribute and its text.
            const Totals got = Compare(open + "<l a=\"1\">x</l>" + close, open + "<l a=\"2\">y</l>" + close);
            EXPECT_EQ(got.changed, 1u);
            // Every d ancestor differs below, plus l itself; the d elements keep equal own
            // content, so changed stays 1.
            EXPECT_EQ(got.different, uint32_t(depth) + 1);
            EXPECT_EQ(got.identical, 0u);
        }
    }
}

}  // namespace
}  // namespace velmark::test
