/*
 * Checks the order FileOrderLess gives file entries and how FileSet::Fill picks entries from a
 * folder listing through a filter list. Entries are built by hand, so the order can be tested
 * without touching disk; only the Fill test reads a real folder.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "folders/scan/FileSet.h"
#include "FoldersTestSupport.h"

namespace velmark {
namespace {

// Builds an entry with its key from FileSortKey; nativeName is the form Sorted prints.
FileEntry Entry(const char* name)
{
    FileEntry entry;
    entry.name = FromUtf8(name);
    entry.nativeName = name;
    entry.sortKey = FileSortKey(entry.name);
    return entry;
}

// Sorts the names and returns each one followed by a blank, matching the case literals.
std::string Sorted(std::initializer_list<const char*> names)
{
    std::vector<FileEntry> entries;
    for (const char* name : names)
        entries.push_back(Entry(name));
    std::sort(entries.begin(), entries.end(), FileOrderLess);
    std::string joined;
    for (const auto& entry : entries)
        joined += entry.nativeName + " ";
    return joined;
}

TEST(FileSetTest, OrderIsSortKeyThenCaseFoldedName)
{
    EXPECT_EQ(FileSortKey(u"ab.xml"), 0x00410042u);
    EXPECT_EQ(FileSortKey(u"x"), 0x00580000u);
    struct Case {
        const char* why;
        std::initializer_list<const char*> names;
        const char* order;
    };
    const Case cases[] = {
        {"_a sorts after b: its key is larger", {"_a.xml", "b.xml"}, "b.xml _a.xml "},
        {"case does not change the order", {"B.xml", "a.xml", "C.XML"}, "a.xml B.xml C.XML "},
        {"equal key: rest folded to lower case, so _ before z", {"ab_.xml", "abZ.xml"}, "ab_.xml abZ.xml "},
        {"a prefix comes first", {"abc.xml", "ab.xml"}, "ab.xml abc.xml "},
        {"names differing only in case stay apart in byte order", {"a.xml", "A.xml"}, "A.xml a.xml "},
    };
    // SCOPED_TRACE adds the reason to any failure, so a mismatch names its case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Sorted(c.names), c.order);
    }
}

TEST(FileSetTest, FillTakesMatchingFilesOnceAndSkipsFolders)
{
    test::ScratchFolder root;
    test::BuildTree(root.Path(), {{"F/a.xml"}, {"F/b.cfg"}, {"F/c.txt"}, {"F/sub.xml", test::NodeKind::Folder},
                                  {"F/link.xml", test::NodeKind::Link, "sub.xml"}, {"F/A.XML"}});
    FolderListing listing;
    ASSERT_EQ(listing.Read(root / "F/"), 0);
    FileSet set;
    set.Fill(listing, FilterList::FromText(u"*.xml;a.*;*.cfg"));
    std::string names;
    for (const auto& entry : set.Entries())
        names += entry.nativeName + " ";
    // a.xml, matched by two patterns, appears once, and case-only twins stay apart, with A.XML
    // first in byte order.
    EXPECT_EQ(names, "A.XML a.xml b.cfg ");
}

}  // namespace
}  // namespace velmark
