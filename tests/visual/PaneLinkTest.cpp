// What links the two panes: the linked selection, the Differences and Similarities views,
// expanding the differences, synchronized scrolling and copying an element.
#include "PaneFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include <string>

using namespace velmark;
using velmark::test::NumberList;
using velmark::test::PaneFixture;

namespace {

// chg changes, del is deleted, add added, ign ignored, grp differs only below (v), keep and
// same are identical, list differs in one of its 40 items.
std::string LeftXml()
{
    return "<root>\n <same>x</same>\n <chg a=\"1\">old</chg><del/><ign>l</ign>"
           "<grp><k>1</k><k>2</k><v>a</v></grp><keep><y/></keep>" + NumberList(false) + "</root>";
}

std::string RightXml()
{
    return "<root><same>x</same><chg a=\"2\">new</chg><add/><ign>r</ign>"
           "<grp><k>1</k><k>2</k><v>b</v></grp><keep><y/></keep>" + NumberList(true) + "</root>";
}

void LoadAndCompare(PaneFixture& f)
{
    QVERIFY(f.LoadAndCompare(LeftXml(), RightXml()));
}

// Both panes side by side in a shown window.
struct Window {
    QWidget widget;
    explicit Window(PaneFixture& f)
    {
        auto* layout = new QHBoxLayout(&widget);
        layout->addWidget(&f.panes->Left());
        layout->addWidget(&f.panes->Right());
        widget.resize(700, 220);
        widget.show();
        widget.activateWindow();
    }
    ~Window()
    {
        // The panes belong to the fixture.
        for (QWidget* w : widget.findChildren<XMLTreeView*>(Qt::FindDirectChildrenOnly))
            w->setParent(nullptr);
    }
};

}  // namespace

class PaneLinkTest : public QObject {
    Q_OBJECT

private slots:
    void selectionSelectsThePartner();
    void selectionWithoutPartnerOrAutoSelect();
    void focusOnTheLinkedItemMakesItCurrent();
    void viewFilters_data();
    void viewFilters();
    void expandDifferences();
    void scrollingIsMirrored();
    void copyElement_data();
    void copyElement();
    void aParentMayDeleteThePanes();
};

void PaneLinkTest::selectionSelectsThePartner()
{
    PaneFixture f;
    LoadAndCompare(f);
    QSignalSpy user(f.panes.get(), &TreePanes::nodeSelected);
    QSignalSpy linked(f.panes.get(), &TreePanes::linkedNodeSelected);
    QSignalSpy position(f.panes.get(), &TreePanes::positionChanged);
    XMLNode* left = f.Find(0, "root/chg");
    XMLNode* right = f.Find(1, "root/chg");
    f.panes->Left().SelectElement(left);
    QCOMPARE(f.panes->CurrentNode(), left);
    QCOMPARE(f.panes->CurrentPane(), &f.panes->Left());
    QCOMPARE(f.panes->LinkedNode(), right);
    QCOMPARE(f.panes->Right().SelectedNode(), right);
    QVERIFY(!f.panes->LinkedSelectionInProgress());
    QCOMPARE(user.size(), 1);
    QCOMPARE(user[0][1].value<XMLNode*>(), left);
    QCOMPARE(linked.size(), 1);
    QCOMPARE(linked[0][1].value<XMLNode*>(), right);
    // Both position fields: the left element starts on line 3, the right one on line 1.
    QCOMPARE(position.size(), 2);
    QCOMPARE(position[0][1].toString(), QStringLiteral("Line 3  Col %1").arg(left->column));
    QCOMPARE(position[1][0].toInt(), 1);
    QVERIFY(position[1][1].toString().startsWith(QStringLiteral("Line 1  Col ")));
    // Selecting the current element again changes nothing.
    f.panes->SelectNode(f.panes->Left(), left);
    QCOMPARE(user.size(), 1);
}

