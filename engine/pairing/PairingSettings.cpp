/*
 * Turns the settings record into a PairingSettings; each flag becomes true when its setting is
 * nonzero, and the rule table pointer is kept as given.
 */
#include "engine/pairing/PairingSettings.h"

#include "engine/options/CompareOptions.h"

namespace velmark {

PairingSettings PairingSettings::From(const CompareOptions& options, const IgnoreRuleTable* rules)
{
    PairingSettings s;
    s.mode = options.Mode();
    s.highlightChars = options.HighlightChars != 0;
    s.attributeCaseSensitive = options.XMLAttributeCaseSensitive != 0;
    s.rules = rules;
    return s;
}

}  // namespace velmark
