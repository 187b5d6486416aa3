// XML catalogs: identifiers resolved through catalogs of a scratch folder (XML_CATALOG_FILES
// points there), and documents whose DTD or schema lives at a web address loaded through the
// catalog, or left out with a warning when offline.
#include "tests/engine/TestUtil.h"

#include "engine/loader/XmlCatalog.h"
#include "platform/Utf.h"
#include "tests/common/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace velmark {
namespace {

using test::ScratchFolder;

// XML_CATALOG_FILES set while the object lives; the old value comes back at the end.
class CatalogFiles {
public:
    // Copies any old value before setenv, since the string getenv returns may be changed by the
    // later setenv. The third argument of 1 replaces a value that is already set.
    explicit CatalogFiles(const std::string& value)
    {
        if (const char* old = std::getenv("XML_CATALOG_FILES"))
            m_saved = old;
        ::setenv("XML_CATALOG_FILES", value.c_str(), 1);
    }
    // An empty m_saved means the variable was unset before, so it is removed again rather than set
    // to an empty string.
    ~CatalogFiles()
    {
        if (m_saved)
            ::setenv("XML_CATALOG_FILES", m_saved->c_str(), 1);
        else
            ::unsetenv("XML_CATALOG_FILES");
        // Runs only after the variable holds its old value again.
        ForgetXmlCatalogs();
    }

private:
    // Holds the value found at construction; it is empty when the variable was not set.
    std::optional<std::string> m_saved;
};

// Opening of every catalog file: the OASIS catalog DOCTYPE and the catalog element in the catalog
// namespace. Each writer appends its own entries and the closing tag.
constexpr const char* kHead = "<?xml version=\"1.0\"?>\n"
                              "<!DOCTYPE catalog PUBLIC \"-//OASIS//DTD XML Catalogs V1.0//EN\" "
                              "\"http://www.oasis-open.org/committees/entity/release/1.0/catalog.dtd\">\n"
                              "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">\n";

// Two catalog files in the list, delegates and a next catalog, written into `folder`.
void WriteCatalogs(const ScratchFolder& folder)
{
    folder.Write("main.xml", std::string(kHead) +
        "  <public publicId=\"-//Velmark//DTD  Order 1.0//EN\" uri=\"dtd/order.dtd\"/>\n"
        "  <system systemId=\"http://example.invalid/order.dtd\" uri=\"file:///opt/order-system.dtd\"/>\n"
        "  <rewriteSystem systemIdStartString=\"http://example.invalid/\" rewritePrefix=\"/short/\"/>\n"
        "  <rewriteSystem systemIdStartString=\"http://example.invalid/deep/\" rewritePrefix=\"/long/\"/>\n"
        "  <systemSuffix systemIdSuffix=\"/suffix.dtd\" uri=\"/by-suffix.dtd\"/>\n"
        "  <delegateSystem systemIdStartString=\"http://delegated.invalid/\" catalog=\"delegate.xml\"/>\n"
        "  <delegatePublic publicIdStartString=\"-//Delegated//\" catalog=\"delegate.xml\"/>\n"
        "  <group prefer=\"system\" xml:base=\"file:///based/\">\n"
        "    <public publicId=\"-//Velmark//DTD Sys//EN\" uri=\"sys.dtd\"/>\n"
        "  </group>\n"
        "  <uri name=\"http://example.invalid/schema.xsd\" uri=\"xsd/schema.xsd\"/>\n"
        "  <rewriteURI uriStartString=\"http://schemas.invalid/\" rewritePrefix=\"/schemas/\"/>\n"
        "  <other:public xmlns:other=\"urn:other\" publicId=\"-//Foreign//EN\" uri=\"/foreign.dtd\"/>\n"
        "  <nextCatalog catalog=\"next.xml\"/>\n"
        "</catalog>\n");
    // Names a.dtd but not b.dtd, so a delegated b.dtd finds nothing here.
    folder.Write("delegate.xml", std::string(kHead) +
        "  <system systemId=\"http://delegated.invalid/a.dtd\" uri=\"/delegated/a.dtd\"/>\n"
        "  <public publicId=\"-//Delegated//DTD A//EN\" uri=\"/delegated/public-a.dtd\"/>\n"
        "</catalog>\n");
    // Also names b.dtd, which the delegate case expects never to be reached.
    folder.Write("next.xml", std::string(kHead) +
        "  <system systemId=\"http://next.invalid/n.dtd\" uri=\"/next/n.dtd\"/>\n"
        "  <system systemId=\"http://delegated.invalid/b.dtd\" uri=\"/not-reached/b.dtd\"/>\n"
        "</catalog>\n");
    folder.Write("second.xml", std::string(kHead) +
        "  <system systemId=\"http://second.invalid/s.dtd\" uri=\"/second/s.dtd\"/>\n"
        "</catalog>\n");
}

TEST(XmlCatalog, ResolvesIdentifiersAsTheCatalogStandardSays)
{
    ScratchFolder folder;
    WriteCatalogs(folder);
    // The list starts with a file that does not exist and separates its entries by one and by two
    // spaces. The "second file of the list" case needs second.xml to be read past both.
    const CatalogFiles files(folder / "missing.xml" + " " + (folder / "main.xml") + "  " + (folder / "second.xml"));
    struct Case {
        const char* why;
        const char16_t* publicId;
        const char16_t* systemId;
        std::u16string want;
    };
    // Relative uri attributes resolve against the folder of the catalog that holds them, so
    // expected results from main.xml start with this prefix.
    const std::u16string here = FromUtf8(folder.Path()) + u"/";
    const Case cases[] = {
        {"public id, white space normalised, relative to the catalog", u"-//Velmark//DTD Order 1.0//EN", u"", here + u"dtd/order.dtd"},
        {"system id before public id", u"-//Velmark//DTD  Order 1.0//EN", u"http://example.invalid/order.dtd", u"file:///opt/order-system.dtd"},
        {"the longest rewrite prefix wins", u"", u"http://example.invalid/deep/x.dtd", u"/long/x.dtd"},
        {"a shorter rewrite prefix", u"", u"http://example.invalid/y.dtd", u"/short/y.dtd"},
        {"system suffix", u"", u"http://anywhere.invalid/a/suffix.dtd", u"/by-suffix.dtd"},
        {"delegated system id", u"", u"http://delegated.invalid/a.dtd", u"/delegated/a.dtd"},
        {"delegates alone decide: the next catalog is not asked", u"", u"http://delegated.invalid/b.dtd", u""},
        {"delegated public id", u"-//Delegated//DTD A//EN", u"", u"/delegated/public-a.dtd"},
        {"prefer=system: a public entry serves only without a system id", u"-//Velmark//DTD Sys//EN", u"", u"file:///based/sys.dtd"},
        {"prefer=system with a system id: not matched", u"-//Velmark//DTD Sys//EN", u"http://nowhere.invalid/z.dtd", u""},
        {"next catalog", u"", u"http://next.invalid/n.dtd", u"/next/n.dtd"},
        {"the second file of the list", u"", u"http://second.invalid/s.dtd", u"/second/s.dtd"},
        {"foreign elements are passed over", u"-//Foreign//EN", u"", u""},
        {"nothing names it", u"-//Nobody//EN", u"http://nowhere.invalid/n.dtd", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Both sides are turned into UTF-8 so that a failing check prints readable text.
        EXPECT_EQ(ToUtf8(CatalogResolveExternal(c.publicId, c.systemId)), ToUtf8(c.want));
    }
    // URI lookups go through the uri and rewriteURI entries, apart from the external-identifier
    // entries above; other.xsd matches neither of them.
    EXPECT_EQ(ToUtf8(CatalogResolveUri(u"http://example.invalid/schema.xsd")), ToUtf8(here + u"xsd/schema.xsd"));
    EXPECT_EQ(ToUtf8(CatalogResolveUri(u"http://schemas.invalid/a/b.xsd")), "/schemas/a/b.xsd");
    EXPECT_EQ(ToUtf8(CatalogResolveUri(u"http://example.invalid/other.xsd")), "");
}

TEST(XmlCatalog, BrokenOrLoopingCatalogsResolveNothing)
{
    ScratchFolder folder;
    // This catalog has no closing tag, and its system entry is expected to give nothing.
    folder.Write("broken.xml", std::string(kHead) + "  <system systemId=\"http://a.invalid/a.dtd\" uri=\"/a.dtd\"/>\n");
    // Names itself as its next catalog; the lookup must still return.
    folder.Write("loop.xml", std::string(kHead) + "  <nextCatalog catalog=\"loop.xml\"/>\n</catalog>\n");
    // The third entry of the list is the folder itself rather than a file.
    const CatalogFiles files(folder / "broken.xml" + " " + (folder / "loop.xml") + " " + folder.Path());
    // Empty braces give an empty public id, so only the system id is looked up.
    EXPECT_EQ(ToUtf8(CatalogResolveExternal({}, u"http://a.invalid/a.dtd")), "");
    EXPECT_EQ(ToUtf8(CatalogResolveExternal({}, u"http://b.invalid/b.dtd")), "");
}

// The system id points at an address no catalog names, so only the public entry can bring in the
// DTD that declares the entity part.
constexpr const char* kDtdDocument =
    "<!DOCTYPE order PUBLIC \"-//Velmark//DTD Order 1.0//EN\" \"http://example.invalid/nowhere/order.dtd\">\n"
    "<order>&part;</order>";

// schemaLocation pairs the namespace with an address that the catalog's uri entry maps to the
// local order.xsd. The extra element is one that schema does not declare.
constexpr const char* kSchemaDocument =
    "<order xmlns=\"urn:velmark:order\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"urn:velmark:order http://schemas.invalid/order.xsd\"><extra/></order>";

// Returns true as soon as one message contains the text, and false when there are no messages.
bool NamesInSomeMessage(const test::LoadedText& loaded, std::u16string_view text)
{
    for (const Message& m : loaded.messages)
        if (m.text.find(text) != std::u16string::npos)
            return true;
    return false;
}

TEST(XmlCatalog, LoaderReadsTheDtdAndSchemaTheCatalogNames)
{
    ScratchFolder folder;
    // Declares order as text-only and defines part, whose replacement text the test expects as the
    // root's text.
    folder.Write("order.dtd", "<!ELEMENT order (#PCDATA)><!ENTITY part \"from the catalog\">");
    folder.Write("order.xsd",
                 "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:velmark:order\" "
                 "elementFormDefault=\"qualified\"><xs:element name=\"order\"><xs:complexType/></xs:element></xs:schema>");
    folder.Write("catalog.xml", std::string(kHead) +
        "  <public publicId=\"-//Velmark//DTD Order 1.0//EN\" uri=\"order.dtd\"/>\n"
        "  <uri name=\"http://schemas.invalid/order.xsd\" uri=\"order.xsd\"/>\n</catalog>\n");
    const CatalogFiles files(folder / "catalog.xml");
    // Catalog entries point at local files, so both passes, with the network allowed and offline,
    // expect the same results.
    for (const uint32_t offline : {0u, 1u}) {
        SCOPED_TRACE(offline ? "offline" : "network allowed");
        CompareOptions options;
        options.OfflineMode = offline;
        const test::LoadedText dtd = test::LoadText(kDtdDocument, options);
        EXPECT_EQ(dtd.outcome, LoadOutcome::Loaded);
        ASSERT_NE(dtd.tree->root, nullptr);
        // The root's text can only be this string if the DTD named by the catalog was read and
        // part was expanded.
        EXPECT_EQ(ToUtf8(dtd.tree->root->Text()), "from the catalog");
        // The local schema is read: the element it does not allow is an error.
        const test::LoadedText schema = test::LoadText(kSchemaDocument, options);
        EXPECT_EQ(schema.outcome, LoadOutcome::LoadedWithErrors);
    }
}

TEST(XmlCatalog, OfflineLeavesOutWhatNoCatalogNamesWithAWarning)
{
    ScratchFolder folder;
    // none.xml is never written, so no catalog names any of the addresses below.
    const CatalogFiles files(folder / "none.xml");
    CompareOptions options;
    options.OfflineMode = 1;
    struct Case {
        const char* why;
        const char* xml;
        std::u16string_view named;
    };
    // In the DTD case, order carries an attribute and a child that no shown declaration allows.
    // The Loaded outcome checked below shows it was not validated.
    const Case cases[] = {
        {"DTD at a web address: not validated against it",
         "<!DOCTYPE order SYSTEM \"http://example.invalid/order.dtd\"><order a=\"1\"><x/></order>",
         u"http://example.invalid/order.dtd"},
        {"schema at a web address", kSchemaDocument, u"http://schemas.invalid/order.xsd"},
        {"external entity at a web address",
         "<!DOCTYPE order [<!ELEMENT order (#PCDATA)><!ENTITY e SYSTEM \"http://example.invalid/e.xml\">]>"
         "<order>&e;</order>",
         u"http://example.invalid/e.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const test::LoadedText loaded = test::LoadText(c.xml, options);
        // Loaded rather than LoadedWithErrors shows the remote DTD, schema or entity was left out
        // instead of used.
        EXPECT_EQ(loaded.outcome, LoadOutcome::Loaded);
        // Exactly one message, the warning, and no validation errors.
        ASSERT_EQ(loaded.messages.size(), 1u);
        EXPECT_EQ(loaded.messages[0].caption, u"Warning");
        // The warning must name the address that was left out.
        EXPECT_TRUE(NamesInSomeMessage(loaded, c.named));
    }
}

}  // namespace
}  // namespace velmark
