#pragma once
// The keys of settings files and list files. A key is recognised by its KeyHash, so letter case
// and blanks inside a key do not matter ("compare level" is CompareLevel). Each key belongs to one
// SettingsGroup; a reader applies a line only when the caller's mask holds the key's group.
#include <cstdint>
#include <span>
#include <string_view>

namespace velmark {

// Line groups of settings and list files, combined into a reader's mask.
enum SettingsGroup : uint32_t {
    SettingsLines = 1,        // the settings of the comparison record
    IgnoreListLines = 2,      // IgnoreElement, Condition, CommonIgnoredAttributes
    KeyLines = 4,             // KeyElement, KeyAttribute
    EntireElementLines = 8,   // EntireElement
    AllSettingsGroups = 15,
};

// The hash of a key: from 0, for every byte of `key` that is at least 0x21 (blanks and control
// characters are skipped), hash = hash * 17 + (byte & 0x1F), unsigned 32-bit with wrap-around.
// `key` is the text before the first "=" or "#" of a line.
constexpr uint32_t FoldKeyByte(uint32_t hash, char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x21 ? hash * 17u + (byte & 0x1Fu) : hash;
}

constexpr uint32_t KeyHash(std::string_view key)
{
    uint32_t hash = 0;
    for (char c : key)
        hash = FoldKeyByte(hash, c);
    return hash;
}

enum class SettingsKey : uint8_t {
    DoNamespaces, DoSchema, SchemaFullChecking, ValidationErrorAsFatal, ContinueAfterFatalError,
    SchemaValidation, CompareLevel, NormalizeDate, CaseSensitive, IgnoreWhitespaces,
    UseExternalSchema, AllowNonPrintableChars, XMLElementCaseSensitive, XMLAttributeCaseSensitive,
    IgnoreNamespaces, UniqueAttributes, DecimalPlaces, SignificantFigures, NormalizeNumber,
    IgnoreAttributes, IgnoreValues, IgnoreOrderElements, IncludeIgnoredElements, PrintDoctype,
    InsertPI, UseEncoding, ShowErrorMessages, LogErrorMessages, HighlightChars, ExpandDiff,
    UseQuarnelOptions, Debug, PathToExternalSchema, Encoding, OfflineMode,
    // Known only by their hash: no key text exists for them.
    ConsoleOutput, MessageBoxOutput, ReportInResultFile, SaveOnlyIfDifferent,
    // List lines.
    IgnoreElement, Condition, CommonIgnoredAttributes, KeyElement, KeyAttribute, EntireElement,
};

struct SettingsKeyInfo {
    SettingsKey key;
    const char* name;   // the key as written in files; for a hash-only key the setting's name
    uint32_t hash;      // KeyHash of the key text, or the fixed hash of a hash-only key
    SettingsGroup group;
    bool hashOnly;      // no key text hashes to `hash` by design; `name` must not be written
};

// The key with this hash; null when the hash names no key (0 names none).
const SettingsKeyInfo* FindSettingsKey(uint32_t hash);
// The entry of `key`.
const SettingsKeyInfo& InfoOf(SettingsKey key);

}  // namespace velmark
