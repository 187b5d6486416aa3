#include "visual/navigation/NavigationTargets.h"

#include "visual/navigation/DifferenceKinds.h"

#include <algorithm>

namespace velmark {

namespace {

// The three searches of a walk. Each has a descent test (whose subtrees it enters) and a stop
// test; an element that passes neither is neither entered nor stopped at, so the sibling links
// skip it without changing where a walk ends.
enum class Search { Difference, Unmatched, Changed };

uint8_t DescentMask(Search s)
{
    switch (s) {
    case Search::Unmatched:
        return kKindUnmatchedBelow;
    case Search::Changed:
        return kKindChanged;
    case Search::Difference:
        break;
    }
    return kKindUnmatched | kKindChanged;
}

uint8_t StopMask(Search s)
{
    switch (s) {
    case Search::Unmatched:
        return kKindUnmatched;
    case Search::Changed:
        return kKindChanged;
    case Search::Difference:
        break;
    }
    return kKindUnmatched | kKindChanged;
}

// Steps of the walks over one document.
class Stepper {
public:
    Stepper(const SiblingIndex& index, const EngineSettings& settings) : m_index(index), m_settings(settings) {}

    uint8_t Kinds(const XMLNode& n) const { return KindsOf(n, m_settings); }
    bool Stops(Search s, const XMLNode& n) const { return (Kinds(n) & StopMask(s)) != 0; }

    // Document order: the first child when descent is allowed and the element passes the
    // descent test, else the next sibling, else the next sibling of the nearest ancestor that
    // has one. The depth goes up by 1 on a descent and down by 1 (not below 0) per ancestor.
    XMLNode* Forward(XMLNode* e, bool descend, Search s, int& depth) const
    {
        const uint8_t relevant = descend ? (DescentMask(s) | StopMask(s)) : StopMask(s);
        if (descend && e->firstChild && (Kinds(*e) & DescentMask(s))) {
            if (XMLNode* child = m_index.First(*e, relevant)) {
                ++depth;
                return child;
            }
        }
        for (XMLNode* n = e;;) {
            if (XMLNode* next = m_index.Next(*n, relevant))
                return next;
            n = n->parent;
            if (!n)
                return nullptr;
            depth = std::max(0, depth - 1);
        }
    }

