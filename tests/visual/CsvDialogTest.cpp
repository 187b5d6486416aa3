// The XML to CSV dialog: the proposed fields and their unique names, the editing commands, the
// field file bytes, the converter's arguments, and a conversion run through the real converter
// without blocking the window, with its success and its failure.
#include "PaneFixture.h"
#include "ShellFixture.h"

#include "visual/panes/TreePanes.h"
#include "visual/shell/CommandIds.h"

#include "visual/csv/CsvDialog.h"
#include "visual/help/Launch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QTimer>
#include <QtTest>

using namespace velmark;
using velmark::test::PaneFixture;

namespace {

// One question the dialog put through its ask hook, its box caption and text, recorded so a test
// can check which messages came up and in what order.
struct Asked {
    QString caption;
    QString text;
};

// Loads an XML text into pane 0 of a PaneFixture and opens a CsvDialog on the element its path
// names. Every question the dialog asks goes to the hook installed below, so no message box blocks
// the test. If the load fails, dialog stays null; each test checks that before using it.
struct DialogFixture {
    PaneFixture panes;
    std::vector<Asked> asked;
    // The reply every question gets, read at the moment of asking: true accepts (overwrite, open
    // the CSV file), false declines. Tests change it between runs.
    bool answer = true;
    std::unique_ptr<CsvDialog> dialog;

    // shortNames and addAll go into the visual settings before the dialog exists because the
    // dialog proposes its fields when built. file is the document path the output names come from:
    // "/data/my file.xml" gives "/data/my file.csv" and "/data/my file.txt".
    DialogFixture(const char* xml, const char* path, bool shortNames = true, bool addAll = false,
                  const QString& file = QStringLiteral("/data/in.xml"))
    {
        panes.visual.ShortNameField = shortNames;
        panes.visual.AddAllElements = addAll;
        if (!panes.Load(0, xml))
            return;
        // The element is found by a slash path such as "r/x"; the dialog also gets the fixture's
        // parser options, visual settings and router, which arguments() later changes to see them
        // read again.
        dialog = std::make_unique<CsvDialog>(*panes.Find(0, QString::fromLatin1(path)), file, panes.options,
                                             panes.visual, panes.router);
        // The icon and the last flag are ignored; each call appends caption and text and returns
        // answer as it is at that moment.
        dialog->SetAsk([this](QMessageBox::Icon, const QString& caption, const QString& text, bool) {
            asked.push_back({caption, text});
            return answer;
        });
    }
    // Field names in table order, the form most tests compare against.
    QStringList Names() const
    {
        QStringList names;
        for (const CsvField& f : dialog->Fields().Fields())
            names << f.name;
        return names;
    }
    // fromStdString reads the field file bytes as UTF-8.
    QString FieldFile() const { return QString::fromStdString(dialog->Fields().FieldFileBytes()); }
};

}  // namespace

// Drives the CSV dialog through its widgets and hooks, with no modal box shown except in the F4
// test, where a timer closes it.
class CsvDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void proposedFields_data();
    void proposedFields();
    void recordIsTheMostRepeatedElement_data();
    void recordIsTheMostRepeatedElement();
    void namesStayTakenUntilTheDialogCloses();
    void editingCommands();
    void fieldFileBytes();
    void arguments_data();
    void arguments();
    void conversionRunsWithoutBlocking();
    void f4OpensTheDialogForTheSelectedElement();
};

namespace {
// URLs the dialog asked the desktop to open, filled by the hook from initTestCase and checked
// after the successful conversion.
std::vector<QUrl> g_opened;
}

// Replaces the launcher's openUrl once for every test, so a "Yes" to opening the CSV file records
// the URL instead of starting a program; returning true reports the open as done.
void CsvDialogTest::initTestCase()
{
    Launch().openUrl = [](const QUrl& url) {
        g_opened.push_back(url);
        return true;
    };
}

