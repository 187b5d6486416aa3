// The XML element window: the source text read and written in each encoding, opening and
// closing with the panes' layout, following the tree, the colours of differences, editing and
// saving with the reload and the new comparison, and the question about unsaved changes.
#include "ShellFixture.h"

#include "engine/model/TreeWalk.h"
#include "visual/editor/ElementWindow.h"
#include "visual/editor/SourceEditor.h"
#include "visual/editor/SourceText.h"
#include "visual/help/Help.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/CommandIds.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QtTest>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstring>

using namespace velmark;
using velmark::test::ShellFixture;

namespace {

// The size is passed explicitly, so bytes such as 0xE2 or a zero reach the QByteArray as they are.
QByteArray Bytes(std::string_view s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// The editor's reading of a file: the format from its first bytes, the rest fed in chunks.
std::u16string Decode(const QByteArray& file, const QString& declared, size_t chunk, SourceFormat& format,
                      size_t* invalid = nullptr)
{
    // Reads a file as the editor does, with chunk sizes chosen by the caller to split multi-byte
    // characters between feeds.
    const std::string_view all(file.constData(), static_cast<size_t>(file.size()));
    // The format comes from the first 1024 bytes and the declared encoding name; it gives the code
    // page and the length of any byte-order mark.
    format = SourceFormat::Sense(all.substr(0, 1024), declared.toStdU16String());
    SourceDecoder decoder(format.encoding.codePage);
    std::u16string text;
    // The byte-order mark is skipped, so it never reaches the text.
    const std::string_view body = all.substr(format.markLength);
    // With chunk 1, the three UTF-8 bytes of € go in three feeds and the decoder must hold the
    // partial character between them.
    for (size_t at = 0; at < body.size(); at += chunk)
        decoder.Feed(body.substr(at, chunk), false, text);
    // The final empty feed with true flushes any bytes still held; without it a trailing partial
    // character would be lost or not counted as invalid.
    decoder.Feed({}, true, text);
    if (invalid)
        *invalid = decoder.Invalid();
    // The line end is detected on the decoded text, after the encoding is known.
    format.encoding.lineEnd = DetectLineEnd(text);
    return text;
}

// Writes each UTF-16 unit as two bytes in the chosen order, with no byte-order mark; characters
// above U+FFFF arrive as their two surrogate units.
QByteArray Utf16(const std::u16string& text, bool bigEndian)
{
    QByteArray out;
    for (char16_t u : text) {
        // hi and lo are the unit's upper and lower byte; the ternary puts them in big- or
        // little-endian order.
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1} : QByteArray{&lo, 1} + QByteArray{&hi, 1};
    }
    return out;
}

// Finds the nth element, counting from zero, with the given name in document order; null when
// there are fewer.
const XMLNode* Find(XMLTreeView& pane, std::u16string_view name, int nth = 0)
{
    const XMLNode* found = nullptr;
    ForEachPreOrder(pane.Document().root, [&](XMLNode& n) {
        // nth is decremented only after a name match, thanks to the short-circuit &&, so other
        // elements do not use up the count.
        if (!found && n.NameForm() == name && nth-- == 0)
            found = &n;
    });
    return found;
}

// True only if the file opened and every byte was written.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // Returns an empty array when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// kRight differs from kLeft in item 1 (bc to bX), item 2 (12345 to 12845) and the added extra with
// inner; same is equal.
const char* kLeft = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- pair -->\n<root>\n"
                    "  <item id=\"1\">alpha &amp; bc</item>\n"
                    "  <item id=\"2\" kind=\"x\">12345</item>\n"
                    "  <same>equal</same>\n</root>\n";
// Right file lines from zero: 3 item 1, 4 item 2, 5 same, 6 extra, 7 inner, 8 the end of extra.
const char* kRight = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- pair -->\n<root>\n"
                     "  <item id=\"1\">alpha &amp; bX</item>\n"
                     "  <item id=\"2\" kind=\"x\">12845</item>\n"
                     "  <same>equal</same>\n"
                     "  <extra a=\"1\">\n    <inner>t</inner>\n  </extra>\n</root>\n";

// A window with two files loaded and compared.
struct EditorFixture : ShellFixture {
    // The files live in a temporary folder removed with the fixture.
    QTemporaryDir dir;
    QString left, right;
    // Found after Start among the window's children; null when the window has none.
    ElementWindow* editor = nullptr;

