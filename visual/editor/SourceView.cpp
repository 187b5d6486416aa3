/*
 * A scrolling plain-text editor drawn by hand on a fixed character pitch. It holds the text in
 * `m_buffer` and the caret and selection as the offsets `m_anchor` and `m_position`. Keys go
 * through a table of actions, and mouse and input-method events become the same selection and edit
 * calls. Every edit goes Replace → Record (undo stack with grouping and a clean index) → Apply →
 * the Edited hook → SetSelection. Subclasses take part through four virtual hooks: LineLooks
 * supplies per-character looks to PaintLine, and Edited, SelectionChanged and ViewMoved report
 * changes.
 */
#include "visual/editor/SourceView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

namespace velmark {
namespace {

// Tab stops every 4 columns. A tab at column 6 takes 4 - 6 % 4 = 2 columns and ends at column 8.
constexpr int kTabColumns = 4;
constexpr int kMargin = 4;            // pixels left of column 0
// Past this length, the part of a line beyond the right edge is not measured when painting, so it
// does not widen the scroll range.
constexpr size_t kMeasureLimit = 100000;  // longer lines are not measured for the scroll range

// The high and low halves of a UTF-16 surrogate pair.
bool IsHigh(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c < 0xE000; }
bool IsWord(char16_t c) { return QChar(c).isLetterOrNumber() || c == u'_'; }

// Columns taken by the character at `i` when it stands at column `column`.
int Advance(std::u16string_view text, size_t i, int column)
{
    const char16_t c = text[i];
    if (c == u'\t')
        return kTabColumns - column % kTabColumns;
    // The low half of a pair takes no columns, so the pair occupies one column, as its high half
    // does.
    if (IsLow(c) && i > 0 && IsHigh(text[i - 1]))
        return 0;
    return 1;
}

QString ToQString(std::u16string_view s)
{
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// A pasted or committed text with every line break as "\n" and no other control characters
// than tabs.
std::u16string CleanInput(const QString& text)
{
    std::u16string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // "\r\n" and a lone "\r" both become "\n". Other control characters and DEL are dropped.
        // For example, "a\r\nb\rc\x07" gives "a\nb\nc".
        if (c == u'\r') {
            out += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n' || c == u'\t' || (c >= 0x20 && c != 0x7F)) {
            out += c;
        }
    }
    return out;
}

}  // namespace

SourceView::SourceView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // Every look starts with the palette's text colour and no other styling until SetLook changes
    // it.
    for (Look& l : m_looks)
        l.text = palette().color(QPalette::Text);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    // The caret toggles twice per flash period. The interval is at least 100 ms.
    m_blink.setInterval(std::max(100, QApplication::cursorFlashTime() / 2));
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_caretOn = !m_caretOn;
        viewport()->update(CaretRect());
    });
    m_dragScroll.setInterval(50);
    // While a drag is outside the view, this repeats the drag at the last mouse point, so the text
    // keeps scrolling even when the mouse does not move.
    connect(&m_dragScroll, &QTimer::timeout, this, [this] { DragTo(m_dragPoint); });
    UpdateMetrics();
}

SourceView::~SourceView() = default;

void SourceView::SetLook(uint8_t look, const Look& style)
{
    m_looks[look] = style;
    viewport()->update();
}

// A line outside 0..LineCount()-1 gives an empty string.
QString SourceView::LineText(int line) const
{
    if (line < 0 || line >= LineCount())
        return {};
    std::u16string scratch;
    return ToQString(m_buffer.Line(line, scratch));
}

QString SourceView::PlainText() const { return ToQString(m_buffer.Text()); }

QString SourceView::SelectedText() const { return ToQString(m_buffer.Slice(SelectionStart(), SelectionEnd())); }

// Default hooks: no looks means every character is painted with look 0, and edits, selection
// changes and view moves are not reported.
const std::vector<uint8_t>* SourceView::LineLooks(int) const { return nullptr; }
void SourceView::Edited(int, int, int) {}
void SourceView::SelectionChanged() {}
void SourceView::ViewMoved() {}

// --- metrics and scrolling ---------------------------------------------------------------------

void SourceView::UpdateMetrics()
{
    QFont base = font();
    // Four fonts indexed by bit 0 = bold and bit 1 = italic; PaintRun picks them with the same
    // bits.
    for (int i = 0; i < 4; ++i) {
        QFont f = base;
        f.setBold((i & 1) != 0);
        f.setItalic((i & 2) != 0);
        m_fonts[static_cast<size_t>(i)] = f;
    }
    const QFontMetrics fm(base);
    // At least 1, because the line height divides pixel positions in VisibleLineCount and
    // PositionAt.
    m_lineHeight = std::max(1, fm.lineSpacing());
    m_ascent = fm.ascent();
    // The width of 'M' is the pitch of every column, and ColumnX turns columns into pixels with
    // it.
    m_charWidth = std::max<qreal>(1, QFontMetricsF(base).horizontalAdvance(QLatin1Char('M')));
    UpdateScrollRange();
    viewport()->update();
}

int SourceView::VisibleLineCount() const { return std::max(1, viewport()->height() / m_lineHeight); }

// The vertical scroll bar counts lines, not pixels, so its value is the first visible line.
int SourceView::FirstVisibleLine() const { return verticalScrollBar()->value(); }

void SourceView::ScrollToLine(int line) { verticalScrollBar()->setValue(std::max(0, line)); }

