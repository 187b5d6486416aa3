#include "output/result/ResultDocument.h"

#include "engine/model/MixedRuns.h"

#include "engine/model/XMLTree.h"
#include "engine/options/CompareOptions.h"
#include "output/XmlWriter.h"
#include "output/result/ResultWalks.h"
#include "platform/ByteSink.h"
#include "platform/FileFacts.h"
#include "platform/SystemError.h"
#include "platform/TextWriter.h"
#include "platform/Utf.h"

#include <cerrno>

namespace velmark {

namespace {

// The report goes into a comment as it is, except that "--", which may not stand inside a
// comment, is broken up (a path may hold it), and a closing hyphen is kept off the "-->".
void WriteReportComment(TextWriter& out, std::u16string_view report)
{
    out.Write(u"<!--\n");
    std::size_t start = 0;
    for (std::size_t i = 1; i < report.size(); ++i) {
        if (report[i] != u'-' || report[i - 1] != u'-' || i == start) continue;
        out.Write(report.substr(start, i - start));
        out.Write(u"&#x2D;");
        start = i + 1;
    }
    out.Write(report.substr(start));
    if (!report.empty() && report.back() == u'-') out.Write(u" ");
    out.Write(u"-->\n");
}

// The white space a mixed element's runs keep around their pieces may hold control characters
// that the trimmed text lacks.
bool RunsNeedVersion11(const XMLNode& element)
{
    bool needs = false;
    MixedRuns(element).ForEach([&](const TextRun& run) {
        needs = needs || NeedsVersion11(run.lead) || NeedsVersion11(run.trail);
    });
    return needs;
}

bool HoldsVersion11Text(const XMLNode& top)
{
    const XMLNode* n = &top;
    while (n) {
        if (NeedsVersion11(n->Text()) || NeedsVersion11(n->AttrText())) return true;
        if (n->TextRunBlock() && RunsNeedVersion11(*n)) return true;
        if (n->firstChild) {
            n = n->firstChild;
            continue;
        }
        while (n != &top && !n->nextSibling) n = n->parent;
        n = n == &top ? nullptr : n->nextSibling;
    }
    return false;
}

// A document that holds control characters only version 1.1 allows is declared 1.1, so that
// they can stand in it as character references. The walks write the start element's subtree
// and its partner's.
bool ResultNeedsVersion11(const XMLNode& start)
{
    if (HoldsVersion11Text(start)) return true;
    const XMLNode* partner = start.Partner();
    return partner && HoldsVersion11Text(*partner);
}

}  // namespace

Encoding OutputRecord(const CompareOptions& options, const Encoding& sourceRecord)
{
    if (options.UseEncoding == 0) return sourceRecord;
    Encoding record;
    record.lineEnd = options.EndOfLine;
    record.ParseName(options.EncodingString);
    return record;
}

Encoding DocumentRecord(const XMLTree& document)
{
    return Encoding::FromName(document.encoding);
}

std::u16string DoctypeOf(const XMLTree& document)
{
    return XmlWriter::BuildDoctype(document.doctypeName, document.doctypePublicId, document.doctypeSystemId);
}

std::u16string VisualDoctype(const XMLTree& document, const XMLNode& start)
{
    return document.root == &start ? DoctypeOf(document) : std::u16string();
}

std::u16string LibraryDoctype(const XMLTree& first, const XMLTree& second)
{
    std::u16string doctype = DoctypeOf(first);
    return doctype.empty() ? DoctypeOf(second) : doctype;
}

std::u16string ResultPath(std::u16string_view path)
{
    std::u16string result(path);
    if (path.find(u'.') == std::u16string_view::npos) result += u".xml";
    return result;
}

void ResultDocument::WriteHeader(TextWriter& out, const ResultRequest& request, bool version11) const
{
    XmlWriter xml(out);
    xml.SetVersion11(version11);
    xml.WriteByteOrderMark();
    xml.WriteDeclaration();
    if (m_options.PrintDoctype != 0 && !request.doctype.empty()) {
        xml.Write(request.doctype);
        xml.WriteLineEnd();
    }
    if (m_options.ReportInResultFile != 0 && request.report) WriteReportComment(out, *request.report);
}

void ResultDocument::Write(TextWriter& out, const ResultRequest& request) const
{
    out.SetRecord(OutputRecord(m_options, request.sourceRecord));
    if (!request.start) return;
    const bool version11 = request.mayHoldVersion11Text && ResultNeedsVersion11(*request.start);
    WriteHeader(out, request, version11);
    XmlWriter xml(out);
    xml.SetVersion11(version11);
    ResultWalks walks(xml, m_options, m_engine, m_rules);
    walks.WriteBody(request.kind, *request.start);
    out.Flush();
}

bool ResultDocument::SaveToFile(std::u16string_view path, const ResultRequest& request, MessageRouter& router,
                                std::u16string_view location) const
{
    const std::u16string name = ResultPath(path);
    const std::string file = ToUtf8(name);
    if (const int error = ReplacementError(file); error != 0) {
        ShowSystemError(router, location, name, error);
        return false;
    }
    // The document streams into the sink's temporary file; without a commit it goes again.
    AtomicFileSink sink(file);
    TextWriter out(sink, OutputRecord(m_options, request.sourceRecord));
    out.SetBuffered(true);
    Write(out, request);
    if (!out.Ok() && sink.Ok()) {
        // The file took every byte handed to it: the record has no converter.
        ShowSystemError(router, location, name, EILSEQ);
        return false;
    }
    const IoResult stored = sink.Commit();
    if (!stored.Ok()) {
        ShowSystemError(router, location, name, stored.error);
        return false;
    }
    return true;
}

}  // namespace velmark
