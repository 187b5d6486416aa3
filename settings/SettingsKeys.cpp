/*
 * Holds the table of settings keys, one entry per SettingsKey enumerator in enumeration order,
 * each with its key text, hash, line group and hash-only mark. Two build-time checks guard the
 * table: the order check lets InfoOf index it by enumerator, and the distinct-hash check lets
 * FindSettingsKey map a scanned line's hash to a single key.
 */
#include "settings/SettingsKeys.h"

#include <array>

namespace velmark {

namespace {

// #name makes the enumerator's own name both the key text and the text hashed, and KeyHash runs at
// compile time. Example: "ab" hashes to 0*17+1 = 1, then 1*17+2 = 19, and "A B" gives the same 19.
#define VELMARK_KEY(name, group) SettingsKeyInfo{SettingsKey::name, #name, KeyHash(#name), group, false}
// Hash-only entries take a fixed hash instead of one computed from `name`, always belong to
// SettingsLines and are marked hashOnly.
#define VELMARK_HASH_KEY(name, hash) SettingsKeyInfo{SettingsKey::name, #name, hash, SettingsLines, true}

// In the order of the SettingsKey enumeration, so that InfoOf can index the table.
constexpr std::array kKeys = {
    VELMARK_KEY(DoNamespaces, SettingsLines),
    VELMARK_KEY(DoSchema, SettingsLines),
    VELMARK_KEY(SchemaFullChecking, SettingsLines),
    VELMARK_KEY(ValidationErrorAsFatal, SettingsLines),
    VELMARK_KEY(ContinueAfterFatalError, SettingsLines),
    VELMARK_KEY(SchemaValidation, SettingsLines),
    VELMARK_KEY(CompareLevel, SettingsLines),
    VELMARK_KEY(NormalizeDate, SettingsLines),
    VELMARK_KEY(CaseSensitive, SettingsLines),
    VELMARK_KEY(IgnoreWhitespaces, SettingsLines),
    VELMARK_KEY(UseExternalSchema, SettingsLines),
    VELMARK_KEY(AllowNonPrintableChars, SettingsLines),
    VELMARK_KEY(XMLElementCaseSensitive, SettingsLines),
    VELMARK_KEY(XMLAttributeCaseSensitive, SettingsLines),
    VELMARK_KEY(IgnoreNamespaces, SettingsLines),
    VELMARK_KEY(UniqueAttributes, SettingsLines),
    VELMARK_KEY(DecimalPlaces, SettingsLines),
    VELMARK_KEY(SignificantFigures, SettingsLines),
    VELMARK_KEY(NormalizeNumber, SettingsLines),
    VELMARK_KEY(IgnoreAttributes, SettingsLines),
    VELMARK_KEY(IgnoreValues, SettingsLines),
    VELMARK_KEY(IgnoreOrderElements, SettingsLines),
    VELMARK_KEY(IncludeIgnoredElements, SettingsLines),
    VELMARK_KEY(PrintDoctype, SettingsLines),
    VELMARK_KEY(InsertPI, SettingsLines),
    VELMARK_KEY(UseEncoding, SettingsLines),
    VELMARK_KEY(ShowErrorMessages, SettingsLines),
    VELMARK_KEY(LogErrorMessages, SettingsLines),
    VELMARK_KEY(HighlightChars, SettingsLines),
    VELMARK_KEY(ExpandDiff, SettingsLines),
    VELMARK_KEY(UseQuarnelOptions, SettingsLines),
    VELMARK_KEY(Debug, SettingsLines),
    VELMARK_KEY(PathToExternalSchema, SettingsLines),
    VELMARK_KEY(Encoding, SettingsLines),
    VELMARK_KEY(OfflineMode, SettingsLines),
    VELMARK_HASH_KEY(ConsoleOutput, 1628906111u),
    VELMARK_HASH_KEY(MessageBoxOutput, 1635066903u),
    VELMARK_HASH_KEY(ReportInResultFile, 697149392u),
    VELMARK_HASH_KEY(SaveOnlyIfDifferent, 604728503u),
    VELMARK_KEY(IgnoreElement, IgnoreListLines),
    VELMARK_KEY(Condition, IgnoreListLines),
    VELMARK_KEY(CommonIgnoredAttributes, IgnoreListLines),
    VELMARK_KEY(KeyElement, KeyLines),
    VELMARK_KEY(KeyAttribute, KeyLines),
    VELMARK_KEY(EntireElement, EntireElementLines),
};

#undef VELMARK_KEY
#undef VELMARK_HASH_KEY

constexpr bool InEnumOrder()
{
    for (size_t i = 0; i < kKeys.size(); ++i)
        if (static_cast<size_t>(kKeys[i].key) != i)
            return false;
    return true;
}
// An entry out of place fails the build here instead of making InfoOf return another key's entry.
static_assert(InEnumOrder());

// A reader must never confuse two keys.
constexpr bool HashesDistinct()
{
    for (size_t i = 0; i < kKeys.size(); ++i)
        for (size_t j = i + 1; j < kKeys.size(); ++j)
            if (kKeys[i].hash == kKeys[j].hash || kKeys[i].hash == 0)
                return false;
    return true;
}
// A clash would make FindSettingsKey return whichever entry comes first and hide the other key.
static_assert(HashesDistinct());

}  // namespace

// A linear scan in table order; the distinct-hash check makes the first match the only one.
const SettingsKeyInfo* FindSettingsKey(uint32_t hash)
{
    // A key with no visible characters hashes to 0, so 0 must name nothing whatever the table
    // holds.
    if (hash == 0)
        return nullptr;
    for (const SettingsKeyInfo& info : kKeys)
        if (info.hash == hash)
            return &info;
    return nullptr;
}

// Valid only because of the order check: the enumerator's value is the table index, e.g.
// CompareLevel is index 6.
const SettingsKeyInfo& InfoOf(SettingsKey key) { return kKeys[static_cast<size_t>(key)]; }

}  // namespace velmark
