#include "engine/loader/SAX2CountHandlers.h"

#include "engine/loader/ErrorLog.h"
#include "engine/loader/LoadLimits.h"
#include "engine/loader/RegularFile.h"
#include "engine/loader/Summaries.h"
#include "engine/model/Hashing.h"
#include "engine/model/NameTable.h"
#include "engine/model/XMLTree.h"
#include "engine/normalize/Normalize.h"
#include "engine/options/CompareOptions.h"
#include "platform/MessageOutput.h"
#include "platform/Utf.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/URLInputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>

#include <algorithm>
#include <climits>

namespace velmark {
namespace {

constexpr std::u16string_view kWarning = u"Warning";
constexpr std::u16string_view kError = u"Error";
constexpr std::u16string_view kFatalError = u"Fatal error";

// Field sizes of the message texts (units, terminator included).
constexpr size_t kMessageField = 512;
constexpr size_t kPathField = 260;

std::u16string_view View(const XMLCh* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

// The text cut to fit a field of `field` units with its terminator, never inside a surrogate pair.
std::u16string_view Fit(std::u16string_view text, size_t field)
{
    if (text.size() < field)
        return text;
    size_t n = field - 1;
    if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
        --n;
    return text.substr(0, n);
}

// The name without its prefix. Without namespace processing the parser gives no local name of
// an element and the whole qualified name as an attribute's local name; a local name never
// holds a colon, so the part after the last colon is the local name in every case.
std::u16string_view LocalName(const XMLCh* localname, const XMLCh* qname)
{
    std::u16string_view name = View(localname);
    if (name.empty())
        name = View(qname);
    const size_t colon = name.rfind(u':');
    return colon == std::u16string_view::npos ? name : name.substr(colon + 1);
}

int32_t ToLine(XMLFileLoc value) { return static_cast<int32_t>(std::min<XMLFileLoc>(value, INT32_MAX)); }

std::u16string Location(int64_t line, int64_t column)
{
    const std::string text = "line " + std::to_string(line) + " column " + std::to_string(column);
    return std::u16string(text.begin(), text.end());
}

// `textTemplate` with its first "%s" replaced by `argument`.
std::u16string Fill(std::u16string_view textTemplate, std::u16string_view argument)
{
    std::u16string text(textTemplate);
    const size_t at = text.find(u"%s");
    if (at != std::u16string::npos)
        text.replace(at, 2, argument);
    return text;
}

bool StartsWithScheme(std::u16string_view text, std::u16string_view scheme)
{
    if (text.size() < scheme.size() + 3 || text.substr(scheme.size(), 3) != u"://")
        return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if ((text[i] | 0x20) != scheme[i])
            return false;
    return true;
}

// Any "scheme://" at the start.
bool HasScheme(std::u16string_view text)
{
    const size_t sep = text.find(u"://");
    if (sep == std::u16string_view::npos || sep == 0)
        return false;
    return std::all_of(text.begin(), text.begin() + static_cast<ptrdiff_t>(sep),
                       [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); });
}

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if ((c | 0x20) >= u'a' && (c | 0x20) <= u'f')
        return (c | 0x20) - u'a' + 10;
    return -1;
}

// The local path of a file: URL, as UTF-8 bytes (percent escapes decoded).
std::string FilePathOf(std::u16string_view url)
{
    std::u16string_view rest = url.substr(7);
    if (rest.substr(0, 9) == u"localhost")
        rest.remove_prefix(9);
    std::string utf8 = ToUtf8(rest);
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '%' && i + 2 < utf8.size() && HexValue(utf8[i + 1]) >= 0 && HexValue(utf8[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(utf8[i + 1]) * 16 + HexValue(utf8[i + 2])));
            i += 2;
        } else {
            out.push_back(utf8[i]);
        }
    }
    return out;
}

// A system id relative to the folder of the document or entity that names it.
std::string LocalPath(std::u16string_view systemId, std::u16string_view base)
{
    std::string path = ToUtf8(systemId);
    if (!path.empty() && path.front() == '/')
        return path;
    std::string basePath = StartsWithScheme(base, u"file") ? FilePathOf(base) : ToUtf8(base);
    const size_t slash = basePath.find_last_of("/\\");
    return slash == std::string::npos ? path : basePath.substr(0, slash + 1) + path;
}

