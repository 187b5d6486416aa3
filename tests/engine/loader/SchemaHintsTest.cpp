// A document is read without schema processing only when its bytes show it cannot name the
// schema-instance namespace; every doubt keeps schema processing on.
#include "engine/loader/SchemaHints.h"

#include "tests/common/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace velmark {
namespace {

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

TEST(SchemaHints, FilesAreReadWholeAndUnreadableOnesKeepSchemas)
{
    test::ScratchFolder folder;
    const std::string large = "<r>" + std::string(1 << 20, 'x') + "<a/></r>";
    EXPECT_FALSE(FileMayUseSchemas(folder.Write("plain.xml", large)));
    EXPECT_TRUE(FileMayUseSchemas(folder.Write("late.xml", large + "<!-- XMLSchema-instance -->")));
    EXPECT_TRUE(FileMayUseSchemas(folder.Write("empty.xml", "")));
    EXPECT_TRUE(FileMayUseSchemas(folder / "missing.xml"));
    EXPECT_TRUE(FileMayUseSchemas(folder.Path()));
}

}  // namespace
}  // namespace velmark
