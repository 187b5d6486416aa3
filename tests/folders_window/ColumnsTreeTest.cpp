// The list beyond its first form: columns that sort, the folder tree and its states, folders on
// one side only, stopping a run, exporting the list, the keys and the layout of a narrow window.
#include "WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include "folders/window/FolderTreeModel.h"

using namespace velmark;
using velmark::test::Harness;
using velmark::test::MakeTree;

// Each private slot is a Qt Test function. A slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class ColumnsTreeTest : public QObject {
    Q_OBJECT

private slots:
    void columnsSortAndComeBackToWalkOrder_data();
    void columnsSortAndComeBackToWalkOrder();
    void treeShowsFolderStatesAndCounts();
    void oneSidedFoldersAreListedWithTheirFiles();
    void stopEndsTheRunWithTheRowsSoFar();
    void exportWritesCsvAndJsonLines();
    void nameSearchAndExcludesNarrowTheList();
    void enterComparesAndBrowseOpensAtTheTypedFolder();
    void narrowWindowShowsEveryControl_data();
    void narrowWindowShowsEveryControl();
    void contextMenuActsOnTheRow();
    void columnWidthsAreRemembered();
};

namespace {

// sectionViewportPosition is already in viewport coordinates, so the click lands 5 pixels inside
// the section's left edge, at the header's mid-height.
void ClickHeader(FolderWindow& window, int column)
{
    QHeaderView* header = window.List().header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

// Reads names through Rows() in row order, so a sort set by a header click must show in this
// model's order.
QStringList Names(const FolderWindow& window)
{
    QStringList names;
    for (int i = 0; i < window.Rows().rowCount(); ++i)
        names << window.Rows().index(i, kNameColumn).data().toString();
    return names;
}

}  // namespace

void ColumnsTreeTest::columnsSortAndComeBackToWalkOrder_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("ascending");
    // Files: a (3 bytes each, identical), b (1 byte, first folder only), c (2 bytes each, differs).
    QTest::newRow("name") << int(kNameColumn) << QStringList{"a.xml", "b.xml", "c.xml"};
    // Ascending first size is b (1 byte), then c (2), then a (3).
    QTest::newRow("first size") << int(kFirstSizeColumn) << QStringList{"b.xml", "c.xml", "a.xml"};
    // b has no second file, so it sorts before any size, ahead of c (2) and a (3).
    QTest::newRow("second size: missing first") << int(kSecondSizeColumn) << QStringList{"b.xml", "c.xml", "a.xml"};
    // Ascending result puts identical before differing and differing before the missing one.
    QTest::newRow("result") << int(kResultColumn) << QStringList{"a.xml", "c.xml", "b.xml"};
}

void ColumnsTreeTest::columnsSortAndComeBackToWalkOrder()
{
    QFETCH(int, column);
    QFETCH(QStringList, ascending);
    Harness h;
    MakeTree(h.root.Path(), {{"L/c.xml", "<c"}, {"R/c.xml", "<d"}, {"L/a.xml", "<a>"}, {"R/a.xml", "<a>"},
                             {"L/b.xml", "<"}});
    FolderWindow& window = h.Open();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    h.SetFolders(h.Path("L"), h.Path("R"));
    QVERIFY(h.Run());
    // The walk order is saved before any sort. The third click on the same header must bring it
    // back, after ascending and then descending.
    const QStringList walk = Names(window);
    ClickHeader(window, column);
    QCOMPARE(Names(window), ascending);
    QCOMPARE(window.List().header()->sortIndicatorSection(), column);
    ClickHeader(window, column);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(Names(window), descending);
    ClickHeader(window, column);
    QCOMPARE(Names(window), walk);
}