xercesc::InputSource* EmptySource(std::u16string_view systemId)
{
    static const XMLByte kNothing[1] = {0};
    auto* source = new xercesc::MemBufInputSource(kNothing, 0, std::u16string(systemId).c_str(), false);
    return source;
}

// How a value takes part in hashes: a date when dates are normalized and it reads as one, else a
// normalized number when numbers are normalized and it reads as one, else its own text.
AttributeValueHash ValueHashOf(std::u16string_view value, const CompareOptions& options)
{
    AttributeValueHash r;
    if (options.NormalizeDate != 0 && value.size() > 5) {
        if (const auto date = NormalizeDateValue(value, options.FlagNormalizeDate)) {
            r.isDate = true;
            r.date = *date;
            return r;
        }
    }
    if (options.NormalizeNumber) {
        if (const auto number = NormalizeNumber(value, options.DecimalPlaces, options.SignificantFigures)) {
            r.value = HashValue(number->View());
            return r;
        }
    }
    r.value = HashValue(value);
    return r;
}

}  // namespace

bool SAX2CountHandlers::Stopping() const
{
    return m_stopped || (m_hadFatal && !m_session.options->ContinueAfterFatalError);
}

void SAX2CountHandlers::RefreshPosition()
{
    if (!m_locator)
        return;
    m_line = ToLine(m_locator->getLineNumber());
    m_column = ToLine(m_locator->getColumnNumber());
}

void SAX2CountHandlers::CheckCancel()
{
    if (m_stopped || !m_session.cancel->load(std::memory_order_relaxed))
        return;
    m_stopped = true;
    throw LoadStopped{};
}

void SAX2CountHandlers::AddProgress(uint64_t amount)
{
    m_progress += amount;
    if (m_progress - m_progressShown < 65536 || !m_session.progress || !*m_session.progress)
        return;
    m_progressShown = m_progress;
    (*m_session.progress)(m_progress);
}

void SAX2CountHandlers::CountDelivered(uint64_t amount)
{
    m_delivered += amount;
    if (m_delivered <= m_session.deliveredBudget)
        return;
    const std::string text = "The document delivers more than " + std::to_string(m_session.deliveredBudget) +
                             " characters of text and attribute values; its entities expand without bound";
    ReportOwnFatal(std::u16string(text.begin(), text.end()));
}

void SAX2CountHandlers::startDocument()
{
    m_line = 1;
    m_column = 1;
    m_elementCount = 0;
    m_parentPathHash = 0;
    m_open.clear();
    for (std::u16string& t : m_texts)
        if (t.capacity() > (1u << 20))
            std::u16string().swap(t);
    m_outside.clear();
    m_runStart = 0;
    m_runHasContent = false;
    m_progress = m_progressShown = 0;
    m_delivered = 0;
    m_document->doctypeName.clear();
    m_document->doctypePublicId.clear();
    m_document->doctypeSystemId.clear();
    m_session.options->SchemaLocation().RestartDocument();
    m_session.hooks->StartDocument();
}

void SAX2CountHandlers::FlushRun()
{
    std::u16string& target = m_open.empty() ? m_outside : m_texts[m_open.size() - 1];
    if (m_runHasContent) {
        size_t end = target.size();
        while (end > m_runStart && target[end - 1] <= 0x20)
            --end;
        target.resize(end);
        AddProgress(end - m_runStart);
    }
    if (m_open.empty())
        m_outside.clear();
    m_runHasContent = false;
}

void SAX2CountHandlers::characters(const XMLCh* const chars, const XMLSize_t length)
{
    CheckCancel();
    if (Stopping())
        return;
    CountDelivered(length);
    const XMLCh* p = chars;
    size_t n = length;
    if (!m_runHasContent) {
        while (n > 0 && *p <= 0x20) {
            ++p;
            --n;
        }
        m_runHasContent = n > 0;
    }
    std::u16string& target = m_open.empty() ? m_outside : m_texts[m_open.size() - 1];
    target.append(p, n);
    RefreshPosition();
}

