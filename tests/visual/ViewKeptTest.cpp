// What each pane shows stays put: after Compare Files, Reload, an option change with its
// reload, an element operation and its undo, the same elements are expanded and selected and the
// same element stands at the top of the view, found again by path; and the option that opens
// the paths to the differences after comparing, up to a number of elements.
#include "ShellFixture.h"

#include "engine/model/TreeWalk.h"
#include "visual/navigation/Navigation.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/CommandIds.h"
#include "visual/shell/ViewState.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QScrollBar>
#include <QtTest>

using namespace velmark;
using velmark::test::ShellFixture;

namespace {

bool WriteText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A document of `groups` groups of six items, each with a child; the right one differs in a few.
QByteArray Document(int groups, bool right)
{
    QByteArray text = "<root>\n";
    for (int g = 0; g < groups; ++g) {
        text += "<group n=\"" + QByteArray::number(g) + "\">\n";
        for (int i = 0; i < 6; ++i) {
            const bool changed = right && g % 7 == 3 && i == 2;
            text += "<item><v>" + QByteArray::number(changed ? 1000 + i : i) + "</v></item>\n";
        }
        text += "</group>\n";
    }
    return text + "</root>\n";
}

struct Window {
    ShellFixture f;
    QString left, right;

    bool Open(int groups, bool autoCompare = true)
    {
        left = f.storeFolder.filePath(QStringLiteral("left.xml"));
        right = f.storeFolder.filePath(QStringLiteral("right.xml"));
        if (!WriteText(left, Document(groups, false)) || !WriteText(right, Document(groups, true)))
            return false;
        f.Session().options.MessageBoxOutput = 0;
        f.window->resize(1000, 500);
        f.window->AutoCompareBox()->setChecked(autoCompare);
        f.Flow().StartWithFiles(left, right);
        return f.WaitIdle() && f.window->Panes().Compared();
    }
    XMLTreeView& Pane(int side) { return f.window->Panes().Pane(side); }
    // As the user's click: the item is selected (its parents open) and becomes current.
    void Select(int side, XMLNode* node)
    {
        Pane(side).SelectElement(node);
        if (f.window->Panes().CurrentNode() != node)
            f.window->Panes().SelectNode(Pane(side), node);
    }
    XMLNode* At(int side, std::initializer_list<int> positions)
    {
        XMLNode* n = Pane(side).Document().root;
        for (int p : positions) {
            n = n ? n->firstChild : nullptr;
            for (int i = 0; n && i < p; ++i)
                n = n->nextSibling;
        }
        return n;
    }
    // The paths of the expanded elements, the selected one and the one at the top of the view.
    QStringList Shown(int side)
    {
        XMLTreeView& pane = Pane(side);
        QStringList out;
        const auto name = [](const XMLNode* n) {
            QString path;
            for (; n; n = n->parent) {
                const ViewPath p = ViewPathOf(*n);
                path = QString::fromStdU16String(std::u16string(n->NameForm())) + u'#' +
                       QString::number(p.back().second) + u'/' + path;
            }
            return path;
        };
        ForEachPreOrder(pane.Document().root, [&](XMLNode& n) {
            if (n.firstChild && pane.isExpanded(pane.IndexOf(&n)))
                out << QStringLiteral("expanded ") + name(&n);
        });
        out << QStringLiteral("selected ") + (pane.SelectedNode() ? name(pane.SelectedNode()) : QString());
        out << QStringLiteral("top ") + name(XMLTreeModel::NodeOf(pane.indexAt(QPoint(1, 1))));
        return out;
    }
};

}  // namespace

class ViewKeptTest : public QObject {
    Q_OBJECT

private slots:
    void theViewStaysPut_data();
    void theViewStaysPut();
    void anotherFileStartsAfresh();
    void expandDifferencesAfterComparingUpToALimit_data();
    void expandDifferencesAfterComparingUpToALimit();
};

void ViewKeptTest::theViewStaysPut_data()
{
    QTest::addColumn<QString>("action");
    for (const char* action : {"compare files", "reload", "option change with reload", "replace element",
                               "replace element without AutoCompare", "undo"})
        QTest::newRow(action) << QString::fromLatin1(action);
}

