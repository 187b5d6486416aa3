// The text rules of the list without a window: escaped paths, path fitting, the search steps,
// the recent lists, the pair block.
#include <QtTest>

#include "folders/window/PeerMessages.h"
#include "folders/window/RowText.h"
#include "folders/window/WindowStore.h"
#include "platform/Utf.h"

using namespace velmark;

// These tests call the text functions directly; no window or event loop is involved.
class RowTextTest : public QObject {
    Q_OBJECT

private slots:
    void displayPathEscapes_data();
    void displayPathEscapes();
    void fitDropsLeadingComponents_data();
    void fitDropsLeadingComponents();
    void recentEntries();
    void pairBlockSlots();
};

namespace {

// Q converts UTF-16 results to QString so QCOMPARE can print them on failure.
QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

void RowTextTest::displayPathEscapes_data()
{
    QTest::addColumn<QByteArray>("native");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("position");       // a position in the path...
    QTest::addColumn<int>("shownPosition");  // ...and where it is shown
    // Well-formed UTF-8 passes through unchanged and a position maps to itself: 4 stays 4.
    QTest::newRow("plain text as it is") << QByteArray("/d/caf\xC3\xA9.xml") << QString::fromUtf8("/d/caf\xC3\xA9.xml") << 4 << 4;
    // The lone byte at index 6 becomes the four characters "\xE9", so the '.' at 7 is shown at 10.
    QTest::newRow("an undecodable byte") << QByteArray("/d/caf\xE9.xml") << QStringLiteral("/d/caf\\xE9.xml") << 7 << 10;
    // The backslash at 2 becomes two characters (+1) and the tab at 4 becomes "\x09" (+3), so the
    // '.' at 6 is shown at 10.
    QTest::newRow("a control character, backslash doubled")
        << QByteArray("/d\\a\tb.xml") << QStringLiteral("/d\\\\a\\x09b.xml") << 6 << 10;
}

void RowTextTest::displayPathEscapes()
{
    QFETCH(QByteArray, native);
    QFETCH(QString, shown);
    QFETCH(int, position);
    QFETCH(int, shownPosition);
    // The path is decoded from native bytes first, so DisplayPath sees whatever PathFromNative
    // keeps of the undecodable byte.
    const std::u16string path = PathFromNative(native.toStdString());
    QCOMPARE(Q(DisplayPath(path)), shown);
    QCOMPARE(DisplayPosition(path, static_cast<std::size_t>(position)), static_cast<std::size_t>(shownPosition));
}

void RowTextTest::fitDropsLeadingComponents_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");  // in characters
    QTest::addColumn<QString>("shown");
    QTest::newRow("fits") << "/a/b.xml" << 20 << "/a/b.xml";
    // "/user/long/b.xml" is 16 characters and does not fit in 12; the next separator gives
    // "/long/b.xml", 11 characters, which does.
    QTest::newRow("tail from a separator") << "/home/user/long/b.xml" << 12 << "/long/b.xml";
    // "/yy/b.xml" is 9 characters, too wide for 7, so the shown tail starts at the last separator:
    // "/b.xml".
    QTest::newRow("a separator run") << "/x//yy/b.xml" << 7 << "/b.xml";
    // Even the last component "/bbb" is wider than 2, so the start is the end of the path and
    // nothing is shown.
    QTest::newRow("nothing fits") << "/aa/bbb" << 2 << "";
    QTest::newRow("no room at all") << "/aa/bbb" << 0 << "";
    QTest::newRow("empty") << "" << 5 << "";
}

void RowTextTest::fitDropsLeadingComponents()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, shown);
    const std::u16string path = text.toStdU16String();
    int measured = 0;
    // FitStart tries candidate tails through the callback and returns the index where the kept
    // tail begins; the callback counts how often it is asked.
    const std::size_t start = FitStart(path, [&](std::u16string_view rest) {
        ++measured;
        return static_cast<int>(rest.size()) <= width;
    });
    QCOMPARE(Q(path.substr(start)), shown);
    // At most one measurement per character position plus one, so fitting stays linear in the path
    // length.
    QVERIFY(measured <= static_cast<int>(path.size()) + 1);
}

void RowTextTest::recentEntries()
{
    RecentEntries list;
    for (int i = 1; i <= 9; ++i)
        list.Add(u"/f" + std::u16string(1, static_cast<char16_t>(u'0' + i)));
    QCOMPARE(list.entries.size(), kRecentEntries);
    QCOMPARE(Q(list.entries.front()), QStringLiteral("/f9"));
    QCOMPARE(Q(list.entries.back()), QStringLiteral("/f2"));  // the ninth pushed "/f1" out
    const auto before = list.entries;
    // "/F5" matches "/f5" ignoring case, and the existing entry is not even moved to the front.
    list.Add(u"/F5");  // a case variant: nothing moves
    QVERIFY(list.entries == before);
}

void RowTextTest::pairBlockSlots()
{
    const auto block = MakePairBlock(u"/l/a.xml", u"/r/\xDCE9.xml");
    QVERIFY(block);
    // The block has a fixed size whatever the path lengths are.
    QCOMPARE(block->size(), kPairBlockBytes);
    QCOMPARE(static_cast<unsigned char>((*block)[0]), static_cast<unsigned char>('/'));
    // The second path starts at byte 520 with two bytes per unit, low byte first. Unit 3 of
    // "/r/..." lands at bytes 526 and 527, copied unchanged.
    QCOMPARE(static_cast<unsigned char>((*block)[520 + 6]), static_cast<unsigned char>(0xE9));
    QCOMPARE(static_cast<unsigned char>((*block)[520 + 7]), static_cast<unsigned char>(0xDC));
    // An empty path gives no block.
    QVERIFY(!MakePairBlock(u"", u"/r"));
    // 259 units fit and 260 do not; this is the same limit that QuarnelTest reports as "File name
    // too long".
    QVERIFY(!MakePairBlock(std::u16string(260, u'a'), u"/r"));
    QVERIFY(MakePairBlock(std::u16string(259, u'a'), u"/r"));
}

QTEST_MAIN(RowTextTest)
#include "RowTextTest.moc"
