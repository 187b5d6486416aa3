/*
 * Converts an XML document to a CSV file in one streaming pass. Run first reads and checks the
 * field file and the input paths, then opens the output. It then builds a RowBuilder whose tree of
 * element names mirrors the field paths. The SAX parser feeds that builder elements and text in
 * progressive steps until the document ends or the builder asks to stop. Each end of the record
 * element turns the collected values into one encoded row. The output is committed only when no
 * error was recorded, and Convert wraps the whole run in the parser library's start-up and
 * shut-down.
 */
#include "tools/xml2csv/Converter.h"

#include "engine/rules/Condition.h"
#include "platform/AtomicFile.h"
#include "platform/CodePages.h"
#include "platform/FileFacts.h"
#include "platform/Utf.h"
#include "tools/xml2csv/CsvField.h"
#include "tools/xml2csv/FieldFile.h"
#include "tools/xml2csv/BadUtf8.h"
#include "tools/xml2csv/OutputFile.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>


namespace velmark::xml2csv {
namespace {

using namespace xercesc;

// Converts parser text to UTF-8; a null pointer gives an empty string.
std::string Text(const XMLCh* text) { return text ? ToUtf8(std::u16string_view(text)) : std::string(); }

// One element name of a field path, with what the fields want of such an element.
struct PathNode {
    // Compared with the qualified name the parser passes, so a prefix written in the document is
    // part of the name.
    std::u16string name;
    std::vector<std::unique_ptr<PathNode>> children;
    // Indexes into the field list of the fields that take this element's trimmed text.
    std::vector<size_t> textFields;
    // The attribute name and field index of each field that reads an attribute of this element.
    std::vector<std::pair<std::u16string, size_t>> attributeFields;
    std::vector<size_t> scopeEnds;  // Scope fields emptied when this element ends
    // Set on the record element only; the end of that element writes a row.
    bool record = false;