    // Reverse document order: the previous sibling, then, while descent is allowed and the
    // element reached passes the descent test, on to its last child; without a previous sibling
    // the parent.
    XMLNode* Backward(XMLNode* e, bool descend, Search s, int& depth) const
    {
        const uint8_t relevant = descend ? (DescentMask(s) | StopMask(s)) : StopMask(s);
        if (XMLNode* r = m_index.Prev(*e, relevant)) {
            while (descend && r->firstChild && (Kinds(*r) & DescentMask(s))) {
                XMLNode* last = m_index.Last(*r, relevant);
                if (!last)
                    break;
                r = last;
                ++depth;
            }
            return r;
        }
        if (!e->parent)
            return nullptr;
        depth = std::max(0, depth - 1);
        return e->parent;
    }

private:
    const SiblingIndex& m_index;
    const EngineSettings& m_settings;
};

// The fields of one direction of the walk.
struct Direction {
    XMLNode*& changed;
    XMLNode*& unmatched;
    XMLNode*& stop;
    XMLNode*& changedSameLevel;
    XMLNode*& unmatchedSameLevel;
};

template <class StepFn>
void Walk(const Stepper& stepper, Direction d, XMLNode* from, bool seekChanged, bool seekUnmatched, StepFn step)
{
    const auto offerSameLevel = [&](XMLNode* s) {
        const uint8_t k = stepper.Kinds(*s);
        if ((k & kKindUnmatched) && !d.unmatchedSameLevel)
            d.unmatchedSameLevel = s;
        if ((k & kKindChanged) && !d.changedSameLevel)
            d.changedSameLevel = s;
    };
    int depth = 0;
    XMLNode* e = from;
    XMLNode* lastOnLevel = nullptr;
    bool ended = false;
    while ((!d.unmatched && seekUnmatched) || (!d.changed && seekChanged)) {
        const Search s = (d.unmatched && d.unmatchedSameLevel) ? Search::Changed
            : (d.changed && d.changedSameLevel)                ? Search::Unmatched
                                                               : Search::Difference;
        do {
            e = step(e, true, s, depth);
            if (e && depth == 0)
                lastOnLevel = e;
        } while (e && !stepper.Stops(s, *e));
        if (!e) {
            ended = true;
            break;
        }
        const uint8_t k = stepper.Kinds(*e);
        if (!d.unmatched && (k & kKindUnmatched))
            d.unmatched = e;
        else if (!d.changed && (k & kKindChanged))
            d.changed = e;
        if (!d.stop)
            d.stop = e;
        if (depth == 0)
            offerSameLevel(e);
    }
    // Every element of the level that the first part passed could fill an empty same-level
    // field only by being stopped at (and offered); when it reached the end, nothing is left.
    if (ended)
        return;
    e = lastOnLevel ? lastOnLevel : from;
    int flat = 0;
    while (!d.changedSameLevel || !d.unmatchedSameLevel) {
        const Search s = d.unmatchedSameLevel ? Search::Changed
            : d.changedSameLevel              ? Search::Unmatched
                                              : Search::Difference;
        do
            e = step(e, false, s, flat);
        while (e && !stepper.Stops(s, *e));
        if (!e)
            return;
        offerSameLevel(e);
    }
}

}  // namespace

XMLNode* TargetOf(const NavigationTargets& t, NavigationMove move, NavigationLevel level)
{
    const bool sameLevel = level == NavigationLevel::Same;
    switch (move) {
    case NavigationMove::NextChanged:
        return sameLevel ? t.nextChangedSameLevel : t.nextChanged;
    case NavigationMove::PrevChanged:
        return sameLevel ? t.prevChangedSameLevel : t.prevChanged;
    case NavigationMove::NextUnmatched:
        return sameLevel ? t.nextUnmatchedSameLevel : t.nextUnmatched;
    case NavigationMove::PrevUnmatched:
        return sameLevel ? t.prevUnmatchedSameLevel : t.prevUnmatched;
    }
    return nullptr;
}

void Navigator::Reset()
{
    m_targets = {};
    m_index.Clear();
}

bool Navigator::ComputeTargets(XMLNode* node, XMLNode* root, const EngineSettings& settings)
{
    const NavigationTargets p = m_targets;
    if (!node || node == p.current)
        return false;
    if (!m_index.Built() || m_settings != &settings) {
        m_index.Build(root, settings);
        m_settings = &settings;
    }
    // A previous element that found nothing of a kind either way, and is not of that kind
    // itself, says the pane holds none.
    const bool seekChanged = !(p.current && !p.nextChanged && !p.prevChanged && !IsChanged(*p.current, settings));
    const bool seekUnmatched = !(p.current && !p.nextUnmatched && !p.prevUnmatched && !IsUnmatched(*p.current));
    NavigationTargets t;
    if (p.current && node == p.nextStop) {
        if (node == p.nextUnmatched)
            t.nextChanged = p.nextChanged;
        else
            t.nextUnmatched = p.nextUnmatched;
    } else if (p.current && node == p.prevStop) {
        if (node == p.prevUnmatched)
            t.prevChanged = p.prevChanged;
        else
            t.prevUnmatched = p.prevUnmatched;
    }
    t.current = node;
    m_targets = t;
    ForwardWalk(node, seekChanged, seekUnmatched);
    BackwardWalk(node, seekChanged, seekUnmatched);
    return true;
}

void Navigator::ForwardWalk(XMLNode* from, bool seekChanged, bool seekUnmatched)
{
    const Stepper stepper(m_index, *m_settings);
    NavigationTargets& t = m_targets;
    Walk(stepper, Direction{t.nextChanged, t.nextUnmatched, t.nextStop, t.nextChangedSameLevel, t.nextUnmatchedSameLevel},
         from, seekChanged, seekUnmatched,
         [&](XMLNode* e, bool descend, Search s, int& depth) { return stepper.Forward(e, descend, s, depth); });
}

void Navigator::BackwardWalk(XMLNode* from, bool seekChanged, bool seekUnmatched)
{
    const Stepper stepper(m_index, *m_settings);
    NavigationTargets& t = m_targets;
    Walk(stepper, Direction{t.prevChanged, t.prevUnmatched, t.prevStop, t.prevChangedSameLevel, t.prevUnmatchedSameLevel},
         from, seekChanged, seekUnmatched,
         [&](XMLNode* e, bool descend, Search s, int& depth) { return stepper.Backward(e, descend, s, depth); });
}

}  // namespace velmark
