// How the panes look on the desktop: names and texts readable against their boxes under a light
// and a dark palette (the default colours follow a dark palette, chosen colours stay), and item
// images drawn at the screen's density. The program runs at a device pixel ratio of 2.
#include "PaneFixture.h"

#include "visual/panes/PaletteColors.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <string>

using namespace velmark;
using velmark::test::ImageShows;
using velmark::test::PaneFixture;
using velmark::test::ShownPane;

namespace {

// Accessibility guidelines' minimum for normal text.
constexpr double kMinimumContrast = 4.5;

QPalette MakePalette(bool dark)
{
    QPalette p;
    const auto set = [&](QPalette::ColorRole role, QColor color) { p.setColor(role, color); };
    if (dark) {
        set(QPalette::Window, QColor(45, 45, 45));
        set(QPalette::WindowText, QColor(230, 230, 230));
        set(QPalette::Base, QColor(30, 30, 30));
        set(QPalette::AlternateBase, QColor(40, 40, 40));
        set(QPalette::Text, QColor(230, 230, 230));
        set(QPalette::Button, QColor(53, 53, 53));
        set(QPalette::ButtonText, QColor(230, 230, 230));
        set(QPalette::Mid, QColor(80, 80, 80));
        set(QPalette::Highlight, QColor(38, 79, 120));
        set(QPalette::HighlightedText, QColor(255, 255, 255));
        set(QPalette::ToolTipBase, QColor(60, 60, 60));
        set(QPalette::ToolTipText, QColor(230, 230, 230));
    } else {
        set(QPalette::Window, QColor(239, 239, 239));
        set(QPalette::WindowText, QColor(0, 0, 0));
        set(QPalette::Base, QColor(255, 255, 255));
        set(QPalette::AlternateBase, QColor(247, 247, 247));
        set(QPalette::Text, QColor(0, 0, 0));
        set(QPalette::Button, QColor(239, 239, 239));
        set(QPalette::ButtonText, QColor(0, 0, 0));
        set(QPalette::Mid, QColor(160, 160, 160));
        set(QPalette::Highlight, QColor(48, 140, 198));
        set(QPalette::HighlightedText, QColor(255, 255, 255));
        set(QPalette::ToolTipBase, QColor(255, 255, 220));
        set(QPalette::ToolTipText, QColor(0, 0, 0));
    }
    return p;
}

std::string LeftXml()
{
    return R"(<root><same a="1">x</same><chg a="12345">old text</chg><del b="2">gone</del><ign>left</ign></root>)";
}

std::string RightXml()
{
    return R"(<root><same a="1">x</same><chg a="12845">new text</chg><add/><ign>right</ign></root>)";
}

void LoadAndCompare(PaneFixture& f)
{
    f.options.HighlightChars = 1;
    QVERIFY(f.LoadAndCompare(LeftXml(), RightXml()));
}

QRect DeviceRect(const QRect& logical, qreal ratio)
{
    return QRect((QPointF(logical.topLeft()) * ratio).toPoint(), (QSizeF(logical.size()) * ratio).toSize());
}

// The application palette for one test; the panes take it when they are made.
struct PaletteScope {
    QPalette saved = QApplication::palette();
    explicit PaletteScope(const QPalette& palette) { QApplication::setPalette(palette); }
    ~PaletteScope() { QApplication::setPalette(saved); }
};

}  // namespace

class PaneAppearanceTest : public QObject {
    Q_OBJECT

private slots:
    void defaultColoursAreReadable_data();
    void defaultColoursAreReadable();
    void chosenColoursStay();
    void paintedUnderTheDarkPalette();
    void imagesFollowTheScreenDensity();
};

void PaneAppearanceTest::defaultColoursAreReadable_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light palette") << false;
    QTest::newRow("dark palette") << true;
}

// Every name and content colour pair of the panes that holds a colour of the program's own
// (pairs of palette colours alone are the desktop's: names of equal elements, the highlight,
// plain content).
void PaneAppearanceTest::defaultColoursAreReadable()
{
    QFETCH(bool, dark);
    TreePainter painter;
    painter.SetPalette(MakePalette(dark));
    painter.SetColors(PaneColors());
    QCOMPARE(IsDarkPalette(MakePalette(dark)), dark);
    for (int i : {1, 2, 4, 5, 6, 7}) {
        const double ratio = ContrastRatio(painter.NameText(i), painter.NameBackground(i));
        QVERIFY2(ratio >= kMinimumContrast, qPrintable(QStringLiteral("name colour %1: %2:1").arg(i).arg(ratio)));
    }
    for (int i : {1, 2, 3, 4}) {
        const double ratio = ContrastRatio(painter.ContentText(i), painter.ContentBackground(i));
        QVERIFY2(ratio >= kMinimumContrast, qPrintable(QStringLiteral("content colour %1: %2:1").arg(i).arg(ratio)));
    }
    // The arrows of equal elements stand out from the window.
    const QImage arrow = painter.Images().At(0);
    QVERIFY(ContrastRatio(arrow.pixelColor(8, 8), painter.Window()) >= kMinimumContrast);
}

