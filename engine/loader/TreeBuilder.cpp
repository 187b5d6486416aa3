#include "engine/loader/TreeBuilder.h"

#include "engine/loader/EventBatch.h"
#include "engine/loader/SAX2CountHandlers.h"
#include "engine/loader/Summaries.h"
#include "engine/model/Hashing.h"
#include "engine/model/NameTable.h"
#include "engine/model/Version11Text.h"
#include "engine/model/XMLTree.h"
#include "engine/normalize/Normalize.h"
#include "engine/options/CompareOptions.h"

#include <algorithm>
#include <new>

namespace velmark {
namespace {

// How a value takes part in hashes: a date when dates are normalized and it reads as one, else a
// normalized number when numbers are normalized and it reads as one, else its own text. Texts
// are hashed in every comparison mode, or only in `mode` when it is 0 to 3.
ValueHash HashText(std::u16string_view value, int mode)
{
    return mode >= 0 ? HashValueInMode(value, mode) : HashValue(value);
}

// A position field of 16 bits: negative values are 0, larger ones 0xFFFF.
uint16_t Capped16(int64_t value) { return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, 0xFFFF)); }

// The hashes are made in place in the result (a copy of them would be read back at once).
AttributeValueHash ValueHashOf(std::u16string_view value, const CompareOptions& options, int mode)
{
    if (options.NormalizeDate != DateModeValue::None && value.size() > 5) {
        if (const auto date = NormalizeDateValue(value, options.FlagNormalizeDate)) {
            AttributeValueHash r;
            r.isDate = true;
            r.date = *date;
            return r;
        }
    }
    if (options.NormalizeNumber) {
        if (const auto number = NormalizeNumber(value, options.DecimalPlaces, options.SignificantFigures))
            return AttributeValueHash{HashText(number->View(), mode)};
    }
    return AttributeValueHash{HashText(value, mode)};
}

}  // namespace

void TreeBuilder::StartDocument(XMLTree& document)
{
    m_document = &document;
    // The library's comparison mode is fixed before its loads, and its comparison reads no other.
    m_hashMode = m_session.variant == LoadVariant::Library ? m_session.options->Mode() : -1;
    document.KeepAllModes(m_hashMode < 0);
    m_line = 1;
    m_column = 1;
    m_elementCount = 0;
    m_parentPathHash = 0;
    m_open.clear();
    m_nameCache.fill(nullptr);  // the name table may have been cleared since the last document
    for (std::u16string& t : m_texts)
        if (t.capacity() > (1u << 20))
            std::u16string().swap(t);
    m_outside.clear();
    m_runStart = 0;
    m_runHasContent = false;
    m_progress = 0;
    m_version11Text = false;
    m_published.store(0, std::memory_order_relaxed);
    m_notices.clear();
    m_attention.store(false, std::memory_order_relaxed);
    m_failed = m_outOfMemory = false;
    m_faultText.clear();
}

void TreeBuilder::Apply(const EventBatch& batch) noexcept
{
    if (m_failed)
        return;
    EventReader events(batch);
    try {
        Build(events);
    } catch (const std::bad_alloc&) {
        m_outOfMemory = true;
        Fail(u"");
    } catch (...) {
        Fail(u"The document could not be built from the parser's events");
    }
    m_published.store(m_progress, std::memory_order_relaxed);
}

void TreeBuilder::Build(EventReader& events)
{
    while (!events.AtEnd() && !m_failed) {
        switch (events.Kind()) {
        case LoadEvent::Start:
            m_line = events.GetInt();
            m_column = events.GetInt();
            OnStart(events);
            break;
        case LoadEvent::End:
            m_line = events.GetInt();
            m_column = events.GetInt();
            OnEnd();
            break;
        case LoadEvent::Text:
            OnText(events.GetString());
            break;
        }
    }
}

void TreeBuilder::Idle() noexcept
{
    if (m_failed)
        return;
    while (PrepareMemory()) {
    }
}

bool TreeBuilder::PrepareMemory() noexcept
{
    // m_document changes only between loads, never while the two threads run.
    if (!m_document)
        return false;
    try {
        return m_document->PrepareAhead();
    } catch (const std::bad_alloc&) {
        // The memory will be asked for again when it is needed, and the failure reported then.
        return false;
    }
}

std::vector<TreeBuilder::Notice> TreeBuilder::TakeNotices()
{
    std::vector<Notice> notices;
    notices.swap(m_notices);
    m_attention.store(m_failed, std::memory_order_relaxed);
    return notices;
}

