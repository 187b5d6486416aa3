// Help, tips and the rest of the command surface: every topic the programs name has a page, F1
// picks the topic of the open box or the focused check box, the Tip of the Day steps and closes
// by its rules, the web and folder commands start what they should, and every menu command has
// its text, key and start state.
#include "ShellFixture.h"

#include "visual/help/Help.h"
#include "visual/help/HelpKey.h"
#include "visual/help/HelpWindow.h"
#include "visual/help/Launch.h"
#include "visual/helptools/FolderProgram.h"
#include "visual/helptools/TipDialog.h"
#include "visual/helptools/Tips.h"
#include "visual/shell/CommandIds.h"
#include "visual/shell/CommandTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QLocalServer>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTimer>
#include <QWhatsThis>
#include <QtTest>

#include <set>

using namespace velmark;
using velmark::test::ShellFixture;

namespace {

// canonicalPath resolves the three ".." steps and any links, so the source folders scanned below
// and the help folder set in initTestCase are all named from the same top folder.
QString SourceRoot() { return QDir(QStringLiteral(VELMARK_FIXTURES "/../../..")).canonicalPath(); }

// Every action reachable from the menu bar, with the menus it sits in.
void CollectMenuActions(QMenu* menu, std::map<int, QAction*>& out)
{
    // Submenus are walked recursively and only leaf actions that carry data are kept, keyed by
    // that integer; a submenu's own action is never recorded. An id met twice keeps only the last
    // action, so a command in two menus counts once in the size check at the end of
    // menuBarHoldsEveryCommand.
    for (QAction* a : menu->actions()) {
        if (a->menu())
            CollectMenuActions(a->menu(), out);
        else if (a->data().isValid())
            out[a->data().toInt()] = a;
    }
}

// Returns the first HelpWindow among the top-level widgets, whether or not it is visible, and null
// when there is none; callers test visibility themselves where it matters.
HelpWindow* OpenHelpWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* help = qobject_cast<HelpWindow*>(w))
            return help;
    }
    return nullptr;
}

}  // namespace

// QtTest runs these slots in the order they are declared, with initTestCase first, so the hooks it
// installs are in place for every later test.
class HelpTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTopicTheCodeNamesHasAPage();
    void pageLinksResolve();
    void topicIsShownInTheHelpWindow();
    void f1ShowsTheTopicOfWhatHasIt();
    void whatsThisOnDialogControls();
    void tipSteps_data();
    void tipSteps();
    void webAndFolderCommandsStartTheirPrograms();
    void menuBarHoldsEveryCommand();
};

void HelpTest::initTestCase()
{
    // Help is read from the real pages in the source tree, which is what lets the page and link
    // checks below fail on a missing file.
    SetHelpFolder(SourceRoot() + QStringLiteral("/help"));
    HelpKey::Install();
    // The launch hooks are replaced so that opening a link reports success without opening
    // anything, and starting a program reports a failed start.
    Launch().openUrl = [](const QUrl&) { return true; };
    Launch().startDetached = [](const QString&, const QStringList&, qint64*) { return false; };
}

void HelpTest::everyTopicTheCodeNamesHasAPage()
{
    // Matches a quoted literal such as "htm/xml2csv.htm" and captures it without the quotes; a
    // name with capitals, hyphens or another folder is not collected and so is not checked.
    const QRegularExpression topic(QStringLiteral("\"(htm/[a-z0-9_]+\\.htm)\""));
    std::set<QString> names;
    for (const char* folder : {"visual", "folders", "engine", "output", "platform", "library"}) {
        QDirIterator it(SourceRoot() + QLatin1Char('/') + QLatin1String(folder), {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // A source file that cannot be read fails the test instead of being skipped.
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = topic.globalMatch(text); m.hasNext();)
                names.insert(m.next().captured(1));
        }
    }
    // The topics of the programs' dialogs, boxes and check boxes, whether or not their code is
    // in this tree yet.
    for (const char* name : {"htm/autoload.htm", "htm/autosel.htm", "htm/autocomp.htm", "htm/validat.htm",
                             "htm/cmpimprove.htm", "htm/valopt.htm", "htm/compopt.htm", "htm/normal.htm",
                             "htm/openout.htm", "htm/view.htm", "htm/colors.htm", "htm/advanced.htm",
                             "htm/igndlg.htm", "htm/cmpkeyat.htm", "htm/list.htm", "htm/xml2csv.htm",
                             "htm/xmleditor.htm", "htm/dorvane.htm"})
        names.insert(QString::fromLatin1(name));
    // The set has removed duplicates, so each page is checked once, and the failure message names
    // the topic whose page is missing.
    for (const QString& name : names)
        QVERIFY2(QFile::exists(HelpFolder() + QLatin1Char('/') + name), qPrintable(name + " has no page"));
    QVERIFY(QFile::exists(HelpFolder() + QStringLiteral("/index.htm")));
}

