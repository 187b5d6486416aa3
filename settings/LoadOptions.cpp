/*
 * Applies the lines of a settings or list file to a CompareOptions and, when given, to the Rules
 * lists. ApplySettingsBytes decodes the bytes, splits them into lines, looks each key up by hash,
 * and routes it by group. Settings lines go through ApplySetting, which tries the plain uint32
 * fields, then the bool fields, then the keys with range tests or their own setters. List lines go
 * through ApplyListLine. Lines apply in file order, so later ones win. LoadOptions adds only the
 * file read and its error box.
 */
#include "settings/LoadOptions.h"

#include "engine/rules/Rules.h"
#include "platform/AtomicFile.h"
#include "platform/Encoding.h"
#include "platform/SystemError.h"
#include "platform/Utf.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsText.h"

#include <cerrno>
#include <optional>

namespace velmark {
namespace {

// Counted in UTF-16 units, so a character above U+FFFF counts 2; a value of 2048 units drops the
// whole line.
constexpr size_t kMaxTextValue = 2047;

// A text value as UTF-16; none when the bytes are no valid text of the code page or too long for
// the value buffer (the line is then ignored, never cut).
std::optional<std::u16string> TextValue(std::string_view value, size_t maxLength = kMaxTextValue)
{
    // Checked before FromUtf8, which would put U+FFFD for bad bytes; such a line is skipped
    // instead.
    if (!IsValidUtf8(value))
        return std::nullopt;
    std::u16string text = FromUtf8(value);
    if (text.size() > maxLength)
        return std::nullopt;
    return text;
}

// The settings stored as read, with no range test.
uint32_t CompareOptions::* PlainField(SettingsKey key)
{
    // A pointer to member lets ApplySetting store any of these with one assignment. nullptr for
    // other keys sends it on to the next lookup.
    switch (key) {
    case SettingsKey::UseExternalSchema: return &CompareOptions::UseExternalSchema;
    case SettingsKey::AllowNonPrintableChars: return &CompareOptions::AllowNonPrintableChars;
    case SettingsKey::XMLElementCaseSensitive: return &CompareOptions::XMLElementCaseSensitive;
    case SettingsKey::XMLAttributeCaseSensitive: return &CompareOptions::XMLAttributeCaseSensitive;
    case SettingsKey::IgnoreNamespaces: return &CompareOptions::IgnoreNamespaces;
    case SettingsKey::UniqueAttributes: return &CompareOptions::UniqueAttributes;
    case SettingsKey::SignificantFigures: return &CompareOptions::SignificantFigures;
    case SettingsKey::NormalizeNumber: return &CompareOptions::NormalizeNumber;
    case SettingsKey::IgnoreAttributes: return &CompareOptions::IgnoreAttributes;
    case SettingsKey::IgnoreValues: return &CompareOptions::IgnoreValues;
    case SettingsKey::IgnoreOrderElements: return &CompareOptions::IgnoreOrderElements;
    case SettingsKey::IncludeIgnoredElements: return &CompareOptions::IncludeIgnoredElements;
    case SettingsKey::PrintDoctype: return &CompareOptions::PrintDoctype;
    case SettingsKey::InsertPI: return &CompareOptions::InsertPI;
    case SettingsKey::UseEncoding: return &CompareOptions::UseEncoding;
    case SettingsKey::ShowErrorMessages: return &CompareOptions::ShowErrorMessages;
    case SettingsKey::LogErrorMessages: return &CompareOptions::LogErrorMessages;
    case SettingsKey::HighlightChars: return &CompareOptions::HighlightChars;
    case SettingsKey::ExpandDiff: return &CompareOptions::ExpandDiff;
    case SettingsKey::UseQuarnelOptions: return &CompareOptions::UseQuarnelOptions;
    case SettingsKey::Debug: return &CompareOptions::Debug;
    case SettingsKey::OfflineMode: return &CompareOptions::OfflineMode;
    case SettingsKey::ConsoleOutput: return &CompareOptions::ConsoleOutput;
    case SettingsKey::MessageBoxOutput: return &CompareOptions::MessageBoxOutput;
    case SettingsKey::ReportInResultFile: return &CompareOptions::ReportInResultFile;
    case SettingsKey::SaveOnlyIfDifferent: return &CompareOptions::SaveOnlyIfDifferent;
    default: return nullptr;
    }
}

// Any non-zero number becomes true, so "DoSchema=2" acts like "DoSchema=1".
bool CompareOptions::* Flag8Field(SettingsKey key)
{
    switch (key) {
    case SettingsKey::DoNamespaces: return &CompareOptions::DoNamespaces;
    case SettingsKey::DoSchema: return &CompareOptions::DoSchema;
    case SettingsKey::SchemaFullChecking: return &CompareOptions::SchemaFullChecking;
    case SettingsKey::ValidationErrorAsFatal: return &CompareOptions::ValidationErrorAsFatal;
    case SettingsKey::ContinueAfterFatalError: return &CompareOptions::ContinueAfterFatalError;
    default: return nullptr;
    }
}

// A name that names no supported encoding makes the record "<none>" with line end 1.
void SetEncodingFromText(CompareOptions& options, std::u16string_view name)
{
    // ParseName starts from the current EndOfLine. Both the name and the line end it leaves are
    // copied back, even for an unknown name.
    Encoding record;
    record.lineEnd = options.EndOfLine;
    record.ParseName(name);
    options.EncodingString = record.name;
    options.EndOfLine = record.lineEnd;
}

void SetBit(uint32_t& bits, uint32_t bit, bool on) { bits = on ? (bits | bit) : (bits & ~bit); }

void ApplySetting(SettingsKey key, std::string_view value, CompareOptions& options)
{
    // Parsed for every key up front; the text keys below read `value` itself instead.
    const uint32_t number = ParseSettingsNumber(value);
    if (auto field = PlainField(key)) {
        options.*field = number;
        return;
    }
    if (auto field = Flag8Field(key)) {
        options.*field = number != 0;
        return;
    }
    switch (key) {
    case SettingsKey::SchemaValidation:
        // An out-of-range value keeps the old setting. SchemaValidation takes 0 to 2, so
        // "SchemaValidation=3" is ignored; CompareLevel takes 0 to 3.
        if (number < 3)
            options.SchemaValidation = number;
        break;
    case SettingsKey::CompareLevel:
        if (number < 4)
            options.SetCompareLevel(number);
        break;
    case SettingsKey::NormalizeDate: options.SetNormalizeDate(number); break;
    // Both keys share FlagComparsion, and CaseSensitive is inverted. CaseSensitive=0 sets bit 2
    // and IgnoreWhitespaces=1 sets bit 1, giving 3, with the other bits kept.
    case SettingsKey::CaseSensitive: SetBit(options.FlagComparsion, 2, number == 0); break;
    case SettingsKey::IgnoreWhitespaces: SetBit(options.FlagComparsion, 1, number != 0); break;
    // The conversion wraps modulo 2^32, so 4294967295 gives -1.
    case SettingsKey::DecimalPlaces: options.DecimalPlaces = static_cast<int32_t>(number); break;
    case SettingsKey::PathToExternalSchema:
        // The schema path uses ExternalSchemaLocation::kMaxLength as its limit instead of 2047.
        if (auto text = TextValue(value, ExternalSchemaLocation::kMaxLength))
            options.SetPathToExternalSchema(*text);
        break;
    case SettingsKey::Encoding:
        if (auto text = TextValue(value))
            SetEncodingFromText(options, *text);
        break;
    default: break;
    }
}

// Refused entries (full list, duplicate, malformed) are skipped without a message.
void ApplyListLine(SettingsKey key, std::string_view value, Rules& rules)
{
    // Invalid or too-long text drops the line before any list sees it.
    const auto text = TextValue(value);
    if (!text)
        return;
    switch (key) {
    case SettingsKey::IgnoreElement: rules.IgnoreRules().AddRuleFromText(*text); break;
    case SettingsKey::Condition: rules.IgnoreRules().SetConditionFromText(*text); break;
    case SettingsKey::CommonIgnoredAttributes:
        rules.IgnoreRules().SetAttributes(rules.IgnoreRules().CommonIgnored(), *text);
        break;
    case SettingsKey::KeyElement: rules.KeyElements().AddFromText(*text); break;
    case SettingsKey::KeyAttribute: rules.KeyAttribute().SetFromText(*text); break;
    case SettingsKey::EntireElement: rules.EntireElements().AddFromText(*text); break;
    default: break;
    }
}

}  // namespace

void ApplySettingsBytes(std::string_view bytes, uint32_t groups, SettingsTarget& target)
{
    // Keys are matched by the hash the scanner computes for each line, not by comparing names.
    const std::string text = DecodeSettingsBytes(bytes);
    for (const SettingsLine& line : ScanSettingsLines(text)) {
        const SettingsKeyInfo* info = FindSettingsKey(line.hash);
        // `groups` is a mask tested with &, so one pass may take several kinds of lines. Unknown
        // keys and keys outside the mask are skipped.
        if (!info || (info->group & groups) == 0)
            continue;
        // Only the SettingsLines group goes to the options. Any other matched group is a list and
        // needs target.rules, without which the line is skipped.
        if (info->group == SettingsLines)
            ApplySetting(info->key, line.value, target.options);
        else if (target.rules)
            ApplyListLine(info->key, line.value, *target.rules);
    }
    // Runs once after all lines, even when none matched, so the limits follow the final
    // CompareLevel whatever order the lines came in.
    target.options.RecomputeLimits();
}

bool LoadOptions(const std::string& path, uint32_t groups, SettingsTarget& target)
{
    std::string bytes;
    bool found = false;
    IoResult read = ReadWholeFile(path, bytes, found, kSettingsFileLimit);
    // A missing file reads as success with `found` false. ENOENT makes it an error, so the same
    // box shows the no-such-file code.
    if (read.Ok() && !found)
        read.error = ENOENT;
    if (!read.Ok()) {
        ShowSystemError(target.messages, u"LoadOptions", FromUtf8(path), read.error);
        return false;
    }
    ApplySettingsBytes(bytes, groups, target);
    return true;
}

}  // namespace velmark
