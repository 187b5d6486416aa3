// The Options dialog: every control into its setting and back, the enabling rules, Default,
// Cancel, what follows OK (reload question, new comparison, redraw), the store after OK, the
// folder program's notice and the ways the dialog is asked for from outside.
#include "ShellFixture.h"

#include "platform/FileStore.h"
#include "settings/store/LogicalFont.h"
#include "settings/store/StoreSettings.h"
#include "visual/dialogs/ControlIds.h"
#include "visual/dialogs/DialogSupport.h"
#include "visual/dialogs/FolderNotify.h"
#include "visual/dialogs/OptionsDialog.h"
#include "visual/help/Help.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/CommandIds.h"
#include "visual/shell/RemoteServer.h"
#include "visual/shell/ShellSession.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include <functional>
#include <future>

using namespace velmark;
using velmark::test::Fixture;
using velmark::test::SessionFixture;
using velmark::test::ShellFixture;

namespace {

// Ticks or clears the dialog's button with the given control id.
void Tick(OptionsDialog& d, int id, bool on) { Control<QAbstractButton>(&d, id)->setChecked(on); }
void Type(OptionsDialog& d, int id, const QString& text) { Control<QLineEdit>(&d, id)->setText(text); }
// Settings are turned into text so that several of them can be joined and compared with one
// expected string.
QString N(int64_t n) { return QString::number(n); }

}  // namespace

class OptionsDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Tests set hooks that answer modal dialogs and questions. Resetting them after each test
    // keeps one test's answers out of the next.
    void cleanup() { ResetHooks(); }
    void everyControlRoundTripsItsSetting();
    void enablingFollowsTheBoxes();
    void clearingNormalizeTakesEffectAtOnce();
    void defaultOnColorsPageThenCancel();
    void defaultOnOtherPagesResetsSettings();
    void planAfterOk_data();
    void planAfterOk();
    void reloadQuestionOnNormalizationChange();
    void strictToFullComparesAgainWithoutAsking();
    void folderProgramIsNotified();
    void askedForFromOutside();
    void treeFontIsChosenAndKept();
};