void HelpTest::pageLinksResolve()
{
    // Captures only href values with no '#', ':' or quote in them, so a link with an anchor or a
    // scheme (http:, mailto:) does not match at all and is not checked.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)\""));
    QDirIterator it(HelpFolder(), {"*.htm"}, QDir::Files, QDirIterator::Subdirectories);
    int pages = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        ++pages;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = link.globalMatch(text); m.hasNext();) {
            // The target is resolved from the linking page's own folder: "b.htm" in htm/a.htm
            // means htm/b.htm, and "../index.htm" there means index.htm at the top.
            const QString target = QFileInfo(path).dir().filePath(m.next().captured(1));
            QVERIFY2(QFile::exists(target), qPrintable(path + " links to missing " + target));
        }
    }
    // The exact page count must change whenever a page is added to or removed from the help
    // folder.
    QCOMPARE(pages, 20);
}

void HelpTest::topicIsShownInTheHelpWindow()
{
    ShowHelpTopic(QStringLiteral("htm/xml2csv.htm"));
    HelpWindow* window = OpenHelpWindow();
    QVERIFY(window && window->isVisible());
    // The browser's title comes from the page itself; the window title adds " - Quarnel Pro Help"
    // after it.
    QCOMPARE(window->Browser()->documentTitle(), QStringLiteral("XML to CSV"));
    QCOMPARE(window->windowTitle(), QStringLiteral("XML to CSV - Quarnel Pro Help"));
    // An empty topic shows the contents page.
    ShowHelpTopic(QString());
    QCOMPARE(window->Browser()->documentTitle(), QStringLiteral("Quarnel Pro Help"));
    // The contents page names the help itself: the window does not say it twice.
    QCOMPARE(window->windowTitle(), QStringLiteral("Quarnel Pro Help"));
    // Back must return to the earlier topic, so both topics were shown in the same browser and
    // recorded in its history.
    QVERIFY(window->Browser()->isBackwardAvailable());
    window->Browser()->backward();
    QCOMPARE(window->Browser()->documentTitle(), QStringLiteral("XML to CSV"));
    // An unknown topic still shows a page, with a not-found message, instead of failing.
    ShowHelpTopic(QStringLiteral("htm/nosuch.htm"));
    QVERIFY(window->Browser()->toPlainText().contains(QStringLiteral("Help page not found")));
    // Closed here so that later tests find no visible help window from this one.
    window->close();
}

void HelpTest::f1ShowsTheTopicOfWhatHasIt()
{
    ShellFixture f;
    f.window->activateWindow();
    // Key clicks go through focus, so the main window must be active before F1 is sent to any of
    // its widgets.
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    // Each press first records the topic "none" and closes any help window, so a press that shows
    // nothing returns "none" and not the topic of the press before.
    const auto pressF1 = [&](QWidget* target) {
        ShowHelpTopic(QStringLiteral("none"));
        if (HelpWindow* help = OpenHelpWindow())
            help->close();
        QTest::keyClick(target, Qt::Key_F1);
        return LastHelpTopic();
    };
    // The start page from the main window.
    f.window->setFocus();
    // An empty topic, as shown by topicIsShownInTheHelpWindow, is the contents page.
    QCOMPARE(pressF1(f.window.get()), QString());
    // The check boxes' own topics.
    const std::pair<QCheckBox*, const char*> boxes[] = {{f.window->AutoLoadBox(), "htm/autoload.htm"},
                                                        {f.window->AutoCompareBox(), "htm/autocomp.htm"},
                                                        {f.window->AutoSelectBox(), "htm/autosel.htm"}};
    // Only the focused check box decides the topic: each box is focused before its own press.
    for (const auto& [box, topic] : boxes) {
        box->setFocus();
        QCOMPARE(pressF1(box), QString::fromLatin1(topic));
    }
    // An open box with a topic.
    QString seen;
    // A zero-delay timer fires once exec's event loop is running, so F1 is pressed while the
    // message box is modal; accept then ends exec. With no modal widget, seen stays empty and the
    // comparison below fails.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (box) {
            seen = pressF1(box);
            static_cast<QDialog*>(box)->accept();
        }
    });
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Error"), QStringLiteral("text"), QMessageBox::Ok,
                    f.window.get());
    // The topic is attached to the box before exec, which is what F1 in the box reports.
    SetHelpTopic(&box, QStringLiteral("htm/validat.htm"));
    box.exec();
    QCOMPARE(seen, QStringLiteral("htm/validat.htm"));
    if (HelpWindow* window = OpenHelpWindow())
        window->close();
}

