/*
 * Decides which input source the Xerces parser reads for each external entity, DTD or schema it
 * asks for. resolveEntity tries the possible origins in a fixed order: nothing at all, then the
 * external schema location, then the XML catalogs, then the system id itself. It wraps each source
 * it returns in DeclaredEncodingSource. The helpers turn a catalog address, or a system id plus
 * its base, into a file or URL source. LeaveOut handles the offline case: it warns through the
 * session's messages and sets the session's grammarLeftOut.
 */
#include "engine/loader/EntityResolution.h"

#include "engine/loader/DeclaredEncodingSource.h"
#include "engine/loader/RegularFile.h"
#include "engine/loader/ParserMessages.h"
#include "engine/loader/SAX2CountHandlers.h"
#include "engine/loader/XmlCatalog.h"
#include "engine/options/CompareOptions.h"
#include "platform/Url.h"
#include "platform/Utf.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/URLInputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>

namespace velmark {
namespace {

// Xerces gives null for an absent identifier, and that becomes an empty view.
std::u16string_view View(const XMLCh* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

xercesc::InputSource* EmptySource(std::u16string_view systemId)
{
    // The source reads zero bytes. The static byte gives the buffer an address that outlives every
    // source, and false tells Xerces not to adopt the buffer.
    static const XMLByte kNothing[1] = {0};
    return new xercesc::MemBufInputSource(kNothing, 0, std::u16string(systemId).c_str(), false);
}

// The source of a local path or an address that a catalog gave.
xercesc::InputSource* SourceOfAddress(std::u16string_view address, std::u16string_view systemId)
{
    if (HasUrlScheme(address, u"file"))
        return new RegularFileInputSource(FileUrlPath(address), std::u16string(systemId).c_str());
    if (!UrlScheme(address).empty())
        return new xercesc::URLInputSource(std::u16string(address).c_str());
    // A plain local path; the source still carries the requested system id rather than the
    // catalog's path.
    return new RegularFileInputSource(ToUtf8(address), std::u16string(systemId).c_str());
}

// The source a system id names, before the encoding sensing.
xercesc::InputSource* SourceOf(std::u16string_view systemId, std::u16string_view base)
{
    if (HasUrlScheme(systemId, u"file"))
        return new RegularFileInputSource(FileUrlPath(systemId), std::u16string(systemId).c_str());
    if (!UrlScheme(systemId).empty())
        return new xercesc::URLInputSource(std::u16string(systemId).c_str());
    // A relative id under a non-file base URL is passed with that base for Xerces to resolve.
    if (!UrlScheme(base).empty() && !HasUrlScheme(base, u"file"))
        return new xercesc::URLInputSource(std::u16string(base).c_str(), std::u16string(systemId).c_str());
    // The resolved local path becomes the source's own system id.
    const std::string path = EntityPath(systemId, base);
    return new RegularFileInputSource(path, FromUtf8(path).c_str());
}

bool IsGrammar(const xercesc::XMLResourceIdentifier& resource)
{
    using Type = xercesc::XMLResourceIdentifier;
    const Type::ResourceIdentifierType type = resource.getResourceIdentifierType();
    return type == Type::SchemaGrammar || type == Type::SchemaImport || type == Type::SchemaInclude
        || type == Type::SchemaRedefine;
}

// Where the XML catalogs put what `resource` names; empty when they do not name it. A schema
// location is looked up as a URI first, a DTD or entity by its public and system identifiers
// first.
std::u16string CatalogAddress(const xercesc::XMLResourceIdentifier& resource)
{
    const std::u16string_view systemId = View(resource.getSystemId());
    if (IsGrammar(resource)) {
        std::u16string found = CatalogResolveUri(systemId);
        // For a schema, the fallback lookup passes no public id.
        return found.empty() ? CatalogResolveExternal({}, systemId) : found;
    }
    std::u16string found = CatalogResolveExternal(View(resource.getPublicId()), systemId);
    return found.empty() ? CatalogResolveUri(systemId) : found;
}

}  // namespace

std::string EntityPath(std::u16string_view systemId, std::u16string_view base)
{
    std::string path = ToUtf8(systemId);
    // Only a leading '/' marks the id as absolute, while the base is cut at its last '/' or '\'.
    // Example: id "x.dtd" with base "docs/a.xml" gives "docs/x.dtd"; base "a.xml" has no separator
    // and gives "x.dtd".
    if (!path.empty() && path.front() == '/')
        return path;
    const std::string basePath = HasUrlScheme(base, u"file") ? FileUrlPath(base) : ToUtf8(base);
    const size_t slash = basePath.find_last_of("/\\");
    return slash == std::string::npos ? path : basePath.substr(0, slash + 1) + path;
}

xercesc::InputSource* EntityResolver::resolveEntity(xercesc::XMLResourceIdentifier* resource)
{
    CompareOptions& options = *m_session.options;
    const std::u16string_view systemId = View(resource->getSystemId());
    const std::u16string_view base = View(resource->getBaseURI());
    xercesc::InputSource* source = nullptr;
    // "Never" reads nothing outside the document: an external entity is empty.
    if (options.SchemaValidation == SchemaValidationValue::Never)
        return new DeclaredEncodingSource(*EmptySource(systemId), DeclaredEncodingSource::Inner::Owned);
    ExternalSchemaLocation& location = options.SchemaLocation();
    // When a location is set, every lookup of any kind follows its redirect, and neither the
    // catalogs nor the system id are consulted.
    if (options.UseExternalSchema && !location.Empty()) {
        const ExternalSchemaLocation::Redirect to = location.Lookup(systemId);
        if (to.url)
            source = new xercesc::URLInputSource(to.location.c_str());
        else
            source = new RegularFileInputSource(ToUtf8(to.location), to.location.c_str());
    } else if (const std::u16string found = CatalogAddress(*resource); !found.empty()) {
        // Offline mode judges the address the catalog gave, not the requested id, so a network id
        // that a catalog maps to a local file is still read.
        if (options.OfflineMode && IsNetworkUrl(found))
            return LeaveOut(*resource);
        source = SourceOfAddress(found, systemId);
    } else {
        // A relative id counts as network when its base is a network address; an id with a scheme
        // is judged by itself alone.
        const bool network = IsNetworkUrl(systemId) || (UrlScheme(systemId).empty() && IsNetworkUrl(base));
        if (options.OfflineMode && network)
            return LeaveOut(*resource);
        source = SourceOf(systemId, base);
    }
    // Every branch that reaches here has set a non-null source.
    return new DeclaredEncodingSource(*source, DeclaredEncodingSource::Inner::Owned);
}

xercesc::InputSource* EntityResolver::LeaveOut(const xercesc::XMLResourceIdentifier& resource)
{
    const std::u16string_view systemId = View(resource.getSystemId());
    std::u16string text = u"\"";
    text.append(systemId).append(u"\" is left out: the network is not used (offline) and no XML catalog names a "
                                  u"local copy; the document is compared without it");
    const xercesc::Locator* where = resource.getLocator();
    const std::u16string_view document = where ? View(where->getSystemId()) : std::u16string_view();
    // Without a locator, the warning names no document and gives line and column 0.
    ParserMessages(m_session).Present(kParserWarning, document, where ? int64_t(where->getLineNumber()) : 0,
                                      where ? int64_t(where->getColumnNumber()) : 0, text);
    // Without its grammar the document cannot be validated: what the parser would find missing
    // is not an error of the document. A DTD or entity reads as empty; a schema is not loaded.
    m_session.grammarLeftOut = true;
    // The flag is set before either return, so a skipped schema marks the session just as an
    // emptied DTD does.
    if (IsGrammar(resource))
        return nullptr;
    return new DeclaredEncodingSource(*EmptySource(systemId), DeclaredEncodingSource::Inner::Owned);
}

}  // namespace velmark
