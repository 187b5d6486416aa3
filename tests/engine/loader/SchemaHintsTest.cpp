// A document is read without schema processing only when its bytes show it cannot name the
// schema-instance namespace; every doubt keeps schema processing on.
#include "engine/loader/SchemaHints.h"

#include "tests/common/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <string>
#include <vector>

namespace velmark {
namespace {

// Drops the file's pages from the system's memory; false when the file system keeps them (a
// memory file system does).
bool Evict(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    ::fsync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    struct stat st{};
    ::fstat(fd, &st);
    const size_t size = static_cast<size_t>(st.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED)
        return false;
    std::vector<unsigned char> pages((size + 4095) / 4096);
    const bool evicted = ::mincore(mapped, size, pages.data()) == 0 &&
                         std::none_of(pages.begin(), pages.end(), [](unsigned char p) { return p & 1; });
    ::munmap(mapped, size);
    return evicted;
}

TEST(SchemaHints, OnlyDocumentsThatCannotNameTheInstanceNamespaceGoWithout)
{
    const std::string plain = "<?xml version=\"1.0\"?>\n<r a=\"1\">text &amp; more</r>";
    const std::string nested = "<r><a x='1'>&#65;</a><b xmlns='urn:b'>&#x42;</b></r>";
    // Past the first block of sixteen bytes and in the tail after the last full block.
    const std::string straddling = "<r xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"/>";
    const std::string atTheEnd = "<r/><!-- XMLSchema-instance";
    const std::string farInTag = "<r xmlns:p=\"" + std::string(70000, 'a') + "&#65;\"/>";
    struct Case {
        const char* why;
        std::string bytes;
        bool may;
    };
    const Case cases[] = {
        {"plain UTF-8", plain, false},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF" + plain, false},
        {"declared ISO-8859-1", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r>\xE9</r>", false},
        {"declared windows-1252", "<?xml version='1.0' encoding='windows-1252'?><r/>", false},
        {"blank before the root", "\n  <r/>", false},
        {"character references outside namespace declarations", nested, false},
        {"the namespace named", straddling, true},
        {"the name in the tail", atTheEnd, true},
        {"a document type declaration", "<!DOCTYPE r SYSTEM \"r.dtd\"><r/>", true},
        {"a reference in another attribute of a declaring tag", "<r xmlns:p=\"u\" a='&#65;'/>", false},
        {"a reference in a namespace declaration", "<r xmlns:p=\"http://x&#47;y\"/>", true},
        {"a reference after a '>' inside the declaration", "<r a='>' xmlns:p=\"a>b&#65;\"/>", true},
        {"a reference far into a tag", farInTag, true},
        {"UTF-16 without a mark", std::string("<\0r\0/\0>\0", 8), true},
        {"UTF-16 with a mark", std::string("\xFF\xFE<\0r\0/\0>\0", 10), true},
        {"declared UTF-7", "<?xml version=\"1.0\" encoding=\"UTF-7\"?><r/>", true},
        {"declared EBCDIC", "<?xml version=\"1.0\" encoding=\"IBM037\"?><r/>", true},
        {"not starting as markup", "\x4C\x6F\xA7\x94\x93", true},
        {"empty", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(MayUseSchemas(c.bytes), c.may);
    }
}

// Files are read in stretches of 1 MB, each with the bytes a hint in it may look at on either
// side.
TEST(SchemaHints, LongFilesAreReadInStretchesThatSeeAcrossTheirEnds)
{
    constexpr size_t kStretch = size_t(1) << 20;
    test::ScratchFolder folder;
    std::string bytes = "<r>" + std::string(2 * kStretch + 1000, 'x') + "</r>";
    EXPECT_FALSE(FileMayUseSchemas(folder.Write("plain.xml", bytes)));

    std::string across = bytes;
    across.replace(kStretch - 5, 18, "XMLSchema-instance");
    EXPECT_TRUE(FileMayUseSchemas(folder.Write("across.xml", across)));

    // A namespace declaration that starts in one stretch and holds a reference in the next.
    std::string declared = bytes;
    const std::string tag = "<a xmlns:p='http://example.org/&#65;'/>";
    declared.replace(2 * kStretch + 5 - tag.find('&'), tag.size(), tag);
    EXPECT_TRUE(MayUseSchemas(declared));
    EXPECT_TRUE(FileMayUseSchemas(folder.Write("declared.xml", declared)));
    // The same reference in an attribute that declares nothing.
    std::string undeclared = bytes;
    const std::string plainTag = "<a xmlns:p='u' b='http://example.org/&#65;'/>";
    undeclared.replace(2 * kStretch + 5 - plainTag.find('&'), plainTag.size(), plainTag);
    EXPECT_FALSE(MayUseSchemas(undeclared));
    EXPECT_FALSE(FileMayUseSchemas(folder.Write("undeclared.xml", undeclared)));
}

TEST(SchemaHints, FilesAreReadWholeAndUnreadableOnesKeepSchemas)
{
    test::ScratchFolder folder;
    const std::string large = "<r>" + std::string(1 << 20, 'x') + "<a/></r>";
    EXPECT_FALSE(FileMayUseSchemas(folder.Write("plain.xml", large)));
    EXPECT_TRUE(FileMayUseSchemas(folder.Write("late.xml", large + "<!-- XMLSchema-instance -->")));
    EXPECT_TRUE(FileMayUseSchemas(folder.Write("empty.xml", "")));
    EXPECT_TRUE(FileMayUseSchemas(folder.Write("small.xml", "<r/>")));
    EXPECT_TRUE(FileMayUseSchemas(folder / "missing.xml"));
    EXPECT_TRUE(FileMayUseSchemas(folder.Path()));

    // A file the system does not hold in memory is left to the parser, which reads it once.
    const std::string cold = folder.Write("cold.xml", large);
    if (Evict(cold)) {
        EXPECT_TRUE(FileMayUseSchemas(cold));
    }
}

}  // namespace
}  // namespace velmark
