// The navigation feature in a real window: stepping with the arrows, the Ctrl key, Find, the
// element operations checked through the saved document, and saving (names, DOCTYPE, and each
// result kind byte for byte as the library writes it).
#include "ShellFixture.h"

#include "engine/model/TreeWalk.h"
#include "library/tarvex.h"
#include "visual/navigation/Navigation.h"
#include "visual/navigation/NavigationIcons.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/CommandIds.h"
#include "visual/shell/TemporaryFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QtTest>

using namespace velmark;
using velmark::test::ShellFixture;

namespace {

// Returns the marker "<missing>" when the file cannot be opened. A missing output then shows up as
// a readable mismatch in QCOMPARE, not as an empty array.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Succeeds only when the file opens and the full byte count is written.
bool WriteText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A window with `left` and `right` loaded and compared, its navigation feature, and element
// paths ("r/a#2" is the second a under r).
struct Window {
    ShellFixture f;
    QString leftPath, rightPath;
    // Open sets this from the window's children; it stays null until then.
    NavigationFeature* nav = nullptr;

    // Writes both documents into the store folder, turns off automatic comparison, starts the flow
    // with the two files and waits for it to finish. Returns true only when the navigation feature
    // was found, the wait succeeded and the pair ended up compared.
    bool Open(const QByteArray& left, const QByteArray& right)
    {
        leftPath = f.storeFolder.filePath(QStringLiteral("left.xml"));
        rightPath = f.storeFolder.filePath(QStringLiteral("right.xml"));
        // If either write fails, Open returns false before the window starts loading.
        if (!WriteText(leftPath, left) || !WriteText(rightPath, right))
            return false;
        f.Session().options.MessageBoxOutput = 0;
        f.window->AutoCompareBox()->setChecked(false);
        nav = f.window->findChild<NavigationFeature*>();
        f.Flow().StartWithFiles(leftPath, rightPath);
        return nav && f.WaitIdle() && f.window->Panes().Compared();
    }

    // Each step is "name" or "name#n" and picks the n-th child with that name, n defaulting to 1.
    // For example, "r/a#2" finds r among the root and its siblings, then the second a among r's
    // children. Returns null as soon as one step has no match.
    XMLNode* Find(int side, const QString& path)
    {
        XMLNode* node = nullptr;
        for (const QString& step : path.split(u'/')) {
            const QStringList parts = step.split(u'#');
            int wanted = parts.size() > 1 ? parts[1].toInt() : 1;
            // At the first step node is null, so the search starts at the document root; later
            // steps search the children of the node found last.
            XMLNode* next = node ? node->firstChild : f.window->Panes().Pane(side).Document().root;
            for (; next; next = next->nextSibling)
                if (QString::fromStdU16String(std::u16string(next->NameForm())) == parts[0] && --wanted == 0)
                    break;
            if (!next)
                return nullptr;
            node = next;
        }
        return node;
    }

    // Joins the names from the node up through its parents with "/". A null node gives an empty
    // string.
    static QString PathOf(const XMLNode* n)
    {
        QString path;
        for (; n; n = n->parent)
            path = QString::fromStdU16String(std::u16string(n->NameForm())) + (path.isEmpty() ? "" : "/" + path);
        return path;
    }

    // As the user's click: the item is selected, and an item selected already becomes current.
    void Select(int side, const QString& path)
    {
        XMLTreeView& pane = f.window->Panes().Pane(side);
        XMLNode* node = Find(side, path);
        pane.SelectElement(node);
        // SelectElement may already make the node current. SelectNode is called only when it did
        // not, as a second click would.
        if (f.window->Panes().CurrentNode() != node)
            f.window->Panes().SelectNode(pane, node);
    }
    QString Current() const { return PathOf(f.window->Panes().CurrentNode()); }
    QAction* Action(int id) const { return f.window->Action(id); }

    // Saves with command `id` to `name` (in the store folder) and returns the bytes written.
    QByteArray Save(int id, const QString& name, QString* writtenTo = nullptr)
    {
        const QString path = f.storeFolder.filePath(name);
        // The file dialog is replaced by a callback that returns the chosen path, so triggering
        // the action writes the file without asking.
        nav->askSaveFile = [path] { return path; };
        Action(id)->trigger();
        // The written name can differ from the one asked for (saving_data shows ".xml" appended
        // when there is no dot). The bytes are therefore read from SavedName's result, not from
        // the requested path.
        const QString written = QString::fromStdU16String(SavedName(path.toStdU16String()));
        if (writtenTo)
            *writtenTo = written;
        return ReadAll(written);
    }
};

// What the writer makes of a document read without an XML declaration: no encoding name, and
// the record's line ends.
QByteArray Written(QByteArray body)
{
    // For example, "<r>\n<a/>\n</r>\n" becomes the declaration followed by
    // "<r>\r\n<a/>\r\n</r>\r\n". replace changes the copy held in the parameter.
    return "<?xml version=\"1.0\"?>\r\n" + body.replace("\n", "\r\n");
}

// a and e change their text, c changes inside b, d is equal, gone and its children x and y exist
// only on the left, and new exists only on the right.
const QByteArray kLeft = "<r><a>1</a><b><c>1</c><d/></b><gone><x/><y/></gone><e>1</e></r>";
const QByteArray kRight = "<r><a>2</a><b><c>2</c><d/></b><e>2</e><new/></r>";

}  // namespace

class NavigationCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void arrowsStepThroughTheDifferences_data();
    void arrowsStepThroughTheDifferences();
    void ctrlSwitchesTheArrowsToTheSameLevel();
    void find_data();
    void find();
    void elementOperations_data();
    void elementOperations();
    void replaceWithAnotherNameAsksFirst();
    void undoAndRedoStepThroughTheOperations_data();
    void undoAndRedoStepThroughTheOperations();
    void undoTakesSeveralStepsAndEndsWithALoad();
    void saving_data();
    void saving();
    void resultKindsAreWhatTheLibraryWrites();
    void openAfterSaveStartsTheProgram_data();
    void openAfterSaveStartsTheProgram();
    void contextMenuOpensOverTheSelectedText();
    void listFilesOfEntireAndKeyElements();
};

void NavigationCommandsTest::arrowsStepThroughTheDifferences_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("visited");
    // "visited" lists the current element after each step, in order, starting from "from".
    QTest::newRow("next difference") << 0 << cmd::kNextDifference << "r"
                                     << QStringList{"r/a", "r/b", "r/b/c", "r/e"};
    QTest::newRow("previous difference") << 0 << cmd::kPrevDifference << "r/e"
                                         << QStringList{"r/b/c", "r/b", "r/a", "r"};
    QTest::newRow("next deleted, into the deleted element") << 0 << cmd::kNextUnmatched << "r"
                                                            << QStringList{"r/gone", "r/gone/x", "r/gone/y"};
    // No added element lies before r/e in the right pane, so the command moves nowhere.
    QTest::newRow("previous added") << 1 << cmd::kPrevUnmatched << "r/e" << QStringList{};
    QTest::newRow("next added") << 1 << cmd::kNextUnmatched << "r/a" << QStringList{"r/new"};
    // From r/a the same-level step goes to b and then e, without entering b's child c.
    QTest::newRow("same level, keys only") << 0 << cmd::kNextDifferenceSameLevel << "r/a"
                                           << QStringList{"r/b", "r/e"};
}

void NavigationCommandsTest::arrowsStepThroughTheDifferences()
{
    QFETCH(int, side);
    QFETCH(int, command);
    QFETCH(QString, from);
    QFETCH(QStringList, visited);
    Window w;
    QVERIFY(w.Open(kLeft, kRight));
    w.Select(side, from);
    QCOMPARE(w.Current(), from);
    QStringList got;
    // Command ids at or above kNextDifferenceSameLevel are mapped to command - 9, and that
    // action's enabled state is checked; other commands check themselves.
    const int arrow = command >= cmd::kNextDifferenceSameLevel ? command - 9 : command;
    // The loop runs at most ten steps, so a target that never ends cannot hang the test. It stops
    // when a plain command's action is disabled or when a trigger leaves the current element where
    // it was.
    for (int i = 0; i < 10; ++i) {
        if (command < cmd::kNextDifferenceSameLevel && !w.Action(arrow)->isEnabled())
            break;
        const QString before = w.Current();
        w.Action(command)->trigger();
        if (w.Current() == before)
            break;
        got << w.Current();
    }
    QCOMPARE(got, visited);
    // At the end the arrow is greyed, in the menu and on the tool bar alike.
    QVERIFY(!w.Action(arrow)->isEnabled() || command >= cmd::kNextDifferenceSameLevel);
}