XMLNode* SAX2CountHandlers::CreateElement(std::u16string_view name)
{
    const HashItem* entry = nullptr;
    if (name.empty()) {
        ShowSimpleBox(u"Element Name is empty", u"XML Error");
    } else {
        entry = m_session.names->Intern(name, m_session.options->XMLElementCaseSensitive != 0);
        if (!entry)
            ShowSimpleBox(u"Element is empty", u"XML Error");
    }
    return m_document->Create(entry, m_parentPathHash, m_line, static_cast<uint32_t>(std::max(m_column, 0)));
}

void SAX2CountHandlers::startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const qname,
                                     const xercesc::Attributes& attrs)
{
    CheckCancel();
    if (Stopping())
        return;
    FlushRun();
    if (m_open.size() >= m_session.limits->maxDepth) {
        const std::string depth = std::to_string(m_session.limits->maxDepth);
        const std::string text = "The document nests elements deeper than " + depth + " levels; it is not loaded";
        ReportOwnFatal(std::u16string(text.begin(), text.end()));
    }
    const CompareOptions& options = *m_session.options;
    XMLNode* node = CreateElement(options.IgnoreNamespaces ? LocalName(localname, qname) : View(qname));
    AddProgress(20);
    const LoadRule rule = m_session.hooks->FindRule(*node);
    AddAttributes(*node, rule, attrs);
    m_parentPathHash = node->pathHash;
    m_document->AppendChild(m_open.empty() ? nullptr : m_open.back().node, node);
    m_open.push_back({node, rule});
    if (m_texts.size() < m_open.size())
        m_texts.resize(m_open.size());
    m_texts[m_open.size() - 1].clear();
    m_runStart = 0;
    m_runHasContent = false;
    RefreshPosition();
}

void SAX2CountHandlers::AddAttributes(XMLNode& node, const LoadRule& rule, const xercesc::Attributes& attrs)
{
    const CompareOptions& options = *m_session.options;
    LoadHooks& hooks = *m_session.hooks;
    const bool caseSensitive = options.XMLAttributeCaseSensitive != 0;
    XMLNode* shadow = nullptr;
    if (rule.ignoresSpecified && rule.hasCondition) {
        shadow = m_document->CreateDetached();
        node.partner = shadow;
        node.partnerIsShadow = 1;
    }
    m_attrText.clear();
    const XMLSize_t count = attrs.getLength();
    for (XMLSize_t i = 0; i < count; ++i) {
        const std::u16string_view name =
            options.IgnoreNamespaces ? LocalName(attrs.getLocalName(i), attrs.getQName(i)) : View(attrs.getQName(i));
        const std::u16string_view value = View(attrs.getValue(i));
        CountDelivered(value.size());
        m_attrText.append(name).append(1, u'=').append(1, kAttrOpenQuote).append(value);
        m_attrText.append(1, kAttrCloseQuote).append(1, u' ');
        const uint32_t hash = NameHash32(name, caseSensitive);
        if (rule.hasCondition && !(node.ignoreFlags & kConditionEvaluated))
            node.ignoreFlags = static_cast<uint8_t>((node.ignoreFlags | hooks.EvaluateCondition(rule, hash, value)) & 0xF0);
        if (hooks.IsCommonIgnored(hash)) {
            node.ignoreFlags |= kIgnoreAttributeDropped;
            continue;
        }
        const AttributeValueHash valueHash = ValueHashOf(value, options);
        if (shadow)
            shadow->attrWeight += AddAttributeHash(shadow->attrHash, name, valueHash, caseSensitive);
        if (rule.ignoresSpecified && hooks.Lists(rule, hash))
            continue;
        node.attrWeight += AddAttributeHash(node.attrHash, name, valueHash, caseSensitive);
        if (hooks.IsKeyAttribute(node, hash, name)) {
            auto* raw = static_cast<std::byte*>(m_document->pool.Allocate(sizeof(uint64_t) * (kModes + 1)));
            auto* key = reinterpret_cast<uint64_t*>((reinterpret_cast<uintptr_t>(raw) + 7) & ~uintptr_t(7));
            std::fill(key, key + kModes, 0);
            AddAttributeHash(key, name, valueHash, caseSensitive);
            node.keyAttrHash = key;
        }
    }
    if (m_attrText.empty())
        return;
    m_attrText.pop_back();
    AddProgress(m_attrText.size());
    if (!m_session.keepAttrText)
        return;
    node.attrText = m_document->pool.Copy(m_attrText);
    node.attrTextLength = static_cast<uint32_t>(m_attrText.size());
}

