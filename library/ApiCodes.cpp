// The engine's and the result writer's numbers that the C interface hands on unchanged: a change
// on either side stops the build here.
#include "engine/loader/Loader.h"
#include "library/tarvex.h"
#include "output/result/OutputKind.h"

namespace velmark {

static_assert(Loader::kLoadOk == TARVEX_IDENTICAL);
static_assert(Loader::kFileNotOpened == TARVEX_FILE_NOT_OPENED);
static_assert(Loader::kLoadFailed == TARVEX_LOAD_FAILED);

static_assert(static_cast<uint32_t>(OutputKind::Differences) == TARVEX_DIFFERENCES);
static_assert(static_cast<uint32_t>(OutputKind::Merge) == TARVEX_MERGE);
static_assert(static_cast<uint32_t>(OutputKind::Common) == TARVEX_COMMON);
static_assert(static_cast<uint32_t>(OutputKind::Changed) == TARVEX_CHANGED);
static_assert(static_cast<uint32_t>(OutputKind::Deleted) == TARVEX_DELETED);
static_assert(static_cast<uint32_t>(OutputKind::DeletedAndChanged) == TARVEX_DELETED_AND_CHANGED);
static_assert(static_cast<uint32_t>(OutputKind::Report) == TARVEX_REPORT);
static_assert(kFirstResultKind == TARVEX_DIFFERENCES && kLastResultKind == TARVEX_REPORT);

}  // namespace velmark