// Each case sets one control in a dialog on a fresh session, clicks OK and reads the setting back.
// The dialog is then opened again and closed with OK unchanged, and it must leave the same value,
// which shows that the control was loaded from the setting.
void OptionsDialogTest::everyControlRoundTripsItsSetting()
{
    // why names the case in failure messages. want is the expected text that get returns.
    struct Case {
        const char* why;
        std::function<void(OptionsDialog&)> set;
        std::function<QString(ShellSession&)> get;
        QString want;
    };
    using S = ShellSession;
    // Joined expectations read as numbers written side by side. Strict gives CompareLevel 0 and
    // Limits().never 1, so "01". Number normalization gives 1, then 3 decimal places, then 5
    // figures, so "135". UTF-8 with UNIX line ends gives "1UTF-82". An empty application becomes
    // "default". A 300-character application is not taken, so the default stays.
    const Case cases[] = {
        {"1003 Schema checking", [](auto& d) { Tick(d, ctl::kDoSchema, false); }, [](S& s) { return N(s.options.DoSchema); }, "0"},
        {"1004 Full schema checking", [](auto& d) { Tick(d, ctl::kSchemaFullChecking, true); }, [](S& s) { return N(s.options.SchemaFullChecking); }, "1"},
        {"1028 Name spaces", [](auto& d) { Tick(d, ctl::kDoNamespaces, false); }, [](S& s) { return N(s.options.DoNamespaces); }, "0"},
        {"1027 Validation error as fatal", [](auto& d) { Tick(d, ctl::kValidationErrorAsFatal, true); }, [](S& s) { return N(s.options.ValidationErrorAsFatal); }, "1"},
        {"1005 Continue after fatal error", [](auto& d) { Tick(d, ctl::kContinueAfterFatalError, true); }, [](S& s) { return N(s.options.ContinueAfterFatalError); }, "1"},
        {"990 external schema", [](auto& d) { Tick(d, ctl::kUseExternalSchema, true); }, [](S& s) { return N(s.options.UseExternalSchema); }, "1"},
        {"991 schema folder gets its separator", [](auto& d) { Type(d, ctl::kSchemaPath, "  /tmp/schemas  "); },
         [](S& s) { return QString::fromStdU16String(s.options.PathToExternalSchema()); }, "/tmp/schemas/"},
        {"1006 Always", [](auto& d) { Control<QComboBox>(&d, ctl::kSchemaValidation)->setCurrentIndex(2); }, [](S& s) { return N(s.options.SchemaValidation); }, "2"},
        {"1030 log file", [](auto& d) { Tick(d, ctl::kLogErrorMessages, true); }, [](S& s) { return N(s.options.LogErrorMessages); }, "1"},
        {"1029 display messages", [](auto& d) { Tick(d, ctl::kShowErrorMessages, false); }, [](S& s) { return N(s.options.ShowErrorMessages); }, "0"},
        {"1012 Case sensitive cleared sets bit 1", [](auto& d) { Tick(d, ctl::kCaseSensitive, false); }, [](S& s) { return N(s.options.FlagComparsion); }, "2"},
        {"1011 white spaces sets bit 0", [](auto& d) { Tick(d, ctl::kIgnoreWhiteSpaces, true); }, [](S& s) { return N(s.options.FlagComparsion); }, "1"},
        {"1059 Unique attributes", [](auto& d) { Tick(d, ctl::kUniqueAttributes, true); }, [](S& s) { return N(s.options.UniqueAttributes); }, "1"},
        {"1037 Ignore attributes", [](auto& d) { Tick(d, ctl::kIgnoreAttributes, true); }, [](S& s) { return N(s.options.IgnoreAttributes); }, "1"},
        {"1036 Ignore content", [](auto& d) { Tick(d, ctl::kIgnoreContent, true); }, [](S& s) { return N(s.options.IgnoreValues); }, "1"},
        {"1066 Ignore order", [](auto& d) { Tick(d, ctl::kIgnoreOrder, false); }, [](S& s) { return N(s.options.IgnoreOrderElements); }, "0"},
        {"1089 Ignore Namespaces", [](auto& d) { Tick(d, ctl::kIgnoreNamespaces, true); }, [](S& s) { return N(s.options.IgnoreNamespaces); }, "1"},
        {"1007 Strict", [](auto& d) { Tick(d, ctl::kModeStrict, true); }, [](S& s) { return N(s.options.CompareLevel) + N(s.options.Limits().never); }, "01"},
        {"1008 Fast", [](auto& d) { Tick(d, ctl::kModeFast, true); }, [](S& s) { return N(s.options.CompareLevel); }, "1"},
        {"1102 Only Date", [](auto& d) { Tick(d, ctl::kOnlyDate, true); }, [](S& s) { return N(s.options.EffectiveDateMode()) + N(s.options.FlagNormalizeDate); }, "22"},
        {"1103 Only Time", [](auto& d) { Tick(d, ctl::kOnlyTime, true); }, [](S& s) { return N(s.options.EffectiveDateMode()); }, "3"},
        {"1052 with 1051 and 1105", [](auto& d) { Tick(d, ctl::kNormalizeNumber, true); Control<QSpinBox>(&d, ctl::kDecimalSpin)->setValue(3); Control<QSpinBox>(&d, ctl::kFiguresSpin)->setValue(5); },
         [](S& s) { return N(s.options.NormalizeNumber) + N(s.options.DecimalPlaces) + N(s.options.SignificantFigures); }, "135"},
        {"1067 include ignored", [](auto& d) { Tick(d, ctl::kIncludeIgnored, true); }, [](S& s) { return N(s.options.IncludeIgnoredElements); }, "1"},
        {"1570 DOCTYPE", [](auto& d) { Tick(d, ctl::kPrintDoctype, true); }, [](S& s) { return N(s.options.PrintDoctype); }, "1"},
        {"1616 processing instructions", [](auto& d) { Tick(d, ctl::kInsertPI, true); }, [](S& s) { return N(s.options.InsertPI); }, "1"},
        {"1060 open after save", [](auto& d) { Tick(d, ctl::kOpenAfterSave, true); }, [](S& s) { return N(s.visual.OpenAfterSave); }, "1"},
        {"1061 application", [](auto& d) { Type(d, ctl::kApplication, "/usr/bin/viewer"); }, [](S& s) { return QString::fromStdU16String(s.visual.ExternalApplication); }, "/usr/bin/viewer"},
        {"1061 empty is default", [](auto& d) { Type(d, ctl::kApplication, ""); }, [](S& s) { return QString::fromStdU16String(s.visual.ExternalApplication); }, "default"},
        {"1061 too long is kept", [](auto& d) { Type(d, ctl::kApplication, QString(300, 'a')); }, [](S& s) { return QString::fromStdU16String(s.visual.ExternalApplication); }, "default"},
        {"1622 with UTF-8 and UNIX", [](auto& d) { Tick(d, ctl::kUseEncoding, true); Control<QComboBox>(&d, ctl::kEncodingName)->setEditText("UTF-8"); Tick(d, ctl::kLineEndUnix, true); },
         [](S& s) { return N(s.options.UseEncoding) + QString::fromStdU16String(s.options.EncodingString) + N(s.options.EndOfLine); }, "1UTF-82"},
        {"UNIX with <none> gives line end 1", [](auto& d) { Tick(d, ctl::kLineEndUnix, true); },
         [](S& s) { return QString::fromStdU16String(s.options.EncodingString) + N(s.options.EndOfLine); }, "<none>1"},
        {"1609 Mac with IBM437", [](auto& d) { Control<QComboBox>(&d, ctl::kEncodingName)->setEditText("IBM437"); Tick(d, ctl::kLineEndMac, true); },
         [](S& s) { return QString::fromStdU16String(s.options.EncodingString) + N(s.options.EndOfLine); }, "IBM4373"},
        {"1569 separate folders", [](auto& d) { Tick(d, ctl::kLoadSeparate, false); }, [](S& s) { return N(s.visual.LoadSeparate); }, "0"},
        {"1065 multi-line", [](auto& d) { Tick(d, ctl::kMultiline, false); }, [](S& s) { return N(s.visual.DisplayFullMode); }, "0"},
        {"1068 new lines", [](auto& d) { Tick(d, ctl::kHandleNewLine, false); }, [](S& s) { return N(s.visual.HandleNewLine); }, "0"},
        {"1619 highlight", [](auto& d) { Tick(d, ctl::kHighlightChars, true); }, [](S& s) { return N(s.options.HighlightChars); }, "1"},
        {"1621 expand", [](auto& d) { Tick(d, ctl::kExpandDifferences, true); }, [](S& s) { return N(s.options.ExpandDiff); }, "1"},
        {"1618 auto scroll", [](auto& d) { Tick(d, ctl::kAutoScroll, false); }, [](S& s) { return N(s.visual.AutoScroll); }, "0"},
        {"1069 adjust", [](auto& d) { Tick(d, ctl::kAdjustView, true); }, [](S& s) { return N(s.visual.AdjustView); }, "1"},
        {"1070 result dialog", [](auto& d) { Tick(d, ctl::kResultView, false); }, [](S& s) { return N(s.visual.ResultView); }, "0"},
        {"1071 full names", [](auto& d) { Tick(d, ctl::kIgnoreByFullName, false); }, [](S& s) { return N(s.visual.IgnoreElementsByFullName); }, "0"},
        {"1077 confirmation", [](auto& d) { Tick(d, ctl::kDisplayConfirmation, false); }, [](S& s) { return N(s.visual.DisplayConfirmation); }, "0"},
        {"1091 element case", [](auto& d) { Tick(d, ctl::kElementCaseSensitive, false); }, [](S& s) { return N(s.options.XMLElementCaseSensitive); }, "0"},
        {"1092 attribute case", [](auto& d) { Tick(d, ctl::kAttributeCaseSensitive, false); }, [](S& s) { return N(s.options.XMLAttributeCaseSensitive); }, "0"},
        {"1093 non-printable", [](auto& d) { Tick(d, ctl::kAllowNonPrintable, true); }, [](S& s) { return N(s.options.AllowNonPrintableChars); }, "1"},
        {"1094 ignored at start", [](auto& d) { Tick(d, ctl::kLoadIgnoredAtStartUp, true); }, [](S& s) { return N(s.options.LoadIgnoredAtStartUp); }, "1"},
    };
    // Each case gets a fresh fixture, so it starts from the defaults and earlier cases cannot
    // change what it reads.
    for (const Case& c : cases) {
        SessionFixture fresh;
        {
            OptionsDialog dialog(fresh.session, {});
            c.set(dialog);
            Control<QPushButton>(&dialog, ctl::kOk)->click();
            // OK must accept the dialog, and the case's why is the failure message.
            QVERIFY2(dialog.result() == QDialog::Accepted, c.why);
        }
        // The message adds the value that was read, so a failure shows what came out.
        QVERIFY2(c.get(fresh.session) == c.want, qPrintable(QString::fromLatin1(c.why) + ": " + c.get(fresh.session)));
        // The dialog opened again shows the setting as it was left.
        OptionsDialog again(fresh.session, {});
        Control<QPushButton>(&again, ctl::kOk)->click();
        QVERIFY2(c.get(fresh.session) == c.want, c.why);
    }

    // OK writes the comparison values to the store.
    SessionFixture stored;
    {
        OptionsDialog dialog(stored.session, {});
        Tick(dialog, ctl::kModeNormal, true);
        Tick(dialog, ctl::kIgnoreWhiteSpaces, true);
        Control<QPushButton>(&dialog, ctl::kOk)->click();
    }
    FileStore store(stored.folder.path().toStdString(), FileStore::Access::ReadOnly);
    CompareOptions read;
    ReadCompareSettings(store, read);
    QCOMPARE(read.CompareLevel, 2u);
    QCOMPARE(read.FlagComparsion, 1u);
}