void TreeBuilder::AddNotice(std::u16string_view text, std::u16string_view caption)
{
    m_notices.push_back({std::u16string(text), std::u16string(caption)});
    m_attention.store(true, std::memory_order_relaxed);
}

void TreeBuilder::Fail(std::u16string_view text)
{
    m_failed = true;
    m_faultText = text;
    m_attention.store(true, std::memory_order_relaxed);
}

// Character data is kept as it came, per open element; each run (the data between two tags) is
// noted with its trimmed part and the child it stands before. The element's text is the trimmed
// runs joined; a mixed element also keeps its runs as they stood (FinishElement).
void TreeBuilder::FlushRun()
{
    if (m_open.empty()) {
        m_outside.clear();
        m_runHasContent = false;
        return;
    }
    const size_t depth = m_open.size() - 1;
    const std::u16string& target = m_texts[depth];
    if (target.size() > m_runStart) {
        RunMark run;
        run.before = m_open.back().node->childCount;
        run.rawStart = m_runStart;
        run.rawEnd = target.size();
        run.trimStart = run.trimEnd = target.size();
        if (m_runHasContent) {
            size_t end = target.size();
            while (end > m_trimStart && target[end - 1] <= 0x20)
                --end;
            run.trimStart = m_trimStart;
            run.trimEnd = end;
            m_progress += end - m_trimStart;
            ++m_nonBlankRuns[depth];
        }
        m_runs[depth].push_back(run);
    }
    m_runHasContent = false;
}

void TreeBuilder::OnText(std::u16string_view chars)
{
    std::u16string& target = m_open.empty() ? m_outside : m_texts[m_open.size() - 1];
    if (!m_runHasContent) {
        size_t i = 0;
        while (i < chars.size() && chars[i] <= 0x20)
            ++i;
        if (i < chars.size()) {
            m_runHasContent = true;
            m_trimStart = target.size() + i;
        }
    }
    if (!m_open.empty())
        target.append(chars);
}

XMLNode* TreeBuilder::CreateElement(std::u16string_view name)
{
    const HashItem* entry = nullptr;
    if (name.empty()) {
        AddNotice(u"Element Name is empty", u"XML Error");
    } else {
        const size_t slot = (name.size() * 31u + name.front() + name.back() * 7u) % kNameCacheSlots;
        const HashItem* cached = m_nameCache[slot];
        if (cached && cached->Form() == name) {
            entry = cached;
        } else {
            entry = m_session.names->Intern(name, m_session.options->XMLElementCaseSensitive != 0);
            m_nameCache[slot] = entry;
        }
        if (!entry)
            AddNotice(u"Element is empty", u"XML Error");
    }
    return m_document->Create(entry, m_parentPathHash, m_line, static_cast<uint32_t>(std::max(m_column, 0)));
}

void TreeBuilder::OnStart(EventReader& events)
{
    FlushRun();
    XMLNode* node = CreateElement(events.GetString());
    m_progress += 20;
    const LoadRule rule = m_session.hooks->FindRule(*node);
    AddAttributes(*node, rule, events, events.Get32());
    m_parentPathHash = node->pathHash;
    m_document->AppendChild(m_open.empty() ? nullptr : m_open.back().node, node);
    m_open.push_back({node, rule});
    if (m_texts.size() < m_open.size()) {
        m_texts.resize(m_open.size());
        m_runs.resize(m_open.size());
        m_nonBlankRuns.resize(m_open.size());
    }
    m_texts[m_open.size() - 1].clear();
    m_runs[m_open.size() - 1].clear();
    m_nonBlankRuns[m_open.size() - 1] = 0;
    m_runStart = 0;
    m_runHasContent = false;
}

