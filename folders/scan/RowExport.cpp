/*
 * Turns result rows into export text, one line per non-folder row, and writes that text to a file
 * in one atomic replace. ExportText picks CsvLine or JsonLine for each row. Both use Status;
 * JsonLine adds Reason, and CsvLine adds Csv quoting and Time formatting of each side's facts.
 */
#include "folders/scan/RowExport.h"

#include <cstdio>
#include <ctime>

#include "folders/scan/PairComparer.h"
#include "platform/JsonText.h"
#include "platform/Utf.h"

namespace velmark {
namespace {

const char* Status(const ResultRow& row)
{
    if (row.result == 0)
        return "identical";
    // Any code other than 0, 1 or 2 is reported as an error, including 5 for a file on one side
    // only.
    return row.result == 1 || row.result == 2 ? "different" : "error";
}

const char* Reason(const ResultRow& row)
{
    switch (row.result) {
    case kMissingResult:
        // An empty side tells which folder lacks the file. With both paths set, the file exists
        // but could not be compared.
        if (row.leftPath.empty())
            return "no file of that name in the first folder";
        if (row.rightPath.empty())
            return "no file of that name in the second folder";
        return "not a regular file, or it cannot be opened";
    case 3:
        return "invalid arguments";
    case 4:
        return "the options file cannot be opened";
    case 6:
        return "loading failed";
    default:
        // Nullptr makes JsonLine leave out the "error" field, as happens for 0, 1, 2 and the
        // folder codes.
        return nullptr;
    }
}

std::string JsonLine(const ResultRow& row)
{
    // The version number is split into major and minor parts: a value of 312 would give "3.12".
    std::string out = "{\"version\": \"" + std::to_string(kRequiredTarvexVersion / 100) + "." +
                      std::to_string(kRequiredTarvexVersion % 100) + "\", ";
    out += "\"first\": {\"file\": " + JsonString(row.Left()) + "}, \"second\": {\"file\": " + JsonString(row.Right()) + "}, ";
    out += "\"result\": " + std::to_string(row.result) + ", \"status\": \"" + Status(row) + "\"";
    if (const char* reason = Reason(row))
        out += std::string(", \"error\": \"") + reason + "\"";
    return out + "}\n";
}

std::string Csv(const std::string& field)
{
    // A field with no comma, quote or line break passes unquoted. Otherwise its quotes are doubled
    // and the whole field is enclosed, so a"b becomes "a""b".
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string out = "\"";
    for (char c : field)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string Time(const FileFacts& facts)
{
    if (!facts.known)
        return {};
    // Nanoseconds become whole seconds, dropping the fraction; gmtime_r then fills the local tm
    // with UTC fields.
    const std::time_t seconds = static_cast<std::time_t>(facts.modified / 1000000000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buffer;
}

std::string CsvLine(const ResultRow& row)
{
    // Sizes and times stay empty for a side with no examined file.
    const auto size = [](const FileFacts& f) { return f.known ? std::to_string(f.size) : std::string(); };
    return Csv(ToUtf8(row.Relative())) + "," + Csv(ToUtf8(row.Left())) + "," + Csv(ToUtf8(row.Right())) + "," +
           size(row.leftFacts) + "," + Time(row.leftFacts) + "," + size(row.rightFacts) + "," + Time(row.rightFacts) +
           "," + std::to_string(row.result) + "," + Status(row) + "\r\n";
}

}  // namespace

std::string ExportText(const std::vector<const ResultRow*>& rows, ExportFormat format)
{
    std::string text;
    if (format == ExportFormat::Csv)
        text = "name,first,second,first size,first modified,second size,second modified,result,status\r\n";
    for (const ResultRow* row : rows) {
        if (row->IsFolderRow())
            continue;
        text += format == ExportFormat::Csv ? CsvLine(*row) : JsonLine(*row);
    }
    return text;
}

IoResult ExportRows(const std::string& path, const std::vector<const ResultRow*>& rows, ExportFormat format)
{
    return WriteFileAtomically(path, ExportText(rows, format));
}

}  // namespace velmark
