#include "engine/loader/EntityResolution.h"

#include "engine/loader/DeclaredEncodingSource.h"
#include "engine/loader/RegularFile.h"
#include "engine/loader/SAX2CountHandlers.h"
#include "engine/options/CompareOptions.h"
#include "platform/Url.h"
#include "platform/Utf.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/URLInputSource.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>

namespace velmark {
namespace {

std::u16string_view View(const XMLCh* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

xercesc::InputSource* EmptySource(std::u16string_view systemId)
{
    static const XMLByte kNothing[1] = {0};
    return new xercesc::MemBufInputSource(kNothing, 0, std::u16string(systemId).c_str(), false);
}

// The source a system id names, before the encoding sensing.
xercesc::InputSource* SourceOf(CompareOptions& options, std::u16string_view systemId, std::u16string_view base)
{
    // "Never" reads nothing outside the document: an external entity is empty.
    if (options.SchemaValidation == SchemaValidationValue::Never)
        return EmptySource(systemId);
    ExternalSchemaLocation& location = options.SchemaLocation();
    if (options.UseExternalSchema && !location.Empty()) {
        const ExternalSchemaLocation::Redirect to = location.Lookup(systemId);
        if (to.url)
            return new xercesc::URLInputSource(to.location.c_str());
        return new RegularFileInputSource(ToUtf8(to.location), to.location.c_str());
    }
    if (HasUrlScheme(systemId, u"file"))
        return new RegularFileInputSource(FileUrlPath(systemId), std::u16string(systemId).c_str());
    if (!UrlScheme(systemId).empty())
        return new xercesc::URLInputSource(std::u16string(systemId).c_str());
    if (!UrlScheme(base).empty() && !HasUrlScheme(base, u"file"))
        return new xercesc::URLInputSource(std::u16string(base).c_str(), std::u16string(systemId).c_str());
    const std::string path = EntityPath(systemId, base);
    return new RegularFileInputSource(path, FromUtf8(path).c_str());
}

}  // namespace

std::string EntityPath(std::u16string_view systemId, std::u16string_view base)
{
    std::string path = ToUtf8(systemId);
    if (!path.empty() && path.front() == '/')
        return path;
    const std::string basePath = HasUrlScheme(base, u"file") ? FileUrlPath(base) : ToUtf8(base);
    const size_t slash = basePath.find_last_of("/\\");
    return slash == std::string::npos ? path : basePath.substr(0, slash + 1) + path;
}

xercesc::InputSource* EntityResolver::resolveEntity(xercesc::XMLResourceIdentifier* resource)
{
    xercesc::InputSource* source =
        SourceOf(*m_session.options, View(resource->getSystemId()), View(resource->getBaseURI()));
    return source ? new DeclaredEncodingSource(*source, true) : nullptr;
}

}  // namespace velmark
