#pragma once
// A plain comparison of two loaded documents under the default settings (exact values, element
// order ignored, every unpaired child paired where it can be), written from the rules alone: it
// compares names, attribute sets and texts as strings and uses no hash or summary. The engine's
// verdict and counters are checked against it (the property test and the differential fuzz
// target).
//
// Identical subtrees are told by an exact number per distinct subtree: two subtrees get the same
// number when their names, attribute sets, texts and multisets of child numbers are equal.
#include "engine/model/XMLNode.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmark::test {

struct ReferenceCounts {
    bool identical = false;    // the two document elements are identical subtrees
    bool countsKnown = true;   // false where pairing would rest on similarity (several left over)
    uint32_t identicalPairs = 0;
    uint32_t different = 0;
    uint32_t changed = 0;
    uint32_t deleted = 0;
    uint32_t added = 0;
};

class ReferenceComparison {
public:
    ReferenceCounts Compare(const XMLNode& left, const XMLNode& right)
    {
        m_counts = {};
        m_counts.identical = Class(left) == Class(right);
        Pair(left, right);
        return m_counts;
    }

private:
    // The attributes as a sorted list of "name=value" items.
    static std::u16string SortedAttributes(const XMLNode& e)
    {
        std::vector<std::u16string_view> items;
        std::u16string_view rest = e.AttrText();
        while (!rest.empty()) {
            size_t end = rest.find(kAttrCloseQuote);
            end = end == std::u16string_view::npos ? rest.size() : end + 1;
            items.push_back(rest.substr(0, end));
            rest.remove_prefix(std::min(rest.size(), end + 1));  // the separating space
        }
        std::sort(items.begin(), items.end());
        std::u16string out;
        for (std::u16string_view item : items)
            (out += item) += u'\x01';
        return out;
    }

    static std::u16string OwnContent(const XMLNode& e)
    {
        std::u16string out(e.NameForm());
        out += u'\x02';
        out += SortedAttributes(e);
        out += u'\x02';
        out += e.Text();
        out += u'\x02';
        return out;
    }

    // The number of the subtree's class; equal numbers mean equal subtrees, order of children
    // aside. Children are numbered before their parent, so deep chains need no deep recursion.
    uint32_t Class(const XMLNode& top)
    {
        if (auto it = m_class.find(&top); it != m_class.end())
            return it->second;
        std::vector<const XMLNode*> order;
        std::vector<const XMLNode*> stack{&top};
        while (!stack.empty()) {
            const XMLNode* e = stack.back();
            stack.pop_back();
            order.push_back(e);
            for (const XMLNode* c = e->firstChild; c; c = c->nextSibling)
                stack.push_back(c);
        }
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const XMLNode& e = **it;
            std::vector<uint32_t> children;
            uint32_t size = 1;
            for (const XMLNode* c = e.firstChild; c; c = c->nextSibling) {
                children.push_back(m_class.at(c));
                size += m_size.at(c);
            }
            std::sort(children.begin(), children.end());
            std::u16string key = OwnContent(e);
            for (uint32_t c : children) {
                key += static_cast<char16_t>(c >> 16);
                key += static_cast<char16_t>(c & 0xFFFF);
            }
            const auto [entry, added] = m_classes.try_emplace(std::move(key), static_cast<uint32_t>(m_classes.size()));
            (void)added;
            m_class[&e] = entry->second;
            m_size[&e] = size;
        }
        return m_class.at(&top);
    }

    void Pair(const XMLNode& a, const XMLNode& b)
    {
        if (Class(a) == Class(b)) {
            m_counts.identicalPairs += m_size.at(&a);
            return;
        }
        ++m_counts.different;
        if (OwnContent(a) != OwnContent(b))
            ++m_counts.changed;
        // Children by name, in order of first appearance on either side.
        std::vector<std::u16string_view> names;
        std::map<std::u16string_view, std::pair<std::vector<const XMLNode*>, std::vector<const XMLNode*>>> groups;
        for (int side = 0; side < 2; ++side) {
            for (const XMLNode* c = (side ? b : a).firstChild; c; c = c->nextSibling) {
                auto& group = groups[c->NameForm()];
                if (group.first.empty() && group.second.empty())
                    names.push_back(c->NameForm());
                (side ? group.second : group.first).push_back(c);
            }
        }
        for (std::u16string_view name : names)
            PairGroup(groups[name].first, groups[name].second);
    }

    void PairGroup(std::vector<const XMLNode*> left, std::vector<const XMLNode*> right)
    {
        for (const XMLNode*& x : left) {
            for (const XMLNode*& y : right) {
                if (y && Class(*x) == Class(*y)) {
                    m_counts.identicalPairs += m_size.at(x);
                    x = nullptr;
                    y = nullptr;
                    break;
                }
            }
        }
        std::erase(left, nullptr);
        std::erase(right, nullptr);
        if (left.size() == 1 && right.size() == 1)
            return Pair(*left[0], *right[0]);
        if (!left.empty() && !right.empty()) {
            m_counts.countsKnown = false;
            return;
        }
        for (const XMLNode* x : left)
            m_counts.deleted += m_size.at(x);
        for (const XMLNode* y : right)
            m_counts.added += m_size.at(y);
    }

    ReferenceCounts m_counts;
    std::unordered_map<std::u16string, uint32_t> m_classes;
    std::unordered_map<const XMLNode*, uint32_t> m_class;
    std::unordered_map<const XMLNode*, uint32_t> m_size;
};

}  // namespace velmark::test
