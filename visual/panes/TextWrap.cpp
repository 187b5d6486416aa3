/*
 * Lays text out over the rows of a band. The text is split into segments, each a run of visible
 * characters with the blanks after it. The layout first checks whether every segment fits whole
 * within the band, then places the segments. A segment that cannot move whole is cut into chunks,
 * and a chunk into prefixes. Placer carries the running row, x position and rows left, and
 * collects the pieces. LayoutWrapped calls FitsByWords, Run and Result in that order. Result moves
 * the pieces out, so one Placer serves a single layout.
 */
#include "visual/panes/TextWrap.h"

#include <algorithm>

namespace velmark {

namespace {

struct Segment {
    int start = 0;
    int length = 0;
    bool lineFeed = false;  // ends with a line feed that starts a new row
};

constexpr int kMaxChunk = 60;
// A segment that would end within this many pixels of the wrap width goes to the next row.
constexpr int kRowEndReserve = 6;
// A segment at least this much narrower than the wrap width can move to a new row whole.
constexpr int kWholeSegmentMargin = 10;
// Less room than this at the end of a row: the segment goes there without its trailing blanks.
constexpr int kTightRoom = 10;

// Characters up to U+0020 count as blanks. Leading blanks form a segment with no visible part, and
// empty text gives no segments. With handleNewLine the first line feed closes the segment and is
// included in it.
std::vector<Segment> Segments(QStringView text, bool handleNewLine)
{
    std::vector<Segment> out;
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n;) {
        Segment s{i, 0, false};
        while (i < n && text[i].unicode() > 0x20)
            ++i;
        while (i < n && text[i].unicode() <= 0x20) {
            const bool lf = handleNewLine && text[i] == u'\n';
            ++i;
            if (lf) {
                s.lineFeed = true;
                break;
            }
        }
        s.length = i - s.start;
        out.push_back(s);
    }
    return out;
}

class Placer {
public:
    // The first row is in use from the start, so only bandRows - 1 further rows can be opened.
    Placer(QStringView text, int wrapWidth, int bandRows, const QFontMetrics& metrics)
        : m_text(text), m_wrap(wrapWidth), m_metrics(metrics), m_rowsLeft(bandRows - 1)
    {
    }

    int Width(int start, int length) const
    {
        // A trailing line feed is not measured, so it adds no width.
        if (length > 0 && m_text[start + length - 1] == u'\n')
            --length;
        return length > 0 ? m_metrics.horizontalAdvance(m_text.mid(start, length).toString()) : 0;
    }

    // Simulates placement without breaking any segment. It fails as soon as a segment is wider
    // than the wrap width less 10 pixels. Otherwise it counts rows, opening one when a segment
    // would end within 6 pixels of the edge and another after each line feed. Example: wrap 100,
    // row at 60, segment 35 gives 95 >= 94, so a new row.
    bool FitsByWords(const std::vector<Segment>& segments, int bandRows) const
    {
        int rows = 1;
        int rowWidth = 0;
        for (const Segment& s : segments) {
            const int w = Width(s.start, s.length);
            if (w > m_wrap - kWholeSegmentMargin)
                return false;
            if (rowWidth > 0 && rowWidth + w >= m_wrap - kRowEndReserve) {
                ++rows;
                rowWidth = w;
            } else {
                rowWidth += w;
            }
            if (s.lineFeed) {
                ++rows;
                rowWidth = 0;
            }
        }
        // A line feed at the very end still counts a row, although nothing follows it.
        return rows <= bandRows;
    }

    void Run(const std::vector<Segment>& segments, bool fits)
    {
        for (size_t k = 0; k < segments.size(); ++k) {
            const Segment& s = segments[k];
            const bool last = k + 1 == segments.size();
            const int w = Width(s.start, s.length);
            // The pixels left after this segment, less the 6-pixel reserve; a negative value means
            // the segment overruns the row.
            const int room = m_wrap - w - m_x - kRowEndReserve;
            // Once no rows are left, everything stays on the last row whatever the room.
            if (m_rowsLeft > 0 && room < 0) {
                // When the text fits by words, every overrunning segment moves to a new row.
                // Otherwise it moves whole only when it is narrower than the wrap width less 10
                // and it is the last segment or the row is past wrap / 1.2; with wrap 600 that
                // means x > 500. Any other overrunning segment is broken.
                if (fits || ((last || m_x > m_wrap / 1.2) && w < m_wrap - kWholeSegmentMargin)) {
                    NewRow();
                    Place(s.start, s.length, w);
                } else {
                    Break(s, last);
                }
            } else {
                PlaceAtEnd(s.start, s.length, w, room);
            }
            // A line feed opens a new row only while rows remain; otherwise the text continues on
            // the last row.
            if (s.lineFeed && m_rowsLeft > 0)
                NewRow();
        }
    }