    // Writes both files, sets the options, starts the window on them, and succeeds only when
    // loading and comparing are done and an element window exists.
    bool Load(const QByteArray& leftBytes, const QByteArray& rightBytes, bool highlightChars = false)
    {
        left = dir.filePath(QStringLiteral("left.xml"));
        right = dir.filePath(QStringLiteral("right.xml"));
        if (!WriteFile(left, leftBytes) || !WriteFile(right, rightBytes))
            return false;
        // Character highlighting must be set before Start, since the comparison that marks the
        // characters runs during it.
        Session().options.HighlightChars = highlightChars;
        // Side-by-side panes, the only layout in which the element window opens.
        Session().visual.SplitVertically = 1;
        window->resize(1000, 700);
        window->Start(StartRequest::FromArguments({left.toStdU16String(), right.toStdU16String()}));
        editor = window->findChild<ElementWindow*>();
        // WaitIdle first, so Compared is read after the background work finished.
        return WaitIdle() && editor && window->Panes().Compared();
    }
    // Side 0 is the left pane, side 1 the right.
    XMLTreeView& Pane(int side) { return window->Panes().Pane(side); }
    // Selects the element in its tree and opens the window for it.
    bool OpenOn(int side, std::u16string_view name, int nth = 0)
    {
        // Returns false for a missing element before Open is tried.
        const XMLNode* node = Find(Pane(side), name, nth);
        if (!node)
            return false;
        Pane(side).SelectElement(node);
        editor->Open(Pane(side), node);
        // Open fills the editor later, so the wait ends once its text is in.
        return editor->IsOpen() && QTest::qWaitFor([&] { return editor->Editor(side).Filled(); });
    }
    // The editor of the side the window currently shows.
    SourceEditor& Active() { return editor->Editor(editor->ActiveSide()); }
};

// Whether the character at (line, column) of the editor is shown in the difference colours.
bool Marked(SourceEditor& e, int line, int column)
{
    // Colouring is lazy, so the visible lines are coloured before the look is read.
    e.ColorVisible();
    // A negative look means the character has no colour, and counts as unmarked.
    const int look = e.LookAt(line, column);
    return look >= 0 && IsDifference(static_cast<uint8_t>(look));
}

}  // namespace

class ElementWindowTest : public QObject {
    Q_OBJECT

private slots:
    void readsEachEncoding_data();
    void readsEachEncoding();
    void writesTheFilesOwnEncoding_data();
    void writesTheFilesOwnEncoding();
    void colorsTokens_data();
    void colorsTokens();
    void opensOnlyBesideSideBySidePanes();
    void followsTheTreeWithTheScrollRule();
    void treeFollowsTheEditor();
    void marksDifferences_data();
    void marksDifferences();
    void editSaveReloadsAndComparesAgain();
    void saveAsCancelledAndFailedSaveChangeNothing();
    void unsavedChangesAreAskedAbout();
    void saveRefusesAReadOnlyFile();
    void savedTextThatNoLongerLoadsStaysInTheEditor();
};

void ElementWindowTest::readsEachEncoding_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("lineEnd");
    QTest::addColumn<uint>("codePage");
    QTest::addColumn<bool>("invalid");  // bytes the encoding cannot read: the editor only shows the text

    // € takes three UTF-8 bytes and the emoji four; in UTF-16 the emoji is a surrogate pair, so
    // chunked feeds also split pairs.
    const std::u16string doc = u"<a>\u20AC\U0001F600</a>\r\n<b/>";
    QTest::newRow("UTF-8, three- and four-byte characters across chunks, CR LF")
        << Bytes("<a>\xE2\x82\xAC\xF0\x9F\x98\x80</a>\r\n<b/>") << "UTF-8" << QString::fromStdU16String(doc) << 1u
        << 65001u << false;
    QTest::newRow("UTF-8 with byte-order mark, line feeds")
        << Bytes("\xEF\xBB\xBF<a>x</a>\n<b/>") << "UTF-8" << "<a>x</a>\n<b/>" << 2u << 65001u << false;
    // 1200 is UTF-16 little-endian, 1201 big-endian.
    QTest::newRow("UTF-16LE with byte-order mark") << QByteArray("\xFF\xFE", 2) + Utf16(doc, false) << "UTF-16"
                                                   << QString::fromStdU16String(doc) << 1u << 1200u << false;
    // With no mark the encoding is sensed from the byte pattern, and the leading "<" is read as
    // text, not skipped as a mark.
    QTest::newRow("UTF-16BE without byte-order mark keeps its first character")
        << Utf16(doc, true) << "UTF-16" << QString::fromStdU16String(doc) << 1u << 1201u << false;
    QTest::newRow("UTF-16BE with byte-order mark")
        << QByteArray("\xFE\xFF", 2) + Utf16(u"<a/>\r<b/>", true) << "UTF-16BE" << "<a/>\r<b/>" << 3u << 1201u << false;
    // The declaration picks ISO-8859-1, so byte E9 reads as é.
    QTest::newRow("ISO-8859-1 by its declaration, carriage returns")
        << Bytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r<a>\xE9</a>") << "ISO-8859-1"
        << QString::fromUtf8("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r<a>\xC3\xA9</a>") << 3u << 28591u << false;
    // An encoding the system lacks falls back to UTF-8; the lone E9 byte becomes U+FFFD and is
    // counted as invalid.
    QTest::newRow("an encoding the system cannot read, read as UTF-8")
        << Bytes("<?xml version=\"1.0\" encoding=\"ISO-8859-16\"?><a>\xE9</a>") << "ISO-8859-16"
        << QString::fromUtf8("<?xml version=\"1.0\" encoding=\"ISO-8859-16\"?><a>\xEF\xBF\xBD</a>") << 0u << 65001u << true;
    QTest::newRow("no line break") << Bytes("<a/>") << "" << "<a/>" << 0u << 65001u << false;
}

