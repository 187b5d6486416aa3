#pragma once
// Iterative walks over an element and its descendants: no depth of nesting grows the stack.
#include "engine/model/XMLNode.h"

namespace velmark {

// Visits `top` and its descendants, each parent before its children.
template <class Visit>
void ForEachPreOrder(XMLNode* top, Visit&& visit)
{
    for (XMLNode* n = top; n;) {
        visit(*n);
        if (n->firstChild) {
            n = n->firstChild;
            continue;
        }
        while (n != top && !n->nextSibling)
            n = n->parent;
        n = (n == top) ? nullptr : n->nextSibling;
    }
}

// Visits the descendants of `top` and then `top`, each child before its parent. `visit` may not
// change the links of the records it has not visited yet.
template <class Visit>
void ForEachPostOrder(XMLNode* top, Visit&& visit)
{
    if (!top)
        return;
    XMLNode* n = top;
    while (n->firstChild)
        n = n->firstChild;
    for (;;) {
        XMLNode* next = nullptr;
        const bool last = (n == top);
        if (!last) {
            if (n->nextSibling) {
                next = n->nextSibling;
                while (next->firstChild)
                    next = next->firstChild;
            } else {
                next = n->parent;
            }
        }
        visit(*n);
        if (last)
            return;
        n = next;
    }
}

}  // namespace velmark
