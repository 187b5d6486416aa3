#pragma once
// Chief header of the settings kept in the per-user store (key "Recent").
//
//   ReadCompareSettings(store, options)              the comparison values; the library's read
//   ReadAllSettings(store, options, visual)          the visual program's start: comparison values,
//                                                    its own values, the version rule
//   WriteSettings(store, options, visual, scope)     comparison values, or everything at exit
//   ReadColors / WriteColors                         sub-key "Colors"
//   ReadFont / WriteFont                             sub-keys "Font1" and "Font2"
//   ReadRecentFiles / WriteRecentFiles / ReadFilters sub-keys "LIST1", "LIST2", "Filters"
//
// Reading works on the store's snapshot (SettingsStore::Reload takes a new one). A value is
// taken only when it is stored with its own type (DWORD or SZ); anything else is passed over
// and the record keeps what it held. Numbers are taken without range checks. Texts of the
// record are taken when not empty and at most 259 characters long; folder and program paths of
// the visual program have no length limit.
#include "engine/options/CompareOptions.h"
#include "platform/FileStore.h"
#include "platform/Store.h"
#include "settings/store/LogicalFont.h"
#include "settings/store/PaneColors.h"
#include "settings/store/RecentLists.h"
#include "settings/store/VisualSettings.h"

#include <cstdint>

namespace velmark {

// The version that writes the values: 5.53.
inline constexpr std::uint32_t kApplicationVersion = 553;

// Reads the comparison values into `options` and recomputes the `CompareLevel` limits (a stored
// level outside 0..3 is kept and leaves the previous limits). The five 8-bit parser switches
// become true for any non-zero value. `EndOfLine` is read before `EncodingString` is parsed, so
// an encoding that names nothing supported brings the line end back to 1; reading
// `NormalizeDate` (0 or 1) and `FlagNormalizeDate` gives back the effective date mode.
// `PathToExternalSchema` is parsed as the external schema location. `Encoding` is not read.
// Takes the store as const: it never writes (the library's use).
void ReadCompareSettings(const SettingsStore& store, CompareOptions& options);

// The visual program's start: the comparison values, then its own values (with `AutoScroll`).
// When the `ApplicationVersion` read back is not kApplicationVersion (another version, or
// nothing stored yet) the visual program's reset follows (no document is loaded at start), so
// only the values the reset keeps survive. Returns whether that reset was applied;
// `visual.ApplicationVersion` still tells which version was found (0: first start).
bool ReadAllSettings(const SettingsStore& store, CompareOptions& options, VisualSettings& visual);

enum class WriteScope {
    Comparison,  // the comparison values and `AutoScroll` (options confirmed)
    Everything,  // first the visual program's values with `ApplicationVersion` 553 and
                 // `LoadIgnoredAtStartUp`, then the comparison values (exit)
};

// Writes in one store update, creating the key when needed. Booleans are written as 0 or 1,
// `NormalizeDate` as 0 or 1 beside its derived `FlagNormalizeDate`, `Encoding` as the kind of
// the `EncodingString` record. `options` is not const because getting `PathToExternalSchema`
// restarts its lookup count.
IoResult WriteSettings(SettingsStore& store, CompareOptions& options, const VisualSettings& visual,
                       WriteScope scope);

// The library's store: the user's store file, opened read-only (it creates, locks, moves and
// writes nothing). `router` (may be null) hears of a store file that cannot be parsed.
FileStore OpenStoreForLibrary(MessageRouter* router);

}  // namespace velmark
