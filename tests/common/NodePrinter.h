#pragma once
// Readable failure output for element pointers: GoogleTest and QCOMPARE show an element as its
// path of names from the document element, "root/list/i#2" being the second child named i (the
// path language of the pane fixture's Find), instead of an address. Found by argument-dependent
// lookup, so a test only has to include this header.
#include "engine/model/XMLNode.h"
#include "platform/Utf.h"

#include <ostream>
#include <string>

namespace velmark {

// "root/list/i#2"; "(null)" for no element.
inline std::string ElementPath(const XMLNode* node)
{
    if (!node)
        return "(null)";
    std::string path;
    for (const XMLNode* n = node; n; n = n->parent) {
        int same = 1;
        if (n->parent)
            for (const XMLNode* s = n->parent->firstChild; s && s != n; s = s->nextSibling)
                same += s->NameId() == n->NameId() ? 1 : 0;
        std::string step = n->NameForm().empty() ? std::string("?") : ToUtf8(n->NameForm());
        if (same > 1)
            step += "#" + std::to_string(same);
        path = path.empty() ? step : step + "/" + path;
    }
    return path;
}

inline void PrintTo(const XMLNode* node, std::ostream* os) { *os << ElementPath(node); }
inline void PrintTo(XMLNode* node, std::ostream* os) { *os << ElementPath(node); }
inline void PrintTo(NodeLink link, std::ostream* os) { *os << ElementPath(link); }

}  // namespace velmark
