// The navigation targets: the walks with their sibling links against a literal walk that visits
// every sibling, on generated pairs and from every element in several orders (so the reuse of
// the previous targets is exercised too), and the cases users meet.
#include "PaneFixture.h"

#include "engine/compare/Identity.h"
#include "engine/model/TreeWalk.h"
#include "visual/navigation/NavigationTargets.h"

#include <QtTest>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace velmark;
using velmark::test::PaneFixture;

namespace {

// The walks exactly as described, stepping over every element.
struct Literal {
    const EngineSettings& s;
    bool Unmatched(const XMLNode& n) const { return n.ignoreState == 0 && !n.Partner(); }
    bool Changed(const XMLNode& n) const { return n.ignoreState == 0 && n.Partner() && !IsIdentical(n, n.Partner(), s); }
    bool Difference(const XMLNode& n) const { return Unmatched(n) || Changed(n); }
    enum Search { D, U, C };
    bool Descent(Search k, const XMLNode& n) const
    {
        return k == D ? Difference(n) : k == U ? ((n.diffFlags & 2) || Unmatched(n)) : Changed(n);
    }
    bool Stop(Search k, const XMLNode& n) const { return k == D ? Difference(n) : k == U ? Unmatched(n) : Changed(n); }
    static XMLNode* PrevSibling(const XMLNode& n)
    {
        if (!n.parent)
            return nullptr;
        XMLNode* prev = nullptr;
        for (XMLNode* c = n.parent->firstChild; c != &n; c = c->nextSibling)
            prev = c;
        return prev;
    }
    XMLNode* Fwd(XMLNode* e, bool descend, Search k, int& depth) const
    {
        if (descend && e->firstChild && Descent(k, *e)) {
            ++depth;
            return e->firstChild;
        }
        for (XMLNode* n = e; n; n = n->parent) {
            if (n != e)
                depth = std::max(0, depth - 1);
            if (n->nextSibling)
                return n->nextSibling;
        }
        return nullptr;
    }
    XMLNode* Bwd(XMLNode* e, bool descend, Search k, int& depth) const
    {
        if (XMLNode* r = PrevSibling(*e)) {
            while (descend && Descent(k, *r) && r->firstChild) {
                r = r->lastChild;
                ++depth;
            }
            return r;
        }
        if (!e->parent)
            return nullptr;
        depth = std::max(0, depth - 1);
        return e->parent;
    }
    template <class F>
    void Walk(XMLNode* from, bool sc, bool su, XMLNode*& ch, XMLNode*& un, XMLNode*& stop, XMLNode*& chL, XMLNode*& unL,
              F step) const
    {
        const auto offer = [&](XMLNode* x) {
            if (Unmatched(*x) && !unL)
                unL = x;
            if (Changed(*x) && !chL)
                chL = x;
        };
        int depth = 0;
        XMLNode* e = from;
        XMLNode* last = nullptr;
        while ((!un && su) || (!ch && sc)) {
            const Search k = (un && unL) ? C : (ch && chL) ? U : D;
            do {
                e = step(e, true, k, depth);
                if (e && depth == 0)
                    last = e;
            } while (e && !Stop(k, *e));
            if (!e)
                break;
            if (!un && Unmatched(*e))
                un = e;
            else if (!ch && Changed(*e))
                ch = e;
            if (!stop)
                stop = e;
            if (depth == 0)
                offer(e);
        }
        e = last ? last : from;
        int flat = 0;
        while (!chL || !unL) {
            const Search k = unL ? C : chL ? U : D;
            do
                e = step(e, false, k, flat);
            while (e && !Stop(k, *e));
            if (!e)
                return;
            offer(e);
        }
    }
    void Compute(NavigationTargets& r, XMLNode* x) const
    {
        const NavigationTargets p = r;
        if (!x || x == p.current)
            return;
        const bool sc = !(p.current && !p.nextChanged && !p.prevChanged && !Changed(*p.current));
        const bool su = !(p.current && !p.nextUnmatched && !p.prevUnmatched && !Unmatched(*p.current));
        NavigationTargets t;
        // Moving to the previous first difference forwards leaves nothing between the old current
        // element and x, so the next target of the kind x is not stays the same, and Walk does not
        // search it again. For example, if x was nextUnmatched, the old nextChanged is kept. The
        // backward case works the same way with prevStop.
        if (p.current && x == p.nextStop)
            (x == p.nextUnmatched ? t.nextChanged : t.nextUnmatched) = x == p.nextUnmatched ? p.nextChanged : p.nextUnmatched;
        else if (p.current && x == p.prevStop)
            (x == p.prevUnmatched ? t.prevChanged : t.prevUnmatched) = x == p.prevUnmatched ? p.prevChanged : p.prevUnmatched;
        t.current = x;
        // Both walks start at x, with the slots carried over from the previous targets already
        // filled.
        Walk(x, sc, su, t.nextChanged, t.nextUnmatched, t.nextStop, t.nextChangedSameLevel, t.nextUnmatchedSameLevel,
             [this](XMLNode* e, bool d, Search k, int& depth) { return Fwd(e, d, k, depth); });
        Walk(x, sc, su, t.prevChanged, t.prevUnmatched, t.prevStop, t.prevChangedSameLevel, t.prevUnmatchedSameLevel,
             [this](XMLNode* e, bool d, Search k, int& depth) { return Bwd(e, d, k, depth); });
        r = t;
    }
};

// A document of nested lists; `variant` edits, drops and adds some records.
std::string Generate(unsigned seed, bool variant, int records)
{
    // The generator is seeded, so a seed gives the same document on every run, and the base and
    // the variant of a pair draw the same numbers.
    std::mt19937 rng(seed);
    std::string xml = "<root>";
    for (int s = 0; s < 4; ++s) {
        xml += "<section n=\"" + std::to_string(s) + "\">";
        for (int i = 0; i < records; ++i) {
            // Of 100 rolls, 0 to 7 edit the record, 8 to 11 drop it, and 12 to 15 add an extra
            // element after it. Without variant nothing changes.
            const unsigned roll = rng() % 100;
            const bool edit = variant && roll < 8;
            const bool drop = variant && roll >= 8 && roll < 12;
            const bool add = variant && roll >= 12 && roll < 16;
            // This is drawn before the drop test, so a dropped record still uses up two numbers
            // and the records after it stay in step with the base document, each with the same
            // number of parts.
            const int kids = static_cast<int>(rng() % 4);
            if (drop)
                continue;
            xml += "<item id=\"" + std::to_string(i) + "\"><name>n" + std::to_string(i) + (edit ? "x" : "") + "</name>";
            for (int k = 0; k < kids; ++k)
                xml += "<part>" + std::to_string(k) + (edit && k == 1 ? "y" : "") + "</part>";
            xml += "</item>";
            if (add)
                xml += "<extra><part>e</part><part>f</part></extra>";
        }
        xml += "</section>";
    }
    return xml + "</root>";
}

// Builds a readable path of element names with sibling indexes, such as root#0/section#2/item#5,
// or "-" for null, so that a failure shows where the targets differ.
QString Name(const XMLNode* n)
{
    if (!n)
        return QStringLiteral("-");
    QString path;
    for (; n; n = n->parent) {
        int index = 0;
        // Counts the earlier siblings. The root starts the count at itself and so gets index 0.
        for (const XMLNode* c = n->parent ? n->parent->firstChild : n; c && c != n; c = c->nextSibling)
            ++index;
        path = QString::fromUtf16(n->NameForm().data(), n->NameForm().size()) + u'#' + QString::number(index)
            + (path.isEmpty() ? QString() : u'/' + path);
    }
    return path;
}

// Puts all eleven fields in one fixed order, so a single comparison reports every target that
// differs.
QString Describe(const NavigationTargets& t)
{
    return QStringList{Name(t.current), Name(t.nextChanged), Name(t.nextUnmatched), Name(t.prevChanged),
                       Name(t.prevUnmatched), Name(t.nextStop), Name(t.prevStop), Name(t.nextChangedSameLevel),
                       Name(t.nextUnmatchedSameLevel), Name(t.prevChangedSameLevel), Name(t.prevUnmatchedSameLevel)}
        .join(u" | ");
}

}  // namespace

