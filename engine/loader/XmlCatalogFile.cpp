/*
 * Reads one OASIS XML catalog into a list of entries. ReadXmlCatalogFile turns the location into a
 * local path, ReadSmallFile loads its bytes under a size cap, and Xerces SAX2 parses them from
 * memory with CatalogHandler as content, entity and error handler. The handler keeps a stack of
 * scopes (base address and prefer setting) that grows on each catalog-namespace element and
 * shrinks on its end, while elements of other namespaces are skipped by depth count. Entry
 * elements are looked up in kEntryElements, their targets made absolute against the scope's base.
 * Any parse exception clears the entries and leaves read false.
 */
#include "engine/loader/XmlCatalogFile.h"

#include "engine/loader/RegularFile.h"
#include "engine/loader/XercesRuntime.h"
#include "platform/ReadOnlyFile.h"
#include "platform/Url.h"
#include "platform/Utf.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <array>
#include <memory>

namespace velmark {
namespace {

constexpr std::u16string_view kCatalogNamespace = u"urn:oasis:names:tc:entity:xmlns:xml:catalog";
constexpr std::u16string_view kXmlNamespace = u"http://www.w3.org/XML/1998/namespace";
// 16 << 20 is 16,777,216 bytes; a larger file is rejected before any byte is read.
constexpr uint64_t kMaxCatalogBytes = 16u << 20;

// A null pointer becomes an empty view, so a missing attribute or namespace compares as empty
// instead of being dereferenced.
std::u16string_view View(const XMLCh* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

// Which attributes an entry element carries: the one it matches on (none for nextCatalog) and
// the one that names its target.
struct EntryElement {
    std::u16string_view name;
    CatalogEntryKind kind;
    std::u16string_view matchAttribute;
    std::u16string_view targetAttribute;
};

// AddEntry scans this linearly and uses only the first row whose name matches; nextCatalog's empty
// match attribute yields an entry with an empty match.
constexpr std::array<EntryElement, 11> kEntryElements = {{
    {u"public", CatalogEntryKind::Public, u"publicId", u"uri"},
    {u"system", CatalogEntryKind::System, u"systemId", u"uri"},
    {u"rewriteSystem", CatalogEntryKind::RewriteSystem, u"systemIdStartString", u"rewritePrefix"},
    {u"systemSuffix", CatalogEntryKind::SystemSuffix, u"systemIdSuffix", u"uri"},
    {u"delegatePublic", CatalogEntryKind::DelegatePublic, u"publicIdStartString", u"catalog"},
    {u"delegateSystem", CatalogEntryKind::DelegateSystem, u"systemIdStartString", u"catalog"},
    {u"uri", CatalogEntryKind::Uri, u"name", u"uri"},
    {u"rewriteURI", CatalogEntryKind::RewriteUri, u"uriStartString", u"rewritePrefix"},
    {u"uriSuffix", CatalogEntryKind::UriSuffix, u"uriSuffix", u"uri"},
    {u"delegateURI", CatalogEntryKind::DelegateUri, u"uriStartString", u"catalog"},
    {u"nextCatalog", CatalogEntryKind::NextCatalog, u"", u"catalog"},
}};

class CatalogHandler : public xercesc::DefaultHandler {
public:
    // The bottom scope carries the catalog's own location and prefer public; endElement never pops
    // it.
    CatalogHandler(std::u16string base, XmlCatalogFile& file) : m_file(file) { m_scopes.push_back({std::move(base), true}); }

    void startElement(const XMLCh* uri, const XMLCh* localName, const XMLCh*, const xercesc::Attributes& attributes) override
    {
        // Inside a foreign element every descendant is counted, whatever its namespace, so
        // endElement can undo each one without checking.
        if (m_foreignDepth > 0 || View(uri) != kCatalogNamespace) {
            ++m_foreignDepth;  // another vocabulary: passed over with everything inside it
            return;
        }
        // A copy of the enclosing scope, so xml:base and prefer are inherited; a relative xml:base
        // resolves against the parent's base, e.g. "/etc/cat/main.xml" with "sub/" gives
        // "/etc/cat/sub/".
        Scope scope = m_scopes.back();
        if (const XMLCh* base = attributes.getValue(kXmlNamespace.data(), u"base"))
            scope.base = ResolveAgainst(scope.base, View(base));
        const std::u16string_view name = View(localName);
        if (name == u"catalog" || name == u"group") {
            const std::u16string_view prefer = View(attributes.getValue(u"prefer"));
            // Any other value, or none, keeps the inherited preference.
            if (prefer == u"public" || prefer == u"system")
                scope.preferPublic = prefer == u"public";
        } else {
            AddEntry(name, attributes, scope);
        }
        // Pushed for every catalog-namespace element, entries and unknown names included, so each
        // endElement pops exactly one.
        m_scopes.push_back(std::move(scope));
    }

    // Nothing outside the catalog file is read: every external entity and the DTD are empty.
    xercesc::InputSource* resolveEntity(const XMLCh*, const XMLCh*) override
    {
        static const XMLByte kNothing[1] = {0};
        // A zero-length buffer: the DTD and external entities resolve to no content.
        return new xercesc::MemBufInputSource(kNothing, 0, u"", false);
    }

    void endElement(const XMLCh*, const XMLCh*, const XMLCh*) override
    {
        // Foreign depth is checked first, so a skipped subtree never pops a catalog scope.
        if (m_foreignDepth > 0)
            --m_foreignDepth;
        else if (m_scopes.size() > 1)
            m_scopes.pop_back();
    }

private:
    struct Scope {
        std::u16string base;
        bool preferPublic;
    };

    void AddEntry(std::u16string_view name, const xercesc::Attributes& attributes, const Scope& scope)
    {
        for (const EntryElement& element : kEntryElements) {
            if (element.name != name)
                continue;
            const XMLCh* target = attributes.getValue(element.targetAttribute.data());
            // For nextCatalog the match is a literal empty string, so the check below passes; for
            // other kinds a missing attribute is null.
            const XMLCh* match = element.matchAttribute.empty() ? u"" : attributes.getValue(element.matchAttribute.data());
            // An entry lacking its target, or lacking or having an empty match, is dropped
            // silently.
            if (!target || !match || (!element.matchAttribute.empty() && !*match))
                return;
            CatalogEntry entry{element.kind, std::u16string(View(match)), ResolveAgainst(scope.base, View(target)),
                               scope.preferPublic};
            // Public ids are stored with white space collapsed, so "  a \t b " is kept as "a b".
            if (entry.kind == CatalogEntryKind::Public || entry.kind == CatalogEntryKind::DelegatePublic)
                entry.match = NormalizePublicId(entry.match);
            m_file.entries.push_back(std::move(entry));
            return;
        }
    }

    XmlCatalogFile& m_file;
    std::vector<Scope> m_scopes;
    int m_foreignDepth = 0;
};

// The bytes of a regular file of at most kMaxCatalogBytes, or false.
bool ReadSmallFile(const std::string& path, std::string& bytes)
{
    const OpenedFile file = OpenRegularFile(path);
    if (!file.Ok())
        return false;
    // A file over the cap is still closed below and reported as false.
    bool ok = file.size <= kMaxCatalogBytes;
    if (ok) {
        bytes.resize(static_cast<size_t>(file.size));
        size_t done = 0;
        while (done < bytes.size()) {
            const int64_t n = ReadSome(file.fd, bytes.data() + done, bytes.size() - done);
            // Zero means the file ended early: the bytes read so far are kept and count as
            // success; a negative result is a failure.
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            done += static_cast<size_t>(n);
        }
        bytes.resize(done);
    }
    CloseFile(file.fd);
    return ok;
}

}  // namespace

std::u16string ResolveAgainst(std::u16string_view base, std::u16string_view reference)
{
    // Empty, rooted or scheme-bearing references come back unchanged.
    if (reference.empty() || reference.front() == u'/' || !UrlScheme(reference).empty())
        return std::u16string(reference);
    const size_t slash = base.find_last_of(u'/');
    return slash == std::u16string_view::npos ? std::u16string(reference)
                                              : std::u16string(base.substr(0, slash + 1)) + std::u16string(reference);
}

std::u16string NormalizePublicId(std::u16string_view publicId)
{
    std::u16string out;
    bool space = false;
    for (const char16_t c : publicId) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            // The space is only remembered once text has been kept, so leading white space adds
            // nothing, and trailing white space is never written because no later unit follows.
            space = !out.empty();
            continue;
        }
        if (space)
            out += u' ';
        space = false;
        out += c;
    }
    return out;
}

