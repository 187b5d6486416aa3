#pragma once
// What the "Key Attribute" dialog shows and what its OK does, without the widgets.
#include "engine/rules/Rules.h"

#include <string>
#include <vector>

namespace velmark {

struct XMLNode;

struct KeyAttributeForm {
    std::u16string title;
    bool keyAttribute = false;             // 1602: the definition applies to this element
    std::vector<std::u16string> attributes;  // list 1598
    int selected = -1;                     // the selected attribute, -1 none
};

KeyAttributeForm OpenKeyAttributeForm(const Rules& rules, const XMLNode& element, bool attributeCaseSensitive);

// The definition becomes this element and the selected attribute when the box is checked and an
// attribute is selected; otherwise it is unset. reloadNeeded is then set exactly when the
// exclusive-or of path hash, attribute hash and element name id changed.
void ApplyKeyAttributeForm(Rules& rules, const XMLNode& element, const KeyAttributeForm& form);

}  // namespace velmark
