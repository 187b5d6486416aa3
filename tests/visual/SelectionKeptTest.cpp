// The position fields always show the selected element of their pane (nothing for an empty
// pane), and Compare Files keeps the user's selection where it was.
#include "ShellFixture.h"

#include "visual/panes/TreePanes.h"
#include "visual/shell/CommandIds.h"
#include "visual/shell/FileCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

using namespace velmark;
using velmark::test::Enter;
using velmark::test::Fixture;
using velmark::test::ShellFixture;

class SelectionKeptTest : public QObject {
    Q_OBJECT

private slots:
    void positionsFollowThePanes_data();
    void positionsFollowThePanes();
    void compareFilesKeepsTheSelection_data();
    void compareFilesKeepsTheSelection();
};

namespace {

// The text the position field of `pane` should show: the selected node's position, or empty when
// the pane is not loaded, nothing is selected, or the selection is the document item itself.
QString Expected(XMLTreeView& pane)
{
    const XMLNode* node = pane.IsLoaded() ? pane.SelectedNode() : nullptr;
    return node && !node->IsDocumentItem() ? TreePanes::PositionText(*node) : QString();
}

}  // namespace

void SelectionKeptTest::positionsFollowThePanes_data()
{
    QTest::addColumn<QString>("then");  // what the left combo box loads after the start; empty: nothing
    QTest::addColumn<bool>("leftShown");
    QTest::newRow("one file at start") << QString() << true;
    // A name without a leading '/' is taken inside the test's store folder, where the test never
    // creates missing.xml, so the load fails and the earlier document stays.
    QTest::newRow("failed load keeps the selection and its position") << "missing.xml" << true;
    QTest::newRow("fatal load leaves the pane and its field empty") << Fixture("load-fatal.xml") << false;
    QTest::newRow("another file: its document element") << Fixture("shell-same.xml") << true;
}

void SelectionKeptTest::positionsFollowThePanes()
{
    QFETCH(QString, then);
    QFETCH(bool, leftShown);
    ShellFixture f;
    // Only the left file is given, so the right field must stay empty in every case.
    f.window->Start(StartRequest::FromArguments({Fixture("shell-left.xml").toStdU16String()}));
    QVERIFY(f.WaitIdle());
    XMLTreeView& left = f.window->Panes().Left();
    QVERIFY(!f.window->PositionText(0).isEmpty());
    if (!then.isEmpty()) {
        Enter(f.window->Combo(0), then.startsWith('/') ? then : f.storeFolder.filePath(then));
        QVERIFY(f.WaitIdle());
    }
    QCOMPARE(f.window->PositionText(0).isEmpty(), !leftShown);
    QCOMPARE(f.window->PositionText(0), Expected(left));
    QCOMPARE(f.window->PositionText(1), QString());
}

void SelectionKeptTest::compareFilesKeepsTheSelection_data()
{
    QTest::addColumn<bool>("autoSelect");
    QTest::newRow("AutoSelect on") << true;
    QTest::newRow("AutoSelect off") << false;
}

void SelectionKeptTest::compareFilesKeepsTheSelection()
{
    QFETCH(bool, autoSelect);
    ShellFixture f;
    f.window->AutoSelectBox()->setChecked(autoSelect);
    // With ResultView off the comparison shows no result box.
    f.Session().visual.ResultView = false;
    f.window->Start(StartRequest::FromArguments(
        {Fixture("shell-left.xml").toStdU16String(), Fixture("shell-right.xml").toStdU16String()}));
    QVERIFY(f.WaitIdle());
    XMLTreeView& left = f.window->Panes().Left();
    XMLNode* chosen = left.Document().root->lastChild->firstChild;  // the second book's title
    QVERIFY(chosen);
    left.SelectElement(chosen);
    QCOMPARE(f.window->Panes().CurrentNode(), chosen);

    f.window->Action(cmd::kCompareFiles)->trigger();
    QVERIFY(f.WaitIdle());
    QVERIFY(f.window->Panes().Compared());
    QCOMPARE(left.SelectedNode(), chosen);
    const QRect shown = left.visualRect(left.IndexOf(chosen));
    // The kept selection must also still lie within the visible viewport.
    QVERIFY(shown.isValid() && left.viewport()->rect().intersects(shown));
    QCOMPARE(f.window->PositionText(0), TreePanes::PositionText(*chosen));
    // With AutoSelect the right pane follows with the partner of the chosen node; without it the
    // right pane's selection is not checked.
    if (autoSelect)
        QCOMPARE(f.window->Panes().Right().SelectedNode(), chosen->Partner());
}

QTEST_MAIN(SelectionKeptTest)
#include "SelectionKeptTest.moc"
