/*
 * The default hooks answer no to everything: no rule, a condition result of 0, no ignored, listed
 * or key attribute, no key child, and no action at an element's end.
 */
#include "engine/loader/LoadHooks.h"

namespace velmark {

LoadRule LoadHooks::FindRule(const XMLNode&) { return {}; }

uint8_t LoadHooks::EvaluateCondition(const LoadRule&, uint32_t, std::u16string_view) { return 0; }

bool LoadHooks::IsCommonIgnored(uint32_t) { return false; }

bool LoadHooks::Lists(const LoadRule&, uint32_t) { return false; }

bool LoadHooks::IsKeyAttribute(const XMLNode&, uint32_t, std::u16string_view) { return false; }

bool LoadHooks::SpecifiedStayIgnored(const LoadRule&, const XMLNode&) { return false; }

void LoadHooks::ElementEnded(XMLNode&, const LoadRule&) {}

bool LoadHooks::IsKeyChild(const XMLNode&, const XMLNode&) { return false; }

LoadHooks& NoLoadHooks()
{
    // One shared instance, since it holds no state.
    static LoadHooks none;
    return none;
}

}  // namespace velmark