void TreeBuilder::AddAttributes(XMLNode& node, const LoadRule& rule, EventReader& events, uint32_t count)
{
    const CompareOptions& options = *m_session.options;
    LoadHooks& hooks = *m_session.hooks;
    const bool caseSensitive = options.XMLAttributeCaseSensitive != 0;
    XMLNode* shadow = nullptr;
    // Hashes are added up here and stored in the records' kept modes at the end.
    uint64_t attrHash[kModes] = {};
    uint64_t shadowHash[kModes] = {};
    if (rule.ignoresSpecified && rule.hasCondition) {
        shadow = m_document->CreateDetached();
        node.partner = shadow;
        node.partnerIsShadow = 1;
    }
    // The attribute text is measured always (progress, its bound) and written only when kept.
    const bool keep = m_session.keepAttrText;
    size_t length = 0;
    m_attrText.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const std::u16string_view name = events.GetString();
        const std::u16string_view value = events.GetString();
        length += name.size() + value.size() + 4;
        if (keep) {
            m_attrText.append(name).append(1, u'=').append(1, kAttrOpenQuote).append(value);
            m_attrText.append(1, kAttrCloseQuote).append(1, u' ');
        }
        const uint32_t hash = NameHash32(name, caseSensitive);
        if (rule.hasCondition && !(node.ignoreFlags & kConditionEvaluated))
            node.ignoreFlags = static_cast<uint8_t>((node.ignoreFlags | hooks.EvaluateCondition(rule, hash, value)) & 0xF0);
        if (hooks.IsCommonIgnored(hash)) {
            node.ignoreFlags |= kIgnoreAttributeDropped;
            continue;
        }
        const AttributeValueHash valueHash = ValueHashOf(value, options, m_hashMode);
        if (shadow)
            shadow->attrWeight += AddAttributeHash(shadowHash, name, hash, valueHash, caseSensitive);
        if (rule.ignoresSpecified && hooks.Lists(rule, hash))
            continue;
        node.attrWeight += AddAttributeHash(attrHash, name, hash, valueHash, caseSensitive);
        if (hooks.IsKeyAttribute(node, hash, name)) {
            uint64_t key[kModes] = {};
            AddAttributeHash(key, name, hash, valueHash, caseSensitive);
            m_document->SetKeyAttrHash(node, key);
        }
    }
    for (int m = FirstMode(); m < EndMode(); ++m) {
        node.AttrHashRef(m) += attrHash[m];
        if (shadow)
            shadow->AttrHashRef(m) += shadowHash[m];
    }
    if (length == 0)
        return;
    --length;  // no space after the last attribute
    m_progress += length;
    if (length > UINT32_MAX)
        return Fail(u"The attributes of an element are longer than 4294967295 characters");
    if (!keep)
        return;
    m_attrText.pop_back();
    m_version11Text = m_version11Text || NeedsVersion11(m_attrText);
    node.attrText = m_document->pool.Copy(m_attrText);
    node.attrTextLength = static_cast<uint32_t>(m_attrText.size());
}

