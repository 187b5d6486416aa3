#pragma once
// Matched element pairs built by hand: attribute texts in the loader's form (name=U+08FE value
// U+08FF, separated by one space) and texts, with the settings and ignore rules they are read with.
#include "engine/pairing/Pairing.h"
#include "engine/model/XMLTree.h"
#include "engine/rules/Rules.h"

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmark {

inline void PrintTo(const HighlightRun& r, std::ostream* os)
{
    *os << "{" << r.start << ", " << r.length << ", kind " << int(r.kind) << "}";
}

namespace test {

using Attr = std::pair<std::u16string_view, std::u16string_view>;

// The attribute text of the given attributes, in order.
inline std::u16string AttrTextOf(const std::vector<Attr>& attrs)
{
    std::u16string text;
    for (const auto& [name, value] : attrs) {
        if (!text.empty())
            text.push_back(u' ');
        text.append(name).append(u"=").push_back(kAttrOpenQuote);
        text.append(value).push_back(kAttrCloseQuote);
    }
    return text;
}

inline std::vector<HighlightRun> RunsOf(const HighlightRuns& runs)
{
    return std::vector<HighlightRun>(runs.begin(), runs.end());
}

class PairingFixture : public ::testing::Test {
protected:
    NameTable names;
    CompareOptions options;
    Rules rules{names, options};

    PairingSettings Settings(int mode = 0, bool highlightChars = false) const
    {
        PairingSettings s = PairingSettings::From(options, &rules.IgnoreRules());
        s.mode = mode;
        s.highlightChars = highlightChars;
        return s;
    }

    // A record named `name` with the given attributes and text; the fixture owns its strings.
    XMLNode& Element(std::u16string_view name, const std::vector<Attr>& attrs, std::u16string_view text = {})
    {
        m_records.KeepAllModes(false);
        XMLNode& n = *m_records.CreateDetached();
        n.name = names.Intern(name, true);
        n.RecomputePathHash();
        std::u16string& a = m_strings.emplace_back(AttrTextOf(attrs));
        if (!a.empty()) {
            n.attrText = a.data();
            n.attrTextLength = static_cast<uint32_t>(a.size());
        }
        SetText(n, text);
        return n;
    }

    void SetText(XMLNode& n, std::u16string_view text)
    {
        std::u16string& t = m_strings.emplace_back(text);
        n.text = t.empty() ? nullptr : t.data();
        n.textLength = static_cast<uint32_t>(t.size());
    }

    static void Link(XMLNode& a, XMLNode& b)
    {
        a.partner = &b;
        b.partner = &a;
    }

private:
    // Records come from a document's store, where links between them can point.
    XMLTree m_records;
    std::deque<std::u16string> m_strings;
};

}  // namespace test
}  // namespace velmark
