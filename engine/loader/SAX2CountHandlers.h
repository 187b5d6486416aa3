#pragma once
// The parser's handlers during a load: hand the content events to the TreeBuilder through an
// EventPipe (the tree is built from them, on a thread of its own for large documents), record the
// DOCTYPE identifiers and the internal entities, keep the bounds of LoadLimits, and report parser
// messages through ParserMessages. Every message, box and callback of a load comes from the
// thread that parses. External entities are read through EntityResolver.
//
// Stop rule: after a fatal error while ContinueAfterFatalError is off, or once the load is
// stopped (Cancel in a message box, a cancel request, a bound of LoadLimits crossed), no further
// event changes the document. A stop ends the parse at once by throwing LoadStopped from the
// handler, which the Loader catches.
#include "engine/loader/EventPipe.h"
#include "engine/loader/LoadHooks.h"
#include "engine/loader/ParserMessages.h"
#include "engine/loader/TreeBuilder.h"

#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/internal/ReaderMgr.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/RefVectorOf.hpp>

#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>


namespace velmark {

struct CompareOptions;
struct LoadLimits;
class ErrorLog;
class MessageRouter;
class NameTable;
struct XMLNode;
class XMLTree;

// Which program loads: the visual program shows parser messages in its own boxes (with Help)
// and recomputes summaries before comparing; the library routes messages by ConsoleOutput and
// MessageBoxOutput and adds up summaries and ignore states while loading.
enum class LoadVariant { Visual, Library };

// Thrown by a handler to end the parse at once; never leaves the Loader.
struct LoadStopped {};

// Everything a load's handlers work with; owned by the Loader.
struct LoadSession {
    CompareOptions* options = nullptr;
    NameTable* names = nullptr;
    MessageRouter* router = nullptr;
    LoadHooks* hooks = nullptr;
    const LoadLimits* limits = nullptr;
    ErrorLog* log = nullptr;
    LoadVariant variant = LoadVariant::Visual;
    const std::atomic<bool>* cancel = nullptr;       // set from any thread to stop the load
    const std::atomic<uint64_t>* documentLeft = nullptr;  // bytes of the document's file not read yet
    const bool* expansionLimitHit = nullptr;         // the parser's entity expansion limit fired
    const std::function<void(uint64_t)>* progress = nullptr;
    uint64_t deliveredBudget = UINT64_MAX;           // characters of text and attribute values
    bool keepText = true;                            // store element texts in the tree
    bool keepAttrText = true;                        // store attribute texts in the tree
    bool grammarLeftOut = false;                     // a DTD or schema was not read (offline)
};

class SAX2CountHandlers : public xercesc::DefaultHandler {
public:
    explicit SAX2CountHandlers(LoadSession& session);

    // Switches to the document of the next load, read from `systemId`.
    void SetDocument(XMLTree& document, std::u16string_view systemId)
    {
        m_document = &document;
        m_systemId = systemId;
        m_hadError = m_hadFatal = m_stopped = false;
        m_session.grammarLeftOut = false;
        m_line = m_column = 1;
        m_builder.StartDocument(document);
        m_continueAfterFatal = ContinuesAfterFatal();
    }
    // Ends the building of the current load, however its parse ended: every event handed on is
    // built, waiting boxes are shown, and a fault of the builder becomes a fatal message. True
    // when the builder ran out of memory (the load is abandoned).
    bool FinishLoad();

    bool HadError() const { return m_hadError; }
    bool HadFatal() const { return m_hadFatal; }
    bool Stopped() const { return m_stopped || m_builder.Failed(); }
    // The stop rule: events are ignored from now on. (A fault of the builder reaches this side
    // through Poll, which stops the load; the builder's own fields are not read per event.)
    bool Stopping() const { return m_stopped || (m_hadFatal && !m_continueAfterFatal); }
    uint64_t ProgressCount() const { return m_builder.ProgressCount(); }

    // Reports a fatal problem found by the loader itself (a bound crossed, the parser out of
    // memory) like a parser message at the last known position, and stops the load.
    // NoteOwnFatal is for use after the parse has ended; ReportOwnFatal ends it.
    void NoteOwnFatal(std::u16string_view message);
    [[noreturn]] void ReportOwnFatal(std::u16string_view message);
    // The boxes and messages of this load.
    const ParserMessages& Messages() const { return m_messages; }

    // Content events.
    void setDocumentLocator(const xercesc::Locator* const locator) override;
    void startDocument() override;
    void endDocument() override;
    // Tags and character data come from the loader's reader, which takes them from the scanner
    // (see LoaderReader): the names as SAX2 gives them and the parser's own attribute list.
    void StartElement(const XMLCh* const localname, const XMLCh* const qname,
                      const xercesc::RefVectorOf<xercesc::XMLAttr>& attrs, const XMLSize_t count);
    void EndElement();
    void Characters(const XMLCh* const chars, const XMLSize_t length);
    // Hands on the white space kept from the current run as text.
    void HandOnPendingSpace();
    // At a tag: the run ends; a blank one is handed on only inside an element with text.
    void EndRun();
    void ignorableWhitespace(const XMLCh* const, const XMLSize_t) override { RefreshPosition(); }
    // The parser read markup that is no event of its own here (the XML declaration, white space
    // around the document element, the end of the document type declaration): the next start
    // tag begins where the parser stands now.
    void MarkPosition() { RefreshPosition(); }
    // The document type declaration ends with the '>' the parser reads next.
    void MarkBeforeDoctypeEnd()
    {
        RefreshPosition();
        m_column = m_column < INT32_MAX ? m_column + 1 : m_column;
    }
    void processingInstruction(const XMLCh* const, const XMLCh* const) override { RefreshPosition(); }

