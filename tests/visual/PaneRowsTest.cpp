// Heights and painting of the items: row counts in multi-line mode, rows given back when the
// wrapped content needs fewer, and what the painted items show.
#include "PaneFixture.h"

#include "visual/panes/TextWrap.h"

#include <QHBoxLayout>
#include <QImage>
#include <QRegularExpression>
#include <QWidget>
#include <QtTest>

#include <string>

using namespace velmark;
using velmark::test::ImageShows;
using velmark::test::PaneFixture;
using velmark::test::ShownPane;

namespace {

// Builds a string of exactly `length` characters by repeating `unit` and cutting the last copy
// short, so Repeat("x ", 5) gives "x x x" and a length of 0 gives an empty string.
std::string Repeat(std::string_view unit, size_t length)
{
    std::string out;
    while (out.size() < length)
        out += unit;
    out.resize(length);
    return out;
}

}  // namespace

class PaneRowsTest : public QObject {
    Q_OBJECT

private slots:
    void rowCounts_data();
    void rowCounts();
    void tallItemsMarkThePane();
    void wrappedTextGivesBackRows();
    void paintedColours();
    void wrapPlacesEveryCharacter_data();
    void wrapPlacesEveryCharacter();
};

// Each row gives a document, the two view switches and the expected attribute, text and total
// rows; where DisplayFullMode is on and no cap applies, the total is one name row plus attrRows
// plus textRows, e.g. 1 + 0 + 2 = 3 for 71 units.
void PaneRowsTest::rowCounts_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("fullMode");
    QTest::addColumn<bool>("newLines");
    QTest::addColumn<int>("attrRows");
    QTest::addColumn<int>("textRows");
    QTest::addColumn<int>("rowCount");

    const auto text = [](const std::string& t) { return QString::fromStdString("<e>" + t + "</e>"); };
    QTest::newRow("70 units stay on one line") << text(Repeat("x", 70)) << true << true << 0 << 0 << 1;
    // One unit over the 70 of a line already needs two text rows, so the item takes 3.
    QTest::newRow("71 units get rows") << text(Repeat("x", 71)) << true << true << 0 << 2 << 3;
    QTest::newRow("attributes and text count together")
        << QString::fromStdString("<e a=\"" + Repeat("v", 60) + "\">" + Repeat("t", 10) + "</e>") << true << true << 1
        << 1 << 3;
    QTest::newRow("three lines with HandleNewLine")
        << text(Repeat("a", 30) + "\n" + Repeat("b", 30) + "\n" + Repeat("c", 30)) << true << true << 0 << 3 << 4;
    // Without HandleNewLine the count is 140 / 70 + 1 = 3 text rows, one more than the two full
    // lines counted with it.
    QTest::newRow("140 units without HandleNewLine: 140 / 70 + 1") << text(Repeat("x", 140)) << true << false << 0
                                                                    << 3 << 4;
    QTest::newRow("140 units with HandleNewLine: two full lines") << text(Repeat("x", 140)) << true << true << 0 << 2
                                                                   << 3;
    // With DisplayFullMode off both counts stay 0 even for 500 units, and the item keeps its
    // single row.
    QTest::newRow("one row when DisplayFullMode is off") << text(Repeat("x", 500)) << false << true << 0 << 0 << 1;
    QTest::newRow("attribute rows: length / 65 + 1")
        << QString::fromStdString("<e a=\"" + Repeat("v", 126) + "\"/>") << true << true << 3 << 0 << 4;
    // textRows stops at 255 while the item's rowCount is limited to 25.
    QTest::newRow("very long text: 255 rows, item capped at 25") << text(Repeat("x ", 20000)) << true << false << 0
                                                                 << 255 << 25;
}

