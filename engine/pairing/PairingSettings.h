#pragma once
// What attribute pairing and highlight runs depend on, taken from the settings record and the
// process's ignore rules when an element is drawn or written.
#include <cstdint>

namespace velmark {

struct CompareOptions;
class IgnoreRuleTable;

struct PairingSettings {
    int mode = 0;                         // comparison mode 0..3: bit 0 blanks, bit 1 letter case
    bool highlightChars = false;          // differences by character (else by word)
    bool attributeCaseSensitive = true;   // attribute names hashed with their letter case
    const IgnoreRuleTable* rules = nullptr;  // common ignored attributes and element rules; may be null

    bool IgnoresCase() const { return (mode & 2) != 0; }

    // `mode` from FlagComparsion, `highlightChars` from HighlightChars, `attributeCaseSensitive`
    // from XMLAttributeCaseSensitive. `rules` must outlive the use of the result.
    static PairingSettings From(const CompareOptions& options, const IgnoreRuleTable* rules);
};

}  // namespace velmark