int SourceView::TextLeft() const { return kMargin - horizontalScrollBar()->value(); }

void SourceView::UpdateScrollRange()
{
    const int visible = VisibleLineCount();
    QScrollBar* v = verticalScrollBar();
    // For example, with 100 lines and 20 visible the maximum is 80, so the last line can reach the
    // bottom row but not above it.
    v->setRange(0, std::max(0, LineCount() - visible));
    v->setPageStep(visible);
    v->setSingleStep(1);
    // The horizontal range is in pixels. It is the longer of the buffer's longest line and the
    // widest column count seen, since tabs can make a line wider than its character count. The cap
    // keeps the product inside int.
    const qint64 longest = std::max<qint64>(static_cast<qint64>(m_buffer.LongestLine()), m_widestColumns);
    const qint64 width = std::min<qint64>(static_cast<qint64>((longest + 1) * m_charWidth) + 2 * kMargin, INT32_MAX / 2);
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, static_cast<int>(std::max<qint64>(0, width - viewport()->width())));
    h->setPageStep(viewport()->width());
    h->setSingleStep(std::max(1, ColumnX(1)));
}

// The offsets are ignored: the whole viewport is repainted, since lines are painted from the
// scroll values.
void SourceView::scrollContentsBy(int, int)
{
    viewport()->update();
    ViewMoved();
}

void SourceView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
    ViewMoved();
}

void SourceView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateMetrics();
}

void SourceView::TextReset()
{
    // The caret, selection, widest column and undo history are all reset. The clean index 0 equals
    // the empty undo count, so the new text counts as unmodified.
    m_anchor = m_position = 0;
    m_preferredX = -1;
    m_widestColumns = 0;
    m_undo.clear();
    m_undo.shrink_to_fit();
    m_undoCount = 0;
    m_cleanAt = 0;
    m_groupOpen = false;
    UpdateScrollRange();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void SourceView::TextAppended()
{
    UpdateScrollRange();
    viewport()->update();
}

// --- positions ---------------------------------------------------------------------------------

int SourceView::ColumnOf(int line, size_t index) const
{
    std::u16string scratch;
    const std::u16string_view text = m_buffer.Line(line, scratch);
    int column = 0;
    for (size_t i = 0; i < index && i < text.size(); ++i)
        column += Advance(text, i, column);
    return column;
}

size_t SourceView::PositionAt(QPoint point) const
{
    // The row is rounded towards minus infinity, so points above the view give negative rows. For
    // example, y = -1 gives -1, and y = -lineHeight - 1 gives -2. Drags above the view thus reach
    // lines before the first visible one.
    const int row = point.y() < 0 ? -1 - (-point.y() - 1) / m_lineHeight : point.y() / m_lineHeight;
    const int line = std::clamp(FirstVisibleLine() + row, 0, LineCount() - 1);
    std::u16string scratch;
    const std::u16string_view text = m_buffer.Line(line, scratch);
    const int x = point.x() - TextLeft();
    int column = 0;
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const int w = Advance(text, i, column);
        // Skipping the zero-width low half means a position never falls between the two halves of
        // a pair.
        if (w == 0)
            continue;
        // A click goes before a character when it falls in the left half of that character. With a
        // pitch of 8 and a one-column character at column 0, x = 3 gives index 0 and x = 4 gives
        // index 1.
        if (x < column * m_charWidth + w * m_charWidth / 2)
            break;
        column += w;
    }
    return m_buffer.LineStart(line) + i;
}

QRect SourceView::CaretRect() const
{
    const int line = m_buffer.LineOf(m_position);
    const int row = line - FirstVisibleLine();
    const int x = TextLeft() + ColumnX(ColumnOf(line, m_position - m_buffer.LineStart(line)));
    // Three pixels wide around the caret's x, so repainting this rectangle covers the one-pixel
    // line PaintCaret draws at x.
    return QRect(x - 1, row * m_lineHeight, 3, m_lineHeight);
}

size_t SourceView::PreviousBoundary(size_t position) const
{
    if (position == 0)
        return 0;
    --position;
    // Steps over a whole surrogate pair, so the caret and deletions never split one. NextBoundary
    // does the same forwards.
    if (position > 0 && IsLow(m_buffer.At(position)) && IsHigh(m_buffer.At(position - 1)))
        --position;
    return position;
}

size_t SourceView::NextBoundary(size_t position) const
{
    const size_t size = m_buffer.Size();
    if (position >= size)
        return size;
    ++position;
    if (position < size && IsLow(m_buffer.At(position)) && IsHigh(m_buffer.At(position - 1)))
        ++position;
    return position;
}

// Word moves stop at the ends of runs of word characters and of runs of other marks; blanks go
// with the run after them, a line break is a stop of its own.
size_t SourceView::WordLeft(size_t position) const
{
    if (position == 0)
        return 0;
    if (m_buffer.At(position - 1) == u'\n')
        return position - 1;
    while (position > 0 && (m_buffer.At(position - 1) == u' ' || m_buffer.At(position - 1) == u'\t'))
        --position;
    if (position == 0 || m_buffer.At(position - 1) == u'\n')
        return position;
    const bool word = IsWord(m_buffer.At(position - 1));
    while (position > 0) {
        const char16_t c = m_buffer.At(position - 1);
        if (IsWord(c) != word || c == u' ' || c == u'\t' || c == u'\n')
            break;
        --position;
    }
    return position;
}

