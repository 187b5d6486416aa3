// The shell at start and at exit: two files named on the command line are compared at once
// (whatever AutoCompare says) with the summary in the status bar and its box, and the values the
// window writes to the store when it closes.
#include "ShellFixture.h"

#include "platform/FileStore.h"
#include "settings/store/RecentLists.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/FileCombo.h"
#include "visual/shell/WindowTitle.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace velmark;
using velmark::test::Fixture;
using velmark::test::ShellFixture;

class ShellStartTest : public QObject {
    Q_OBJECT

private slots:
    void commandLinePairIsComparedAtOnce_data();
    void commandLinePairIsComparedAtOnce();
    void shutDownWritesTheStore();
    void settingsFileOnTheCommandLineKeepsTheStore();
};

void ShellStartTest::commandLinePairIsComparedAtOnce_data()
{
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("resultView");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("caption");  // empty: no box

    // The summary that comparing shell-left.xml with shell-right.xml gives, line by line as it
    // appears in the status bar and in the box.
    const QString different = QStringLiteral(
        "Identical  :  2\nDeleted    :  0\nAdded      :  2\nDifferent  :  3\nIgnored    :  0\n\n"
        "Too many differences?\nYou may change comparison settings\nClick Help for details");
    // status is a two-character tag ("R#" or "O#") followed by the summary text.
    QTest::newRow("different documents: counts in status and box")
        << Fixture("shell-right.xml") << true << "R#" + different << "Found elements";
    QTest::newRow("identical documents")
        << Fixture("shell-same.xml") << true << "O#Two XML Documents are identical !" << "Identical";
    QTest::newRow("result box off: status only")
        << Fixture("shell-right.xml") << false << "R#" + different << QString();
}

// AutoCompare is unchecked first to show that a pair from the command line is compared anyway;
// ResultView decides whether the summary also comes in a box.
void ShellStartTest::commandLinePairIsComparedAtOnce()
{
    QFETCH(QString, right);
    QFETCH(bool, resultView);
    QFETCH(QString, status);
    QFETCH(QString, caption);
    ShellFixture f;
    f.window->AutoCompareBox()->setChecked(false);
    f.Session().visual.ResultView = resultView;
    const QString left = Fixture("shell-left.xml");
    f.window->Start(StartRequest::FromArguments({left.toStdU16String(), right.toStdU16String()}));
    QVERIFY(f.WaitIdle());

    QVERIFY(f.Flow().Loaded(0) && f.Flow().Loaded(1));
    QVERIFY(f.window->Panes().Compared());
    QCOMPARE(f.window->StatusText(), status);
    QCOMPARE(f.window->windowTitle(),
             QString::fromStdU16String(ComparedTitle(left.toStdU16String(), right.toStdU16String())));
    if (caption.isEmpty()) {
        QVERIFY(f.boxes.Messages().empty());
        return;
    }
    QCOMPARE(f.Captions(), QStringList{caption});
    // The box repeats the status text without its two-character tag, hence mid(2).
    QCOMPARE(QString::fromStdU16String(f.boxes.Messages()[0].text), status.mid(2));
}

void ShellStartTest::shutDownWritesTheStore()
{
    ShellFixture f;
    f.window->AutoCompareBox()->setChecked(false);
    f.window->AutoLoadBox()->setChecked(true);
    f.window->Start(StartRequest::FromArguments(
        {Fixture("shell-left.xml").toStdU16String(), Fixture("shell-right.xml").toStdU16String()}));
    QVERIFY(f.WaitIdle());
    // close() must return true; closing is what writes the values that are read back below from a
    // read-only store.
    QVERIFY(f.window->close());

    FileStore store(f.storeFolder.path().toStdString(), FileStore::Access::ReadOnly);
    // The version and view mode values expected under the recent key; AutoSelect reads 1 although
    // this test never sets it.
    QCOMPARE(store.ReadDword(kRecentKey, u"ApplicationVersion"), std::optional<uint32_t>(553));
    QCOMPARE(store.ReadDword(kRecentKey, u"AutoCompare"), std::optional<uint32_t>(0));
    QCOMPARE(store.ReadDword(kRecentKey, u"AutoLoad"), std::optional<uint32_t>(1));
    QCOMPARE(store.ReadDword(kRecentKey, u"AutoSelect"), std::optional<uint32_t>(1));
    QCOMPARE(store.ReadDword(kRecentKey, u"ViewMode"), std::optional<uint32_t>(1086));
    const QRect frame = f.window->frameGeometry();
    // The stored positions are the frame's left edge and that edge plus the frame's width.
    QCOMPARE(store.ReadDword(kRecentKey, u"LeftMainPos"), std::optional<uint32_t>(frame.left()));
    QCOMPARE(store.ReadDword(kRecentKey, u"RightMainPos"), std::optional<uint32_t>(frame.left() + frame.width()));
    QCOMPARE(store.ReadDword(kRecentKey, u"CompareLevel"), std::optional<uint32_t>(3));
    QVERIFY(store.KeyExists(u"Recent\\Colors"));
    const auto left = ReadRecentFiles(store, RecentList::Left);
    const auto right = ReadRecentFiles(store, RecentList::Right);
    // Each recent list holds the one file of its side, the left one as an absolute path.
    QCOMPARE(left.size(), size_t{1});
    QCOMPARE(QString::fromStdU16String(left[0]), QFileInfo(Fixture("shell-left.xml")).absoluteFilePath());
    QCOMPARE(right.size(), size_t{1});
}

void ShellStartTest::settingsFileOnTheCommandLineKeepsTheStore()
{
    ShellFixture f;
    const QString settings = f.storeFolder.filePath(QStringLiteral("run.settings"));
    QFile file(settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A settings file holding only CompareLevel=1, passed as the third command-line argument after
    // the two documents.
    file.write("CompareLevel=1\n");
    file.close();
    f.window->Start(StartRequest::FromArguments({Fixture("shell-left.xml").toStdU16String(),
                                                 Fixture("shell-same.xml").toStdU16String(),
                                                 settings.toStdU16String()}));
    QVERIFY(f.WaitIdle());
    // The file's value is in effect for the session.
    QCOMPARE(f.Session().options.CompareLevel, 1u);
    QVERIFY(f.window->close());

    FileStore store(f.storeFolder.path().toStdString(), FileStore::Access::ReadOnly);
    // After close the store has no version or compare level written, so the file's value does not
    // land in the store, yet the left recent file list is still stored.
    QVERIFY(!store.ReadDword(kRecentKey, u"ApplicationVersion"));
    QVERIFY(!store.ReadDword(kRecentKey, u"CompareLevel"));
    QCOMPARE(ReadRecentFiles(store, RecentList::Left).size(), size_t{1});
}

QTEST_MAIN(ShellStartTest)
#include "ShellStartTest.moc"
