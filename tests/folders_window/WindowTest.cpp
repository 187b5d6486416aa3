// The window around a run: rows arriving while the run goes, the totals, the view filter, the
// search dialog, the recent lists and the store, the options-changed question, help.
#include "WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QLocalSocket>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>

#include <chrono>
#include <thread>

#include "folders/window/FindDialog.h"
#include "folders/window/HelpRequest.h"
#include "folders/window/PeerMessages.h"

using namespace velmark;
using velmark::test::Harness;
using velmark::test::MakeTree;

// Each slot builds its own Harness and folders; TestComparer gives the result codes the rows show.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void rowsArriveWhileTheRunGoesOnAndControlsWait();
    void workerFinishesWhileTheWindowThreadIsBusy();
    void viewButtonsHideAndRestoreRowsInPlace_data();
    void viewButtonsHideAndRestoreRowsInPlace();
    void searchSteps_data();
    void searchSteps();
    void rowWithEmptyLeftPathDrawsNothingOnTheLeft();
    void recentListsAndStoreAtExit();
    void testModeWritesNothing();
    void optionsChangedAsksOnlyAfterARun();
    void refusedStartShowsItsMessageAndKeepsControls();
    void helpAsksForTheTopic();
    void loadOptionsChecksAndNamesTheFile();
};

namespace {

// Two folders: a.xml identical, b.xml different, c.xml with errors, d.xml left only, e.xml right
// only, and sub/f.xml identical (a folder row with sub-folders included).
void MakeFolders(Harness& h)
{
    // Through TestComparer, a.xml and sub/f.xml compare as 0, b.xml as 1, and c.xml as 6 because
    // its second file starts with "<bad".
    MakeTree(h.root.Path(), {{"L/a.xml", "<a/>"}, {"R/a.xml", "<a/>"}, {"L/b.xml", "<b/>"}, {"R/b.xml", "<b>2</b>"},
                             {"L/c.xml", "<c/>"}, {"R/c.xml", "<bad"}, {"L/d.xml", "<d/>"}, {"R/e.xml", "<e/>"},
                             {"L/sub/f.xml", "<f/>"}, {"R/sub/f.xml", "<f/>"}});
}

// These are the rows in list order. Folder rows (code 10) come before their files, a one-sided
// file has code 5 with its other side empty, and row 0 is the top folder pair.
const QStringList kAllRows = {
    "L/ | R/ | 10",          "L/a.xml | R/a.xml | 0", "L/b.xml | R/b.xml | 1", "L/c.xml | R/c.xml | 6",
    "L/d.xml |  | 5",        " | R/e.xml | 5",        "L/sub/ | R/sub/ | 10",  "L/sub/f.xml | R/sub/f.xml | 0",
};

}  // namespace

void WindowTest::rowsArriveWhileTheRunGoesOnAndControlsWait()
{
    Harness h;
    MakeFolders(h);
    FolderWindow& window = h.Open();
    h.SetFolders(h.Path("L"), h.Path("R"));
    h.Child<QCheckBox>("includeSubDirs")->setChecked(true);
    h.comparer.Hold(3);  // the run stops at c.xml
    window.Compare();
    QVERIFY(window.Running());
    // Three rows are already shown while the third comparison is still held, so rows reach the
    // list before the run ends.
    QTRY_COMPARE(window.Rows().rowCount(), 3);  // the folder row, a.xml, b.xml
    QCOMPARE(window.Status().ShownText(), QStringLiteral("Comparing..."));
    // Every control that could start or change a run is disabled for as long as the worker runs.
    for (const char* name : {"compare", "quarnel", "find", "firstFolder", "filter", "viewFilter"})
        QVERIFY2(!h.Child<QWidget>(name)->isEnabled(), name);
    window.Compare();  // F5 during a run starts nothing
    // A view toggle during the run is ignored, so the mask is still all categories.
    window.ToggleView(RowCategory::Identical);
    QCOMPARE(window.Rows().ViewMask(), kAllCategories);

    QSignalSpy finished(&window, &FolderWindow::runFinished);
    h.comparer.Release();
    QVERIFY(finished.wait(10000));
    QCOMPARE(h.Shown(), kAllRows);
    // ClearMem is called once, at the end of the run.
    QCOMPARE(h.comparer.ClearMemCalls(), 1);
    QVERIFY(h.Child<QWidget>("compare")->isEnabled());
    QVERIFY2(!h.Child<QWidget>("useOptionsFile")->isEnabled(), "no options file known");
    // Files are counted on each side: identical a and f give 4, b 2, c 2, d and e 2, so the total
    // is 10.
    QCOMPARE(window.Status().ShownText(), QStringLiteral("Total files:10 Identical files:4 Different files:2 "
                                                         "Missing files:2 Files with errors:2"));
    QVERIFY(window.ResultsPresent());
}