size_t SourceView::WordRight(size_t position) const
{
    const size_t size = m_buffer.Size();
    if (position >= size)
        return size;
    if (m_buffer.At(position) == u'\n')
        return position + 1;
    // Example in "ab cd" from 0: over "ab" to 2, then over the blank to 3. A run of marks such as
    // "</" stops at the first letter.
    const char16_t first = m_buffer.At(position);
    if (first != u' ' && first != u'\t') {
        const bool word = IsWord(first);
        while (position < size) {
            const char16_t c = m_buffer.At(position);
            if (IsWord(c) != word || c == u' ' || c == u'\t' || c == u'\n')
                break;
            ++position;
        }
    }
    while (position < size && (m_buffer.At(position) == u' ' || m_buffer.At(position) == u'\t'))
        ++position;
    return position;
}

// -1 means no column is remembered. Vertical moves set it and MoveCaret keeps it, so moving
// through a short line returns to the old column on longer ones.
int SourceView::PreferredX() const
{
    if (m_preferredX >= 0)
        return m_preferredX;
    const int line = m_buffer.LineOf(m_position);
    return ColumnX(ColumnOf(line, m_position - m_buffer.LineStart(line)));
}

size_t SourceView::VerticalMove(int lines) const
{
    const int line = m_buffer.LineOf(m_position);
    // Moving up from the first line goes to offset 0, and moving down from the last line goes to
    // the end of the text.
    const int target = std::clamp(line + lines, 0, LineCount() - 1);
    if (target == line)
        return lines < 0 ? 0 : m_buffer.Size();
    const int x = PreferredX();
    const int row = target - FirstVisibleLine();
    // The target is found through PositionAt at the middle of the target row. That row may lie
    // outside the view, since PositionAt accepts any pixel row.
    return PositionAt(QPoint(x + TextLeft(), row * m_lineHeight + m_lineHeight / 2));
}

// --- caret and selection -----------------------------------------------------------------------

void SourceView::RestartBlink()
{
    // Any caret move shows the caret at once and restarts its blink period.
    m_caretOn = true;
    if (hasFocus() && m_blink.interval() > 0)
        m_blink.start();
    viewport()->update();
}

void SourceView::EnsureCaretVisible()
{
    const int line = m_buffer.LineOf(m_position);
    const int first = FirstVisibleLine();
    const int visible = VisibleLineCount();
    // Scrolls only as far as needed to bring the caret's line to the top or bottom row.
    if (line < first)
        ScrollToLine(line);
    else if (line >= first + visible)
        ScrollToLine(line - visible + 1);
    const int column = ColumnOf(line, m_position - m_buffer.LineStart(line));
    // Columns reached by the caret widen the scroll range, so the caret can always be scrolled to.
    if (column > m_widestColumns) {
        m_widestColumns = column;
        UpdateScrollRange();
    }
    QScrollBar* h = horizontalScrollBar();
    const int x = ColumnX(column);
    const int width = viewport()->width() - 2 * kMargin;
    // Horizontal scrolling leaves 8 columns of slack on the side the caret went out of.
    if (x < h->value())
        h->setValue(std::max(0, x - ColumnX(8)));
    else if (x + ColumnX(1) > h->value() + width)
        h->setValue(x + ColumnX(8) - width);
}

void SourceView::SetSelection(size_t anchor, size_t position, bool show)
{
    const size_t size = m_buffer.Size();
    // Offsets past the end are clamped to the text size.
    anchor = std::min(anchor, size);
    position = std::min(position, size);
    const bool changed = anchor != m_anchor || position != m_position;
    const bool hadSelection = HasSelection();
    m_anchor = anchor;
    m_position = position;
    m_preferredX = -1;
    // Any selection change closes undo grouping, so typing after a click or caret move starts a
    // new undo step.
    m_groupOpen = false;
    if (show)
        EnsureCaretVisible();
    RestartBlink();
    // SelectionChanged is reported only when a selection existed before or exists now; moving a
    // bare caret does not report.
    if (changed && (hadSelection || HasSelection()))
        SelectionChanged();
}

void SourceView::MoveCaret(size_t position, bool extend)
{
    // SetSelection clears the remembered column, and it is restored here, so only vertical moves
    // depend on it.
    const int preferred = m_preferredX;
    SetSelection(extend ? m_anchor : position, position);
    m_preferredX = preferred;
}

void SourceView::SelectAll() { SetSelection(0, m_buffer.Size(), false); }

// --- editing -----------------------------------------------------------------------------------

void SourceView::SetReadOnly(bool readOnly)
{
    // The input method is turned off as well, so composed text never arrives while read-only.
    m_readOnly = readOnly;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
}

void SourceView::Apply(size_t from, size_t to, std::u16string_view text)
{
    const int line = m_buffer.LineOf(from);
    const int removed = m_buffer.LineOf(to) - line;
    // If the buffer refuses the replacement, there is no repaint and no Edited.
    if (!m_buffer.Replace(from, to, text))
        return;
    int added = 0;
    for (char16_t c : text)
        added += c == u'\n';
    UpdateScrollRange();
    viewport()->update();
    Edited(line, removed, added);
}

