/*
 * Splits an element's attribute text into items bounded by the U+08FE and U+08FF quotes, hashes
 * each name and value, and marks attributes an ignore rule covers. It then pairs the element's
 * items with its partner's by name and turns their states into highlight runs or a list of changed
 * attributes. Items hold only offsets into the element's AttrText, so the element must outlive
 * them. PairAttributes must follow the split, and CollectAttributes reads the states that pairing
 * sets.
 */
#include "engine/pairing/AttributeItems.h"

#include "engine/model/Hashing.h"
#include "engine/model/XMLNode.h"
#include "engine/pairing/CharDifferences.h"
#include "engine/pairing/SpanHash.h"
#include "engine/rules/IgnoreRuleTable.h"

namespace velmark {
namespace {

// Which attributes of one element are ignored: looked up once per element.
class IgnoredAttributes {
public:
    IgnoredAttributes(const XMLNode& element, const PairingSettings& settings)
    {
        // Without a rule table, no attribute counts as ignored.
        const IgnoreRuleTable* table = settings.rules;
        if (!table)
            return;
        if (element.ignoreFlags & kIgnoreAttributeDropped)
            m_common = table;
        if (element.ignoreFlags & kIgnoreSpecifiedAttributes) {
            // The element's own rule counts only when one is found and it ignores specified
            // attributes.
            const int index = table->FindRuleIndex(element.NameId(), element.pathHash);
            if (index >= 0 && table->At(static_cast<size_t>(index)).IgnoresSpecified())
                m_rule = &table->At(static_cast<size_t>(index));
        }
    }