void ColumnsTreeTest::treeShowsFolderStatesAndCounts()
{
    Harness h;
    MakeTree(h.root.Path(), {{"L/top.xml", "<a/>"}, {"R/top.xml", "<a/>"},
                             {"L/same/f.xml", "<f/>"}, {"R/same/f.xml", "<f/>"},
                             {"L/same/deep/g.xml", "<g/>"}, {"R/same/deep/g.xml", "<g/>"},
                             {"L/mixed/h.xml", "<h/>"}, {"R/mixed/h.xml", "<h>2</h>"},
                             {"L/mixed/i.xml", "<i/>"}, {"R/mixed/i.xml", "<bad"},
                             {"L/mixed/only.xml", "<o/>"}});
    FolderWindow& window = h.Open();
    h.Child<QCheckBox>("includeSubDirs")->setChecked(true);
    h.SetFolders(h.Path("L"), h.Path("R"));
    QVERIFY(h.Run());
    window.ShowTree(true);
    QVERIFY(window.TreeShown());
    // ShowTree swaps the list's model from Rows() to the tree model, and ShowTree(false) at the
    // end swaps it back.
    QCOMPARE(window.List().model(), static_cast<QAbstractItemModel*>(&window.Tree()));
    FolderTreeModel& tree = window.Tree();
    struct Case {
        const char16_t* folder;
        const char* state;
        FolderCounts counts;
    };
    const Case cases[] = {
        {u"same/", "same", {4, 0, 0, 0}},
        {u"same/deep/", "same", {2, 0, 0, 0}},
        {u"mixed/", "differs", {0, 2, 1, 2}},
        {u"", "differs", {6, 2, 1, 2}},
    };
    for (const Case& c : cases) {
        const QModelIndex index = tree.FolderIndex(c.folder);
        // The empty folder name gives an invalid index, which Counts treats as the root. So only
        // that case may be invalid, and its state is not checked.
        QVERIFY2(index.isValid() || *c.folder == u'\0', qPrintable(QString::fromUtf16(c.folder)));
        const FolderCounts counts = tree.Counts(index);
        QCOMPARE(counts.identical, c.counts.identical);
        QCOMPARE(counts.different, c.counts.different);
        QCOMPARE(counts.missing, c.counts.missing);
        QCOMPARE(counts.errors, c.counts.errors);
        if (index.isValid())
            QCOMPARE(index.data(FolderTreeModel::kStateRole).toString(), QString::fromLatin1(c.state));
    }
    const QModelIndex mixed = tree.FolderIndex(u"mixed/");
    // mixed/ lists its three files h, i and only.
    QCOMPARE(tree.rowCount(mixed), 3);
    QVERIFY(tree.index(0, kResultColumn, mixed).data().toString().contains(QStringLiteral("Different")) ||
            tree.index(0, kResultColumn, mixed).data().toString().contains(QStringLiteral("Error")));
    QVERIFY(mixed.siblingAtColumn(kResultColumn).data().toString().startsWith(QStringLiteral("Differs: 0 identical, 2 different, 1 missing, 2 failing")));

    // The view buttons narrow the tree's files too; the counts stay.
    window.ToggleView(RowCategory::Identical);
    // With identical files hidden, same/ keeps just its sub-folder row, while its counts still
    // include the hidden files.
    QCOMPARE(tree.rowCount(tree.FolderIndex(u"same/")), 1);  // only the sub-folder deep/
    QCOMPARE(tree.Counts(tree.FolderIndex(u"same/")).identical, 4);
    window.ShowTree(false);
    QCOMPARE(window.List().model(), static_cast<QAbstractItemModel*>(&window.Rows()));
}

void ColumnsTreeTest::oneSidedFoldersAreListedWithTheirFiles()
{
    Harness h;
    MakeTree(h.root.Path(), {{"L/a.xml", "<a/>"}, {"R/a.xml", "<a/>"}, {"L/lonly/x.xml", "<x/>"},
                             {"R/ronly/y.xml", "<y/>"}});
    FolderWindow& window = h.Open();
    h.Child<QCheckBox>("includeSubDirs")->setChecked(true);
    h.SetFolders(h.Path("L"), h.Path("R"));
    QVERIFY(h.Run());
    // Folders on one side only appear as rows with code 11, and their files as missing rows with
    // 5. A second-side-only row has an empty first side.
    QCOMPARE(h.Shown(), (QStringList{"L/ | R/ | 10", "L/a.xml | R/a.xml | 0", "L/lonly/ |  | 11",
                                     "L/lonly/x.xml |  | 5", " | R/ronly/ | 11", " | R/ronly/y.xml | 5"}));
    QCOMPARE(window.Rows().index(2, kResultColumn).data().toString(), QStringLiteral("Folder only in first"));
    // Total files counts the pair a.xml as two plus x.xml and y.xml, giving 4. The two lone files
    // are the 2 missing files.
    QCOMPARE(window.Status().ShownText(), QStringLiteral("Total files:4 Identical files:2 Different files:0 "
                                                         "Missing files:2 Files with errors:0 Folders on one side:2"));
    window.ToggleView(RowCategory::Missing);
    // Hiding missing files drops the two file rows, but the one-sided folder rows stay.
    QCOMPARE(h.Shown(), (QStringList{"L/ | R/ | 10", "L/a.xml | R/a.xml | 0", "L/lonly/ |  | 11", " | R/ronly/ | 11"}));
}

