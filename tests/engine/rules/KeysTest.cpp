/*
 * Exercises the rule tables for key elements, the single key attribute and elements compared
 * entire, using a hand-built tree of catalog, book, two isbn elements and author. Key and entire
 * entries are added from path text or toggled from an element, and each call reports Done,
 * Duplicate, Empty, Malformed, Full or Removed. Removing an entry moves the last entry into the
 * freed slot. The key sum is checked to take only key children. The key attribute definition is
 * checked for parsing, reload marking, case handling and clearing.
 */
#include "tests/engine/rules/RuleFixture.h"

#include <string>

namespace velmark::test {
namespace {

class KeysTest : public RuleFixture {
protected:
    // catalog > book > isbn, catalog > isbn, catalog > author
    void SetUp() override
    {
        catalog = Add(nullptr, u"catalog");
        book = Add(catalog, u"book");
        isbn = Add(book, u"isbn");
        // looseIsbn has the same name as isbn but sits directly under catalog, so path rules must
        // tell the two apart.
        looseIsbn = Add(catalog, u"isbn");
        author = Add(catalog, u"author");
    }
    XMLNode* catalog = nullptr;
    XMLNode* book = nullptr;
    XMLNode* isbn = nullptr;
    XMLNode* looseIsbn = nullptr;
    XMLNode* author = nullptr;
};

TEST_F(KeysTest, KeyElementFromTextNamesChildAndParent)
{
    KeyElementTable& keys = rules.KeyElements();
    ASSERT_EQ(keys.AddFromText(u"catalog>book>isbn"), RuleResult::Done);
    EXPECT_TRUE(keys.IsKeyParent(*book));
    EXPECT_TRUE(keys.IsKeyElement(*isbn));
    EXPECT_TRUE(keys.IsKeyChild(*isbn, *book));
    // Only the full path matches: the isbn under catalog has the right name but the wrong parent,
    // and catalog itself is no key parent.
    EXPECT_FALSE(keys.IsKeyElement(*looseIsbn));
    EXPECT_FALSE(keys.IsKeyChild(*looseIsbn, *catalog));
    EXPECT_FALSE(keys.IsKeyParent(*catalog));

    // Blanks around the separators are not part of the path, so this text names the same entry and
    // is refused as Duplicate.
    EXPECT_EQ(keys.AddFromText(u" catalog > book >isbn"), RuleResult::Duplicate);
    EXPECT_EQ(keys.AddFromText(u""), RuleResult::Empty);
    // An empty name between two separators makes the text Malformed.
    EXPECT_EQ(keys.AddFromText(u"catalog>>isbn"), RuleResult::Malformed);
    ASSERT_EQ(keys.AddFromText(u"isbn"), RuleResult::Done);
    // A single name gives an entry with no parent, which reads back as an empty PathKey.
    EXPECT_EQ(keys.At(1).parent, PathKey{});
    EXPECT_EQ(keys.At(0).text, u"catalog>book>isbn");
    EXPECT_EQ(keys.Count(), 2u);
}

TEST_F(KeysTest, KeyElementTableHoldsTwelveAndTogglesByElement)
{
    KeyElementTable& keys = rules.KeyElements();
    // Toggle on an element not yet listed adds it, building the text from the element's ancestors
    // starting at the given parent.
    EXPECT_EQ(keys.Toggle(*isbn, book), RuleResult::Done);
    EXPECT_EQ(keys.At(0).text, u"catalog>book>isbn");
    EXPECT_TRUE(keys.IsKeyChild(*isbn, *book));
    // Eleven more entries fill the table to its twelve slots.
    for (int i = 1; i < 12; ++i) {
        const std::string p = "a>k" + std::to_string(i);
        ASSERT_EQ(keys.AddFromText(std::u16string(p.begin(), p.end())), RuleResult::Done);
    }
    EXPECT_EQ(keys.AddFromText(u"a>k12"), RuleResult::Full);
    // A full table refuses new entries, whether they come from text or from a toggle.
    EXPECT_EQ(keys.Toggle(*looseIsbn, catalog), RuleResult::Full);
    // Toggling an element that is already listed removes it, and this works even when the table is
    // full.
    EXPECT_EQ(keys.Toggle(*isbn, book), RuleResult::Removed);
    EXPECT_EQ(keys.Count(), 11u);
    EXPECT_EQ(keys.At(0).text, u"a>k11");  // the last entry took the place
    EXPECT_FALSE(keys.IsKeyParent(*book));

    // Text forms read back to the same numbers.
    NameTable otherNames;
    // This second rule set has its own name table, so each stored text must parse again there
    // without help from the first table's ids.
    Rules other(otherNames, options);
    for (size_t i = 0; i < keys.Count(); ++i)
        ASSERT_EQ(other.KeyElements().AddFromText(keys.At(i).text), RuleResult::Done);
    EXPECT_EQ(other.KeyElements().At(3).text, keys.At(3).text);
}

TEST_F(KeysTest, KeySumAddsTheKeyValueOfKeyChildrenOnly)
{
    ASSERT_EQ(rules.KeyElements().AddFromText(u"catalog>book>isbn"), RuleResult::Done);
    // The key child gets a text hash and a signature so that its key value is not zero.
    isbn->TextHashRef(0) = 0x1234;
    isbn->structureSig = 0x99;
    rules.AddKeyChild(*book, *isbn, 0, false, false);
    EXPECT_EQ(uint32_t(book->keySum), KeyValueHash(*isbn, 0, false, false));
    rules.AddKeyChild(*catalog, *looseIsbn, 0, false, false);
    // looseIsbn is not a key child of catalog under the rule above, so catalog's sum stays zero.
    EXPECT_EQ(catalog->keySum, 0);
}

TEST_F(KeysTest, KeyAttributeFromTextAndFromElement)
{
    KeyAttributeDef& key = rules.KeyAttribute();
    // An unset definition holds -1 ids and an all-ones attribute hash.
    EXPECT_FALSE(key.IsSet());
    EXPECT_EQ(key.nameId, -1);
    EXPECT_EQ(key.pathHash, -1);
    EXPECT_EQ(key.attributeHash, 0xFFFFFFFFu);

    ASSERT_EQ(key.SetFromText(u"catalog > author | code"), RuleResult::Done);
    // A definition that changes marks the rules as needing a reload.
    EXPECT_TRUE(rules.ReloadNeeded());
    EXPECT_TRUE(key.AppliesTo(*author));
    EXPECT_FALSE(key.AppliesTo(*book));
    // ToText writes the normalized form, without the blanks the input had.
    EXPECT_EQ(key.ToText(), u"catalog>author|code");
    EXPECT_EQ(key.attributeName, u"code");
    EXPECT_TRUE(key.Matches(AttrHash(u"code"), u"code"));
    // With the options as the fixture built them, the name is matched with its case, so Code does
    // not match code.
    EXPECT_FALSE(key.Matches(AttrHash(u"Code"), u"Code"));

    // Each bad form lacks a part: no attribute, an empty attribute, no path, or a bar inside the
    // path.
    for (const std::u16string_view bad : {u"catalog>author", u"catalog>author|", u"|code", u"a|b>author"}) {
        SCOPED_TRACE(std::string(bad.begin(), bad.end()));
        EXPECT_NE(key.SetFromText(bad), RuleResult::Done);
        EXPECT_TRUE(key.AppliesTo(*author));  // the old definition stays
    }

    rules.SetReloadNeeded(false);
    ASSERT_EQ(key.SetFromText(u"catalog>author|code"), RuleResult::Done);
    EXPECT_FALSE(rules.ReloadNeeded());  // nothing changed

    ASSERT_EQ(key.SetFromElement(*book, u"id"), RuleResult::Done);
    EXPECT_EQ(key.ToText(), u"catalog>book|id");
    EXPECT_TRUE(rules.ReloadNeeded());
    EXPECT_TRUE(key.AppliesTo(*book));
    // A name made only of blanks is refused as Empty.
    EXPECT_EQ(key.SetFromElement(*book, u" "), RuleResult::Empty);

    options.XMLAttributeCaseSensitive = 0;
    // After the option changes, the definition is parsed again from its own text, so its name is
    // hashed under the new case rule and ID matches.
    ASSERT_EQ(key.SetFromText(key.ToText()), RuleResult::Done);
    EXPECT_TRUE(key.Matches(AttrHash(u"ID"), u"ID"));

    key.Clear();
    EXPECT_FALSE(key.IsSet());
    EXPECT_FALSE(key.AppliesTo(*book));
    EXPECT_EQ(key.nameId, -1);
    EXPECT_TRUE(key.ToText().empty());
}

TEST_F(KeysTest, EntireElementsHoldFour)
{
    EntireElementTable& entire = rules.EntireElements();
    // Entire entries match only the listed path: book is contained, but its isbn child is not.
    ASSERT_EQ(entire.AddFromText(u"catalog>book"), RuleResult::Done);
    EXPECT_TRUE(entire.Contains(*book));
    EXPECT_FALSE(entire.Contains(*isbn));
    EXPECT_EQ(entire.AddFromText(u"catalog> book"), RuleResult::Duplicate);
    // Toggle adds isbn at index 1, with text built from its ancestors.
    EXPECT_EQ(entire.Toggle(*isbn), RuleResult::Done);
    EXPECT_EQ(entire.At(1).text, u"catalog>book>isbn");
    ASSERT_EQ(entire.AddFromText(u"a"), RuleResult::Done);
    ASSERT_EQ(entire.AddFromText(u"b"), RuleResult::Done);
    // Four entries fill this table.
    EXPECT_EQ(entire.AddFromText(u"c"), RuleResult::Full);
    EXPECT_EQ(entire.Toggle(*author), RuleResult::Full);
    EXPECT_EQ(entire.Toggle(*book), RuleResult::Removed);
    EXPECT_FALSE(entire.Contains(*book));
    // Removing book from slot 0 moves the last entry, b, into that slot and leaves three.
    EXPECT_EQ(entire.At(0).text, u"b");
    EXPECT_EQ(entire.Count(), 3u);
}

}  // namespace
}  // namespace velmark::test
