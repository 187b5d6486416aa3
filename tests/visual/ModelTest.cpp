// The item model of the panes: structure checked by QAbstractItemModelTester over a compared
// pair, and the state, image and colour roles of each kind of element.
#include "PaneFixture.h"

#include "engine/model/TreeWalk.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <string>

using namespace velmark;
using velmark::test::NumberList;
using velmark::test::PaneFixture;

// Registers ElementState with the meta-type system, so that QTest::addColumn<ElementState> and
// QFETCH can carry it through the stateRoles data table.
Q_DECLARE_METATYPE(velmark::ElementState)

namespace {

// "same" and "keep" are equal on both sides, "chg" differs in attribute and text, "del" and "gone"
// exist only here, "ign" differs only in its text, and the left form of the number list closes the
// root.
std::string LeftXml()
{
    return "<root><same a=\"1\">x</same><chg a=\"1\">old text</chg><del b=\"2\">gone</del>"
           "<gone><x/></gone><keep><y>1</y></keep><ign>left</ign>" + NumberList(false) + "</root>";
}

// "add" exists only on this side, and NumberList(true) gives the right form of the list, so the
// keyed rows under root/list find both equal and changed items.
std::string RightXml()
{
    return "<root><same a=\"1\">x</same><chg a=\"2\">new text</chg><add/><keep><y>1</y></keep><ign>right</ign>"
        + NumberList(true) + "</root>";
}

void LoadAndCompare(PaneFixture& f)
{
    // "ign" is passed as the element to ignore and "root>list>i" as the keyed path; the "ignored
    // whole element" and "key element" rows of stateRoles depend on these two arguments.
    QVERIFY(f.LoadAndCompare(LeftXml(), RightXml(), u"ign", u"root>list>i"));
}

// Side 0 is the left pane and 1 the right. The element is found by path, mapped to its model index
// in that pane, and one role is read from it.
QVariant Role(PaneFixture& f, int side, const QString& path, int role)
{
    XMLTreeView& pane = f.panes->Pane(side);
    return pane.Model().data(pane.IndexOf(f.Find(side, path)), role);
}

}  // namespace

// Each slot builds its own PaneFixture, so no loaded document or colour setting carries over from
// one test to the next.
class ModelTest : public QObject {
    Q_OBJECT

private slots:
    void testerOverComparedPair();
    void rowsAndParentsRoundTrip();
    void stateRoles_data();
    void stateRoles();
    void imagesBeforeComparison();
    void selectedAndConfiguredColours();
};

