// How a pane looks and answers the mouse: the horizontal scroll range follows the widest item
// shown, multi-line boxes stay inside the pane, and each element has one arrow that expands it.
#include "PaneFixture.h"

#include "visual/panes/XMLItemDelegate.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QtTest>

#include <string>

using namespace velmark;
using velmark::test::PaneFixture;
using velmark::test::ShownPane;

namespace {

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Lets the queued width update and the layout run.
void Settle(XMLTreeView& pane)
{
    QTest::qWait(30);
    pane.grab();
    QTest::qWait(30);
}

}  // namespace

class PaneViewTest : public QObject {
    Q_OBJECT

private slots:
    void scrollRangeFollowsTheWidestItem_data();
    void scrollRangeFollowsTheWidestItem();
    void multiLineBoxesStayInsideThePane();
    void oneArrowThatExpandsAndCollapses();
};

void PaneViewTest::scrollRangeFollowsTheWidestItem_data()
{
    QTest::addColumn<QString>("xml");  // empty: nothing loaded
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("empty pane") << QString() << false;
    QTest::newRow("narrow items") << "<r><a/><b x='1'/></r>" << false;
    QTest::newRow("one wide item")
        << QString::fromStdString("<r><a/><w x='" + Repeat("W", 62) + "'/></r>") << true;
}

void PaneViewTest::scrollRangeFollowsTheWidestItem()
{
    QFETCH(QString, xml);
    QFETCH(bool, scrolls);
    PaneFixture f;
    XMLTreeView& pane = f.panes->Left();
    ShownPane shown(pane, QSize(360, 300), 0);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.widget));
    if (!xml.isEmpty())
        QVERIFY(f.Load(0, xml.toStdString()));
    Settle(pane);
    QScrollBar* bar = pane.horizontalScrollBar();
    QCOMPARE(bar->isVisible(), scrolls);
    if (!scrolls) {
        QCOMPARE(bar->maximum(), 0);
        return;
    }
    // The range ends just past the wide item's boxes.
    const XMLNode* wide = f.Find(0, "r/w");
    const int end = pane.TextRect(wide).right() + bar->value();
    const int last = bar->maximum() + pane.viewport()->width();
    QVERIFY2(last >= end && last <= end + 16, qPrintable(QString("%1 %2").arg(last).arg(end)));
    // One click moves a few characters.
    const int average = f.panes->Painter().Metrics().averageCharWidth();
    QVERIFY(bar->singleStep() >= average && bar->singleStep() <= 6 * average);
    for (int i = 0; i < 10; ++i)
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QVERIFY(bar->value() <= bar->maximum());
    QVERIFY(pane.TextRect(wide).right() >= pane.viewport()->width() - 16);
}

void PaneViewTest::multiLineBoxesStayInsideThePane()
{
    PaneFixture f;
    XMLTreeView& pane = f.panes->Left();
    ShownPane shown(pane, QSize(420, 300), 0);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.widget));
    QVERIFY(f.Load(0, "<r><t>" + Repeat("some words ", 30) + "</t><a x='" + Repeat("v", 80) + "'/></r>"));
    pane.ExpandSubtree(pane.Document().root, true);
    Settle(pane);
    for (const char* path : {"r/t", "r/a"}) {
        const XMLNode* node = f.Find(0, path);
        QVERIFY(node->rowCount > 1);
        const QRect box = pane.TextRect(node);
        QVERIFY2(box.right() < pane.viewport()->width(), path);
    }
    // The rows the element was given still hold its text.
    QCOMPARE(int(f.Find(0, "r/t")->textRows), 330 / 70 + 1);
    QVERIFY(!pane.horizontalScrollBar()->isVisible());
}

void PaneViewTest::oneArrowThatExpandsAndCollapses()
{
    PaneFixture f;
    XMLTreeView& pane = f.panes->Left();
    ShownPane shown(pane, QSize(400, 300), 0);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.widget));
    QVERIFY(f.Load(0, "<r><list><i/><i/></list><leaf/></r>"));
    Settle(pane);
    const QModelIndex list = pane.IndexOf(f.Find(0, "r/list"));
    const QModelIndex leaf = pane.IndexOf(f.Find(0, "r/leaf"));
    XMLNode* selected = pane.SelectedNode();
    QVERIFY(!pane.isExpanded(list));

    // Nothing is drawn left of an item's image: the view's own indicator is gone.
    const QImage image = pane.viewport()->grab().toImage();
    const QRect row = pane.visualRect(list);
    const QColor base = pane.palette().color(QPalette::Base);
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = 0; x < row.left(); ++x)
            QVERIFY2(image.pixelColor(x, y) == base, qPrintable(QString("%1,%2").arg(x).arg(y)));

    QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, pane.ImageRect(list).center());
    QVERIFY(pane.isExpanded(list));
    QCOMPARE(pane.SelectedNode(), selected);
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, pane.ImageRect(list).center());
    QVERIFY(!pane.isExpanded(list));
    // A leaf's picture is no button; a click there selects as a click on the item does.
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, pane.ImageRect(leaf).center());
    QCOMPARE(pane.SelectedNode(), f.Find(0, "r/leaf"));
}

QTEST_MAIN(PaneViewTest)
#include "PaneViewTest.moc"