    // Lexical and declaration events.
    void comment(const XMLCh* const, const XMLSize_t) override { RefreshPosition(); }
    void startCDATA() override { RefreshPosition(); }
    void endCDATA() override { RefreshPosition(); }
    void startEntity(const XMLCh* const) override { RefreshPosition(); }
    void endEntity(const XMLCh* const) override { RefreshPosition(); }
    void startDTD(const XMLCh* const name, const XMLCh* const publicId, const XMLCh* const systemId) override;
    void internalEntityDecl(const XMLCh* const name, const XMLCh* const value) override;
    void externalEntityDecl(const XMLCh* const name, const XMLCh* const publicId, const XMLCh* const systemId) override;

    // The document declared an entity: memory or text beyond its bounds is laid to them.
    bool DeclaredEntities() const { return m_declaredEntities; }

    // Parser messages.
    void warning(const xercesc::SAXParseException& e) override;
    void error(const xercesc::SAXParseException& e) override;
    void fatalError(const xercesc::SAXParseException& e) override;
    void resetErrors() override {}

private:
    bool ContinuesAfterFatal() const;
    // Memory the tree will need soon is made present ahead only while more than this is left of
    // the document's file to read: what is made present near the end would stay unused.
    static constexpr uint64_t kPrepareUntilLeft = uint64_t(2) << 20;
    bool WorthPreparing() const
    {
        return !m_session.documentLeft || m_session.documentLeft->load(std::memory_order_relaxed) > kPrepareUntilLeft;
    }
    // The locator reports the position in the innermost external entity; while the current
    // reader reads the document or an external entity (not an internal entity's text), that is
    // the current reader's position, read here without the search.
    void RefreshPosition()
    {
        if (m_readers) {
            const xercesc::XMLReader* reader = m_readers->getCurrentReader();
            if (reader->getSource() == xercesc::XMLReader::Source_External) {
                m_line = ToPosition(reader->getLineNumber());
                m_column = ToPosition(reader->getColumnNumber());
                return;
            }
        }
        RefreshFromLocator();
    }
    void RefreshFromLocator();
    static int32_t ToPosition(XMLFileLoc value) { return value < INT32_MAX ? static_cast<int32_t>(value) : INT32_MAX; }
    // Per content event: a cancel request stops the load, and what the builder left for this
    // side is taken care of.
    void Poll()
    {
        if (m_session.cancel->load(std::memory_order_relaxed))
            Cancel();
        if (m_builder.NeedsAttention())
            Attend();
    }
    void Cancel();
    void Attend();
    // Every event so far is built, and the builder's notices are shown.
    void Sync();
    // The builder's notices so far, shown in order (the builder is idle).
    void ShowNotices();
    void Commit();
    // The progress callback, when the builder has consumed another 65536 characters.
    void ReportProgress();
    void CountDelivered(uint64_t amount);
    // A start tag deeper than the bound, or with more attributes than a record counts, stops the load.
    void CheckStartBounds(XMLSize_t count);
    // How element and attribute names are handed on: as written, or without their prefixes.
    enum class NameForm { Qualified, Local };
    struct AttributesPut {
        uint64_t delivered = 0;          // characters of the values
        bool tooManyNamespaces = false;  // a declaration crossed the bound of namespace names
    };
    // Writes the attributes of a start tag into `batch`.
    AttributesPut PutAttributes(EventBatch& batch, const xercesc::RefVectorOf<xercesc::XMLAttr>& attrs,
                                XMLSize_t count, NameForm form);
    [[noreturn]] void ReportTooManyNamespaces();
    // Notes the namespace prefix and name the attribute `qname` declares, when it is a
    // declaration; true when the document has declared more distinct ones than its bound.
    bool CountNamespaceName(std::u16string_view qname, const XMLCh* value);
    void Report(std::u16string_view kind, const xercesc::SAXParseException& e);
    void Report(std::u16string_view kind, std::u16string_view systemId, int64_t line, int64_t column,
                std::u16string_view message);

    LoadSession& m_session;
    ParserMessages m_messages;
    XMLTree* m_document = nullptr;
    const xercesc::Locator* m_locator = nullptr;
    const xercesc::ReaderMgr* m_readers = nullptr;  // the locator, when it is the parser's reader manager
    TreeBuilder m_builder;
    EventPipe m_pipe;

    // The parser's position after its last event, which is where the next start tag begins:
    // every piece of markup between two start tags ends in an event or MarkPosition.
    int32_t m_line = 1;
    int32_t m_column = 1;
    // The text handed on since the last tag has a character above U+0020. Until it has, a run of
    // white space changes nothing in the tree and is not handed on (the builder trims it away).
    bool m_runHasContent = false;
    uint32_t m_depth = 0;  // open elements handed on
    std::u16string m_pendingSpace;  // white space of the current run not handed on yet
    std::vector<uint8_t> m_hadText;  // per depth: the open element there has shown text
    std::unordered_set<std::u16string> m_namespaceNames;  // prefixes and names declared so far
    bool m_declaredEntities = false;

    bool m_hadError = false;
    bool m_hadFatal = false;
    bool m_stopped = false;
    bool m_continueAfterFatal = false;
    uint64_t m_progressShown = 0;
    uint64_t m_delivered = 0;
    std::u16string m_systemId;  // of the document being loaded
};

}  // namespace velmark
