#pragma once
// OASIS XML catalogs: where a DTD, an external entity or a schema named by a public identifier,
// a system identifier or a URI is found on this machine before anything is fetched.
//
// The catalogs are the files named in XML_CATALOG_FILES (separated by white space; a path or a
// "file://" address), or /etc/xml/catalog when the variable is not set. Each file is read once
// per process with the parser (no DTD, no entity, nothing outside the file is read), then kept;
// a file that cannot be read or parsed counts as empty. Catalogs named by web addresses are not
// read. Entries: public, system, rewriteSystem, systemSuffix, delegatePublic, delegateSystem,
// uri, rewriteURI, uriSuffix, delegateURI, nextCatalog, inside catalog and group, with "prefer"
// and "xml:base"; elements of other namespaces are passed over.
//
// Resolution follows the catalog standard: a system identifier is matched first (system, then
// the longest rewriteSystem prefix, then the longest systemSuffix, then delegateSystem, whose
// catalogs alone decide), then the public identifier (public, delegatePublic; where "prefer" is
// "system", only when no system identifier is given), then the next catalogs in order; the
// catalog files of the list are asked one after the other. URIs go the same way through uri,
// rewriteURI, uriSuffix, delegateURI and nextCatalog. Safe to call from several threads.
#include <string>
#include <string_view>

namespace velmark {

// What a catalog maps an identifier to: an absolute path, a "file://" address or a web
// address; empty when no catalog names it.
std::u16string CatalogResolveExternal(std::u16string_view publicId, std::u16string_view systemId);
std::u16string CatalogResolveUri(std::u16string_view uri);

// Forgets the catalog files read so far (they are read again at the next lookup). The list of
// files is taken from XML_CATALOG_FILES again at every lookup.
void ForgetXmlCatalogs();

}  // namespace velmark
