/*
 * Fills the "Key Attribute" form from the rules' single key attribute definition and an element,
 * and writes the form back. Reload is flagged by comparing a fingerprint taken before and after
 * the change.
 */
#include "visual/dialogs/KeyAttributeForm.h"

#include "engine/UpperCase.h"
#include "engine/model/XMLNode.h"
#include "visual/dialogs/DialogSupport.h"

#include <algorithm>

namespace velmark {
namespace {

bool SameName(std::u16string_view a, std::u16string_view b, bool caseSensitive)
{
    if (caseSensitive)
        return a == b;
    // Without case sensitivity, names of equal length are compared one UTF-16 unit at a time after
    // UpperCase.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return UpperCase(x) == UpperCase(y); });
}

uint32_t Fingerprint(const KeyAttributeDef& d)
{
    return static_cast<uint32_t>(d.pathHash) ^ d.attributeHash ^ static_cast<uint32_t>(d.nameId);
}

}  // namespace

KeyAttributeForm OpenKeyAttributeForm(const Rules& rules, const XMLNode& element, bool attributeCaseSensitive)
{
    const KeyAttributeDef& def = rules.KeyAttribute();
    KeyAttributeForm f;
    f.title = u"Key Attribute: " + std::u16string(element.NameForm());
    f.keyAttribute = def.AppliesTo(element);
    f.attributes = AttributeNames(element.AttrText());
    // An attribute is preselected only when the definition applies to this element. The first
    // matching name wins, and if no name matches, selected stays -1.
    if (f.keyAttribute) {
        for (size_t i = 0; i < f.attributes.size(); ++i)
            if (SameName(f.attributes[i], def.attributeName, attributeCaseSensitive)) {
                f.selected = static_cast<int>(i);
                break;
            }
    }
    return f;
}

void ApplyKeyAttributeForm(Rules& rules, const XMLNode& element, const KeyAttributeForm& f)
{
    KeyAttributeDef& def = rules.KeyAttribute();
    const uint32_t before = Fingerprint(def);
    // A checked box with no valid selection clears the definition, the same as an unchecked box.
    if (f.keyAttribute && f.selected >= 0 && f.selected < static_cast<int>(f.attributes.size()))
        def.SetFromElement(element, f.attributes[f.selected]);
    else
        def.Clear();
    rules.SetReloadNeeded(Fingerprint(def) != before);
}

}  // namespace velmark
