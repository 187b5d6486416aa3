/*
 * Loads one XML document, from a file, an address or a buffer in memory, into an XMLTree through
 * one reused LoaderReader whose events go to SAX2CountHandlers. Each load calls ConfigureParser to
 * copy the options into parser features, may turn schema processing off, then runs Impl::Run. In
 * Run, StartRun resets the cancel flag, budgets and log, Parse runs the reader and maps each way
 * it can end to a ParseEnd, FinishLoad completes the tree, and Outcome turns the handlers' flags
 * into a LoadOutcome. Impl is also the InputMeter, so every byte the load reads raises its
 * delivered-character budget and parser memory bound by fixed multiples.
 */
#include "engine/loader/Loader.h"

#include "engine/loader/AdvancedHandler.h"
#include "engine/loader/DeclaredEncodingSource.h"
#include "engine/loader/EntityResolution.h"
#include "engine/loader/ErrorLog.h"
#include "engine/loader/InputMeter.h"
#include "engine/loader/LoadLimits.h"
#include "engine/loader/LoaderReader.h"
#include "engine/loader/NetFetch.h"
#include "engine/loader/ParserMemory.h"
#include "engine/loader/RegularFile.h"
#include "engine/loader/SchemaHints.h"
#include "engine/loader/XercesRuntime.h"
#include "engine/model/XMLTree.h"
#include "engine/options/CompareOptions.h"
#include "platform/MessageOutput.h"
#include "platform/ReadOnlyFile.h"
#include "platform/SystemError.h"
#include "platform/Url.h"
#include "platform/Utf.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cstdio>
#include <new>

namespace velmark {
namespace {

// The sum sticks at UINT64_MAX instead of wrapping, so a huge input leaves the budget at its
// largest rather than small; for example, (UINT64_MAX - 1) + 5 gives UINT64_MAX.
uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

// The product sticks at UINT64_MAX. With factor 4, a 1 GiB input gives 4 GiB, and any byte count
// above UINT64_MAX / 4 gives UINT64_MAX.
uint64_t Scaled(uint64_t bytes, uint64_t factor) { return bytes > UINT64_MAX / factor ? UINT64_MAX : bytes * factor; }

// The settings name a schema file that every document is validated against.
bool UsesExternalSchema(const CompareOptions& o)
{
    // Auto and Never never use the external schema, and neither does Always unless
    // UseExternalSchema is set and the location names a schema file.
    return o.SchemaValidation == SchemaValidationValue::Always && o.UseExternalSchema && o.SchemaLocation().IsSchemaFile();
}

}  // namespace

// Holds everything that lasts across loads. The session's pointers lead into its own members, so
// the handlers, the resolver and the reader all see the same cancel flag, limits, log and budgets.
struct Loader::Impl : InputMeter {
    // The handlers and resolver keep the session and are built before its fields are filled in
    // below; they read those fields only during a load.
    Impl(CompareOptions& options, NameTable& names, MessageRouter& router, LoadVariant variant)
        : handlers(session), resolver(session)
    {
        session.options = &options;
        session.names = &names;
        session.router = &router;
        // Hooks are never null, so load-time steps can call them without a check.
        session.hooks = &NoLoadHooks();
        session.log = &log;
        session.variant = variant;
        session.cancel = &cancel;
        session.documentLeft = &documentLeft;
        session.progress = &progress;
        session.limits = &limits;
        // The reader exists from construction, so ConfigureParser can set features before the
        // first load.
        CreateReader();
    }

    // The reader goes first because it allocated from `memory`; releasing that memory while the
    // reader still lived would leave it pointing into freed blocks.
    ~Impl()
    {
        reader.reset();
        memory.ReleaseAll();
    }

    // Replaces the reader with a fresh one on the same handlers, resolver and memory. Features set
    // on the old reader are lost, which is fine because every load calls ConfigureParser before
    // parsing.
    void CreateReader()
    {
        if (reader) {
            reader.reset();
            memory.ReleaseAll();
        }
        reader = std::make_unique<LoaderReader>(&memory, handlers);
        // The expansion flag lives in the reader, so the session must be pointed at each new
        // reader's flag.
        session.expansionLimitHit = &reader->expansionLimitHit;
        reader->setContentHandler(&handlers);
        reader->setErrorHandler(&handlers);
        reader->setLexicalHandler(&handlers);
        reader->setDeclarationHandler(&handlers);
        reader->setDTDHandler(&handlers);
        reader->setXMLEntityResolver(&resolver);
        reader->installAdvDocHandler(&advanced);
    }

