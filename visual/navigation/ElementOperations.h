#pragma once
// The editing commands that copy content from one pane into the other: the source is the
// selected element of one pane, the target the current element of the other.
//
//   Replace Element with: the target and its subtree give way to a copy of the source's subtree.
//   Synchronize Elements: each paired element from the target down takes its partner's text and
//     attributes where they differ; nothing is added or removed.
//   Insert Element: a copy of the source's subtree is inserted right after the target.
//
// Copies are partnered with their sources, carry path hashes from their new parents and count
// exactly the children appended to them.
#include "engine/compare/EngineSettings.h"
#include "engine/model/XMLTree.h"

namespace velmark {

enum class ElementOperation { Replace, Synchronize, Insert };

// A copy of `source` alone in `into` (partnered with it), with no children yet.
XMLNode* CloneElement(XMLTree& into, XMLNode& source);
// Appends copies of every descendant of `source` below `copy`, in order, with their path hashes.
// Returns the number of elements copied.
uint32_t CopyChildren(XMLTree& into, XMLNode& source, XMLNode& copy);
// Synchronize's content copy from `top` down (see above); `settings` decide what differs.
void CopyContentDown(XMLTree& document, XMLNode& top, const EngineSettings& settings);

}  // namespace velmark