void NavigationCommandsTest::ctrlSwitchesTheArrowsToTheSameLevel()
{
    Window w;
    QVERIFY(w.Open(kLeft, kRight));
    w.Select(0, "r/b/c");  // next changed: r/e (after the subtree); on the same level: none below b
    QAction* next = w.Action(cmd::kNextDifference);
    QAction* prev = w.Action(cmd::kPrevDifference);
    // QIcon has no equality, so icons are compared as 16-pixel images.
    const auto image = [](QAction* a) { return a->icon().pixmap(16).toImage(); };
    QVERIFY(next->isEnabled());
    // In plain mode the next arrow shows NavigationImage(2).
    QCOMPARE(image(next), NavigationImage(2).pixmap(16).toImage());

    // Pressing Ctrl alone turns on same-level mode, and both arrows switch to NavigationImage 11
    // and 12.
    QTest::keyPress(w.f.window.get(), Qt::Key_Control);
    QVERIFY(w.nav->CtrlNavigation());
    QCOMPARE(image(next), NavigationImage(11).pixmap(16).toImage());
    QCOMPARE(image(prev), NavigationImage(12).pixmap(16).toImage());
    // The same-level forward target of c climbs to e; backwards it is the parent b.
    QVERIFY(next->isEnabled());
    prev->trigger();
    QCOMPARE(w.Current(), QStringLiteral("r/b"));

    QTest::keyPress(w.f.window.get(), Qt::Key_A, Qt::ControlModifier);  // another key while Ctrl is down
    QVERIFY(!w.nav->CtrlNavigation());
    QCOMPARE(image(next), NavigationImage(2).pixmap(16).toImage());
    // A press followed by a release of Ctrl leaves the mode off once Ctrl is up.
    QTest::keyPress(w.f.window.get(), Qt::Key_Control);
    QTest::keyRelease(w.f.window.get(), Qt::Key_Control);
    QVERIFY(!w.nav->CtrlNavigation());

    // When a new load starts there are no targets: the arrows are greyed.
    w.f.Flow().ReloadCommand();
    QVERIFY(!next->isEnabled() && !prev->isEnabled());
    // Waits for the reload to finish before the window is destroyed.
    QVERIFY(w.f.WaitIdle());
}

void NavigationCommandsTest::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("down");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("found");  // empty: "The specified text not found"
    QTest::newRow("name, letter case ignored") << "ABC" << false << true << "r" << "r/abc";
    // With match case on, "ABC" does not match the name abc and is found first in t's attribute
    // value.
    QTest::newRow("name, match case") << "ABC" << true << true << "r" << "r/t";
    QTest::newRow("attribute text") << "k=" << false << true << "r" << "r/t";
    // The search text is a single double quote, and no element is expected to match it.
    QTest::newRow("a double quote never matches the stored quote marks") << "\"" << false << true << "r" << "";
    QTest::newRow("text, searching up") << "hello" << false << false << "r/z" << "r/abc";
    // From r/t searching down, "hello" lies only in abc, above the start. Because the search does
    // not wrap, the result is "Not found".
    QTest::newRow("no wrap-around") << "hello" << false << true << "r/t" << "";
    QTest::newRow("from a child up to its parent") << "t" << true << false << "r/t/u" << "r/t";
}

void NavigationCommandsTest::find()
{
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, down);
    QFETCH(QString, from);
    QFETCH(QString, found);
    Window w;
    // Both panes get the same document, so every element has a partner, and the right pane's
    // selection can be checked after a find.
    const QByteArray doc = "<r><abc>hello</abc><t k=\"ABC\"><u/></t><z/></r>";
    QVERIFY(w.Open(doc, doc));
    w.Select(0, from);
    // Clears the recorded message boxes, so Captions holds only what the find produces.
    w.f.boxes.Clear();
    w.Action(cmd::kFind)->trigger();
    FindDialog* dialog = w.nav->Find();
    QVERIFY(dialog && dialog->isVisible());
    w.Action(cmd::kFind)->trigger();  // a second Ctrl+F brings the same dialog forward
    QCOMPARE(w.nav->Find(), dialog);
    dialog->SetText(text);
    dialog->SetMatchCase(matchCase);
    dialog->SetDown(down);
    // Emits the dialog's signal directly, as pressing Find Next would.
    emit dialog->findNext();
    if (found.isEmpty()) {
        QCOMPARE(w.f.Captions(), QStringList{"Not found"});
        QCOMPARE(w.Current(), from);
    } else {
        QCOMPARE(w.f.Captions(), QStringList{});
        QCOMPARE(w.Current(), found);
        // The linked selection follows.
        QCOMPARE(Window::PathOf(w.f.window->Panes().Right().SelectedNode()), found);
    }
}