void HelpTest::whatsThisOnDialogControls()
{
    QDialog dialog;
    auto* box = new QCheckBox(QStringLiteral("Skip"), &dialog);
    auto* edit = new QLineEdit(&dialog);
    box->setWhatsThis(QStringLiteral("box help"));
    edit->setWhatsThis(QStringLiteral("edit help"));
    edit->move(0, 40);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Qt shows What's This text in a top-level widget of its own class, "QWhatsThat", which is
    // found here by class name among the visible top-level widgets.
    const auto popupShown = [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String("QWhatsThat"))
                return true;
        }
        return false;
    };
    // The context-menu event is built at (2, 2) inside the widget with its matching screen
    // position and sent straight to that widget, as a right click would deliver it.
    const auto rightClick = [](QWidget* w) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(w, &event);
    };
    // A right click on the line edit must show no What's This popup, although the edit has What's
    // This text.
    rightClick(edit);
    QVERIFY(!popupShown());
    rightClick(box);
    QVERIFY(popupShown());
    QWhatsThis::hideText();
    // Hiding may take effect only later through the event loop, so QTRY_VERIFY polls until the
    // popup is gone or the timeout runs out.
    QTRY_VERIFY(!popupShown());
    box->setFocus();
    // Shift+F1 on the focused check box shows the same popup as a right click.
    QTest::keyClick(box, Qt::Key_F1, Qt::ShiftModifier);
    QVERIFY(popupShown());
    QWhatsThis::hideText();
}

void HelpTest::tipSteps_data()
{
    // stored is the value handed to the dialog, and the dialog writes into it; shownLast is the
    // tip on screen before the dialog ends, and storedAfter is the value left afterwards.
    QTest::addColumn<uint>("stored");
    QTest::addColumn<int>("nextClicks");
    QTest::addColumn<QString>("end");  // "close", "uncheck-close" or "escape"
    QTest::addColumn<uint>("shownLast");
    QTest::addColumn<uint>("storedAfter");
    // Tips run 1801 to 1843. Close writes the tip after the one shown (1805 gives 1806); Next
    // wraps from 1843 to 1801; Escape keeps the tip Next reached (1810, two clicks, 1812); an
    // unchecked box makes Close write 0. Stored 0 starts unchecked at 1801, and a value outside
    // the range also starts at 1801.
    QTest::newRow("close advances once more") << 1805u << 0 << "close" << 1805u << 1806u;
    QTest::newRow("next wraps after the last tip") << 1843u << 1 << "close" << 1801u << 1802u;
    QTest::newRow("escape keeps what Next did") << 1810u << 2 << "escape" << 1812u << 1812u;
    QTest::newRow("unchecked close switches tips off") << 1820u << 0 << "uncheck-close" << 1820u << 0u;
    QTest::newRow("stored 0 shows the first tip, unchecked") << 0u << 0 << "escape" << 1801u << 1801u;
    QTest::newRow("stored 0 and Close stays off") << 0u << 1 << "close" << 1802u << 0u;
    QTest::newRow("out of range shows the first tip") << 5000u << 0 << "close" << 1801u << 1802u;
}

