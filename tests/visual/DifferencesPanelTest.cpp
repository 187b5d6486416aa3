// The overview of the differences: the list in document order as the command-line listing
// gives it (kind, paths, places, what changed), the panel's filter, title and row choice, and
// the marks of the strips beside the panes.
#include "PaneFixture.h"
#include "visual/overview/DifferenceOverview.h"
#include "visual/overview/DifferencesPanel.h"
#include "visual/overview/OverviewStrip.h"

#include <QCheckBox>
#include <QTreeView>
#include <QtTest>

#include <string>

using namespace velmark;
using velmark::test::PaneFixture;

namespace {

// "kind path -> path @line | what changed" per entry.
QStringList Listed(DifferenceOverview& overview)
{
    // Builds one line per entry, so a whole listing is compared at once.
    QStringList out;
    const auto& entries = overview.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const ListedDifference& d = entries[i];
        QString line = QString::fromLatin1(ListedKindName(d.kind)) + u' ' + QString::fromStdU16String(d.MainPath());
        // The second path is shown only when both sides exist and their paths differ; added or
        // deleted entries have a single path.
        if (d.first && d.second && d.firstPath != d.secondPath)
            line += QStringLiteral(" -> ") + QString::fromStdU16String(d.secondPath);
        // Entry lines count from zero; the listing shows them counted from one.
        line += QStringLiteral(" @%1").arg(d.Main()->line + 1);
        // WhatChanged gives the changed text or attribute values; it is empty for added and
        // deleted entries, which then end at the place.
        const QString changed = overview.WhatChanged(i);
        if (!changed.isEmpty())
            line += QStringLiteral(" | ") + changed;
        out << line;
    }
    return out;
}

// With kRight: price text 10 to 12, lang added to book 2, note and old deleted, new added, five
// entries in all.
const char* kLeft = "<lib>\n"
                    " <book id=\"1\"><title>A</title><price>10</price></book>\n"
                    " <book id=\"2\"><title>B</title><note/></book>\n"
                    " <old/>\n"
                    "</lib>";
const char* kRight = "<lib>\n"
                     " <book id=\"1\"><title>A</title><price>12</price></book>\n"
                     " <book id=\"2\" lang=\"en\"><title>B</title></book>\n"
                     " <new/>\n"
                     "</lib>";

}  // namespace

class DifferencesPanelTest : public QObject {
    Q_OBJECT

private slots:
    void listsInDocumentOrder_data();
    void listsInDocumentOrder();
    void panelFiltersAndChooses();
    void stripsMarkAndJump();
    void listLetsGoBeforeElementsGo();
};

void DifferencesPanelTest::listsInDocumentOrder_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QStringList>("listed");
    // Equal documents give an empty list, not an entry for the root.
    QTest::newRow("identical documents list nothing") << "<a><b>1</b></a>" << "<a><b>1</b></a>" << QStringList{};
    // Same-named siblings get positions from one; book 2's attribute change stands before the
    // deletion of its child note.
    QTest::newRow("changes, a deletion and an addition, with positions among same-named siblings")
        << kLeft << kRight
        << QStringList{"changed /lib/book[1]/price @2 | text: \"10\" -> \"12\"",
                       "changed /lib/book[2] @3 | @lang: (none) -> \"en\"", "deleted /lib/book[2]/note @3",
                       "deleted /lib/old @4", "added /lib/new @4"};
    // x and y are unmatched: deleted x is listed first, and added y follows it after a's partner.
    QTest::newRow("an added element stands after its preceding sibling's partner, below the deletions there")
        << "<r><a/><x/><c/></r>" << "<r><a/><y/><c/></r>"
        << QStringList{"deleted /r/x @1", "added /r/y @1"};
    // n has no preceding sibling, so it is listed before the change to the matched a.
    QTest::newRow("added before every matched element comes first")
        << "<r><a>1</a></r>" << "<r><n/><a>2</a></r>"
        << QStringList{"added /r/n @1", "changed /r/a @1 | text: \"1\" -> \"2\""};
    // Values over the limit keep their first 40 characters followed by "...".
    QTest::newRow("long values are cut")
        << "<r><t>" + QString(60, u'a') + "</t></r>" << "<r><t>" + QString(60, u'b') + "</t></r>"
        << QStringList{"changed /r/t @1 | text: \"" + QString(40, u'a') + "...\" -> \"" + QString(40, u'b') + "...\""};
}

void DifferencesPanelTest::listsInDocumentOrder()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QStringList, listed);
    PaneFixture f;
    // The overview is built on the panes before the documents are loaded and compared, and its
    // entries follow that comparison.
    DifferenceOverview overview(*f.panes);
    // LoadAndCompare fills both panes and runs the comparison the overview lists.
    QVERIFY(f.LoadAndCompare(left.toStdString(), right.toStdString()));
    QCOMPARE(Listed(overview), listed);
}

