// The element window's text view: its buffer and line index under random edits, editing by
// keys (typing, deleting across line breaks, selections, undo and redo, the clean state behind
// the modified flag) and the selection drawn over the colours.
#include "visual/editor/SourceView.h"
#include "visual/editor/TextBuffer.h"

#include <QClipboard>
#include <QScrollBar>
#include <QRegularExpression>
#include <QtTest>

#include <random>

using namespace velmark;

namespace {

class View : public SourceView {
public:
    // The text with "|" for the caret and "^" for the selection's anchor.
    void SetMarked(QString text)
    {
        // Without '^' the anchor equals the caret and the selection is empty. The text must
        // contain '|', since indexOf would give -1 otherwise.
        const qsizetype anchorMark = text.indexOf(u'^');
        if (anchorMark >= 0)
            text.remove(anchorMark, 1);
        const qsizetype caret = text.indexOf(u'|');
        text.remove(caret, 1);
        Buffer().Clear();
        Buffer().Append(text.toStdU16String());
        TextReset();
        SetSelection(static_cast<size_t>(anchorMark >= 0 ? anchorMark : caret), static_cast<size_t>(caret));
    }
    // Marks go in later position first so the earlier index still holds: for "abc" with anchor 0
    // and caret 2, '|' goes in at 2, then '^' at 0, giving "^ab|c".
    QString Marked() const
    {
        QString text = PlainText();
        const auto caret = static_cast<qsizetype>(Position());
        const auto anchor = static_cast<qsizetype>(Anchor());
        if (anchor != caret && anchor > caret)
            text.insert(anchor, u'^');
        text.insert(caret, u'|');
        if (anchor != caret && anchor < caret)
            text.insert(anchor, u'^');
        return text;
    }
    void MakeClean() { MarkClean(); }
    std::vector<uint8_t> looks;  // of line 0

protected:
    const std::vector<uint8_t>* LineLooks(int line) const override { return line == 0 ? &looks : nullptr; }
};

// Press turns a step name into one key click. CLEAN is no key but calls MarkClean, and an unknown
// name fails with that name as the message.
void Press(View& view, const QString& step)
{
    static const std::map<QString, std::pair<int, Qt::KeyboardModifiers>> keys = {
        {"BS", {Qt::Key_Backspace, Qt::NoModifier}},     {"DEL", {Qt::Key_Delete, Qt::NoModifier}},
        {"ENTER", {Qt::Key_Return, Qt::NoModifier}},     {"TAB", {Qt::Key_Tab, Qt::NoModifier}},
        {"LEFT", {Qt::Key_Left, Qt::NoModifier}},        {"RIGHT", {Qt::Key_Right, Qt::NoModifier}},
        {"UP", {Qt::Key_Up, Qt::NoModifier}},            {"DOWN", {Qt::Key_Down, Qt::NoModifier}},
        {"HOME", {Qt::Key_Home, Qt::NoModifier}},        {"END", {Qt::Key_End, Qt::NoModifier}},
        {"CTRL+END", {Qt::Key_End, Qt::ControlModifier}}, {"CTRL+HOME", {Qt::Key_Home, Qt::ControlModifier}},
        {"CTRL+LEFT", {Qt::Key_Left, Qt::ControlModifier}},
        {"SHIFT+LEFT", {Qt::Key_Left, Qt::ShiftModifier}}, {"SHIFT+DOWN", {Qt::Key_Down, Qt::ShiftModifier}},
        {"UNDO", {Qt::Key_Z, Qt::ControlModifier}},      {"REDO", {Qt::Key_Y, Qt::ControlModifier}},
        {"CUT", {Qt::Key_X, Qt::ControlModifier}},       {"PASTE", {Qt::Key_V, Qt::ControlModifier}},
        {"ALL", {Qt::Key_A, Qt::ControlModifier}},
    };
    if (step == QStringLiteral("CLEAN")) {
        view.MakeClean();
        return;
    }
    const auto key = keys.find(step);
    QVERIFY2(key != keys.end(), qPrintable(step));
    QTest::keyClick(&view, static_cast<Qt::Key>(key->second.first), key->second.second);
}

}  // namespace