// With a document loaded, the two case boxes are greyed. The schema path, the application and the
// encoding controls stay disabled until their own boxes are ticked.
void OptionsDialogTest::enablingFollowsTheBoxes()
{
    SessionFixture f;
    OptionsDialogSetup setup;
    setup.documentLoaded = true;
    OptionsDialog dialog(f.session, setup);
    const auto enabled = [&dialog](int id) { return Control<QWidget>(&dialog, id)->isEnabled(); };
    QVERIFY(!enabled(ctl::kElementCaseSensitive) && !enabled(ctl::kAttributeCaseSensitive));
    QVERIFY(!enabled(ctl::kSchemaPath) && !enabled(ctl::kSchemaBrowse) && !enabled(ctl::kApplication) && !enabled(ctl::kApplicationBrowse) && !enabled(ctl::kDecimalSpin));
    QVERIFY(!enabled(ctl::kEncodingKind) && !enabled(ctl::kEncodingName) && !enabled(ctl::kLineEndNone) && !enabled(ctl::kLineEndMac));
    Tick(dialog, ctl::kUseExternalSchema, true);
    Tick(dialog, ctl::kOpenAfterSave, true);
    Tick(dialog, ctl::kUseEncoding, true);
    QVERIFY(enabled(ctl::kSchemaPath) && enabled(ctl::kSchemaBrowse) && enabled(ctl::kApplication) && enabled(ctl::kApplicationBrowse));
    QVERIFY(enabled(ctl::kEncodingKind) && enabled(ctl::kEncodingName) && enabled(ctl::kLineEndNone) && enabled(ctl::kLineEndMac));

    // Another encoding kind refills the names and selects the first.
    auto* kinds = Control<QComboBox>(&dialog, ctl::kEncodingKind);
    // Choosing kind 4 should refill the name list.
    kinds->setCurrentIndex(4);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it to run the dialog's handler.
    emit kinds->activated(4);
    auto* names = Control<QComboBox>(&dialog, ctl::kEncodingName);
    QCOMPARE(names->count(), 5);
    QCOMPARE(names->currentText(), QStringLiteral("Unicode"));
    QCOMPARE(names->itemText(4), QStringLiteral("<none>"));

    // Each page's Help topic.
    Control<QListWidget>(&dialog, ctl::kPageList)->setCurrentRow(2);
    // Page() follows the selected row of the page list. Help then opens that page's topic, which
    // LastHelpTopic records.
    QCOMPARE(dialog.Page(), 2);
    Control<QPushButton>(&dialog, ctl::kHelp)->click();
    QCOMPARE(LastHelpTopic(), QStringLiteral("htm/normal.htm"));
}