void ElementWindowTest::readsEachEncoding()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, declared);
    QFETCH(QString, text);
    QFETCH(uint, lineEnd);
    QFETCH(uint, codePage);
    QFETCH(bool, invalid);
    // Every chunk size must give the same text and format; 4096 feeds the whole file at once.
    for (size_t chunk : {1u, 2u, 3u, 5u, 4096u}) {
        SourceFormat format;
        size_t invalidBytes = 0;
        const std::u16string read = Decode(file, declared, chunk, format, &invalidBytes);
        // The decoder's count of unreadable bytes is compared only as zero or not.
        QCOMPARE(invalidBytes > 0, invalid);
        QCOMPARE(QString::fromStdU16String(read), text);
        QCOMPARE(format.encoding.lineEnd, lineEnd);
        QCOMPARE(format.encoding.codePage, codePage);
    }
}

void ElementWindowTest::writesTheFilesOwnEncoding_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("typed");  // appended to the first line
    QTest::addColumn<QByteArray>("saved");

    QTest::newRow("line feeds stay line feeds") << Bytes("<a>\n<b/>\n</a>\n") << "UTF-8" << "" << Bytes("<a>\n<b/>\n</a>\n");
    QTest::newRow("carriage returns stay") << Bytes("<a>\r<b/>\r</a>") << "UTF-8" << "" << Bytes("<a>\r<b/>\r</a>");
    QTest::newRow("CR LF stays") << Bytes("<a>\r\n</a>") << "UTF-8" << "x" << Bytes("<a>x\r\n</a>");
    QTest::newRow("UTF-8 mark kept") << Bytes("\xEF\xBB\xBF<a/>") << "UTF-8" << "" << Bytes("\xEF\xBB\xBF<a/>");
    // A file without a mark is read as big-endian and written back big-endian with FE FF in front;
    // é becomes 00 E9.
    QTest::newRow("UTF-16BE written big-endian with its mark")
        << Utf16(u"<a/>\n", true) << "UTF-16" << QString::fromUtf8("\xC3\xA9")
        << QByteArray("\xFE\xFF", 2) + Utf16(u"<a/>\u00E9\n", true);
    // € is not in ISO-8859-1, so it is written as a hexadecimal character reference, while é stays
    // the single byte E9.
    QTest::newRow("a character the code page lacks becomes a reference")
        << Bytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\xE9</a>") << "ISO-8859-1"
        << QString::fromUtf8("\xE2\x82\xAC")
        << Bytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>&#x20AC;\n<a>\xE9</a>");
}

void ElementWindowTest::writesTheFilesOwnEncoding()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, declared);
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    SourceFormat format;
    // A chunk of seven bytes splits multi-byte characters while reading.
    std::u16string text = Decode(file, declared, 7, format);
    // The editor gives every line break as a line feed.
    QString shown = QString::fromStdU16String(text);
    // Every break becomes a line feed, as the editor shows it; EncodeSource must restore the
    // file's own line end.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const qsizetype eol = shown.indexOf(u'\n');
    // The typed text goes at the end of the first line, or at the end when there is no break.
    shown.insert(eol < 0 ? shown.size() : eol, typed);
    // The format read from the file carries the code page, mark and line end used for writing.
    const std::string bytes = EncodeSource(shown.toStdU16String(), format);
    QCOMPARE(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), saved);
}