    // Linear search by name; returns null when no child has that name.
    PathNode* Child(std::u16string_view childName)
    {
        for (auto& child : children) {
            if (child->name == childName)
                return child.get();
        }
        return nullptr;
    }
    // Reuses an existing child, so fields whose paths share a start share nodes: "a>b" and "a>c"
    // both hang under one "a".
    PathNode& Add(const std::u16string& childName)
    {
        if (PathNode* found = Child(childName))
            return *found;
        children.push_back(std::make_unique<PathNode>());
        children.back()->name = childName;
        return *children.back();
    }
};

// Strips only space, tab, CR and LF from both ends; other white space stays.
std::u16string_view Trimmed(std::u16string_view text)
{
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// SAX handler that turns the parse into rows. A stack of frames follows the open elements, and
// each frame points at the matching path node or is null. Values gathered in m_values are written
// at each record end and cleared by the rules of their field type.
class RowBuilder final : public DefaultHandler {
public:
    // The per-field vectors are sized to the field count and indexed like m_fields. BuildPaths may
    // set an error, which the caller must check through Error before parsing.
    RowBuilder(const Options& options, std::vector<Field> fields, OutputFile& out)
        : m_options(options), m_fields(std::move(fields)), m_out(out), m_encoder(options.codePage)
    {
        m_style.separator = options.separator;
        m_style.quoteAll = options.quoteAll;
        m_style.quoteReplacement = options.quoteReplacement;
        m_style.keepLineBreaks = options.keepLineBreaks;
        m_values.resize(m_fields.size());
        m_has.resize(m_fields.size());
        m_conditions.resize(m_fields.size());
        BuildPaths();
    }

    bool Stopped() const { return m_stopped; }
    long long Rows() const { return m_rows; }
    const std::string& Error() const { return m_error; }
    std::string& Warnings() { return m_warnings; }

    // Writes the field names as the first row. For UTF-16 output the byte-order mark is put into
    // m_bytes before Emit encodes the header into it, so the mark leads the file.
    bool WriteHeader()
    {
        m_row.clear();
        for (size_t i = 0; i < m_fields.size(); ++i) {
            if (i > 0)
                m_row.append(m_style.separator);
            AppendCsvField(m_row, m_fields[i].name, m_style);
        }
        m_row.append(u"\r\n");
        if (m_options.codePage == CodePages::kUtf16LE)
            m_bytes = "\xFF\xFE";
        else if (m_options.codePage == CodePages::kUtf16BE)
            m_bytes = "\xFE\xFF";
        return Emit();
    }

    void startElement(const XMLCh*, const XMLCh*, const XMLCh* qname, const Attributes& attributes) override
    {
        PathNode* parent = m_stack.empty() ? &m_root : m_stack.back().node;
        // An element below an unmatched one also gets a null node, so only paths starting at the
        // document root match.
        PathNode* node = parent ? parent->Child(std::u16string_view(qname)) : nullptr;
        // A frame is pushed for every element, matched or not, so each pop in endElement pairs
        // with its push. textStart marks where this element's text begins in the shared m_text.
        m_stack.push_back({node, m_text.size()});
        if (!node)
            return;
        // Attribute values are taken when the element opens; a missing attribute leaves the field
        // as it was.
        for (const auto& [name, field] : node->attributeFields) {
            if (const XMLCh* value = attributes.getValue(name.c_str()))
                Take(field, value);
        }
    }

    void characters(const XMLCh* chars, const XMLSize_t length) override
    {
        // Text is kept only for an element with text fields, so a field gets only the element's
        // own text. A child's text is either never added or cut off again when the child ends.
        if (!m_stack.empty() && m_stack.back().node && !m_stack.back().node->textFields.empty())
            m_text.append(chars, length);
    }

    void endElement(const XMLCh*, const XMLCh*, const XMLCh*) override
    {
        // Copied before the pop, which would otherwise leave the reference dangling.
        const Frame frame = m_stack.back();
        m_stack.pop_back();
        PathNode* node = frame.node;
        if (!node)
            return;
        if (!node->textFields.empty()) {
            // Only the text from this element's start onward belongs to it; it is trimmed once and
            // given to each text field.
            const std::u16string_view text = Trimmed(std::u16string_view(m_text).substr(frame.textStart));
            for (size_t field : node->textFields)
                Take(field, text);
            // Drops this element's text, so the buffer ends where it did before the element began.
            m_text.resize(frame.textStart);
        }
        // The row is written before Scope fields are cleared, so a Scope field that ends at the
        // record element still shows in that row.
        if (node->record)
            EndRecord();
        for (size_t field : node->scopeEnds) {
            m_values[field].clear();
            m_has[field] = false;
        }
    }

    // Recoverable errors become warnings and the parse goes on.
    void error(const SAXParseException& e) override { Report("error", e); }
    void fatalError(const SAXParseException& e) override
    {
        // Only the first fatal message is kept; m_stopped ends the parse loop in Run.
        if (m_error.empty())
            m_error = Position(e) + Text(e.getMessage());
        m_stopped = true;
    }

private:
    struct Frame {
        PathNode* node;
        size_t textStart;
    };

    static std::string Position(const SAXParseException& e)
    {
        // Run recognises parser messages by this "line " start.
        return "line " + std::to_string(e.getLineNumber()) + " column " + std::to_string(e.getColumnNumber()) + ": ";
    }
    void Report(const char* kind, const SAXParseException& e)
    {
        m_warnings += std::string(kind) + " at " + Position(e) + Text(e.getMessage()) + "\n";
    }

    void BuildPaths()
    {
        // The record: the deepest element that holds every Simple field (else every Common and
        // Scope field).
        std::vector<std::u16string> record;
        bool first = true;
        // Pass 0 takes only Simple fields. Pass 1 runs only when pass 0 found none, and takes the
        // Common and Scope fields. Each path cuts record down to the names it shares from the
        // start: "a>b>c" and "a>b>d|x" leave "a>b", while a lone "a>b>c" gives "a>b>c" itself.
        for (int pass = 0; pass < 2 && first; ++pass) {
            for (const Field& f : m_fields) {
                if (f.type == FieldType::Constant || (pass == 0) != (f.type == FieldType::Simple))
                    continue;
                if (first) {
                    record = f.path;
                    first = false;
                    continue;
                }
                size_t common = 0;
                while (common < record.size() && common < f.path.size() && record[common] == f.path[common])
                    ++common;
                record.resize(common);
            }
        }
        for (size_t i = 0; i < m_fields.size(); ++i) {
            const Field& f = m_fields[i];
            // A Constant's value is set once here and, since EndRecord clears only Simple fields,
            // it lasts for every row.
            if (f.type == FieldType::Constant) {
                m_values[i] = f.constant;
                m_has[i] = true;
            } else {
                PathNode* node = &m_root;
                PathNode* parent = nullptr;
                for (const std::u16string& name : f.path) {
                    parent = node;
                    node = &node->Add(name);
                }
                if (f.attribute.empty())
                    node->textFields.push_back(i);
                else
                    node->attributeFields.emplace_back(f.attribute, i);
                // A Scope text field is cleared at the end of its element's parent, because its
                // text is taken only at its own element's end, and clearing there would empty it
                // at once: "a>b>c" clears at b. An attribute, taken at the element's start, is
                // cleared at its own element, as is a path of a single name.
                if (f.type == FieldType::Scope)
                    (f.attribute.empty() && parent != &m_root ? parent : node)->scopeEnds.push_back(i);
            }
            if (f.condition.present) {
                Condition& c = m_conditions[i];
                c.negate = f.condition.negate;
                c.operatorCode = f.condition.operatorCode;
                c.value = f.condition.value;
                // For the length operators the condition value is a number, read once here; other
                // operator codes leave lengthOperand at 0.
                c.lengthOperand = c.operatorCode <= Condition::kLengthGreater ? ReadDecimal(c.value) : 0;
            }
        }
        // Also reached when every field is a Constant, as neither pass then looks at any path.
        if (record.empty()) {
            m_error = "the fields share no element to take as the record (their names must begin with the same "
                      "root element)";
            return;
        }
        // Add finds nodes already built, because the record is a start of some field path.
        PathNode* node = &m_root;
        for (const std::u16string& name : record)
            node = &node->Add(name);
        node->record = true;
    }

    // A Simple field keeps the first value seen within a record, while other types take each new
    // one. With two c elements in one record, a Simple field holds the first and a Common field
    // the last.
    void Take(size_t field, std::u16string_view value)
    {
        if (m_fields[field].type == FieldType::Simple && m_has[field])
            return;
        m_values[field].assign(value);
        m_has[field] = true;
    }

    void EndRecord()
    {
        // A negative maxRows means no limit; once the limit is reached, no further row is kept.
        bool keep = m_options.maxRows < 0 || m_rows < m_options.maxRows;
        // Every present condition must hold, and the loop stops at the first that fails. A field
        // with no value and skip set drops the row; otherwise the condition is evaluated on the
        // field's current value.
        for (size_t i = 0; i < m_fields.size() && keep; ++i) {
            const FieldCondition& c = m_fields[i].condition;
            if (!c.present)
                continue;
            if (!m_has[i] && c.skip)
                keep = false;
            else
                keep = m_conditions[i].Evaluate(0, m_values[i]) == Condition::kRuleApplies;
        }
        if (keep) {
            m_row.clear();
            for (size_t i = 0; i < m_fields.size(); ++i) {
                if (i > 0)
                    m_row.append(m_style.separator);
                AppendCsvField(m_row, m_values[i], m_style);
            }
            m_row.append(u"\r\n");
            ++m_rows;
            // The result is not checked here, because Emit records a write failure and stops the
            // parse itself.
            Emit();
        }
        // With maxRows 0 the first record end stops the parse, leaving only the header.
        if (m_options.maxRows >= 0 && m_rows >= m_options.maxRows)
            m_stopped = true;
        // Only Simple fields start each record empty. Common values carry over to later records,
        // and Scope values last until their element ends.
        for (size_t i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i].type == FieldType::Simple) {
                m_values[i].clear();
                m_has[i] = false;
            }
        }
    }