// Clearing the number normalization box resets and greys the spin boxes at once. The session keeps
// -1 decimal places and 0 figures even after Cancel, while the box's own setting changes only on
// OK.
void OptionsDialogTest::clearingNormalizeTakesEffectAtOnce()
{
    SessionFixture f;
    f.session.options.NormalizeNumber = 1;
    f.session.options.DecimalPlaces = 3;
    f.session.options.SignificantFigures = 2;
    OptionsDialog dialog(f.session, {});
    QCOMPARE(Control<QSpinBox>(&dialog, ctl::kDecimalSpin)->value(), 3);
    Control<QCheckBox>(&dialog, ctl::kNormalizeNumber)->click();
    QCOMPARE(Control<QSpinBox>(&dialog, ctl::kDecimalSpin)->value(), -1);
    QVERIFY(!Control<QWidget>(&dialog, ctl::kDecimalSpin)->isEnabled());
    Control<QPushButton>(&dialog, ctl::kCancel)->click();
    QCOMPARE(f.session.options.DecimalPlaces, -1);
    QCOMPARE(f.session.options.SignificantFigures, 0u);
    QCOMPARE(f.session.options.NormalizeNumber, 1u);  // the box itself waits for OK
}

// Default on the colour page resets both the working colours and the session's colours at once, so
// Cancel does not bring back the changed colour. schemeReset receives the default colours, and the
// comparison settings are left alone.
void OptionsDialogTest::defaultOnColorsPageThenCancel()
{
    SessionFixture f;
    f.session.colors.Header_1 = ColorRef(1, 2, 3);
    f.session.options.CompareLevel = 0;
    PaneColors reset{};
    reset.Header_1 = 0;
    OptionsDialogSetup setup;
    // Keeps schemeReset's argument so the test can check what the dialog passes to it.
    setup.schemeReset = [&reset](const PaneColors& c) { reset = c; };
    OptionsDialog dialog(f.session, setup);
    QCOMPARE(dialog.WorkingColors()[0], ColorRef(1, 2, 3));
    // The colour chooser hook answers with a fixed colour instead of opening a dialog.
    Hooks().chooseColor = [](QWidget*, const QColor&) { return QColor(9, 8, 7); };
    dialog.ShowPage(5);
    // Page 5 holds the colours, and entry 4 of its list is WorkingColors()[4].
    Control<QComboBox>(&dialog, ctl::kColorList)->setCurrentIndex(4);
    Control<QPushButton>(&dialog, ctl::kChangeColor)->click();
    QCOMPARE(dialog.WorkingColors()[4], ColorRef(9, 8, 7));
    Control<QPushButton>(&dialog, ctl::kDefaultOptions)->click();
    Control<QPushButton>(&dialog, ctl::kCancel)->click();
    QCOMPARE(f.session.colors, PaneColors{});
    QCOMPARE(reset, PaneColors{});
    QCOMPARE(f.session.options.CompareLevel, 0u);  // the colour page's Default leaves the settings
}