// Under a dark palette a colour the user chose is shown as chosen, and so is the default it is
// paired with; untouched pairs turn dark. The chosen colours themselves are never changed.
void PaneAppearanceTest::chosenColoursStay()
{
    const PaneColors defaults;
    PaneColors chosen;
    chosen.Header_1 = ColorRef(1, 2, 3);
    chosen.DeletedElement = ColorRef(4, 5, 6);
    TreePainter painter;
    painter.SetColors(chosen);
    painter.SetPalette(MakePalette(true));
    QCOMPARE(painter.NameBackground(1), QColor(1, 2, 3));
    QCOMPARE(painter.NameText(1), TreePainter::FromColorRef(defaults.HeaderText_1));
    QCOMPARE(painter.ContentText(4), QColor(4, 5, 6));
    QVERIFY(painter.NameBackground(2) != TreePainter::FromColorRef(defaults.Header_2));
    QVERIFY(painter.ContentBackground(1) != TreePainter::FromColorRef(defaults.Bk_1));
    QVERIFY(painter.Colors() == chosen);
    painter.SetPalette(MakePalette(false));
    QCOMPARE(painter.NameBackground(2), TreePainter::FromColorRef(defaults.Header_2));
    QCOMPARE(painter.ContentBackground(1), TreePainter::FromColorRef(defaults.Bk_1));
}

// The painted panes use the palette's window and the dark defaults: each kind of row shows its
// name box and its name in colours that contrast enough.
void PaneAppearanceTest::paintedUnderTheDarkPalette()
{
    PaletteScope scope(MakePalette(true));
    PaneFixture f;
    LoadAndCompare(f);
    XMLTreeView& left = f.panes->Left();
    left.SelectElement(f.Find(0, "root/del"));
    ShownPane shown(left, QSize(700, 300));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.widget));
    const QImage image = left.viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const TreePainter& painter = f.panes->Painter();
    QVERIFY(IsDarkPalette(left.palette()));

    struct Row {
        const char* path;
        int name;     // name colour index
        int content;  // colour index of its plain content, -1 none checked
    };
    const Row rows[] = {
        {"root/chg", 1, -1},
        {"root/del", 5, 4},  // selected
        {"root/ign", 7, 3},
    };
    for (const Row& row : rows) {
        const QRect area = DeviceRect(left.visualRect(left.IndexOf(f.Find(0, row.path))), ratio);
        QVERIFY2(!area.isEmpty(), row.path);
        QVERIFY2(ImageShows(image, area, painter.Window()), row.path);
        const QColor background = painter.NameBackground(row.name);
        const QColor text = painter.NameText(row.name);
        QVERIFY2(ImageShows(image, area, background), row.path);
        QVERIFY2(ImageShows(image, area, text), row.path);
        QVERIFY2(ContrastRatio(text, background) >= kMinimumContrast, row.path);
        if (row.content >= 0) {
            QVERIFY2(ImageShows(image, area, painter.ContentText(row.content)), row.path);
            QVERIFY2(ContrastRatio(painter.ContentText(row.content), painter.Window()) >= kMinimumContrast, row.path);
        }
    }
}

// At a device pixel ratio of 2 the item images come from drawings of 32 x 32 pixels (not the
// small ones enlarged) and reach the screen pixel for pixel.
void PaneAppearanceTest::imagesFollowTheScreenDensity()
{
    const ItemImages images;
    for (int i = 0; i < ItemImages::kCount; ++i) {
        const QImage& dense = images.At(i, 2);
        QCOMPARE(dense.devicePixelRatio(), 2.0);
        QCOMPARE(dense.size(), QSize(2 * ItemImages::kSize, 2 * ItemImages::kSize));
        const QImage enlarged = images.At(i).scaled(dense.size()).convertToFormat(dense.format());
        QVERIFY2(dense != enlarged, qPrintable(QStringLiteral("image %1 is the small one enlarged").arg(i)));
    }

    PaneFixture f;
    LoadAndCompare(f);
    XMLTreeView& left = f.panes->Left();
    ShownPane shown(left, QSize(700, 300));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.widget));
    QCOMPARE(left.devicePixelRatioF(), 2.0);
    const QImage image = left.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(image.devicePixelRatio(), 2.0);
    const TreePainter& painter = f.panes->Painter();
    for (const char* path : {"root/same", "root/chg", "root/del", "root/ign"}) {  // leaves: no expanded arrows
        const QModelIndex index = left.IndexOf(f.Find(0, path));
        const QRect item = left.visualRect(index);
        const QImage& drawn = painter.Images().At(left.Model().data(index, XMLTreeModel::ImageRole).toInt(), 2);
        const QPoint origin =
            QPoint(item.left() + 2, item.top() + std::max(0, (painter.RowHeight() - ItemImages::kSize) / 2)) * 2;
        int opaque = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor expected = drawn.pixelColor(x, y);
                if (expected.alpha() != 255)
                    continue;
                ++opaque;
                QVERIFY2(image.pixelColor(origin + QPoint(x, y)) == expected,
                         qPrintable(QStringLiteral("%1: pixel %2,%3").arg(path).arg(x).arg(y)));
            }
        }
        QVERIFY2(opaque > 20, path);
    }
}

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    PaneAppearanceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PaneAppearanceTest.moc"
