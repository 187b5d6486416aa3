#pragma once
// The XML loader: reads one XML file (or a document fetched by an http or ftp address) with the
// parser library's SAX2 reader and builds an XMLTree of XMLNode records while the parser streams
// its events. Texts and attributes are hashed as they arrive (dates and numbers normalized first
// when the settings say so), the load-time steps of the ignore rules and keys run through
// LoadHooks, and parser errors, fatal errors and warnings are shown as message boxes and written
// to the ErrorLog (the XML file's path with ".log" appended).
//
// One Loader holds one reader, created once and reused for every load; loads never overlap.
// Every load is bounded (LoadLimits.h, NetFetch.h): nesting depth, entity expansion, delivered
// characters and parser memory; external files are read only when they are regular files.
#include "engine/loader/LoadHooks.h"
#include "engine/loader/LoadLimits.h"
#include "engine/loader/SAX2CountHandlers.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmark {

struct CompareOptions;
class MessageRouter;
class NameTable;
class XMLTree;

enum class LoadOutcome {
    Loaded,            // no error and no fatal error
    LoadedWithErrors,  // errors, or fatal errors passed over with ContinueAfterFatalError
    Stopped,           // a fatal error ended the load, or it was cancelled or crossed a bound
    Exception,         // the parser threw before or while parsing
};

class Loader {
public:
    // Result codes of the library variant LoadXML.
    static constexpr int kLoadOk = 0;
    static constexpr int kFileNotOpened = 5;
    static constexpr int kLoadFailed = 6;

    // `options`, `names` and `router` must outlive the loader. The visual variant shows parser
    // messages in boxes of its own (Help button, topic "htm/validat.htm"); the library variant
    // routes them by the router's ConsoleOutput and MessageBoxOutput switches (the caller sets
    // them from the settings) and adds up ignore states and summaries while loading.
    Loader(CompareOptions& options, NameTable& names, MessageRouter& router,
           LoadVariant variant = LoadVariant::Visual);
    ~Loader();
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    // The load-time steps of ignore rules and keys; null (the default) means no rules. Not owned.
    void SetHooks(LoadHooks* hooks);
    // Whether element texts and attribute texts are stored in the tree (both by default). Their
    // hashes and weights are computed either way; the library keeps them only when it writes a
    // result document.
    void SetKeepTexts(bool text, bool attributeText);
    // The bounds of every later load (LoadLimits.h gives the defaults).
    void SetLimits(const LoadLimits& limits);
    const LoadLimits& Limits() const;
    // Called on the loading thread as characters are consumed (20 per element, each attribute
    // text, each stored run of text), at most once per 65536 of them.
    void SetProgress(std::function<void(uint64_t consumed)> progress);
    // Stops the running load as soon as the parser reports its next event; callable from any
    // thread. The load ends with LoadOutcome::Stopped. A request made between loads is dropped
    // when the next load starts.
    void RequestCancel();

    // Applies the parser settings of the options to the reader (called by every load).
    void ConfigureParser();

    // Parses the file or address `path` into `document` (cleared first). A path whose first
    // seven characters hold a colon that starts an http, https or ftp address is fetched; any
    // other path is a local file, which the caller has checked to exist.
    LoadOutcome LoadDocument(std::u16string_view path, XMLTree& document);
    // Parses `bytes` as a document named `systemId` (relative references resolve against it).
    LoadOutcome LoadBuffer(std::string_view bytes, std::u16string_view systemId, XMLTree& document);

    // The library variant: checks that the file can be opened (else the system error box with
    // location "LoadXML" and result 5), loads it, and returns 0 when it loaded without error and
    // without fatal error, 6 otherwise (after a parser exception, or with "There were error(s)
    // during loading!" when errors are logged).
    int LoadXML(std::u16string_view path, XMLTree& document);

    // Facts of the last load.
    bool HadError() const;
    bool HadFatal() const;
    bool Stopped() const;
    uint64_t ProgressCount() const;
    // The ErrorLog path of the last load (empty when logging was off).
    std::u16string LogName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace velmark