void SourceView::Record(Step step)
{
    if (m_undoLimit == 0) {
        // Without undo the text cannot come back to its clean state but by saving.
        m_cleanAt = -1;
        return;
    }
    // `m_undo` holds undone steps beyond `m_undoCount` for Redo. A new step drops them; if the
    // clean point was among them, it can no longer be reached.
    if (m_undoCount < m_undo.size()) {
        m_undo.resize(m_undoCount);
        if (m_cleanAt > static_cast<long>(m_undoCount))
            m_cleanAt = -1;
    }
    // Steps merge only while the group is open and the last step does not end at the clean point,
    // so undo can still stop exactly at the saved text.
    if (m_groupOpen && m_undoCount > 0 && m_cleanAt != static_cast<long>(m_undoCount)) {
        Step& last = m_undo.back();
        // Typing merges when it continues where the last insertion ended. For example, "a" at 5
        // then "b" at 6 becomes one step inserting "ab" at 5.
        if (step.kind == StepKind::Typing && last.kind == step.kind && step.removed.empty() &&
            last.at + last.inserted.size() == step.at) {
            last.inserted += step.inserted;
            return;
        }
        // Backspace merges when it removes just before the last removal. For example, removing at
        // 4 and then at 3 gives one step at 3 with the text prepended.
        if (step.kind == StepKind::Backspace && last.kind == step.kind && step.at + step.removed.size() == last.at) {
            last.removed.insert(0, step.removed);
            last.at = step.at;
            return;
        }
        // Forward delete merges when it removes at the same offset again, appending the text.
        if (step.kind == StepKind::Delete && last.kind == step.kind && step.at == last.at) {
            last.removed += step.removed;
            return;
        }
    }
    m_undo.push_back(std::move(step));
    ++m_undoCount;
    // Past the limit the oldest step goes and the clean index moves down with it. A clean index of
    // 0 falls off the stack and becomes -1.
    if (m_undo.size() > m_undoLimit) {
        m_undo.erase(m_undo.begin());
        --m_undoCount;
        m_cleanAt = m_cleanAt > 0 ? m_cleanAt - 1 : -1;
    }
}

void SourceView::Replace(size_t from, size_t to, const std::u16string& text, StepKind kind)
{
    // Read-only views and empty replacements of empty ranges record nothing.
    if (m_readOnly || (from == to && text.empty()))
        return;
    // The new size, size - (to - from) + text.size(), must not exceed kMaxSize. The subtraction
    // form cannot overflow because the removed range lies inside the text.
    if (text.size() > TextBuffer::kMaxSize - (m_buffer.Size() - (to - from)))
        return;
    Step step;
    step.at = from;
    step.removed = m_buffer.Slice(from, to);
    step.inserted = text;
    step.anchorBefore = m_anchor;
    step.positionBefore = m_position;
    step.kind = kind;
    // Only typed, backspaced or deleted text without a line break keeps the group open. Since
    // SetSelection closes the group, it is reopened after the call.
    const bool keepGroup = kind != StepKind::Other && text.find(u'\n') == std::u16string::npos;
    Record(std::move(step));
    // The caret goes after the inserted text. It is set before Apply so Edited handlers already
    // see it, and SetSelection then scrolls to it.
    m_anchor = m_position = from + text.size();
    Apply(from, to, text);
    SetSelection(m_anchor, m_position);
    m_groupOpen = keepGroup;
}

void SourceView::InsertText(const QString& text)
{
    const std::u16string clean = CleanInput(text);
    // A single character over no selection is typing and merges with the keys before it. Pastes
    // and replaced selections are separate steps.
    const bool typing = clean.size() == 1 && !HasSelection();
    Replace(SelectionStart(), SelectionEnd(), clean, typing ? StepKind::Typing : StepKind::Other);
}

void SourceView::DeleteSelection()
{
    if (HasSelection())
        Replace(SelectionStart(), SelectionEnd(), {}, StepKind::Other);
}

void SourceView::Undo()
{
    if (m_readOnly || !CanUndo())
        return;
    const Step& s = m_undo[--m_undoCount];
    // Puts the removed text back over the inserted range and restores the selection held before
    // the step.
    Apply(s.at, s.at + s.inserted.size(), s.removed);
    SetSelection(s.anchorBefore, s.positionBefore);
}

void SourceView::Redo()
{
    if (m_readOnly || !CanRedo())
        return;
    const Step& s = m_undo[m_undoCount++];
    // Reapplies the step and leaves a bare caret after the inserted text.
    Apply(s.at, s.at + s.removed.size(), s.inserted);
    const size_t end = s.at + s.inserted.size();
    SetSelection(end, end);
}

void SourceView::MarkClean()
{
    // The clean index is the undo count of the saved text; undo or redo back to it means
    // unmodified.
    m_cleanAt = static_cast<long>(m_undoCount);
    m_groupOpen = false;
}

void SourceView::Copy() const
{
    if (HasSelection())
        QApplication::clipboard()->setText(SelectedText());
}

void SourceView::Cut()
{
    if (m_readOnly || !HasSelection())
        return;
    Copy();
    DeleteSelection();
}

void SourceView::Paste()
{
    if (m_readOnly)
        return;
    const QString text = QApplication::clipboard()->text();
    if (!text.isEmpty())
        InsertText(text);
}

// --- keys --------------------------------------------------------------------------------------