    bool Contains(uint32_t nameHash) const
    {
        return (m_common && m_common->IsCommonIgnored(nameHash)) || (m_rule && m_rule->Lists(nameHash));
    }

private:
    const IgnoreRuleTable* m_common = nullptr;
    const IgnoreRule* m_rule = nullptr;
};

// Looks for the partner item of `item` (own item number `n`) from position `s` on; `s` moves
// past a found item that stood there, so lists in the same order on both sides pair in one pass.
void PairByName(AttributeItem& item, size_t n, AttributeItems& partner, size_t& s)
{
    // Partner items that are already paired or ignored are skipped. Requiring an equal nameSpan as
    // well as an equal nameHash rejects hash collisions between names of different length.
    for (size_t k = s; k < partner.count; ++k) {
        AttributeItem& other = partner.items[k];
        if (other.state != kAttrUnpaired || other.nameHash != item.nameHash || other.nameSpan != item.nameSpan)
            continue;
        item.state = other.state = item.valueHash == other.valueHash ? kAttrEqual : kAttrValueChanged;
        item.pairedWith = static_cast<int32_t>(k);
        other.pairedWith = static_cast<int32_t>(n);
        // `s` moves only when the match stood at `s`. For partner order a, b, own order a, b gives
        // s = 1 and then 2. Own order b, a finds b at index 1 with s still 0, then a at index 0,
        // so s becomes 1.
        if (k == s)
            ++s;
        return;
    }
}

void AddItemRuns(const AttributeItems& own, const AttributeItems& partner, const AttributeItem& item,
                 const PairingSettings& settings, HighlightRuns& runs)
{
    switch (item.state) {
    case kAttrValueChanged:
        // Changed characters are shown only with highlightChars; otherwise the whole value is one
        // run of kind 1.
        if (settings.highlightChars && item.pairedWith >= 0)
            AddCharDifferenceRuns(own.Value(item), partner.Value(partner[static_cast<size_t>(item.pairedWith)]),
                                  settings.IgnoresCase(), item.ValueStart(), runs);
        else
            AddRun(runs, item.ValueStart(), item.ValueLength(), kRunChangedValue);
        break;
    case kAttrUnpaired:
    case kAttrIgnored:
        // The state value doubles as the run kind (2 unpaired, 3 ignored), and the run covers
        // name, "=", both quotes and value.
        AddRun(runs, item.start, item.nameSpan + item.valueSpan, item.state);
        break;
    default:
        break;
    }
}

}  // namespace

std::u16string_view AttributeItems::Name(const AttributeItem& item) const
{
    // NameLength drops the "=" and the opening quote from nameSpan.
    return element->AttrText().substr(item.start, item.NameLength());
}

std::u16string_view AttributeItems::Value(const AttributeItem& item) const
{
    return element->AttrText().substr(item.ValueStart(), item.ValueLength());
}

std::u16string_view AttributeItems::Raw(const AttributeItem& item) const
{
    return element->AttrText().substr(item.start, item.nameSpan + item.valueSpan);
}

void SplitAttributes(const XMLNode& element, AttributeList list, const PairingSettings& settings, AttributeItems& out)
{
    out.element = &element;
    out.count = 0;
    const std::u16string_view text = element.AttrText();
    if (list == AttributeList::Empty || text.empty())
        return;
    const IgnoredAttributes ignored(element, settings);
    size_t p = 0;
    // The split stops at 400 items or at an attribute with no closing quote.
    while (p < text.size() && out.count < AttributeItems::kCapacity) {
        const size_t open = text.find(kAttrOpenQuote, p);
        const size_t close = open == std::u16string_view::npos ? open : text.find(kAttrCloseQuote, open + 1);
        if (close == std::u16string_view::npos)
            break;  // the attribute text was cut inside this attribute
        AttributeItem& item = out.items[out.count++];
        item.start = static_cast<uint32_t>(p);
        // Example: for id=U+08FE x1 U+08FF at p 0, open is 3 and close is 6. That gives nameSpan
        // 4, valueSpan 3, ValueStart 4 and ValueLength 2, and the next p is 7, or 8 after the
        // single space.
        item.nameSpan = static_cast<uint32_t>(open + 1 - p);
        item.valueSpan = static_cast<uint32_t>(close - open);
        item.nameHash = NameHash32(out.Name(item), settings.attributeCaseSensitive);
        item.valueHash = SpanHash(out.Value(item), settings.mode);
        // The name hash follows attributeCaseSensitive, and the value hash follows the comparison
        // mode.
        item.state = ignored.Contains(item.nameHash) ? kAttrIgnored : kAttrUnpaired;
        item.pairedWith = -1;
        p = close + 1;
        if (p < text.size() && text[p] == u' ')
            ++p;
    }
}

void SplitPair(const XMLNode& element, AttributeList list, const PairingSettings& settings, AttributePair& pair)
{
    const XMLNode* partner = element.Partner();
    pair.built = partner != nullptr;
    // Without a partner, the own list stays empty with `element` still set, and `built` stays
    // false.
    SplitAttributes(element, pair.built ? list : AttributeList::Empty, settings, pair.own);
    pair.partner.element = partner;
    pair.partner.count = 0;
    if (partner)
        SplitAttributes(*partner, list, settings, pair.partner);
}

size_t PairAttributes(AttributePair& pair, const PairingSettings& settings, HighlightRuns* runs)
{
    if (runs)
        runs->Clear();
    // When attributes are ignored, `runs` is still cleared and nothing is paired.
    if (!pair.built || (pair.own.element->ignoreFlags & kIgnoreAttributes))
        return 0;
    // `s` carries over from one own item to the next, so partner items already passed are not
    // scanned again.
    size_t s = 0;  // partner items before s are paired already
    for (size_t n = 0; n < pair.own.count; ++n) {
        AttributeItem& item = pair.own.items[n];
        // Items paired by an earlier call keep their state and still add their runs, so a repeated
        // call gives the same runs.
        if (item.state == kAttrUnpaired)
            PairByName(item, n, pair.partner, s);
        if (runs)
            AddItemRuns(pair.own, pair.partner, item, settings, *runs);
    }
    return runs ? runs->size() : 0;
}

size_t CollectAttributes(const AttributeItems& items, std::u16string& out, Declarations declarations)
{
    const bool namespaceDeclarations = declarations == Declarations::Always;
    out.clear();
    for (const AttributeItem& item : items) {
        // The limit is checked before an attribute is added, so the result can exceed
        // kCollectLimit by up to one attribute plus its space.
        if (out.size() >= kCollectLimit)
            break;
        // State 2 also means not yet paired, so before PairAttributes every attribute that is not
        // ignored is listed.
        const bool changed = item.state == kAttrValueChanged || item.state == kAttrUnpaired;
        if (changed || (namespaceDeclarations && items.Name(item).starts_with(u"xmlns"))) {
            out.push_back(u' ');
            out.append(items.Raw(item));
        }
    }
    return out.size();
}

}  // namespace velmark
