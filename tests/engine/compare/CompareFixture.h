#pragma once
// Two documents loaded from XML text, the rule lists and a comparison, with readable views of
// the result: the marks of a tree as a string and the derived totals.
#include "engine/compare/Comparison.h"
#include "engine/compare/Identity.h"
#include "engine/rules/RuleHooks.h"
#include "engine/rules/Rules.h"
#include "tests/engine/TestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace velmark::test {

// The counters with the derived deleted and added totals.
struct Totals {
    uint32_t identical = 0;
    uint32_t different = 0;
    uint32_t changed = 0;
    uint32_t deleted = 0;
    uint32_t added = 0;
    uint32_t ignored = 0;

    bool operator==(const Totals&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Totals& t)
    {
        return out << "{identical " << t.identical << ", different " << t.different << ", changed " << t.changed
                   << ", deleted " << t.deleted << ", added " << t.added << ", ignored " << t.ignored << "}";
    }
};

class CompareFixture {
public:
    explicit CompareFixture(MatchThresholds thresholds = MatchThresholds::Visual()) : comparison(options, rules, thresholds) {}

    // Loads both documents; rules that act while loading must be set before.
    void Load(std::string_view leftXml, std::string_view rightXml)
    {
        left = Load(leftXml);
        right = Load(rightXml);
    }
    std::unique_ptr<XMLTree> Load(std::string_view xml)
    {
        const bool library = variant == LoadVariant::Library;
        LoadedText loaded = LoadText(xml, options, library ? &libraryHooks : &hooks, variant, SharedNames());
        EXPECT_EQ(loaded.outcome, LoadOutcome::Loaded) << xml;
        return std::move(loaded.tree);
    }

    Totals Compare()
    {
        // Documents loaded as the library loads them have their summaries already.
        comparison.CompareDocuments(left->root, right->root, variant == LoadVariant::Visual);
        return Current();
    }
    Totals Compare(std::string_view leftXml, std::string_view rightXml)
    {
        Load(leftXml, rightXml);
        return Compare();
    }
    Totals Current() const
    {
        const CompareCounters& c = comparison.Counters();
        const uint32_t pairs = c.identical + c.different;
        return {c.identical, c.different, c.changed, Total(*left) - pairs, Total(*right) - pairs, c.ignored};
    }
    static uint32_t Total(const XMLTree& t) { return t.root ? t.root->descendantCount + 1 : 0; }

    // Each element as its name and a mark, children in parentheses: '=' identical pair, '!' pair
    // whose own content differs, '~' pair that differs below, '-' unmatched, '#' ignored.
    std::string Marks(const XMLNode& e) const
    {
        std::string out = Name(e) + Mark(e);
        if (!e.firstChild)
            return out;
        out += '(';
        for (const XMLNode* c = e.firstChild; c; c = c->nextSibling)
            out += Marks(*c) + (c->nextSibling ? " " : "");
        return out + ')';
    }
    std::string LeftMarks() const { return Marks(*left->root); }
    std::string RightMarks() const { return Marks(*right->root); }
    char Mark(const XMLNode& e) const
    {
        if (e.ignoreState != kCompared)
            return '#';
        if (!e.partner)
            return '-';
        if (IsIdentical(e, e.partner, comparison.Settings()))
            return '=';
        return OwnContentEqual(e, e.partner, comparison.Settings()) ? '~' : '!';
    }
    static std::string Name(const XMLNode& e)
    {
        std::string s;
        for (char16_t c : e.NameForm())
            s += static_cast<char>(c);
        return s;
    }
    static std::string Text(const XMLNode* e)
    {
        std::string s;
        if (e) {
            for (char16_t c : e->Text())
                s += static_cast<char>(c);
        }
        return s;
    }

    CompareOptions options;
    Rules rules{SharedNames(), options};
    RuleHooks hooks{rules};
    RuleHooks libraryHooks{rules, IgnoreStates::WhileLoading};
    LoadVariant variant = LoadVariant::Visual;
    Comparison comparison;
    std::unique_ptr<XMLTree> left;
    std::unique_ptr<XMLTree> right;
};

// Runs every test with the visual program's and the library's index thresholds: they must not
// change any result.
class ComparisonTest : public ::testing::TestWithParam<uint32_t>, public CompareFixture {
protected:
    ComparisonTest() : CompareFixture(MatchThresholds{GetParam()}) {}
};

}  // namespace velmark::test
