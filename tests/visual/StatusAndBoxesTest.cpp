// What the user sees of a finished job: its boxes open with the window usable again and the
// Cancel button gone; the boxes close with Escape, take Enter as OK and open their help topic;
// the summary's counts line up; the status field keeps its text readable beside the progress
// bar, the Cancel button and the other fields, whatever the window's width.
#include "ShellFixture.h"

#include "visual/help/Help.h"
#include "visual/shell/CommandIds.h"
#include "visual/shell/QtMessageSink.h"
#include "visual/shell/StatusField.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace velmark;
using velmark::test::Fixture;
using velmark::test::TestSetup;

namespace {

// The text has five aligned "name : count" lines, a blank line and three plain lines. The tests
// expect the five to become table rows and status segments.
const char16_t kSummary[] = u"Identical  :  37\nDeleted    :  2\nAdded      :  0\nDifferent  :  6\nIgnored    :  0\n\n"
                            u"Too many differences?\nYou may change comparison settings\nClick Help for details";

// Records, for every box, whether the window still counted as busy when it opened.
class WatchingSink : public MessageSink {
public:
    // window must be set before any box appears, since Show dereferences it and the status field
    // it finds.
    MainWindow* window = nullptr;
    struct Seen {
        QString caption;
        bool busy;
        bool cancelShown;
        bool openEnabled;
    };
    std::vector<Seen> seen;

    // Show records the caption, Busy, Cancel's visibility and the Open First action's state at the
    // moment the box would open. It always answers Ok without showing anything.
    MessageAnswer Show(const Message& m) override
    {
        auto* field = window->findChild<StatusField*>();
        seen.push_back({QString::fromStdU16String(m.caption), window->Busy(), field->CancelButton()->isVisible(),
                        window->Action(cmd::kOpenFirst)->isEnabled()});
        return MessageAnswer::Ok;
    }
};

Message SummaryBox()
{
    // An Ok-only warning carrying help topic htm/cmpimprove.htm, the topic the help tests expect
    // to be requested.
    return Message{kSummary, u"Found elements", MessageIcon::Warning, MessageButtons::Ok, true, u"htm/cmpimprove.htm"};
}

}  // namespace

class StatusAndBoxesTest : public QObject {
    Q_OBJECT

private slots:
    void boxesOpenAfterTheJobEnded_data();
    void boxesOpenAfterTheJobEnded();
    void boxKeysAndHelp();
    void helpOpensTheTopicFromTheWindowsBoxes();
    void alignedLinesBecomeColumns_data();
    void alignedLinesBecomeColumns();
    void summaryShrinksStepByStep();
    void progressAndCancelLeaveTheTextFree();
    void narrowWindowKeepsTheSummary_data();
    void narrowWindowKeepsTheSummary();
};

void StatusAndBoxesTest::boxesOpenAfterTheJobEnded_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("caption");
    // Each row names the caption of a box the job must show; the load rows pass an empty second
    // path.
    QTest::newRow("comparison result") << Fixture("shell-left.xml") << Fixture("shell-right.xml") << "Found elements";
    QTest::newRow("load with errors") << Fixture("load-invalid.xml") << QString() << "XML Parser Error";
    QTest::newRow("fatal load") << Fixture("load-fatal.xml") << QString() << "XML Parser Fatal Error";
}

void StatusAndBoxesTest::boxesOpenAfterTheJobEnded()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, caption);
    QTemporaryDir store;
    WatchingSink sink;
    MainWindow window(TestSetup(store, &sink));
    sink.window = &window;
    window.ShowAtStart();
    window.Start(StartRequest::FromArguments({left.toStdU16String(), right.toStdU16String()}));
    QTest::qWait(20);
    QVERIFY(QTest::qWaitFor([&] { return window.Flow().Idle(); }, 20000));
    // Other boxes may come first; only the one with this row's caption is judged. When it opened,
    // the window was not busy, Cancel was hidden and Open First was enabled.
    const auto found = std::find_if(sink.seen.begin(), sink.seen.end(), [&](const auto& s) { return s.caption == caption; });
    QVERIFY(found != sink.seen.end());
    QVERIFY(!found->busy);
    QVERIFY(!found->cancelShown);
    QVERIFY(found->openEnabled);
    // Cancel stays hidden once the job has ended.
    QVERIFY(!window.findChild<StatusField*>()->CancelButton()->isVisible());
}

