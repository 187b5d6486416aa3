/*
 * Moves the comparison record and the visual program's settings between the store's kRecentKey
 * sub-key and memory, one value per setting. Tables of value names and member pointers drive most
 * reads and writes, and a few values are handled by hand beside them. Reading fills the record
 * first, then the encoding, then the schema path, and ends with RecomputeLimits. ReadAllSettings
 * adds the visual settings and resets them through ResetVisualProgram when the stored version
 * differs. WriteSettings gathers every write into one store update, and writes the visual part
 * only for WriteScope::Everything.
 */
#include "settings/store/StoreSettings.h"

#include "platform/Encoding.h"
#include "settings/store/StoreValues.h"

#include <string_view>

namespace velmark {

namespace {

// Booleans go out as 0 or 1; numbers as they are.
enum class Form { Number, Boolean };

// Each row names a store value and the record member it fills. Form decides only how the value is
// written, since reading takes the stored DWORD as it is.
struct OptionValue {
    std::u16string_view name;
    std::uint32_t CompareOptions::*member;
    Form form;
};
struct SwitchValue {
    std::u16string_view name;
    bool CompareOptions::*member;
};
struct VisualNumber {
    std::u16string_view name;
    std::uint32_t VisualSettings::*member;
};
struct VisualPosition {
    std::u16string_view name;
    std::int32_t VisualSettings::*member;
};
struct VisualText {
    std::u16string_view name;
    std::u16string VisualSettings::*member;
};

// Bool members are read as nonzero and written as 0 or 1.
constexpr SwitchValue kSwitches[] = {
    {u"DoNamespaces", &CompareOptions::DoNamespaces},
    {u"DoSchema", &CompareOptions::DoSchema},
    {u"SchemaFullChecking", &CompareOptions::SchemaFullChecking},
    {u"ValidationErrorAsFatal", &CompareOptions::ValidationErrorAsFatal},
    {u"ContinueAfterFatalError", &CompareOptions::ContinueAfterFatalError},
};

// `EndOfLine` is among them so that it is in the record before `EncodingString` is parsed.
// `NormalizeDate` goes out as a boolean: `FlagNormalizeDate` carries which kind of date.
constexpr OptionValue kOptionValues[] = {
    {u"UseExternalSchema", &CompareOptions::UseExternalSchema, Form::Boolean},
    {u"OfflineMode", &CompareOptions::OfflineMode, Form::Boolean},
    {u"SchemaValidation", &CompareOptions::SchemaValidation, Form::Number},
    {u"CompareLevel", &CompareOptions::CompareLevel, Form::Number},
    {u"EndOfLine", &CompareOptions::EndOfLine, Form::Number},
    {u"FlagComparsion", &CompareOptions::FlagComparsion, Form::Number},
    {u"SignificantFigures", &CompareOptions::SignificantFigures, Form::Number},
    {u"FlagNormalizeDate", &CompareOptions::FlagNormalizeDate, Form::Number},
    {u"IgnoreAttributes", &CompareOptions::IgnoreAttributes, Form::Boolean},
    {u"UniqueAttributes", &CompareOptions::UniqueAttributes, Form::Boolean},
    {u"IgnoreValues", &CompareOptions::IgnoreValues, Form::Boolean},
    {u"IgnoreNamespaces", &CompareOptions::IgnoreNamespaces, Form::Boolean},
    {u"IgnoreOrderElements", &CompareOptions::IgnoreOrderElements, Form::Boolean},
    {u"IncludeIgnoredElements", &CompareOptions::IncludeIgnoredElements, Form::Boolean},
    {u"PrintDoctype", &CompareOptions::PrintDoctype, Form::Boolean},
    {u"InsertPI", &CompareOptions::InsertPI, Form::Boolean},
    {u"UseEncoding", &CompareOptions::UseEncoding, Form::Boolean},
    {u"NormalizeDate", &CompareOptions::NormalizeDate, Form::Boolean},
    {u"NormalizeNumber", &CompareOptions::NormalizeNumber, Form::Boolean},
    {u"ShowErrorMessages", &CompareOptions::ShowErrorMessages, Form::Boolean},
    {u"LogErrorMessages", &CompareOptions::LogErrorMessages, Form::Boolean},
    {u"HighlightChars", &CompareOptions::HighlightChars, Form::Boolean},
    {u"ExpandDiff", &CompareOptions::ExpandDiff, Form::Boolean},
    {u"XMLElementCaseSensitive", &CompareOptions::XMLElementCaseSensitive, Form::Boolean},
    {u"XMLAttributeCaseSensitive", &CompareOptions::XMLAttributeCaseSensitive, Form::Boolean},
    {u"AllowNonPrintableChars", &CompareOptions::AllowNonPrintableChars, Form::Boolean},
};

// The visual program's numbers except `AutoScroll` (which travels with the comparison values
// when written) and `ApplicationVersion` (always written as this version).
constexpr VisualNumber kVisualNumbers[] = {
    {u"TipOfTheDay", &VisualSettings::TipOfTheDay},
    {u"ViewMode", &VisualSettings::ViewMode},
    {u"OpenAfterSave", &VisualSettings::OpenAfterSave},
    {u"DisplayConfirmation", &VisualSettings::DisplayConfirmation},
    {u"LoadSeparate", &VisualSettings::LoadSeparate},
    {u"AutoSelect", &VisualSettings::AutoSelect},
    {u"AutoCompare", &VisualSettings::AutoCompare},
    {u"AutoLoad", &VisualSettings::AutoLoad},
    {u"SplitVertically", &VisualSettings::SplitVertically},
    {u"DisplayFullMode", &VisualSettings::DisplayFullMode},
    {u"HandleNewLine", &VisualSettings::HandleNewLine},
    {u"AdjustView", &VisualSettings::AdjustView},
    {u"ResultView", &VisualSettings::ResultView},
    {u"IgnoreElementsByFullName", &VisualSettings::IgnoreElementsByFullName},
    {u"AddAllElements", &VisualSettings::AddAllElements},
    {u"ShortNameField", &VisualSettings::ShortNameField},
    {u"ExpandAfterCompare", &VisualSettings::ExpandAfterCompare},
    {u"ExpandAfterCompareLimit", &VisualSettings::ExpandAfterCompareLimit},
};

// Signed window edges, written as DWORDs by cast: a LeftMainPos of -8 goes out as 0xFFFFFFF8.
constexpr VisualPosition kVisualPositions[] = {
    {u"LeftMainPos", &VisualSettings::LeftMainPos},
    {u"TopMainPos", &VisualSettings::TopMainPos},
    {u"RightMainPos", &VisualSettings::RightMainPos},
    {u"BottomMainPos", &VisualSettings::BottomMainPos},
};

constexpr VisualText kVisualTexts[] = {
    {u"ExternalApplication", &VisualSettings::ExternalApplication},
    {u"LeftDir", &VisualSettings::LeftDir},
    {u"RightDir", &VisualSettings::RightDir},
    {u"SaveDir", &VisualSettings::SaveDir},
    {u"OptionsDir", &VisualSettings::OptionsDir},
};

// Starts from the name already in the record, so a name TakeText does not deliver keeps the
// current one. The parse may change both the name and the line end, and both go back into the
// record.
void ReadEncoding(const SettingsStore& store, CompareOptions& options)
{
    std::u16string name = options.EncodingString;
    TakeText(store, kRecentKey, u"EncodingString", name, kMaxStoredText);
    // Parsed even when no name was stored: a line end read beside a record without a
    // supported encoding must fall back to 1 as well.
    Encoding record;
    record.lineEnd = options.EndOfLine;
    record.ParseName(name);
    options.EncodingString = record.name;
    options.EndOfLine = record.lineEnd;
}

// AutoScroll and ApplicationVersion are read by hand after the tables, since neither is in
// kVisualNumbers.
void ReadVisualSettings(const SettingsStore& store, VisualSettings& visual)
{
    for (const VisualNumber& value : kVisualNumbers)
        TakeDword(store, kRecentKey, value.name, visual.*value.member);
    for (const VisualPosition& value : kVisualPositions)
        TakeDword(store, kRecentKey, value.name, visual.*value.member);
    for (const VisualText& value : kVisualTexts)
        TakeText(store, kRecentKey, value.name, visual.*value.member, kNoTextLimit);
    TakeDword(store, kRecentKey, u"AutoScroll", visual.AutoScroll);
    TakeDword(store, kRecentKey, u"ApplicationVersion", visual.ApplicationVersion);
}

void PutVisualSettings(StoreTree& tree, const VisualSettings& visual, const CompareOptions& options)
{
    for (const VisualNumber& value : kVisualNumbers)
        tree.SetDword(kRecentKey, value.name, visual.*value.member);
    for (const VisualPosition& value : kVisualPositions)
        tree.SetDword(kRecentKey, value.name, static_cast<std::uint32_t>(visual.*value.member));
    for (const VisualText& value : kVisualTexts)
        tree.SetSz(kRecentKey, value.name, visual.*value.member);
    // The constant is written, not visual.ApplicationVersion, so after a full write
    // ReadAllSettings finds a matching version.
    tree.SetDword(kRecentKey, u"ApplicationVersion", kApplicationVersion);
    // Written as 0 or 1, while ReadCompareSettings takes it back as the raw DWORD.
    tree.SetDword(kRecentKey, u"LoadIgnoredAtStartUp", options.LoadIgnoredAtStartUp != 0);
}

void PutCompareSettings(StoreTree& tree, const CompareOptions& options, std::u16string_view schemaPath,
                        const VisualSettings& visual)
{
    for (const SwitchValue& value : kSwitches)
        tree.SetDword(kRecentKey, value.name, options.*value.member ? 1 : 0);
    for (const OptionValue& value : kOptionValues) {
        const std::uint32_t stored = options.*value.member;
        // Boolean form writes stored != 0, so a member holding 5 goes out as 1. Number form writes
        // the member as it is.
        tree.SetDword(kRecentKey, value.name, value.form == Form::Boolean ? stored != 0 : stored);
    }
    tree.SetDword(kRecentKey, u"DecimalPlaces", static_cast<std::uint32_t>(options.DecimalPlaces));
    // The numeric kind is derived from the same name written on the next line, so the two values
    // stored together match.
    tree.SetDword(kRecentKey, u"Encoding", Encoding::FromName(options.EncodingString).kind);
    tree.SetSz(kRecentKey, u"EncodingString", options.EncodingString);
    // The schema path is passed in, taken once by WriteSettings before the update.
    tree.SetSz(kRecentKey, u"PathToExternalSchema", schemaPath);
    tree.SetDword(kRecentKey, u"AutoScroll", visual.AutoScroll);
}

}  // namespace

void ReadCompareSettings(const SettingsStore& store, CompareOptions& options)
{
    // Without the sub-key nothing is read, and the record keeps every value, its limits included.
    if (!store.KeyExists(kRecentKey))
        return;
    for (const SwitchValue& value : kSwitches) {
        std::uint32_t stored = 0;
        if (TakeDword(store, kRecentKey, value.name, stored))
            options.*value.member = stored != 0;
    }
    // Boolean-form values are read as stored, not narrowed to 0 or 1.
    for (const OptionValue& value : kOptionValues)
        TakeDword(store, kRecentKey, value.name, options.*value.member);
    TakeDword(store, kRecentKey, u"DecimalPlaces", options.DecimalPlaces);
    TakeDword(store, kRecentKey, u"LoadIgnoredAtStartUp", options.LoadIgnoredAtStartUp);
    ReadEncoding(store, options);
    // The setter runs only when TakeText delivers a path; otherwise the record's schema location
    // stays.
    if (std::u16string path; TakeText(store, kRecentKey, u"PathToExternalSchema", path, kMaxStoredText))
        options.SetPathToExternalSchema(path);
    // Runs last, so the limits are computed from the values just read.
    options.RecomputeLimits();
}

// Returns true when the visual settings were reset because the version read differs from
// kApplicationVersion. A store without the sub-key leaves visual.ApplicationVersion as the caller
// set it, so the result then depends on that value.
bool ReadAllSettings(const SettingsStore& store, CompareOptions& options, VisualSettings& visual)
{
    ReadCompareSettings(store, options);
    if (store.KeyExists(kRecentKey))
        ReadVisualSettings(store, visual);
    if (visual.ApplicationVersion == kApplicationVersion)
        return false;
    ResetVisualProgram(options, visual, false);
    return true;
}

IoResult WriteSettings(SettingsStore& store, CompareOptions& options, const VisualSettings& visual,
                       WriteScope scope)
{
    // Taken once before the update and passed down as text, since PutCompareSettings gets the
    // record as const.
    const std::u16string schemaPath = options.PathToExternalSchema();
    return store.Update([&](StoreTree& tree) {
        tree.CreateKey(kRecentKey);
        // Any other scope writes only the comparison values and AutoScroll.
        if (scope == WriteScope::Everything)
            PutVisualSettings(tree, visual, options);
        PutCompareSettings(tree, options, schemaPath, visual);
    });
}

// Read-only access at the default folder; the router pointer is handed to the store as given.
FileStore OpenStoreForLibrary(MessageRouter* router)
{
    return FileStore(FileStore::DefaultFolder(), FileStore::Access::ReadOnly, router);
}

}  // namespace velmark