void NavigationCommandsTest::elementOperations_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<QString>("target");  // left pane
    QTest::addColumn<QString>("source");  // right pane
    QTest::addColumn<QByteArray>("saved");  // the left document written with 568

    // The left a is replaced by the right a as a whole, so the new child c comes along.
    QTest::newRow("replace") << cmd::kReplaceElement << QByteArray("<r><a x=\"1\"><b>1</b></a><z/></r>")
                             << QByteArray("<r><a x=\"2\"><b>2</b><c/></a><z/></r>") << "r/a" << "r/a"
                             << Written(QByteArray("<r>\n<a x=\"2\">\n<b>2</b>\n"
                                           "<c/>\n</a>\n<z/>\n</r>\n"));
    // The attribute, the text and the matched child b take the right values. The unmatched "only"
    // stays, and the right-only c is not added.
    QTest::newRow("synchronize keeps what is unmatched")
        << cmd::kSynchronizeElements << QByteArray("<r><a x=\"1\">t<b>1</b><only/></a></r>")
        << QByteArray("<r><a x=\"2\">u<b>2</b><c/></a></r>") << "r/a" << "r/a"
        << Written(QByteArray("<r>\n<a x=\"2\">u\n<b>2</b>\n<only/>\n</a>\n</r>\n"));
    // The right n is inserted with its subtree directly after the left target a.
    QTest::newRow("insert after the target") << cmd::kInsertElement << QByteArray("<r><a/><z/></r>")
                                             << QByteArray("<r><a/><n k=\"v\"><m/></n><z/></r>") << "r/a" << "r/n"
                                             << Written(QByteArray("<r>\n<a/>\n"
                                                           "<n k=\"v\">\n<m/>\n</n>\n<z/>\n</r>\n"));
    // Inserting on the document element leaves the saved document as it was loaded.
    QTest::newRow("insert on the document element inserts nothing")
        << cmd::kInsertElement << QByteArray("<r><a/></r>") << QByteArray("<r><a/><n/></r>") << "r" << "r/n"
        << Written(QByteArray("<r>\n<a/>\n</r>\n"));
}

void NavigationCommandsTest::elementOperations()
{
    QFETCH(int, command);
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QFETCH(QString, target);
    QFETCH(QString, source);
    QFETCH(QByteArray, saved);
    Window w;
    QVERIFY(w.Open(left, right));
    // The source is selected before the target, so the left target is current when the command
    // runs.
    w.f.window->AutoSelectBox()->setChecked(false);
    w.Select(1, source);
    w.Select(0, target);
    w.f.boxes.Clear();
    w.Action(command)->trigger();
    QVERIFY(w.f.WaitIdle());
    // The operation must complete without showing any message box.
    QCOMPARE(w.f.Captions(), QStringList{});
    // Every element counts its children, its groups add up to them, and its path hash follows
    // its parent's.
    ForEachPreOrder(w.Find(0, "r"), [](XMLNode& n) {
        uint32_t children = 0;
        for (XMLNode* c = n.firstChild; c; c = c->nextSibling)
            ++children;
        int32_t grouped = 0;
        for (uint32_t g = 0; g < n.groupCount; ++g)
            grouped += n.GroupSizes()[g];
        const int32_t path = n.pathHash;
        // RecomputePathHash overwrites pathHash from the node's current place. The stored value
        // must equal the new one, which shows that the operation left every hash up to date.
        n.RecomputePathHash();
        QCOMPARE(n.childCount, children);
        QCOMPARE(uint32_t(grouped), children);
        QCOMPARE(n.pathHash, path);
    });
    // With the document element selected, Save writes the whole left document.
    w.Select(0, "r");
    QCOMPARE(w.Save(cmd::kSaveElement, "edited.xml"), saved);
    // The copies are partnered with their sources, and a new comparison of the edited pair runs.
    w.f.window->AutoCompareBox()->setChecked(true);
    w.Select(1, source);
    w.Select(0, target);
    // With automatic comparison now on, a further synchronize must leave the edited pair compared
    // again.
    w.Action(cmd::kSynchronizeElements)->trigger();
    QVERIFY(w.f.WaitIdle());
    QVERIFY(w.f.window->Panes().Compared());
}

