#pragma once
// The conversion: the document is streamed through the parser; each record becomes a row.
#include "tools/xml2csv/Options.h"

#include <string>

namespace velmark::xml2csv {

struct ConvertResult {
    std::string error;     // empty on success
    std::string warnings;  // parser errors that did not stop the parse, unmappable characters
    long long rows = 0;
};

// Reads the field file and the document and replaces the CSV file. On failure the CSV file is
// left as it was.
ConvertResult Convert(const Options& options);

// The program: the command line without the program name; messages go to standard error.
int Main(const std::vector<std::string>& args);

}  // namespace velmark::xml2csv
