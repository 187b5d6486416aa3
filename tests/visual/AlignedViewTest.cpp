// The aligned view: which elements stand on one row (gaps, moves, nesting, closed parents), the
// view following the panes' expansion and selection, expanding mirrored on the partner, and the
// shared scroll position.
#include "PaneFixture.h"
#include "visual/aligned/AlignedView.h"

#include <QScrollBar>
#include <QtTest>

#include <string>

using namespace velmark;
using velmark::test::PaneFixture;

namespace {

QString NameOf(const XMLNode* node)
{
    if (!node)
        return QStringLiteral("-");
    return QString::fromUtf16(node->NameForm().data(), node->NameForm().size());
}

// "  name|name" per row, two blanks per depth; "-" is a gap.
QStringList Shown(const AlignedRows& rows)
{
    QStringList out;
    for (const AlignedRow& row : rows.Rows())
        out << QString(row.depth * 2, u' ') + NameOf(row.node[0]) + u'|' + NameOf(row.node[1]);
    return out;
}

AlignedRows::IsExpanded AllOpenBut(const QString& closed)
{
    return [closed](const XMLNode& node, int) { return NameOf(&node) != closed; };
}

}  // namespace

class AlignedViewTest : public QObject {
    Q_OBJECT

private slots:
    void rowsPairUp_data();
    void rowsPairUp();
    void viewFollowsPanes();
    void oneScrollPosition();
};

void AlignedViewTest::rowsPairUp_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("closed");  // the name of the elements shown closed
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("identical documents stand row by row")
        << "<r><a/><b/></r>" << "<r><a/><b/></r>" << "" << QStringList{"r|r", "  a|a", "  b|b"};
    QTest::newRow("a deleted element faces a gap at its place")
        << "<r><a/><b/><c/></r>" << "<r><a/><c/></r>" << "" << QStringList{"r|r", "  a|a", "  b|-", "  c|c"};
    QTest::newRow("added elements first and last")
        << "<r><b/></r>" << "<r><a/><b/><c/></r>" << "" << QStringList{"r|r", "  -|a", "  b|b", "  -|c"};
    QTest::newRow("moved elements stay on their partner's row")
        << "<r><a>1</a><b>2</b><c>3</c></r>" << "<r><c>3</c><a>1</a><b>2</b></r>" << ""
        << QStringList{"r|r", "  a|a", "  b|b", "  c|c"};
    QTest::newRow("an added element keeps its place after a moved sibling")
        << "<r><a>1</a><b>2</b></r>" << "<r><b>2</b><n/><a>1</a></r>" << ""
        << QStringList{"r|r", "  a|a", "  b|b", "  -|n"};
    QTest::newRow("nesting: gaps inside a matched pair, then a deletion and an addition")
        << "<r><x><p/><q/></x><y/></r>" << "<r><x><q/></x><z/></r>" << ""
        << QStringList{"r|r", "  x|x", "    p|-", "    q|q", "  y|-", "  -|z"};
    QTest::newRow("an element without partner brings its children, gaps opposite")
        << "<r><a/></r>" << "<r><a/><n><m/><m/></n></r>" << ""
        << QStringList{"r|r", "  a|a", "  -|n", "    -|m", "    -|m"};
    QTest::newRow("a closed pair has one row whatever lies below")
        << "<r><x><p/><q/></x><y/></r>" << "<r><x><q/></x></r>" << "x"
        << QStringList{"r|r", "  x|x", "  y|-"};
    QTest::newRow("document elements of different names are partners all the same")
        << "<a><b/></a>" << "<c><b/></c>" << "" << QStringList{"a|c", "  b|b"};
}

void AlignedViewTest::rowsPairUp()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, closed);
    QFETCH(QStringList, rows);
    PaneFixture f;
    QVERIFY(f.LoadAndCompare(left.toStdString(), right.toStdString()));
    AlignedRows aligned;
    aligned.Build(f.panes->Left().Document().root, f.panes->Right().Document().root, nullptr, nullptr,
                  AllOpenBut(closed));
    QCOMPARE(Shown(aligned), rows);
    // Closing and opening a row again gives the same rows.
    for (size_t row = 0; row < aligned.Size(); ++row) {
        AlignedRows copy = aligned;
        copy.Refresh(row, [](const XMLNode&, int) { return false; });
        copy.Refresh(row, AllOpenBut(closed));
        QCOMPARE(Shown(copy), rows);
    }
}