void NavigationCommandsTest::replaceWithAnotherNameAsksFirst()
{
    Window w;
    QVERIFY(w.Open("<r><a/><z/></r>", "<r><b/><z/></r>"));
    w.f.window->AutoSelectBox()->setChecked(false);
    // The left document as written before any replacement succeeds.
    const QByteArray before = Written("<r>\n<a/>\n<z/>\n</r>\n");
    // Selects the right b as source and the left a as target, or b once a replacement has renamed
    // it. Queues the answer for the confirmation box, runs Replace, and selects r again so Save
    // writes the whole document.
    const auto replace = [&](MessageAnswer answer) {
        w.Select(1, "r/b");
        w.Select(0, w.Find(0, "r/a") ? "r/a" : "r/b");
        w.f.boxes.Clear();
        w.f.boxes.QueueAnswer(answer);
        w.Action(cmd::kReplaceElement)->trigger();
        QVERIFY(w.f.WaitIdle());
        w.Select(0, "r");
    };
    // Cancel on the Yes/No warning leaves the left document unchanged.
    replace(MessageAnswer::Cancel);
    QCOMPARE(w.f.Captions(), QStringList{"Warning!"});
    QCOMPARE(w.f.boxes.Messages()[0].buttons, MessageButtons::YesNo);
    QCOMPARE(w.Save(cmd::kSaveElement, "no.xml"), before);

    // A parent whose child groups lack the target's name refuses.
    XMLNode* r = w.Find(0, "r");
    XMLNode* a = w.Find(0, "r/a");
    // Rewrites r's child groups, passing a's name id and z's name id, so that the groups no longer
    // hold the target's name. The replace then shows a second box and changes nothing.
    w.f.window->Panes().Left().Document().RenameInGroups(*r, a->NameId(), w.Find(0, "r/z")->NameId());
    replace(MessageAnswer::Ok);
    QCOMPARE(w.f.Captions(), (QStringList{"Warning!", "Resriction"}));
    QCOMPARE(w.Save(cmd::kSaveElement, "refused.xml"), before);

    // Rebuilding r's child groups from its children puts them back, so the third replace, answered
    // Ok, turns a into b.
    w.f.window->Panes().Left().Document().BuildChildGroups(*r);
    replace(MessageAnswer::Ok);
    QCOMPARE(w.Save(cmd::kSaveElement, "yes.xml"),
             Written(QByteArray("<r>\n<b/>\n<z/>\n</r>\n")));
}

namespace {

// Every element counts its children, its groups add up to them, and its path hash follows its
// parent's.
void CheckRecords(XMLNode* top)
{
    ForEachPreOrder(top, [](XMLNode& n) {
        uint32_t children = 0;
        for (XMLNode* c = n.firstChild; c; c = c->nextSibling)
            ++children;
        int32_t grouped = 0;
        for (uint32_t g = 0; g < n.groupCount; ++g)
            grouped += n.GroupSizes()[g];
        const int32_t path = n.pathHash;
        n.RecomputePathHash();
        QCOMPARE(n.childCount, children);
        QCOMPARE(uint32_t(grouped), children);
        QCOMPARE(n.pathHash, path);
    });
}

}  // namespace

// Reuses the rows of elementOperations, so each operation is undone and redone on the same
// documents.
void NavigationCommandsTest::undoAndRedoStepThroughTheOperations_data() { elementOperations_data(); }

void NavigationCommandsTest::undoAndRedoStepThroughTheOperations()
{
    QFETCH(int, command);
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QFETCH(QString, target);
    QFETCH(QString, source);
    QFETCH(QByteArray, saved);
    // The whole scenario runs twice in a fresh window, with automatic comparison off and then on.
    for (const bool autoCompare : {false, true}) {
        Window w;
        QVERIFY(w.Open(left, right));
        w.f.window->AutoSelectBox()->setChecked(false);
        w.f.window->AutoCompareBox()->setChecked(autoCompare);
        // Nothing can be undone right after a load.
        QVERIFY(!w.Action(cmd::kUndo)->isEnabled());
        const QString title = w.f.window->windowTitle();
        w.Select(0, "r");
        const QByteArray original = w.Save(cmd::kSaveElement, "original.xml");
        w.Select(1, source);
        w.Select(0, target);
        w.Action(command)->trigger();
        QVERIFY(w.f.WaitIdle());
        // An operation that changed nothing leaves nothing to undo.
        QCOMPARE(w.Action(cmd::kUndo)->isEnabled(), saved != original);
        // The row "insert on the document element" saves the original bytes, so its check ends
        // once Undo is shown disabled.
        if (saved == original)
            continue;
        // The modified left document shows its file name with an asterisk in the title.
        QVERIFY2(w.f.window->windowTitle().contains(QStringLiteral("left.xml*")), qPrintable(w.f.window->windowTitle()));
        // Undo gives the document back as it was, with its marks; Redo does the operation again.
        for (int round = 0; round < 2; ++round) {
            w.f.window->Panes().Left().setFocus();
            w.Action(cmd::kUndo)->trigger();
            QVERIFY(w.f.WaitIdle());
            CheckRecords(w.Find(0, "r"));
            w.Select(0, "r");
            QCOMPARE(w.Save(cmd::kSaveElement, "undone.xml"), original);
            // After Undo the title equals the one at load, so the asterisk is gone.
            QCOMPARE(w.f.window->windowTitle(), title);
            QVERIFY(!w.Action(cmd::kUndo)->isEnabled());
            QVERIFY(w.Action(cmd::kRedo)->isEnabled());
            w.Action(cmd::kRedo)->trigger();
            QVERIFY(w.f.WaitIdle());
            CheckRecords(w.Find(0, "r"));
            w.Select(0, "r");
            QCOMPARE(w.Save(cmd::kSaveElement, "redone.xml"), saved);
            QVERIFY(w.f.window->windowTitle().contains(QStringLiteral("left.xml*")));
            // Two rounds check that Undo and Redo can follow each other more than once.
            QVERIFY(!w.Action(cmd::kRedo)->isEnabled());
        }
        if (autoCompare)
            QVERIFY(w.f.window->Panes().Compared());
    }
}

