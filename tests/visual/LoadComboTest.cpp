// Loading from a file combo box: a missing file, and the outcomes of a load that meets parser
// messages. A load that does not finish leaves its pane empty (never half a document) and keeps
// the name out of the recent list.
#include "ShellFixture.h"

#include "visual/panes/TreePanes.h"
#include "visual/shell/FileCombo.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QtTest>

using namespace velmark;
using velmark::test::Enter;
using velmark::test::Fixture;
using velmark::test::ShellFixture;

// Each test starts its own ShellFixture and drives loading by entering text in combo 0.
class LoadComboTest : public QObject {
    Q_OBJECT

private slots:
    void enterWithMissingFileRestoresThePreviousName();
    void parserOutcomes_data();
    void parserOutcomes();
    void cancelWhileLoadingLeavesThePaneEmpty();
    void manyParserMessagesNeedNotBeAskedOneByOne_data();
    void manyParserMessagesNeedNotBeAskedOneByOne();
};

// The combo is seeded with a path that does not exist. Entering an existing file loads it and puts
// it first. Entering the missing path then shows one Error box, drops that path from the entries
// and restores the previous name. Pane 0 keeps the earlier document, and the flow records the
// failure.
void LoadComboTest::enterWithMissingFileRestoresThePreviousName()
{
    ShellFixture f;
    const QString left = QFileInfo(Fixture("shell-left.xml")).absoluteFilePath();
    const QString missing = f.storeFolder.filePath(QStringLiteral("missing.xml"));
    FileCombo& combo = f.window->Combo(0);
    combo.SetEntries({missing.toStdU16String()});
    Enter(combo, left);
    QVERIFY(f.WaitIdle());
    QVERIFY(f.Flow().Loaded(0));
    QCOMPARE(combo.Entries(), (std::vector<std::u16string>{left.toStdU16String(), missing.toStdU16String()}));

    Enter(combo, missing);
    QVERIFY(QTest::qWaitFor([&] { return !f.boxes.Messages().empty(); }));
    QVERIFY(f.WaitIdle());
    QCOMPARE(f.Captions(), QStringList{"Error"});
    QVERIFY(QString::fromStdU16String(f.boxes.Messages()[0].text).startsWith("XMLFileExists\n" + missing + "\n"));
    QCOMPARE(combo.Entries(), std::vector<std::u16string>{left.toStdU16String()});
    QCOMPARE(combo.Text(), left);
    QVERIFY(f.Flow().Loaded(0));
    QVERIFY(f.Flow().LoadFailed());
}

// cancel queues Cancel as the answer to the first box the load shows. Passing over errors loads
// the file and ends with a parser error box. Cancel or a fatal error leaves the pane unloaded.
void LoadComboTest::parserOutcomes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("cancel");  // the answer to the parser's first message
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("lastCaption");

    QTest::newRow("errors passed over: loaded with the error box")
        << Fixture("load-invalid.xml") << false << "E#Loaded with error(s)" << true << "XML Parser Error";
    QTest::newRow("Cancel in a parser message: cancelled, pane empty")
        << Fixture("load-invalid.xml") << true << "W#Canceled" << false << "Error";
    QTest::newRow("fatal error: pane empty, fatal error box")
        << Fixture("load-fatal.xml") << false << "E#Fatal error(s)" << false << "XML Parser Fatal Error";
}

void LoadComboTest::parserOutcomes()
{
    QFETCH(QString, file);
    QFETCH(bool, cancel);
    QFETCH(QString, status);
    QFETCH(bool, loaded);
    QFETCH(QString, lastCaption);
    ShellFixture f;
    f.window->AutoCompareBox()->setChecked(false);
    f.Flow().StartWithFiles(Fixture("shell-left.xml"), Fixture("shell-right.xml"));
    QVERIFY(f.WaitIdle());
    FileCombo& combo = f.window->Combo(0);
    // Kept to check that a failed load leaves the recent list as it was.
    const std::vector<std::u16string> recent = combo.Entries();
    if (cancel)
        f.boxes.QueueAnswer(MessageAnswer::Cancel);

    Enter(combo, file);
    QVERIFY(f.WaitIdle());
    QCOMPARE(f.window->StatusText(), status);
    QCOMPARE(f.Flow().Loaded(0), loaded);
    QCOMPARE(f.Captions().last(), lastCaption);
    XMLTreeView& pane = f.window->Panes().Pane(0);
    // A successful load puts the file's absolute path at the front of the recent list.
    if (loaded) {
        QCOMPARE(QString::fromStdU16String(combo.Entries().front()), QFileInfo(file).absoluteFilePath());
        return;
    }
    // A failed load leaves pane 0 with no rows, no root and no file path, while pane 1 stays
    // loaded.
    QCOMPARE(pane.model()->rowCount(), 0);
    QVERIFY(!pane.Document().root);
    QCOMPARE(combo.Entries(), recent);
    QVERIFY(f.Flow().FilePath(0).isEmpty());
    QVERIFY(f.Flow().Loaded(1));
}