class SourceViewTest : public QObject {
    Q_OBJECT

private slots:
    void bufferFollowsRandomEdits();
    void editsByKeys_data();
    void editsByKeys();
    void scrollsToTheCaret();
    void selectionIsDrawnOverTheColours();
};

void SourceViewTest::bufferFollowsRandomEdits()
{
    // The fixed seed makes the 3000 rounds repeat the same edits on every run.
    std::mt19937 random(7);
    TextBuffer buffer;
    std::u16string model;
    const std::u16string pieces[] = {u"", u"a", u"\n", u"xy\nz", u"\n\n", u"long line text ",
                                     u"\u0A0A\n\u0D0A"};  // units whose low byte is a line feed
    for (int round = 0; round < 3000; ++round) {
        // from lies in 0..size and to at most five units later, clamped to the end. Replacements
        // therefore range from pure inserts to short deletions.
        const size_t from = model.empty() ? 0 : random() % (model.size() + 1);
        const size_t to = std::min(model.size(), from + random() % 6);
        const std::u16string& text = pieces[random() % std::size(pieces)];
        // Every 50th round, round 0 included, appends instead of replacing, so Append is checked
        // against the model too.
        if (round % 50 == 0) {
            QVERIFY(buffer.Append(text));
            model += text;
        } else {
            QVERIFY(buffer.Replace(from, to, text));
            model.replace(from, to - from, text);
        }
        QCOMPARE(buffer.Size(), model.size());
        // Size is compared every round; the full text and line index only every 10th round.
        if (round % 10 != 0)
            continue;
        QVERIFY(buffer.Text() == model);
        size_t start = 0;
        int line = 0;
        // A line ends at the next line feed or at the text's end, and the walk stops at the line
        // ending at size. An empty text therefore still has one line.
        for (;; ++line) {
            const size_t end = std::min(model.find(u'\n', start), model.size());
            std::u16string scratch;
            QCOMPARE(buffer.LineStart(line), start);
            QVERIFY(buffer.Line(line, scratch) == std::u16string_view(model).substr(start, end - start));
            // The position of a line feed belongs to the line it ends.
            QCOMPARE(buffer.LineOf(end), line);
            QVERIFY(buffer.LongestLine() >= end - start);
            if (end == model.size())
                break;
            start = end + 1;
        }
        QCOMPARE(buffer.LineCount(), line + 1);
    }
}

