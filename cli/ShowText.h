#pragma once
// The difference list as people read it on a terminal: one entry per difference with its kind,
// its path and position in each file and, for a changed element, what differs.
#include "cli/Differences.h"

#include <string>
#include <vector>

namespace velmark {

// One entry, for example (plain):
//   changed /catalog/book[2]/price  (first 12:14, second 12:14)
//       @currency: "USD" -> "EUR"
//       text: "10.50" -> "11.00"
//   deleted /catalog/book[3]  (first 20:3)
// With `color`, kinds and the differing characters are coloured with ANSI sequences. Every value
// and path is escaped (EscapeForTerminal) and long values are shortened around their changes.
std::string ShowText(const std::vector<Difference>& differences, bool color);

}  // namespace velmark
