#pragma once
// One comparison as the tarvex program makes it: the library call, then what the program prints
// for it (the report, the difference list, the JSON or JUnit document), the messages for standard
// error and the exit status, gathered so that pairs compared side by side print whole and in order.
#include "cli/CommandLine.h"

#include <string>
#include <string_view>

namespace velmark {

class Tarvex;

struct PairRequest {
    std::string first;
    std::string second;
    std::string result;        // empty: none
    bool resultGiven = false;  // a RESULT was given, even an empty one (which is refused)
    std::string problem;       // set: the pair is refused with this reason before any call
};

struct PairOutput {
    std::string out;   // for standard output
    std::string err;   // for standard error, escaped for a terminal
    int status = 0;    // the exit status of this pair (0, 1 or 2; the library's code with -r)
};

// How a JSON document is laid out: indented over many lines, or on one line (one per pair of a
// list, as JSON Lines).
enum class JsonLayout { Indented, OneLine };

// Compares one pair with `tarvex` as `line` asks.
PairOutput ComparePair(Tarvex& tarvex, const CommandLine& line, const PairRequest& pair,
                       JsonLayout layout = JsonLayout::Indented);

// The bytes of a name or argument as a terminal may show them: control characters escaped as
// --show does, bytes that are not UTF-8 as \xHH.
std::string SafeArgument(std::string_view bytes);

}  // namespace velmark