void SourceViewTest::editsByKeys_data()
{
    QTest::addColumn<QString>("before");  // "|" the caret, "^" the anchor of a selection
    QTest::addColumn<QString>("steps");   // keys by name, typed text as type(...)
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("modified");   // not in the state last marked clean

    QTest::newRow("typing inserts at the caret") << "<a>|</a>" << "type(xy)" << "<a>xy|</a>" << true;
    QTest::newRow("Backspace joins a line to the one before") << "<a>\n|<b/>" << "BS" << "<a>|<b/>" << true;
    QTest::newRow("Delete at a line end joins the next line") << "<a>|\n<b/>" << "DEL" << "<a>|<b/>" << true;
    QTest::newRow("typing replaces the selection") << "<a>^old|</a>" << "type(new)" << "<a>new|</a>" << true;
    QTest::newRow("typing replaces a selection over lines") << "<a>^x\ny|</a>" << "type(z)" << "<a>z|</a>" << true;
    QTest::newRow("Shift+Left selects, Backspace deletes it") << "ab|c" << "SHIFT+LEFT SHIFT+LEFT BS" << "|c" << true;
    QTest::newRow("undo takes back grouped typing, back to clean") << "<a>|</a>" << "type(abc) UNDO" << "<a>|</a>"
                                                                     << false;
    QTest::newRow("redo brings it again") << "<a>|</a>" << "type(abc) UNDO REDO" << "<a>abc|</a>" << true;
    QTest::newRow("undo takes back grouped Backspaces") << "<a>abc|</a>" << "BS BS UNDO" << "<a>abc|</a>" << false;
    // From empty, type(ab) gives "ab|", LEFT gives "a|b" and type(c) gives "ac|b". UNDO takes back
    // only c, so "ab" stays and the text is modified.
    QTest::newRow("a caret move ends a group") << "|" << "type(ab) LEFT type(c) UNDO" << "a|b" << true;
    QTest::newRow("Enter splits a line, undo joins it") << "<a>|</a>" << "ENTER UNDO" << "<a>|</a>" << false;
    QTest::newRow("Enter gives a line feed") << "<a>|</a>" << "ENTER" << "<a>\n|</a>" << true;
    QTest::newRow("Enter keeps the indentation") << "\t <a>|</a>" << "ENTER" << "\t <a>\n\t |</a>" << true;
    // The line is three spaces then "<a/>" with the caret after two. The new line gets only the
    // two spaces before the caret.
    QTest::newRow("Enter in the indentation") << "  | <a/>" << "ENTER" << "  \n  | <a/>" << true;
    // type(a) CLEAN makes "a" the clean text, so undoing to the empty text counts as modified.
    QTest::newRow("undo back past the clean state is modified") << "|" << "type(a) CLEAN UNDO" << "|" << true;
    QTest::newRow("undo back to the clean state is not") << "|" << "type(a) CLEAN type(b) UNDO" << "a|" << false;
    QTest::newRow("new typing after undo drops the redo steps") << "|" << "type(a) UNDO type(b) REDO" << "b|" << true;
    QTest::newRow("Tab is typed") << "|a" << "TAB" << "\t|a" << true;
    // LEFT crosses the whole surrogate pair, so Backspace deletes 'a' and both units of the emoji
    // stay.
    QTest::newRow("a surrogate pair is one character")
        << QString::fromUtf8("a\xF0\x9F\x98\x80|b") << "LEFT BS" << QString::fromUtf8("|\xF0\x9F\x98\x80") + "b" << true;
    // Column 3 is clamped to 1 on "x" and restored to 3 on "abcd". Rows with only moves expect no
    // modification, so the state right after SetMarked counts as clean.
    QTest::newRow("up and down keep the column") << "abc|d\nx\nabcd" << "DOWN DOWN" << "abcd\nx\nabc|d" << false;
    QTest::newRow("Shift+Down selects to the next line") << "a|b\ncd" << "SHIFT+DOWN" << "a^b\nc|d" << false;
    QTest::newRow("Home goes to the text, then to the line start") << "  ab|c" << "HOME" << "  |abc" << false;
    QTest::newRow("Home twice") << "  ab|c" << "HOME HOME" << "|  abc" << false;
    QTest::newRow("End and Ctrl+End") << "a|b\ncd" << "END" << "ab|\ncd" << false;
    QTest::newRow("Ctrl+End, Ctrl+Home") << "a|b\ncd" << "CTRL+END type(x) CTRL+HOME" << "|ab\ncdx" << true;
    QTest::newRow("Ctrl+Left stops at word starts") << "<item id=\"1\">|" << "CTRL+LEFT CTRL+LEFT"
                                                    << "<item id=\"|1\">" << false;
    // CUT removes "ab" leaving "|c", END gives "c|", and PASTE inserts "ab" there: "cab|".
    QTest::newRow("cut and paste") << "^ab|c" << "CUT END PASTE" << "cab|" << true;
    QTest::newRow("select all and type") << "a|b\ncd" << "ALL type(x)" << "x|" << true;
}