// Element paths in the expected lists join element names with ">" and put "|" before an attribute;
// total is "Total: fields/elements", the second number counting the selected element and
// everything below it.
void CsvDialogTest::proposedFields_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("shortNames");
    QTest::addColumn<bool>("addAll");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("elements");
    QTest::addColumn<QString>("total");

    // Short names are the bare element or attribute names; x's text and both attributes become
    // three fields, and only x itself is counted, giving 3/1.
    QTest::newRow("text and two attributes, short names")
        << "<r><x a='1' b='2'>t</x></r>" << "r/x" << true << false << QStringList{"x", "a", "b"}
        << QStringList{"r>x", "r>x|a", "r>x|b"} << "Total: 3/1";
    // Long names join the parent and the element (r_x) or the element and the attribute (x_a).
    QTest::newRow("long names join the last two parts")
        << "<r><x a='1'>t</x></r>" << "r/x" << false << false << QStringList{"r_x", "x_a"}
        << QStringList{"r>x", "r>x|a"} << "Total: 2/1";
    // Three distinct paths end in x; the two x under s share r>s>x and make one field. The second
    // and third x names get 1 and 2. Elements below r: p, q, s and four x, plus r itself, give 8.
    QTest::newRow("same short names get the dialog's counter")
        << "<r><p><x>1</x></p><q><x>2</x></q><s><x>3</x><x>4</x></s></r>" << "r" << true << false
        << QStringList{"x", "x1", "x2"} << QStringList{"r>p>x", "r>q>x", "r>s>x"} << "Total: 3/8";
    // With AddAllElements, p is proposed though it holds only an element; in the other rows
    // elements with only element children, such as p, q and s, are left out.
    QTest::newRow("all elements, also those with children")
        << "<r><p><x>1</x></p></r>" << "r/p" << true << true << QStringList{"p", "x"} << QStringList{"r>p", "r>p>x"}
        << "Total: 2/2";
}

void CsvDialogTest::proposedFields()
{
    QFETCH(QString, xml);
    QFETCH(QString, path);
    QFETCH(bool, shortNames);
    QFETCH(bool, addAll);
    QFETCH(QStringList, names);
    QFETCH(QStringList, elements);
    QFETCH(QString, total);
    // The XML goes in as UTF-8 bytes and the path as Latin-1, the forms DialogFixture takes.
    const QByteArray bytes = xml.toUtf8();
    DialogFixture f(bytes.constData(), path.toLatin1().constData(), shortNames, addAll);
    QVERIFY(f.dialog);
    QCOMPARE(f.Names(), names);
    QStringList got;
    for (const CsvField& field : f.dialog->Fields().Fields())
        got << field.element;
    QCOMPARE(got, elements);
    QCOMPARE(f.dialog->TotalLabel()->text(), total);
}

// Common fields hold values outside the repeated record, Simple ones values inside it; note is the
// dialog's explanation of what a row stands for.
void CsvDialogTest::recordIsTheMostRepeatedElement_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("types");  // per field: S Simple, C Common
    QTest::addColumn<QString>("note");
    // book repeats twice, so it is the record: library's name attribute is Common and appears in
    // both rows, while id, title and author are Simple.
    QTest::newRow("the root of a list: one row per book, the list's values in each")
        << "<library name='n'><book id='1'><title>A</title><author>B</author></book>"
           "<book id='2'><title>C</title><author>D</author></book></library>"
        << "library" << QStringList{"C", "S", "S", "S"} << "One row per library>book (2 found)";
    // date sits in a header before the three rec elements and becomes Common.
    QTest::newRow("a header before the records")
        << "<r><head><date>d</date></head><rec><v>1</v></rec><rec><v>2</v></rec><rec><v>3</v></rec></r>" << "r"
        << QStringList{"C", "S"} << "One row per r>rec (3 found)";
    // rec and v each occur twice, once per rec; on a tie the outer element wins, so v is Simple
    // inside it.
    QTest::newRow("as frequent: the outer element is the record")
        << "<r><rec><v>1</v></rec><rec><v>2</v></rec></r>" << "r" << QStringList{"S"} << "One row per r>rec (2 found)";
    // With rec itself selected nothing repeats below it: all fields Simple and a single row.
    QTest::newRow("the record itself selected: nothing repeats, one row said")
        << "<r><rec a='1'><v>1</v><w>2</w></rec></r>" << "r/rec" << QStringList{"S", "S", "S"}
        << "One row: no element repeats below the selected element";
}

void CsvDialogTest::recordIsTheMostRepeatedElement()
{
    QFETCH(QString, xml);
    QFETCH(QString, path);
    QFETCH(QStringList, types);
    QFETCH(QString, note);
    const QByteArray bytes = xml.toUtf8();
    DialogFixture f(bytes.constData(), path.toLatin1().constData());
    QVERIFY(f.dialog);
    QStringList got;
    // Any type other than Common or Simple shows as "?" and so fails the comparison.
    for (const CsvField& field : f.dialog->Fields().Fields())
        got << (field.type == CsvField::kCommon ? "C" : field.type == CsvField::kSimple ? "S" : "?");
    QCOMPARE(got, types);
    QCOMPARE(f.dialog->RecordLabel()->text(), note);
}