void TreeBuilder::OnEnd()
{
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

void TreeBuilder::HashOwnText(XMLNode& node, const LoadRule& rule, std::u16string_view text)
{
    if (rule.hasCondition && !(node.ignoreFlags & kConditionEvaluated))
        node.ignoreFlags =
            static_cast<uint8_t>((node.ignoreFlags | m_session.hooks->EvaluateCondition(rule, 0, text)) & 0xF0);
    const AttributeValueHash v = ValueHashOf(text, *m_session.options, m_hashMode);
    for (int m = FirstMode(); m < EndMode(); ++m)
        node.TextHashRef(m) = AddHalves(node.TextHashRef(m), v.isDate ? v.date : v.value.mode[m]);
    node.textWeight += v.isDate ? 10u : v.value.nonWhiteSpace;
}

std::u16string_view TreeBuilder::JoinedText(size_t depth)
{
    const std::u16string& raw = m_texts[depth];
    const std::vector<RunMark>& runs = m_runs[depth];
    if (m_nonBlankRuns[depth] == 0)
        return {};
    if (m_nonBlankRuns[depth] == 1) {
        for (const RunMark& run : runs) {
            if (run.trimEnd > run.trimStart)
                return std::u16string_view(raw).substr(run.trimStart, run.trimEnd - run.trimStart);
        }
    }
    m_joined.clear();
    for (const RunMark& run : runs)
        m_joined.append(raw, run.trimStart, run.trimEnd - run.trimStart);
    return m_joined;
}

void TreeBuilder::KeepRuns(XMLNode& node, size_t depth)
{
    const std::u16string_view raw = m_texts[depth];
    m_keptRuns.clear();
    for (const RunMark& run : m_runs[depth]) {
        TextRun kept;
        kept.before = run.before;
        kept.lead = raw.substr(run.rawStart, run.trimStart - run.rawStart);
        kept.piece = raw.substr(run.trimStart, run.trimEnd - run.trimStart);
        kept.trail = raw.substr(run.trimEnd, run.rawEnd - run.trimEnd);
        m_keptRuns.push_back(kept);
    }
    // The white space kept around the pieces may hold control characters the text lacks.
    m_version11Text = m_version11Text || NeedsVersion11(raw);
    m_document->SetTextRuns(node, m_keptRuns);
}

char16_t* TreeBuilder::StoreText(const XMLNode& node, size_t depth, std::u16string_view text)
{
    // A long text of an element without children is one piece of what was collected: the
    // collected string becomes the stored text, so the text is not held twice.
    std::u16string& raw = m_texts[depth];
    if (node.firstChild || m_nonBlankRuns[depth] != 1 || text.size() * sizeof(char16_t) <= StringPool::kLargeRequest
        || text.data() < raw.data() || text.data() + text.size() > raw.data() + raw.size())
        return m_document->pool.Copy(text);
    const size_t start = static_cast<size_t>(text.data() - raw.data());
    raw.resize(start + text.size());
    return m_document->pool.Adopt(std::move(raw), start);
}

void TreeBuilder::FinishElement(OpenElement& open)
{
    XMLNode& node = *open.node;
    node.endColumn = Capped16(m_column);
    node.lineSpan = Capped16(int64_t(m_line) - (int64_t(node.line) + 1));
    const std::u16string_view text = JoinedText(m_open.size() - 1);
    if (!text.empty()) {
        if (text.size() > UINT32_MAX)
            return Fail(u"The text of an element is longer than 4294967295 characters");
        if (m_session.keepText) {
            m_version11Text = m_version11Text || NeedsVersion11(text);
            node.text = StoreText(node, m_open.size() - 1, text);
        }
        node.textLength = static_cast<uint32_t>(text.size());
        HashOwnText(node, open.rule, text);
        if (m_session.keepText && node.firstChild)
            KeepRuns(node, m_open.size() - 1);
    }
    if (node.partnerIsShadow) {
        const XMLNode* shadow = node.partner;
        if (!m_session.hooks->SpecifiedStayIgnored(open.rule, node)) {
            for (int m = FirstMode(); m < EndMode(); ++m)
                node.AttrHashRef(m) = shadow->AttrHash(m);
            node.attrWeight = shadow->attrWeight;
        }
        node.partner = nullptr;
        node.partnerIsShadow = 0;
    }
    // Children left out of every group would be compared as missing: such a document fails to
    // load rather than giving a wrong answer.
    if (!m_document->BuildChildGroups(node)) {
        AddNotice(u"Too many elements", u"Application Error");
        return Fail(u"An element has more than 32767 distinct child names");
    }
    m_session.hooks->ElementEnded(node, open.rule);
    if (m_session.variant == LoadVariant::Library) {
        // Summaries are added up as each element ends: every counted child has added itself to
        // this element at its own end tag, while its record was at hand, rather than in a walk
        // over all the children now. Children change state afterwards only when this element's
        // rule ignores it, and then with it: it counts none of them.
        if (node.ignoreState != kCompared) {
            ClearSummary(node);
            return;
        }
        if (m_open.size() >= 2) {
            const CompareOptions& options = *m_session.options;
            AddToSummary(*m_open[m_open.size() - 2].node, node,
                         {options.Mode(), options.IgnoreAttributes != 0, options.IgnoreValues != 0}, *m_session.hooks);
        }
    }
}

void TreeBuilder::AddDocumentItem()
{
    XMLNode* item = m_document->Create(NameTable::DocumentItem(), 0, 0, 0);
    item->descendantCount = m_elementCount - 1;
    item->endColumn = Capped16(m_column);
    item->lineSpan = Capped16(int64_t(m_line) - (int64_t(item->line) + 1));
    item->partner = item;
    m_document->documentItem = item;
}

void TreeBuilder::EndDocument(int32_t line, int32_t column)
{
    m_line = line;
    m_column = column;
    if (m_elementCount >= 2)
        AddDocumentItem();
    // Large scratch texts are not held through the comparison that follows.
    for (std::u16string& t : m_texts)
        if (t.capacity() > (1u << 20))
            std::u16string().swap(t);
    m_document->elementCount = m_elementCount;
    m_document->lineCount = static_cast<uint32_t>(std::max(m_line, 0));
    // Every text the document holds went through this builder.
    m_document->mayHoldVersion11Text = m_version11Text;
}

}  // namespace velmark
