#include "tests/engine/compare/CompareFixture.h"

#include <random>
#include <string>
#include <vector>

namespace velmark::test {
namespace {

// A small random element tree that prints as XML; the second document of a pair is a copy with a
// few edits, so that most subtrees of the pair are identical and some are not.
struct Element {
    std::string name;
    std::string attributes;
    std::string text;
    std::vector<Element> children;

    std::string Xml() const
    {
        std::string out = "<" + name + attributes + ">" + text;
        for (const Element& c : children)
            out += c.Xml();
        return out + "</" + name + ">";
    }
};

class TreeMaker {
public:
    explicit TreeMaker(unsigned seed) : m_random(seed) {}

    Element Make(int depth)
    {
        Element e;
        e.name = Pick({"a", "b", "c"});
        if (Chance(3))
            e.attributes = std::string(" k=\"") + Pick({"1", "2", "x y"}) + "\"";
        if (Chance(2))
            e.text = Pick({"t", "T", "u v", "1.0"});
        if (depth < 4) {
            const int n = Below(depth == 0 ? 12 : 5);
            for (int i = 0; i < n; ++i)
                e.children.push_back(Make(depth + 1));
        }
        return e;
    }

    // One edit somewhere in the tree: text or attribute changed, a child removed, duplicated,
    // moved to the end or added.
    void Edit(Element& e)
    {
        if (!e.children.empty() && Chance(4) == false) {
            Edit(e.children[Below(static_cast<int>(e.children.size()))]);
            return;
        }
        switch (Below(6)) {
        case 0:
            e.text += "!";
            break;
        case 1:
            e.attributes = " k=\"changed\"";
            break;
        case 2:
            if (!e.children.empty())
                e.children.erase(e.children.begin() + Below(static_cast<int>(e.children.size())));
            break;
        case 3:
            if (!e.children.empty())
                e.children.push_back(e.children[Below(static_cast<int>(e.children.size()))]);
            break;
        case 4:
            if (e.children.size() > 1) {
                e.children.push_back(e.children.front());
                e.children.erase(e.children.begin());
            }
            break;
        default:
            e.children.push_back(Make(3));
            break;
        }
    }

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    bool Chance(int oneIn) { return Below(oneIn) == 0; }

private:
    const char* Pick(std::initializer_list<const char*> from) { return from.begin()[Below(static_cast<int>(from.size()))]; }

    std::mt19937 m_random;
};

// Counting identical subtrees whole must give the counters, and the marks of the document
// elements, of the full comparison of the same two documents.
TEST_P(ComparisonTest, CountingIdenticalSubtreesWholeGivesTheFullComparisonsCounters)
{
    variant = LoadVariant::Library;
    int shortened = 0;
    struct Config {
        uint32_t level;
        uint32_t ignoreOrder;
        uint8_t ignoreAttributes = 0;
        uint8_t ignoreValues = 0;
    } const configs[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 0}, {3, 1, 1, 0}, {3, 1, 0, 1}};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        TreeMaker maker(seed);
        Element first = maker.Make(0);
        first.name = "r";
        Element second = first;
        const int edits = maker.Below(4);
        for (int i = 0; i < edits; ++i)
            maker.Edit(second);
        const std::string leftXml = first.Xml();
        const std::string rightXml = second.Xml();
        for (const Config& config : configs) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", level " + std::to_string(config.level)
                         + ", ignore order " + std::to_string(config.ignoreOrder) + ", ignore attributes "
                         + std::to_string(config.ignoreAttributes) + ", ignore values "
                         + std::to_string(config.ignoreValues) + "\n" + leftXml + "\n" + rightXml);
            options.SetCompareLevel(config.level);
            options.IgnoreOrderElements = config.ignoreOrder;
            options.IgnoreAttributes = config.ignoreAttributes;
            options.IgnoreValues = config.ignoreValues;
            Load(leftXml, rightXml);
            comparison.CompareForCounters(*left->root, *right->root);
            const Totals counted = Current();
            const uint8_t countedMarks[2] = {left->root->diffFlags, right->root->diffFlags};
            // Below an identical pair counted whole, nothing is linked.
            for (const XMLNode* c = left->root->firstChild; c; c = c->nextSibling) {
                if (config.ignoreOrder && c->partner && c->firstChild && !c->firstChild->partner)
                    ++shortened;
            }
            // The full comparison of the same documents (it clears what the first one left).
            EXPECT_EQ(Compare(), counted);
            EXPECT_EQ(left->root->diffFlags, countedMarks[0]);
            EXPECT_EQ(right->root->diffFlags, countedMarks[1]);
        }
    }
    // The pairs are such that the shortcut is taken, not only the full walk.
    EXPECT_GT(shortened, 40);
}

}  // namespace
}  // namespace velmark::test