bool SourceView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Editing keys belong to the editor while it has the focus.
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift and the keypad modifier are ignored. The editor claims plain or Ctrl editing and
        // navigation keys, printable text, and its Ctrl commands before window shortcuts can take
        // them.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        const int k = key->key();
        const bool plain = mods == Qt::NoModifier;
        const bool ctrl = mods == Qt::ControlModifier;
        const bool navigation = k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down ||
                                k == Qt::Key_Home || k == Qt::Key_End || k == Qt::Key_PageUp || k == Qt::Key_PageDown;
        const bool editing = k == Qt::Key_Backspace || k == Qt::Key_Delete || k == Qt::Key_Return ||
                             k == Qt::Key_Enter || k == Qt::Key_Tab || k == Qt::Key_Insert;
        const bool typed = plain && !key->text().isEmpty() && key->text()[0].isPrint();
        const bool command = ctrl && (k == Qt::Key_Z || k == Qt::Key_Y || k == Qt::Key_A || k == Qt::Key_C ||
                                      k == Qt::Key_X || k == Qt::Key_V || k == Qt::Key_Insert);
        if (typed || command || ((plain || ctrl) && (navigation || editing))) {
            event->accept();
            return true;
        }
    }
    const bool result = QAbstractScrollArea::event(event);
    // The highlight rectangle is drawn after the base class painted the frame, so it lies on top
    // of it.
    if (event->type() == QEvent::Paint && hasFocus()) {
        // The focus frame over the frame the style drew.
        QPainter p(this);
        p.setPen(palette().color(QPalette::Highlight));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    return result;
}

bool SourceView::focusNextPrevChild(bool next)
{
    // Tab is typed into the text unless it cannot be edited.
    return m_readOnly ? QAbstractScrollArea::focusNextPrevChild(next) : false;
}

// --- keys ------------------------------------------------------------------------------------