void ElementWindowTest::colorsTokens_data()
{
    // One letter per character: M markup and names, T text, V value, R reference, C the word
    // CDATA, P processing instruction, O comment; lines apart by "\n".
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("looks");
    // A processing instruction is coloured as one token, quotes included.
    QTest::newRow("instruction") << "<?xml v=\"1\"?>" << "PPPPPPPPPPPPP";
    // Markup inside a comment is still comment.
    QTest::newRow("comment with markup inside") << "<!-- a<b -->" << "OOOOOOOOOOOO";
    // The comment state carries over to the next line and ends at "-->".
    QTest::newRow("comment over lines, then markup") << "<!-- x\ny -->\n<b/>" << "OOOOOO\nOOOOO\nMMMM";
    // Traced: `<a k=` is five M, `"v` VV, `&amp;` five R, the closing quote V, `>` M, t T, `&lt;`
    // four R, x T, `</a>` four M.
    QTest::newRow("values, references, text") << "<a k=\"v&amp;\">t&lt;x</a>" << "MMMMMVVRRRRRVMTRRRRTMMMM";
    // The brackets are markup, the word CDATA has its own token, and the content is text.
    QTest::newRow("CDATA section") << "<![CDATA[<x>]]>" << "MMMCCCCCMTTTMMM";
}

void ElementWindowTest::colorsTokens()
{
    QFETCH(QString, text);
    QFETCH(QString, looks);
    const QStringList lines = text.split(u'\n');
    std::vector<std::u16string> owned;
    for (const QString& line : lines)
        owned.push_back(line.toStdU16String());
    const std::vector<std::u16string_view> views(owned.begin(), owned.end());
    // Default pass and source describe no comparison, so no look may carry a difference mark.
    const auto colored = ColorSource(views, ColoringPass{}, ColoringSource{});
    QString shown;
    // The letters follow the order of the token values, so TokenOf indexes this array directly.
    const char codes[] = "MTVRCPO";
    for (size_t l = 0; l < colored.size(); ++l) {
        if (l > 0)
            shown += u'\n';
        for (uint8_t look : colored[l]) {
            QVERIFY(!IsDifference(look));
            shown += QLatin1Char(codes[static_cast<int>(TokenOf(look))]);
        }
    }
    QCOMPARE(shown, looks);
}

void ElementWindowTest::opensOnlyBesideSideBySidePanes()
{
    EditorFixture f;
    QVERIFY(f.Load(kLeft, kRight));
    // The main window's central widget is the outer splitter.
    auto* outer = qobject_cast<QSplitter*>(f.window->centralWidget());
    QVERIFY(outer);
    // The outer splitter is vertical after Load's side-by-side setting.
    QCOMPARE(outer->orientation(), Qt::Vertical);

    // Stacked panes: F3 does nothing.
    f.window->Action(cmd::kSplitHorizontally)->trigger();
    // Stacked panes disable F3, and Toggle also refuses to open the window.
    QVERIFY(!f.window->Action(cmd::kOpenEditor)->isEnabled());
    f.Pane(1).SelectElement(Find(f.Pane(1), u"extra"));
    f.editor->Toggle();
    QVERIFY(!f.editor->IsOpen());
    f.window->Action(cmd::kSplitVertically)->trigger();

    // Back to side by side, F3 opens on the element selected in the right pane, extra.
    QVERIFY(f.window->Action(cmd::kOpenEditor)->isEnabled());
    f.window->Action(cmd::kOpenEditor)->trigger();
    QVERIFY(f.editor->IsOpen());
    QVERIFY(QTest::qWaitFor([&] { return f.editor->Editor(1).Filled(); }));
    // Open, the window takes half of the content; closed, the panes have it all.
    QCOMPARE(f.editor->SplitPercent(), 50);
    // Panes and editor share the height evenly (the overview's pane stack keeps the stretch).
    const QList<int> split = f.window->findChild<QSplitter*>(QStringLiteral("ContentSplitter"))->sizes();
    // A few pixels are allowed between the two heights.
    QVERIFY2(std::abs(split[0] - split[1]) <= 8, qPrintable(QStringLiteral("%1 / %2").arg(split[0]).arg(split[1])));
    QCOMPARE(f.editor->ActiveSide(), 1);
    QVERIFY(f.editor->SaveAsButton()->isEnabled());
    QCOMPARE(f.editor->HeaderText(1), QStringLiteral("right.xml"));
    QCOMPARE(f.editor->Header(1)->toolTip(), f.right);
    // The editor selects the chosen element's name in its text.
    QCOMPARE(f.Active().SelectedText(), QStringLiteral("extra"));
    // F1 in the editor asks for the element window's own help topic.
    QTest::keyClick(&f.Active(), Qt::Key_F1);
    QCOMPARE(LastHelpTopic(), QStringLiteral("htm/xmleditor.htm"));
    // The other pane's editor waits until it is shown.
    QVERIFY(!f.editor->Editor(0).HasDocument());
    // The left editor stays empty until its header is clicked, which also makes it the active
    // side.
    f.editor->Header(0)->click();
    QVERIFY(QTest::qWaitFor([&] { return f.editor->Editor(0).Filled(); }));
    QCOMPARE(f.editor->ActiveSide(), 0);

    // Splitting the other way closes the window.
    f.window->Action(cmd::kSplitHorizontally)->trigger();
    // Switching to stacked panes closes the window and gives the panes the whole split again.
    QVERIFY(!f.editor->IsOpen());
    QCOMPARE(f.editor->SplitPercent(), 100);
}

