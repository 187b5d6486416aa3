/*
 * Builds one rule list as "key=value" lines, appends it to a list file, and searches for the
 * default ignore file. SaveListToFile reads the whole old file and copies its bytes unchanged into
 * an atomic replacement sink. It then writes the separator, header and entries through a
 * TextWriter in the fixed default encoding, and commits. DefaultIgnoreFilePathFor tries candidate
 * folders in a fixed order and falls back to a path that need not exist.
 */
#include "settings/ListFiles.h"

#include "engine/rules/Rules.h"
#include "platform/AtomicFile.h"
#include "platform/ByteSink.h"
#include "platform/TextWriter.h"
#include "platform/SystemError.h"
#include "platform/Terminal.h"
#include "platform/Utf.h"

#include <filesystem>

namespace velmark {
namespace {

constexpr std::u16string_view kHeader = u"#These rows were added by Quarnel\r\n";

// The line end is part of the text itself, not written by WriteLineEnd, and the last line is ended
// too. The key name is held as UTF-8 and widened here.
void AppendLine(std::u16string& text, const SettingsKeyInfo& key, std::u16string_view value)
{
    text += FromUtf8(key.name);
    text += u'=';
    text += value;
    text += u"\r\n";
}

std::u16string IgnoreListText(const IgnoreRuleTable& table)
{
    std::u16string text;
    for (size_t i = 0; i < table.Count(); ++i) {
        const IgnoreRule& rule = table.At(i);
        AppendLine(text, InfoOf(SettingsKey::IgnoreElement), rule.ToText());
        // The Condition line goes right after its rule, so file order keeps the two together.
        if (rule.condition)
            AppendLine(text, InfoOf(SettingsKey::Condition), rule.condition->ToText());
    }
    const IgnoreRule& common = table.CommonIgnored();
    // The common attribute list comes last, and only when it names at least one attribute.
    if (common.attributeCount > 0)
        AppendLine(text, InfoOf(SettingsKey::CommonIgnoredAttributes), common.attributeNames);
    return text;
}

std::u16string KeyListText(const KeyElementTable& keys, const KeyAttributeDef& keyAttribute)
{
    std::u16string text;
    for (size_t i = 0; i < keys.Count(); ++i)
        AppendLine(text, InfoOf(SettingsKey::KeyElement), keys.At(i).text);
    // KeyAttribute is written once, after every key element.
    if (keyAttribute.IsSet())
        AppendLine(text, InfoOf(SettingsKey::KeyAttribute), keyAttribute.ToText());
    return text;
}

std::u16string EntireListText(const EntireElementTable& entire)
{
    std::u16string text;
    for (size_t i = 0; i < entire.Count(); ++i)
        AppendLine(text, InfoOf(SettingsKey::EntireElement), entire.At(i).text);
    return text;
}

// The error_code overload makes failures, such as a missing folder or no permission, return false
// instead of throwing. A directory of that name also counts as absent.
bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

SettingsGroup GroupOf(ListKind kind)
{
    switch (kind) {
    case ListKind::IgnoredElements: return IgnoreListLines;
    case ListKind::KeyElements: return KeyLines;
    case ListKind::EntireElements: return EntireElementLines;
    }
    // Reached only for a value outside the enum; falls back to the ignore-list group.
    return IgnoreListLines;
}

std::u16string ListEntriesText(const Rules& rules, ListKind kind)
{
    switch (kind) {
    case ListKind::IgnoredElements: return IgnoreListText(rules.IgnoreRules());
    case ListKind::KeyElements: return KeyListText(rules.KeyElements(), rules.KeyAttribute());
    case ListKind::EntireElements: return EntireListText(rules.EntireElements());
    }
    // Empty text for a value outside the enum, which the save reports as NothingToSave.
    return {};
}

SaveListResult SaveListToFile(const std::string& path, const Rules& rules, ListKind kind,
                              MessageRouter& messages)
{
    const std::u16string entries = ListEntriesText(rules, kind);
    // Returns before any file read, so an empty list neither creates nor changes the file.
    if (entries.empty())
        return SaveListResult::NothingToSave;

    std::string bytes;
    bool found = false;
    // A missing file comes back as a successful read with `found` false. `found` is not consulted,
    // so the save then creates the file from no old bytes.
    IoResult result = ReadWholeFile(path, bytes, found, kSettingsFileLimit);
    if (result.Ok()) {
        // Appending by replacing: an interrupted save leaves the old lists whole.
        AtomicFileSink sink(path);
        // The old bytes go in raw, ahead of any converted text, so whatever encoding or byte-order
        // mark the file had stays as it was.
        sink.Write(bytes);
        TextWriter writer(sink, Encoding::FixedDefault());
        // Only when old content exists: if it ended with "\r\n" this makes the empty line, and if
        // not it ends the old last line. A new file starts with the header itself.
        if (!bytes.empty())
            writer.Write(u"\r\n");
        writer.Write(kHeader);
        writer.Write(entries);
        // The writer is unbuffered by default, so every Write has reached the sink before Commit
        // replaces the file. The commit result overwrites the read result, so both share the error
        // path below.
        result = sink.Commit();
    }
    if (!result.Ok()) {
        // Read and commit failures show the same "OpenFileToAppend" box, with the path widened
        // from UTF-8.
        ShowSystemError(messages, u"OpenFileToAppend", FromUtf8(path), result.error);
        return SaveListResult::Failed;
    }
    return SaveListResult::Saved;
}

std::string DefaultIgnoreFilePath(const std::string& fallbackFolder)
{
    return DefaultIgnoreFilePathFor(ExecutableDir(), fallbackFolder);
}

// An empty folder argument yields no candidate, so that location is skipped in the search.
std::string DefaultIgnoreFilePathFor(const std::string& programFolder, const std::string& fallbackFolder)
{
    const std::string besideProgram =
        programFolder.empty() ? std::string() : programFolder + "/" + kDefaultIgnoreFileName;
    const std::string inFallback =
        fallbackFolder.empty() ? std::string() : fallbackFolder + "/" + kDefaultIgnoreFileName;
    if (!besideProgram.empty() && Exists(besideProgram))
        return besideProgram;
    if (!inFallback.empty() && Exists(inFallback))
        return inFallback;
#if defined(VELMARK_DATA_DIR) && defined(VELMARK_DATA_DIR_FROM_BIN)
    // An installed program: the data folder of its own installation (found from the program, so
    // a moved installation works too), then the folder it was configured with.
    const std::string installed[] = {
        programFolder.empty() ? std::string() : programFolder + "/" VELMARK_DATA_DIR_FROM_BIN "/" + kDefaultIgnoreFileName,
        std::string(VELMARK_DATA_DIR "/") + kDefaultIgnoreFileName};
    for (const std::string& path : installed) {
        if (!path.empty() && Exists(path))
            return path;
    }
#endif
    // When nothing exists, the path beside the program is returned, else the fallback one. Both
    // folders empty gives an empty path.
    return besideProgram.empty() ? inFallback : besideProgram;
}

}  // namespace velmark
