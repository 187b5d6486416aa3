#pragma once
// One OASIS XML catalog file read into its entries (XmlCatalog.h resolves with them). The file
// must be a regular local file of at most 16 MB; it is parsed with the loader's parser, which
// reads nothing outside it (no DTD, no external entity). Relative addresses are made absolute
// against the file's own place or the "xml:base" in force.
#include <string>
#include <string_view>
#include <vector>

namespace velmark {

enum class CatalogEntryKind {
    Public,          // match: public id; target: address
    System,          // match: system id; target: address
    RewriteSystem,   // match: system id prefix; target: the prefix that replaces it
    SystemSuffix,    // match: system id suffix; target: address
    DelegatePublic,  // match: public id prefix; target: catalog
    DelegateSystem,  // match: system id prefix; target: catalog
    Uri,             // match: URI; target: address
    RewriteUri,      // match: URI prefix; target: the prefix that replaces it
    UriSuffix,       // match: URI suffix; target: address
    DelegateUri,     // match: URI prefix; target: catalog
    NextCatalog,     // target: catalog
};

struct CatalogEntry {
    CatalogEntryKind kind;
    std::u16string match;
    std::u16string target;      // absolute path, "file://" address or web address
    bool preferPublic = true;   // the "prefer" in force where the entry stands
};

struct XmlCatalogFile {
    bool read = false;  // false: missing, not a regular file, too large or not well-formed
    std::vector<CatalogEntry> entries;
};

// Reads the catalog at `location` (a path or a "file://" address; web addresses are not read).
XmlCatalogFile ReadXmlCatalogFile(std::u16string_view location);

// `reference` made absolute against `base` (an absolute path or an address): a reference with
// a scheme or starting with "/" as it is, any other in the folder of `base`.
std::u16string ResolveAgainst(std::u16string_view base, std::u16string_view reference);

// A public identifier with its runs of white space made one space, and none at either end.
std::u16string NormalizePublicId(std::u16string_view publicId);

}  // namespace velmark