void ViewKeptTest::theViewStaysPut()
{
    QFETCH(QString, action);
    Window w;
    QVERIFY(w.Open(40, !action.contains(QStringLiteral("without AutoCompare"))));
    w.f.window->AutoSelectBox()->setChecked(false);
    const bool operation = action.startsWith(QStringLiteral("replace element")) || action == QStringLiteral("undo");
    if (operation) {
        // An element takes its partner's content: the selected pair is the target and source.
        for (int side : {1, 0})
            w.Select(side, w.At(side, {3, 2}));
        if (action == QStringLiteral("undo")) {
            w.f.window->Action(cmd::kReplaceElement)->trigger();
            QVERIFY(w.f.WaitIdle());
        }
    }
    // The user opens a few groups deep in the documents, selects an item there and scrolls.
    for (int side = 0; side < 2; ++side) {
        for (int g : {2, 17, 31})
            w.Pane(side).expand(w.Pane(side).IndexOf(w.At(side, {g})));
        w.Pane(side).expand(w.Pane(side).IndexOf(w.At(side, {17, 4})));
    }
    if (!operation)
        w.Select(0, w.At(0, {17, 4, 0}));
    w.Pane(1).scrollTo(w.Pane(1).IndexOf(w.At(1, {12})), QAbstractItemView::PositionAtTop);
    w.Pane(0).scrollTo(w.Pane(0).IndexOf(w.At(0, {17})), QAbstractItemView::PositionAtTop);
    const QStringList before[] = {w.Shown(0), w.Shown(1)};
    QVERIFY(before[0].contains(QStringLiteral("expanded root#0/group#17/item#4/")));
    QVERIFY2(before[1].last().startsWith(QStringLiteral("top root#0/group#12/")), qPrintable(before[1].join(u',')));

    if (action == QStringLiteral("compare files")) {
        w.f.window->Action(cmd::kCompareFiles)->trigger();
    } else if (action == QStringLiteral("reload")) {
        w.f.window->Action(cmd::kReloadFiles)->trigger();
    } else if (action == QStringLiteral("option change with reload")) {
        w.f.Session().options.IgnoreAttributes = 1;
        w.f.Flow().ReloadCommand();
    } else if (action == QStringLiteral("undo")) {
        w.Pane(0).setFocus();
        w.f.window->Action(cmd::kUndo)->trigger();
    } else {
        w.f.window->Action(cmd::kReplaceElement)->trigger();
    }
    QVERIFY(w.f.WaitIdle());
    QVERIFY(w.f.window->Panes().Compared() || action.contains(QStringLiteral("without")));
    QCOMPARE(w.Shown(0).join(u'\n'), before[0].join(u'\n'));
    QCOMPARE(w.Shown(1).join(u'\n'), before[1].join(u'\n'));
}

void ViewKeptTest::anotherFileStartsAfresh()
{
    Window w;
    QVERIFY(w.Open(10));
    w.Pane(0).expand(w.Pane(0).IndexOf(w.At(0, {4})));
    const QString other = w.f.storeFolder.filePath(QStringLiteral("other.xml"));
    QVERIFY(WriteText(other, Document(10, false)));
    w.f.Flow().LoadDropped(0, other);
    QVERIFY(w.f.WaitIdle());
    QVERIFY(!w.Pane(0).isExpanded(w.Pane(0).IndexOf(w.At(0, {4}))));
}

void ViewKeptTest::expandDifferencesAfterComparingUpToALimit_data()
{
    QTest::addColumn<uint32_t>("on");
    QTest::addColumn<uint32_t>("limit");
    QTest::addColumn<bool>("expanded");
    QTest::newRow("off") << 0u << 20000u << false;
    QTest::newRow("on, documents within the limit") << 1u << 20000u << true;
    QTest::newRow("on, exactly the limit") << 1u << 20u * 13u + 1u << true;
    QTest::newRow("on, documents above the limit") << 1u << 20u * 13u << false;
}

void ViewKeptTest::expandDifferencesAfterComparingUpToALimit()
{
    QFETCH(uint32_t, on);
    QFETCH(uint32_t, limit);
    QFETCH(bool, expanded);
    Window w;
    w.f.Session().visual.ExpandAfterCompare = on;
    w.f.Session().visual.ExpandAfterCompareLimit = limit;
    QVERIFY(w.Open(20));
    // Group 3 and 10 hold a changed item; the path down to its value is open.
    for (int g : {3, 10}) {
        XMLTreeView& pane = w.Pane(1);
        QCOMPARE(pane.isExpanded(pane.IndexOf(w.At(1, {g}))), expanded);
        QCOMPARE(pane.isExpanded(pane.IndexOf(w.At(1, {g, 2}))), expanded);
    }
    QVERIFY(!w.Pane(1).isExpanded(w.Pane(1).IndexOf(w.At(1, {4}))));
}

QTEST_MAIN(ViewKeptTest)
#include "ViewKeptTest.moc"