void NavigationCommandsTest::undoTakesSeveralStepsAndEndsWithALoad()
{
    Window w;
    QVERIFY(w.Open("<r><a x=\"1\"><b>1</b></a><z>1</z></r>", "<r><a x=\"2\"><b>2</b></a><n/><z>2</z></r>"));
    w.f.window->AutoSelectBox()->setChecked(false);
    const auto save = [&](const char* name) {
        w.Select(0, "r");
        return w.Save(cmd::kSaveElement, QString::fromLatin1(name));
    };
    // states[0] is the left document as loaded; states 1 to 3 are the saved results after each of
    // the three steps.
    const QByteArray states[] = {
        save("0.xml"),
        Written("<r>\n<a x=\"2\">\n<b>2</b>\n</a>\n<z>1</z>\n</r>\n"),
        Written("<r>\n<a x=\"2\">\n<b>2</b>\n</a>\n<n/>\n<z>1</z>\n</r>\n"),
        Written("<r>\n<a x=\"2\">\n<b>2</b>\n</a>\n<n/>\n<z>2</z>\n</r>\n"),
    };
    const struct {
        int command;
        const char* target;
        const char* source;
    } steps[] = {{cmd::kReplaceElement, "r/a", "r/a"},
                 {cmd::kInsertElement, "r/a", "r/n"},
                 {cmd::kSynchronizeElements, "r/z", "r/z"}};
    for (int i = 0; i < 3; ++i) {
        w.Select(1, steps[i].source);
        w.Select(0, steps[i].target);
        w.Action(steps[i].command)->trigger();
        QVERIFY(w.f.WaitIdle());
        QCOMPARE(save("step.xml"), states[i + 1]);
    }
    // Three undos walk back through states 2, 1 and 0. After the last one the left document
    // reports as unmodified.
    for (int i = 2; i >= 0; --i) {
        w.f.window->Panes().Left().setFocus();
        w.Action(cmd::kUndo)->trigger();
        QVERIFY(w.f.WaitIdle());
        QCOMPARE(save("undo.xml"), states[i]);
    }
    QVERIFY(!w.f.window->DocumentModified(0));
    // Two redos bring back state 2, and the document is modified again.
    w.Action(cmd::kRedo)->trigger();
    w.Action(cmd::kRedo)->trigger();
    QVERIFY(w.f.WaitIdle());
    QCOMPARE(save("redo.xml"), states[2]);
    QVERIFY(w.f.window->DocumentModified(0));
    // A new operation drops what could be redone; a load ends every step.
    w.Select(1, "r/z");
    w.Select(0, "r/z");
    w.Action(cmd::kReplaceElement)->trigger();
    QVERIFY(w.f.WaitIdle());
    QVERIFY(!w.Action(cmd::kRedo)->isEnabled());
    // The Undo action's text names the latest operation.
    QVERIFY(w.Action(cmd::kUndo)->text().contains(QStringLiteral("Replace Element")));
    w.f.Flow().ReloadCommand();
    QVERIFY(w.f.WaitIdle());
    // After the reload nothing can be undone, the modified flag is clear and the title has no
    // asterisk.
    QVERIFY(!w.Action(cmd::kUndo)->isEnabled());
    QVERIFY(!w.f.window->DocumentModified(0));
    QVERIFY(!w.f.window->windowTitle().contains(u'*'));
}

void NavigationCommandsTest::saving_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<bool>("printDoctype");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("writtenAs");
    QTest::addColumn<QByteArray>("bytes");
    // The body that the writer makes of the whole test document.
    const QByteArray whole = "<r>\n<a>1</a>\n</r>\n";
    // A name with no dot gets ".xml" appended.
    QTest::newRow("no dot: .xml appended") << "r" << false << "plain" << "plain.xml" << Written(whole);
    // The dot in the folder part "dir.d" does not count, so the name is written unchanged.
    QTest::newRow("a dot in the folder part only") << "r" << false << "dir.d/plain" << "dir.d/plain" << Written(whole);
    QTest::newRow("DOCTYPE repeated for the document element") << "r" << true << "d.xml" << "d.xml"
                                                               << Written("<!DOCTYPE r SYSTEM \"r.dtd\">\n" + whole);
    QTest::newRow("never for another element") << "r/a" << true << "e.xml" << "e.xml" << Written("<a>1</a>\n");
}