// Names freed by a rename or a delete remain reserved, for renames and for new constants, for as
// long as this dialog lives.
void CsvDialogTest::namesStayTakenUntilTheDialogCloses()
{
    DialogFixture f("<r><p><x>1</x></p><q><x>2</x></q></r>", "r");
    // The second x gets the counter suffix, as in proposedFields.
    QCOMPARE(f.Names(), (QStringList{"x", "x1"}));
    // Rename x to y: x stays taken.
    f.dialog->SelectRows({0});
    f.dialog->NameEdit()->setText(QStringLiteral("y"));
    f.dialog->UpdateButton()->click();
    QCOMPARE(f.Names(), (QStringList{"y", "x1"}));
    // Renaming row 1 to the freed "x" is refused with one duplicate-name message and the names
    // stay as they were.
    f.dialog->SelectRows({1});
    f.dialog->NameEdit()->setText(QStringLiteral("x"));
    f.dialog->UpdateButton()->click();
    QCOMPARE(f.Names(), (QStringList{"y", "x1"}));
    QCOMPARE(f.asked.size(), size_t(1));
    QCOMPARE(f.asked[0].caption, QStringLiteral("Duplicate name error"));
    QCOMPARE(f.asked[0].text, QStringLiteral("Field 'x' already exists"));
    // Delete x1: it stays taken for a constant too.
    f.dialog->SelectRows({1});
    // Tool button 602 deletes the selected rows.
    f.dialog->ToolButton(602)->click();
    // x1 was deleted yet still taken, so the constant is refused with a second message.
    QVERIFY(!f.dialog->AddConstant(QStringLiteral("x1"), QStringLiteral("value")));
    QCOMPARE(f.asked.size(), size_t(2));
    // k1 is new and is appended where x1 was removed, leaving two fields.
    QVERIFY(f.dialog->AddConstant(QStringLiteral("k1"), QStringLiteral("value")));
    QCOMPARE(f.Names(), (QStringList{"y", "k1"}));
    // Too short entries make no field and no message.
    QVERIFY(!f.dialog->AddConstant(QStringLiteral("k"), QStringLiteral("value")));
    QVERIFY(!f.dialog->AddConstant(QStringLiteral("kk"), QStringLiteral("v")));
    QCOMPARE(f.asked.size(), size_t(2));
}

