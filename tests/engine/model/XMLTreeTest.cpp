/*
 * Exercises the XML tree model through a fixture that owns a name table and a tree, and builds
 * elements with Add. The tests cover path hashes and sibling links, and the per-parent child
 * groups with their upper bound. They also cover text storage, cloning into a second tree with
 * partner links, discarding pages and reusing blocks after Clear, the link updates of replace,
 * insert and release, and walks over very deep trees. A last test covers lookups in the entity
 * table.
 */
#include "engine/model/NameTable.h"
#include "engine/model/TreeWalk.h"
#include "engine/model/XMLTree.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace velmark {
namespace {

class XMLTreeTest : public ::testing::Test {
protected:
    // Interns the name, seeds the new node's path hash with the parent's (0 for the root) and
    // appends it; with a null parent AppendChild makes the node the tree's root, as the first test
    // checks.
    XMLNode* Add(XMLNode* parent, std::u16string_view name)
    {
        XMLNode* n = doc.Create(names.Intern(name, true), parent ? parent->pathHash : 0, 1, 1);
        doc.AppendChild(parent, n);
        return n;
    }
    // Pairs each group's name id with its size, in group order, so a whole group list compares in
    // one EXPECT_EQ.
    std::vector<std::pair<int32_t, int32_t>> Groups(const XMLNode& n)
    {
        std::vector<std::pair<int32_t, int32_t>> g;
        for (uint32_t i = 0; i < n.groupCount; ++i)
            g.emplace_back(n.groupNames[i], n.GroupSizes()[i]);
        return g;
    }
    NameTable names;
    XMLTree doc;
};

TEST_F(XMLTreeTest, PathHashAndLinks)
{
    XMLNode* r = Add(nullptr, u"r");
    XMLNode* a = Add(r, u"a");
    XMLNode* b = Add(r, u"b");
    EXPECT_EQ(doc.root, r);
    // The root's parent hash is 0, so its hash is 0 * 17 + its name id, the id itself.
    EXPECT_EQ(r->pathHash, r->NameId());
    // A child's hash is the parent's hash times 17 plus its own name id, computed unsigned so that
    // overflow wraps.
    EXPECT_EQ(a->pathHash, int32_t(uint32_t(r->pathHash) * 17u + uint32_t(a->NameId())));
    EXPECT_EQ(r->firstChild, a);
    EXPECT_EQ(r->lastChild, b);
    EXPECT_EQ(a->nextSibling, b);
    EXPECT_EQ(r->childCount, 2u);
    // Zeroing b's hash and recomputing shows RecomputePathHash derives it again from the parent's
    // hash.
    b->pathHash = 0;
    b->RecomputePathHash();
    EXPECT_EQ(b->pathHash, int32_t(uint32_t(r->pathHash) * 17u + uint32_t(b->NameId())));
}

TEST_F(XMLTreeTest, ChildGroupsInOrderOfFirstAppearanceAndRenames)
{
    XMLNode* r = Add(nullptr, u"r");
    for (auto n : {u"a", u"b", u"a", u"c", u"a"})
        Add(r, n);
    // Children a, b, a, c, a form groups in order of first appearance, each with a count.
    ASSERT_TRUE(doc.BuildChildGroups(*r));
    const int32_t a = names.Intern(u"a", true)->id, b = names.Intern(u"b", true)->id,
                  c = names.Intern(u"c", true)->id, d = names.Intern(u"d", true)->id;
    using G = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(Groups(*r), (G{{a, 3}, {b, 1}, {c, 1}}));
    // Renaming the only b to a moves its count into a's group: 3 + 1 = 4.
    doc.RenameInGroups(*r, b, a);
    EXPECT_EQ(Groups(*r), (G{{a, 4}, {c, 1}}));  // an emptied group goes, later ones move up
    // Renaming one a to d leaves a with 3 and opens a new group for d at the end.
    doc.RenameInGroups(*r, a, d);
    EXPECT_EQ(Groups(*r), (G{{a, 3}, {c, 1}, {d, 1}}));
    // A new name appends a group; a known name only raises its group's count.
    doc.AddChildGroup(*r, b);
    EXPECT_EQ(Groups(*r), (G{{a, 3}, {c, 1}, {d, 1}, {b, 1}}));
    doc.AddChildGroup(*r, c);
    EXPECT_EQ(Groups(*r), (G{{a, 3}, {c, 2}, {d, 1}, {b, 1}}));
}

TEST_F(XMLTreeTest, AtMostMaxGroupsAndLaterNamesStayOut)
{
    // Each round adds a distinct name n<i>, then one more n0, so n0 occurs twice in round 0 and
    // once in every later round: kNames + 1 times. Only the first kMaxGroups distinct names, n0 to
    // n(kMaxGroups - 1), can get a group.
    constexpr int kNames = XMLTree::kMaxGroups + 52;
    XMLNode* r = Add(nullptr, u"r");
    for (int i = 0; i < kNames; ++i) {
        std::u16string n = u"n";
        for (char ch : std::to_string(i))
            n.push_back(char16_t(ch));
        Add(r, n);
        Add(r, u"n0");
    }
    // Returns false because later distinct names are left without a group; the groups that fit are
    // still built.
    EXPECT_FALSE(doc.BuildChildGroups(*r));
    ASSERT_EQ(r->groupCount, XMLTree::kMaxGroups);
    EXPECT_EQ(r->GroupSizes()[0], kNames + 1);  // n0 itself plus its repeats
    long total = 0;
    for (uint32_t i = 0; i < r->groupCount; ++i)
        total += r->GroupSizes()[i];
    // n0's group plus kMaxGroups - 1 groups of one child each; the 52 later names are counted in
    // no group.
    EXPECT_EQ(total, kNames + 1 + XMLTree::kMaxGroups - 1);
    // An inserted child keeps the same bound: a known name joins its group, a new one stays out.
    EXPECT_TRUE(doc.AddChildGroup(*r, r->groupNames[5]));
    // Group 5 holds n5 with one child, so adding another raises it to 2.
    EXPECT_EQ(r->GroupSizes()[5], 2);
    EXPECT_FALSE(doc.AddChildGroup(*r, names.Intern(u"late", true)->id));
    EXPECT_EQ(r->groupCount, XMLTree::kMaxGroups);
}

TEST_F(XMLTreeTest, TextCloneCopyAndRelease)
{
    XMLNode* r = Add(nullptr, u"r");
    XMLNode* a = Add(r, u"a");
    Add(a, u"deep");
    // AppendText extends the text in place: "a" then "b" read back as "ab", with the length
    // counted in UTF-16 units.
    doc.AppendText(*a, u"a");
    doc.AppendText(*a, u"b");
    EXPECT_EQ(a->Text(), u"ab");
    EXPECT_EQ(a->textLength, 2u);
    // Sets attribute hash slot 2 so the copy below can show that attribute hashes travel with
    // CopyContentFrom.
    a->AttrHashRef(2) = 42;

    XMLTree other;
    // CloneInto copies the node alone into the other tree, with its own text storage, and links
    // the two as partners both ways; the child deep is not copied.
    XMLNode* copy = doc.CloneInto(*a, other);
    EXPECT_EQ(copy->Text(), u"ab");
    EXPECT_NE(copy->text, a->text);
    EXPECT_EQ(copy->partner, a);
    EXPECT_EQ(a->partner, copy);
    EXPECT_EQ(copy->firstChild, nullptr);

    XMLNode* b = Add(r, u"b");
    // CopyContentFrom copies a's text and attribute hashes onto b, which keeps its own place under
    // r.
    doc.CopyContentFrom(*b, *a);
    EXPECT_EQ(b->Text(), u"ab");
    EXPECT_EQ(b->AttrHash(2), 42u);

    // Releasing a unlinks it from r, lowers the child count and clears the clone's partner link.
    doc.ReleaseSubtree(a);
    EXPECT_EQ(r->firstChild, b);
    EXPECT_EQ(r->childCount, 1u);
    EXPECT_EQ(copy->partner, nullptr);  // the partner that pointed back is cleared
}

// Two large trees give their pages back side by side, as the library does at the end of a call;
// each tree is then cleared and takes records again as a new one.
TEST_F(XMLTreeTest, DiscardedPagesReadAsZeroUntilTheTreeIsCleared)
{
    XMLTree other;
    const auto fill = [](XMLTree& tree) {
        std::vector<XMLNode*> records;
        // The records are detached, so only the pooled storage and record fields matter here.
        for (int i = 0; i < 30000; ++i) {  // several full-size blocks of records and texts
            XMLNode* n = tree.CreateDetached();
            n->textLength = 7;
            n->text = tree.pool.Copy(u"a text of some length, to fill the pool's blocks");
            records.push_back(n);
        }
        return records;
    };
    const std::vector<XMLNode*> mine = fill(doc), theirs = fill(other);
    // other's pages go back on a second thread while doc's go back on this one; both finish before
    // any record is read.
    std::thread beside([&] { other.DiscardPages(); });
    doc.DiscardPages();
    beside.join();
    // The first, middle and last record of each tree sample the start, middle and end of the
    // discarded range.
    for (const std::vector<XMLNode*>* records : {&mine, &theirs}) {
        for (const XMLNode* n : {records->front(), (*records)[records->size() / 2], records->back()}) {
            EXPECT_EQ(n->textLength, 0u);
            EXPECT_EQ(n->text, nullptr);
        }
    }
    // Each tree is cleared before it is used again; after that, one Add counts as the only
    // allocated record.
    doc.Clear();
    other.Clear();
    XMLNode* r = Add(nullptr, u"r");
    doc.AppendText(*r, u"new");
    EXPECT_EQ(r->Text(), u"new");
    EXPECT_EQ(doc.RecordsAllocated(), 1u);
}

// A cleared tree builds its next document in the same first blocks: the records and texts of
// the new document hold nothing of the old one's.
TEST_F(XMLTreeTest, TheNextDocumentReusesTheFirstBlocksFreshly)
{
    XMLNode* old = Add(nullptr, u"r");
    doc.AppendText(*old, u"old text");
    // Sets fields that Create must reset, so the checks below can tell a fresh record from a
    // leftover one.
    old->partner = old;
    old->childTextSig = 99;
    old->ignoreState = kIgnoredEntire;
    const void* firstRecord = old;
    doc.Clear();
    XMLNode* r = Add(nullptr, u"s");
    // After Clear the first record is handed out at the same address as before.
    EXPECT_EQ(static_cast<const void*>(r), firstRecord);
    EXPECT_EQ(r->partner, nullptr);
    EXPECT_EQ(r->childTextSig, 0u);
    EXPECT_EQ(r->ignoreState, kCompared);
    // The text reads empty although "old text" was stored in the same first blocks.
    EXPECT_EQ(r->Text(), u"");
    doc.AppendText(*r, u"new");
    EXPECT_EQ(r->Text(), u"new");
    EXPECT_EQ(doc.RecordsAllocated(), 1u);
}

// The editing commands' link surgery: each keeps the sibling list, lastChild and childCount
// right wherever the element stands, and leaves no partner pointing into released records.
TEST_F(XMLTreeTest, ReplaceInsertAndReleaseKeepTheLinks)
{
    // Concatenates the children's names in sibling order, so a string such as "anc" checks both
    // order and membership.
    const auto childNames = [](const XMLNode* parent) {
        std::u16string out;
        for (const XMLNode* c = parent->firstChild; c; c = c->nextSibling)
            out += c->NameForm();
        return out;
    };
    XMLNode* r = Add(nullptr, u"r");
    XMLNode* a = Add(r, u"a");
    XMLNode* b = Add(r, u"b");
    XMLNode* c = Add(r, u"c");
    Add(b, u"x");
    XMLTree other;
    // Clones y, a grandchild of r under b, into the other tree, so replacing b must clear a
    // partner link one level down.
    XMLNode* partner = other.CloneInto(*Add(b, u"y"), other);

    // ReplaceSubtree takes the old element, its replacement and the old element's previous
    // sibling, here a.
    doc.ReplaceSubtree(*b, *doc.Create(names.Intern(u"n", true), r->pathHash, 1, 1), a);
    EXPECT_EQ(childNames(r), u"anc");
    EXPECT_EQ(r->childCount, 3u);
    EXPECT_EQ(partner->partner, nullptr);
    // c's previous sibling is now n; replacing the last child must also move lastChild to z.
    doc.ReplaceSubtree(*c, *doc.Create(names.Intern(u"z", true), r->pathHash, 1, 1), r->firstChild->nextSibling);
    EXPECT_EQ(childNames(r), u"anz");
    EXPECT_EQ(r->lastChild->NameForm(), u"z");

    // Inserting after the last child moves lastChild to t; inserting after a puts s between a and
    // n.
    doc.InsertAfter(*r->lastChild, *doc.Create(names.Intern(u"t", true), r->pathHash, 1, 1));
    doc.InsertAfter(*a, *doc.Create(names.Intern(u"s", true), r->pathHash, 1, 1));
    EXPECT_EQ(childNames(r), u"asnzt");
    EXPECT_EQ(r->childCount, 5u);
    EXPECT_EQ(r->lastChild->NameForm(), u"t");

    // Releases t, the last child, with z as its previous sibling, then a, the first child, with
    // nullptr; lastChild falls back to z.
    doc.ReleaseSubtree(r->lastChild, r->firstChild->nextSibling->nextSibling->nextSibling);
    doc.ReleaseSubtree(a, nullptr);
    EXPECT_EQ(childNames(r), u"snz");
    EXPECT_EQ(r->lastChild->NameForm(), u"z");
    EXPECT_EQ(r->childCount, 3u);

    doc.ReleaseChildren(*r);
    EXPECT_EQ(r->firstChild, nullptr);
    EXPECT_EQ(r->lastChild, nullptr);
    EXPECT_EQ(r->childCount, 0u);
    // Replacing the root, with a nullptr previous sibling, also sets doc.root.
    XMLNode* root = doc.Create(names.Intern(u"q", true), 0, 1, 1);
    doc.ReplaceSubtree(*r, *root, nullptr);
    EXPECT_EQ(doc.root, root);
}

// Releasing the children of a long list one after another, each with its predecessor known,
// touches each child once (the list is not searched).
TEST_F(XMLTreeTest, ReleasingFromALongListIsLinear)
{
    XMLNode* r = Add(nullptr, u"r");
    for (int i = 0; i < 200000; ++i)
        Add(r, u"i");
    XMLNode* keep = r->firstChild;
    // Always releases the second child, passing keep as its predecessor; the loop ends after
    // 199999 releases, with keep the only child.
    while (keep->nextSibling)
        doc.ReleaseSubtree(keep->nextSibling, keep);
    EXPECT_EQ(r->childCount, 1u);
    EXPECT_EQ(r->lastChild, keep);
}

TEST_F(XMLTreeTest, WalksAreIterativeAtAnyDepth)
{
    XMLNode* n = Add(nullptr, u"r");
    // Builds a chain 200000 levels deep under r, 200001 nodes in all; n ends at the deepest node.
    for (int i = 0; i < 200000; ++i)
        n = Add(n, u"d");
    size_t pre = 0, post = 0;
    ForEachPreOrder(doc.root, [&](XMLNode&) { ++pre; });
    std::vector<XMLNode*> order;
    // Post-order visits each child before its parent, so the root closes the order.
    ForEachPostOrder(doc.root, [&](XMLNode& x) {
        if (post++ == 0) {
            EXPECT_EQ(&x, n);  // the deepest comes first
        }
        order.push_back(&x);
    });
    EXPECT_EQ(pre, 200001u);
    EXPECT_EQ(post, 200001u);
    EXPECT_EQ(order.back(), doc.root);
}

TEST(EntityTable, FindsDeclaredEntities)
{
    EntityTable t;
    // Add takes an entity name and the length of its value.
    t.Add(u"copy", 6);
    t.Add(u"empty", 0);
    ASSERT_NE(t.Find(u"copy"), nullptr);
    EXPECT_EQ(t.Find(u"copy")->valueLength, 6u);
    // The table reports a length of 1 for the entity declared with length 0.
    EXPECT_EQ(t.Find(u"empty")->valueLength, 1u);
    EXPECT_EQ(t.Find(u"none"), nullptr);
}

}  // namespace
}  // namespace velmark