void NavigationCommandsTest::saving()
{
    QFETCH(QString, element);
    QFETCH(bool, printDoctype);
    QFETCH(QString, name);
    QFETCH(QString, writtenAs);
    QFETCH(QByteArray, bytes);
    Window w;
    const QByteArray doc = "<!DOCTYPE r SYSTEM \"r.dtd\"><r><a>1</a></r>";
    // Writes r.dtd into the store folder, beside the documents whose DOCTYPE names it as the
    // system id.
    QVERIFY(WriteText(w.f.storeFolder.filePath("r.dtd"), "<!ELEMENT r (a)><!ELEMENT a (#PCDATA)>"));
    QVERIFY(w.Open(doc, doc));
    // Creates the folder that the "dir.d" row saves into.
    QVERIFY(QDir(w.f.storeFolder.path()).mkpath("dir.d"));
    w.f.Session().options.PrintDoctype = printDoctype;
    w.Select(0, element);
    QString written;
    QCOMPARE(w.Save(cmd::kSaveElement, name, &written), bytes);
    // Checks the file that was actually written as well as its bytes.
    QCOMPARE(written, w.f.storeFolder.filePath(writtenAs));

    // Without a name nothing is written.
    w.f.boxes.Clear();
    w.nav->askSaveFile = [] { return QString(); };
    w.Action(cmd::kSaveElement)->trigger();
    QCOMPARE(w.f.Captions(), QStringList{"Error"});
    QCOMPARE(QString::fromStdU16String(w.f.boxes.Messages()[0].text), QStringLiteral("You must specify a file!"));

    // A file that cannot be created is reported.
    w.f.boxes.Clear();
    // Turns message box output on, in both the options and the router, before the failing write;
    // exactly one box is expected.
    w.f.Session().options.MessageBoxOutput = 1;
    w.f.Session().router.SetMessageBoxOutput(true);
    w.nav->askSaveFile = [] { return QStringLiteral("/nonexistent-folder/x.xml"); };
    w.Action(cmd::kSaveElement)->trigger();
    QCOMPARE(w.f.boxes.Messages().size(), size_t(1));
    QVERIFY(QString::fromStdU16String(w.f.boxes.Messages()[0].text).startsWith("ProcessWtiteToFile"));
}

void NavigationCommandsTest::resultKindsAreWhatTheLibraryWrites()
{
    Window w;
    const QByteArray left = "<r><a x=\"1\">t</a><b><c>1</c><c>2</c></b><gone/><same>s</same></r>";
    const QByteArray right = "<r><a x=\"2\">t</a><b><c>1</c><c>3</c><c>4</c></b><same>s</same><new/></r>";
    QVERIFY(w.Open(left, right));
    w.Select(0, "r");
    // Each value from 980 to 986 is passed to CompareXMLA as the result kind and is also used as
    // the id of a save action. The window's saved output must match what the library writes for
    // the same two files, byte for byte.
    for (int kind = 980; kind <= 986; ++kind) {
        const QString library = w.f.storeFolder.filePath(QStringLiteral("library%1.xml").arg(kind));
        const int32_t code = CompareXMLA(w.leftPath.toUtf8().constData(), w.rightPath.toUtf8().constData(),
                                         library.toUtf8().constData(), static_cast<uint32_t>(kind), nullptr);
        // A negative return code fails the test and prints the code.
        QVERIFY2(code >= 0, qPrintable(QString::number(code)));
        const QByteArray expected = ReadAll(library);
        // The output must be longer than 40 bytes, so an almost empty result cannot pass on both
        // sides.
        QVERIFY(expected.size() > 40);
        QCOMPARE(w.Save(kind, QStringLiteral("window%1.xml").arg(kind)), expected);
    }
}

void NavigationCommandsTest::openAfterSaveStartsTheProgram_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("a program that starts") << "true" << QStringList{};
    QTest::newRow("a program that is not there") << "/nonexistent/viewer" << QStringList{"Open with external application"};
}

void NavigationCommandsTest::openAfterSaveStartsTheProgram()
{
    QFETCH(QString, program);
    QFETCH(QStringList, captions);
    Window w;
    QVERIFY(w.Open("<r/>", "<r/>"));
    // With OpenAfterSave set, the save goes to a temporary file and the external program is
    // started. "true" starts; a missing program shows a box.
    w.f.Session().visual.OpenAfterSave = 1;
    w.f.Session().visual.ExternalApplication = program.toStdU16String();
    w.nav->askSaveFile = [] { return QStringLiteral("/the/dialog/is/not/asked.xml"); };
    w.Select(0, "r");
    w.f.boxes.Clear();
    // Counts the temp*.xml files in the temporary folder before and after the save; exactly one
    // new file is expected.
    const QStringList before = QDir(TemporaryFiles::Folder()).entryList({"temp*.xml"}, QDir::Files);
    w.Action(cmd::kSaveElement)->trigger();
    QCOMPARE(w.f.Captions(), captions);
    // The file is written into the program's temporary folder either way.
    const QStringList after = QDir(TemporaryFiles::Folder()).entryList({"temp*.xml"}, QDir::Files);
    QCOMPARE(after.size(), before.size() + 1);
}