void PaneLinkTest::selectionWithoutPartnerOrAutoSelect()
{
    PaneFixture f;
    LoadAndCompare(f);
    f.panes->Left().SelectElement(f.Find(0, "root/same"));
    QCOMPARE(f.panes->Right().SelectedNode(), f.Find(1, "root/same"));
    // A deleted element has no partner: the other pane's selection is cleared.
    f.panes->Left().SelectElement(f.Find(0, "root/del"));
    QCOMPARE(f.panes->Right().SelectedNode(), nullptr);
    QCOMPARE(f.panes->LinkedNode(), nullptr);
    // Without AutoSelect the other pane keeps its selection.
    f.panes->Right().SelectElement(f.Find(1, "root/keep"));
    f.panes->SetAutoSelect(false);
    f.panes->Left().SelectElement(f.Find(0, "root/chg"));
    QCOMPARE(f.panes->CurrentNode(), f.Find(0, "root/chg"));
    QCOMPARE(f.panes->Right().SelectedNode(), f.Find(1, "root/keep"));
    QCOMPARE(f.panes->LinkedNode(), nullptr);
    // Before a comparison nothing is linked either.
    f.panes->SetAutoSelect(true);
    f.panes->SetCompared(false);
    f.panes->Left().SelectElement(f.Find(0, "root/same"));
    QCOMPARE(f.panes->Right().SelectedNode(), f.Find(1, "root/keep"));
}

void PaneLinkTest::focusOnTheLinkedItemMakesItCurrent()
{
    PaneFixture f;
    LoadAndCompare(f);
    Window window(f);
    QVERIFY(QTest::qWaitForWindowActive(&window.widget));
    f.panes->Left().setFocus();
    f.panes->Left().SelectElement(f.Find(0, "root/chg"));
    QCOMPARE(f.panes->CurrentPane(), &f.panes->Left());
    f.panes->Right().setFocus();
    QTRY_COMPARE(f.panes->CurrentPane(), &f.panes->Right());
    QCOMPARE(f.panes->CurrentNode(), f.Find(1, "root/chg"));
    QCOMPARE(f.panes->LinkedNode(), f.Find(0, "root/chg"));
}

void PaneLinkTest::viewFilters_data()
{
    QTest::addColumn<uint>("mode");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("right");
    // Differences: deleted, added and changed elements and the path to them; one item of the
    // long list stays.
    QTest::newRow("differences") << uint(VisualSettings::kViewDifferences)
                                 << QStringList{"root", "root/chg", "root/del", "root/grp", "root/grp/v", "root/list",
                                                "root/list/i"}
                                 << QStringList{"root", "root/chg", "root/add", "root/grp", "root/grp/v", "root/list",
                                                "root/list/i"};
    // Similarities: identical and ignored elements; a changed element goes with its identical
    // descendants (grp with its k, list with its 39 equal items).
    QTest::newRow("similarities") << uint(VisualSettings::kViewSimilarities)
                                  << QStringList{"root", "root/same", "root/ign", "root/keep", "root/keep/y"}
                                  << QStringList{"root", "root/same", "root/ign", "root/keep", "root/keep/y"};
}

void PaneLinkTest::viewFilters()
{
    QFETCH(uint, mode);
    QFETCH(QStringList, left);
    QFETCH(QStringList, right);
    PaneFixture f;
    LoadAndCompare(f);
    f.visual.ViewMode = mode;
    QVERIFY(f.panes->ApplyViewFilter(mode));
    QCOMPARE(f.Paths(0), left);
    QCOMPARE(f.Paths(1), right);
    for (int side = 0; side < 2; ++side) {
        XMLTreeView& pane = f.panes->Pane(side);
        QCOMPARE(pane.DisplayCount(), uint32_t(side == 0 ? left.size() : right.size()));
        // Links and counts agree after the removal: the model shows exactly what is linked.
        XMLNode* root = pane.Document().root;
        uint32_t linked = 0;
        XMLNode* last = nullptr;
        for (XMLNode* c = root->firstChild; c; c = c->nextSibling, ++linked)
            last = c;
        QCOMPARE(root->childCount, linked);
        QCOMPARE(root->lastChild, last);
        QCOMPARE(pane.Model().rowCount(pane.IndexOf(root)), int(linked));
        QVERIFY(pane.Model().data(pane.Model().index(1, 0), Qt::DisplayRole).toString().endsWith(
            mode == VisualSettings::kViewDifferences ? QStringLiteral("(View: Differences)")
                                                     : QStringLiteral("(View: Similarities)")));
    }
    QCOMPARE(f.panes->Left().Model().data(f.panes->Left().Model().index(1, 0), Qt::DisplayRole).toString(),
             QStringLiteral("Total elements %1 / display %2 (%3)")
                 .arg(f.panes->Left().Document().elementCount)
                 .arg(left.size())
                 .arg(mode == VisualSettings::kViewDifferences ? "View: Differences" : "View: Similarities"));
    // What stays is what the view keeps: a second pass removes nothing.
    QVERIFY(!f.panes->ApplyViewFilter(mode));
}