class NavigationWalkTest : public QObject {
    Q_OBJECT

private slots:
    void walksMatchTheLiteralWalk_data();
    void walksMatchTheLiteralWalk();
    void casesUsersMeet_data();
    void casesUsersMeet();
};

// Three generated pairs, each checked in both panes, and a pair of two identical documents, where
// there are no differences to reach.
void NavigationWalkTest::walksMatchTheLiteralWalk_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("identicalPair");
    for (unsigned seed : {1u, 2u, 3u})
        for (int side : {0, 1})
            QTest::addRow("seed %u side %d", seed, side) << seed << side << false;
    QTest::addRow("no differences") << 4u << 0 << true;
}

void NavigationWalkTest::walksMatchTheLiteralWalk()
{
    QFETCH(unsigned, seed);
    QFETCH(int, side);
    QFETCH(bool, identicalPair);
    PaneFixture f;
    // The left pane gets the base document and the right gets the variant, unless identicalPair
    // makes both of them the base.
    QVERIFY(f.LoadPair(Generate(seed, false, 40), Generate(seed, !identicalPair, 40)));
    f.Compare();
    XMLNode* root = f.panes->Pane(side).Document().root;
    const Literal literal{f.comparison.Settings()};
    std::vector<XMLNode*> all;
    // Pre-order is the order that Fwd steps through.
    ForEachPreOrder(root, [&](XMLNode& n) { all.push_back(&n); });

    // Every element in document order, then in a shuffled order, then by following each target.
    std::vector<XMLNode*> order = all;
    std::vector<XMLNode*> shuffled = all;
    // The shuffle is seeded with the test's seed, so a failure repeats.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(seed));
    order.insert(order.end(), shuffled.begin(), shuffled.end());
    Navigator nav;
    NavigationTargets expected;
    // The navigator and the literal walk both keep their targets between calls, so each check also
    // tests the reuse of the targets from the element checked just before.
    const auto check = [&](XMLNode* x) {
        nav.ComputeTargets(x, root, f.comparison.Settings());
        literal.Compute(expected, x);
        QCOMPARE(Describe(nav.Targets()), Describe(expected));
    };
    for (XMLNode* x : order) {
        check(x);
        // A QCOMPARE failure returns only from the lambda, so the loop has to test for it and stop
        // at the first mismatch.
        if (QTest::currentTestFailed())
            return;
    }
    for (NavigationMove move : {NavigationMove::NextChanged, NavigationMove::PrevChanged, NavigationMove::NextUnmatched,
                                NavigationMove::PrevUnmatched}) {
        for (NavigationLevel level : {NavigationLevel::Any, NavigationLevel::Same}) {
            // Each move and level starts from the middle element and follows its own target until
            // that target is null. The 400 steps bound the loop.
            check(all[all.size() / 2]);
            for (int steps = 0; steps < 400; ++steps) {
                XMLNode* next = TargetOf(nav.Targets(), move, level);
                if (!next)
                    break;
                check(next);
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }
}

void NavigationWalkTest::casesUsersMeet_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("select");  // path in the left pane
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");  // path, or "-"

    // An unmatched element's children are unmatched too: the next one is its first child.
    QTest::newRow("unmatched parent to its first child")
        << "<r><a/><gone><x/><y/></gone></r>" << "<r><a/></r>" << "r/gone" << "nextUnmatched" << "r/gone/x";
    // From a first child the previous changed element on its level may be its parent.
    QTest::newRow("same level backwards reaches the parent")
        << "<r><p><c/><d>1</d></p><q/></r>" << "<r><p><c/><d>2</d></p><q/></r>" << "r/p/c" << "prevChangedSameLevel"
        << "r/p";
    // Forwards the same level never enters a subtree and goes on after the parent's siblings.
    QTest::newRow("same level forwards skips subtrees")
        << "<r><p><c/></p><s><t>1</t></s><u>1</u></r>" << "<r><p><c/></p><s><t>2</t></s><u>2</u></r>" << "r/p/c"
        << "nextChangedSameLevel" << "r/s";
    // From the last child, the flat walk climbs to p and goes on to p's next sibling s.
    QTest::newRow("same level forwards from the last sibling climbs")
        << "<r><p><c/><d/></p><s>1</s></r>" << "<r><p><c/><d/></p><s>2</s></r>" << "r/p/d"
        << "nextChangedSameLevel" << "r/s";
    // The document elements are always paired, and any difference below makes them changed, so
    // a pane without changed elements is one of two identical documents.
    QTest::newRow("no changed element: nothing to go to")
        << "<r><a/><b/></r>" << "<r><a/><b/></r>" << "r/a" << "nextChanged" << "-";
    QTest::newRow("no changed element: not backwards either")
        << "<r><a/><b/></r>" << "<r><a/><b/></r>" << "r/b" << "prevChanged" << "-";
}

void NavigationWalkTest::casesUsersMeet()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, select);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    PaneFixture f;
    QVERIFY(f.LoadPair(left.toStdString(), right.toStdString()));
    f.Compare();
    XMLNode* root = f.panes->Left().Document().root;
    Navigator nav;
    // Selected after another element, as the user does, so the reuse rules play their part.
    nav.ComputeTargets(root, root, f.comparison.Settings());
    nav.ComputeTargets(f.Find(0, select), root, f.comparison.Settings());
    const NavigationTargets& t = nav.Targets();
    const std::pair<const char*, XMLNode*> fields[] = {
        {"nextChanged", t.nextChanged}, {"prevChanged", t.prevChanged}, {"nextUnmatched", t.nextUnmatched},
        {"prevUnmatched", t.prevUnmatched}, {"nextChangedSameLevel", t.nextChangedSameLevel},
        {"prevChangedSameLevel", t.prevChangedSameLevel}, {"nextUnmatchedSameLevel", t.nextUnmatchedSameLevel},
        {"prevUnmatchedSameLevel", t.prevUnmatchedSameLevel}};
    // got stays null if the field names no column, and then only a "-" expectation can pass.
    XMLNode* got = nullptr;
    for (const auto& [name, value] : fields)
        if (field == QLatin1String(name))
            got = value;
    // f.Find(0, ...) looks in the left pane, just as it does for select.
    QCOMPARE(got, expected == "-" ? nullptr : f.Find(0, expected));
}

QTEST_MAIN(NavigationWalkTest)
#include "NavigationWalkTest.moc"
