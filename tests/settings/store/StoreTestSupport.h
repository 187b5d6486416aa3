#pragma once
// Helpers of the store settings tests: the store's text form of a record pair, so that two
// pairs compare in one readable line each. The scratch configuration home (ConfigHome), file
// bytes and folder entries are the shared helpers of tests/common.
#include "platform/MemoryStore.h"
#include "platform/StoreFormat.h"
#include "settings/store/StoreSettings.h"
#include "tests/common/ConfigHome.h"

#include <string>

namespace velmark::test {

// Everything the pair writes at exit, in the store's text form.
inline std::string StoredForm(CompareOptions options, const VisualSettings& visual)
{
    MemoryStore store;
    WriteSettings(store, options, visual, WriteScope::Everything);
    return FormatStore(store.Snapshot());
}

}  // namespace velmark::test
