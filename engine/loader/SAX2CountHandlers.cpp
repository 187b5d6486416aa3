/*
 * SAX callbacks become load events written into the current batch of m_pipe, and the pipe hands
 * each batch to m_builder, which builds the document tree. Each content callback polls, returns at
 * once when the load is stopping, writes its event and commits, and a commit may publish progress.
 * Limits on depth, attribute count, distinct namespace names and delivered characters end the load
 * with a fatal message of its own followed by LoadStopped. Before any message, Sync flushes the
 * pipe and shows the builder's notices, so what came earlier in the document is shown first;
 * m_stopped makes each later message and stop a no-op.
 */
#include "engine/loader/SAX2CountHandlers.h"

#include "engine/loader/LoadLimits.h"
#include "engine/loader/NetFetch.h"
#include "engine/model/XMLTree.h"
#include "engine/options/CompareOptions.h"

#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLString.hpp>

#include <climits>
#include <new>

namespace velmark {
namespace {

// A null pointer gives an empty view.
std::u16string_view View(const XMLCh* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

// The name without its prefix. Without namespace processing the parser gives no local name of
// an element and the whole qualified name as an attribute's local name; a local name never
// holds a colon, so the part after the last colon is the local name in every case.
std::u16string_view LocalName(const XMLCh* localname, const XMLCh* qname)
{
    std::u16string_view name = View(localname);
    if (name.empty())
        name = View(qname);
    const size_t colon = name.rfind(u':');
    // Only the part after the last colon is kept: "a:b:c" gives "c".
    return colon == std::u16string_view::npos ? name : name.substr(colon + 1);
}

// An attribute's name without its prefix (see LocalName).
std::u16string_view AttributeLocalName(const xercesc::XMLAttr& attr)
{
    const XMLCh* name = attr.getName();
    // The qualified name is looked at only when the parser's name is null or empty.
    return LocalName(name, name && *name ? nullptr : attr.getQName());
}

}  // namespace

SAX2CountHandlers::SAX2CountHandlers(LoadSession& session)
    : m_session(session),
      m_messages(session),
      m_builder(session),
      m_pipe([this](const EventBatch& batch) { m_builder.Apply(batch); },
             [this] {
                 if (WorthPreparing())
                     m_builder.Idle();
             },
             [this] { return WorthPreparing() && m_builder.PrepareMemory(); })
{
}

bool SAX2CountHandlers::ContinuesAfterFatal() const { return m_session.options->ContinueAfterFatalError; }

void SAX2CountHandlers::setDocumentLocator(const xercesc::Locator* const locator)
{
    m_locator = locator;
    // Null when the locator is not a ReaderMgr.
    m_readers = dynamic_cast<const xercesc::ReaderMgr*>(locator);
}

void SAX2CountHandlers::RefreshFromLocator()
{
    if (!m_locator)
        return;
    m_line = ToPosition(m_locator->getLineNumber());
    m_column = ToPosition(m_locator->getColumnNumber());
}

void SAX2CountHandlers::Commit()
{
    if (m_pipe.Commit())
        ReportProgress();
}

void SAX2CountHandlers::ReportProgress()
{
    const uint64_t progress = m_builder.PublishedProgress();
    // Progress is passed on only when it has grown by at least 65536 since it was last shown and a
    // callback is set: shown at 0, 60000 is skipped and 70000 is shown, and the next one must
    // reach 135536.
    if (progress - m_progressShown < 65536 || !m_session.progress || !*m_session.progress)
        return;
    m_progressShown = progress;
    (*m_session.progress)(progress);
}

void SAX2CountHandlers::Cancel()
{
    // Once stopped, Cancel neither flushes nor throws again.
    if (m_stopped)
        return;
    // Flushed first, so the batches already written reach the builder and its notices are shown
    // before the stop.
    Sync();
    m_stopped = true;
    throw LoadStopped{};
}

void SAX2CountHandlers::Sync()
{
    m_pipe.Flush();
    ShowNotices();
}

void SAX2CountHandlers::ShowNotices()
{
    for (const TreeBuilder::Notice& notice : m_builder.TakeNotices())
        m_messages.ShowSimpleBox(notice.text, notice.caption);
}

void SAX2CountHandlers::Attend()
{
    Sync();
    // Only a builder failure ends the load here, and only when it has not stopped already.
    if (!m_builder.Failed() || m_stopped)
        return;
    // Running out of memory goes on as std::bad_alloc, not as a message.
    if (m_builder.OutOfMemory())
        throw std::bad_alloc();
    ReportOwnFatal(m_builder.FaultText());
}

bool SAX2CountHandlers::FinishLoad()
{
    m_pipe.Finish();
    ShowNotices();
    if (!m_builder.Failed() || m_stopped)
        return false;
    // True only for lack of memory; any other builder failure is noted as a fatal error and false
    // is returned.
    if (m_builder.OutOfMemory()) {
        NoteOwnFatal(u"There is not enough memory to load this document");
        return true;
    }
    NoteOwnFatal(m_builder.FaultText());
    return false;
}

void SAX2CountHandlers::CountDelivered(uint64_t amount)
{
    m_delivered += amount;
    // Over only when strictly more: with a budget of 1000, exactly 1000 delivered still passes.
    if (m_delivered <= m_session.deliveredBudget)
        return;
    Sync();
    // Without entities only default attribute values can add characters the bytes do not hold.
    const std::string text = "The document delivers more than " + std::to_string(m_session.deliveredBudget) +
                             " characters of text and attribute values; " +
                             (m_declaredEntities ? "its entities expand without bound"
                                                 : "the default attribute values of its grammar add them without bound");
    ReportOwnFatal(std::u16string(text.begin(), text.end()));
}

bool SAX2CountHandlers::CountNamespaceName(std::u16string_view qname, const XMLCh* value)
{
    // "xmlns" declares the default namespace, "xmlns:p" the prefix p; both name a namespace.
    constexpr std::u16string_view kXmlns = u"xmlns";
    // "xml" is too short to match, "xmlnsfoo" is refused because its sixth unit is not a colon,
    // and "xmlns" and "xmlns:a" pass.
    if (qname.substr(0, kXmlns.size()) != kXmlns || (qname.size() > kXmlns.size() && qname[kXmlns.size()] != u':'))
        return false;
    // Prefixes and names are kept apart by their first unit.
    if (qname.size() > kXmlns.size() + 1)
        m_namespaceNames.insert(u'p' + std::u16string(qname.substr(kXmlns.size() + 1)));
    m_namespaceNames.insert(u'n' + std::u16string(View(value)));
    // The set is emptied only by startDocument, so the count covers every element of the document.
    return m_namespaceNames.size() > m_session.limits->maxNamespaceNames;
}

void SAX2CountHandlers::startDocument()
{
    m_line = 1;
    m_column = 1;
    m_depth = 0;
    m_pendingSpace.clear();
    m_namespaceNames.clear();
    m_declaredEntities = false;
    m_progressShown = 0;
    m_delivered = 0;
    m_runHasContent = false;
    // The previous document's batches are finished before the builder starts on the new document.
    m_pipe.Finish();
    m_builder.StartDocument(*m_document);
    m_document->doctypeName.clear();
    m_document->doctypePublicId.clear();
    m_document->doctypeSystemId.clear();
    m_session.options->SchemaLocation().RestartDocument();
    m_session.hooks->StartDocument();
}

void SAX2CountHandlers::Characters(const XMLCh* const chars, const XMLSize_t length)
{
    Poll();
    if (Stopping())
        return;
    // The whole chunk counts, white space included.
    CountDelivered(length);
    RefreshPosition();
    const XMLCh* p = chars;
    const XMLCh* end = chars + length;
    if (!m_runHasContent) {
        // Runs of white space between tags are common: looked at four units at a time.
        while (end - p >= 4 && p[0] <= 0x20 && p[1] <= 0x20 && p[2] <= 0x20 && p[3] <= 0x20)
            p += 4;
        while (p != end && *p <= 0x20)
            ++p;
        // Kept until the run shows whether it holds text: a mixed element writes its runs back
        // with their own white space.
        m_pendingSpace.append(chars, static_cast<size_t>(p - chars));
        // A chunk that is all blank stays pending; the next chunk of the same run may still bring
        // text.
        if (p == end)
            return;
        m_runHasContent = true;
        // m_hadText grows only in StartElement, so at depth 0 before any element it may be too
        // short.
        if (m_depth < m_hadText.size())
            m_hadText[m_depth] = 1;
        // Pending space goes first, so the text keeps the white space that led it.
        HandOnPendingSpace();
    }
    EventBatch& batch = m_pipe.Current();
    batch.Begin(LoadEvent::Text);
    batch.PutString(std::u16string_view(p, static_cast<size_t>(end - p)));
    Commit();
}

void SAX2CountHandlers::HandOnPendingSpace()
{
    if (m_pendingSpace.empty())
        return;
    EventBatch& batch = m_pipe.Current();
    batch.Begin(LoadEvent::Text);
    batch.PutString(m_pendingSpace);
    m_pendingSpace.clear();
}

void SAX2CountHandlers::EndRun()
{
    // A blank run counts only inside an element that has shown text: there it stands between
    // the runs of mixed content. Elsewhere it is indentation, and the tree keeps none.
    if (!m_runHasContent && m_depth < m_hadText.size() && m_hadText[m_depth])
        HandOnPendingSpace();
    m_pendingSpace.clear();
}

void SAX2CountHandlers::CheckStartBounds(XMLSize_t count)
{
    // Checked before the depth grows: with a maximum of 3, elements at depths 0, 1 and 2 are
    // allowed and a fourth nested start is refused.
    if (m_depth >= m_session.limits->maxDepth) {
        Sync();
        const std::string depth = std::to_string(m_session.limits->maxDepth);
        const std::string text = "The document nests elements deeper than " + depth + " levels; it is not loaded";
        ReportOwnFatal(std::u16string(text.begin(), text.end()));
    }
    // The count is written in 32 bits below.
    if (count > UINT32_MAX) {
        Sync();
        ReportOwnFatal(u"An element has more than 4294967295 attributes");
    }
}

SAX2CountHandlers::AttributesPut SAX2CountHandlers::PutAttributes(EventBatch& batch,
                                                                  const xercesc::RefVectorOf<xercesc::XMLAttr>& attrs,
                                                                  XMLSize_t count, NameForm form)
{
    const bool namespaces = m_session.options->DoNamespaces;
    AttributesPut put;
    for (XMLSize_t i = 0; i < count; ++i) {
        const xercesc::XMLAttr* attr = attrs.elementAt(i);
        const XMLCh* qualified = attr->getQName();
        if (form == NameForm::Local)
            batch.PutString(AttributeLocalName(*attr));
        else
            batch.PutCString(qualified);
        // Only attribute values count toward the delivered budget, in the amount PutCString
        // returns.
        put.delivered += batch.PutCString(attr->getValue());
        // The first unit is tested before the "xmlns" check as a quick filter.
        if (namespaces && qualified[0] == u'x' && CountNamespaceName(qualified, attr->getValue()))
            put.tooManyNamespaces = true;
    }
    return put;
}

void SAX2CountHandlers::ReportTooManyNamespaces()
{
    Sync();
    const std::string text = "The document declares more than " + std::to_string(m_session.limits->maxNamespaceNames) +
                             " distinct namespace prefixes and names; it is not loaded";
    ReportOwnFatal(std::u16string(text.begin(), text.end()));
}

void SAX2CountHandlers::StartElement(const XMLCh* const localname, const XMLCh* const qname,
                                     const xercesc::RefVectorOf<xercesc::XMLAttr>& attrs, const XMLSize_t count)
{
    Poll();
    if (Stopping())
        return;
    CheckStartBounds(count);
    EndRun();
    const NameForm form = m_session.options->IgnoreNamespaces != 0 ? NameForm::Local : NameForm::Qualified;
    EventBatch& batch = m_pipe.Current();
    // Remembered so that a refused element can be cut out of the batch again.
    const size_t start = batch.Size();
    batch.Begin(LoadEvent::Start, m_line, m_column);
    if (form == NameForm::Local)
        batch.PutString(LocalName(localname, qname));
    else
        batch.PutCString(qname);
    batch.Put32(static_cast<uint32_t>(count));
    const AttributesPut put = PutAttributes(batch, attrs, count, form);
    // Both calls below end in LoadStopped, so the lines after this block run only for an element
    // within its bounds.
    if (put.tooManyNamespaces || m_delivered + put.delivered > m_session.deliveredBudget) {
        // The element is not built: the load stops before it.
        batch.Truncate(start);
        if (put.tooManyNamespaces)
            ReportTooManyNamespaces();
        CountDelivered(put.delivered);
    }
    m_delivered += put.delivered;
    // A new element starts a new run of character data.
    m_runHasContent = false;
    RefreshPosition();
    ++m_depth;
    // The vector only grows; an entry is reset each time an element opens at its depth.
    if (m_hadText.size() <= m_depth)
        m_hadText.resize(m_depth + 1);
    m_hadText[m_depth] = 0;
    Commit();
}

void SAX2CountHandlers::EndElement()
{
    Poll();
    if (Stopping())
        return;
    RefreshPosition();
    EndRun();
    m_pipe.Current().Begin(LoadEvent::End, m_line, m_column);
    m_runHasContent = false;
    --m_depth;
    Commit();
}

void SAX2CountHandlers::endDocument()
{
    // Attend may stop the load, so the stop is tested again before the tree is finished.
    if (Stopping())
        return;
    RefreshPosition();
    Attend();
    if (Stopping())
        return;
    ReportProgress();
    m_builder.EndDocument(m_line, m_column);
}

void SAX2CountHandlers::startDTD(const XMLCh* const name, const XMLCh* const publicId, const XMLCh* const systemId)
{
    m_document->doctypeName = XMLTree::FitDoctype(View(name));
    m_document->doctypePublicId = XMLTree::FitDoctype(View(publicId));
    m_document->doctypeSystemId = XMLTree::FitDoctype(View(systemId));
    RefreshPosition();
}

void SAX2CountHandlers::internalEntityDecl(const XMLCh* const name, const XMLCh* const value)
{
    // Each internal entity is recorded with the length of its value.
    m_document->entities.Add(View(name), View(value).size());
    // This flag only picks the wording of the message when the delivered budget is crossed.
    m_declaredEntities = true;
    RefreshPosition();
}

void SAX2CountHandlers::externalEntityDecl(const XMLCh* const, const XMLCh* const, const XMLCh* const)
{
    m_declaredEntities = true;
    RefreshPosition();
}

void SAX2CountHandlers::warning(const xercesc::SAXParseException& e)
{
    Sync();
    Report(kParserWarning, e);
}

void SAX2CountHandlers::error(const xercesc::SAXParseException& e)
{
    // Validity against a grammar that was left out (offline) is not the document's fault.
    if (m_session.grammarLeftOut)
        return;
    Sync();
    m_hadError = true;
    Report(kParserError, e);
}

void SAX2CountHandlers::fatalError(const xercesc::SAXParseException& e)
{
    Sync();
    m_hadFatal = true;
    Report(kParserFatalError, e);
    // The parser's own limit starts counting again when it is allowed to go on after a fatal
    // error; the load stops here instead.
    if (*m_session.expansionLimitHit && !m_stopped) {
        m_stopped = true;
        throw LoadStopped{};
    }
}

void SAX2CountHandlers::NoteOwnFatal(std::u16string_view message)
{
    m_hadFatal = true;
    // Report throws LoadStopped when the user cancels; it is caught so that the caller decides:
    // FinishLoad returns while ReportOwnFatal throws.
    try {
        Report(kParserFatalError, m_systemId, m_line, m_column, message);
    } catch (const LoadStopped&) {
    }
    // Set after reporting, since Report shows nothing once the load has stopped.
    m_stopped = true;
}

void SAX2CountHandlers::ReportOwnFatal(std::u16string_view message)
{
    NoteOwnFatal(message);
    throw LoadStopped{};
}

void SAX2CountHandlers::Report(std::u16string_view kind, const xercesc::SAXParseException& e)
{
    std::u16string_view systemId = View(e.getSystemId());
    // A grammar that could not be fetched is reported without a place: name its address.
    const std::u16string failedFetch = TakeLastFailedFetch();
    // The exception's own system id comes first, then the address of the failed fetch, then the
    // document's own id.
    if (systemId.empty())
        systemId = failedFetch.empty() ? std::u16string_view(m_systemId) : std::u16string_view(failedFetch);
    Report(kind, systemId, static_cast<int64_t>(e.getLineNumber()), static_cast<int64_t>(e.getColumnNumber()),
           View(e.getMessage()));
}

void SAX2CountHandlers::Report(std::u16string_view kind, std::u16string_view systemId, int64_t line, int64_t column,
                               std::u16string_view message)
{
    // Once stopped, every later message is dropped.
    if (m_stopped)
        return;
    // A Cancel answer stops the load through LoadStopped.
    if (!m_messages.Present(kind, systemId, line, column, message)) {
        m_stopped = true;
        throw LoadStopped{};
    }
}

}  // namespace velmark
