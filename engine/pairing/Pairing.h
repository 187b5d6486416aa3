#pragma once
// Chief header of attribute pairing and character differences: which attributes and which
// characters of two matched elements differ, for drawing and for result documents.
//
// Everything works on one matched pair at a time, on demand, and stores nothing in the element
// records. Tables have fixed capacities and drop the excess silently: 400 attributes per
// element, 400 highlight runs per string, 4096 words per text; a list of changed attributes
// stops growing at 3836 units.
//
// Drawing one element E (and, likewise, its partner as the element of its own pair):
//   const PairingSettings ps = PairingSettings::From(options, &rules.IgnoreRules());
//   AttributePair pair;                                 // about 26 KB: reuse one where it matters
//   SplitPair(E, AttributeList::Filled, ps, pair);      // not built when E has no partner
//   HighlightRuns attrRuns, textRuns;
//   PairAttributes(pair, ps, &attrRuns);                // runs over E's attribute text
//   TextRuns(pair, ps, textRuns);                       // runs over E's text
//
// Writing the changed attributes of E and of its partner P (result document report):
//   SplitPair(E, AttributeList::Filled, ps, pair);
//   PairAttributes(pair, ps, nullptr);                  // states only
//   CollectAttributes(pair.partner, partnerList, Declarations::IfChanged); // in a comment when not empty
//   CollectAttributes(pair.own, ownList, top ? Declarations::Always : Declarations::IfChanged);  // E's start tag
#include "engine/model/XMLNode.h"
#include "engine/pairing/AttributeItems.h"
#include "engine/pairing/CandidateOrder.h"
#include "engine/pairing/CharDifferences.h"
#include "engine/pairing/HighlightRuns.h"
#include "engine/pairing/PairingSettings.h"
#include "engine/pairing/SpanHash.h"
#include "engine/pairing/TextRuns.h"
#include "engine/pairing/Tokens.h"
#include "engine/pairing/WordDifferences.h"
