/*
 * Builds the text of a settings file from the comparison record as UTF-16 "key=value" lines and
 * writes it through an atomic file sink in the fixed default encoding. OptionsFileText fixes the
 * line order; WriteOptionsToFile only encodes, commits and reports failure.
 */
#include "settings/WriteOptions.h"

#include "platform/ByteSink.h"
#include "platform/SystemError.h"
#include "platform/TextWriter.h"
#include "platform/Utf.h"

#include <string_view>

namespace velmark {
namespace {

// Collects the lines in one UTF-16 string. Take moves that string out, so a Lines serves one file.
class Lines {
public:
    void Number(std::string_view key, int32_t value)
    {
        Text(key, FromUtf8(std::to_string(value)));
    }
    // Going through int32_t writes values above 0x7FFFFFFF as negative numbers: 0xFFFFFFFF becomes
    // "-1", which ParseSettingsNumber reads back as 0xFFFFFFFF.
    void Number(std::string_view key, uint32_t value) { Number(key, static_cast<int32_t>(value)); }
    void Text(std::string_view key, std::u16string_view value)
    {
        m_text += FromUtf8(key);
        m_text += u'=';
        m_text += value;
        m_text += u"\r\n";
    }
    std::u16string Take() { return std::move(m_text); }

private:
    std::u16string m_text;
};

}  // namespace

std::u16string OptionsFileText(CompareOptions& o)
{
    // Lines are appended in call order, which is the file's line order, so moving a call moves its
    // line.
    Lines lines;
    lines.Number("XMLElementCaseSensitive", o.XMLElementCaseSensitive);
    lines.Number("XMLAttributeCaseSensitive", o.XMLAttributeCaseSensitive);
    lines.Number("AllowNonPrintableChars", o.AllowNonPrintableChars);
    lines.Number("DoNamespaces", uint32_t{o.DoNamespaces});
    lines.Number("DoSchema", uint32_t{o.DoSchema});
    lines.Number("SchemaFullChecking", uint32_t{o.SchemaFullChecking});
    lines.Number("ValidationErrorAsFatal", uint32_t{o.ValidationErrorAsFatal});
    lines.Number("ContinueAfterFatalError", uint32_t{o.ContinueAfterFatalError});
    lines.Number("SchemaValidation", o.SchemaValidation);
    lines.Number("UseExternalSchema", o.UseExternalSchema);
    lines.Text("PathToExternalSchema", o.PathToExternalSchema());
    // Written only when on: files written before the setting existed read the same.
    if (o.OfflineMode)
        lines.Number("OfflineMode", o.OfflineMode);
    lines.Number("CompareLevel", o.CompareLevel);
    // FlagComparsion is split over two lines, with bit 2 inverted: a flag of 3 writes
    // CaseSensitive=0 and IgnoreWhitespaces=1, and a flag of 0 writes 1 and 0.
    lines.Number("CaseSensitive", uint32_t{(o.FlagComparsion & 2u) == 0});
    lines.Number("IgnoreWhitespaces", o.FlagComparsion & 1u);
    lines.Number("IgnoreNamespaces", o.IgnoreNamespaces);
    lines.Number("UniqueAttributes", o.UniqueAttributes);
    lines.Number("DecimalPlaces", o.DecimalPlaces);
    lines.Number("SignificantFigures", o.SignificantFigures);
    lines.Number("NormalizeNumber", o.NormalizeNumber);
    lines.Number("NormalizeDate", o.EffectiveDateMode());
    lines.Number("IgnoreAttributes", o.IgnoreAttributes);
    lines.Number("IgnoreValues", o.IgnoreValues);
    lines.Number("IgnoreOrderElements", o.IgnoreOrderElements);
    lines.Number("IncludeIgnoredElements", o.IncludeIgnoredElements);
    lines.Number("PrintDoctype", o.PrintDoctype);
    lines.Number("InsertPI", o.InsertPI);
    lines.Number("UseEncoding", o.UseEncoding);
    lines.Number("ShowErrorMessages", o.ShowErrorMessages);
    lines.Number("LogErrorMessages", o.LogErrorMessages);
    lines.Number("HighlightChars", o.HighlightChars);
    lines.Number("ExpandDiff", o.ExpandDiff);
    lines.Text("Encoding", o.EncodingString);
    return lines.Take();
}

bool WriteOptionsToFile(const std::string& path, CompareOptions& options, MessageRouter& messages)
{
    // The outcome of the whole write is taken from Commit.
    AtomicFileSink sink(path);
    TextWriter(sink, Encoding::FixedDefault()).Write(OptionsFileText(options));
    const IoResult result = sink.Commit();
    if (!result.Ok()) {
        // The path is converted to UTF-16 for the message, and the error code comes from the
        // commit result.
        ShowSystemError(messages, u"WriteOptionsToFile", FromUtf8(path), result.error);
        return false;
    }
    return true;
}

}  // namespace velmark
