/*
 * Builds partnered copies of elements and copies content between partners. Copies start with no
 * children, and `AppendChild` builds them up. `CopyChildren` walks the source with a stack of
 * (source, copy) pairs and fixes each path hash after appending. `CopyContentDown` walks the
 * target depth-first and takes a partner's own content only where it differs.
 */
#include "visual/navigation/ElementOperations.h"

#include "engine/compare/Identity.h"

#include <utility>
#include <vector>

namespace velmark {

XMLNode* CloneElement(XMLTree& into, XMLNode& source)
{
    XMLNode* copy = into.CloneInto(source, into);
    copy->childCount = 0;
    return copy;
}

uint32_t CopyChildren(XMLTree& into, XMLNode& source, XMLNode& copy)
{
    uint32_t copied = 0;
    std::vector<std::pair<XMLNode*, XMLNode*>> pending{{&source, &copy}};
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        for (XMLNode* child = from->firstChild; child; child = child->nextSibling) {
            XMLNode* c = CloneElement(into, *child);
            into.AppendChild(to, c);
            // The path hash depends on the new parent, so it is computed after appending.
            c->RecomputePathHash();
            ++copied;
            if (child->firstChild)
                pending.emplace_back(child, c);
        }
    }
    return copied;
}

void CopyContentDown(XMLTree& document, XMLNode& top, const EngineSettings& settings)
{
    std::vector<XMLNode*> pending{&top};
    while (!pending.empty()) {
        XMLNode* n = pending.back();
        pending.pop_back();
        XMLNode* partner = n->Partner();
        if (partner && !OwnContentEqual(*n, partner, settings))
            document.CopyContentFrom(*n, *partner);
        // The walk goes below an element only when it is flagged changed; subtrees under unchanged
        // elements are not visited.
        if ((n->diffFlags & kDiffChanged) && n->firstChild) {
            for (XMLNode* c = n->firstChild; c; c = c->nextSibling)
                pending.push_back(c);
        }
    }
}

}  // namespace velmark
