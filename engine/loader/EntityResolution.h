#pragma once
// Where the parser reads external entities, DTDs and schemas from. With SchemaValidation "Never"
// nothing outside the document is read (every external entity is empty); with an external schema
// location set, every lookup goes there; otherwise the XML catalogs are asked first (XmlCatalog.h)
// and, when they name nothing, a system id is read as the address or path it names, relative to
// the document or entity that names it. With OfflineMode on, nothing is fetched from the
// network: what would be is left out with a warning that names it (a DTD or external entity reads
// as empty, a schema is not loaded, and the document is not validated). Local files must be regular files
// (RegularFile), web addresses are fetched within the network bounds (NetFetch), and whatever is
// read passes through the declared-encoding sensing as the document itself does.
#include <xercesc/util/XMLEntityResolver.hpp>

#include <string>
#include <string_view>

namespace velmark {

struct LoadSession;

class EntityResolver : public xercesc::XMLEntityResolver {
public:
    // The session's options are read at each lookup (they change between loads).
    explicit EntityResolver(LoadSession& session) : m_session(session) {}

    xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override;

private:
    xercesc::InputSource* LeaveOut(const xercesc::XMLResourceIdentifier& resource);

    LoadSession& m_session;
};

// The local path (UTF-8) of a relative or absolute system id that names no scheme: an absolute
// path as it is, a relative one in the folder of `base` (a path or a "file://" address).
std::string EntityPath(std::u16string_view systemId, std::u16string_view base);

}  // namespace velmark