    // How a parse ended.
    enum class ParseEnd { Finished, Stopped, ParserOutOfMemory, OutOfMemory, Exception };
    struct Parsed {
        ParseEnd end = ParseEnd::Finished;
        std::u16string exceptionText;
    };

    // Bounds, handlers and the log set for a load of `inputBytes` bytes (0 for a file, which
    // reports its own size when opened) into `document`.
    void StartRun(std::u16string_view systemId, uint64_t inputBytes, XMLTree& document);
    Parsed Parse(const xercesc::InputSource& source, XMLTree& document);
    // A parse that ran out of memory is reported with its cause.
    void NoteOutOfMemory(ParseEnd end);
    LoadOutcome Run(const xercesc::InputSource& source, std::u16string_view systemId, uint64_t inputBytes,
                    XMLTree& document);
    LoadOutcome Outcome(ParseEnd end) const;
    // Schema processing stays on only for a document that may make use of it (SchemaHints.h);
    // `mayUseSchemas` reads the document's bytes, and is asked only when the setting is on.
    void LeaveSchemasOffUnlessUsed(const std::function<bool()>& mayUseSchemas);

    // Raises both bounds for `bytes` more input. With the defaults, a 1 MiB document moves the
    // delivered budget from 8 to 12 MiB and extends parser memory from 64 to 72 MiB.
    void AddInput(uint64_t bytes) override
    {
        session.deliveredBudget = SaturatingAdd(session.deliveredBudget, Scaled(bytes, limits.deliveredPerInputByte));
        memory.Extend(Scaled(bytes, limits.parserMemoryPerInputByte));
    }

