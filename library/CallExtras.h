#pragma once
// What the tarvex program adds to one call beyond the C interface: settings lines given on its
// command line, a look at the compared documents before they are released, and how the result
// document fared. The exported functions never use it; a call without extras behaves exactly as
// the C interface says.
#include "engine/Side.h"
#include "engine/compare/EngineSettings.h"
#include "engine/model/XMLTree.h"
#include "engine/options/CompareOptions.h"
#include "library/ComparisonReport.h"

#include <cstdio>
#include <optional>
#include <string>

namespace velmark {

class Rules;

// The state of one call after its comparison, valid only during CallInspector::Inspect.
struct ComparedCall {
    const XMLTree& first;
    const XMLTree& second;
    CompareOptions& options;  // the settings in force
    const Rules& rules;
    const EngineSettings& engine;
    const ReportFigures& figures;
};

class CallInspector {
public:
    virtual ~CallInspector() = default;
    // Called once after a full comparison (never after a failed load), under the library's lock.
    // Every pair of elements that differ is linked and marked, and so is every element without a
    // partner; below a pair of identical elements nothing need be linked (such subtrees may have
    // been counted whole), so an inspector looks into a pair only when it is not identical.
    virtual void Inspect(const ComparedCall& call) = 0;
};

struct CallExtras {
    // Settings-file lines applied, with all line groups, after the settings file and the store:
    // they reach the engine exactly as the same lines in the settings file would.
    std::string settingsLines;
    // When set: the documents keep their texts, the comparison is full even where only the two
    // roots would be compared, and the inspector sees the result.
    CallInspector* inspector = nullptr;
    // False: the report is built as usual but not shown.
    bool showReport = true;
    // Where messages printed on the console go during the call (standard output when null).
    std::FILE* console = nullptr;

    // Out: the result document was due but not written, and why (the system's words). The
    // message then goes here instead of through the message output.
    bool resultFailed = false;
    std::u16string resultError;
    // Out: which file a failed load (result 5 or 6) was about; none for other results.
    std::optional<Side> failedSide;
};

}  // namespace velmark