    // Encodes the row, writing characters the code page cannot hold as character references and
    // counting them, then writes the bytes. Only the first write error is kept, and it stops the
    // parse.
    bool Emit()
    {
        m_unmappable += m_encoder.Append(m_row, m_bytes, Unmappable::Reference);
        std::string error;
        const bool ok = m_out.Write(m_bytes, error);
        m_bytes.clear();
        if (!ok && m_error.empty()) {
            m_error = error;
            m_stopped = true;
        }
        return ok;
    }

public:
    size_t UnmappableCount() const { return m_unmappable; }

private:
    // Held by reference, so the Options must outlive the builder.
    const Options& m_options;
    std::vector<Field> m_fields;
    OutputFile& m_out;
    CodePages::Encoder m_encoder;
    CsvStyle m_style;
    PathNode m_root;
    std::vector<Frame> m_stack;
    // The text of all open elements with text fields, each nested element's text following its
    // parent's.
    std::u16string m_text;
    std::vector<std::u16string> m_values;
    // Tells whether a field has a value in the current record or scope, as distinct from an empty
    // value.
    std::vector<bool> m_has;
    std::vector<Condition> m_conditions;
    std::u16string m_row;
    std::string m_bytes;
    std::string m_error;
    std::string m_warnings;
    long long m_rows = 0;
    size_t m_unmappable = 0;
    bool m_stopped = false;
};

// Validation setting: 1 turns off validation and the loading of schemas and external DTDs. 0
// validates only documents that name a grammar, and any other value validates every document.
std::unique_ptr<SAX2XMLReader> MakeReader(const Options& o)
{
    std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
    // As the visual program's loader reads: namespace declarations are attributes too.
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, o.namespaces);
    reader->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, o.namespaces);
    reader->setFeature(XMLUni::fgXercesLoadSchema, o.validation != 1);
    reader->setFeature(XMLUni::fgXercesSchema, o.schema);
    reader->setFeature(XMLUni::fgXercesSchemaFullChecking, o.fullChecking);
    reader->setFeature(XMLUni::fgSAX2CoreValidation, o.validation != 1);
    reader->setFeature(XMLUni::fgXercesDynamic, o.validation == 0);
    reader->setFeature(XMLUni::fgXercesLoadExternalDTD, o.validation != 1);
    return reader;
}