    XercesRuntime runtime;  // first member: the library outlives everything below
    LoadLimits limits;
    // The memory manager the reader allocates from. StartRun sets its bound for each load and
    // AddInput extends it.
    ParserMemory memory;
    // Its expansion limit is set again by each ConfigureParser, so a SetLimits between loads takes
    // effect.
    xercesc::SecurityManager security;
    LoadSession session;
    ErrorLog log;
    // Set by RequestCancel from any thread and cleared by StartRun.
    std::atomic<bool> cancel{false};
    // Bytes of the document's file not read yet; the most there is for a document held in memory.
    std::atomic<uint64_t> documentLeft{UINT64_MAX};
    std::function<void(uint64_t)> progress;
    SAX2CountHandlers handlers;
    EntityResolver resolver;
    AdvancedHandler advanced;
    std::unique_ptr<LoaderReader> reader;
    // Empty when logging was off or the log could not be closed.
    std::u16string logName;
};

Loader::Loader(CompareOptions& options, NameTable& names, MessageRouter& router, LoadVariant variant)
    : m_impl(std::make_unique<Impl>(options, names, router, variant))
{
}

Loader::~Loader() = default;

// A null argument restores NoLoadHooks, keeping session.hooks non-null.
void Loader::SetHooks(LoadHooks* hooks) { m_impl->session.hooks = hooks ? hooks : &NoLoadHooks(); }

void Loader::SetProgress(std::function<void(uint64_t)> progress) { m_impl->progress = std::move(progress); }

void Loader::SetKeepTexts(bool text, bool attributeText)
{
    m_impl->session.keepText = text;
    m_impl->session.keepAttrText = attributeText;
}

// Read at the next load: StartRun takes the floors, AddInput the multiples and ConfigureParser the
// expansion limit.
void Loader::SetLimits(const LoadLimits& limits) { m_impl->limits = limits; }

const LoadLimits& Loader::Limits() const { return m_impl->limits; }

// A relaxed store is enough because the flag carries no other data with it.
void Loader::RequestCancel() { m_impl->cancel.store(true, std::memory_order_relaxed); }

// These read the handlers' state, which describes the most recent load until the next one starts.
bool Loader::HadError() const { return m_impl->handlers.HadError(); }
bool Loader::HadFatal() const { return m_impl->handlers.HadFatal(); }
bool Loader::Stopped() const { return m_impl->handlers.Stopped(); }
uint64_t Loader::ProgressCount() const { return m_impl->handlers.ProgressCount(); }
std::u16string Loader::LogName() const { return m_impl->logName; }

// Maps the options onto the reused reader, so every feature is set on each load and nothing
// carries over. Never turns off DTD loading, validation and schema loading; Auto keeps validation
// on but makes it dynamic; Always validates statically.
void Loader::ConfigureParser()
{
    using xercesc::XMLUni;
    CompareOptions& o = *m_impl->session.options;
    xercesc::SAX2XMLReader& r = *m_impl->reader;
    r.setFeature(XMLUni::fgXercesSchema, o.DoSchema);
    r.setFeature(XMLUni::fgXercesSchemaFullChecking, o.SchemaFullChecking);
    r.setFeature(XMLUni::fgXercesValidationErrorAsFatal, o.ValidationErrorAsFatal);
    r.setFeature(XMLUni::fgXercesContinueAfterFatalError, o.ContinueAfterFatalError);
    // Prefix reporting follows namespace processing, so qualified names carry their prefixes
    // whenever namespaces are on.
    r.setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, o.DoNamespaces);
    r.setFeature(XMLUni::fgSAX2CoreNameSpaces, o.DoNamespaces);
    r.setFeature(XMLUni::fgXercesLoadExternalDTD, o.SchemaValidation != SchemaValidationValue::Never);
    r.setFeature(XMLUni::fgSAX2CoreValidation, o.SchemaValidation != SchemaValidationValue::Never);
    r.setFeature(XMLUni::fgXercesDynamic, o.SchemaValidation == SchemaValidationValue::Auto);
    if (UsesExternalSchema(o)) {
        const std::u16string path = o.PathToExternalSchema();
        r.setProperty(XMLUni::fgXercesSchemaExternalNoNameSpaceSchemaLocation, const_cast<char16_t*>(path.c_str()));
    } else {
        // A null value clears any location left from an earlier load that used an external schema.
        r.setProperty(XMLUni::fgXercesSchemaExternalNoNameSpaceSchemaLocation, nullptr);
    }
    // "Never" reads no schema either; every external lookup goes through the handlers' resolver,
    // which opens regular files only and fetches addresses within bounds.
    r.setFeature(XMLUni::fgXercesLoadSchema, o.SchemaValidation != SchemaValidationValue::Never);
    r.setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    m_impl->security.setEntityExpansionLimit(m_impl->limits.maxEntityExpansions);
    r.setProperty(XMLUni::fgXercesSecurityManager, &m_impl->security);
    // This is a runtime-wide switch applied through XercesRuntime, not a feature of this reader.
    XercesRuntime::AllowNonPrintableChars(o.AllowNonPrintableChars != 0);
}

// Example: with DoSchema on, validation Auto and a document the callback judges free of schema
// use, schema processing is off for this load only. The next ConfigureParser turns it back on from
// the options.
void Loader::Impl::LeaveSchemasOffUnlessUsed(const std::function<bool()>& mayUseSchemas)
{
    const CompareOptions& o = *session.options;
    if (o.DoSchema && !UsesExternalSchema(o) && !mayUseSchemas())
        reader->setFeature(xercesc::XMLUni::fgXercesSchema, false);
}

// The checks run in order. An exception wins, then a stop or a fatal error without
// ContinueAfterFatalError. For example, a fatal error with ContinueAfterFatalError on yields
// LoadedWithErrors.
LoadOutcome Loader::Impl::Outcome(ParseEnd end) const
{
    if (end == ParseEnd::Exception)
        return LoadOutcome::Exception;
    if (handlers.Stopped() || (handlers.HadFatal() && !session.options->ContinueAfterFatalError))
        return LoadOutcome::Stopped;
    if (handlers.HadError() || handlers.HadFatal())
        return LoadOutcome::LoadedWithErrors;
    return LoadOutcome::Loaded;
}