void SAX2CountHandlers::endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const)
{
    CheckCancel();
    if (Stopping())
        return;
    RefreshPosition();
    ++m_elementCount;
    FlushRun();
    FinishElement(m_open.back());
    m_open.pop_back();
    if (!m_open.empty()) {
        m_parentPathHash = m_open.back().node->pathHash;
        m_runStart = m_texts[m_open.size() - 1].size();
    } else {
        m_runStart = 0;
    }
    m_runHasContent = false;
}

void SAX2CountHandlers::HashOwnText(XMLNode& node, const LoadRule& rule, std::u16string_view text)
{
    if (rule.hasCondition && !(node.ignoreFlags & kConditionEvaluated))
        node.ignoreFlags =
            static_cast<uint8_t>((node.ignoreFlags | m_session.hooks->EvaluateCondition(rule, 0, text)) & 0xF0);
    const AttributeValueHash v = ValueHashOf(text, *m_session.options);
    for (int m = 0; m < kModes; ++m)
        node.textHash[m] = AddHalves(node.textHash[m], v.isDate ? v.date : v.value.mode[m]);
    node.textWeight += v.isDate ? 10u : v.value.nonWhiteSpace;
}

void SAX2CountHandlers::FinishElement(OpenElement& open)
{
    XMLNode& node = *open.node;
    node.endColumn = static_cast<uint32_t>(std::max(m_column, 0));
    node.lineSpan = static_cast<uint32_t>(std::max<int64_t>(0, int64_t(m_line) - (int64_t(node.line) + 1)));
    const std::u16string& text = m_texts[m_open.size() - 1];
    if (!text.empty()) {
        if (text.size() > UINT32_MAX)
            ReportOwnFatal(u"The text of an element is longer than 4294967295 characters");
        if (m_session.keepText)
            node.text = m_document->pool.Copy(text);
        node.textLength = static_cast<uint32_t>(text.size());
        HashOwnText(node, open.rule, text);
    }
    if (node.partnerIsShadow) {
        const XMLNode* shadow = node.partner;
        if (!m_session.hooks->SpecifiedStayIgnored(open.rule, node)) {
            std::copy(shadow->attrHash, shadow->attrHash + kModes, node.attrHash);
            node.attrWeight = shadow->attrWeight;
        }
        node.partner = nullptr;
        node.partnerIsShadow = 0;
    }
    if (!m_document->BuildChildGroups(node))
        ShowSimpleBox(u"Too many elements", u"Application Error");
    m_session.hooks->ElementEnded(node, open.rule);
    if (m_session.variant == LoadVariant::Library) {
        const CompareOptions& options = *m_session.options;
        SummarizeElement(node, {options.Mode(), options.IgnoreAttributes != 0, options.IgnoreValues != 0},
                         *m_session.hooks);
    }
}

void SAX2CountHandlers::AddDocumentItem()
{
    XMLNode* item = m_document->Create(NameTable::DocumentItem(), 0, 0, 0);
    item->descendantCount = m_elementCount - 1;
    item->endColumn = static_cast<uint32_t>(std::max(m_column, 0));
    item->lineSpan = static_cast<uint32_t>(std::max<int64_t>(0, int64_t(m_line) - (int64_t(item->line) + 1)));
    item->partner = item;
    m_document->documentItem = item;
}

void SAX2CountHandlers::endDocument()
{
    if (Stopping())
        return;
    RefreshPosition();
    if (m_elementCount >= 2)
        AddDocumentItem();
    m_document->elementCount = m_elementCount;
    m_document->lineCount = static_cast<uint32_t>(std::max(m_line, 0));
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
    m_document->entities.Add(View(name), View(value).size());
    RefreshPosition();
}

void SAX2CountHandlers::warning(const xercesc::SAXParseException& e) { Report(kWarning, e); }

void SAX2CountHandlers::error(const xercesc::SAXParseException& e)
{
    m_hadError = true;
    Report(kError, e);
}

void SAX2CountHandlers::fatalError(const xercesc::SAXParseException& e)
{
    m_hadFatal = true;
    Report(kFatalError, e);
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
    try {
        Report(kFatalError, m_systemId, m_line, m_column, message);
    } catch (const LoadStopped&) {
    }
    m_stopped = true;
}