XmlCatalogFile ReadXmlCatalogFile(std::u16string_view location)
{
    XmlCatalogFile file;
    std::string path;
    // A location with any other scheme leaves path empty and the file unread.
    if (HasUrlScheme(location, u"file"))
        path = FileUrlPath(location);
    else if (UrlScheme(location).empty())
        path = ToUtf8(location);
    std::string bytes;
    if (path.empty() || !ReadSmallFile(path, bytes))
        return file;
    // Declared before the reader, so it outlives the reader and the handler.
    const XercesRuntime runtime;
    try {
        std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
        using xercesc::XMLUni;
        reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
        reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
        reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
        reader->setFeature(XMLUni::fgXercesSchema, false);
        // With namespaces on, startElement receives the namespace URI; with DTD loading,
        // validation and default entity resolution off, the handler's resolver is the only source
        // of entities.
        reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
        CatalogHandler handler(std::u16string(location), file);
        reader->setEntityResolver(&handler);
        reader->setContentHandler(&handler);
        reader->setErrorHandler(&handler);  // DefaultHandler: a fatal error throws
        const std::u16string systemId(location);
        // The buffer is not adopted: bytes and systemId outlive the parse.
        xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(),
                                          systemId.c_str(), false);
        reader->parse(source);
        // Set only when parse returns without throwing.
        file.read = true;
    } catch (...) {
        // Not well-formed, or the parser gave up: the catalog counts as empty.
        file.entries.clear();
    }
    return file;
}

}  // namespace velmark
