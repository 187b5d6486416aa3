#pragma once
// The differences of two compared documents as a list a person reads: one entry per deleted,
// added and changed element (and, when asked, ignored one), in document order of the first
// document, the second document's added elements at their place among them (after the partner
// of their nearest preceding sibling that has one). Each entry keeps its elements and their
// paths ("/catalog/book[2]/price": a position among same-named siblings only where there are
// several); what changed in a changed pair is worked out on demand (ChangesOf), so a long list
// stays small. The walk goes down into pairs that are not identical only.
#include "engine/compare/EngineSettings.h"
#include "engine/model/XMLNode.h"
#include "engine/pairing/PairingSettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmark {

struct ListedDifference {
    enum class Kind : uint8_t { Deleted, Added, Changed, Ignored };

    Kind kind = Kind::Changed;
    const XMLNode* first = nullptr;   // in the first document (null for an added element)
    const XMLNode* second = nullptr;  // in the second document (null for a deleted one)
    std::u16string firstPath;
    std::u16string secondPath;

    // The element whose place the entry shows first: `first` when present.
    const XMLNode* Main() const { return first ? first : second; }
    const std::u16string& MainPath() const { return first ? firstPath : secondPath; }
};

// "deleted", "added", "changed", "ignored".
const char* ListedKindName(ListedDifference::Kind kind);

// The list for the compared documents `first` and `second` (either may be null).
std::vector<ListedDifference> ListDifferences(const XMLNode* first, const XMLNode* second,
                                              const EngineSettings& engine, bool withIgnored);

// One value of a changed pair: the element's name ("name"), an attribute ("@currency") or the
// text ("text"). An attribute present on one side only has no value on the other.
struct ChangedValue {
    std::u16string label;
    bool hasOld = false;
    bool hasNew = false;
    std::u16string oldValue;
    std::u16string newValue;
};

// What differs between the matched elements `a` and `b` themselves (children not looked at),
// attributes in `a`'s order, then those only `b` has.
std::vector<ChangedValue> ChangesOf(const XMLNode& a, const XMLNode& b, const EngineSettings& engine,
                                    const PairingSettings& pairing);

// One line for a changed pair: `name: "a" -> "b"; @id: "1" -> (none); text: "x" -> "y"`, each
// value cut to `valueLength` units with "..." (control characters shown as blanks).
std::u16string ChangesLine(const std::vector<ChangedValue>& changes, size_t valueLength = 40);

}  // namespace velmark