// Default on page 1 resets the comparison settings even though Cancel follows: Full mode,
// CompareLevel 3. The element case setting keeps its value because a document is loaded, and the
// colours are not touched.
void OptionsDialogTest::defaultOnOtherPagesResetsSettings()
{
    SessionFixture f;
    f.session.options.CompareLevel = 0;
    f.session.options.XMLElementCaseSensitive = 0;
    f.session.colors.Header_1 = ColorRef(1, 2, 3);
    OptionsDialogSetup setup;
    setup.documentLoaded = true;
    OptionsDialog dialog(f.session, setup);
    dialog.ShowPage(1);
    Control<QPushButton>(&dialog, ctl::kDefaultOptions)->click();
    QVERIFY(Control<QRadioButton>(&dialog, ctl::kModeFull)->isChecked());
    Control<QPushButton>(&dialog, ctl::kCancel)->click();
    QCOMPARE(f.session.options.CompareLevel, 3u);
    QCOMPARE(f.session.options.XMLElementCaseSensitive, 0u);  // kept while a document is loaded
    QCOMPARE(f.session.colors.Header_1, ColorRef(1, 2, 3));
}

// Each row changes one setting from the defaults. want gives the five flags of the plan as digits,
// so "10001" asks about reloading and notifies the folder program.
void OptionsDialogTest::planAfterOk_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("compared");
    QTest::addColumn<QString>("want");  // ask, rebuild, compare, redraw, notify as 0/1

    QTest::newRow("number normalization, loaded: ask") << "NormalizeNumber" << true << true << "10001";
    QTest::newRow("date mode, nothing loaded: redraw") << "date" << false << false << "00010";
    QTest::newRow("ignore order only: redraw") << "none" << true << true << "00010";
    QTest::newRow("strict to full: compare again") << "CompareLevel" << true << true << "00101";
    QTest::newRow("comparison change before any comparison: redraw") << "CompareLevel" << true << false << "00010";
    QTest::newRow("multi-line mode: rebuild and redraw") << "DisplayFullMode" << true << true << "01010";
}