void WindowTest::workerFinishesWhileTheWindowThreadIsBusy()
{
    // The window thread does not process events here (as inside a box that waits for the
    // worker): the worker must still reach its end, since it never waits for the window.
    Harness h;
    MakeFolders(h);
    FolderWindow& window = h.Open();
    h.SetFolders(h.Path("L"), h.Path("R"));
    h.Child<QCheckBox>("includeSubDirs")->setChecked(true);
    window.Compare();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The thread sleeps instead of processing events; ClearMem being called shows that the worker
    // reached its end on its own.
    while (h.comparer.ClearMemCalls() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    QCOMPARE(h.comparer.ClearMemCalls(), 1);
    // Only now are events processed, so the window can take in the end of the run.
    QTRY_VERIFY(!window.Running());
    QCOMPARE(h.Shown(), kAllRows);
}

void WindowTest::viewButtonsHideAndRestoreRowsInPlace_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QStringList>("hidden");
    // The category values are bits 1, 2, 4, 8 and 16.
    QTest::newRow("folders") << 1 << QStringList{"L/ | R/ | 10", "L/sub/ | R/sub/ | 10"};
    QTest::newRow("identical") << 2 << QStringList{"L/a.xml | R/a.xml | 0", "L/sub/f.xml | R/sub/f.xml | 0"};
    QTest::newRow("different") << 4 << QStringList{"L/b.xml | R/b.xml | 1"};
    QTest::newRow("missing") << 8 << QStringList{"L/d.xml |  | 5", " | R/e.xml | 5"};
    QTest::newRow("errors") << 16 << QStringList{"L/c.xml | R/c.xml | 6"};
}

void WindowTest::viewButtonsHideAndRestoreRowsInPlace()
{
    QFETCH(int, category);
    QFETCH(QStringList, hidden);
    Harness h;
    MakeFolders(h);
    h.Open();
    h.SetFolders(h.Path("L"), h.Path("R"));
    h.Child<QCheckBox>("includeSubDirs")->setChecked(true);
    QVERIFY(h.Run());
    // The action's name is "view" plus 256 plus the bit: the identical bit 2 gives "view258".
    QAction* button = h.Child<QAction>(QStringLiteral("view%1").arg(256 + category).toLatin1().constData());
    QVERIFY(button);
    button->trigger();
    QVERIFY(button->isChecked());
    // removeOne keeps the order of the other rows, so hidden rows must leave no gap and reappear
    // at their old places.
    QStringList expected = kAllRows;
    for (const QString& row : hidden)
        expected.removeOne(row);
    QCOMPARE(h.Shown(), expected);
    QVERIFY(h.Child<QWidget>("compare")->isEnabled());
    button->trigger();
    QVERIFY(!button->isChecked());
    QCOMPARE(h.Shown(), kAllRows);
}

void WindowTest::searchSteps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("selected");  // -1: none
    QTest::addColumn<QList<int>>("found");  // the rows found by successive Find Next; -1: not found

    // Rows: 0 L/, 1 a, 2 b, 3 c, 4 d, 5 e, 6 L/sub/, 7 f.
    QTest::newRow("capitals match small letters") << "B.XML" << false << false << -1 << QList<int>{2, -1};
    // Row 7 is the last row, so without wrap there is nothing below it to search.
    QTest::newRow("down from the last row without wrap") << "a.xml" << false << false << 7 << QList<int>{-1};
    // With wrap the search goes round from the bottom to row 1, the only a.xml; the next step
    // finds nothing new.
    QTest::newRow("down with wrap comes round") << "a.xml" << true << false << 7 << QList<int>{1, -1};
    // Starting on row 0, each Find Next moves one row down to the next match.
    QTest::newRow("every row holds it: steps on") << "xml" << false << false << 0 << QList<int>{1, 2, 3};
    // Row 7 itself holds "/sub/" and is the first result, then row 6; no row above holds it.
    QTest::newRow("up from a found row") << "/sub/" << false << true << 7 << QList<int>{7, 6, -1};
    // Going up from row 0 wraps to the bottom, and row 5 is the only e.xml.
    QTest::newRow("up with wrap from the top") << "e.xml" << true << true << 0 << QList<int>{5};
}