void ElementWindowTest::followsTheTreeWithTheScrollRule()
{
    std::string doc = "<root>\n";
    for (int i = 0; i < 120; ++i)
        doc += " <n" + std::to_string(i) + ">v</n" + std::to_string(i) + ">\n";
    doc += "</root>\n";
    EditorFixture f;
    QVERIFY(f.Load(Bytes(doc), Bytes(doc)));
    QVERIFY(f.OpenOn(0, u"n0"));
    SourceEditor& e = f.editor->Editor(0);
    // The rule needs room for more than five lines below the first.
    f.window->findChild<QSplitter*>(QStringLiteral("ContentSplitter"))->setSizes({400, 400});
    // Heights for both parts, so the editor shows more than six lines.
    struct Step {
        int element;    // n<element> stands on line element + 1
        int firstLine;  // first visible line afterwards
    };
    // Line 51 lies below the view: it becomes the second line; 50 + 5 does not scroll, one more
    // does; a line above the view scrolls back.
    for (const Step s : {Step{50, 50}, Step{54, 50}, Step{55, 55}, Step{30, 30}}) {
        const std::u16string name = u"n" + QString::number(s.element).toStdU16String();
        f.Pane(0).SelectElement(Find(f.Pane(0), name));
        QCOMPARE(e.FirstVisibleLine(), s.firstLine);
        QCOMPARE(e.SelectedText(), QString::fromStdU16String(name));
    }
    // With "Editor" off the editor stays where it is.
    f.editor->EditorBox()->setChecked(false);
    f.Pane(0).SelectElement(Find(f.Pane(0), u"n100"));
    QCOMPARE(e.FirstVisibleLine(), 30);
}

void ElementWindowTest::treeFollowsTheEditor()
{
    EditorFixture f;
    QVERIFY(f.Load(kLeft, kRight));
    QVERIFY(f.OpenOn(1, u"root"));
    SourceEditor& e = f.editor->Editor(1);
    // Selects a whole line, which the editor turns into the element on it.
    const auto selectLine = [&e](int line) {
        e.SetSelection(e.LineStart(line), e.LineStart(line) + static_cast<size_t>(e.LineText(line).size()));
    };
    selectLine(7);  // the line of <inner>
    QCOMPARE(f.window->Panes().CurrentNode(), Find(f.Pane(1), u"inner"));
    // The editor did not react to the selection it made itself.
    QCOMPARE(e.SelectionStart(), e.LineStart(7));

    f.editor->TreeViewBox()->setChecked(false);
    selectLine(3);
    QCOMPARE(f.window->Panes().CurrentNode(), Find(f.Pane(1), u"inner"));
}