void AlignedViewTest::viewFollowsPanes()
{
    PaneFixture f;
    QVERIFY(f.LoadAndCompare("<r><x><p/><q/></x><y>1</y></r>", "<r><x><q/></x><y>2</y><z/></r>"));
    f.panes->ResetPanes(XMLTreeView::kFullRefresh);
    AlignedView view(*f.panes);
    view.resize(600, 300);
    view.show();
    view.SetActive(true);
    // The panes show the document elements open: x closed on both sides.
    QCOMPARE(Shown(view.Rows()).mid(0, 4), (QStringList{"r|r", "  x|x", "  y|y", "  -|z"}));

    // Expanding in the aligned view opens the element and its partner in the panes.
    view.Toggle(1, 0);
    XMLTreeView& left = f.panes->Left();
    XMLTreeView& right = f.panes->Right();
    QVERIFY(left.isExpanded(left.IndexOf(f.Find(0, "r/x"))));
    QVERIFY(right.isExpanded(right.IndexOf(f.Find(1, "r/x"))));
    QCOMPARE(Shown(view.Rows()).mid(0, 6), (QStringList{"r|r", "  x|x", "    p|-", "    q|q", "  y|y", "  -|z"}));

    // Collapsing the partner in its pane closes the row on both sides.
    right.collapse(right.IndexOf(f.Find(1, "r/x")));
    QVERIFY(!left.isExpanded(left.IndexOf(f.Find(0, "r/x"))));
    QCOMPARE(Shown(view.Rows()).mid(0, 4), (QStringList{"r|r", "  x|x", "  y|y", "  -|z"}));

    // Selecting an element inside the closed pair opens it and selects the partner.
    f.panes->SelectNode(left, f.Find(0, "r/x/q"));
    QCOMPARE(f.panes->LinkedNode(), f.Find(1, "r/x/q"));
    const long row = view.Rows().RowOf(f.Find(0, "r/x/q"), 0);
    QVERIFY(row > 0);
    QCOMPARE(view.Rows()[size_t(row)].node[1], f.Find(1, "r/x/q"));

    // A new comparison builds the rows again.
    f.Compare();
    QCOMPARE(view.Rows().Rows().front().node[0], f.panes->Left().Document().root);
}

void AlignedViewTest::oneScrollPosition()
{
    PaneFixture f;
    std::string left = "<r>", right = "<r>";
    for (int i = 0; i < 300; ++i) {
        left += "<i n=\"" + std::to_string(i) + "\"/>";
        if (i % 10 != 3)
            right += "<i n=\"" + std::to_string(i) + "\"/>";
    }
    QVERIFY(f.LoadAndCompare(left + "</r>", right + "</r>"));
    f.panes->ResetPanes(XMLTreeView::kFullRefresh);
    AlignedView view(*f.panes);
    view.resize(500, 200);
    view.show();
    view.SetActive(true);
    QVERIFY(view.Rows().Size() >= 301);
    // The last deleted element: both sides show its row, the left with it, the right with a gap.
    XMLNode* last = f.Find(0, "r/i#294");
    f.panes->SelectNode(f.panes->Left(), last);
    const long row = view.Rows().RowOf(last, 0);
    QVERIFY(row > 0);
    QCOMPARE(view.Rows()[size_t(row)].node[1], nullptr);
    const size_t first = view.FirstRow();
    QVERIFY(first <= size_t(row) && size_t(row) < first + 12);
    // Paging moves both sides together: the rows below the first shown are the same pairs.
    view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    QVERIFY(view.FirstRow() < first);
    size_t at = 0;
    int side = -1;
    QVERIFY(view.RowAt(QPoint(10, 1), at, side));
    QCOMPARE(at, view.FirstRow());
    QCOMPARE(side, 0);
    QVERIFY(view.RowAt(QPoint(view.viewport()->width() - 10, 1), at, side));
    QCOMPARE(side, 1);
}

QTEST_MAIN(AlignedViewTest)
#include "AlignedViewTest.moc"