void ColumnsTreeTest::stopEndsTheRunWithTheRowsSoFar()
{
    Harness h;
    MakeTree(h.root.Path(), {{"L/a.xml", "<a/>"}, {"R/a.xml", "<a/>"}, {"L/b.xml", "<b/>"}, {"R/b.xml", "<b/>"},
                             {"L/c.xml", "<c/>"}, {"R/c.xml", "<c/>"}, {"L/d.xml", "<d/>"}, {"R/d.xml", "<d/>"}});
    FolderWindow& window = h.Open();
    h.SetFolders(h.Path("L"), h.Path("R"));
    // The fake comparer is held at two calls, so the run is still going when Escape arrives.
    // Calls() staying at 2 after Release shows the stop was seen before the third pair.
    h.comparer.Hold(2);
    QSignalSpy finished(&window, &FolderWindow::runFinished);
    window.Compare();
    QVERIFY(h.Child<QPushButton>("stop")->isEnabled());
    QTRY_COMPARE(h.comparer.Calls(), 2);
    // The listing walk gave the total before the first row: progress says so.
    QTRY_VERIFY2(window.Status().ProgressText().startsWith(QStringLiteral("2 of 8 files (25%), about ")),
                 qPrintable(window.Status().ProgressText()));
    // Escape stops it, as the Stop button does.
    QAction* escape = nullptr;
    // The Escape action is found by its shortcut among the window's actions.
    for (QAction* action : window.actions())
        if (action->shortcut() == QKeySequence(Qt::Key_Escape))
            escape = action;
    QVERIFY(escape && escape->isEnabled());
    escape->trigger();
    h.comparer.Release();
    QVERIFY(finished.wait(10000));
    QCOMPARE(h.comparer.Calls(), 2);
    QCOMPARE(h.Shown(), (QStringList{"L/a.xml | R/a.xml | 0", "L/b.xml | R/b.xml | 0"}));
    // ClearMem still runs once when the run is stopped.
    QCOMPARE(h.comparer.ClearMemCalls(), 1);
    // The two finished pairs give Total files:4, and the status is prefixed with "Stopped:".
    QVERIFY(window.Status().ShownText().startsWith(QStringLiteral("Stopped: Total files:4 ")));
    QVERIFY(!h.Child<QPushButton>("stop")->isEnabled());
    QVERIFY(h.Child<QWidget>("compare")->isEnabled());

    QVERIFY(h.Run());  // a new run goes to its end
    QCOMPARE(h.Shown().size(), 4);
    QVERIFY(window.Status().ShownText().startsWith(QStringLiteral("Total files:8 ")));
}

void ColumnsTreeTest::exportWritesCsvAndJsonLines()
{
    Harness h;
    MakeTree(h.root.Path(), {{"L/a.xml", "<a/>"}, {"R/a.xml", "<a/>"}, {"L/b,\"q\".xml", "<b/>"},
                             {"R/c.xml", "<bad"}, {"L/c.xml", "<c/>"}});
    FolderWindow& window = h.Open();
    h.SetFolders(h.Path("L"), h.Path("R"));
    QVERIFY(h.Run());
    const std::string l = h.root / "L", r = h.root / "R";
    QVERIFY(window.ExportTo(QString::fromStdString(h.root / "out.jsonl")));
    QCOMPARE(QString::fromStdString(test::ReadFile(h.root / "out.jsonl")),
             QString::fromStdString(
                 "{\"version\": \"5.53\", \"first\": {\"file\": \"" + l + "/a.xml\"}, \"second\": {\"file\": \"" + r +
                 "/a.xml\"}, \"result\": 0, \"status\": \"identical\"}\n"
                 "{\"version\": \"5.53\", \"first\": {\"file\": \"" + l + "/b,\\\"q\\\".xml\"}, \"second\": {\"file\": \"\"}, "
                 "\"result\": 5, \"status\": \"error\", \"error\": \"no file of that name in the second folder\"}\n"
                 "{\"version\": \"5.53\", \"first\": {\"file\": \"" + l + "/c.xml\"}, \"second\": {\"file\": \"" + r +
                 "/c.xml\"}, \"result\": 6, \"status\": \"error\", \"error\": \"loading failed\"}\n"));
    h.exportFile = QString::fromStdString(h.root / "out.CSV");
    window.Export();
    const QStringList csv = QString::fromStdString(test::ReadFile(h.root / "out.CSV")).split(QStringLiteral("\r\n"));
    // Five parts: the header, three rows, and the empty piece after the final CRLF that the check
    // at 706 expects.
    QCOMPARE(csv.size(), 5);
    QCOMPARE(csv[0], QStringLiteral("name,first,second,first size,first modified,second size,second modified,result,status"));
    // 4 is the byte size of "<a/>" in the first folder.
    QVERIFY2(csv[1].startsWith(QStringLiteral("a.xml,%1/a.xml,%2/a.xml,4,").arg(QString::fromStdString(l), QString::fromStdString(r))), qPrintable(csv[1]));
    // The CSV field is wrapped in quotes with each inner quote doubled. The missing second file
    // leaves its path empty.
    QVERIFY2(csv[2].startsWith(QStringLiteral("\"b,\"\"q\"\".xml\",\"%1/b,\"\"q\"\".xml\",,4,").arg(QString::fromStdString(l))), qPrintable(csv[2]));
    // The missing second side leaves its size and modified time empty, followed by result 5 and
    // status error.
    QVERIFY2(csv[2].endsWith(QStringLiteral(",,,5,error")), qPrintable(csv[2]));
    QCOMPARE(csv[4], QString());

    // Only the shown rows, in the list's order.
    window.ToggleView(RowCategory::Errors);
    window.ToggleView(RowCategory::Missing);
    QVERIFY(window.ExportTo(QString::fromStdString(h.root / "few.csv")));
    QCOMPARE(QString::fromStdString(test::ReadFile(h.root / "few.csv")).count(QStringLiteral("\r\n")), 2);

    // A file that cannot be written: a box, and nothing else changes.
    QVERIFY(!window.ExportTo(QString::fromStdString(h.root / "no/such/folder/x.csv")));
    // A failed export raises exactly one box, captioned Error.
    QCOMPARE(h.boxes.Messages().size(), size_t(1));
    QCOMPARE(h.boxes.Messages()[0].caption, std::u16string(u"Error"));
}