// Loading, comparing, expanding, selecting, filtering and clearing under the model tester.
void ModelTest::testerOverComparedPair()
{
    PaneFixture f;
    // The testers are attached before anything is loaded, so every reset and row change that
    // follows is checked on both models, loading included. QtTest mode turns a broken model
    // contract into a test failure.
    QAbstractItemModelTester left(&f.panes->Left().Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester right(&f.panes->Right().Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    LoadAndCompare(f);
    // Expanding, selecting, filtering and a full refresh each change rows or data while the
    // testers watch.
    f.panes->ExpandDifferences();
    f.panes->ExpandSubtree(true);
    f.panes->Left().SelectElement(f.Find(0, "root/list/i#20"));
    QVERIFY(f.panes->ApplyViewFilter(VisualSettings::kViewDifferences));
    f.panes->ResetPanes(XMLTreeView::kFullRefresh);
    f.panes->Left().ClearPane(XMLTreeView::Clearing::IfLoaded);
    // After clearing, the left model must report no top-level rows.
    QCOMPARE(f.panes->Left().Model().rowCount(), 0);
    // Clearing a pane leaves no partner in the other pointing into the released document.
    QCOMPARE(f.Find(1, "root/chg")->partner, nullptr);
}

// Every element's index leads back to it, through index() and parent(), in short and long lists.
void ModelTest::rowsAndParentsRoundTrip()
{
    PaneFixture f;
    LoadAndCompare(f);
    for (int side = 0; side < 2; ++side) {
        XMLTreeModel& model = f.panes->Pane(side).Model();
        QCOMPARE(model.rowCount(), 2);  // document element and total item
        int checked = 0;
        // The pre-order walk starts at the document root and visits every node below it.
        ForEachPreOrder(f.panes->Pane(side).Document().root, [&](XMLNode& n) {
            const QModelIndex index = model.IndexOf(&n);
            QCOMPARE(XMLTreeModel::NodeOf(index), &n);
            // Rebuilding the index from its row and its parent must give the same index, so
            // index() and parent() agree for every element.
            QCOMPARE(model.index(index.row(), 0, model.parent(index)), index);
            QCOMPARE(XMLTreeModel::NodeOf(model.parent(index)), n.parent);
            ++checked;
        });
        // The number of visits must equal the document's elementCount, so the walk found each
        // counted element exactly once.
        QCOMPARE(checked, static_cast<int>(f.panes->Pane(side).Document().elementCount));
        // Top-level row 1 maps to the document's documentItem, after the document element in row
        // 0.
        QCOMPARE(XMLTreeModel::NodeOf(model.index(1, 0)), f.panes->Pane(side).Document().documentItem);
    }
}

void ModelTest::stateRoles_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("path");
    QTest::addColumn<ElementState>("state");
    QTest::addColumn<int>("image");
    QTest::addColumn<int>("nameColor");
    QTest::addColumn<QColor>("textColor");  // invalid: the window-text colour

    // A default QColor is invalid. stateRoles replaces it with the pane palette's Text colour
    // before comparing.
    const QColor plain;
    // Deleted and added elements share this text colour; ignored elements have their own grey.
    const QColor unmatched(127, 0, 0);
    QTest::newRow("identical leaf: sheet") << 0 << "root/same" << ElementState::Identical << 6 << 0 << plain;
    QTest::newRow("identical branch: black arrow") << 0 << "root/keep" << ElementState::Identical << 0 << 0 << plain;
    QTest::newRow("changed leaf: not-equal box") << 0 << "root/chg" << ElementState::Changed << 7 << 1 << plain;
    QTest::newRow("changed branch: green arrow") << 1 << "root/list" << ElementState::Changed << 2 << 1 << plain;
    QTest::newRow("deleted leaf: minus box") << 0 << "root/del" << ElementState::Deleted << 8 << 2 << unmatched;
    QTest::newRow("deleted branch: red arrow") << 0 << "root/gone" << ElementState::Deleted << 4 << 2 << unmatched;
    // A child of a deleted branch reports the deleted state itself, not only the top of the
    // branch.
    QTest::newRow("inside a deleted branch") << 0 << "root/gone/x" << ElementState::Deleted << 8 << 2 << unmatched;
    QTest::newRow("added leaf: plus box") << 1 << "root/add" << ElementState::Added << 9 << 2 << unmatched;
    QTest::newRow("ignored whole element: grey i") << 0 << "root/ign" << ElementState::Ignored << 11 << 7
                                                   << QColor(99, 99, 99);
    QTest::newRow("identical key element: sheet with K") << 1 << "root/list/i#3" << ElementState::Identical << 20 << 0
                                                         << plain;
    QTest::newRow("changed key element: not-equal box with K") << 1 << "root/list/i#20" << ElementState::Changed << 21
                                                               << 1 << plain;
}

void ModelTest::stateRoles()
{
    QFETCH(int, side);
    QFETCH(QString, path);
    QFETCH(ElementState, state);
    QFETCH(int, image);
    QFETCH(int, nameColor);
    QFETCH(QColor, textColor);
    PaneFixture f;
    LoadAndCompare(f);
    // Checks first that the path exists, so that a missing element fails here instead of the model
    // being asked for the index of a null node.
    QVERIFY(f.Find(side, path));
    // The state is compared as an int through a static_cast of the fetched enum value.
    QCOMPARE(Role(f, side, path, XMLTreeModel::StateRole).value<int>(), static_cast<int>(state));
    QCOMPARE(Role(f, side, path, XMLTreeModel::ImageRole).toInt(), image);
    QCOMPARE(Role(f, side, path, XMLTreeModel::NameColorRole).toInt(), nameColor);
    // Rows that give an invalid colour expect the default text colour of that pane's palette.
    if (!textColor.isValid())
        textColor = f.panes->Pane(side).palette().color(QPalette::Text);
    QCOMPARE(Role(f, side, path, XMLTreeModel::TextForegroundRole).value<QColor>(), textColor);
}

// Before any comparison only the shape and the ignore marks show.
void ModelTest::imagesBeforeComparison()
{
    PaneFixture f;
    QVERIFY(f.LoadPair(LeftXml(), RightXml()));
    // One element is marked ignored alone before any comparison. Its image must then differ from
    // the plain leaf image 6 that the other leaves show.
    f.Find(0, "root/same")->ignoreState = kIgnoredAlone;
    // With no comparison, the root branch shows 0. The left-only "del" and the right-only "add"
    // both show 6, like an identical leaf in stateRoles, because no state has been found yet.
    QCOMPARE(Role(f, 0, "root", XMLTreeModel::ImageRole).toInt(), 0);
    QCOMPARE(Role(f, 0, "root/del", XMLTreeModel::ImageRole).toInt(), 6);
    QCOMPARE(Role(f, 1, "root/add", XMLTreeModel::ImageRole).toInt(), 6);
    QCOMPARE(Role(f, 0, "root/same", XMLTreeModel::ImageRole).toInt(), 12);
    // An uncompared element reports NotCompared as its state and name colour 0.
    QCOMPARE(Role(f, 0, "root/del", XMLTreeModel::StateRole).toInt(), static_cast<int>(ElementState::NotCompared));
    QCOMPARE(Role(f, 0, "root/del", XMLTreeModel::NameColorRole).toInt(), 0);
}

// The selected element and its linked partner take the selected name colours; the configurable
// colours come from the store's values.
void ModelTest::selectedAndConfiguredColours()
{
    PaneFixture f;
    LoadAndCompare(f);
    // Only three colours are set here; the test reads only those three.
    PaneColors colors;
    colors.Header_2 = ColorRef(1, 2, 3);
    colors.Header_4 = ColorRef(4, 5, 6);
    colors.DeletedElement = ColorRef(7, 8, 9);
    f.panes->SetPaneColors(colors);
    // A deleted element takes Header_2 as its name background and DeletedElement as its attribute
    // foreground.
    QCOMPARE(Role(f, 0, "root/del", XMLTreeModel::NameBackgroundRole).value<QColor>(), QColor(1, 2, 3));
    QCOMPARE(Role(f, 0, "root/del", XMLTreeModel::AttrForegroundRole).value<QColor>(), QColor(7, 8, 9));
    // Selecting the left "chg" also marks its partner in the right pane. Both report name colour
    // 4, and the partner's background comes from Header_4.
    f.panes->Left().SelectElement(f.Find(0, "root/chg"));
    QCOMPARE(Role(f, 0, "root/chg", XMLTreeModel::NameColorRole).toInt(), 4);
    QCOMPARE(Role(f, 1, "root/chg", XMLTreeModel::NameColorRole).toInt(), 4);
    QCOMPARE(Role(f, 1, "root/chg", XMLTreeModel::NameBackgroundRole).value<QColor>(), QColor(4, 5, 6));
    // An element that is not selected keeps name colour 0.
    QCOMPARE(Role(f, 0, "root/same", XMLTreeModel::NameColorRole).toInt(), 0);
}

QTEST_MAIN(ModelTest)
#include "ModelTest.moc"
