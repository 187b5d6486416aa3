// The program's command line: switches answered without a window, files in their panes, and
// anything else starting with "--" refused rather than taken for a file name.
#include "visual/shell/StartRequest.h"

#include <QtTest>

using namespace velmark;

using Words = std::vector<std::u16string>;
// Registering these types as metatypes lets QTest columns and QFETCH carry them.
Q_DECLARE_METATYPE(Words)
Q_DECLARE_METATYPE(StartRequest::Kind)

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void arguments_data();
    void arguments();
    void helpAndVersionTexts();
};

void CommandLineTest::arguments_data()
{
    using K = StartRequest::Kind;
    // An empty string in the left, right, settings or refused columns means that field must stay
    // empty.
    QTest::addColumn<Words>("words");
    QTest::addColumn<K>("kind");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("refused");

    QTest::newRow("nothing") << Words{} << K::Empty << "" << "" << "" << "";
    QTest::newRow("options dialog") << Words{u"OPTIONS_DIALOG"} << K::OptionsDialog << "" << "" << "" << "";
    // OPTIONS_DIALOG asks for the dialog only when it is the only word. Next to a file it is just
    // the left file name.
    QTest::newRow("options dialog with a file is a file")
        << Words{u"OPTIONS_DIALOG", u"b.xml"} << K::Files << "OPTIONS_DIALOG" << "b.xml" << "" << "";
    // Only the first three words are used, as left, right and settings file; any later word is
    // ignored.
    QTest::newRow("three files, the fourth ignored")
        << Words{u"a.xml", u"b.xml", u"s.ini", u"x"} << K::Files << "a.xml" << "b.xml" << "s.ini" << "";
    QTest::newRow("--help") << Words{u"--help"} << K::Help << "" << "" << "" << "";
    // --help takes precedence even after file names, and the files are then left empty.
    QTest::newRow("--help after files") << Words{u"a.xml", u"--help"} << K::Help << "" << "" << "" << "";
    QTest::newRow("--version") << Words{u"--version"} << K::Version << "" << "" << "" << "";
    // An unknown word starting with "--" refuses the whole line and is reported as the bad option.
    QTest::newRow("unknown switch refused")
        << Words{u"a.xml", u"--compare"} << K::BadOption << "" << "" << "" << "--compare";
    // A "./" prefix lets a file whose name looks like a switch be opened.
    QTest::newRow("a file named like a switch, given with its folder")
        << Words{u"./--help"} << K::Files << "./--help" << "" << "" << "";
    // Only words starting with two dashes are read as switches.
    QTest::newRow("one dash is a file name") << Words{u"-h"} << K::Files << "-h" << "" << "" << "";
}

void CommandLineTest::arguments()
{
    QFETCH(Words, words);
    QFETCH(StartRequest::Kind, kind);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, settings);
    QFETCH(QString, refused);
    const StartRequest r = StartRequest::FromArguments(words);
    QCOMPARE(r.kind, kind);
    QCOMPARE(QString::fromStdU16String(r.left), left);
    QCOMPARE(QString::fromStdU16String(r.right), right);
    QCOMPARE(QString::fromStdU16String(r.settingsFile), settings);
    QCOMPARE(QString::fromStdU16String(r.badOption), refused);
}

void CommandLineTest::helpAndVersionTexts()
{
    // The usage text must begin with its usage line, name every special word including the "./"
    // form, and end with a newline. The version text is compared exactly.
    const QString usage = QString::fromStdString(UsageText());
    QVERIFY(usage.startsWith("Usage: quarnelpro "));
    for (const char* word : {"OPTIONS_DIALOG", "--help", "--version", "./--name"})
        QVERIFY2(usage.contains(QString::fromLatin1(word)), word);
    QVERIFY(usage.endsWith('\n'));
    QCOMPARE(QString::fromStdString(VersionText()), QStringLiteral("quarnelpro 5.53\n"));
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