void LoadComboTest::cancelWhileLoadingLeavesThePaneEmpty()
{
    ShellFixture f;
    // Writes a file with 200000 items so the load runs long enough for the progress bar to move
    // before it finishes.
    const QString big = f.storeFolder.filePath(QStringLiteral("big.xml"));
    QFile file(big);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<list>");
    for (int i = 0; i < 200000; ++i)
        file.write("<item n=\"" + QByteArray::number(i) + "\">some text of the item</item>\n");
    file.write("</list>");
    file.close();
    // The Cancel button is pressed as soon as the progress bar moves.
    QProgressBar* progress = f.window->findChild<QProgressBar*>();
    QVERIFY(progress);
    bool cancelled = false;
    // Clicks every tool button labelled Cancel on the first positive progress value. The flag
    // stops later valueChanged signals from clicking again.
    QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) {
        if (value > 0 && !cancelled) {
            cancelled = true;
            for (QToolButton* button : f.window->findChildren<QToolButton*>()) {
                if (button->text() == "Cancel")
                    button->click();
            }
        }
    });
    Enter(f.window->Combo(0), big);
    QVERIFY(f.WaitIdle());
    // The cancelled load leaves pane 0 without a root, adds nothing to the still-empty recent list
    // and hides the progress bar.
    QVERIFY(cancelled);
    QCOMPARE(f.window->StatusText(), QStringLiteral("W#Canceled"));
    QVERIFY(!f.Flow().Loaded(0));
    QVERIFY(!f.window->Panes().Pane(0).Document().root);
    QVERIFY(f.window->Combo(0).Entries().empty());
    QVERIFY(!progress->isVisible());
}

void LoadComboTest::manyParserMessagesNeedNotBeAskedOneByOne_data()
{
    // askEach selects the answer queued for the question shown as the third box.
    QTest::addColumn<bool>("askEach");  // the answer to the question at the second message
    QTest::newRow("asked about each") << true;
    QTest::newRow("the rest listed once") << false;
}

void LoadComboTest::manyParserMessagesNeedNotBeAskedOneByOne()
{
    QFETCH(bool, askEach);
    ShellFixture f;
    f.window->AutoCompareBox()->setChecked(false);
    // Twelve elements the document type does not declare: a message for each.
    QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE list [\n<!ELEMENT list (item*)>\n"
                      "<!ELEMENT item (#PCDATA)>\n]>\n<list>";
    for (int i = 0; i < 12; ++i)
        text += "<odd" + QByteArray::number(i) + "/>";
    text += "</list>\n";
    const QString path = f.storeFolder.filePath(QStringLiteral("many.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    file.close();
    // The first two answers go to parser messages; the third answers the yes/no question that
    // follows them.
    f.boxes.QueueAnswer(MessageAnswer::Ok);
    f.boxes.QueueAnswer(MessageAnswer::Ok);
    f.boxes.QueueAnswer(askEach ? MessageAnswer::Ok : MessageAnswer::Cancel);
    Enter(f.window->Combo(0), path);
    QVERIFY(f.WaitIdle());
    QVERIFY(f.Flow().Loaded(0));
    const std::vector<Message> shown = f.boxes.Messages();
    int parser = 0;
    // Parser messages are counted as the boxes with OK and Cancel buttons.
    for (const Message& m : shown)
        parser += m.buttons == MessageButtons::OkCancel;
    QCOMPARE(shown[2].buttons, MessageButtons::YesNo);
    QCOMPARE(shown.back().text, std::u16string(u"There were some error(s) during loading!\n\nFile is loaded"));
    if (askEach) {
        QVERIFY(parser > 12);
        return;
    }
    // Two asked, then one box lists the rest (without the question) before the error box.
    QCOMPARE(parser, 2);
    QCOMPARE(shown.size(), size_t{5});
    const QString list = QString::fromStdU16String(shown[3].text);
    QVERIFY2(list.contains(path) && list.contains(QStringLiteral("odd11")) && !list.contains(QStringLiteral("Continue?")),
             qPrintable(list));
}

QTEST_MAIN(LoadComboTest)
#include "LoadComboTest.moc"