void PaneLinkTest::expandDifferences()
{
    PaneFixture f;
    LoadAndCompare(f);
    f.panes->ExpandDifferences();
    XMLTreeView& left = f.panes->Left();
    for (const char* path : {"root", "root/grp", "root/list"})
        QVERIFY2(left.isExpanded(left.IndexOf(f.Find(0, path))), path);
    QVERIFY(!left.isExpanded(left.IndexOf(f.Find(0, "root/keep"))));
    QCOMPARE(f.panes->CurrentNode(), f.Find(0, "root"));
    QCOMPARE(f.panes->Right().SelectedNode(), f.Find(1, "root"));

    // Collapse Nodes from the current element closes everything below it.
    f.panes->ExpandSubtree(false);
    QVERIFY(!left.isExpanded(left.IndexOf(f.Find(0, "root/grp"))));
    f.panes->ExpandSubtree(true);
    QVERIFY(left.isExpanded(left.IndexOf(f.Find(0, "root/keep"))));
}

void PaneLinkTest::scrollingIsMirrored()
{
    std::string left = "<root>";
    for (int i = 0; i < 300; ++i)
        left += "<e>" + std::to_string(i) + "</e>";
    left += "</root>";
    PaneFixture f;
    QVERIFY(f.LoadPair(left, left));
    Window window(f);
    QVERIFY(QTest::qWaitForWindowExposed(&window.widget));
    QScrollBar* from = f.panes->Left().verticalScrollBar();
    QScrollBar* to = f.panes->Right().verticalScrollBar();
    QTRY_VERIFY(from->maximum() > 100);
    from->setSliderPosition(60);  // dragging the thumb
    QCOMPARE(to->value(), 60);
    from->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(to->value(), from->value());
    f.visual.AutoScroll = 0;
    from->setSliderPosition(10);
    QCOMPARE(to->value(), 61);
}

void PaneLinkTest::copyElement_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("copied");
    QTest::newRow("attributes and text") << R"(<e a="1" b="x y">text</e>)" << R"(<e a="1" b="x y">text</e>)";
    QTest::newRow("no text: empty tag") << R"(<e a="1"/>)" << R"(<e a="1"/>)";
    QTest::newRow("bare") << "<e/>" << "<e/>";
    QTest::newRow("children left out, text joined") << "<e>a<c>z</c>b</e>" << "<e>ab</e>";
    QTest::newRow("nothing escaped") << R"(<e q="&quot;">&lt;x&gt;&amp;</e>)" << R"(<e q="""><x>&</e>)";
}

void PaneLinkTest::copyElement()
{
    QFETCH(QString, xml);
    QFETCH(QString, copied);
    PaneFixture f;
    QVERIFY(f.Load(0, xml.toStdString()));
    const std::u16string text = TreePanes::ClipboardText(*f.panes->Left().Document().root);
    QCOMPARE(QString::fromStdU16String(text), copied);
    // Ctrl+C in a pane copies the current element.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&f.panes->Left(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

// A window that deletes its child panes before the panes' owner goes leaves nothing dangling.
void PaneLinkTest::aParentMayDeleteThePanes()
{
    PaneFixture f;
    LoadAndCompare(f);
    f.panes->Left().SelectElement(f.Find(0, "root/chg"));
    QSignalSpy user(f.panes.get(), &TreePanes::nodeSelected);
    {
        QWidget parent;
        auto* layout = new QHBoxLayout(&parent);
        layout->addWidget(&f.panes->Left());
        layout->addWidget(&f.panes->Right());
    }
    QCOMPARE(f.panes->CurrentNode(), nullptr);
    QCOMPARE(f.panes->LinkedNode(), nullptr);
    QCOMPARE(user.size(), 0);
    f.panes.reset();
}

QTEST_MAIN(PaneLinkTest)
#include "PaneLinkTest.moc"