// Which input the CSV file would replace (the same device and inode: also through a link or
// another spelling of the path), or null.
const char* OutputReplacesInput(const Options& options)
{
    // When the CSV path names no existing file, no input can be replaced.
    const auto target = IdentifyFile(options.csvPath);
    if (!target)
        return nullptr;
    const std::pair<const std::string*, const char*> inputs[] = {{&options.xmlPath, "the XML file"},
                                                                 {&options.fieldPath, "the field file"}};
    for (const auto& [path, what] : inputs) {
        if (IdentifyFile(*path) == target)
            return what;
    }
    return nullptr;
}

// The parser names the start of the stretch it was decoding for a byte that is not UTF-8: the
// message names the byte's own place instead.
std::string PlaceOfBadUtf8(const std::string& error, const std::string& xmlPath)
{
    // The bad byte's place is searched for only in messages with these parser phrases. Other
    // messages are returned unchanged, as is the message when the scan finds no bad byte.
    if (error.find("-byte sequence") == std::string::npos && error.find("invalid byte") == std::string::npos)
        return error;
    const BadUtf8 bad = FindBadUtf8(xmlPath);
    if (!bad.found)
        return error;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", bad.byte);
    return "line " + std::to_string(bad.line) + " column " + std::to_string(bad.column) + ": the byte " + hex
        + " is not part of a UTF-8 character";
}

// A message as a terminal may show it: line breaks kept, other control characters and bytes
// that are not UTF-8 as \xHH (a file name or switch may hold anything).
std::string Shown(const std::string& text)
{
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t length = Utf8SequenceLength(text, pos);
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        // Single bytes below 0x20 other than LF, and 0x7F, count as control characters, so tab and
        // CR show as \x09 and \x0d. Two-byte sequences C2 80 to C2 9F are the controls U+0080 to
        // U+009F.
        const bool control = length == 1 ? ((c < 0x20 && c != '\n') || c == 0x7F)
                                         : length == 2 && c == 0xC2 && static_cast<unsigned char>(text[pos + 1]) < 0xA0;
        if (length == 0 || control) {
            // A byte that is not UTF-8 is escaped alone; a control character is escaped byte by
            // byte.
            for (size_t i = 0; i < std::max<size_t>(length, 1); ++i) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(text[pos + i]));
                out += hex;
            }
            pos += std::max<size_t>(length, 1);
            continue;
        }
        out.append(text, pos, length);
        pos += length;
    }
    return out;
}

// Reads the field file and checks the files before anything is written; why not, or empty.
std::string ReadInputs(const Options& options, FieldFile& fieldFile)
{
    std::string bytes;
    bool found = false;
    // The field file is read up to kSettingsFileLimit bytes. A missing file gets its own message,
    // because ReadWholeFile reports absence through found rather than as a failure.
    const IoResult read = ReadWholeFile(options.fieldPath, bytes, found, kSettingsFileLimit);
    if (!read.Ok() || !found)
        return read.Ok() ? "cannot read " + options.fieldPath + ": no such file" : read.message;
    fieldFile = ReadFieldFile(DecodeFieldFile(bytes));
    if (!fieldFile.error.empty())
        return options.fieldPath + ": " + fieldFile.error;
    // The checks run in order: field file read, field file parsed, XML file readable, output not
    // one of the inputs. The first failure is returned.
    if (const int error = ReadAccessError(options.xmlPath); error != 0)
        return "cannot read " + options.xmlPath + ": " + std::strerror(error);
    if (const char* input = OutputReplacesInput(options))
        return "the CSV file " + options.csvPath + " is " + input + "; write it under another name";
    return {};
}