void ColumnsTreeTest::nameSearchAndExcludesNarrowTheList()
{
    Harness h;
    MakeTree(h.root.Path(), {{"L/alpha.xml", "<a/>"}, {"R/alpha.xml", "<a/>"}, {"L/beta.xml", "<b/>"},
                             {"R/beta.xml", "<b/>"}, {"L/.git/x.xml", "<x/>"}, {"R/.git/x.xml", "<x/>"},
                             {"L/build/y.xml", "<y/>"}, {"R/build/y.xml", "<y/>"}, {"L/keep/build", "<k/>"},
                             {"R/keep/z.xml", "<z/>"}, {"L/keep/z.xml", "<z/>"}});
    FolderWindow& window = h.Open();
    h.Child<QCheckBox>("includeSubDirs")->setChecked(true);
    h.SetFolders(h.Path("L"), h.Path("R"));
    h.Child<QComboBox>("exclude")->setEditText(QStringLiteral(".git; build/"));
    QVERIFY(h.Run());
    // The .git and build folders are left out, while keep/ and its z.xml stay.
    QCOMPARE(h.Shown(), (QStringList{"L/ | R/ | 10", "L/alpha.xml | R/alpha.xml | 0", "L/beta.xml | R/beta.xml | 0",
                                     "L/keep/ | R/keep/ | 10", "L/keep/z.xml | R/keep/z.xml | 0"}));
    auto* search = h.Child<QLineEdit>("nameSearch");
    // The name search ignores case, so "ALP" keeps alpha.xml. Clearing the search brings back all
    // five rows.
    QTest::keyClicks(search, QStringLiteral("ALP"));
    QCOMPARE(h.Shown(), QStringList{"L/alpha.xml | R/alpha.xml | 0"});
    search->clear();
    QCOMPARE(h.Shown().size(), 5);
    window.close();
    // On close the exclude text is stored both as Exclude1 and as the key's unnamed value.
    QCOMPARE(h.store.ReadSz(u"Recent\\Excludes", u"Exclude1"), std::u16string(u".git; build/"));
    QCOMPARE(h.store.ReadSz(u"Recent\\Excludes", u""), std::u16string(u".git; build/"));
}