void SourceViewTest::editsByKeys()
{
    QFETCH(QString, before);
    QFETCH(QString, steps);
    QFETCH(QString, after);
    QFETCH(bool, modified);
    View view;
    view.resize(300, 200);
    view.SetMarked(before);
    // type(...) takes text up to the first ')', so typed text cannot contain one. Any other run of
    // non-spaces is a key name for Press.
    static const QRegularExpression step(QStringLiteral(R"(type\((.*?)\)|(\S+))"));
    for (auto it = step.globalMatch(steps); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // An empty type() falls through to Press with an empty name, which fails.
        if (m.capturedLength(1) > 0)
            QTest::keyClicks(&view, m.captured(1));
        else
            Press(view, m.captured(2));
    }
    QCOMPARE(view.Marked(), after);
    QCOMPARE(!view.AtCleanState(), modified);
    // The line index matches the text.
    const QStringList lines = view.PlainText().split(u'\n');
    // split yields one more piece than there are line feeds, as the index counts lines: "a\n"
    // gives "a" and an empty last line.
    QCOMPARE(view.LineCount(), static_cast<int>(lines.size()));
    for (int l = 0; l < view.LineCount(); ++l)
        QCOMPARE(view.LineText(l), lines[l]);
}

void SourceViewTest::scrollsToTheCaret()
{
    View view;
    view.resize(300, 200);
    QString text;
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    // The text has 101 lines: 100 short ones and a last line of 300 'x' with the caret at its end.
    view.SetMarked(text + QString(300, u'x') + u'|');
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The range lets the last line reach the bottom; the caret at the end of a long line is shown.
    QCOMPARE(view.verticalScrollBar()->maximum(), view.LineCount() - view.VisibleLineCount());
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(view.FirstVisibleLine(), 0);
    QCOMPARE(view.horizontalScrollBar()->value(), 0);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End puts the last line at the bottom, making the first visible line the scroll maximum.
    // The horizontal bar moves right to show the caret after 300 characters.
    QCOMPARE(view.FirstVisibleLine(), view.verticalScrollBar()->maximum());
    QVERIFY(view.horizontalScrollBar()->value() > 0);
    QTest::keyClick(&view, Qt::Key_PageUp);
    // PageUp moves view and caret up by VisibleLineCount - 1 lines, so the caret goes from line
    // LineCount - 1 to LineCount - VisibleLineCount.
    QCOMPARE(view.FirstVisibleLine(), view.verticalScrollBar()->maximum() - (view.VisibleLineCount() - 1));
    QCOMPARE(view.LineOfPosition(view.Position()), view.LineCount() - view.VisibleLineCount());
}

void SourceViewTest::selectionIsDrawnOverTheColours()
{
    View view;
    view.resize(400, 200);
    const QColor pink(255, 207, 207);
    SourceView::Look marked;
    marked.text = QColor(99, 0, 0);
    marked.background = pink;
    view.SetLook(1, marked);
    view.SetMarked(QStringLiteral("|abcdefgh\nnext"));
    view.looks.assign(8, 1);
    // Characters 4 to 7 are selected; the caret set by SetMarked at 0 is replaced.
    view.SetSelection(4, 8, false);
    const QImage image = view.viewport()->grab().toImage();
    const qreal width = QFontMetricsF(view.font()).horizontalAdvance(QLatin1Char('M'));
    const auto colorAt = [&](int column) {
        // Column centres are taken as a 4-pixel offset plus (column + 0.5) widths of 'M', which
        // presumes all characters share that width.
        return image.pixelColor(qRound(4 + (column + 0.5) * width), 1);  // above the letters
    };
    // Column 1 is coloured but unselected, column 5 is selected, and column 12 lies past the
    // 8-character line. The selection must hide the pink entirely.
    QCOMPARE(colorAt(1), pink);
    QCOMPARE(colorAt(5), view.palette().color(QPalette::Inactive, QPalette::Highlight));
    QCOMPARE(colorAt(12), view.palette().color(QPalette::Base));
}

QTEST_MAIN(SourceViewTest)
#include "SourceViewTest.moc"