// Checks the counts stored on the node, then that the model's RowCountRole and the delegate's size
// hint agree: a rowCount of 3 must give a height of three painter rows.
void PaneRowsTest::rowCounts()
{
    QFETCH(QString, xml);
    QFETCH(bool, fullMode);
    QFETCH(bool, newLines);
    QFETCH(int, attrRows);
    QFETCH(int, textRows);
    QFETCH(int, rowCount);
    PaneFixture f;
    f.visual.DisplayFullMode = fullMode;
    f.visual.HandleNewLine = newLines;
    QVERIFY(f.Load(0, xml.toStdString()));
    const XMLNode& e = *f.panes->Left().Document().root;
    QCOMPARE(int(e.attrRows), attrRows);
    QCOMPARE(int(e.textRows), textRows);
    QCOMPARE(int(e.rowCount), rowCount);
    const QModelIndex index = f.panes->Left().IndexOf(&e);
    QCOMPARE(f.panes->Left().Model().data(index, XMLTreeModel::RowCountRole).toInt(), rowCount);
    QCOMPARE(f.panes->Left().itemDelegate()->sizeHint(QStyleOptionViewItem(), index).height(),
             rowCount * f.panes->Painter().RowHeight());
}

void PaneRowsTest::tallItemsMarkThePane()
{
    PaneFixture f;
    // 23 lines of text and the name: 24 rows.
    QVERIFY(f.Load(0, "<r><e>" + Repeat("x", 23 * 70) + "</e></r>"));
    QVERIFY(!f.panes->Left().HasTallItems());
    // One unit more than 23 full lines needs another text row, and the pane then reports tall
    // items; loading a document with no text clears the flag again.
    QVERIFY(f.Load(0, "<r><e>" + Repeat("x", 23 * 70 + 1) + "</e></r>"));
    QVERIFY(f.panes->Left().HasTallItems());
    QVERIFY(f.Load(0, "<r/>"));
    QVERIFY(!f.panes->Left().HasTallItems());
}

// With AdjustView a text whose words need fewer rows than counted shrinks after its first
// painting, and the pane is refreshed once.
void PaneRowsTest::wrappedTextGivesBackRows()
{
    PaneFixture f;
    // With AdjustView on and HandleNewLine off, 3 text rows are counted from the text before
    // anything is painted.
    f.visual.AdjustView = 1;
    f.visual.HandleNewLine = 0;
    QVERIFY(f.Load(0, "<r><t>" + Repeat("ab ", 140) + "</t></r>"));
    XMLNode* t = f.Find(0, "r/t");
    QCOMPARE(int(t->textRows), 3);
    ShownPane shown(f.panes->Left(), QSize(900, 500));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.widget));
    // Grabbing paints the pane, and the painting is where the words are wrapped and unused rows
    // handed back.
    f.panes->Left().grab();
    QVERIFY(t->textRows < 3);
    QCOMPARE(int(t->rowCount), 1 + t->textRows);
    // The shrink queues a refresh of the pane; wait until it has run.
    QTRY_VERIFY(!f.panes->Left().RefitPending());
    const int rows = t->textRows;
    // A second painting must neither change the rows again nor queue another refresh, so the
    // shrink happens once.
    f.panes->Left().grab();
    QCOMPARE(int(t->textRows), rows);
    QVERIFY(!f.panes->Left().RefitPending());
    // After the refresh the view gives the item exactly its new row count.
    QCOMPARE(f.panes->Left().visualRect(f.panes->Left().IndexOf(t)).height(),
             t->rowCount * f.panes->Painter().RowHeight());
}