void ColumnsTreeTest::enterComparesAndBrowseOpensAtTheTypedFolder()
{
    Harness h;
    MakeTree(h.root.Path(), {{"L/a.xml", "<a/>"}, {"R/a.xml", "<a/>"}});
    h.store.WriteSz(kRecentKey, u"LeftFolder", u"/stored/left");
    FolderWindow& window = h.Open();
    h.SetFolders(h.Path("L"), h.Path("R"));
    QSignalSpy finished(&window, &FolderWindow::runFinished);
    // Return in either the folder field or the filter field starts a comparison. Each one waits
    // for runFinished before the next key.
    for (const char* field : {"firstFolder", "filter"}) {
        QTest::keyClick(h.Child<QComboBox>(field)->lineEdit(), Qt::Key_Return);
        QVERIFY2(finished.wait(10000), field);
    }
    QCOMPARE(h.Child<QComboBox>("firstFolder")->currentText(), h.Path("L"));

    h.chosenFolder.clear();
    // Browsing opens at the typed folder while it exists. At 762 a typed folder that does not
    // exist falls back to the stored LeftFolder.
    window.ChooseFolder(Side::First);
    QCOMPARE(h.browseStart, h.Path("L"));
    h.Child<QComboBox>("firstFolder")->setEditText(h.Path("nothing"));
    window.ChooseFolder(Side::First);
    QCOMPARE(h.browseStart, QStringLiteral("/stored/left"));
}

void ColumnsTreeTest::narrowWindowShowsEveryControl_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("700") << 700;
    QTest::newRow("1280") << 1280;
}

void ColumnsTreeTest::narrowWindowShowsEveryControl()
{
    QFETCH(int, width);
    Harness h;
    FolderWindow& window = h.Open();
    // The window may refuse to shrink, so its final width is only checked to stay within the
    // request.
    window.resize(width, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(20);
    QVERIFY(window.width() <= width);
    const char* names[] = {"compare", "stop", "quarnel", "options", "find", "includeSubDirs", "filter", "exclude",
                           "useOptionsFile", "loadOptions", "useUnc", "nameSearch", "tree", "export", "viewFilter"};
    QList<QRect> placed;
    const QRect inside = window.centralWidget()->rect();
    // Every control must be visible, wider and taller than 10 pixels, inside the central widget
    // and clear of every control placed before it.
    for (const char* name : names) {
        QWidget* w = h.Child<QWidget>(name);
        QVERIFY2(w && w->isVisible(), name);
        const QRect rect(w->mapTo(window.centralWidget(), QPoint(0, 0)), w->size());
        QVERIFY2(inside.contains(rect), name);
        QVERIFY2(w->width() > 10 && w->height() > 10, name);
        for (const QRect& other : placed)
            QVERIFY2(!other.intersects(rect), name);
        placed << rect;
    }
    QVERIFY(window.List().height() > 100);
}

void ColumnsTreeTest::contextMenuActsOnTheRow()
{
    Harness h;
    MakeTree(h.root.Path(), {{"L/a.xml", "<a/>"}, {"R/a.xml", "<b/>"}});
    FolderWindow& window = h.Open();
    h.SetFolders(h.Path("L"), h.Path("R"));
    QVERIFY(h.Run());
    // The actions act on the current row, so the first row is made current first.
    window.List().setCurrentIndex(window.Rows().index(0, 0));
    const QList<QAction*> actions = window.RowActions();
    QStringList captions;
    for (QAction* action : actions)
        captions << action->text();
    QCOMPARE(captions, (QStringList{"Compare in Quarnel", "Open first file", "Open second file",
                                    "Open containing folder (first)", "Open containing folder (second)", "Copy paths"}));
    // Index 1 opens the first file, and index 4 opens the second side's containing folder, whose
    // URL ends in a slash.
    actions[1]->trigger();
    actions[4]->trigger();
    QCOMPARE(h.opened, (QList<QUrl>{QUrl::fromLocalFile(h.Path("L/a.xml")), QUrl::fromLocalFile(h.Path("R") + "/")}));
    // "Copy paths" puts the first and second full paths on the clipboard, joined by a newline.
    actions[5]->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), h.Path("L/a.xml") + "\n" + h.Path("R/a.xml"));
    // The test deletes the actions itself, so RowActions hands them to the caller.
    qDeleteAll(actions);
}

void ColumnsTreeTest::columnWidthsAreRemembered()
{
    Harness h;
    {
        FolderWindow& window = h.Open();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.close();
        // Only showing and closing the window writes no ColumnWidths value.
        QVERIFY2(!h.store.ReadSz(kRecentKey, u"ColumnWidths"), "nothing written while nobody changed a width");
    }
    {
        FolderWindow& window = h.Open();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.List().header()->resizeSection(kNameColumn, 222);
        window.close();
        // The widths are stored as a comma-separated list starting with the name column's 222.
        QVERIFY(h.store.ReadSz(kRecentKey, u"ColumnWidths").value_or(u"").starts_with(u"222,"));
    }
    FolderWindow& window = h.Open();
    // A new window opened on the same store restores the stored width.
    QCOMPARE(window.List().header()->sectionSize(kNameColumn), 222);
}

QTEST_MAIN(ColumnsTreeTest)
#include "ColumnsTreeTest.moc"