    WrapLayout Result(bool fits)
    {
        WrapLayout out;
        out.pieces = std::move(m_pieces);
        // The count is clamped at zero for the caller.
        out.rowsLeft = std::max(m_rowsLeft, 0);
        out.fitsByWords = fits;
        return out;
    }

private:
    void NewRow()
    {
        ++m_row;
        --m_rowsLeft;
        m_x = 0;
    }

    void Place(int start, int length, int width)
    {
        if (length > 0 && m_text[start + length - 1] == u'\n')
            --length;
        if (length > 0)
            m_pieces.push_back({start, length, m_x, m_row});
        m_x += width;
    }

    // Where the room runs out the visible characters are placed without their trailing blanks.
    void PlaceAtEnd(int start, int length, int width, int room)
    {
        // When room is under 10 pixels, or negative once no rows are left, the trailing blanks are
        // not placed. Their full width is still added to x, so later pieces start after them.
        if (room < kTightRoom) {
            int visible = length;
            while (visible > 0 && m_text[start + visible - 1].unicode() <= 0x20)
                --visible;
            Place(start, visible, 0);
            m_x += width;
            return;
        }
        Place(start, length, width);
    }

    // Chunks end after the first character that is not a letter, at most kMaxChunk long.
    void Break(const Segment& s, bool last)
    {
        // A run of letters continues until a non-letter, which ends the chunk and belongs to it.
        // So "abc-def" gives "abc-" and "def", and 100 letters give chunks of 60 and 40.
        const int end = s.start + s.length;
        for (int p = s.start; p < end;) {
            int q = p;
            while (q < end && q - p < kMaxChunk) {
                const bool letter = m_text[q].isLetter();
                ++q;
                if (!letter)
                    break;
            }
            PlaceChunk(p, q - p, last);
            p = q;
        }
    }

    void PlaceChunk(int start, int length, bool last)
    {
        // Places the chunk at the row end when it fits or no rows are left. It moves the chunk
        // whole to a new row under the same rule as Run. Otherwise it fills the row with the
        // widest prefix that fits and continues with the rest on a new row.
        while (length > 0) {
            const int w = Width(start, length);
            const int room = m_wrap - w - m_x - kRowEndReserve;
            if (m_rowsLeft <= 0 || room >= 0) {
                PlaceAtEnd(start, length, w, room);
                return;
            }
            if ((last || m_x > m_wrap / 1.2) && w < m_wrap - kWholeSegmentMargin) {
                NewRow();
                Place(start, length, w);
                return;
            }
            int n = FittingPrefix(start, length, m_wrap - m_x - kRowEndReserve);
            // When no character fits on a partly filled row, a new row is opened and the chunk
            // tried again. On an empty row one character is placed anyway, so the loop always
            // advances.
            if (n <= 0) {
                if (m_x > 0) {
                    NewRow();
                    continue;
                }
                n = 1;
            }
            Place(start, n, Width(start, n));
            start += n;
            length -= n;
            NewRow();
        }
    }

    // The longest prefix not wider than `room`, searched from room / average character width.
    int FittingPrefix(int start, int length, int room) const
    {
        // The average is at least 1 to avoid dividing by zero. The estimate, for example room 100
        // / width 7 = 14, is stepped down while too wide and up while the next character still
        // fits. A close estimate therefore needs few measurements.
        const int average = std::max(1, m_metrics.averageCharWidth());
        int n = std::clamp(room / average, 0, length);
        while (n > 0 && Width(start, n) > room)
            --n;
        while (n < length && Width(start, n + 1) <= room)
            ++n;
        return n;
    }

    QStringView m_text;
    int m_wrap;
    const QFontMetrics& m_metrics;
    int m_rowsLeft;
    int m_row = 0;
    int m_x = 0;
    std::vector<WrapPiece> m_pieces;
};

}  // namespace

WrapLayout LayoutWrapped(QStringView text, int wrapWidth, int bandRows, bool handleNewLine,
                         const QFontMetrics& metrics)
{
    const std::vector<Segment> segments = Segments(text, handleNewLine);
    // A band of fewer than one row is treated as one row, so there is always a row to place on.
    Placer placer(text, wrapWidth, std::max(bandRows, 1), metrics);
    const bool fits = placer.FitsByWords(segments, std::max(bandRows, 1));
    placer.Run(segments, fits);
    return placer.Result(fits);
}

}  // namespace velmark