void PaneRowsTest::paintedColours()
{
    PaneFixture f;
    // HighlightChars is on so that the one differing character of the attribute value (3 against
    // 8) is drawn in the changed colours.
    f.options.HighlightChars = 1;
    // The right document differs in one character of the attribute value, lacks <del/>, and ends
    // its long text with "bird" after 195 words instead of 200.
    QVERIFY(f.LoadPair(R"(<r><chg a="12345">old text</chg><del/><long>)" + Repeat("word ", 200) + "</long></r>",
                       R"(<r><chg a="12845">new text</chg><long>)" + Repeat("word ", 195) + "bird </long></r>"));
    f.Compare();
    // A full refresh after Compare so that the rows are painted with the comparison results.
    f.panes->ResetPanes(XMLTreeView::kFullRefresh);
    XMLTreeView& left = f.panes->Left();
    ShownPane shown(left, QSize(900, 500));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.widget));
    const QImage image = left.grab().toImage();
    const PaneColors defaults;
    // Screen rectangle of the node at `path` in the left pane, used to look up colours in the
    // grabbed image.
    const auto rectOf = [&](const char* path) { return left.visualRect(left.IndexOf(f.Find(0, path))); };
    // A changed value with HighlightChars: the differing characters on Bk_2 / Text_2.
    QVERIFY(ImageShows(image, rectOf("r/chg"), TreePainter::FromColorRef(defaults.Bk_2)));
    QVERIFY(ImageShows(image, rectOf("r/chg"), TreePainter::FromColorRef(defaults.Header_1)));
    // The deleted element's name box.
    QVERIFY(ImageShows(image, rectOf("r/del"), TreePainter::FromColorRef(defaults.Header_2)));
    QVERIFY(!ImageShows(image, rectOf("r/del"), TreePainter::FromColorRef(defaults.Header_1)));
    // A multi-line text highlights only its changed word.
    QCOMPARE(int(f.Find(0, "r/long")->textRows), 3);
    QVERIFY(ImageShows(image, rectOf("r/long"), TreePainter::FromColorRef(defaults.Bk_2)));
    // The total box.
    const QRect total = left.visualRect(left.Model().index(1, 0));
    QVERIFY(ImageShows(image, total, left.palette().color(QPalette::ToolTipBase)));
}

void PaneRowsTest::wrapPlacesEveryCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bandRows");
    QTest::addColumn<bool>("newLines");
    QTest::addColumn<bool>("fits");
    // 3000 copies of three words, far more than a band of 3 rows can hold.
    const QString words = QString::fromStdString(Repeat("lorem ipsum dolor ", 3000));
    QTest::newRow("words over enough rows") << words << 255 << false << true;
    QTest::newRow("words over too few rows: the rest stays on the last") << words << 3 << false << false;
    QTest::newRow("a word wider than a row is cut") << QString::fromStdString(Repeat("x", 400) + " y") << 10 << false
                                                    << false;
    QTest::newRow("cut after non-letters") << QString::fromStdString(Repeat("ab-cd.ef/", 600)) << 10 << false << false;
    QTest::newRow("line feeds start rows") << QStringLiteral("one\ntwo\nthree") << 3 << true << true;
    QTest::newRow("line feeds beyond the band") << QStringLiteral("a\nb\nc\nd") << 2 << true << false;
    // A single row is also the last row, so it takes all of the text and the words do not fit.
    QTest::newRow("one row") << words << 1 << false << false;
}

// Every visible character is placed once, in order, inside the band; within the band's rows no
// piece crosses the wrap width.
void PaneRowsTest::wrapPlacesEveryCharacter()
{
    QFETCH(QString, text);
    QFETCH(int, bandRows);
    QFETCH(bool, newLines);
    QFETCH(bool, fits);
    const QFontMetrics metrics(QFont{});
    // The wrap width is 35 times the width of "FW", room for 70 of those letters in the default
    // font.
    const int wrap = 35 * metrics.horizontalAdvance(QStringLiteral("FW"));
    const WrapLayout layout = LayoutWrapped(text, wrap, bandRows, newLines, metrics);
    QCOMPARE(layout.fitsByWords, fits);
    QString placed;
    int row = 0;
    int end = 0;
    // Pieces must come in text order without overlapping, with rows never going back and all
    // inside the band.
    for (const WrapPiece& piece : layout.pieces) {
        QVERIFY(piece.start >= end);
        QVERIFY(piece.row >= row && piece.row < bandRows);
        const QString part = text.mid(piece.start, piece.length);
        // Only rows before the last must keep within the wrap width; the last row holds whatever
        // did not fit, as in the cases that expect fitsByWords false.
        if (piece.row < bandRows - 1)
            QVERIFY(piece.x + metrics.horizontalAdvance(part.trimmed()) <= wrap);
        placed += part;
        row = piece.row;
        end = piece.start + piece.length;
    }
    // Whitespace is dropped before comparing, since the spaces and line feeds at breaks need not
    // be placed.
    const auto visible = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); };
    QCOMPARE(visible(placed), visible(text));
    // rowsLeft counts the band rows after the last one used: three lines in a band of 3 end on row
    // 2 and leave 0.
    QCOMPARE(layout.rowsLeft, bandRows - 1 - row);
}

QTEST_MAIN(PaneRowsTest)
#include "PaneRowsTest.moc"
