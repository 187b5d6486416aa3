#pragma once
// The outputs for programs: one JSON document per call (its layout is cli/tarvex-result.schema.json
// and the README), and JUnit XML with one test case per compared pair.
#include "cli/Differences.h"
#include "platform/JsonText.h"

#include <string>
#include <vector>

namespace velmark {

// What one call gives the outputs.
struct CallOutcome {
    std::string first;   // the paths as given
    std::string second;
    int result = 0;      // the library's result code 0 to 6
    std::string error;   // why the call failed (result 3 to 6, or the result document not written)
    const CallSummary* summary = nullptr;  // null after a failed call
    const std::vector<Difference>* differences = nullptr;
};

// The status word of a result: "identical", "different" or "error".
const char* StatusOf(const CallOutcome& outcome);

std::string JsonDocument(const CallOutcome& outcome);
std::string JunitDocument(const CallOutcome& outcome);

// A JSON string literal of UTF-8 text (the UTF-16 form is platform/JsonText.h's).
std::string JsonString(std::string_view utf8);

}  // namespace velmark