// Clearing `cancel` here drops a cancel requested between loads. Both budgets restart at their
// floors before the document's own bytes are added; a file adds 0 here and reports its size once
// opened.
void Loader::Impl::StartRun(std::u16string_view systemId, uint64_t inputBytes, XMLTree& document)
{
    cancel.store(false, std::memory_order_relaxed);
    documentLeft.store(UINT64_MAX, std::memory_order_relaxed);
    // The reader is reused, so the flag from the previous load must be reset.
    reader->expansionLimitHit = false;
    session.deliveredBudget = limits.deliveredFloor;
    memory.StartLoad(limits.parserMemoryFloor);
    AddInput(inputBytes);
    handlers.SetDocument(document, systemId);
    advanced.SetDocument(document);
    log.Prepare(logName, Encoding::FromName(session.options->EncodingString));
}

// Only the listed exceptions are caught and turned into a ParseEnd; any other exception leaves
// this function.
Loader::Impl::Parsed Loader::Impl::Parse(const xercesc::InputSource& source, XMLTree& document)
{
    Parsed parsed;
    try {
        const DeclaredEncodingSource decoded(source, DeclaredEncodingSource::Inner::Borrowed);
        reader->parse(decoded);
        // The parser saw UTF-16; the document keeps the name it declares, which the writer uses.
        if (decoded.Declared().DecodedHere())
            document.encoding = decoded.Declared().name;
    } catch (const LoadStopped&) {
        // A LoadStopped thrown during the parse, after a cancel or a crossed bound, ends the parse
        // as Stopped.
        parsed.end = ParseEnd::Stopped;
    } catch (const xercesc::OutOfMemoryException&) {
        // The parser's own out-of-memory exception is kept apart from std::bad_alloc so that
        // NoteOutOfMemory can check whether the parser's bound was what ran out.
        parsed.end = ParseEnd::ParserOutOfMemory;
    } catch (const std::bad_alloc&) {
        parsed.end = ParseEnd::OutOfMemory;
    } catch (const xercesc::XMLException& e) {
        parsed.end = ParseEnd::Exception;
        parsed.exceptionText = e.getMessage();
    } catch (const xercesc::SAXException& e) {
        parsed.end = ParseEnd::Exception;
        parsed.exceptionText = e.getMessage();
    }
    return parsed;
}

// Ends other than the two memory ends add no message. For a parser end, an unexhausted bound gives
// the general text; an exhausted one blames entity expansion when the document declared entities,
// and the start tag when it did not.
void Loader::Impl::NoteOutOfMemory(ParseEnd end)
{
    if (end == ParseEnd::ParserOutOfMemory) {
        // Without entities the parser's memory grows beyond its bound only with what it holds at
        // once: the attributes and namespace declarations of the start tag it reads.
        const std::string text = !memory.Exhausted() ? "The parser ran out of memory"
                                 : handlers.DeclaredEntities()
                                     ? "The parser needs more memory for this document than its bound allows; "
                                       "its entities expand without bound"
                                     : "The parser needs more memory for this document than its bound allows; "
                                       "a start tag holds more attributes or namespace declarations than it can keep";
        handlers.NoteOwnFatal(FromUtf8(text));
    } else if (end == ParseEnd::OutOfMemory) {
        handlers.NoteOwnFatal(u"There is not enough memory to load this document");
    }
}

LoadOutcome Loader::Impl::Run(const xercesc::InputSource& source, std::u16string_view systemId,
                              uint64_t inputBytes, XMLTree& document)
{
    // While `meter` lives, input read during this run is added to this Impl's bounds.
    const ScopedInputMeter meter(*this);
    StartRun(systemId, inputBytes, document);
    const Parsed parsed = Parse(source, document);
    // Every event the parser delivered is built before anything else looks at the document; the
    // parser's own memory running out is told apart after that.
    const bool builderGaveUp = handlers.FinishLoad();
    NoteOutOfMemory(parsed.end);
    // When the log cannot be closed, LogName reports no log.
    if (!log.Close())
        logName.clear();
    const bool exception = parsed.end == ParseEnd::Exception;
    if (exception)
        handlers.Messages().ShowBox(u"Exception message is:\n%s", parsed.exceptionText, u"Exception", true);
    // A parse ended from a handler leaves the reader mid-document, and one that read an external
    // DTD leaves a record behind; a fresh reader is cheap and the old one's leftovers go with it.
    const bool abandoned = builderGaveUp || (parsed.end != ParseEnd::Finished && !exception);
    // For example, a document with a SYSTEM identifier in its doctype that loads cleanly still
    // gets a fresh reader.
    if (abandoned || !document.doctypeSystemId.empty())
        CreateReader();
    return Outcome(parsed.end);
}

