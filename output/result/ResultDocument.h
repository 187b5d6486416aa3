#pragma once
// A result document as a whole: the header (byte-order mark, XML declaration, document type
// declaration, the library's report comment), the body of its kind, and the file it is stored in.
//
// The library writes one per call from the first document's root:
//   ResultDocument document(options, comparison.Settings(), rules);
//   ResultRequest request{OutputKind(flags & 0x3FF), first.root, libraryRecord,
//                         LibraryDoctype(first, second), &reportText};
//   document.SaveToFile(resultPath, request, router, kLibrarySaveLocation);
// The visual program from the selected element, with that pane's document:
//   ResultRequest request{kind, selected, paneRecord, VisualDoctype(paneDocument, *selected)};
//   document.SaveToFile(name, request, router, kVisualSaveLocation);
#include "engine/compare/EngineSettings.h"
#include "engine/model/XMLNode.h"
#include "output/result/OutputKind.h"
#include "platform/Encoding.h"

#include <string>
#include <string_view>

namespace velmark {

struct CompareOptions;
class MessageRouter;
class Rules;
class TextWriter;
class XMLTree;

inline constexpr std::u16string_view kLibrarySaveLocation = u"SaveToFile";
inline constexpr std::u16string_view kVisualSaveLocation = u"ProcessWtiteToFile";

struct ResultRequest {
    OutputKind kind = OutputKind::Differences;
    XMLNode* start = nullptr;  // the element the walk starts at; its document is the first
    // The encoding of the start element's document, used unless UseEncoding is on.
    Encoding sourceRecord;
    // The document type declaration for the header (written when PrintDoctype is on and it is
    // not empty): see VisualDoctype and LibraryDoctype.
    std::u16string doctype;
    // The library's comparison report, written in a comment after the declarations when
    // ReportInResultFile is on; null for none.
    const std::u16string* report = nullptr;
    // False when neither document of the walk can hold a text that needs version 1.1
    // (XMLTree::mayHoldVersion11Text): the texts are then not looked through for one.
    bool mayHoldVersion11Text = true;
};

// The output record: the settings' EncodingString (with EndOfLine) when UseEncoding is on,
// otherwise `sourceRecord`.
Encoding OutputRecord(const CompareOptions& options, const Encoding& sourceRecord);

// The record of a loaded document's actual encoding (line end 1); "<none>" when the encoding
// is unknown or unsupported.
Encoding DocumentRecord(const XMLTree& document);

// The document's DOCTYPE line, empty when it has none.
std::u16string DoctypeOf(const XMLTree& document);
// The visual program writes the declaration only when the walk starts at the document's root.
std::u16string VisualDoctype(const XMLTree& document, const XMLNode& start);
// The library: the first document's declaration, else the second's.
std::u16string LibraryDoctype(const XMLTree& first, const XMLTree& second);

// `path` with ".xml" appended when it holds no "." anywhere.
std::u16string ResultPath(std::u16string_view path);

class ResultDocument {
public:
    // `engine` holds the settings the comparison ran with. All three must outlive the document.
    ResultDocument(const CompareOptions& options, const EngineSettings& engine, const Rules& rules)
        : m_options(options), m_engine(engine), m_rules(rules)
    {
    }

    // Writes header and body into `out`, whose record becomes the output record, and flushes it.
    // Nothing is written without a start element.
    void Write(TextWriter& out, const ResultRequest& request) const;

    // Writes the document to ResultPath(path). The file is replaced only once it is complete.
    // When it cannot be created or written, ShowSystemError reports it through `router` with
    // `location` and the path, the file stays as it was, and false is returned.
    bool SaveToFile(std::u16string_view path, const ResultRequest& request, MessageRouter& router,
                    std::u16string_view location) const;

private:
    void WriteHeader(TextWriter& out, const ResultRequest& request, bool version11) const;

    const CompareOptions& m_options;
    const EngineSettings& m_engine;
    const Rules& m_rules;
};

}  // namespace velmark