void ElementWindowTest::marksDifferences_data()
{
    QTest::addColumn<bool>("highlightChars");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("column");  // the character after this text on the line
    QTest::addColumn<bool>("marked");

    // Right pane lines: 3 item 1, 4 item 2, 5 same, 6 extra, 7 inner, 8 end of extra.
    QTest::newRow("added element: its start tag") << false << 1 << 6 << "  " << true;
    // column is the text before the checked character: inner's name within the added extra is
    // marked.
    QTest::newRow("added element: a nested element") << false << 1 << 7 << "    <inner>" << true;
    QTest::newRow("added element: its end tag") << false << 1 << 8 << "  </extra" << true;
    QTest::newRow("identical element") << false << 1 << 5 << "  <same>" << false;
    // Without highlighting by character the whole changed text 12845 is marked, while the
    // unchanged id value is not.
    QTest::newRow("changed value: the differing word") << false << 1 << 4 << "  <item id=\"2\" kind=\"x\">" << true;
    QTest::newRow("changed value: attribute kept") << false << 1 << 4 << "  <item id=\"" << false;
    // By character only the 8 differs: after "12" it is marked, after "1" the equal 2 is not.
    QTest::newRow("by character: the differing digit") << true << 1 << 4 << "  <item id=\"2\" kind=\"x\">12" << true;
    QTest::newRow("by character: an equal digit") << true << 1 << 4 << "  <item id=\"2\" kind=\"x\">1" << false;
    // &amp; is compared as one character, so the X after it is the changed character, while b
    // before the X is equal.
    QTest::newRow("&amp; is one character: the X after it") << true << 1 << 3 << "  <item id=\"1\">alpha &amp; b"
                                                           << true;
    QTest::newRow("&amp; is one character: the b before the X") << true << 1 << 3 << "  <item id=\"1\">alpha &amp; "
                                                               << false;
    QTest::newRow("left pane: the changed characters") << true << 0 << 3 << "  <item id=\"1\">alpha &amp; b" << true;
}

void ElementWindowTest::marksDifferences()
{
    QFETCH(bool, highlightChars);
    QFETCH(int, side);
    QFETCH(int, line);
    QFETCH(QString, column);
    QFETCH(bool, marked);
    EditorFixture f;
    QVERIFY(f.Load(kLeft, kRight, highlightChars));
    QVERIFY(f.OpenOn(side, u"root"));
    SourceEditor& e = f.editor->Editor(side);
    // Fails early if the prefix does not match, so the column points where the row says.
    QVERIFY(e.LineText(line).startsWith(column));
    QCOMPARE(Marked(e, line, static_cast<int>(column.size())), marked);
    // Colouring is lazy and never repeated: the visible lines only.
    QVERIFY(e.ColoredLineCount() > 0);
    // At least one line is coloured, never more than exist.
    QVERIFY(e.ColoredLineCount() <= e.LineCount());
}

void ElementWindowTest::editSaveReloadsAndComparesAgain()
{
    EditorFixture f;
    QVERIFY(f.Load(kLeft, kRight));
    // nth 1 is the second item, whose 12345 differs from the right side's 12845.
    QVERIFY(f.OpenOn(0, u"item", 1));
    SourceEditor& e = f.editor->Editor(0);
    QVERIFY(!f.editor->SaveButton()->isEnabled());
    // Typing over the selected 12345 gives the right file's text.
    const qsizetype at = e.PlainText().indexOf(QStringLiteral("12345"));
    QVERIFY(at >= 0);
    e.SetSelection(static_cast<size_t>(at), static_cast<size_t>(at) + 5);
    QTest::keyClicks(&e, QStringLiteral("12845"));
    // An asterisk after the file name marks unsaved changes, and Save is enabled.
    QCOMPARE(f.editor->HeaderText(0), QStringLiteral("left.xml*"));
    QVERIFY(f.editor->SaveButton()->isEnabled());
    // Ctrl+Z and Ctrl+Y step through the edit (typing over the selection, then the rest of the
    // typing); the modified mark follows.
    for (int step = 0; step < 2; ++step)
        QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier);
    // Two undo steps remove the whole edit and the modified mark goes.
    QVERIFY(e.PlainText().contains(QStringLiteral("12345")));
    QVERIFY(!e.Modified());
    QCOMPARE(f.editor->HeaderText(0), QStringLiteral("left.xml"));
    for (int step = 0; step < 2; ++step)
        QTest::keyClick(&e, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(e.PlainText().contains(QStringLiteral("12845")));
    QVERIFY(e.Modified());
    QCOMPARE(f.editor->HeaderText(0), QStringLiteral("left.xml*"));

    // Saving writes the file and then reloads and compares in the background, so WaitIdle waits
    // for both.
    f.editor->SaveButton()->click();
    QVERIFY(f.WaitIdle());
    QByteArray expected(kLeft);
    // The saved bytes are the original file with only the edited text replaced.
    expected.replace("12345", "12845");
    QCOMPARE(ReadFile(f.left), expected);
    // The pane holds the saved document, compared again: the edited item is now identical.
    const XMLNode* item = Find(f.Pane(0), u"item", 1);
    // The reloaded item holds the new text and, compared again, its partner has the same.
    QVERIFY(item && item->Text() == u"12845");
    QVERIFY(f.window->Panes().Compared());
    QVERIFY(item->Partner() && item->Partner()->Text() == u"12845");
    // The editor is filled again from the reloaded file, unmodified.
    QVERIFY(QTest::qWaitFor([&] { return e.Filled(); }));
    QCOMPARE(f.editor->HeaderText(0), QStringLiteral("left.xml"));
    QVERIFY(!f.editor->SaveButton()->isEnabled());
    QVERIFY(e.PlainText().contains(QStringLiteral("12845")));
}