LoadOutcome Loader::LoadDocument(std::u16string_view path, XMLTree& document)
{
    Impl& d = *m_impl;
    document.Clear();
    ConfigureParser();
    const bool url = IsNetworkUrl(path);
    d.logName.clear();
    if (d.session.options->LogErrorMessages)
        d.logName = url ? std::u16string(u"www.log") : std::u16string(path) + u".log";
    const std::u16string systemId(path);
    if (url) {
        // The document is fetched first so its size sets the bounds of the load.
        const FetchResult fetched = FetchUrl(ToUtf8(path), CurrentNetLimits());
        // Run is never reached on this path, so the document and log are set up here just far
        // enough to record the fatal message, and the load ends as Stopped.
        if (!fetched.ok) {
            d.handlers.SetDocument(document, systemId);
            d.log.Prepare(d.logName, Encoding::FromName(d.session.options->EncodingString));
            d.handlers.NoteOwnFatal(u"unable to fetch the document '" + systemId + u"' (" + FromUtf8(fetched.error) + u")");
            if (!d.log.Close())
                d.logName.clear();
            return LoadOutcome::Stopped;
        }
        d.LeaveSchemasOffUnlessUsed([&] { return MayUseSchemas(fetched.body); });
        // The source reads the fetched body in place without adopting it; `fetched` outlives the
        // Run call below.
        const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(fetched.body.data()),
                                                fetched.body.size(), systemId.c_str(), false);
        return d.Run(source, systemId, fetched.body.size(), document);
    }
    // The file reports its own size when the parser opens it.
    std::string native = NativeFromPath(path);
    // The callback runs inside this call, before `native` is moved into the source on the next
    // line.
    d.LeaveSchemasOffUnlessUsed([&] { return FileMayUseSchemas(native); });
    // The source lowers `documentLeft` as it reads the file.
    const RegularFileInputSource source(std::move(native), systemId.c_str(), &d.documentLeft);
    return d.Run(source, systemId, 0, document);
}

// `bytes` must stay valid until this returns. A buffer with an empty systemId writes no log.
LoadOutcome Loader::LoadBuffer(std::string_view bytes, std::u16string_view systemId, XMLTree& document)
{
    Impl& d = *m_impl;
    document.Clear();
    ConfigureParser();
    d.logName.clear();
    if (d.session.options->LogErrorMessages && !systemId.empty())
        d.logName = std::u16string(systemId) + u".log";
    d.LeaveSchemasOffUnlessUsed([&] { return MayUseSchemas(bytes); });
    const std::u16string id(systemId);
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(),
                                            id.c_str(), false);
    return d.Run(source, id, bytes.size(), document);
}

// The open check is done only for local paths; the file is closed right away and then loaded
// normally. Loaded gives 0, an exception gives 6 with no log notice, and any other outcome gives
// 6.
int Loader::LoadXML(std::u16string_view path, XMLTree& document)
{
    Impl& d = *m_impl;
    MessageRouter& router = *d.session.router;
    if (!IsNetworkUrl(path)) {
        const OpenedFile file = OpenRegularFile(NativeFromPath(path));
        if (!file.Ok()) {
            // A path that opens but is not a regular file gets its own text; other open failures
            // show the system error.
            if (file.NotRegular()) {
                const std::u16string text = u"LoadXML\n" + std::u16string(path) + u"\n" + OpenFailureText(file);
                router.Show(u"%s", u"Error", MessageIcon::Stop, text);
            } else {
                ShowSystemError(router, u"LoadXML", path, file.error);
            }
            return kFileNotOpened;
        }
        CloseFile(file.fd);
    }
    const LoadOutcome outcome = LoadDocument(path, document);
    if (outcome == LoadOutcome::Exception)
        return kLoadFailed;
    if (outcome == LoadOutcome::Loaded) {
        if (d.session.options->Debug)
            std::fputs("The file loaded OK\n", stdout);
        return kLoadOk;
    }
    // The notice names the log as the path with ".log" appended.
    if (d.session.options->LogErrorMessages)
        router.Show(u"There were error(s) during loading!\nSee log file: %s.log", u"XML Parser Error",
                    MessageIcon::Stop, path);
    return kLoadFailed;
}

}  // namespace velmark