void HelpTest::tipSteps()
{
    QFETCH(uint, stored);
    QFETCH(int, nextClicks);
    QFETCH(QString, end);
    QFETCH(uint, shownLast);
    QFETCH(uint, storedAfter);
    // A separate variable is passed because the dialog writes its result into it, and the last
    // line compares it.
    uint32_t tip = stored;
    TipDialog dialog(tip);
    // The start-up check box is checked only when the stored value is nonzero, so 0 means tips are
    // off.
    QCOMPARE(dialog.ShowAtStartBox()->isChecked(), stored != 0);
    dialog.show();
    for (int i = 0; i < nextClicks; ++i)
        dialog.NextButton()->click();
    QCOMPARE(dialog.ShownText(), TipText(shownLast));
    if (end == QStringLiteral("escape")) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
    } else {
        if (end == QStringLiteral("uncheck-close"))
            dialog.ShowAtStartBox()->setChecked(false);
        dialog.CloseButton()->click();
    }
    // Escape and Close both hide the dialog.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(tip, storedAfter);
}

void HelpTest::webAndFolderCommandsStartTheirPrograms()
{
    ShellFixture f;
    std::vector<QUrl> opened;
    Launch().openUrl = [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    // The three commands run in this order, so opened[1] is the update check, whose URL must end
    // in the version query.
    for (int id : {cmd::kOnTheWeb, cmd::kCheckForUpdates, cmd::kTechnicalSupport})
        f.window->Action(id)->trigger();
    QCOMPARE(opened.size(), size_t(3));
    QVERIFY(opened[1].toString().endsWith(QStringLiteral("check_update.php?version=553")));
    QVERIFY(opened[0].isValid() && opened[2].isValid());

    // Compare Folders: started once; not again while it is still starting or when its socket
    // answers; a failed start shows the error box.
    QTemporaryDir runtime;
    // The runtime folder is set to a fresh temporary one before the first trigger, and the
    // listening server below uses the socket path the program reports.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    std::vector<QString> started;
    qint64 fakePid = QCoreApplication::applicationPid();  // a process that is not the folder program
    Launch().startDetached = [&](const QString& program, const QStringList&, qint64* pid) {
        started.push_back(program);
        *pid = fakePid;
        return true;
    };
    QAction* folders = f.window->Action(cmd::kCompareFolders);
    // The first trigger starts the program once, and its path must end in "dorvane".
    folders->trigger();
    QCOMPARE(started.size(), size_t(1));
    QVERIFY(started[0].endsWith(QStringLiteral("dorvane")));
    QLocalServer server;
    // While a server answers on the program's socket, a further trigger must start nothing.
    QVERIFY(server.listen(FolderProgram::SocketPath()));
    folders->trigger();
    QCOMPARE(started.size(), size_t(1));
    server.close();
    // With the server closed and the start hook failing, the trigger must show one error box whose
    // text begins with "RunDorvane" and a newline.
    Launch().startDetached = [](const QString&, const QStringList&, qint64*) { return false; };
    folders->trigger();
    QCOMPARE(f.Captions(), QStringList{QStringLiteral("Error")});
    QVERIFY(f.boxes.Messages()[0].text.starts_with(u"RunDorvane\n"));
}

void HelpTest::menuBarHoldsEveryCommand()
{
    ShellFixture f;
    std::map<int, QAction*> inMenus;
    for (QAction* top : f.window->menuBar()->actions())
        CollectMenuActions(top->menu(), inMenus);
    using K = QKeyCombination;
    const auto ctrl = Qt::ControlModifier;
    const auto shift = Qt::ShiftModifier;
    const auto alt = Qt::AltModifier;
    // Each row gives a command id, its exact menu text with '&' marks, its shortcut (an empty
    // sequence means none) and whether it starts greyed.
    const struct {
        int id;
        const char* text;
        QKeySequence key;
        bool grey;
    } table[] = {
        {533, "Open &1st XML File", K(ctrl | Qt::Key_L), false}, {530, "Open &2nd XML File", K(ctrl | Qt::Key_R), false},
        {1085, "Reload files", K(shift | Qt::Key_F5), true},     {1001, "Compare Folders", {}, false},
        {589, "XML to CSV", K(Qt::Key_F4), true},                {568, "&Save XML Element", K(Qt::Key_F8), true},
        {986, "Save &Report", {}, true},                         {980, "Save &Differences", {}, true},
        {981, "&Merge XML Files", {}, true},                     {982, "Save &Common Elements", {}, false},
        {983, "Save Changed Elements", {}, false},               {984, "Save D&eleted Elements", {}, false},
        {985, "Save Deleted &And Changed Elements", {}, false},  {987, "Entire Element", {}, false},
        {988, "Save Entire Element", {}, false},                 {989, "Load Entire Element", {}, false},
        {531, "E&xit", K(alt | Qt::Key_X), false},               {567, "Find", K(ctrl | Qt::Key_F), true},
        {1710, "&Undo", K(ctrl | Qt::Key_Z), true},              {1711, "&Redo", K(ctrl | Qt::Key_Y), true},
        {569, "Open XML Editor", K(Qt::Key_F3), true},           {561, "Compare Files", K(Qt::Key_F5), true},
        {562, "Compare  Elements", K(Qt::Key_F6), true},         {563, "Next Difference", K(Qt::Key_F10), true},
        {564, "Prev Difference", K(shift | Qt::Key_F10), true},  {565, "Next Deleted/Added", K(Qt::Key_F11), true},
        {566, "Prev Deleted/Added", K(shift | Qt::Key_F11), true}, {570, "Ignore Elements", K(Qt::Key_F7), true},
        {571, "Ignore Particular Element", K(Qt::Key_F9), true}, {1074, "Ignored Elements...", {}, false},
        {1080, "Key Element", K(Qt::Key_F2), true},              {1600, "Key Attribute", K(shift | Qt::Key_F2), true},
        {1083, "Save Key Elements", {}, true},                   {1084, "Load Key Elements", {}, false},
        {1581, "Replace Element with", {}, false},               {1582, "Synchronize Elements", {}, false},
        {1583, "Insert Element", {}, false},                     {1585, "Expand Nodes", K(ctrl | Qt::Key_E), true},
        {1586, "Collapse Nodes", K(ctrl | Qt::Key_S), true},     {580, "&Options...", {}, false},
        {1057, "XML Tree", {}, false},                           {1058, "XML Element Window", {}, false},
        {1086, "&Normal", {}, false},                            {1087, "&Differences", {}, false},
        {1088, "&Similarities", {}, false},                      {1055, "Split Horizontally", {}, false},
        {1056, "Split Vertically", {}, false},                   {534, "Help &Topics", K(Qt::Key_F1), false},
        {1039, "Quarnel on the Web", {}, false},                 {1571, "Check for Updates", {}, false},
        {1572, "Technical Support", {}, false},                  {1573, "Tip of the Day", {}, false},
        {532, "&About", K(alt | Qt::Key_Question), false},
    };
    // Every row must be found in the menus, with matching text (including the double space in
    // "Compare  Elements") and shortcut.
    for (const auto& row : table) {
        const auto found = inMenus.find(row.id);
        QVERIFY2(found != inMenus.end(), qPrintable(QStringLiteral("%1 is not in the menu bar").arg(row.id)));
        QAction* a = found->second;
        QCOMPARE(a->text(), QString::fromUtf8(row.text));
        QCOMPARE(a->shortcut(), row.key);
        // The split command of the orientation in force is greyed.
        if (row.id != cmd::kSplitHorizontally && row.id != cmd::kSplitVertically)
            QVERIFY2(a->isEnabled() == !row.grey, row.text);
    }
    // Exactly one of the two split commands is enabled, whichever orientation is in force.
    QVERIFY(f.window->Action(cmd::kSplitHorizontally)->isEnabled() !=
            f.window->Action(cmd::kSplitVertically)->isEnabled());
    // Together with the lookups above, equal sizes mean the menus hold no command id that is
    // missing from the table.
    QCOMPARE(inMenus.size(), std::size(table));
    // Both submenus start disabled, and the failure message names the one that is not.
    for (const char* sub : {kSaveElementsMenu, kInsertReplaceMenu})
        QVERIFY2(!f.window->Submenu(QString::fromUtf8(sub))->menuAction()->isEnabled(), sub);
    // The keys without a menu item still reach the window.
    for (const auto& [id, key] : std::vector<std::pair<int, QKeySequence>>{
             {572, K(ctrl | Qt::Key_F10)}, {573, K(ctrl | shift | Qt::Key_F10)}, {574, K(ctrl | Qt::Key_F11)},
             {575, K(ctrl | shift | Qt::Key_F11)}, {1081, K(ctrl | Qt::Key_F2)}, {1584, K(ctrl | shift | Qt::Key_F12)}})
        QCOMPARE(f.window->Action(id)->shortcut(), key);
}

// QTEST_MAIN creates the application object and runs the slots; including the moc output is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(HelpTest)
#include "HelpTest.moc"