void NavigationCommandsTest::contextMenuOpensOverTheSelectedText()
{
    Window w;
    QVERIFY(w.Open(kLeft, kRight));
    XMLTreeView& left = w.f.window->Panes().Left();
    w.Select(0, "r/a");
    const QRect item = left.visualRect(left.IndexOf(w.Find(0, "r/a")));
    // A point 24 pixels in from the item's left edge, at mid-height, lies over the selected item's
    // text.
    const QPoint onText(item.left() + 24, item.center().y());
    QVERIFY(w.nav->ContextMenuAt(left, onText, false));
    QVERIFY(!w.nav->ContextMenuAt(left, QPoint(item.left() + 24, item.bottom() + 40), false));  // another item
    QVERIFY(!w.nav->ContextMenuAt(w.f.window->Panes().Right(), onText, false));               // the other pane
    QVERIFY(!w.nav->ContextMenuAt(left, QPoint(item.right() - 2, item.center().y()), false));  // past the text

    // Finds the context menu action whose data holds kSaveElement and returns its text, or an
    // empty string when there is none.
    const auto saveText = [&] {
        for (QAction* a : w.f.window->ContextMenu()->actions())
            if (a->data().toInt() == cmd::kSaveElement)
                return a->text();
        return QString();
    };
    QVERIFY(w.nav->ContextMenuAt(left, onText, true));
    QCOMPARE(saveText(), QStringLiteral("Save XML Element"));
    w.f.window->ContextMenu()->close();
    w.Select(0, "r");
    const QRect root = left.visualRect(left.IndexOf(w.Find(0, "r")));
    QVERIFY(w.nav->ContextMenuAt(left, QPoint(root.left() + 24, root.center().y()), true));
    // On the document element the same command reads "Save XML File".
    QCOMPARE(saveText(), QStringLiteral("Save XML File"));
    w.f.window->ContextMenu()->close();
}

void NavigationCommandsTest::listFilesOfEntireAndKeyElements()
{
    Window w;
    QVERIFY(w.Open(kLeft, kRight));
    const QString file = w.f.storeFolder.filePath("lists.txt");
    QStringList titles;
    // Both list dialogs are replaced by callbacks that record the title they were asked with and
    // return the list file.
    w.nav->askListFileToSave = [&](const QString& title) {
        titles << title;
        return file;
    };
    w.nav->askListFile = [&](const QString& title) {
        titles << title;
        return file;
    };
    Rules& rules = w.f.Session().rules;
    w.Select(0, "r/b/c");
    // The entire-element command adds r/b/c to the rules; a second trigger removes it again.
    w.Action(cmd::kEntireElement)->trigger();
    QCOMPARE(rules.EntireElements().Count(), size_t(1));
    w.Action(cmd::kSaveEntireElement)->trigger();
    // Prepares keys.txt for the later Load Key Elements step, in the same line format with a
    // different prefix and CRLF line ends.
    QVERIFY(WriteText(w.f.storeFolder.filePath("keys.txt"), "KeyElement=r>b>c\r\n"));
    QVERIFY(ReadAll(file).contains("EntireElement=r>b>c\r\n"));
    w.Action(cmd::kEntireElement)->trigger();  // a second time takes it out
    QCOMPARE(rules.EntireElements().Count(), size_t(0));
    // Loading from the file just saved brings back the single entry.
    w.Action(cmd::kLoadEntireElement)->trigger();
    QCOMPARE(rules.EntireElements().Count(), size_t(1));

    // From here the load dialog returns keys.txt.
    w.nav->askListFile = [&](const QString& title) {
        titles << title;
        return w.f.storeFolder.filePath("keys.txt");
    };
    w.Action(cmd::kLoadKeyElements)->trigger();
    w.Action(cmd::kSaveKeyElements)->trigger();
    QVERIFY(ReadAll(file).contains("KeyElement=r>b>c\r\n"));
    // Toggling asks for no file; each of the four list commands asks once, in this order.
    QCOMPARE(titles, (QStringList{"Save Entire Element", "Load Entire Elements", "Load Key Elements",
                                  "Save Key Elements"}));
}

QTEST_MAIN(NavigationCommandsTest)
#include "NavigationCommandsTest.moc"