void DifferencesPanelTest::panelFiltersAndChooses()
{
    PaneFixture f;
    DifferenceOverview overview(*f.panes);
    DifferencesPanel panel(overview);
    panel.show();
    QCOMPARE(panel.windowTitle(), QStringLiteral("Differences"));
    QVERIFY(f.LoadAndCompare(kLeft, kRight));
    // After the full refresh the title may change later, so QTRY_COMPARE waits for it; it counts
    // entries by kind.
    f.panes->ResetPanes(XMLTreeView::kFullRefresh);
    QTRY_COMPARE(panel.windowTitle(), QStringLiteral("Differences: 5 (2 deleted, 1 added, 2 changed)"));
    DifferenceTableModel& model = panel.Model();
    QCOMPARE(model.rowCount(), 5);
    // The place column gives line:column on each side; an added entry has only a "second" place.
    QCOMPARE(model.index(0, DifferenceTableModel::kLine).data().toString(), QStringLiteral("first 2:31, second 2:31"));
    QCOMPARE(model.index(4, DifferenceTableModel::kLine).data().toString(), QStringLiteral("second 4:2"));

    // Only the changed ones.
    panel.KindBox(int(ListedDifference::Kind::Deleted)).setChecked(false);
    // With Deleted and Added unchecked only the two changed entries remain, book[2] second.
    panel.KindBox(int(ListedDifference::Kind::Added)).setChecked(false);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(1, DifferenceTableModel::kPath).data().toString(), QStringLiteral("/lib/book[2]"));

    // Choosing a row selects both partners, whatever AutoSelect says.
    f.panes->SetAutoSelect(false);
    // Choosing a row selects the element and its partner although AutoSelect is off, and leaves
    // that setting off.
    panel.List().setCurrentIndex(model.index(0, 0));
    QCOMPARE(f.panes->CurrentNode(), f.Find(0, "lib/book#1/price"));
    QCOMPARE(f.panes->LinkedNode(), f.Find(1, "lib/book#1/price"));
    QCOMPARE(f.panes->Right().SelectedNode(), f.Find(1, "lib/book#1/price"));
    QVERIFY(!f.panes->AutoSelect());

    // An added element is selected in the second pane.
    panel.KindBox(int(ListedDifference::Kind::Added)).setChecked(true);
    // The last row is new, which exists only in the second document, so the right pane becomes
    // current.
    panel.List().setCurrentIndex(model.index(model.rowCount() - 1, 0));
    QCOMPARE(f.panes->CurrentNode(), f.Find(1, "lib/new"));
    QCOMPARE(f.panes->CurrentPane(), &f.panes->Right());

    // Selecting in the panes moves the panel's row along.
    f.panes->SelectNode(f.panes->Left(), f.Find(0, "lib/book#2"));
    // With Added shown again the rows are price, book[2] and new, so selecting book 2 in the left
    // pane makes row 1 current.
    QCOMPARE(panel.List().currentIndex().row(), 1);
}

void DifferencesPanelTest::stripsMarkAndJump()
{
    PaneFixture f;
    DifferenceOverview overview(*f.panes);
    std::string left = "<r>\n", right = "<r>\n";
    // 100 items on their own lines; only item 90 differs, which is the 91st i, counting from one.
    for (int i = 0; i < 100; ++i) {
        left += "<i>" + std::to_string(i) + "</i>\n";
        right += "<i>" + std::to_string(i == 90 ? 9000 : i) + "</i>\n";
    }
    QVERIFY(f.LoadAndCompare(left + "</r>", right + "</r>"));
    OverviewStrip strip(overview, 0);
    // A strip 200 pixels high has one mark entry per pixel row.
    strip.resize(OverviewStrip::kWidth, 200);
    const auto& marks = strip.Marks();
    // Item 90 sits about nine tenths down the left file, so its mark falls near 180 of 200; the
    // range allows for the lines before and after the items.
    QCOMPARE(int(marks.size()), 200);
    // One changed element near nine tenths of the file.
    int marked = -1;
    for (int y = 0; y < 200; ++y) {
        if (marks[size_t(y)]) {
            QCOMPARE(marked, -1);
            marked = y;
            QCOMPARE(int(marks[size_t(y)]), 1);
        }
    }
    // A single mark with value 1 must lie between 170 and 186.
    QVERIFY2(marked >= 170 && marked <= 186, qPrintable(QString::number(marked)));
    // A click anywhere goes to the nearest mark.
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(4, 10));
    // A click at y 10, far above the only mark, still jumps to it and selects the changed item.
    QCOMPARE(f.panes->CurrentNode(), f.Find(0, "r/i#91"));
}

void DifferencesPanelTest::listLetsGoBeforeElementsGo()
{
    PaneFixture f;
    DifferenceOverview overview(*f.panes);
    QVERIFY(f.LoadAndCompare(kLeft, kRight));
    QCOMPARE(overview.Entries().size(), size_t(5));
    // A new load empties the list before the old elements are released.
    QSignalSpy changed(&overview, &DifferenceOverview::changed);
    // BeginLoad empties the entries and sends changed before the old elements are released, so
    // listeners never read an element that is gone.
    f.panes->Left().BeginLoad();
    QVERIFY(changed.count() >= 1);
    QVERIFY(overview.Entries().empty());
}

QTEST_MAIN(DifferencesPanelTest)
#include "DifferencesPanelTest.moc"