// PlanAfterOptions is tried on its own with two snapshots, without a dialog or a shell.
void OptionsDialogTest::planAfterOk()
{
    QFETCH(QString, change);
    QFETCH(bool, loaded);
    QFETCH(bool, compared);
    CompareOptions o;
    VisualSettings v;
    // Takes a snapshot of the default settings before the one change.
    const OptionsSnapshot before = OptionsSnapshot::Of(o, v);
    if (change == "NormalizeNumber")
        o.NormalizeNumber = 1;
    else if (change == "date")
        o.SetNormalizeDate(2);
    else if (change == "CompareLevel")
        o.CompareLevel = 0;
    else if (change == "DisplayFullMode")
        v.DisplayFullMode = 0;
    else
        o.IgnoreOrderElements = 0;
    const AfterOptions p = PlanAfterOptions(before, OptionsSnapshot::Of(o, v), loaded, compared);
    // The digits follow the order of the want column.
    const QString got = N(p.askReload) + N(p.rebuildTexts) + N(p.compareAgain) + N(p.redraw) + N(p.notifyFolders);
    QTEST(got, "want");
}

// With dates normalized and both files loaded, turning on number normalization asks once whether
// to reload. Answering No leaves the flow idle and keeps the new setting.
void OptionsDialogTest::reloadQuestionOnNormalizationChange()
{
    ShellFixture f;
    f.Session().options.SetNormalizeDate(2);
    f.Flow().StartWithFiles(Fixture("shell-left.xml"), Fixture("shell-right.xml"));
    QVERIFY(f.WaitIdle());
    QString opened;
    bool caseBoxGreyed = false;
    // exec stands in for the modal run. It records the dialog's object name and whether the
    // element case box is greyed, ticks the box and clicks OK.
    Hooks().exec = [&opened, &caseBoxGreyed](QDialog& d) {
        opened = d.objectName();
        caseBoxGreyed = !Control<QWidget>(&d, ctl::kElementCaseSensitive)->isEnabled();
        Control<QCheckBox>(&d, ctl::kNormalizeNumber)->setChecked(true);
        Control<QPushButton>(&d, ctl::kOk)->click();
        return d.result();
    };
    int asked = 0;
    // Counts only the question with this caption, and answers No.
    Hooks().askYesNo = [&asked](QWidget*, const QString& caption, const QString&) {
        asked += caption == QStringLiteral("Options were changed");
        return false;
    };
    f.window->Action(cmd::kOptions)->trigger();
    // The dialog's object name is its control id written as text.
    QCOMPARE(opened, QString::number(ctl::kOptionsDialog));
    QVERIFY(caseBoxGreyed);
    QCOMPARE(asked, 1);
    QVERIFY(f.Flow().Idle());
    QCOMPARE(f.Session().options.NormalizeNumber, 1u);

    // Yes reads both files again and compares them, also with AutoCompare off.
    f.window->AutoCompareBox()->setChecked(false);
    Hooks().exec = [](QDialog& d) {
        Control<QRadioButton>(&d, ctl::kDateAndTime)->setChecked(true);
        Control<QPushButton>(&d, ctl::kOk)->click();
        return d.result();
    };
    Hooks().askYesNo = [](QWidget*, const QString&, const QString&) { return true; };
    f.window->Action(cmd::kOptions)->trigger();
    // The flow is not idle right after Yes because loading has started. WaitIdle lets it finish
    // before both panes are checked.
    QVERIFY(!f.Flow().Idle());
    QVERIFY(f.WaitIdle());
    QVERIFY(f.Flow().Loaded(0) && f.Flow().Loaded(1));
    QVERIFY(f.window->Panes().Compared());
}