// A key press as the actions see it; the keypad modifier does not count, Meta counts as Alt.
struct SourceView::KeyPress {
    int key = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// When an action of the key table applies.
enum class SourceView::KeyWhen {
    Always,    // moving the caret, whatever the modifiers
    Command,   // Ctrl without Alt: undo, clipboard, select all
    ShiftKey,  // Shift without Ctrl: the older clipboard keys
    Editable,  // the text can be edited: deleting, new lines, tabs
};

// The table is searched in order and one key may appear more than once. Shift+Delete matches the
// ShiftKey entry and cuts, while plain or Ctrl Delete reaches the Editable entry. A key with no
// matching entry, or whose actions all answer false, returns false.
bool SourceView::RunKeyAction(const KeyPress& press)
{
    // An action answers false when the key is not its after all (Ctrl+Tab goes on).
    using Action = bool (*)(SourceView& view, const KeyPress& press);
    struct Entry {
        int key;
        KeyWhen when;
        Action run;
    };
    static const Entry kTable[] = {
        {Qt::Key_Left, KeyWhen::Always, [](SourceView& v, const KeyPress& p) { return v.MoveSideways(p, -1); }},
        {Qt::Key_Right, KeyWhen::Always, [](SourceView& v, const KeyPress& p) { return v.MoveSideways(p, 1); }},
        {Qt::Key_Up, KeyWhen::Always, [](SourceView& v, const KeyPress& p) { return v.MoveLines(p, -1); }},
        {Qt::Key_Down, KeyWhen::Always, [](SourceView& v, const KeyPress& p) { return v.MoveLines(p, 1); }},
        {Qt::Key_PageUp, KeyWhen::Always, [](SourceView& v, const KeyPress& p) { return v.MovePage(p, -1); }},
        {Qt::Key_PageDown, KeyWhen::Always, [](SourceView& v, const KeyPress& p) { return v.MovePage(p, 1); }},
        {Qt::Key_Home, KeyWhen::Always, [](SourceView& v, const KeyPress& p) { return v.MoveHome(p); }},
        {Qt::Key_End, KeyWhen::Always, [](SourceView& v, const KeyPress& p) { return v.MoveEnd(p); }},
        {Qt::Key_Z, KeyWhen::Command, [](SourceView& v, const KeyPress& p) { p.shift ? v.Redo() : v.Undo(); return true; }},
        {Qt::Key_Y, KeyWhen::Command, [](SourceView& v, const KeyPress&) { v.Redo(); return true; }},
        {Qt::Key_A, KeyWhen::Command, [](SourceView& v, const KeyPress&) { v.SelectAll(); return true; }},
        {Qt::Key_C, KeyWhen::Command, [](SourceView& v, const KeyPress&) { v.Copy(); return true; }},
        {Qt::Key_Insert, KeyWhen::Command, [](SourceView& v, const KeyPress&) { v.Copy(); return true; }},
        {Qt::Key_X, KeyWhen::Command, [](SourceView& v, const KeyPress&) { v.Cut(); return true; }},
        {Qt::Key_V, KeyWhen::Command, [](SourceView& v, const KeyPress&) { v.Paste(); return true; }},
        {Qt::Key_Delete, KeyWhen::ShiftKey, [](SourceView& v, const KeyPress&) { v.Cut(); return true; }},
        {Qt::Key_Insert, KeyWhen::ShiftKey, [](SourceView& v, const KeyPress&) { v.Paste(); return true; }},
        {Qt::Key_Backspace, KeyWhen::Editable, [](SourceView& v, const KeyPress& p) { return v.DeleteBackward(p); }},
        {Qt::Key_Delete, KeyWhen::Editable, [](SourceView& v, const KeyPress& p) { return v.DeleteForward(p); }},
        {Qt::Key_Return, KeyWhen::Editable, [](SourceView& v, const KeyPress&) { return v.BreakLine(); }},
        {Qt::Key_Enter, KeyWhen::Editable, [](SourceView& v, const KeyPress&) { return v.BreakLine(); }},
        {Qt::Key_Tab, KeyWhen::Editable, [](SourceView& v, const KeyPress& p) { return v.TypeTab(p); }},
    };
    for (const Entry& entry : kTable) {
        if (entry.key != press.key || !KeyApplies(entry.when, press))
            continue;
        if (entry.run(*this, press))
            return true;
    }
    return false;
}

// Whether an entry's condition holds for this press; read-only views block only Editable entries.
bool SourceView::KeyApplies(KeyWhen when, const KeyPress& press) const
{
    switch (when) {
    case KeyWhen::Always:
        return true;
    case KeyWhen::Command:
        return press.ctrl && !press.alt;
    case KeyWhen::ShiftKey:
        return press.shift && !press.ctrl;
    case KeyWhen::Editable:
        return !m_readOnly;
    }
    return false;
}

void SourceView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    KeyPress press;
    press.key = event->key();
    press.shift = (mods & Qt::ShiftModifier) != 0;
    press.ctrl = (mods & Qt::ControlModifier) != 0;
    // Meta counts as Alt, so Meta combinations are neither typed nor taken as commands.
    press.alt = (mods & (Qt::AltModifier | Qt::MetaModifier)) != 0;
    if (RunKeyAction(press))
        return;
    const QString text = event->text();
    // Printable text is typed only without Ctrl or Alt; everything else goes to the base class.
    if (!m_readOnly && !press.ctrl && !press.alt && !text.isEmpty() && text[0].isPrint()) {
        InsertText(text);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool SourceView::MoveSideways(const KeyPress& press, int direction)
{
    // Without Shift, an existing selection collapses to its start or end and the caret does not
    // step further.
    if (HasSelection() && !press.shift)
        MoveCaret(direction < 0 ? SelectionStart() : SelectionEnd(), false);
    else if (direction < 0)
        MoveCaret(press.ctrl ? WordLeft(m_position) : PreviousBoundary(m_position), press.shift);
    else
        MoveCaret(press.ctrl ? WordRight(m_position) : NextBoundary(m_position), press.shift);
    return true;
}

bool SourceView::MoveLines(const KeyPress& press, int direction)
{
    // Ctrl+Up and Ctrl+Down scroll one line and leave the caret where it is.
    if (press.ctrl) {
        verticalScrollBar()->setValue(FirstVisibleLine() + direction);
        return true;
    }
    m_preferredX = PreferredX();
    MoveCaret(VerticalMove(direction), press.shift);
    return true;
}

bool SourceView::MovePage(const KeyPress& press, int direction)
{
    // Moves one line less than a page, so one line from the old view stays in sight. The target is
    // computed before scrolling because VerticalMove works from the current first visible line,
    // then the view scrolls the same amount so the caret keeps its row.
    const int lines = direction * std::max(1, VisibleLineCount() - 1);
    m_preferredX = PreferredX();
    const size_t target = VerticalMove(lines);
    verticalScrollBar()->setValue(FirstVisibleLine() + lines);
    MoveCaret(target, press.shift);
    return true;
}

bool SourceView::MoveHome(const KeyPress& press)
{
    if (press.ctrl) {
        MoveCaret(0, press.shift);
        return true;
    }
    // First to the first non-blank character, then to the start of the line.
    const int line = m_buffer.LineOf(m_position);
    const size_t start = m_buffer.LineStart(line);
    size_t text = start;
    while (text < m_buffer.LineEnd(line) && (m_buffer.At(text) == u' ' || m_buffer.At(text) == u'\t'))
        ++text;
    // Toggles between the first non-blank character and the line start. In "    foo", the caret at
    // 9 goes to 4 and the caret at 4 goes to 0.
    MoveCaret(m_position == text ? start : text, press.shift);
    return true;
}

bool SourceView::MoveEnd(const KeyPress& press)
{
    // Ctrl+End goes to the end of the text, plain End to the end of the caret's line.
    MoveCaret(press.ctrl ? m_buffer.Size() : m_buffer.LineEnd(m_buffer.LineOf(m_position)), press.shift);
    return true;
}

bool SourceView::DeleteBackward(const KeyPress& press)
{
    if (HasSelection())
        DeleteSelection();
    else if (m_position > 0)
        Replace(press.ctrl ? WordLeft(m_position) : PreviousBoundary(m_position), m_position, {}, StepKind::Backspace);
    return true;
}

bool SourceView::DeleteForward(const KeyPress& press)
{
    if (HasSelection())
        DeleteSelection();
    else if (m_position < m_buffer.Size())
        Replace(m_position, press.ctrl ? WordRight(m_position) : NextBoundary(m_position), {}, StepKind::Delete);
    return true;
}

bool SourceView::BreakLine()
{
    // The new line takes the indentation of the line it was split from.
    const size_t from = SelectionStart();
    std::u16string text = u"\n";
    // Only blanks before the selection start are copied. With the caret inside the indentation of
    // "\t  x", after the tab, the new line gets just "\t".
    for (size_t at = m_buffer.LineStart(m_buffer.LineOf(from));
         at < from && (m_buffer.At(at) == u' ' || m_buffer.At(at) == u'\t'); ++at)
        text += m_buffer.At(at);
    Replace(from, SelectionEnd(), text, StepKind::Other);
    return true;
}

bool SourceView::TypeTab(const KeyPress& press)
{
    // Ctrl+Tab and Alt+Tab answer false so they go on to the base class.
    if (press.ctrl || press.alt)
        return false;
    Replace(SelectionStart(), SelectionEnd(), u"\t", StepKind::Typing);
    return true;
}

void SourceView::inputMethodEvent(QInputMethodEvent* event)
{
    // Only committed text is inserted; preedit text is not shown.
    if (!m_readOnly && !event->commitString().isEmpty())
        InsertText(event->commitString());
    event->accept();
}

QVariant SourceView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return !m_readOnly;
    case Qt::ImCursorRectangle:
        // In the view's coordinates, so the input method can place its window at the caret.
        return CaretRect().translated(viewport()->pos());
    case Qt::ImFont:
        return font();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// --- mouse -------------------------------------------------------------------------------------

void SourceView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const size_t at = PositionAt(event->position().toPoint());
    m_dragging = true;
    // A Shift-click extends the selection from its anchor; a plain click drops a bare caret.
    MoveCaret(at, (event->modifiers() & Qt::ShiftModifier) != 0);
}

void SourceView::DragTo(QPoint point)
{
    MoveCaret(PositionAt(point), true);
}

void SourceView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    m_dragPoint = event->position().toPoint();
    DragTo(m_dragPoint);
    // Outside the view the text keeps scrolling towards the mouse.
    if (viewport()->rect().contains(m_dragPoint))
        m_dragScroll.stop();
    else if (!m_dragScroll.isActive())
        m_dragScroll.start();
}

