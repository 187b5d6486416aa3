/*
 * Turns the window's folder fields, filter text and options file into a prepared run, refusing
 * with a message box before any folder is walked. The first folder is prepared before the second
 * is checked for emptiness, so a refusal can leave `run` partly filled. Each check stops at the
 * first refusal, and the settings are written only once every check has passed.
 */
#include "folders/scan/ComparisonStart.h"

#include <algorithm>
#include <cerrno>

#include "platform/FileFacts.h"
#include "platform/SystemError.h"
#include "platform/Utf.h"

namespace velmark {
namespace {

std::u16string_view FieldText(const std::u16string& text)
{
    // Only the first Path::kMaxLength characters count, so text beyond them is never seen by the
    // blank check or by the path.
    return std::u16string_view(text).substr(0, Path::kMaxLength);
}

bool Blank(std::u16string_view text)
{
    // Every character up to and including the space counts as blank, so a field of control
    // characters alone is treated as empty.
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= u' '; });
}

// A prepared path, or null when the field is empty.
std::unique_ptr<Path> Prepare(const std::u16string& field, bool useUnc, MessageRouter& router)
{
    const std::u16string_view text = FieldText(field);
    if (Blank(text))
        return nullptr;
    auto path = std::make_unique<Path>();
    path->init(text, useUnc, router);
    return path;
}

// 0 when `path` names a regular file that can be opened for reading, else the system's error.
// Opened without blocking, so a FIFO cannot hold the start.
int OptionsFileError(const std::u16string& path)
{
    return RegularFileOpenError(NativeFromPath(path));
}

}  // namespace

StartRefusal PrepareComparison(const ComparisonInputs& inputs, MessageRouter& router, PreparedRun& run)
{
    run.left = Prepare(inputs.firstFolder, inputs.useUnc, router);
    if (Blank(FieldText(inputs.secondFolder)))
        return StartRefusal::SecondFolderEmpty;
    run.right = Prepare(inputs.secondFolder, inputs.useUnc, router);
    // run.right cannot be null here because the second field was checked non-blank; a blank first
    // field gives a null run.left and this same message.
    if (!run.left || !run.left->Usable() || !run.right->Usable()) {
        router.Show(u"Folder does not exist\n\nSelect the \"Use Network UNC\" checkbox if path is a network folder.",
                    u"Error", MessageIcon::Stop);
        return StartRefusal::FolderDoesNotExist;
    }
    if (IsSameFolder(*run.left, *run.right)) {
        router.Show(u"The same folder selected", u"Error", MessageIcon::Stop);
        return StartRefusal::SameFolder;
    }
    if (inputs.optionsFile) {
        if (const int error = OptionsFileError(*inputs.optionsFile)) {
            ShowSystemError(router, u"LoadOptions", *inputs.optionsFile, error);
            return StartRefusal::OptionsUnreadable;
        }
    }
    run.settings.includeSubDirs = inputs.includeSubDirs;
    run.settings.optionsFile = inputs.optionsFile;
    run.settings.filters = FilterList::FromText(inputs.filterText);
    return StartRefusal::None;
}

}  // namespace velmark