void WindowTest::searchSteps()
{
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    QFETCH(bool, up);
    QFETCH(int, selected);
    QFETCH(QList<int>, found);
    Harness h;
    MakeFolders(h);
    FolderWindow& window = h.Open();
    window.OpenFind();
    // Before any run the list is empty, and OpenFind opens no dialog.
    QVERIFY2(!window.Find(), "no search in an empty list");
    h.SetFolders(h.Path("L"), h.Path("R"));
    h.Child<QCheckBox>("includeSubDirs")->setChecked(true);
    QVERIFY(h.Run());
    if (selected >= 0)
        window.List().setCurrentIndex(window.Rows().index(selected));
    window.OpenFind();
    FindDialog* find = window.Find();
    QVERIFY(find);
    find->TextField()->setText(text);
    find->WrapBox()->setChecked(wrap);
    find->UpButton()->setChecked(up);
    for (int expected : found) {
        // The message is set to "stale" before each click, so every click has to clear it or
        // replace it.
        find->SetMessage(QStringLiteral("stale"));
        QTest::mouseClick(find->FindNextButton(), Qt::LeftButton);
        if (expected < 0) {
            QCOMPARE(find->Message(), QStringLiteral("The specified text not found"));
            continue;
        }
        QCOMPARE(find->Message(), QString());
        QCOMPARE(window.List().currentIndex().row(), expected);
        QCOMPARE(window.Rows().LastMatch().row, expected);
    }
    find->reject();
    // Closing the dialog forgets the last match.
    QCOMPARE(window.Rows().LastMatch().row, -1);
}