// Going from Strict to Full with the documents already compared starts a new comparison at once,
// without the reload question.
void OptionsDialogTest::strictToFullComparesAgainWithoutAsking()
{
    ShellFixture f;
    f.Session().options.SetCompareLevel(0);
    f.Flow().StartWithFiles(Fixture("shell-left.xml"), Fixture("shell-right.xml"));
    QVERIFY(f.WaitIdle());
    QVERIFY(f.window->Panes().Compared());
    Hooks().exec = [](QDialog& d) {
        Control<QRadioButton>(&d, ctl::kModeFull)->setChecked(true);
        Control<QPushButton>(&d, ctl::kOk)->click();
        return d.result();
    };
    bool asked = false;
    // Records any question and answers Yes, so an unexpected question would show up.
    Hooks().askYesNo = [&asked](QWidget*, const QString&, const QString&) { return asked = true; };
    f.window->Action(cmd::kOptions)->trigger();
    QVERIFY(!f.Flow().Idle());  // Compare Files runs
    QVERIFY(f.WaitIdle());
    QVERIFY(!asked);
    QVERIFY(f.window->Panes().Compared());
    QCOMPARE(f.Session().options.CompareLevel, 3u);

    // Only "Ignore order of Elements": no comparison, no question.
    Hooks().exec = [](QDialog& d) {
        Control<QCheckBox>(&d, ctl::kIgnoreOrder)->setChecked(false);
        Control<QPushButton>(&d, ctl::kOk)->click();
        return d.result();
    };
    f.window->Action(cmd::kOptions)->trigger();
    // Idle at once, because nothing was started.
    QVERIFY(f.Flow().Idle());
    QVERIFY(!asked);
}