void ElementWindowTest::saveAsCancelledAndFailedSaveChangeNothing()
{
    EditorFixture f;
    QVERIFY(f.Load(kLeft, kRight));
    QVERIFY(f.OpenOn(0, u"same"));
    SourceEditor& e = f.editor->Editor(0);
    QTest::keyClicks(&e, QStringLiteral("zz"));
    const QByteArray before = ReadFile(f.left);

    // An empty path stands for a cancelled Save As: nothing written, the edit and the file path
    // kept.
    f.editor->askSavePath = [](const QString&) { return QString(); };
    f.editor->SaveAs();
    QCOMPARE(ReadFile(f.left), before);
    QVERIFY(e.Modified());
    QCOMPARE(f.Flow().FilePath(0), f.left);

    // The file system refuses the bytes half way: the old file stays as it was, the box names
    // the file.
    f.boxes.Clear();
    // RLIMIT_FSIZE lets the save fail partway through writing: any write past 16 bytes fails.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Exceeding the file size limit raises SIGXFSZ, whose default action ends the process; it is
    // ignored so the write only fails.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    f.editor->Save();
    // Limit and signal handling are restored at once, before any other file is written.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    // The failed save leaves the old bytes, the edit stays unsaved, and one box names the file.
    QCOMPARE(ReadFile(f.left), before);
    QVERIFY(e.Modified());
    QCOMPARE(f.boxes.Messages().size(), size_t{1});
    const QString text = QString::fromStdU16String(f.boxes.Messages().front().text);
    QVERIFY2(text.contains(QStringLiteral("XMLTreeView::saveFile")) && text.contains(f.left), qPrintable(text));
}

void ElementWindowTest::unsavedChangesAreAskedAbout()
{
    EditorFixture f;
    QVERIFY(f.Load(kLeft, kRight));
    QVERIFY(f.OpenOn(0, u"same"));
    SourceEditor& e = f.editor->Editor(0);
    QTest::keyClicks(&e, QStringLiteral("zz"));
    int asked = 0;
    int answer = QMessageBox::Cancel;
    // Counts the questions and answers each with answer.
    f.editor->askUnsaved = [&](const QString&) {
        ++asked;
        return answer;
    };
    // Cancel keeps the window, the text and the pane's document.
    QVERIFY(!f.editor->Close());
    // Cancel keeps the window open (first question).
    QVERIFY(f.editor->IsOpen());
    const XMLTree* document = &f.Pane(0).Document();
    const XMLNode* root = document->root;
    // Loading a file over the pane asks again (second), and Cancel keeps the old document.
    f.Flow().LoadDropped(0, f.left);
    QVERIFY(f.WaitIdle());
    QCOMPARE(f.Pane(0).Document().root, root);
    QVERIFY(e.Modified());
    QCOMPARE(asked, 2);
    // Quitting is refused the same way.
    QVERIFY(!f.window->close());
    // Closing the main window asks a third time and Cancel keeps it open.
    QVERIFY(f.window->isVisible());
    QCOMPARE(asked, 3);

    // Save writes the text first, then the window closes.
    answer = QMessageBox::Save;
    // Save writes the text first; then the window closes (fourth question).
    QVERIFY(f.editor->Close());
    QVERIFY(ReadFile(f.left).contains("zz"));
    QVERIFY(!f.editor->IsOpen());
    QCOMPARE(asked, 4);
}

