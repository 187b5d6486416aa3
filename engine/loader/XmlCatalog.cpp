/*
 * Resolves public and system identifiers and URIs against catalog files, each parsed on first use
 * and kept in a process-wide cache keyed by location. A lookup reads XML_CATALOG_FILES, locks the
 * cache, empties it when the variable differs from the last lookup, and hands a Resolution bound
 * to the cached files to the lookup. Resolution asks the listed catalogs in order, trying exact,
 * rewrite, suffix and delegate entries before next catalogs. Recursion through delegates and next
 * catalogs stops past kMaxDepth, and the first non-empty target wins.
 */
#include "engine/loader/XmlCatalog.h"

#include "engine/loader/XmlCatalogFile.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace velmark {
namespace {

// Delegates and next catalogs may name each other; a lookup goes no deeper than this.
constexpr int kMaxDepth = 16;

constexpr std::u16string_view kDefaultCatalog = u"/etc/xml/catalog";

using CatalogFiles = std::map<std::u16string, std::shared_ptr<const XmlCatalogFile>>;

struct CatalogCache {
    std::mutex mutex;
    // The "\1" sentinel keeps an unset variable apart from one set to an empty string, so
    // switching between the two clears the cached files.
    std::string variable;      // XML_CATALOG_FILES when the files were read; "\1" when unset
    CatalogFiles files;
};

CatalogCache& Cache()
{
    // A function-local static is constructed once, and the language makes that first construction
    // thread-safe.
    static CatalogCache cache;
    return cache;
}

// The catalog files of the list, in order.
std::vector<std::u16string> CatalogList(const char* variable)
{
    // Only an unset variable falls back to the default catalog; a variable that is set but blank
    // gives an empty list, so no catalog is asked at all.
    if (!variable)
        return {std::u16string(kDefaultCatalog)};
    std::vector<std::u16string> list;
    std::string item;
    for (const char* c = variable;; ++c) {
        // Space, tab and newline separate items. For "a.xml  b.xml" the doubled space yields an
        // empty item, which is skipped, and the list is {a.xml, b.xml}; an item that is not valid
        // UTF-8 is dropped.
        if (*c == '\0' || *c == ' ' || *c == '\t' || *c == '\n') {
            if (!item.empty() && IsValidUtf8(item))
                list.push_back(FromUtf8(item));
            item.clear();
            if (*c == '\0')
                break;
        } else {
            item += *c;
        }
    }
    return list;
}

// substr clamps its length, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::u16string_view text, std::u16string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool EndsWith(std::u16string_view text, std::u16string_view suffix)
{
    // The size check comes first because substr throws when its start lies past the end.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

class Resolution {
public:
    explicit Resolution(CatalogFiles& files) : m_files(files) {}

    std::u16string External(const std::vector<std::u16string>& catalogs, std::u16string_view publicId,
                            std::u16string_view systemId, int depth)
    {
        for (const std::u16string& catalog : catalogs) {
            std::u16string found = ExternalIn(catalog, publicId, systemId, depth);
            if (!found.empty())
                return found;
        }
        return {};
    }

    std::u16string Uri(const std::vector<std::u16string>& catalogs, std::u16string_view uri, int depth)
    {
        for (const std::u16string& catalog : catalogs) {
            std::u16string found = UriIn(catalog, uri, depth);
            if (!found.empty())
                return found;
        }
        return {};
    }

private:
    // The returned reference stays valid for the whole lookup: the map is only cleared under the
    // cache mutex, which WithCatalogs holds while the Resolution runs.
    const XmlCatalogFile& File(const std::u16string& location)
    {
        auto it = m_files.find(location);
        if (it == m_files.end())
            it = m_files.emplace(location, std::make_shared<const XmlCatalogFile>(ReadXmlCatalogFile(location))).first;
        return *it->second;
    }

    // The entry of `kind` whose match equals `key`; empty when none.
    static std::u16string Exact(const XmlCatalogFile& file, CatalogEntryKind kind, std::u16string_view key,
                                bool publicAllowed = true)
    {
        // The first matching entry in file order wins. With publicAllowed false, only entries
        // marked preferPublic count.
        for (const CatalogEntry& e : file.entries)
            if (e.kind == kind && e.match == key && (publicAllowed || e.preferPublic))
                return e.target;
        return {};
    }

    // The longest prefix (or suffix) entry of `kind` matching `key`, or null.
    static const CatalogEntry* Longest(const XmlCatalogFile& file, CatalogEntryKind kind, std::u16string_view key,
                                       bool suffix)
    {
        const CatalogEntry* best = nullptr;
        for (const CatalogEntry& e : file.entries) {
            // Only a strictly longer match replaces the best one, so among matches of equal length
            // the earliest entry wins.
            if (e.kind != kind || (suffix ? !EndsWith(key, e.match) : !StartsWith(key, e.match)))
                continue;
            if (!best || e.match.size() > best->match.size())
                best = &e;
        }
        return best;
    }

    // The catalogs of the delegates of `kind` whose prefix `key` starts with, longest first.
    static std::vector<std::u16string> Delegates(const XmlCatalogFile& file, CatalogEntryKind kind,
                                                 std::u16string_view key, bool publicAllowed = true)
    {
        std::vector<const CatalogEntry*> matching;
        for (const CatalogEntry& e : file.entries)
            if (e.kind == kind && StartsWith(key, e.match) && (publicAllowed || e.preferPublic))
                matching.push_back(&e);
        // stable_sort keeps file order among prefixes of equal length. The loop below drops
        // repeated targets, so each delegated catalog is asked once.
        std::stable_sort(matching.begin(), matching.end(),
                         [](const CatalogEntry* a, const CatalogEntry* b) { return a->match.size() > b->match.size(); });
        std::vector<std::u16string> catalogs;
        for (const CatalogEntry* e : matching)
            if (std::find(catalogs.begin(), catalogs.end(), e->target) == catalogs.end())
                catalogs.push_back(e->target);
        return catalogs;
    }

    static std::vector<std::u16string> NextCatalogs(const XmlCatalogFile& file)
    {
        std::vector<std::u16string> next;
        for (const CatalogEntry& e : file.entries)
            if (e.kind == CatalogEntryKind::NextCatalog)
                next.push_back(e.target);
        return next;
    }

    std::u16string ExternalIn(const std::u16string& catalog, std::u16string_view publicId, std::u16string_view systemId,
                              int depth)
    {
        // Depth grows by one for each delegation or next-catalog step, which bounds catalogs that
        // name each other in a cycle.
        if (depth > kMaxDepth)
            return {};
        const XmlCatalogFile& file = File(catalog);
        if (!systemId.empty()) {
            if (std::u16string found = Exact(file, CatalogEntryKind::System, systemId); !found.empty())
                return found;
            if (const CatalogEntry* e = Longest(file, CatalogEntryKind::RewriteSystem, systemId, false))
                return e->target + std::u16string(systemId.substr(e->match.size()));
            if (const CatalogEntry* e = Longest(file, CatalogEntryKind::SystemSuffix, systemId, true))
                return e->target;
            const std::vector<std::u16string> delegates = Delegates(file, CatalogEntryKind::DelegateSystem, systemId);
            // When any delegateSystem entry matches, its catalogs alone decide: an empty result
            // there is returned as is, and neither the public identifier nor the next catalogs of
            // this file are tried.
            if (!delegates.empty())
                return External(delegates, {}, systemId, depth + 1);
        }
        if (!publicId.empty()) {
            // With prefer="system" a public entry serves only an identifier without a system part.
            const bool anyPrefer = systemId.empty();
            if (std::u16string found = Exact(file, CatalogEntryKind::Public, publicId, anyPrefer); !found.empty())
                return found;
            const std::vector<std::u16string> delegates =
                Delegates(file, CatalogEntryKind::DelegatePublic, publicId, anyPrefer);
            if (!delegates.empty())
                return External(delegates, publicId, {}, depth + 1);
        }
        // Next catalogs are reached only when this file neither matched nor delegated.
        return External(NextCatalogs(file), publicId, systemId, depth + 1);
    }

    std::u16string UriIn(const std::u16string& catalog, std::u16string_view uri, int depth)
    {
        // An empty URI matches nothing, which guards the delegated and next-catalog calls as well.
        if (depth > kMaxDepth || uri.empty())
            return {};
        const XmlCatalogFile& file = File(catalog);
        if (std::u16string found = Exact(file, CatalogEntryKind::Uri, uri); !found.empty())
            return found;
        if (const CatalogEntry* e = Longest(file, CatalogEntryKind::RewriteUri, uri, false))
            return e->target + std::u16string(uri.substr(e->match.size()));
        if (const CatalogEntry* e = Longest(file, CatalogEntryKind::UriSuffix, uri, true))
            return e->target;
        const std::vector<std::u16string> delegates = Delegates(file, CatalogEntryKind::DelegateUri, uri);
        if (!delegates.empty())
            return Uri(delegates, uri, depth + 1);
        return Uri(NextCatalogs(file), uri, depth + 1);
    }

    CatalogFiles& m_files;
};

// Runs `lookup` over the catalogs of the list in force, with the cache locked.
template <typename Lookup>
std::u16string WithCatalogs(Lookup lookup)
{
    const char* variable = std::getenv("XML_CATALOG_FILES");
    // The cache key is taken from the same getenv pointer that CatalogList later splits, so both
    // see one value of the variable.
    const std::string key = variable ? variable : "\1";
    CatalogCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    // A changed variable may point to a different list of files, so everything read under the old
    // value is dropped.
    if (key != cache.variable) {
        cache.files.clear();
        cache.variable = key;
    }
    Resolution resolution(cache.files);
    return lookup(resolution, CatalogList(variable));
}

}  // namespace

std::u16string CatalogResolveExternal(std::u16string_view publicId, std::u16string_view systemId)
{
    // The public identifier is normalized before matching. When it normalizes to empty and there
    // is no system identifier, the call returns without locking the cache.
    const std::u16string normalized = NormalizePublicId(publicId);
    if (normalized.empty() && systemId.empty())
        return {};
    return WithCatalogs([&](Resolution& r, const std::vector<std::u16string>& catalogs) {
        return r.External(catalogs, normalized, systemId, 0);
    });
}

std::u16string CatalogResolveUri(std::u16string_view uri)
{
    if (uri.empty())
        return {};
    return WithCatalogs([&](Resolution& r, const std::vector<std::u16string>& catalogs) { return r.Uri(catalogs, uri, 0); });
}

void ForgetXmlCatalogs()
{
    CatalogCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    // The recorded variable value is kept, so only the files are read again at the next lookup.
    cache.files.clear();
}

}  // namespace velmark
