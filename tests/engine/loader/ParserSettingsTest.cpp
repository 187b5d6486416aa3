// How the parser settings shape a load: validation, external DTDs and entities, the external
// schema location, and control characters.
#include "tests/engine/TestUtil.h"
#include "tests/common/ScratchFolder.h"

#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace velmark {
namespace {

using test::LoadText;
using test::ScratchFolder;

// Holds the tree by pointer and copies the messages, so both outlive the loader and sink in
// LoadFile.
struct FileLoad {
    LoadOutcome outcome;
    std::unique_ptr<XMLTree> tree;
    std::vector<Message> messages;
};

FileLoad LoadFile(const std::string& path, CompareOptions options)
{
    NameTable& names = test::SharedNames();  // the trees outlive this function
    RecordingSink sink;
    MessageRouter router(&sink);
    Loader loader(options, names, router);
    // The outcome starts as Exception and is always overwritten by LoadDocument.
    FileLoad r{LoadOutcome::Exception, std::make_unique<XMLTree>(), {}};
    r.outcome = loader.LoadDocument(FromUtf8(path), *r.tree);
    // The messages are copied before the sink goes out of scope.
    r.messages = sink.Messages();
    return r;
}

// Joins every message text with "|" after each, for failure output and substring checks.
std::u16string Texts(const std::vector<Message>& messages)
{
    std::u16string all;
    for (const Message& m : messages)
        all += m.text + u"|";
    return all;
}

TEST(ParserSettings, SchemaValidationDecidesWhatIsReadAndChecked)
{
    ScratchFolder folder;
    folder.Write("r.dtd", "<!ELEMENT r (a)><!ELEMENT a EMPTY><!ENTITY greeting 'hello'>");
    folder.Write("part.txt", "from a file");
    const std::string valid = folder.Write("valid.xml", "<!DOCTYPE r SYSTEM 'r.dtd'><r><a/></r>");
    const std::string invalid = folder.Write("invalid.xml", "<!DOCTYPE r SYSTEM 'r.dtd'><r><b/></r>");
    const std::string missing = folder.Write("missing.xml", "<!DOCTYPE r SYSTEM 'none.dtd'><r/>");
    const std::string plain = folder.Write("plain.xml", "<r/>");
    const std::string entity =
        folder.Write("entity.xml", "<!DOCTYPE r [<!ENTITY part SYSTEM 'part.txt'>]><r>[&part;]</r>");
    struct Case {
        const char* why;
        std::string path;
        uint32_t validation;
        LoadOutcome outcome;
        std::u16string text;  // root text, when loaded
    };
    // As the case labels show, SchemaValidation 0 validates only when a grammar is present, 1
    // never validates, and 2 always validates.
    const Case cases[] = {
        {"auto: a valid document", valid, 0, LoadOutcome::Loaded, u""},
        {"auto: validated against its DTD", invalid, 0, LoadOutcome::LoadedWithErrors, u""},
        {"auto: no grammar, no validation", plain, 0, LoadOutcome::Loaded, u""},
        {"auto: a missing DTD is fatal", missing, 0, LoadOutcome::Stopped, u""},
        {"auto: external entity read", entity, 0, LoadOutcome::LoadedWithErrors, u"[from a file]"},
        {"never: not validated", invalid, 1, LoadOutcome::Loaded, u""},
        {"never: the DTD is not read", missing, 1, LoadOutcome::Loaded, u""},
        {"never: external entities are empty", entity, 1, LoadOutcome::Loaded, u"[]"},
        {"always: a document without grammar is invalid", plain, 2, LoadOutcome::LoadedWithErrors, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CompareOptions options;
        options.SchemaValidation = c.validation;
        // Boxes are recorded so a failed expectation can print their texts.
        options.ShowErrorMessages = 1;
        FileLoad r = LoadFile(c.path, options);
        EXPECT_EQ(r.outcome, c.outcome) << ToUtf8(Texts(r.messages));
        // Root text is checked only when a case gives one and a root was built.
        if (!c.text.empty() && r.tree->root) {
            EXPECT_EQ(r.tree->root->Text(), c.text);
        }
    }
}

TEST(ParserSettings, ExternalSchemaLocationRedirectsLookups)
{
    ScratchFolder folder;
    const std::string schemas = folder.Path() + "/schemas";
    ::mkdir(schemas.c_str(), 0700);
    folder.Write("schemas/main.xsd",
                 "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
                 "<xs:include schemaLocation='types.xsd'/>"
                 "<xs:element name='r' type='rType'/></xs:schema>");
    folder.Write("schemas/types.xsd",
                 "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
                 "<xs:complexType name='rType'><xs:sequence><xs:element name='a' type='xs:int'/>"
                 "</xs:sequence></xs:complexType></xs:schema>");
    // dtd.xml names r.dtd relatively, but r.dtd exists only in the schemas folder, so it can be
    // found only through the external location.
    folder.Write("schemas/r.dtd", "<!ELEMENT r (a)><!ELEMENT a (#PCDATA)>");
    const std::string good = folder.Write("good.xml", "<r><a>12</a></r>");
    const std::string bad = folder.Write("bad.xml", "<r><a>twelve</a></r>");
    const std::string dtd = folder.Write("dtd.xml", "<!DOCTYPE r SYSTEM 'r.dtd'><r><b/></r>");

    CompareOptions file;
    // Validation is forced on, since good.xml and bad.xml name no grammar of their own.
    file.SchemaValidation = 2;
    file.UseExternalSchema = 1;
    // The path is padded with spaces on both sides, and the loads below still succeed with it.
    file.SetPathToExternalSchema(FromUtf8("  " + schemas + "/main.xsd "));
    // main.xsd is read first, and the schema it includes from the same folder after it.
    EXPECT_EQ(LoadFile(good, file).outcome, LoadOutcome::Loaded);
    FileLoad invalid = LoadFile(bad, file);
    EXPECT_EQ(invalid.outcome, LoadOutcome::LoadedWithErrors);
    // The message for the invalid int value quotes the bad text.
    EXPECT_NE(Texts(invalid.messages).find(u"twelve"), std::u16string::npos);

    // A folder location finds the document's DTD inside it.
    CompareOptions inFolder;
    inFolder.UseExternalSchema = 1;
    inFolder.SetPathToExternalSchema(FromUtf8(schemas));
    FileLoad redirected = LoadFile(dtd, inFolder);
    EXPECT_EQ(redirected.outcome, LoadOutcome::LoadedWithErrors);
    // The DTD found in the folder declares no b, so the error names it.
    EXPECT_NE(Texts(redirected.messages).find(u"'b'"), std::u16string::npos);
}

TEST(ParserSettings, ElementsDeclaredByASchemaKeepTheirWrittenPrefixes)
{
    ScratchFolder folder;
    folder.Write("t.xsd",
                 "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:t' "
                 "elementFormDefault='qualified'><xs:element name='r'><xs:complexType><xs:sequence>"
                 "<xs:element name='a' type='xs:string' maxOccurs='unbounded'/>"
                 "</xs:sequence></xs:complexType></xs:element></xs:schema>");
    const std::string doc = folder.Write(
        "doc.xml",
        "<p:r xmlns:p='urn:t' xmlns:q='urn:t' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
        "xsi:schemaLocation='urn:t t.xsd'><p:a>1</p:a><q:a>2</q:a></p:r>");
    CompareOptions options;
    options.ShowErrorMessages = 1;
    FileLoad r = LoadFile(doc, options);
    ASSERT_EQ(r.outcome, LoadOutcome::Loaded) << ToUtf8(Texts(r.messages));
    ASSERT_EQ(r.tree->root->childCount, 2u);
    EXPECT_EQ(r.tree->root->NameForm(), u"p:r");
    EXPECT_EQ(r.tree->root->firstChild->NameForm(), u"p:a");
    // Each element keeps the prefix written in the document rather than one chosen per namespace.
    EXPECT_EQ(r.tree->root->firstChild->nextSibling->NameForm(), u"q:a");
}

TEST(ParserSettings, AllowNonPrintableCharsAcceptsControlCharacters)
{
    // The control characters appear raw in an attribute, raw in text, as the reference &#3;, and
    // inside CDATA.
    const std::string xml = "<r a='x\x01y'>p\x02q&#3;<![CDATA[\x1f]]>z</r>";
    CompareOptions strict;
    auto refused = LoadText(xml, strict);
    // By default the first control character is fatal.
    EXPECT_EQ(refused.outcome, LoadOutcome::Stopped);
    ASSERT_FALSE(refused.messages.empty());
    EXPECT_NE(refused.messages[0].text.find(u"invalid character"), std::u16string::npos);

    CompareOptions relaxed;
    relaxed.AllowNonPrintableChars = 1;
    auto accepted = LoadText(xml, relaxed);
    ASSERT_EQ(accepted.outcome, LoadOutcome::Loaded);
    // Control characters are below U+0020, so they are trimmed like spaces at the ends of a run.
    EXPECT_EQ(accepted.tree->root->Text(), u"p\u0002q\u0003\u001fz");
    // AttrText wraps the value in U+08FE and U+08FF, and the raw U+0001 is kept inside it.
    EXPECT_EQ(accepted.tree->root->AttrText(), u"a=\u08FEx\u0001y\u08FF");
    // Names still refuse them, and the standard table comes back with the setting.
    EXPECT_EQ(LoadText("<r\x01/>", relaxed).outcome, LoadOutcome::Stopped);
    EXPECT_EQ(LoadText(xml, strict).outcome, LoadOutcome::Stopped);
}

}  // namespace
}  // namespace velmark
