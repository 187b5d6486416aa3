#pragma once
// The command line of the converter: the three files and the switches.
#include <cstdint>
#include <string>
#include <vector>

namespace velmark::xml2csv {

struct Options {
    std::string xmlPath;
    std::string csvPath;
    std::string fieldPath;
    std::u16string separator = u",";
    bool quoteAll = false;          // -Q: every field in quotes
    char quoteReplacement = 0;      // A, B, S or N after -Q; 0 none given
    uint32_t codePage = 65001;      // -C=
    long long maxRows = -1;         // -M=; -1 no limit
    bool keepLineBreaks = false;    // -R
    bool namespaces = true;         // -N turns off
    bool schema = true;             // -S turns off
    bool fullChecking = false;      // -F
    int validation = 0;             // 0 when a grammar is found, 1 never (-V1), 2 always (-V2)
};

struct CommandLine {
    Options options;
    bool help = false;
    std::string error;  // empty when the command line was understood
};

CommandLine ReadCommandLine(const std::vector<std::string>& args);

// The code page of a -C= name ("UTF-8", "UTF-16", "WINDOWS-1252", "ISO-8859-2", "CP1251" or a
// number); 0 when it names none the converter can write.
uint32_t CodePageOfName(std::string name);

// The text of xml2csv --help.
const char* HelpText();

}  // namespace velmark::xml2csv
