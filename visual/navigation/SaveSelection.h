#pragma once
// Saving from the window: the current element with its subtree (568) or a result document of
// the last comparison starting at it (980-986), through the same writer the library uses, so
// a kind saved here is byte for byte what the library writes for the same pair and settings.
// The file is replaced only once it is complete.
#include "engine/model/XMLTree.h"

#include <string>
#include <string_view>

namespace velmark {

class Comparison;
class MessageRouter;
class Rules;
struct CompareOptions;

// Writes the document of `command` from `start` (an element of `document`) to `path`, with
// ".xml" appended when the name holds no "."; the encoding is the settings' with UseEncoding,
// else the document's own; the DOCTYPE is repeated only from the document element. A failure
// is reported through `router` ("ProcessWtiteToFile") and returns false.
bool SaveSelection(int command, XMLNode& start, const XMLTree& document, std::u16string_view path,
                   const CompareOptions& options, const Comparison& comparison, const Rules& rules,
                   MessageRouter& router);

// The name a save writes to.
std::u16string SavedName(std::u16string_view path);

}  // namespace velmark