// Which controls each selection enables, and what Update, Duplicate (601), Move up (603), Move
// down (604) and Delete (602) do to the table.
void CsvDialogTest::editingCommands()
{
    DialogFixture f("<r><x a='1'>t</x><y>u</y></r>", "r");
    QCOMPARE(f.Names(), (QStringList{"x", "a", "y"}));
    // The constant becomes row 3, after x, a and y.
    QVERIFY(f.dialog->AddConstant(QStringLiteral("kc"), QStringLiteral("abc")));
    // Nothing selected: only "Add constant field".
    f.dialog->SelectRows({});
    // 600 is "Add constant field"; the only tool button with nothing selected, and Update is off
    // too.
    QVERIFY(f.dialog->ToolButton(600)->isEnabled());
    for (int id : {601, 602, 603, 604})
        QVERIFY(!f.dialog->ToolButton(id)->isEnabled());
    QVERIFY(!f.dialog->UpdateButton()->isEnabled());
    // Several selected: type, Update and Delete only.
    f.dialog->SelectRows({0, 3});
    // Rows 0 (x) and 3 (the constant kc): the type box and Update work on several rows, name and
    // condition only on one.
    QVERIFY(f.dialog->TypeBox()->isEnabled() && f.dialog->UpdateButton()->isEnabled());
    QVERIFY(!f.dialog->NameEdit()->isEnabled() && !f.dialog->ConditionBox()->isEnabled());
    QVERIFY(f.dialog->ToolButton(602)->isEnabled() && !f.dialog->ToolButton(601)->isEnabled());
    // Update with several: the type only, constants keep theirs.
    f.dialog->TypeBox()->setCurrentIndex(CsvField::kScope);
    // The type box index is the CsvField type value itself, here kScope.
    f.dialog->UpdateButton()->click();
    // x takes Scope, the constant keeps Constant, the unselected a stays Simple, and Update clears
    // the selection.
    QCOMPARE(f.dialog->Fields().Fields()[0].type, int(CsvField::kScope));
    QCOMPARE(f.dialog->Fields().Fields()[3].type, int(CsvField::kConstant));
    QCOMPARE(f.dialog->Fields().Fields()[1].type, int(CsvField::kSimple));
    QVERIFY(f.dialog->SelectedRows().empty());
    // One field: a condition, stored with the case rule.
    f.dialog->SelectRows({2});
    // Checking the condition box enables the value edit.
    f.dialog->ConditionBox()->setChecked(true);
    QVERIFY(f.dialog->ValueEdit()->isEnabled());
    // Operator index 3 with "Case sensitive" off is stored as operator code 5, so the case rule
    // lives in the stored code, not in a separate flag.
    f.dialog->OperatorBox()->setCurrentIndex(3);
    f.dialog->CaseBox()->setChecked(false);
    f.dialog->NotBox()->setChecked(true);
    f.dialog->ValueEdit()->setText(QStringLiteral("u"));
    f.dialog->UpdateButton()->click();
    const CsvField& y = f.dialog->Fields().Fields()[2];
    QVERIFY(y.condition);
    QCOMPARE(y.condition->operatorCode, 5);
    // Not sets negate; skip was never checked.
    QVERIFY(y.condition->negate && !y.condition->skip);
    // Shown again as "equals" without "Case sensitive".
    f.dialog->SelectRows({2});
    // Reselecting y splits code 5 back into index 3 and an unchecked case box.
    QCOMPARE(f.dialog->OperatorBox()->currentIndex(), 3);
    QVERIFY(!f.dialog->CaseBox()->isChecked());
    // Duplicate inserts a copy before; up and down move and keep the selection.
    f.dialog->ToolButton(601)->click();
    // The copy of y goes in before the original, both carrying equal conditions.
    QCOMPARE(f.Names(), (QStringList{"x", "a", "y", "y", "kc"}));
    QVERIFY(f.dialog->Fields().Fields()[2].condition == f.dialog->Fields().Fields()[3].condition);
    f.dialog->SelectRows({0});
    // Moving the first row up leaves the order as it was.
    f.dialog->ToolButton(603)->click();
    QCOMPARE(f.Names()[0], QStringLiteral("x"));
    // Moving x down swaps it with a, and the selection moves with it to row 1.
    f.dialog->ToolButton(604)->click();
    QCOMPARE(f.Names(), (QStringList{"a", "x", "y", "y", "kc"}));
    QCOMPARE(f.dialog->SelectedRows(), std::vector<int>{1});
    // Both y rows are deleted in one click.
    f.dialog->SelectRows({2, 3});
    f.dialog->ToolButton(602)->click();
    QCOMPARE(f.Names(), (QStringList{"a", "x", "kc"}));
}

// Field file format traced: a first line of names joined by commas, then one "name=definition"
// line per field, each line ending CR LF, names and values written as UTF-8.
void CsvDialogTest::fieldFileBytes()
{
    // shortNames false gives the long names r_x, x_a and r_y; y's text is é in UTF-8.
    DialogFixture f("<r><x a='1'>t</x><y>\xC3\xA9</y></r>", "r", false);
    QVERIFY(f.dialog->AddConstant(QStringLiteral("k\u00E9"), QStringLiteral("abc")));
    // Row 0 becomes Common with a condition whose value is 3 and skip checked; row 2 (y) becomes
    // Scope.
    f.dialog->SelectRows({0});
    f.dialog->TypeBox()->setCurrentIndex(CsvField::kCommon);
    f.dialog->ConditionBox()->setChecked(true);
    f.dialog->OperatorBox()->setCurrentIndex(0);
    f.dialog->SkipBox()->setChecked(true);
    f.dialog->ValueEdit()->setText(QStringLiteral("3"));
    f.dialog->UpdateButton()->click();
    f.dialog->SelectRows({2});
    f.dialog->TypeBox()->setCurrentIndex(CsvField::kScope);
    f.dialog->UpdateButton()->click();
    // As traced: x_a stays a plain element path, Scope prefixes "*", the constant is quoted, and
    // the Common field with its condition gets the longer line ending in its value 3.
    QCOMPARE(f.dialog->Fields().FieldFileBytes(),
             std::string("r_x,x_a,r_y,k\xC3\xA9\r\n"
                         "r_x==r>x $ 0 0 1 3\r\n"
                         "x_a=r>x|a\r\n"
                         "r_y=*r>y\r\n"
                         "k\xC3\xA9=\"abc\"\r\n"));
}

