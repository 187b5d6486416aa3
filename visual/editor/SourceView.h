#pragma once
// A plain text view and editor over a TextBuffer: the text is held once and only the visible
// lines are painted, in a fixed-pitch font, each character in the look its line was given (a
// colour, an optional background, bold or italic), the selection drawn over the looks. It has
// what users expect of an editor: a blinking caret, mouse and keyboard selection, typing, cut,
// copy and paste through the usual keys and a context menu, undo and redo of grouped steps,
// horizontal scrolling for long lines. Subclasses fill the buffer, give lines their looks and
// hear of edits, selections and scrolling through the virtual functions.
#include "visual/editor/TextBuffer.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QMenu;
class QPainter;

namespace velmark {

class SourceLinePainter;

class SourceView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // How a character is drawn; an invalid background leaves the window colour.
    struct Look {
        QColor text;
        QColor background;
        bool bold = false;
        bool italic = false;
    };

    explicit SourceView(QWidget* parent = nullptr);
    ~SourceView() override;

    // Look 0 is the default of characters without a look of their own.
    void SetLook(uint8_t look, const Look& style);

    int LineCount() const { return m_buffer.LineCount(); }
    size_t LineStart(int line) const { return m_buffer.LineStart(line); }
    int LineOfPosition(size_t position) const { return m_buffer.LineOf(position); }
    QString LineText(int line) const;
    QString PlainText() const;

    // The caret and the selection: positions in the text, the selection runs from the anchor to
    // the caret.
    size_t Position() const { return m_position; }
    size_t Anchor() const { return m_anchor; }
    bool HasSelection() const { return m_anchor != m_position; }
    size_t SelectionStart() const { return std::min(m_anchor, m_position); }
    size_t SelectionEnd() const { return std::max(m_anchor, m_position); }
    QString SelectedText() const;
    // Selects [anchor, position) (the caret at `position`); `show` scrolls the caret into view.
    void SetSelection(size_t anchor, size_t position, bool show = true);
    void SelectAll();

    int FirstVisibleLine() const;
    void ScrollToLine(int line);
    // Lines that fit wholly into the view (at least 1).
    int VisibleLineCount() const;

    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);

    // Edits as the user makes them: undoable, reported through Edited.
    void InsertText(const QString& text);  // replaces the selection
    void DeleteSelection();
    void Undo();
    void Redo();
    bool CanUndo() const { return m_undoCount > 0; }
    // Steps kept for undo (1000 unless set); 0 switches undo off.
    void SetUndoLimit(size_t limit) { m_undoLimit = limit; }
    bool CanRedo() const { return m_undoCount < m_undo.size(); }
    void Cut();
    void Copy() const;
    void Paste();

    // The text is as it was when last marked clean (also after undoing back to it).
    bool AtCleanState() const { return m_cleanAt == static_cast<long>(m_undoCount); }
    void MarkClean();

protected:
    TextBuffer& Buffer() { return m_buffer; }
    const TextBuffer& Buffer() const { return m_buffer; }
    // After the buffer was emptied or filled anew: the caret at the start, no undo steps, clean.
    void TextReset();
    // After lines were appended to the buffer directly (filling).
    void TextAppended();

    // The looks of a line's characters (null, or shorter than the line: look 0 for the rest).
    virtual const std::vector<uint8_t>* LineLooks(int line) const;
    // The text changed at `line`: `removedLines` line breaks went, `addedLines` came.
    virtual void Edited(int line, int removedLines, int addedLines);
    virtual void SelectionChanged();
    // The view was scrolled or resized.
    virtual void ViewMoved();

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    enum class StepKind { Typing, Backspace, Delete, Other };
    struct Step {
        size_t at = 0;
        std::u16string removed;
        std::u16string inserted;
        size_t anchorBefore = 0;
        size_t positionBefore = 0;
        StepKind kind = StepKind::Other;
    };

    void UpdateMetrics();
    void UpdateScrollRange();
    int TextLeft() const;  // x of column 0 in the viewport
    int ColumnOf(int line, size_t index) const;
    size_t PositionAt(QPoint point) const;
    QRect CaretRect() const;
    void EnsureCaretVisible();
    void MoveCaret(size_t position, bool extend);
    void RestartBlink();
    size_t PreviousBoundary(size_t position) const;
    size_t NextBoundary(size_t position) const;
    size_t WordLeft(size_t position) const;
    size_t WordRight(size_t position) const;
    // The x of vertical moves: kept from the first of a run of them, else the caret's.
    int PreferredX() const;
    size_t VerticalMove(int lines) const;
    // Keys from a table of actions, tried in its order (RunKeyAction); what none takes is typed.
    struct KeyPress;
    enum class KeyWhen;
    bool RunKeyAction(const KeyPress& press);
    bool KeyApplies(KeyWhen when, const KeyPress& press) const;
    bool MoveSideways(const KeyPress& press, int direction);
    bool MoveLines(const KeyPress& press, int direction);
    bool MovePage(const KeyPress& press, int direction);
    bool MoveHome(const KeyPress& press);
    bool MoveEnd(const KeyPress& press);
    bool DeleteBackward(const KeyPress& press);
    bool DeleteForward(const KeyPress& press);
    bool BreakLine();
    bool TypeTab(const KeyPress& press);
    void Replace(size_t from, size_t to, const std::u16string& text, StepKind kind);
    void Apply(size_t from, size_t to, std::u16string_view text);
    void Record(Step step);
    void DragTo(QPoint point);
    // Painting: a line's runs of characters that share a look and selection, the caret.
    struct TextRun {
        QString text;
        int column = 0;
        int columns = 0;
        uint8_t look = 0;
        bool selected = false;
    };
    int PaintLine(const SourceLinePainter& painter, int line, int y, std::u16string& scratch) const;  // its columns
    void PaintRun(const SourceLinePainter& painter, TextRun& run, int y) const;
    void PaintCaret(QPainter& p) const;
    QMenu* EditMenu();

    TextBuffer m_buffer;
    std::array<Look, 256> m_looks;
    std::array<QFont, 4> m_fonts;  // regular, bold, italic, bold italic
    int m_lineHeight = 1;
    int m_ascent = 0;
    qreal m_charWidth = 1;  // the font's pitch
    int ColumnX(int column) const { return qRound(column * m_charWidth); }
    int m_widestColumns = 0;  // widest line seen, in columns (tabs expanded)
    size_t m_anchor = 0;
    size_t m_position = 0;
    int m_preferredX = -1;  // of vertical moves, in pixels from column 0
    bool m_readOnly = false;
    bool m_caretOn = true;
    bool m_dragging = false;
    QPoint m_dragPoint;
    QTimer m_blink;
    QTimer m_dragScroll;
    std::vector<Step> m_undo;
    size_t m_undoCount = 0;  // steps applied; the rest can be redone
    size_t m_undoLimit = 1000;
    long m_cleanAt = 0;      // the undo count of the clean text, -1 when it cannot come back
    bool m_groupOpen = false;
};

}  // namespace velmark