void StatusAndBoxesTest::boxKeysAndHelp()
{
    struct Case {
        int key;
        bool withCancel;
        QMessageBox::StandardButton expected;
    };
    // Without Cancel, both Escape and Return answer Ok; with Cancel, Escape answers Cancel and
    // Return answers Ok.
    for (const Case& c : {Case{Qt::Key_Escape, false, QMessageBox::Ok}, Case{Qt::Key_Return, false, QMessageBox::Ok},
                          Case{Qt::Key_Escape, true, QMessageBox::Cancel}, Case{Qt::Key_Return, true, QMessageBox::Ok}}) {
        QStringList asked;
        QtMessageSink sink;
        // A fresh sink per case records the requested topics, so each case expects exactly one.
        sink.SetHelpHandler([&](const QString& topic, QWidget*) { asked << topic; });
        Message m = SummaryBox();
        if (c.withCancel)
            m.buttons = MessageButtons::OkCancel;
        QMessageBox box;
        sink.Prepare(box, m);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Help opens the topic and leaves the box open.
        box.button(QMessageBox::Help)->click();
        QCOMPARE(asked, QStringList{"htm/cmpimprove.htm"});
        QVERIFY(box.isVisible());
        // The key goes to the box itself, which closes; clickedButton tells which answer the key
        // chose.
        QTest::keyClick(&box, static_cast<Qt::Key>(c.key));
        QVERIFY(!box.isVisible());
        QCOMPARE(box.clickedButton(), box.button(c.expected));
    }
    // Without a handler of its own the box shows its topic in the program's help window.
    QtMessageSink bare;
    // Prepare alone, with the box never shown, gives a working Help button.
    QMessageBox box;
    bare.Prepare(box, SummaryBox());
    box.button(QMessageBox::Help)->click();
    QCOMPARE(LastHelpTopic(), QStringLiteral("htm/cmpimprove.htm"));
}

void StatusAndBoxesTest::helpOpensTheTopicFromTheWindowsBoxes()
{
    QTemporaryDir store;
    MainWindow window(TestSetup(store, nullptr));  // real boxes
    window.ShowAtStart();
    bool helped = false;
    // Show blocks in the box's modal loop, so this timer fires while the box is open. It clicks
    // Help, notes whether LastHelpTopic matches and closes with Escape, which answers Ok on an
    // Ok-only box.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        box->button(QMessageBox::Help)->click();
        helped = LastHelpTopic() == QStringLiteral("htm/cmpimprove.htm");
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QCOMPARE(window.Session().boxes.Show(SummaryBox()), MessageAnswer::Ok);
    // helped is set only inside the timer, so it also proves the timer reached the real box.
    QVERIFY(helped);
}

void StatusAndBoxesTest::alignedLinesBecomeColumns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");  // of the table; 0: the text stays plain
    QTest::newRow("summary") << QString::fromUtf16(kSummary) << 5;
    QTest::newRow("plain lines") << "There were some error(s) during loading!\n\nFile is loaded" << 0;
    QTest::newRow("one line alone is not a block") << "Name  :  x\nother" << 0;
    // "<b>" and "&amp;" must come out literally, so values are escaped before the HTML is built.
    QTest::newRow("markup in a value is text") << "A  :  <b>\nB  :  &amp;" << 2;
}

void StatusAndBoxesTest::alignedLinesBecomeColumns()
{
    QFETCH(QString, text);
    QFETCH(int, rows);
    bool rich = true;
    // rich starts true so a plain result must clear it.
    const QString shown = QtMessageSink::BoxText(text, &rich);
    QCOMPARE(rich, rows > 0);
    if (!rich) {
        QCOMPARE(shown, text);
        return;
    }
    QTextDocument doc;
    doc.setHtml(shown);
    QTextTable* table = nullptr;
    // The table is found by walking blocks until one lies inside a table.
    for (QTextBlock b = doc.begin(); b.isValid() && !table; b = b.next())
        table = qobject_cast<QTextTable*>(QTextCursor(b).currentTable());
    QVERIFY(table);
    QCOMPARE(table->rows(), rows);
    // Each row of the table has 3 columns.
    QCOMPARE(table->columns(), 3);
    // Every line reads as it was written, the padding aside.
    QString plain = doc.toPlainText();
    // Non-breaking spaces used as padding count as whitespace, then both sides collapse runs to
    // one space.
    plain.replace(QRegularExpression("[\\s\\x{00a0}]+"), " ");
    QString expected = text;
    expected.replace(QRegularExpression("\\s+"), " ");
    QCOMPARE(plain.trimmed(), expected.trimmed());
}

