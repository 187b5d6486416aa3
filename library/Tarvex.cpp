#include "library/Tarvex.h"

#include "engine/model/TreeWalk.h"
#include "library/Arguments.h"
#include "output/Output.h"
#include "platform/Cores.h"
#include "platform/FileFacts.h"
#include "platform/Url.h"
#include "platform/Utf.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace velmark {

namespace {

// Starting a thread for the second load and handing its messages over costs more than the load
// of a small file takes (measured: a series of small pairs ran nearly twice as long side by side):
// two files load side by side only when the smaller of them holds this many bytes.
constexpr uint64_t kParallelFloor = 64 * 1024;

// The size of a regular file, or 0.
uint64_t FileBytes(std::u16string_view path)
{
    return RegularFileSize(NativeFromPath(path)).value_or(0);
}

}  // namespace

Tarvex::Tarvex()
{
    m_loader.SetHooks(&m_hooks);
}

int Tarvex::Compare(std::u16string_view first, std::u16string_view second, std::u16string_view result,
                    uint32_t flags, std::u16string_view settingsFile)
{
    return Compare(first, second, result, flags, settingsFile, nullptr);
}

int Tarvex::Compare(std::u16string_view first, std::u16string_view second, std::u16string_view result,
                    uint32_t flags, std::u16string_view settingsFile, CallExtras* extras)
{
    std::lock_guard lock(m_mutex);
    m_extras = extras;
    m_console = extras && extras->console ? extras->console : stdout;
    m_router.SetConsoleStream(m_console);
    if (IsBlankPath(first) || IsBlankPath(second) || !IsResultKind(flags & kOutputKindMask))
        return kInvalidArguments;
    try {
        return Run(first, second, result, flags, settingsFile);
    } catch (...) {
        // Out of memory, or another failure below: the call still ends as a failed load does.
        try {
            EndOfCall(flags);
        } catch (...) {
        }
        return kFailed;
    }
}

void Tarvex::ClearMem()
{
    std::lock_guard lock(m_mutex);
    ReleaseKept();
}

void Tarvex::SetMessageSink(TarvexMessageSink sink, void* user)
{
    std::lock_guard lock(m_mutex);
    m_sink.Install(sink, user);
}

int Tarvex::Run(std::u16string_view first, std::u16string_view second, std::u16string_view result,
                uint32_t flags, std::u16string_view settingsFile)
{
    // A settings file that cannot be opened ends the call at once: the series and its lists
    // stay as they were.
    const std::string_view extraLines = m_extras ? std::string_view(m_extras->settingsLines) : std::string_view();
    if (m_settings.Settle(flags, result, settingsFile, extraLines) != CallSettings::kSettled)
        return CallSettings::kSettingsFileNotOpened;
    // The comparison works on hashes and weights alone; texts are kept only for a result
    // document, which writes them, and for an inspector, which shows them.
    const bool keepTexts = m_settings.WriteResult() || (m_extras && m_extras->inspector);
    m_loader.SetKeepTexts(keepTexts, keepTexts);
    m_keepTexts = keepTexts;
    int code = LoadBoth(first, second);
    if (code == Loader::kLoadOk) {
        const ReportFigures figures = CompareDocuments();
        const CompareCounters& counters = figures.counters;
        if (m_options.SaveOnlyIfDifferent && counters.different == 0)
            m_settings.WithholdResult();
        const bool reportInFile = m_options.ReportInResultFile && m_settings.WriteResult();
        if (m_options.ConsoleOutput || m_options.MessageBoxOutput || reportInFile)
            Report(first, second, figures);
        if (m_extras && m_extras->inspector)
            Inspect(figures);
        if (m_settings.WriteResult())
            WriteResult(result, flags);
        if (counters.different == 0)
            code = kIdentical;
        else if (figures.elementTotal == 2 * (uint64_t(counters.identical) + counters.different))
            code = kChangedOnly;
        else
            code = kAddedOrDeleted;
    }
    EndOfCall(flags);
    return code;
}

int Tarvex::LoadBoth(std::u16string_view first, std::u16string_view second)
{
    m_settings.SyncRouter();
    if (CanLoadInParallel(first, second))
        return LoadInParallel(first, second);
    const std::u16string_view paths[2] = {first, second};
    for (int side = 0; side < 2; ++side) {
        XMLTree& document = m_documents[side];
        document.Clear();
        int code = m_loader.LoadXML(paths[side], document);
        if (code == Loader::kLoadOk && !document.root)
            code = Loader::kLoadFailed;
        if (code != Loader::kLoadOk) {
            NoteFailedSide(SideAt(side));
            return code;
        }
        if (!document.encoding.empty())
            m_documentRecord = DocumentRecord(document);
    }
    return Loader::kLoadOk;
}

