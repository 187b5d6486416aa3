#pragma once
// The result list taken elsewhere: one line per file pair (or file on one side only) as CSV or
// as JSON Lines. Folder rows are left out: the files below them carry their paths.
//
// A JSON line holds the fields of the summary `tarvex --format json` prints for one pair, as far
// as a folder run knows them: "version", "first" and "second" ({"file": PATH}, "" for the side
// without a file), "result" (the library's code, 5 for a file on one side only) and "status"
// ("identical", "different" or "error"), with "error" saying why for a file on one side only or
// one that could not be compared. Paths are written with the same escapes as tarvex's.
//
// CSV (RFC 4180, "," and CRLF, fields quoted when needed): name (the path below the compared
// folders), first, second, first size, first modified, second size, second modified (UTC,
// ISO 8601; empty for a side without a file), result, status.

#include <memory>
#include <string>
#include <vector>

#include "folders/scan/ResultRow.h"
#include "platform/AtomicFile.h"

namespace velmark {

enum class ExportFormat { Csv, JsonLines };

// The text of `rows` (in the given order) in `format`.
std::string ExportText(const std::vector<const ResultRow*>& rows, ExportFormat format);
// Writes that text to `path`, replacing it atomically.
IoResult ExportRows(const std::string& path, const std::vector<const ResultRow*>& rows, ExportFormat format);

}  // namespace velmark
