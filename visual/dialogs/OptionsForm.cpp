/*
 * Converts between the session's CompareOptions and VisualSettings and the OptionsValues the
 * Options dialog works with, which are keyed by control number and hold numbers and texts. One
 * table of check-box bindings drives both directions. Radio rows are stored as one number per
 * button, and text fields are capped and clamped on their way back into the settings. The pane
 * colours are copied to and from a flat array through a table of member pointers. From snapshots
 * taken before and after the dialog, PlanAfterOptions decides whether to ask for a reload, compare
 * again, or redraw.
 */
#include "visual/dialogs/OptionsForm.h"

#include "engine/rules/Condition.h"
#include "platform/Encoding.h"
#include "visual/dialogs/ControlIds.h"

#include <algorithm>

namespace velmark {
namespace {

// A check box and the setting it shows.
struct CheckBinding {
    int id;
    // Reads the setting as a box state. Both settings objects are passed, so one table can serve
    // fields of either kind.
    bool (*get)(const CompareOptions&, const VisualSettings&);
    void (*set)(CompareOptions&, VisualSettings&, bool);
};

// OPTION binds a box to a CompareOptions field and VIEW binds it to a VisualSettings field. Any
// nonzero field reads as checked, and the setter writes the bool into the field.
#define OPTION(id, field)                                                                      \
    CheckBinding{id, [](const CompareOptions& o, const VisualSettings&) { return o.field != 0; }, \
                 [](CompareOptions& o, VisualSettings&, bool on) { o.field = on; }}
#define VIEW(id, field)                                                                        \
    CheckBinding{id, [](const CompareOptions&, const VisualSettings& v) { return v.field != 0; }, \
                 [](CompareOptions&, VisualSettings& v, bool on) { v.field = on; }}

// The bits of FlagComparsion that the two boxes below share.
constexpr uint32_t kIgnoreWhiteSpaceBit = 1;
constexpr uint32_t kIgnoreCaseBit = 2;

// The table of every bound check box. ReadOptionControls, ApplyOptionControls and OptionCheckBoxes
// all walk it, so a box listed here is read and written in every direction.
const CheckBinding kChecks[] = {
    OPTION(ctl::kDoSchema, DoSchema),
    OPTION(ctl::kSchemaFullChecking, SchemaFullChecking),
    OPTION(ctl::kDoNamespaces, DoNamespaces),
    OPTION(ctl::kValidationErrorAsFatal, ValidationErrorAsFatal),
    OPTION(ctl::kContinueAfterFatalError, ContinueAfterFatalError),
    OPTION(ctl::kUseExternalSchema, UseExternalSchema),
    OPTION(ctl::kOfflineMode, OfflineMode),
    OPTION(ctl::kLogErrorMessages, LogErrorMessages),
    OPTION(ctl::kShowErrorMessages, ShowErrorMessages),
    CheckBinding{ctl::kCaseSensitive, [](const CompareOptions& o, const VisualSettings&) { return (o.FlagComparsion & kIgnoreCaseBit) == 0; },
                 [](CompareOptions& o, VisualSettings&, bool on) {
                     // Case sensitive is the inverse of the ignore-case bit, and other bits are
                     // kept. Checking it with FlagComparsion 3 gives 3 & ~2 = 1; clearing it with
                     // 1 gives 1 | 2 = 3.
                     o.FlagComparsion = on ? o.FlagComparsion & ~kIgnoreCaseBit : o.FlagComparsion | kIgnoreCaseBit;
                 }},
    OPTION(ctl::kUniqueAttributes, UniqueAttributes),
    CheckBinding{ctl::kIgnoreWhiteSpaces, [](const CompareOptions& o, const VisualSettings&) { return (o.FlagComparsion & kIgnoreWhiteSpaceBit) != 0; },
                 [](CompareOptions& o, VisualSettings&, bool on) {
                     // Ignore white spaces sets bit 1 directly: on with 2 gives 3, and off with 3
                     // gives 2.
                     o.FlagComparsion = on ? o.FlagComparsion | kIgnoreWhiteSpaceBit : o.FlagComparsion & ~kIgnoreWhiteSpaceBit;
                 }},
    OPTION(ctl::kIgnoreAttributes, IgnoreAttributes),
    OPTION(ctl::kIgnoreContent, IgnoreValues),
    OPTION(ctl::kIgnoreOrder, IgnoreOrderElements),
    OPTION(ctl::kIgnoreNamespaces, IgnoreNamespaces),
    OPTION(ctl::kNormalizeNumber, NormalizeNumber),
    OPTION(ctl::kIncludeIgnored, IncludeIgnoredElements),
    OPTION(ctl::kPrintDoctype, PrintDoctype),
    OPTION(ctl::kInsertPI, InsertPI),
    VIEW(ctl::kOpenAfterSave, OpenAfterSave),
    OPTION(ctl::kUseEncoding, UseEncoding),
    VIEW(ctl::kLoadSeparate, LoadSeparate),
    VIEW(ctl::kMultiline, DisplayFullMode),
    VIEW(ctl::kHandleNewLine, HandleNewLine),
    OPTION(ctl::kHighlightChars, HighlightChars),
    OPTION(ctl::kExpandDifferences, ExpandDiff),
    VIEW(ctl::kExpandAfterCompare, ExpandAfterCompare),
    VIEW(ctl::kAutoScroll, AutoScroll),
    VIEW(ctl::kAdjustView, AdjustView),
    VIEW(ctl::kResultView, ResultView),
    VIEW(ctl::kIgnoreByFullName, IgnoreElementsByFullName),
    VIEW(ctl::kDisplayConfirmation, DisplayConfirmation),
    OPTION(ctl::kElementCaseSensitive, XMLElementCaseSensitive),
    OPTION(ctl::kAttributeCaseSensitive, XMLAttributeCaseSensitive),
    OPTION(ctl::kAllowNonPrintable, AllowNonPrintableChars),
    OPTION(ctl::kLoadIgnoredAtStartUp, LoadIgnoredAtStartUp),
};

#undef OPTION
#undef VIEW

// The same upper bound as the expand-limit spin box in the dialog.
constexpr int32_t kMaxExpandLimit = 99999999;
// Only the first 8 characters of a number text are read.
constexpr size_t kMaxNumberText = 8;

void SetRadios(OptionsValues& v, RadioRow row, uint32_t value)
{
    // One number per radio. The value 2 on a four-radio row gives 0, 0, 1, 0. A value past the
    // row, such as 7, leaves every radio at 0.
    for (int i = 0; i < row.count; ++i)
        v.numbers[row.first + i] = static_cast<uint32_t>(i) == value ? 1 : 0;
}

// The position of the first selected radio of a row, or -1.
int FirstRadio(const OptionsValues& v, RadioRow row)
{
    for (int i = 0; i < row.count; ++i)
        if (v.Number(row.first + i))
            return i;
    // When no radio is set, ApplyOptionControls keeps the setting as it was.
    return -1;
}

std::u16string NumberText(int64_t n)
{
    // std::to_string gives ASCII digits and a minus sign, so widening each char to char16_t is
    // exact; -1 becomes u"-1".
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

int32_t ReadNumber(const std::u16string& text, int32_t low, int32_t high)
{
    // Text longer than 8 characters is cut before ReadDecimal, and its result is clamped: a result
    // of 15 for decimal places becomes 10.
    return std::clamp(ReadDecimal(std::u16string_view(text).substr(0, kMaxNumberText)), low, high);
}

}  // namespace

int OptionsValues::Number(int id) const
{
    const auto found = numbers.find(id);
    // An id with no number reads as 0.
    return found == numbers.end() ? 0 : found->second;
}

const std::u16string& OptionsValues::Text(int id) const
{
    // An id with no text reads as an empty string. Returning a reference needs an object that
    // outlives the call, hence the static.
    static const std::u16string empty;
    const auto found = texts.find(id);
    return found == texts.end() ? empty : found->second;
}

const std::vector<int>& OptionCheckBoxes()
{
    // Built once, on the first call, in table order.
    static const std::vector<int> ids = [] {
        std::vector<int> out;
        for (const CheckBinding& c : kChecks)
            out.push_back(c.id);
        return out;
    }();
    return ids;
}

std::vector<std::u16string> EncodingNamesFor(int kind)
{
    std::vector<std::u16string> names;
    for (std::u16string_view name : Encoding::OfferedNames(static_cast<uint32_t>(kind)))
        names.emplace_back(name);
    names.emplace_back(u"<none>");
    return names;
}

OptionsValues ReadOptionControls(CompareOptions& o, const VisualSettings& visual)
{
    OptionsValues v;
    for (const CheckBinding& c : kChecks)
        v.numbers[c.id] = c.get(o, visual) ? 1 : 0;
    SetRadios(v, kModeRadios, o.CompareLevel);
    SetRadios(v, kDateRadios, o.EffectiveDateMode());
    SetRadios(v, kLineEndRadios, o.EndOfLine);
    // Capped at 2, the last item of the schema-validation combo.
    v.numbers[ctl::kSchemaValidation] = static_cast<int>(std::min<uint32_t>(o.SchemaValidation, 2));
    v.texts[ctl::kSchemaPath] = o.PathToExternalSchema();
    v.texts[ctl::kDecimalPlaces] = NumberText(o.DecimalPlaces);
    v.texts[ctl::kSignificantFigures] = NumberText(o.SignificantFigures);
    v.texts[ctl::kApplication] = visual.ExternalApplication;
    v.texts[ctl::kExpandLimit] = NumberText(visual.ExpandAfterCompareLimit);
    const Encoding record = Encoding::FromName(o.EncodingString);
    // Kinds above Encoding::kUtf16 are shown as kUtf16.
    v.numbers[ctl::kEncodingKind] = static_cast<int>(std::min<uint32_t>(record.kind, Encoding::kUtf16));
    v.texts[ctl::kEncodingName] = record.name;
    return v;
}

void ApplyOptionControls(const OptionsValues& v, CompareOptions& o, VisualSettings& visual)
{
    for (const CheckBinding& c : kChecks)
        c.set(o, visual, v.Number(c.id) != 0);
    // Each row changes its setting only when one of its radios is set; the first set radio wins.
    if (const int date = FirstRadio(v, kDateRadios); date >= 0)
        o.SetNormalizeDate(static_cast<uint32_t>(date));
    if (const int level = FirstRadio(v, kModeRadios); level >= 0)
        o.CompareLevel = static_cast<uint32_t>(level);
    if (const int lineEnd = FirstRadio(v, kLineEndRadios); lineEnd >= 0)
        o.EndOfLine = static_cast<uint32_t>(lineEnd);
    // Clamped to the three combo positions 0..2.
    o.SchemaValidation = static_cast<uint32_t>(std::clamp(v.Number(ctl::kSchemaValidation), 0, 2));
    // With Normalize off, the typed figures are dropped in favour of -1 and 0, the same values the
    // dialog writes when the box is cleared.
    if (o.NormalizeNumber) {
        o.DecimalPlaces = ReadNumber(v.Text(ctl::kDecimalPlaces), -1, 10);
        o.SignificantFigures = static_cast<uint32_t>(ReadNumber(v.Text(ctl::kSignificantFigures), 0, 10));
    } else {
        o.DecimalPlaces = -1;
        o.SignificantFigures = 0;
    }
    // The limit changes only when the values carry its text at all; an absent entry leaves the
    // limit as it was.
    if (v.texts.count(ctl::kExpandLimit))
        visual.ExpandAfterCompareLimit = static_cast<uint32_t>(ReadNumber(v.Text(ctl::kExpandLimit), 0, kMaxExpandLimit));
    const std::u16string& application = v.Text(ctl::kApplication);
    // An empty entry gives "default", and 255 or more characters leave the stored application
    // unchanged.
    if (application.empty())
        visual.ExternalApplication = u"default";
    else if (application.size() < 255)
        visual.ExternalApplication = application;
    const std::u16string& schema = v.Text(ctl::kSchemaPath);
    // A path longer than 254 characters is replaced by an empty one.
    o.SetPathToExternalSchema(schema.size() <= 254 ? std::u16string_view(schema) : std::u16string_view());
    const std::u16string& name = v.Text(ctl::kEncodingName);
    Encoding record;
    // The line end goes in with the record and is read back after ParseName, so whatever ParseName
    // leaves there becomes EndOfLine.
    record.lineEnd = o.EndOfLine;
    record.ParseName(!name.empty() && name.size() <= 31 ? std::u16string_view(name) : std::u16string_view(u"<none>"));
    o.EncodingString = record.name;
    o.EndOfLine = record.lineEnd;
    // Runs last, after every field above has its new value.
    o.RecomputeLimits();
}

namespace {
// The order of this table is the order of ColorCopy and of the dialog's colour list. CopyColors
// and ColorsFrom index it up to copy.size(), so it must have at least that many entries.
constexpr uint32_t PaneColors::*kColorMembers[] = {
    &PaneColors::Header_1,     &PaneColors::Header_2, &PaneColors::Header_4, &PaneColors::Header_5,
    &PaneColors::HeaderText_1, &PaneColors::HeaderText_2, &PaneColors::Bk_1, &PaneColors::Bk_2,
    &PaneColors::Text_1,       &PaneColors::Text_2,   &PaneColors::DeletedElement};
}  // namespace

ColorCopy CopyColors(const PaneColors& colors)
{
    ColorCopy copy{};
    for (size_t i = 0; i < copy.size(); ++i)
        copy[i] = colors.*kColorMembers[i];
    return copy;
}

PaneColors ColorsFrom(const ColorCopy& copy)
{
    // Members that are not in the table keep their default-constructed values.
    PaneColors colors;
    for (size_t i = 0; i < copy.size(); ++i)
        colors.*kColorMembers[i] = copy[i];
    return colors;
}

// Captures only the fields that PlanAfterOptions compares. It is taken before the dialog and again
// after it.
OptionsSnapshot OptionsSnapshot::Of(const CompareOptions& o, const VisualSettings& v)
{
    OptionsSnapshot s;
    s.DecimalPlaces = o.DecimalPlaces;
    s.NormalizeNumber = o.NormalizeNumber;
    s.dateMode = o.EffectiveDateMode();
    s.HandleNewLine = v.HandleNewLine;
    s.IgnoreNamespaces = o.IgnoreNamespaces;
    s.DisplayFullMode = v.DisplayFullMode;
    s.CompareLevel = o.CompareLevel;
    s.FlagComparsion = o.FlagComparsion;
    s.IgnoreAttributes = o.IgnoreAttributes;
    s.UniqueAttributes = o.UniqueAttributes;
    s.IgnoreValues = o.IgnoreValues;
    return s;
}

AfterOptions PlanAfterOptions(const OptionsSnapshot& b, const OptionsSnapshot& a, bool documentLoaded, bool compared)
{
    AfterOptions plan;
    // Fields that change how documents are loaded.
    const bool loadingChanged = b.DecimalPlaces != a.DecimalPlaces || b.NormalizeNumber != a.NormalizeNumber ||
                                b.dateMode != a.dateMode || b.HandleNewLine != a.HandleNewLine ||
                                b.IgnoreNamespaces != a.IgnoreNamespaces;
    // With a document loaded, a change here asks for a reload, tells the folder program, and
    // returns before the text, comparison and redraw choices are made. Without a loaded document
    // the same changes fall through.
    if (documentLoaded && loadingChanged) {
        plan.askReload = true;
        plan.notifyFolders = true;
        return plan;
    }
    // The texts are rebuilt when the multiline mode changes.
    plan.rebuildTexts = b.DisplayFullMode != a.DisplayFullMode;
    const bool comparisonChanged = b.CompareLevel != a.CompareLevel || b.FlagComparsion != a.FlagComparsion ||
                                   b.IgnoreAttributes != a.IgnoreAttributes ||
                                   b.UniqueAttributes != a.UniqueAttributes || b.IgnoreValues != a.IgnoreValues;
    // Compares again only when a comparison was already made and a comparison field changed;
    // otherwise it redraws, and the folder program is told only when comparing again. If only
    // DisplayFullMode changed after a comparison, the plan is rebuildTexts and redraw, with no new
    // comparison and no notice.
    plan.compareAgain = compared && comparisonChanged;
    plan.redraw = !plan.compareAgain;
    plan.notifyFolders = plan.compareAgain;
    return plan;
}

}  // namespace velmark