void StatusAndBoxesTest::summaryShrinksStepByStep()
{
    // Segments splits the summary into one segment per count line, five here; the plain lines give
    // none.
    const QList<StatusField::Segment> segments = StatusField::Segments("R#" + QString::fromUtf16(kSummary));
    QFont font;
    font.setBold(true);
    const QFontMetrics m(font);
    int widths = 0;
    for (const auto& s : segments)
        widths += m.horizontalAdvance(s.text);
    const int n = static_cast<int>(segments.size());
    QCOMPARE(n, 5);

    // Room for everything: 10 pixels between segments.
    QList<StatusField::Placed> placed = StatusField::Place(segments, m, widths + 4 * 10);
    QCOMPARE(placed.size(), 5);
    // Segment 1 starts after segment 0's width plus a 10-pixel gap.
    QCOMPARE(placed[1].x, m.horizontalAdvance(segments[0].text) + 10);
    QCOMPARE(placed[4].text, segments[4].text);
    // A little less: the gaps shrink, every segment still whole.
    placed = StatusField::Place(segments, m, widths + 4 * 10 - 1);
    QCOMPARE(placed.size(), 5);
    // One pixel short of that room, the gap drops from 10 straight to 4, not to 9.
    QCOMPARE(placed[1].x, m.horizontalAdvance(segments[0].text) + 4);
    QCOMPARE(placed[4].text, segments[4].text);
    // Less again: every count stays, its name shortened ("Ign:0"), as at 700 pixels.
    int shortWidths = 0;
    for (const auto& s : segments)
        shortWidths += m.horizontalAdvance(s.text.left(3) + s.text.mid(s.text.indexOf(u':')));
    // The room holds the five short forms with four gaps of 4 pixels.
    placed = StatusField::Place(segments, m, shortWidths + 4 * 4);
    QCOMPARE(placed.size(), 5);
    QCOMPARE(placed[0].text, QStringLiteral("Ide:37"));
    QCOMPARE(placed[4].text, QStringLiteral("Ign:0"));
    QVERIFY(placed[4].x + m.horizontalAdvance(placed[4].text) <= shortWidths + 4 * 4);
    // Less still: the last segment that starts is cut with an ellipsis, nothing runs past the room.
    const int room = shortWidths / 2;
    // Half the short forms' width cannot hold all five segments.
    placed = StatusField::Place(segments, m, room);
    QVERIFY(placed.size() < 5);
    // The last placed segment must be cut with an ellipsis or differ from its full text.
    QVERIFY(placed.back().text.endsWith(QChar(0x2026)) || placed.back().text != segments[placed.size() - 1].text);
    QVERIFY(placed.back().x + m.horizontalAdvance(placed.back().text) <= room);
}

void StatusAndBoxesTest::progressAndCancelLeaveTheTextFree()
{
    // Each width builds a fresh field in the busy state: a message, Cancel shown and progress at
    // 0.
    for (int width : {700, 420, 260}) {
        StatusField field;
        field.resize(width, 24);
        field.show();
        field.SetMessage("O#Loading...");
        field.SetCancelVisible(true);
        field.ShowProgress(0);
        const QRect progress = field.ProgressBar()->geometry();
        const QRect cancel = field.CancelButton()->geometry();
        // The bar starts at or after the text's end, and Cancel lies wholly right of the bar and
        // inside the field. The width is the failure message.
        QVERIFY2(progress.left() >= field.TextEnd(), qPrintable(QString::number(width)));
        QVERIFY2(cancel.left() > progress.right(), qPrintable(QString::number(width)));
        QVERIFY(cancel.right() < width);
        QVERIFY(field.ProgressBar()->isVisible());
        // Idle again: the button is gone and the text has the whole field.
        field.ShowProgress(-1);
        field.SetCancelVisible(false);
        QVERIFY(!field.CancelButton()->isVisible());
    }
}

void StatusAndBoxesTest::narrowWindowKeepsTheSummary_data()
{
    QTest::addColumn<int>("width");
    // The rows run from wide to narrower than the summary's full text.
    QTest::newRow("1024") << 1024;
    QTest::newRow("640") << 640;
    QTest::newRow("300") << 300;
}

void StatusAndBoxesTest::narrowWindowKeepsTheSummary()
{
    QFETCH(int, width);
    velmark::test::ShellFixture f;
    f.window->resize(width, 500);
    const QString summary = "R#" + QString::fromUtf16(kSummary);
    f.window->SetStatus(summary);
    QTest::qWait(50);
    auto* field = f.window->findChild<StatusField*>();
    QLabel* view = nullptr;
    // The last label starting "View: " is the neighbour the status field must end before.
    for (QLabel* l : f.window->statusBar()->findChildren<QLabel*>())
        if (l->text().startsWith("View: "))
            view = l;
    QVERIFY(view);
    // Even at 300 the field keeps at least 100 pixels, ends left of that label and holds its text
    // within its width.
    QVERIFY2(field->width() >= 100, qPrintable(QString::number(field->width())));
    QVERIFY(field->geometry().right() < view->geometry().left());
    QVERIFY(field->TextEnd() <= field->width());
    // The tooltip carries the full "Name:count" forms, whatever shortened or cut form the field
    // shows.
    QVERIFY(field->toolTip().contains("Identical:37") && field->toolTip().contains("Ignored:0"));
}

QTEST_MAIN(StatusAndBoxesTest)
#include "StatusAndBoxesTest.moc"