// Each row sets the output options; extra is what must follow the three file paths in Arguments().
void CsvDialogTest::arguments_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("quote");
    QTest::addColumn<int>("replacement");
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QStringList>("extra");
    QTest::newRow("defaults") << "" << false << -1 << "" << "" << false << QStringList{};
    // A separator other than the comma becomes "-D=" plus the character.
    QTest::newRow("semicolon") << ";" << false << -1 << "" << "" << false << QStringList{"-D=;"};
    // Leading blanks are dropped before the separator is read.
    QTest::newRow("leading blanks dropped") << "  |" << false << -1 << "" << "" << false << QStringList{"-D=|"};
    // Text starting with a comma gives no separator argument at all.
    QTest::newRow("comma first: no separator argument") << ",x" << false << -1 << "" << "" << false << QStringList{};
    // Quote replacement index -1 is no choice: plain "-Q"; index 1 adds "B".
    QTest::newRow("quotes without a choice") << "" << true << -1 << "" << "" << false << QStringList{"-Q"};
    QTest::newRow("quotes to backslash") << "" << true << 1 << "" << "" << false << QStringList{"-QB"};
    QTest::newRow("UTF-8") << "" << false << -1 << "UTF-8" << "" << false << QStringList{"-C=UTF-8"};
    // Typing "default" as the code page adds no argument, like leaving it empty.
    QTest::newRow("default code page") << "" << false << -1 << "default" << "" << false << QStringList{};
    // The row count is trimmed (" 12" gives "-M=12") and keeping line breaks adds "-R".
    QTest::newRow("rows and line breaks")
        << "" << false << -1 << "" << " 12" << true << QStringList{"-M=12", "-R"};
}

void CsvDialogTest::arguments()
{
    QFETCH(QString, separator);
    QFETCH(bool, quote);
    QFETCH(int, replacement);
    QFETCH(QString, codePage);
    QFETCH(QString, rows);
    QFETCH(bool, keep);
    QFETCH(QStringList, extra);
    // The space in the document path stays inside one argument; no quoting is added.
    DialogFixture f("<r><x>1</x></r>", "r", true, false, QStringLiteral("/data/my file.xml"));
    f.dialog->SeparatorEdit()->setText(separator);
    f.dialog->QuoteBox()->setChecked(quote);
    f.dialog->QuoteReplacementBox()->setCurrentIndex(replacement);
    f.dialog->CodePageBox()->setEditText(codePage);
    f.dialog->MaxRowsEdit()->setText(rows);
    f.dialog->KeepLineBreaksBox()->setChecked(keep);
    // The first three arguments are the document, the CSV file and the field file, derived by
    // replacing ".xml".
    QCOMPARE(f.dialog->Arguments(),
             QStringList({"/data/my file.xml", "/data/my file.csv", "/data/my file.txt"}) + extra);
    // The parser settings follow.
    f.panes.options.DoNamespaces = false;
    f.panes.options.DoSchema = false;
    f.panes.options.SchemaFullChecking = true;
    f.panes.options.SchemaValidation = 2;
    // The four changed parser settings come right after the extra arguments; mid skips the three
    // paths and the extras.
    QCOMPARE(f.dialog->Arguments().mid(3 + extra.size()), (QStringList{"-N", "-S", "-F", "-V2"}));
}