// NotifyFolderProgram returns false when nothing listens on the socket path, and true once a
// listener answers kReplyTaken. The bytes it sends must be the encoded options-changed message.
void OptionsDialogTest::folderProgramIsNotified()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("folders");
    QVERIFY(!NotifyFolderProgram(path));  // none runs

    QLocalServer server;
    QVERIFY(server.listen(path));
    QByteArray received;
    // Replies once at least 12 bytes have arrived. readyRead may deliver the message in pieces, so
    // the pieces are gathered first.
    connect(&server, &QLocalServer::newConnection, this, [&] {
        QLocalSocket* socket = server.nextPendingConnection();
        connect(socket, &QLocalSocket::readyRead, socket, [&received, socket] {
            received += socket->readAll();
            if (received.size() >= 12) {
                const std::string reply = EncodeRemoteReply(kReplyTaken);
                socket->write(reply.data(), static_cast<qint64>(reply.size()));
                socket->flush();
            }
        });
    });
    // The sender waits for the answer, so it runs beside the server's event loop.
    auto taken = std::async(std::launch::async, [path] { return NotifyFolderProgram(path); });
    // qWaitFor keeps the event loop running for the server while it polls the future, for up to 3
    // seconds.
    QVERIFY(QTest::qWaitFor([&] { return taken.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 3000));
    // The future is ready by now, so get() does not block.
    QVERIFY(taken.get());
    const std::string want = EncodeRemoteMessage(kOptionsChangedMessage);
    QCOMPARE(received, QByteArray(want.data(), static_cast<qsizetype>(want.size())));
}

// The Options dialog can be asked for by a start request and by a remote request on the socket
// path. Each request opens it, and the remote sender gets kReplyTaken back.
void OptionsDialogTest::askedForFromOutside()
{
    QTemporaryDir dir;
    const QString socket = dir.filePath("visual");
    ShellFixture f(true, socket);
    QStringList opened;
    // Every dialog is recorded and rejected at once.
    Hooks().exec = [&opened](QDialog& d) {
        opened << d.objectName();
        return int(QDialog::Rejected);
    };
    StartRequest request;
    request.kind = StartRequest::Kind::OptionsDialog;
    f.window->Start(request);
    QVERIFY(QTest::qWaitFor([&] { return opened.size() == 1; }, 2000));
    // SendRemoteRequest runs on another thread so that this thread's event loop stays free to
    // serve the request while qWaitFor polls.
    auto sent = std::async(std::launch::async, [socket] { return SendRemoteRequest(socket, kOptionsDialog, {}); });
    QVERIFY(QTest::qWaitFor([&] { return opened.size() == 2; }, 3000));
    // Both requests open the same dialog, with object name 1002.
    QCOMPARE(opened, (QStringList{"1002", "1002"}));
    QCOMPARE(sent.get(), std::optional<uint32_t>(kReplyTaken));
}

// The tree font command starts the chooser from the system fixed-width font, applies the chosen
// font to the panes and writes it to the store.
void OptionsDialogTest::treeFontIsChosenAndKept()
{
    ShellFixture f;
    QFont start;
    // Records the font that was offered and changes it to 23 pixels italic, as if the user had
    // chosen that.
    Hooks().chooseFont = [&start](QWidget*, QFont& font) {
        start = font;
        font.setPixelSize(23);
        font.setItalic(true);
        return true;
    };
    f.window->Action(cmd::kFontTree)->trigger();
    QCOMPARE(start.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    QCOMPARE(f.window->Panes().Painter().TreeFont().pixelSize(), 23);
    FileStore store(f.storeFolder.path().toStdString(), FileStore::Access::ReadOnly);
    const std::optional<LogicalFont> kept = ReadFont(store, FontKey::Tree, LogicalFont{});
    QVERIFY(kept);
    // The stored height is the negated pixel size.
    QCOMPARE(kept->Height, -23);
    QCOMPARE(int(kept->Italic), 1);
}

QTEST_MAIN(OptionsDialogTest)
#include "OptionsDialogTest.moc"