void ElementWindowTest::saveRefusesAReadOnlyFile()
{
    EditorFixture f;
    QVERIFY(f.Load(kLeft, kRight));
    QVERIFY(f.OpenOn(0, u"same"));
    SourceEditor& e = f.editor->Editor(0);
    QTest::keyClicks(&e, QStringLiteral("zz"));
    const QByteArray before = ReadFile(f.left);
    // Read-only for everyone, so opening the file for writing is refused.
    QVERIFY(QFile::setPermissions(f.left, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    f.boxes.Clear();
    f.editor->Save();
    // Owner read and write are given back so the temporary folder can be removed.
    QFile::setPermissions(f.left, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The file is not replaced behind its owner's back, whoever runs the program; the box names
    // the file and the system's reason, and the user's text waits in the editor.
    QCOMPARE(ReadFile(f.left), before);
    // One box with the file name and the system's text for EACCES.
    QCOMPARE(f.boxes.Messages().size(), size_t{1});
    const QString text = QString::fromStdU16String(f.boxes.Messages().front().text);
    // strerror gives the system's wording, so the check holds in any locale.
    QVERIFY2(text.contains(QStringLiteral("XMLTreeView::saveFile")) && text.contains(f.left) &&
                 text.contains(QString::fromLocal8Bit(std::strerror(EACCES))),
             qPrintable(text));
    QVERIFY(e.Modified());
    QVERIFY(e.PlainText().contains(QStringLiteral("zz")));
    QVERIFY(f.editor->IsOpen());
    QCOMPARE(f.Pane(0).Document().root != nullptr, true);
}

void ElementWindowTest::savedTextThatNoLongerLoadsStaysInTheEditor()
{
    EditorFixture f;
    QVERIFY(f.Load(kLeft, kRight));
    QVERIFY(f.OpenOn(0, u"same"));
    SourceEditor& e = f.editor->Editor(0);
    // The user breaks the document (an end tag goes) and saves it under a new name.
    const qsizetype at = e.PlainText().indexOf(QStringLiteral("</same>"));
    // Replacing </same> (seven characters) with <broken leaves same without its end tag.
    QVERIFY(at >= 0);
    e.SetSelection(static_cast<size_t>(at), static_cast<size_t>(at) + 7);
    QTest::keyClicks(&e, QStringLiteral("<broken"));
    const QString broken = e.PlainText();
    // The new name, returned by the Save As hook below.
    const QString saved = f.dir.filePath(QStringLiteral("mended.xml"));
    f.editor->askSavePath = [&](const QString&) { return saved; };
    // The text is written under the new name, then loading it fails.
    f.editor->SaveAs();
    QVERIFY(f.WaitIdle());
    QVERIFY(!f.Pane(0).IsLoaded());
    // The text stays open beside the load error, to be mended in place; every name is the new one.
    QVERIFY(f.editor->IsOpen());
    // The editor stays open on side 0 with the broken text and the new path.
    QCOMPARE(f.editor->ActiveSide(), 0);
    QCOMPARE(e.PlainText(), broken);
    QCOMPARE(e.Path(), saved);
    QCOMPARE(f.editor->HeaderText(0), QStringLiteral("mended.xml"));
    // The file name box and the title show the new file.
    QCOMPARE(f.window->Combo(0).Text(), saved);
    // The title may shorten a long folder, never the file's own name.
    QVERIFY2(f.window->windowTitle().contains(QStringLiteral("mended.xml")), qPrintable(f.window->windowTitle()));
    // Save As stays available while the pane has no document.
    QVERIFY(f.editor->SaveAsButton()->isEnabled());

    // Mended and saved again: the new file loads and is compared.
    const qsizetype bad = e.PlainText().indexOf(QStringLiteral("<broken"));
    // The same seven characters are swapped back, mending the document.
    e.SetSelection(static_cast<size_t>(bad), static_cast<size_t>(bad) + 7);
    QTest::keyClicks(&e, QStringLiteral("</same>"));
    QVERIFY(e.Modified());
    // Save writes to the new path and loads it; compared with the right file.
    f.editor->Save();
    QVERIFY(f.WaitIdle());
    QVERIFY2(f.Pane(0).IsLoaded(), qPrintable(f.Captions().join(u',') + QString::fromUtf8(ReadFile(saved))));
    QCOMPARE(f.Flow().FilePath(0), saved);
    QVERIFY(f.window->Panes().Compared());
    // The mended text equals kLeft byte for byte.
    QCOMPARE(ReadFile(saved), QByteArray(kLeft));

    // Reload after a failed load reads the new file too.
    QVERIFY(WriteFile(saved, QByteArray("<root><same>x</root>")));
    // Reload reads the new path even after a failed load: the broken content fails.
    f.Flow().ReloadCommand();
    QVERIFY(f.WaitIdle());
    QVERIFY(!f.Pane(0).IsLoaded());
    QVERIFY(WriteFile(saved, QByteArray(kLeft)));
    // The good content written back loads again from the same path.
    f.Flow().ReloadCommand();
    QVERIFY(f.WaitIdle());
    QVERIFY(f.Pane(0).IsLoaded());
    QCOMPARE(f.Flow().FilePath(0), saved);
}

QTEST_MAIN(ElementWindowTest)
#include "ElementWindowTest.moc"