void CsvDialogTest::conversionRunsWithoutBlocking()
{
    // The real converter is looked up beside the test program; the test is skipped when it is not
    // there.
    const QString converter = QCoreApplication::applicationDirPath() + QStringLiteral("/../visual/xml2csv");
    if (!QFileInfo(converter).isExecutable())
        QSKIP("xml2csv is not built beside the program");
    QTemporaryDir dir;
    // The space in the file name checks that paths with blanks reach the converter whole.
    const QString xml = dir.filePath(QStringLiteral("in put.xml"));
    QFile file(xml);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file on disk holds two i records but the pane below holds one, so two CSV rows prove the
    // converter read the file.
    file.write("<r><i id='1'>a,b</i><i id='2'>c</i></r>");
    file.close();
    // The dialog is opened on r/i of the one-record text, with the file on disk as its document.
    DialogFixture f("<r><i id='1'>a,b</i></r>", "r/i", true, false, xml);
    f.dialog->SetConverter(converter);
    QSignalSpy done(f.dialog.get(), &CsvDialog::conversionFinished);
    // Start returns while the conversion still runs; the result comes later as conversionFinished.
    f.dialog->Start();
    QVERIFY(f.dialog->Running());
    // The spy's wait spins the event loop, which the dialog needs to see the converter end; 20
    // seconds is the upper bound.
    QVERIFY(done.wait(20000));
    QCOMPARE(done.takeFirst().at(0).toBool(), true);
    QFile csv(dir.filePath(QStringLiteral("in put.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // Header "i,id", then one row per i; "a,b" is quoted because it holds the separator.
    QCOMPARE(csv.readAll(), QByteArray("i,id\r\n\"a,b\",1\r\nc,2\r\n"));
    csv.close();
    // With answer true the success question was accepted, so the CSV file was opened once.
    QCOMPARE(f.asked.back().caption, QStringLiteral("Success"));
    // Yes opens the CSV file with the desktop's program for it.
    QCOMPARE(g_opened, std::vector<QUrl>{QUrl::fromLocalFile(dir.filePath(QStringLiteral("in put.csv")))});

    // Again: the overwrite question first; No stops.
    f.asked.clear();
    // The CSV file now exists: the overwrite question comes first and "No" stops before anything
    // runs.
    f.answer = false;
    f.dialog->Start();
    QVERIFY(!f.dialog->Running());
    QCOMPARE(f.asked.size(), size_t(1));
    QCOMPARE(f.asked[0].caption, QStringLiteral("File(s) exist"));
    QVERIFY(f.asked[0].text.endsWith(QStringLiteral("\r\nOverwrite existing files?")));

    // A broken document: the converter's message, no "Success", the old CSV file kept.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The input is rewritten as broken XML, reusing the same QFile.
    file.write("<r><i>");
    file.close();
    f.asked.clear();
    f.answer = true;
    f.dialog->Start();
    // The same spy sees the second run end, this time with false.
    QVERIFY(done.wait(20000));
    QCOMPARE(done.takeFirst().at(0).toBool(), false);
    QCOMPARE(f.asked.back().caption, QStringLiteral("XML to CSV"));
    // The converter's error names the input file, and the message box uses the dialog's own
    // caption.
    QVERIFY2(f.dialog->LastError().contains(QStringLiteral("in put.xml")), qPrintable(f.dialog->LastError()));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // The failed run left the CSV file from the first run untouched.
    QCOMPARE(csv.readAll(), QByteArray("i,id\r\n\"a,b\",1\r\nc,2\r\n"));
}

void CsvDialogTest::f4OpensTheDialogForTheSelectedElement()
{
    velmark::test::ShellFixture f;
    const QString left = velmark::test::Fixture("shell-left.xml");
    // Only the left file is loaded; F4 needs one document and a selected element.
    f.Flow().StartWithFiles(left, QString());
    QVERIFY(f.WaitIdle());
    QAction* f4 = f.window->Action(cmd::kXmlToCsv);
    QCOMPARE(f4->shortcut(), QKeySequence(Qt::Key_F4));
    XMLTreeView& pane = f.window->Panes().Pane(0);
    // root's first child is the element the dialog is opened on; a missing root fails QVERIFY.
    XMLNode* book = pane.Document().root ? pane.Document().root->firstChild : nullptr;
    QVERIFY(book);
    f.window->Panes().SelectNode(pane, book);
    QVERIFY(f4->isEnabled());
    QStringList seen;
    // trigger runs the dialog modally and blocks, so the check is queued as a zero timer that
    // fires inside the dialog's event loop; reject ends it and lets trigger return. Without an
    // active CsvDialog seen stays empty and the comparison fails.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<CsvDialog*>(QApplication::activeModalWidget())) {
            for (const CsvField& field : dialog->Fields().Fields())
                seen << field.element;
            seen << dialog->CsvFileEdit()->text();
            dialog->reject();
        }
    });
    f4->trigger();
    // The proposed fields of book, then the CSV path, placed beside the source file with its
    // suffix replaced.
    QCOMPARE(seen, (QStringList{"catalog>book|id", "catalog>book>title", QFileInfo(left).path() + "/shell-left.csv"}));
}

QTEST_MAIN(CsvDialogTest)
#include "CsvDialogTest.moc"
