// The main window's tool bars and pane context menu as the user meets them: each command button
// has a picture of its own (the navigation arrows also a same-level one), the tool bars cannot be
// hidden, and a right click on the selected element's boxes opens the context menu.
#include "ShellFixture.h"

#include "visual/panes/TreePanes.h"
#include "visual/shell/CommandIds.h"
#include "visual/shell/CommandTable.h"
#include "visual/shell/ToolBarImages.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolBar>
#include <QtTest>

#include <set>

using namespace velmark;
using velmark::test::Fixture;
using velmark::test::ShellFixture;

class CommandSurfaceTest : public QObject {
    Q_OBJECT

private slots:
    void everyButtonHasItsOwnPicture();
    void toolBarsCannotBeHidden();
    void contextMenuOnTheSelectedElement_data();
    void contextMenuOnTheSelectedElement();
};

namespace {

QByteArray Picture(const QIcon& icon)
{
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    return QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
}

void CloseMenus()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

}  // namespace

void CommandSurfaceTest::everyButtonHasItsOwnPicture()
{
    ShellFixture f;
    std::set<QByteArray> pictures;
    int buttons = 0;
    for (int id : CommandBarPositions()) {
        if (id == 0)
            continue;
        ++buttons;
        const QIcon icon = f.window->Action(id)->icon();
        QVERIFY2(!icon.isNull(), qPrintable(QString::number(id)));
        QVERIFY(f.window->CommandBar()->actions().contains(f.window->Action(id)));
        pictures.insert(Picture(icon));
    }
    QCOMPARE(buttons, 11);
    QCOMPARE(int(pictures.size()), buttons);
    // The same-level arrows differ from the plain ones and from one another.
    for (int id : {cmd::kNextDifferenceSameLevel, cmd::kPrevDifferenceSameLevel, cmd::kNextUnmatchedSameLevel,
                   cmd::kPrevUnmatchedSameLevel})
        QVERIFY2(pictures.insert(Picture(ToolBarImage(id))).second, qPrintable(QString::number(id)));
    // The pair of Open buttons shares the folder picture.
    QVERIFY(!f.window->Action(cmd::kOpenFirst)->icon().isNull());
    QCOMPARE(Picture(f.window->Action(cmd::kOpenFirst)->icon()), Picture(f.window->Action(cmd::kOpenSecond)->icon()));
}

void CommandSurfaceTest::toolBarsCannotBeHidden()
{
    ShellFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QVERIFY(!f.window->createPopupMenu());
    for (QToolBar* bar : f.window->findChildren<QToolBar*>()) {
        QVERIFY(!bar->isMovable());
        QVERIFY(!bar->isFloatable());
        const QPoint inside = bar->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, inside, bar->mapToGlobal(inside));
        QApplication::sendEvent(bar, &event);
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(bar->isVisible());
    }
}

void CommandSurfaceTest::contextMenuOnTheSelectedElement_data()
{
    QTest::addColumn<QString>("select");     // "root", "child"
    QTest::addColumn<QString>("clickOn");    // "selected", "other", "beside" (past the boxes)
    QTest::addColumn<QString>("saveLabel");  // empty: no menu
    QTest::newRow("root element") << "root" << "selected" << "Save XML File";
    QTest::newRow("other element") << "child" << "selected" << "Save XML Element";
    QTest::newRow("an element not selected") << "child" << "other" << QString();
    QTest::newRow("beside the boxes") << "child" << "beside" << QString();
}

void CommandSurfaceTest::contextMenuOnTheSelectedElement()
{
    QFETCH(QString, select);
    QFETCH(QString, clickOn);
    QFETCH(QString, saveLabel);
    ShellFixture f;
    f.Session().visual.ResultView = false;
    f.window->Start(StartRequest::FromArguments(
        {Fixture("shell-left.xml").toStdU16String(), Fixture("shell-right.xml").toStdU16String()}));
    QVERIFY(f.WaitIdle());
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    XMLTreeView& pane = f.window->Panes().Left();
    XMLNode* root = pane.Document().root;
    XMLNode* chosen = select == "root" ? root : root->firstChild;
    XMLNode* other = root->lastChild;
    pane.SelectElement(chosen);
    f.window->Panes().SelectNode(pane, chosen);  // the root was selected in both panes already
    QCOMPARE(f.window->Panes().CurrentNode(), chosen);
    QTest::qWait(20);
    const QRect boxes = pane.TextRect(chosen);
    QPoint at = boxes.center();
    if (clickOn == "other")
        at = pane.TextRect(other).center();
    else if (clickOn == "beside")
        at = QPoint(boxes.right() + 20, boxes.center().y());
    QTest::mouseClick(pane.viewport(), Qt::RightButton, {}, at);
    QMenu* menu = f.window->ContextMenu();
    QCOMPARE(menu->isVisible(), !saveLabel.isEmpty());
    // A right click never moves the selection.
    QCOMPARE(pane.SelectedNode(), chosen);
    if (!saveLabel.isEmpty()) {
        QString label;
        for (QAction* item : menu->actions())
            if (item->data().toInt() == cmd::kSaveElement)
                label = item->text();
        QCOMPARE(label, saveLabel);
    }
    CloseMenus();
}

QTEST_MAIN(CommandSurfaceTest)
#include "CommandSurfaceTest.moc"
