#pragma once
// The library's process-wide state and one comparison call from start to end.
//
// One call: the arguments are checked (3), the settings settled (CallSettings; 4), both files
// loaded as side 0 and 1 (5 or 6), the documents compared (fully, or only their roots with
// FastCompare), the report printed or shown, the result document written, and the result code
// taken from the counters: 0 nothing different, 1 every element has a partner, 2 some have
// none. At the end both documents are released and, outside a BatchMode series, the lists and
// element names too.
//
// Calls, ClearMem and a sink change are serialised by one mutex, so overlapping calls from
// several threads wait for each other. Nothing here throws out of a call.
#include "engine/compare/Comparison.h"
#include "engine/loader/Loader.h"
#include "engine/model/NameTable.h"
#include "engine/model/XMLTree.h"
#include "engine/options/CompareOptions.h"
#include "engine/rules/RuleHooks.h"
#include "engine/rules/Rules.h"
#include "library/CallExtras.h"
#include "library/CallSettings.h"
#include "library/CallbackSink.h"
#include "library/HeldMessages.h"
#include "library/ComparisonReport.h"
#include "library/tarvex.h"
#include "platform/Encoding.h"
#include "platform/MessageOutput.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace velmark {

class Tarvex {
public:
    // The result codes of tarvex.h.
    static constexpr int kIdentical = TARVEX_IDENTICAL;
    static constexpr int kChangedOnly = TARVEX_CHANGED_ONLY;
    static constexpr int kAddedOrDeleted = TARVEX_ADDED_OR_DELETED;
    static constexpr int kInvalidArguments = TARVEX_INVALID_ARGUMENTS;
    static constexpr int kFailed = TARVEX_LOAD_FAILED;

    // Initialises the parser library and creates the reader.
    Tarvex();
    Tarvex(const Tarvex&) = delete;
    Tarvex& operator=(const Tarvex&) = delete;

    // CompareXMLW: paths as passed (blank = none for the result and settings paths).
    int Compare(std::u16string_view first, std::u16string_view second, std::u16string_view result, uint32_t flags,
                std::u16string_view settingsFile);
    // The same call with what the tarvex program adds (CallExtras.h); null extras change nothing.
    int Compare(std::u16string_view first, std::u16string_view second, std::u16string_view result, uint32_t flags,
                std::u16string_view settingsFile, CallExtras* extras);
    // Releases the kept lists and element names and ends a series.
    void ClearMem();
    void SetMessageSink(TarvexMessageSink sink, void* user);

private:
    int Run(std::u16string_view first, std::u16string_view second, std::u16string_view result, uint32_t flags,
            std::u16string_view settingsFile);
    int LoadBoth(std::u16string_view first, std::u16string_view second);
    bool CanLoadInParallel(std::u16string_view first, std::u16string_view second) const;
    int LoadInParallel(std::u16string_view first, std::u16string_view second);
    void NoteFailedSide(Side side);
    void AdoptSecondNames();
    ReportFigures CompareDocuments();
    void Report(std::u16string_view first, std::u16string_view second, const ReportFigures& figures);
    void WriteResult(std::u16string_view result, uint32_t flags);
    void Inspect(const ReportFigures& figures);
    void EndOfCall(uint32_t flags);
    void ReleaseDocuments();
    void ReleaseKept();

    std::mutex m_mutex;
    CompareOptions m_options;
    NameTable m_names;
    Rules m_rules{m_names, m_options};
    RuleHooks m_hooks{m_rules, IgnoreStates::WhileLoading};
    CallbackSink m_sink;
    MessageRouter m_router{&m_sink};
    Loader m_loader{m_options, m_names, m_router, LoadVariant::Library};
    Comparison m_comparison{m_options, m_rules, MatchThresholds::Library()};
    CallSettings m_settings{m_options, m_rules, m_router};

    XMLTree m_documents[2];
    // The encoding the second document declares, else the first's; "<none>" between calls.
    Encoding m_documentRecord;
    std::u16string m_report;  // from the report step to the result document of one call
    bool m_reportBuilt = false;
    CallExtras* m_extras = nullptr;  // of the running call
    std::FILE* m_console = stdout;   // where the running call prints

    // The second document loads beside the first on a thread of its own when the machine has
    // more than one core and nothing of the load depends on the rule lists: into a name table
    // of its own (whose names are then taken over in document order, so the ids are those of
    // loading one after the other; when no id changes, the second document's records keep this
    // table's entries until the documents go), with its messages held until the first load has
    // ended.
    NameTable m_secondNames;
    CompareOptions m_secondOptions;  // a copy: a load keeps per-document state in its settings
    HeldMessages m_held;
    std::unique_ptr<Loader> m_secondLoader;
    bool m_keepTexts = false;
};

}  // namespace velmark
