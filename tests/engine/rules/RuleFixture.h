#pragma once
// A name table, settings and rule lists, with a document built by hand element by element.
#include "engine/model/XMLTree.h"
#include "engine/rules/Rules.h"

#include <gtest/gtest.h>

#include <string_view>

namespace velmark::test {

class RuleFixture : public ::testing::Test {
protected:
    NameTable names;
    CompareOptions options;
    Rules rules{names, options};
    XMLTree tree;

    // Appends an element named `name` under `parent` (the root when parent is null).
    XMLNode* Add(XMLNode* parent, std::u16string_view name)
    {
        XMLNode* n = tree.Create(names.Intern(name, options.XMLElementCaseSensitive != 0),
                                 parent ? parent->pathHash : 0, 1, 1);
        tree.AppendChild(parent, n);
        return n;
    }

    uint32_t AttrHash(std::u16string_view name) const
    {
        return NameHash32(name, options.XMLAttributeCaseSensitive != 0);
    }

    IgnoreRuleTable& Table() { return rules.IgnoreRules(); }
};

}  // namespace velmark::test