ConvertResult Run(const Options& options)
{
    ConvertResult result;
    FieldFile fieldFile;
    result.error = ReadInputs(options, fieldFile);
    if (!result.error.empty())
        return result;
    // The output is opened only after every input check has passed.
    OutputFile out;
    if (!out.Open(options.csvPath, result.error))
        return result;
    RowBuilder rows(options, std::move(fieldFile.fields), out);
    // BuildPaths errors concern the field file, hence its path in front.
    if (!rows.Error().empty()) {
        result.error = options.fieldPath + ": " + rows.Error();
        return result;
    }
    std::unique_ptr<SAX2XMLReader> reader = MakeReader(options);
    reader->setContentHandler(&rows);
    reader->setErrorHandler(&rows);
    std::u16string systemId = FromUtf8(options.xmlPath);
    LocalFileInputSource source(systemId.c_str());
    // If writing the header fails, the builder is marked stopped, so the loop below takes no step
    // after parseFirst.
    rows.WriteHeader();
    XMLPScanToken token;
    try {
        // Progressive parse: each parseNext handles one more piece, so the loop ends as soon as a
        // fatal error, the row limit or a write failure stops the builder. parseReset then ends
        // the scan.
        if (reader->parseFirst(source, token)) {
            while (!rows.Stopped() && reader->parseNext(token)) {
            }
        }
        reader->parseReset(token);
    } catch (const SAXParseException&) {
    } catch (const XMLException& e) {
        // A SAX parse exception is ignored because fatalError has already stored its message.
        // Other parser exceptions are recorded only when the builder holds no error.
        if (rows.Error().empty())
            result.error = options.xmlPath + ": " + Text(e.getMessage());
    }
    result.rows = rows.Rows();
    result.warnings = rows.Warnings();
    if (rows.UnmappableCount() > 0)
        result.warnings += std::to_string(rows.UnmappableCount()) +
                           " character(s) the CSV encoding lacks were written as character references\n";
    if (!rows.Error().empty()) {
        // Messages starting with "line " come from Position, that is from the parser, and get the
        // XML path in front; write errors do not.
        const bool parser = rows.Error().starts_with("line ");
        result.error = (parser ? options.xmlPath + ": " : std::string()) + PlaceOfBadUtf8(rows.Error(), options.xmlPath);
    }
    // Commit runs only when nothing has failed, and it may itself set the error.
    if (result.error.empty())
        out.Commit(result.error);
    return result;
}

}  // namespace

// Initialize and Terminate enclose Run, whose reader, input source and scan token are all
// destroyed when Run returns, before Terminate. The parser's out-of-memory exception becomes an
// error message.
ConvertResult Convert(const Options& options)
{
    ConvertResult result;
    try {
        XMLPlatformUtils::Initialize();
    } catch (const XMLException& e) {
        result.error = "cannot start the parser: " + Text(e.getMessage());
        return result;
    }
    try {
        result = Run(options);
    } catch (const OutOfMemoryException&) {
        result.error = "out of memory";
    }
    XMLPlatformUtils::Terminate();
    return result;
}

int Main(const std::vector<std::string>& args)
{
    // Help exits with 0 without converting; command-line and conversion errors exit with 1. Every
    // message passes through Shown, and warnings are printed even when an error follows.
    const CommandLine line = ReadCommandLine(args);
    if (line.help) {
        std::fputs(HelpText(), stdout);
        return 0;
    }
    if (!line.error.empty()) {
        std::fprintf(stderr, "xml2csv: %s\nxml2csv --help tells how to call it.\n", Shown(line.error).c_str());
        return 1;
    }
    const ConvertResult result = Convert(line.options);
    if (!result.warnings.empty())
        std::fprintf(stderr, "%s", Shown(result.warnings).c_str());
    if (!result.error.empty()) {
        std::fprintf(stderr, "xml2csv: %s\n", Shown(result.error).c_str());
        return 1;
    }
    return 0;
}

}  // namespace velmark::xml2csv