void SAX2CountHandlers::ReportOwnFatal(std::u16string_view message)
{
    NoteOwnFatal(message);
    throw LoadStopped{};
}

void SAX2CountHandlers::Report(std::u16string_view kind, const xercesc::SAXParseException& e)
{
    Report(kind, View(e.getSystemId()), static_cast<int64_t>(e.getLineNumber()),
           static_cast<int64_t>(e.getColumnNumber()), View(e.getMessage()));
}

void SAX2CountHandlers::Report(std::u16string_view kind, std::u16string_view systemId, int64_t line, int64_t column,
                               std::u16string_view message)
{
    if (m_stopped)
        return;
    const CompareOptions& options = *m_session.options;
    const std::u16string location = Location(line, column);
    message = Fit(message, kMessageField);
    if (options.ShowErrorMessages) {
        std::u16string text;
        text.append(kind).append(u" at ").append(Fit(systemId, kPathField)).append(u"\n");
        text.append(location).append(u"\n").append(message);
        if (!ShowParserMessage(text))
            m_stopped = true;
    }
    if (kind != kWarning && options.LogErrorMessages)
        m_session.log->Write(kind, location, message);
    if (m_stopped)
        throw LoadStopped{};
}

bool SAX2CountHandlers::ShowParserMessage(std::u16string_view text) const
{
    Message box;
    box.icon = MessageIcon::Stop;
    box.buttons = MessageButtons::OkCancel;
    // The caption is the kind, the first word of the text.
    box.caption = std::u16string(text.substr(0, text.find(u" at ")));
    if (m_session.variant == LoadVariant::Visual) {
        box.text = std::u16string(text) + u"\nContinue?";
        box.hasHelp = true;
        box.helpTopic = u"htm/validat.htm";
        return m_session.router->Sink().Show(box) != MessageAnswer::Cancel;
    }
    box.text = u"%s$Continue?";
    return m_session.router->Show(box, text) != MessageAnswer::Cancel;
}

void SAX2CountHandlers::ShowSimpleBox(std::u16string_view text, std::u16string_view caption) const
{
    ShowBox(text, {}, caption, false);
}

void SAX2CountHandlers::ShowBox(std::u16string_view textTemplate, std::u16string_view argument,
                                std::u16string_view caption, bool warningIcon) const
{
    Message box;
    box.caption = std::u16string(caption);
    box.icon = warningIcon ? MessageIcon::Warning : MessageIcon::Stop;
    if (m_session.variant == LoadVariant::Visual) {
        std::u16string text = Fill(textTemplate, argument);
        std::replace(text.begin(), text.end(), u'$', u'\n');
        box.text = std::move(text);
        m_session.router->Sink().Show(box);
        return;
    }
    box.text = std::u16string(textTemplate);
    m_session.router->Show(box, argument);
}

xercesc::InputSource* SAX2CountHandlers::resolveEntity(xercesc::XMLResourceIdentifier* resource)
{
    CompareOptions& options = *m_session.options;
    const std::u16string_view systemId = View(resource->getSystemId());
    // "Never" reads nothing outside the document: an external entity is empty.
    if (options.SchemaValidation == 1)
        return EmptySource(systemId);
    ExternalSchemaLocation& location = options.SchemaLocation();
    if (options.UseExternalSchema && !location.Empty()) {
        const ExternalSchemaLocation::Redirect to = location.Lookup(systemId);
        if (to.url)
            return new xercesc::URLInputSource(to.location.c_str());
        return new RegularFileInputSource(ToUtf8(to.location), to.location.c_str());
    }
    const std::u16string_view base = View(resource->getBaseURI());
    if (StartsWithScheme(systemId, u"file"))
        return new RegularFileInputSource(FilePathOf(systemId), std::u16string(systemId).c_str());
    if (HasScheme(systemId))
        return new xercesc::URLInputSource(std::u16string(systemId).c_str());
    if (HasScheme(base) && !StartsWithScheme(base, u"file"))
        return new xercesc::URLInputSource(std::u16string(base).c_str(), std::u16string(systemId).c_str());
    const std::string path = LocalPath(systemId, base);
    return new RegularFileInputSource(path, FromUtf8(path).c_str());
}

}  // namespace velmark