void SourceView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        m_dragScroll.stop();
        // Where the platform has a selection clipboard, a finished mouse selection is put there as
        // well.
        if (HasSelection() && QApplication::clipboard()->supportsSelection())
            QApplication::clipboard()->setText(SelectedText(), QClipboard::Selection);
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void SourceView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The word under the mouse.
    size_t from = PositionAt(event->position().toPoint());
    size_t to = from;
    // Grows in both directions over word characters. Off a word, `from` equals `to` and the result
    // is a bare caret.
    while (from > 0 && IsWord(m_buffer.At(from - 1)))
        --from;
    while (to < m_buffer.Size() && IsWord(m_buffer.At(to)))
        ++to;
    SetSelection(from, to);
}

QMenu* SourceView::EditMenu()
{
    auto* menu = new QMenu(this);
    // The menu deletes itself once closed, so each popup builds a fresh one with up-to-date
    // enabled states.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto add = [&](const QString& text, QKeySequence::StandardKey key, bool enabled, auto fn) {
        QAction* a = menu->addAction(text, this, fn);
        a->setShortcut(QKeySequence(key));
        a->setEnabled(enabled);
    };
    // Undo and Redo are offered only when undo is kept at all.
    if (m_undoLimit > 0) {
        add(tr("&Undo"), QKeySequence::Undo, !m_readOnly && CanUndo(), [this] { Undo(); });
        add(tr("&Redo"), QKeySequence::Redo, !m_readOnly && CanRedo(), [this] { Redo(); });
        menu->addSeparator();
    }
    add(tr("Cu&t"), QKeySequence::Cut, !m_readOnly && HasSelection(), [this] { Cut(); });
    add(tr("&Copy"), QKeySequence::Copy, HasSelection(), [this] { Copy(); });
    add(tr("&Paste"), QKeySequence::Paste, !m_readOnly && !QApplication::clipboard()->text().isEmpty(),
        [this] { Paste(); });
    add(tr("Delete"), QKeySequence::Delete, !m_readOnly && HasSelection(), [this] { DeleteSelection(); });
    menu->addSeparator();
    add(tr("Select All"), QKeySequence::SelectAll, m_buffer.Size() > 0, [this] { SelectAll(); });
    return menu;
}

void SourceView::contextMenuEvent(QContextMenuEvent* event)
{
    EditMenu()->popup(event->globalPos());
}

void SourceView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    RestartBlink();
    update();
}

void SourceView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_blink.stop();
    // With the focus lost the caret is hidden and stops blinking. update() repaints the focus
    // frame drawn in event().
    m_caretOn = false;
    viewport()->update();
    update();
}

// --- painting ----------------------------------------------------------------------------------

// Paints the pieces of one line: runs of characters that share a look and selection, the
// backgrounds of tabs, the selected line break. Columns become pixels as the view's pitch says.
class SourceLinePainter {
public:
    // Selection colours follow the view's focus, so a selection looks inactive in an unfocused
    // pane.
    SourceLinePainter(QPainter& painter, const SourceView& view, int left, qreal charWidth)
        : m_painter(painter), m_left(left), m_charWidth(charWidth)
    {
        const QPalette::ColorGroup group = view.hasFocus() ? QPalette::Active : QPalette::Inactive;
        m_selectionBack = view.palette().color(group, QPalette::Highlight);
        m_selectionText = view.palette().color(group, QPalette::HighlightedText);
    }

    // The box of `columns` columns from `column` in the line at `y`.
    QRect Cells(int column, int columns, int y, int lineHeight) const
    {
        // Both edges are rounded separately, so adjacent boxes meet without gaps or overlap. With
        // a pitch of 7.5, column 1 starts at 8 and column 2 at 15.
        return QRect(m_left + ColumnX(column), y, ColumnX(column + columns) - ColumnX(column), lineHeight);
    }

