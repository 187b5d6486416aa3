#pragma once
// Whether a document can make any use of the parser's schema processing, read off its raw bytes
// before the parse. Schema processing looks up a grammar at every start tag, which costs about a
// tenth of a parse; a document that cannot name the schema-instance namespace gets the same
// events, messages and positions without it, so its load leaves it off.
//
// The answer errs towards "may": a document may use schemas unless
//   - its bytes read ASCII characters as single bytes (no byte order mark but UTF-8's, a first
//     character '<' or white space, and a declared encoding, if any, of the ASCII family),
//   - it has no document type declaration (the only way to default an attribute or to bring in
//     text from another entity),
//   - it does not spell "XMLSchema-instance", and
//   - no tag that declares a namespace holds a character reference (the one way left to spell
//     that name).
#include <string>
#include <string_view>

namespace velmark {

bool MayUseSchemas(std::string_view bytes);

// The same for the file at `path` (UTF-8), read stretch by stretch and only while the system
// holds it in memory already; true when it cannot be read, or not without the disk, and for a
// file under 64 KB, whose parse gains less than one more reading of it costs.
bool FileMayUseSchemas(const std::string& path);

}  // namespace velmark
