#pragma once
// What every list of ignore rules and keys shares: the element name table that turns paths into
// (name id, path hash) pairs, the settings whose case rules decide how names are hashed, and the
// flag that says the documents must be loaded again before a change takes effect.
#include "engine/model/NameTable.h"
#include "engine/options/CompareOptions.h"

namespace velmark {

struct RuleContext {
    NameTable& names;               // the process's element name table; outlives documents
    const CompareOptions& options;  // read at each call: XMLElementCaseSensitive, XMLAttributeCaseSensitive
    // Set when a change is applied only while loading (specified attributes, conditions, common
    // ignored attributes, the key attribute). The visual program clears it before each command.
    bool reloadNeeded = false;

    bool ElementCaseSensitive() const { return options.XMLElementCaseSensitive != 0; }
    bool AttributeCaseSensitive() const { return options.XMLAttributeCaseSensitive != 0; }
};

}  // namespace velmark