    // The background of a box: the selection's, else the mark's (a look's background), if any.
    void FillBackground(const QRect& box, const SourceView::Look& look, bool selected) const
    {
        if (selected)
            m_painter.fillRect(box, m_selectionBack);
        else if (look.background.isValid())
            m_painter.fillRect(box, look.background);
    }

    void FillSelected(const QRect& box) const { m_painter.fillRect(box, m_selectionBack); }

    // Characters of one look at `column`, their background first.
    void DrawText(const QString& text, int column, const QRect& box, const SourceView::Look& look, const QFont& font,
                  bool selected, int baseline) const
    {
        FillBackground(box, look, selected);
        m_painter.setFont(font);
        m_painter.setPen(selected ? m_selectionText : look.text);
        // The text itself is placed at the unrounded column position on the baseline.
        m_painter.drawText(QPointF(m_left + column * m_charWidth, baseline), text);
    }

private:
    int ColumnX(int column) const { return qRound(column * m_charWidth); }

    QPainter& m_painter;
    int m_left;
    qreal m_charWidth;
    QColor m_selectionBack;
    QColor m_selectionText;
};

void SourceView::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    p.fillRect(event->rect(), palette().color(QPalette::Base));
    SourceLinePainter painter(p, *this, TextLeft(), m_charWidth);
    const int first = FirstVisibleLine();
    std::u16string scratch;
    int widest = m_widestColumns;
    // Paints rows from the first visible line until the text or the viewport ends, collecting the
    // widest column count measured.
    for (int row = 0; first + row < LineCount() && row * m_lineHeight < viewport()->height(); ++row)
        widest = std::max(widest, PaintLine(painter, first + row, row * m_lineHeight, scratch));
    PaintCaret(p);
    if (widest > m_widestColumns) {
        // Tabs made a line wider than its units: the scroll range follows.
        m_widestColumns = widest;
        // A line wider than known widens the scroll range after this paint ends, through the event
        // loop, not during the paint.
        QTimer::singleShot(0, this, [this] { UpdateScrollRange(); });
    }
}

// Paints one line as runs of characters that share a look and selected state. Tabs paint only
// their background and split runs. Characters left of the view are skipped, and painting stops at
// the right edge. Returns the columns measured, which is the full width when the line was painted
// to its end.
int SourceView::PaintLine(const SourceLinePainter& painter, int line, int y, std::u16string& scratch) const
{
    const int left = TextLeft();
    const int width = viewport()->width();
    const size_t selFrom = SelectionStart();
    const size_t selTo = SelectionEnd();
    const std::u16string_view text = m_buffer.Line(line, scratch);
    const std::vector<uint8_t>* looks = LineLooks(line);
    const size_t start = m_buffer.LineStart(line);
    int column = 0;
    TextRun run;
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const int x = left + ColumnX(column);
        if (x > width)
            break;
        const char16_t c = text[i];
        const int w = Advance(text, i, column);
        // Characters beyond the subclass's looks, or lines without looks, use look 0.
        const uint8_t look = looks && i < looks->size() ? (*looks)[i] : 0;
        const bool selected = start + i >= selFrom && start + i < selTo;
        // Characters wholly left of the view still advance the column, so tab widths stay right.
        if (left + ColumnX(column + w) < 0) {
            column += w;
            continue;
        }
        if (c == u'\t') {
            PaintRun(painter, run, y);
            painter.FillBackground(painter.Cells(column, w, y, m_lineHeight), m_looks[look], selected);
            column += w;
            continue;
        }
        // A zero-width low half never closes a run, so it is drawn together with its high half.
        if (!run.text.isEmpty() && w > 0 && (look != run.look || selected != run.selected))
            PaintRun(painter, run, y);
        if (run.text.isEmpty()) {
            run.column = column;
            run.look = look;
            run.selected = selected;
        }
        run.text += QChar(c);
        run.columns += w;
        column += w;
    }
    PaintRun(painter, run, y);
    if (i == text.size()) {
        // The line break, when selected, shows as one selected column.
        const size_t end = start + text.size();
        // Selected when the selection runs past the line end, which the break occupies.
        if (end >= selFrom && end < selTo)
            painter.FillSelected(painter.Cells(column, 1, y, m_lineHeight));
    } else if (text.size() < kMeasureLimit) {
        for (; i < text.size(); ++i)
            column += Advance(text, i, column);
    }
    return column;
}

void SourceView::PaintRun(const SourceLinePainter& painter, TextRun& run, int y) const
{
    if (run.text.isEmpty())
        return;
    const Look& look = m_looks[run.look];
    // The font is chosen by the same bold = 1, italic = 2 index UpdateMetrics built. The baseline
    // is the row top plus the font ascent.
    painter.DrawText(run.text, run.column, painter.Cells(run.column, run.columns, y, m_lineHeight), look,
                     m_fonts[(look.bold ? 1 : 0) + (look.italic ? 2 : 0)], run.selected, y + m_ascent);
    run.text.clear();
    run.columns = 0;
}

void SourceView::PaintCaret(QPainter& p) const
{
    // The caret shows only in the focused view, during the on half of its blink.
    if (!hasFocus() || !m_caretOn)
        return;
    const QRect caret = CaretRect();
    p.fillRect(QRect(caret.x() + 1, caret.y(), 1, caret.height()), palette().color(QPalette::Text));
}

}  // namespace velmark