void Tarvex::NoteFailedSide(Side side)
{
    if (m_extras)
        m_extras->failedSide = side;
}

bool Tarvex::CanLoadInParallel(std::u16string_view first, std::u16string_view second) const
{
    // Rules and keys are looked up by the ids of the one name table while loading; log files
    // and the Debug line are written at once; addresses are fetched one at a time. On one usable
    // core the two loads would only take turns, and a small file is loaded sooner than a thread
    // is started for it.
    const IgnoreRuleTable& ignore = m_rules.IgnoreRules();
    return !IsNetworkUrl(first) && !IsNetworkUrl(second) && !m_options.LogErrorMessages && !m_options.Debug
        && ignore.Count() == 0 && ignore.CommonIgnored().attributeCount == 0 && m_rules.KeyElements().Count() == 0
        && !m_rules.KeyAttribute().IsSet() && std::min(FileBytes(first), FileBytes(second)) >= kParallelFloor
        && UsableCores() > 1;
}

int Tarvex::LoadInParallel(std::u16string_view first, std::u16string_view second)
{
    if (!m_secondLoader)
        m_secondLoader =
            std::make_unique<Loader>(m_secondOptions, m_secondNames, m_held.Router(), LoadVariant::Library);
    m_secondOptions = m_options;
    m_secondLoader->SetKeepTexts(m_keepTexts, m_keepTexts);
    m_held.Clear();
    m_secondNames.Clear();
    m_documents[0].Clear();
    m_documents[1].Clear();
    int secondCode = Loader::kLoadFailed;
    std::thread beside([&] {
        try {
            secondCode = m_secondLoader->LoadXML(second, m_documents[1]);
        } catch (...) {
            secondCode = Loader::kLoadFailed;
        }
    });
    int firstCode = Loader::kLoadFailed;
    try {
        firstCode = m_loader.LoadXML(first, m_documents[0]);
    } catch (...) {
    }
    if (firstCode == Loader::kLoadOk && !m_documents[0].root)
        firstCode = Loader::kLoadFailed;
    if (firstCode != Loader::kLoadOk) {
        // As after a failed first load one after the other: nothing of the second is shown.
        m_secondLoader->RequestCancel();
        beside.join();
        m_held.Clear();
        m_documents[1].Clear();
        m_secondNames.Clear();
        NoteFailedSide(Side::First);
        return firstCode;
    }
    beside.join();
    if (!m_documents[0].encoding.empty())
        m_documentRecord = DocumentRecord(m_documents[0]);
    m_settings.SyncRouter();
    if (!m_held.Replay(m_router, m_console))
        secondCode = Loader::kLoadFailed;
    if (secondCode == Loader::kLoadOk && !m_documents[1].root)
        secondCode = Loader::kLoadFailed;
    if (secondCode != Loader::kLoadOk) {
        m_documents[1].Clear();
        m_secondNames.Clear();
        NoteFailedSide(Side::Second);
        return secondCode;
    }
    if (!m_documents[1].encoding.empty())
        m_documentRecord = DocumentRecord(m_documents[1]);
    AdoptSecondNames();
    return Loader::kLoadOk;
}

// Moves the second document onto the names of the first. The second table's entries, in the
// order they were added, are the document's names in order of first appearance, as a load after
// the first document would have interned them: interned in that order they take the same ids.
// When every id stays what it was, the path hashes, child groups and subtree summaries made while
// loading stand, and the records keep the second table's entries (same ids, same forms) until
// the documents go; otherwise the names, path hashes and child groups follow the new ids and the
// summaries are made again from them.
void Tarvex::AdoptSecondNames()
{
    XMLTree& document = m_documents[1];
    const bool caseSensitive = m_options.XMLElementCaseSensitive != 0;
    std::unordered_map<const HashItem*, const HashItem*> entries;
    std::unordered_map<int32_t, int32_t> ids;
    bool sameIds = true;
    for (size_t i = 0; i < m_secondNames.Size(); ++i) {
        const HashItem& entry = m_secondNames.Entry(i);
        const HashItem* adopted = m_names.Intern(entry.Form(), caseSensitive);
        entries.emplace(&entry, adopted);
        ids[entry.id] = adopted->id;
        sameIds = sameIds && adopted->id == entry.id;
    }
    if (sameIds)
        return;
    ForEachPreOrder(document.root, [&](XMLNode& node) {
        if (node.name && !node.IsDocumentItem()) {
            const auto found = entries.find(node.name);
            if (found != entries.end())
                node.name = found->second;
        }
        node.RecomputePathHash();
    });
    ForEachPreOrder(document.root, [&](XMLNode& node) {
        for (uint32_t g = 0; g < node.groupCount; ++g) {
            const auto found = ids.find(node.groupNames[g]);
            if (found != ids.end())
                node.groupNames[g] = found->second;
        }
    });
    m_secondNames.Clear();
    m_comparison.CopySettings();
    m_comparison.PrepareForCompare(*document.root, kCompared);
}