void WindowTest::rowWithEmptyLeftPathDrawsNothingOnTheLeft()
{
    Harness h;
    // R/only.xml has no left file, so its row has an empty left path.
    MakeTree(h.root.Path(), {{"R/only.xml", "<a/>"}, {"L/x.xml", "<a/>"}, {"R/x.xml", "<a/>"}});
    FolderWindow& window = h.Open();
    window.resize(700, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    h.SetFolders(h.Path("L"), h.Path("R"));
    QVERIFY(h.Run());
    QCOMPARE(h.Shown(), (QStringList{" | R/only.xml | 5", "L/x.xml | R/x.xml | 0"}));
    QTreeView& list = window.List();
    // The fixed widths give every cell room to draw, so an empty cell is really empty and not just
    // cut off.
    for (int column = 0; column < kColumnCount; ++column)
        list.header()->resizeSection(column, 110);
    const QImage image = list.viewport()->grab().toImage();
    // The first file's columns of the second folder's file stay empty; the second's are drawn.
    const auto drawn = [&](int column) {
        const QRect cell = list.visualRect(window.Rows().index(0, column));
        const QColor background = image.pixelColor(cell.left() + 1, cell.top() + 1);
        for (int x = cell.left(); x <= cell.right(); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                if (image.pixelColor(x, y) != background)
                    return true;
        return false;
    };
    QVERIFY(!drawn(kFirstSizeColumn));
    QVERIFY(!drawn(kFirstTimeColumn));
    QVERIFY(drawn(kNameColumn));
    QVERIFY(drawn(kSecondSizeColumn));
    QVERIFY(drawn(kSecondTimeColumn));
    QCOMPARE(window.Rows().index(0, kResultColumn).data().toString(), QStringLiteral("Only in second"));
    QCOMPARE(window.Rows().index(0, kNameColumn).data().toString(), QStringLiteral("only.xml"));
}

void WindowTest::recentListsAndStoreAtExit()
{
    Harness h;
    MakeTree(h.root.Path(), {{"L/a.xml", "<a/>"}, {"R/a.xml", "<a/>"}, {"Other/a.xml", "<a/>"}});
    // The filter list is seeded with "*.cfg" under Filter1; it is shown after the two built-in
    // entries.
    h.store.WriteSz(u"Recent\\Filters", u"Filter1", u"*.cfg");
    h.store.WriteDword(kRecentKey, u"UseUNC", 1);
    h.store.WriteSz(kRecentKey, u"LeftFolder", u"/stored/left");
    FolderWindow& window = h.Open();
    QCOMPARE(h.Child<QCheckBox>("useUnc")->isChecked(), true);
    const auto filters = [&] {
        QStringList items;
        for (int i = 0; i < h.Child<QComboBox>("filter")->count(); ++i)
            items << h.Child<QComboBox>("filter")->itemText(i);
        return items;
    };
    QCOMPARE(filters(), (QStringList{"*.xml", "*.*", "*.cfg"}));

    h.SetFolders(h.Path("L"), h.Path("R"), QStringLiteral("*.XML"));
    QVERIFY(h.Run());
    // "r" is refused because that folder does not exist, and a refused start adds nothing to the
    // recent lists.
    h.SetFolders(h.Path("Other"), h.Path("r"), QString());  // "r" does not exist: refused
    window.Compare();
    QVERIFY(!window.Running());
    h.SetFolders(h.Path("Other"), h.Path("R"), QString());
    QVERIFY(h.Run());
    // "*.XML" is a case variant of "*.xml": not added.
    QCOMPARE(filters(), (QStringList{"*.xml", "*.*", "*.cfg"}));
    // The empty value name reads the value stored for the key itself: the last first folder,
    // without the trailing '/'.
    QCOMPARE(h.store.ReadSz(u"Recent\\DIR1", u""), h.Path("Other").toStdU16String());

    h.chosenFolder = h.Path("L");
    window.ChooseFolder(Side::Second);
    QCOMPARE(h.Child<QComboBox>("secondFolder")->currentText(), h.Path("L"));
    QCOMPARE(h.questions, 1);  // results are shown: compare again? (No)
    QVERIFY(!window.ResultsPresent());
    window.close();
    QCOMPARE(h.store.ReadSz(kRecentKey, u"RightFolder"), h.Path("L").toStdU16String());
    // LeftFolder keeps its stored value although other first folders were compared after it.
    QCOMPARE(h.store.ReadSz(kRecentKey, u"LeftFolder"), std::u16string(u"/stored/left"));
    QCOMPARE(h.store.ReadDword(kRecentKey, u"UseUNC"), 1u);
    QCOMPARE(h.store.ReadDword(kRecentKey, u"IncludeSubDirs"), 0u);
    // Newest first: "Other" then "L". No third entry exists, since only two different first
    // folders were compared.
    QCOMPARE(h.store.ReadSz(u"Recent\\DIR1", u"Folder1"), (h.Path("Other") + "/").toStdU16String());
    QCOMPARE(h.store.ReadSz(u"Recent\\DIR1", u"Folder2"), (h.Path("L") + "/").toStdU16String());
    QVERIFY(!h.store.ReadSz(u"Recent\\DIR1", u"Folder3"));
    // "*.cfg" moved to Filter3 behind the two built-in filters.
    QCOMPARE(h.store.ReadSz(u"Recent\\Filters", u"Filter3"), std::u16string(u"*.cfg"));
}

void WindowTest::testModeWritesNothing()
{
    Harness h;
    MakeTree(h.root.Path(), {{"L/a.xml", "<a/>"}, {"R/a.xml", "<a/>"}});
    // The snapshot is taken before the window exists, so anything written at start-up or at close
    // would show as a difference.
    const StoreTree before = h.store.Snapshot();
    CommandLine line;
    line.firstFolder = h.Path("L").toStdU16String();
    line.secondFolder = h.Path("R").toStdU16String();
    line.testMode = true;
    // startAtOnce makes Open itself start the run, so no Compare call is needed before waiting.
    line.startAtOnce = true;
    FolderWindow& window = h.Open(line, true);
    QSignalSpy finished(&window, &FolderWindow::runFinished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(h.Shown(), QStringList{"L/a.xml | R/a.xml | 0"});
    window.close();
    QVERIFY(h.store.Snapshot() == before);
}

void WindowTest::optionsChangedAsksOnlyAfterARun()
{
    Harness h;
    MakeFolders(h);
    FolderWindow& window = h.Open();
    const auto notify = [&] {
        QLocalSocket socket;
        socket.connectToServer(h.Path("dorvane.sock"));
        QVERIFY(socket.waitForConnected(2000));
        const std::string message = EncodePeerMessage(kOptionsChangedNotice);
        socket.write(message.data(), static_cast<qint64>(message.size()));
        // The notice is complete once a reply has arrived or the server has closed the connection.
        QTRY_VERIFY(socket.bytesAvailable() >= 4 || socket.state() != QLocalSocket::ConnectedState);
    };
    notify();
    QTest::qWait(50);
    // With no results shown, a notice asks nothing.
    QCOMPARE(h.questions, 0);  // no results yet

    h.SetFolders(h.Path("L"), h.Path("R"));
    QVERIFY(h.Run());
    // Yes makes the window compare again, so a second runFinished is expected.
    h.answerYes = true;
    QSignalSpy finished(&window, &FolderWindow::runFinished);
    notify();
    QTRY_COMPARE(h.questions, 1);
    // The run may already have ended while the question was waited for.
    QVERIFY2(!finished.isEmpty() || finished.wait(10000), "Yes compares again");

    h.answerYes = false;
    notify();
    QTRY_COMPARE(h.questions, 2);
    QVERIFY(!window.ResultsPresent());
    notify();
    QTest::qWait(50);
    QCOMPARE(h.questions, 2);  // No cleared the results-present flag
}

void WindowTest::refusedStartShowsItsMessageAndKeepsControls()
{
    Harness h;
    MakeFolders(h);
    FolderWindow& window = h.Open();
    // "L/." names the same folder as "L", so the start is refused with its message.
    h.SetFolders(h.Path("L"), h.Path("L/."));
    window.Compare();
    QVERIFY(!window.Running());
    QCOMPARE(h.boxes.Messages().size(), size_t(1));
    QCOMPARE(h.boxes.Messages()[0].text, std::u16string(u"The same folder selected"));
    QVERIFY(h.Child<QWidget>("compare")->isEnabled());
    // Nothing was added to the first folder's recent list by the refused start.
    QCOMPARE(h.Child<QComboBox>("firstFolder")->count(), 0);
}

void WindowTest::helpAsksForTheTopic()
{
    Harness h;
    FolderWindow& window = h.Open();
    window.show();
    // Either state is accepted, since a window manager may not activate the window; F1 only needs
    // the window to be shown.
    QVERIFY(QTest::qWaitForWindowActive(&window) || QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_F1);
    // F1 asks for this topic path.
    QCOMPARE(LastRequestedHelpTopic(), QStringLiteral("htm/dorvane.htm"));
}

void WindowTest::loadOptionsChecksAndNamesTheFile()
{
    Harness h;
    MakeTree(h.root.Path(), {{"o.txt", "x"}});
    // The window is built without Harness::Open and without an options file on the command line,
    // so "Use Options File" starts disabled.
    WindowSetup setup;
    setup.store = &h.store;
    setup.boxes = &h.boxes;
    setup.ownSocket = h.Path("dorvane.sock");
    setup.dialogs.chooseOptionsFile = [&](QWidget*, const QString&) { return h.Path("o.txt"); };
    FolderWindow window(h.comparer, std::move(setup));
    auto* use = window.findChild<QCheckBox*>(QStringLiteral("useOptionsFile"));
    QVERIFY(!use->isEnabled() && !use->isChecked());
    // LoadOptions takes the file from chooseOptionsFile, then enables and checks the box and names
    // the file in its tooltip.
    window.LoadOptions();
    QVERIFY(use->isEnabled() && use->isChecked());
    QCOMPARE(use->toolTip(), QStringLiteral("Use options file '%1'").arg(h.Path("o.txt")));
    QCOMPARE(window.OptionsFile(), std::optional<std::u16string>(h.Path("o.txt").toStdU16String()));
}

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