ReportFigures Tarvex::CompareDocuments()
{
    XMLNode& first = *m_documents[0].root;
    XMLNode& second = *m_documents[1].root;
    ReportFigures figures;
    figures.firstElements = first.descendantCount + 1;
    figures.secondElements = second.descendantCount + 1;
    if (m_settings.FastCompare() && !(m_extras && m_extras->inspector)) {
        // The subtree summaries made while loading decide; nothing below the roots is visited.
        m_comparison.CompareSummariesOnly(first, second);
        figures.elementTotal = 2;
    } else {
        // Unless a result document reads the marks of every element, identical subtrees are
        // counted rather than walked (an inspector looks only into pairs that differ). Documents
        // loaded by this call carry no marks; without ignore rules no element of them is ignored.
        const bool countersOnly = !m_settings.WriteResult() && m_rules.IgnoreRules().Count() == 0;
        if (countersOnly)
            m_comparison.CompareForCounters(first, second);
        else
            m_comparison.CompareDocuments(&first, &second, false);
        figures.elementTotal = figures.firstElements + figures.secondElements;
    }
    figures.counters = m_comparison.Counters();
    return figures;
}

void Tarvex::Report(std::u16string_view first, std::u16string_view second, const ReportFigures& figures)
{
    ComparisonReport report = BuildComparisonReport(first, second, figures);
    m_report = std::move(report.text);
    m_reportBuilt = true;
    // The report is the argument of the message, so a "%s" or "$" in a path is shown as it is.
    if (m_extras && !m_extras->showReport)
        return;
    m_settings.SyncRouter();
    m_router.Show(u"%s", kReportCaption, report.icon, m_report);
}

void Tarvex::Inspect(const ReportFigures& figures)
{
    const ComparedCall call{m_documents[0], m_documents[1], m_options, m_rules, m_comparison.Settings(), figures};
    m_extras->inspector->Inspect(call);
}

// Giving back the pages of two large documents takes a while; unmapping them takes turns on the
// process's memory map, but discarding their pages does not, so with a second core each document
// discards its own pages on a thread of its own before both are unmapped.
void Tarvex::ReleaseDocuments()
{
    constexpr size_t kRecordsWorthASecondThread = 100000;  // about 18 MB of records
    if (std::min(m_documents[0].RecordsAllocated(), m_documents[1].RecordsAllocated()) >= kRecordsWorthASecondThread
        && UsableCores() > 1) {
        try {
            std::thread beside([this] { m_documents[1].DiscardPages(); });
            m_documents[0].DiscardPages();
            beside.join();
        } catch (const std::system_error&) {
            // No thread to be had: the documents are released one after the other below.
        }
    }
    m_documents[0].Clear();
    m_documents[1].Clear();
}

void Tarvex::WriteResult(std::u16string_view result, uint32_t flags)
{
    const ResultDocument document(m_options, m_comparison.Settings(), m_rules);
    ResultRequest request;
    request.kind = static_cast<OutputKind>(flags & kOutputKindMask);
    request.start = m_documents[0].root;
    request.sourceRecord = m_documentRecord;
    request.doctype = LibraryDoctype(m_documents[0], m_documents[1]);
    request.report = m_reportBuilt ? &m_report : nullptr;
    request.mayHoldVersion11Text = m_documents[0].mayHoldVersion11Text || m_documents[1].mayHoldVersion11Text;
    m_settings.SyncRouter();
    if (!m_extras) {
        document.SaveToFile(result, request, m_router, kLibrarySaveLocation);  // a failure is reported, the code stands
        return;
    }
    // The caller reports a result that was not written itself, also in a silent series.
    RecordingSink failure;
    MessageRouter quiet(&failure);
    quiet.SetConsoleOutput(false);
    if (!document.SaveToFile(result, request, quiet, kLibrarySaveLocation)) {
        m_extras->resultFailed = true;
        m_extras->resultError = failure.Messages().empty() ? std::u16string() : failure.Messages().back().text;
    }
}

void Tarvex::EndOfCall(uint32_t flags)
{
    ReleaseDocuments();
    m_comparison.ResetCounters();
    m_report.clear();
    m_reportBuilt = false;
    m_documentRecord.Reset();
    m_extras = nullptr;
    if (!(flags & kBatchMode))
        ReleaseKept();
}

void Tarvex::ReleaseKept()
{
    m_rules.Clear();
    m_names.Clear();
    m_secondNames.Clear();
    m_settings.Forget();
}

}  // namespace velmark
