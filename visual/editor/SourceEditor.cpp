/*
 * Shows one side's XML file in a source view: it reads and decodes the file in timed slices, maps
 * each line to an element of the parsed document, and colours the visible lines on demand. A
 * single zero-interval timer runs the reading (FillStep, while m_file is open) and then the
 * mapping (MapStep, while m_mapping), so each slice returns to the event loop. FinishFill then
 * allows editing unless the text could not be read whole or decoded without invalid bytes, and
 * emits filled. Colouring runs from a queued single shot: ColorVisible picks a start element from
 * the line map, runs ColorSource and caches the looks of each line in m_lineLooks. Edits shift
 * both the line map and the cached looks, so they stay aligned with the text.
 */
#include "visual/editor/SourceEditor.h"

#include "engine/model/TreeWalk.h"
#include "platform/FileAccess.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cerrno>

namespace velmark {
namespace {

constexpr qint64 kChunkBytes = 256 * 1024;
constexpr int kFillSliceMs = 40;     // filling yields to the event loop this often
constexpr int kColorLines = 32;      // lines of one colouring pass beyond the first visible one
constexpr int kMaxPassLines = 3000;  // a pass starting further back does not know its elements
constexpr size_t kMaxColoredColumns = 20000;  // of a very long line

QColor Rgb(int r, int g, int b) { return QColor(r, g, b); }

// The looks of the token kinds, with and without the difference colours.
void SetTokenLooks(SourceView& view)
{
    struct Style {
        QColor color;
        bool bold;
        bool italic;
    };
    const Style styles[] = {
        {Rgb(0, 32, 127), false, false},  // markup, names
        {Rgb(0, 0, 0), false, false},     // text and CDATA content
        {Rgb(32, 0, 0), true, false},     // attribute values
        {Rgb(32, 127, 32), true, true},   // references
        {Rgb(32, 66, 66), true, false},   // the word CDATA
        {Rgb(0, 32, 99), true, false},    // processing instructions
        {Rgb(66, 66, 66), false, true},   // comments
    };
    // Registers 7 token kinds times 2, under the same look values that ColorSource produces: kind
    // alone, or kind plus kDifferenceBit.
    for (int i = 0; i < 7; ++i) {
        for (int difference = 0; difference < 2; ++difference) {
            SourceView::Look look;
            look.text = difference ? Rgb(99, 0, 0) : styles[i].color;
            if (difference)
                look.background = Rgb(255, 207, 207);
            look.bold = styles[i].bold;
            look.italic = styles[i].italic;
            view.SetLook(static_cast<uint8_t>(i | (difference ? kDifferenceBit : 0)), look);
        }
    }
}

}  // namespace

SourceEditor::SourceEditor(int side, QWidget* parent) : SourceView(parent), m_side(side)
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    setFont(font);
    SetTokenLooks(*this);
    // A timer, not a queued call: other timers of the window run between the steps.
    m_step.setSingleShot(true);
    m_step.setInterval(0);
    connect(&m_step, &QTimer::timeout, this, [this] {
        if (m_file)
            FillStep();
        else if (m_mapping)
            MapStep();
    });
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

SourceEditor::~SourceEditor() = default;

// Drops the file, the document and all derived state, and empties the text. The swap frees the
// memory of the line map, not only its contents.
void SourceEditor::Forget()
{
    m_step.stop();
    m_file.reset();
    m_decoder.reset();
    m_carry.clear();
    m_document = nullptr;
    m_mapping = false;
    m_mapNext = nullptr;
    m_filled = false;
    m_unreadable = false;
    std::vector<const XMLNode*>().swap(m_lineMap);
    m_lineLooks.clear();
    m_path.clear();
    Buffer().Clear();
    TextReset();
    SetModified(false);
}

// Before filling has finished there is nothing worth keeping, so everything is dropped. After it,
// the text stays and only the links to the document are cut.
void SourceEditor::Detach()
{
    if (!m_filled) {
        Forget();
        return;
    }
    m_document = nullptr;
    m_mapping = false;
    m_mapNext = nullptr;
    // Every line keeps its place in the map, with no element: edits still move the lines.
    std::fill(m_lineMap.begin(), m_lineMap.end(), nullptr);
    m_lineLooks.clear();
    viewport()->update();
}

bool SourceEditor::Fill(const QString& path, const XMLTree& document, int& error)
{
    Forget();
    int fd = -1;
    if (const int failure = OpenForReading(path.toStdString(), fd); failure != 0) {
        error = failure;
        return false;
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        CloseDescriptor(fd);
        error = EIO;
        return false;
    }
    // The file is closed when the local pointer goes out of scope, and no state has been changed
    // yet.
    if (static_cast<quint64>(file->size()) > TextBuffer::kMaxSize) {
        error = EFBIG;
        return false;
    }
    m_path = path;
    m_document = &document;
    // The format is sensed from up to 1024 leading bytes, with the document's declared encoding as
    // a hint. Any byte order mark is then skipped so that it does not reach the decoder.
    m_format = SourceFormat::Sense(file->peek(1024).toStdString(), document.encoding);
    file->skip(static_cast<qint64>(m_format.markLength));
    m_file = std::move(file);
    m_decoder = std::make_unique<SourceDecoder>(m_format.encoding.codePage);
    m_firstChunk = true;
    SetReadOnly(true);
    // Every character takes at most one unit per byte: the text never moves while it is read.
    Buffer().Reserve(static_cast<size_t>(m_file->size()) - m_format.markLength + 1);
    // The lines show as they arrive.
    FillStep();
    return true;
}

void SourceEditor::FillStep()
{
    if (!m_file)
        return;
    QElapsedTimer slice;
    slice.start();
    std::u16string text;
    while (m_file) {
        const QByteArray bytes = m_file->read(kChunkBytes);
        // A short read only counts as the end when the file is also at its end.
        const bool last = bytes.size() < kChunkBytes && m_file->atEnd();
        text.assign(m_carry);  // keeps the room of the last chunk
        m_carry.clear();
        m_decoder->Feed(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), last, text);
        if (m_firstChunk && (!text.empty() || last)) {
            m_format.encoding.lineEnd = DetectLineEnd(text);
            m_firstChunk = false;
        }
        // A carriage return at the end of a chunk waits: its line feed may follow.
        if (!last && !text.empty() && text.back() == u'\r') {
            text.pop_back();
            m_carry = u"\r";
        }
        // The editor holds every line break as a line feed.
        size_t out = TextBuffer::Find(text, u'\r');
        for (size_t i = out; i < text.size(); ++i) {
            if (text[i] == u'\r') {
                if (i + 1 < text.size() && text[i + 1] == u'\n')
                    continue;
                text[out++] = u'\n';
            } else {
                text[out++] = text[i];
            }
        }
        if (out != std::u16string::npos)
            text.resize(out);
        if (!Buffer().Append(text)) {
            // Larger than an editor holds: what was read is shown, not edited.
            m_unreadable = true;
            m_file.reset();
        }
        // The slice stops either at the end of the file or after about 40 ms, whichever comes
        // first.
        if (last)
            m_file.reset();
        else if (slice.elapsed() >= kFillSliceMs)
            break;
    }
    TextAppended();
    // More to read: the timer brings the next slice after pending events.
    if (m_file) {
        m_step.start();
        return;
    }
    // The line map is built in steps of its own.
    m_lineMap.assign(static_cast<size_t>(LineCount()), nullptr);
    m_mapNext = m_document->root;
    m_mapping = true;
    // A small file is done at once.
    if (slice.elapsed() < kFillSliceMs / 2)
        MapStep();
    else
        m_step.start();
}

void SourceEditor::MapStep()
{
    if (!m_mapping)
        return;
    QElapsedTimer slice;
    slice.start();
    const size_t lines = m_lineMap.size();
    // The elapsed time is checked only every 4096 nodes, to keep the timer cheap. Each line keeps
    // the first element recorded on it.
    for (int count = 1; m_mapNext; ++count) {
        const XMLNode& n = *m_mapNext;
        if (n.line >= 0 && static_cast<size_t>(n.line) < lines && !m_lineMap[static_cast<size_t>(n.line)])
            m_lineMap[static_cast<size_t>(n.line)] = &n;
        m_mapNext = NextInDocumentOrder(m_mapNext);
        if (count % 4096 == 0 && m_mapNext && slice.elapsed() >= kFillSliceMs) {
            m_step.start();
            return;
        }
    }
    m_mapping = false;
    FillLineMapGaps();
    FinishFill();
}

void SourceEditor::FinishFill()
{
    // Invalid bytes in the decoded text also make the text read-only.
    m_unreadable = m_unreadable || m_decoder->Invalid() > 0;
    m_decoder.reset();
    TextReset();
    SetReadOnly(m_unreadable);
    SetModified(false);
    m_filled = true;
    emit filled();
    ScheduleColoring();
}

// Same map as MapStep builds, but done in one go.
void SourceEditor::BuildLineMap()
{
    const int lines = LineCount();
    m_lineMap.assign(static_cast<size_t>(lines), nullptr);
    if (!m_document || !m_document->root)
        return;
    ForEachPreOrder(m_document->root, [this, lines](XMLNode& n) {
        if (n.line >= 0 && n.line < lines && !m_lineMap[static_cast<size_t>(n.line)])
            m_lineMap[static_cast<size_t>(n.line)] = &n;
    });
    FillLineMapGaps();
}

// Each line without an element of its own takes the last element recorded at or above it. Lines
// before the first element stay null.
void SourceEditor::FillLineMapGaps()
{
    const XMLNode* last = nullptr;
    for (const XMLNode*& entry : m_lineMap) {
        if (entry)
            last = entry;
        else
            entry = last;
    }
}

const XMLNode* SourceEditor::ElementAtLine(int line) const
{
    if (line < 0 || static_cast<size_t>(line) >= m_lineMap.size())
        return nullptr;
    return m_lineMap[static_cast<size_t>(line)];
}

std::u16string SourceEditor::Text() const { return Buffer().Text(); }

void SourceEditor::SetModified(bool modified)
{
    if (!modified)
        MarkClean();
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

bool SourceEditor::FindStartTag(const XMLNode& node, int& line, int& column) const
{
    const std::u16string_view name = node.NameForm();
    std::u16string tag = u"<";
    tag += name;
    std::u16string scratch;
    int from = std::max(0, static_cast<int>(node.column) - 1);
    // Searches at most 64 lines from the recorded line, starting on that line at the recorded
    // column minus 1, because the tag is at or after the recorded position.
    for (int l = node.line, tries = 0; l >= 0 && l < LineCount() && tries < 64; ++l, ++tries, from = 0) {
        const std::u16string_view text = Buffer().Line(l, scratch);
        for (size_t at = text.find(tag, static_cast<size_t>(from)); at != std::u16string_view::npos;
             at = text.find(tag, at + 1)) {
            const size_t after = at + tag.size();
            // The name must end there (space, ">", "/" or the end of the line), so that "<ab" does
            // not match an element named "a".
            if (after >= text.size() || QChar(text[after]).isSpace() || text[after] == u'>' || text[after] == u'/') {
                line = l;
                column = static_cast<int>(at);
                return true;
            }
        }
    }
    return false;
}

void SourceEditor::SelectElement(const XMLNode& node)
{
    int line = 0;
    int column = 0;
    if (!FindStartTag(node, line, column))
        return;
    const int first = FirstVisibleLine();
    // Scrolls only when the tag is above the view or more than 5 lines below its top; it is then
    // shown one line below the top.
    const bool scroll = line < first || line > first + 5;
    const size_t name = node.NameForm().size();
    const size_t at = LineStart(line) + static_cast<size_t>(column) + 1;
    // Keeps the selection set here from being reported as the user's own choice through
    // selectionMade.
    m_selecting = true;
    if (scroll)
        ScrollToLine(std::max(0, line - 1));
    SetSelection(at, at + name);
    m_selecting = false;
    ScheduleColoring();
}

void SourceEditor::SetColoringAllowed(bool allowed)
{
    m_coloringAllowed = allowed;
    if (allowed)
        ScheduleColoring();
}

void SourceEditor::ResetColoring()
{
    m_lineLooks.clear();
    viewport()->update();
    ScheduleColoring();
}

// -1 means the line is not coloured yet. Columns past the coloured part, such as the tail of a
// very long line, get the default Markup look.
int SourceEditor::LookAt(int line, int column) const
{
    const auto found = m_lineLooks.find(line);
    if (found == m_lineLooks.end() || column < 0)
        return -1;
    const std::vector<uint8_t>& looks = found->second;
    return static_cast<size_t>(column) < looks.size() ? looks[static_cast<size_t>(column)]
                                                       : static_cast<int>(SourceToken::Markup);
}

const std::vector<uint8_t>* SourceEditor::LineLooks(int line) const
{
    const auto found = m_lineLooks.find(line);
    return found == m_lineLooks.end() ? nullptr : &found->second;
}

void SourceEditor::ScheduleColoring()
{
    // Many triggers within one turn of the event loop lead to a single colouring.
    if (m_coloringScheduled)
        return;
    m_coloringScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_coloringScheduled = false;
        ColorVisible();
    });
}

void SourceEditor::ColorVisible()
{
    if (!m_filled || !m_coloringAllowed || !m_document || m_lineMap.empty())
        return;
    const int lines = LineCount();
    const int top = FirstVisibleLine();
    const int shown = VisibleLineCount() + 1;
    // Covers at least 32 lines past the top, more when the view shows more lines. One line above
    // the top is included too.
    const int last = std::min(lines - 1, top + std::max(kColorLines, shown));
    const int from = std::max(0, top - 1);
    bool pending = false;
    for (int l = from; l <= last && !pending; ++l)
        pending = !m_lineLooks.count(l);
    if (!pending)
        return;
    ColoringPass pass;
    pass.element = m_document->root;  // from the top of the text unless an element starts before
    // Walks back through the line map until an element's start tag is found on or above the first
    // line to colour. If the walk runs out of elements, the pass starts at the top of the text
    // with the root element.
    for (const XMLNode* start = ElementAtLine(from); start; start = ElementAtLine(start->line - 1)) {
        int line = 0;
        int column = 0;
        if (!FindStartTag(*start, line, column)) {
            pass.firstLine = from;
            pass.element = nullptr;  // the text was edited: nothing is marked here
            break;
        }
        if (line <= from) {
            pass.firstLine = line;
            pass.startColumn = column;
            pass.element = start;
            break;
        }
        // The tag stands below the first line to colour: an earlier element starts the pass.
    }
    // A start more than 3000 lines back is given up for the first line to colour, without an
    // element, so nothing is marked.
    if (last - pass.firstLine > kMaxPassLines) {
        pass.firstLine = from;
        pass.startColumn = 0;
        pass.element = nullptr;
    }
    std::vector<std::u16string> texts;
    std::vector<std::u16string_view> views;
    texts.reserve(static_cast<size_t>(last - pass.firstLine + 1));
    for (int l = pass.firstLine; l <= last; ++l) {
        std::u16string scratch;
        const std::u16string_view line = Buffer().Line(l, scratch);
        // Colours reach this far into a very long line; the rest keeps the default look.
        texts.emplace_back(line.substr(0, std::min(line.size(), kMaxColoredColumns)));
    }
    for (const std::u16string& t : texts)
        views.emplace_back(t);
    ApplyLooks(pass.firstLine, ColorSource(views, pass, m_source));
}

void SourceEditor::ApplyLooks(int firstLine, std::vector<std::vector<uint8_t>> looks)
{
    for (size_t i = 0; i < looks.size(); ++i) {
        const int line = firstLine + static_cast<int>(i);
        // Lines already coloured keep their looks, so the extra lines a pass colours above the
        // view do not replace earlier results.
        if (line >= LineCount() || m_lineLooks.count(line))
            continue;
        std::vector<uint8_t>& row = looks[i];
        row.shrink_to_fit();
        m_lineLooks.emplace(line, std::move(row));
    }
    viewport()->update();
}

// The line map duplicates the entry of the edited line for added lines and erases the entries of
// removed lines after it.
void SourceEditor::Edited(int line, int removedLines, int addedLines)
{
    if (!m_filled)
        return;
    // The user's edit: the line map and the colours follow the lines.
    const int delta = addedLines - removedLines;
    if (line >= 0 && static_cast<size_t>(line) < m_lineMap.size()) {
        const auto at = static_cast<size_t>(line) + 1;
        if (delta > 0) {
            m_lineMap.insert(m_lineMap.begin() + static_cast<std::ptrdiff_t>(at), static_cast<size_t>(delta),
                             m_lineMap[static_cast<size_t>(line)]);
        } else if (delta < 0) {
            const size_t end = std::min(m_lineMap.size(), at + static_cast<size_t>(-delta));
            m_lineMap.erase(m_lineMap.begin() + static_cast<std::ptrdiff_t>(std::min(at, m_lineMap.size())),
                            m_lineMap.begin() + static_cast<std::ptrdiff_t>(end));
        }
    }
    // The changed lines lose their colours; those below move with the text.
    std::map<int, std::vector<uint8_t>> moved;
    for (auto it = m_lineLooks.lower_bound(line); it != m_lineLooks.end();) {
        auto node = m_lineLooks.extract(it++);
        if (node.key() <= line + removedLines)
            continue;
        node.key() += delta;
        moved.insert(std::move(node));
    }
    m_lineLooks.merge(moved);
    SetModified(!AtCleanState());
    ScheduleColoring();
}

void SourceEditor::SelectionChanged()
{
    if (!m_selecting && m_filled && HasSelection())
        emit selectionMade(LineOfPosition(SelectionStart()));
}

void SourceEditor::ViewMoved() { ScheduleColoring(); }

bool SourceEditor::event(QEvent* event)
{
    // Accepting F1 as a shortcut override sends it to keyPressEvent as a key press instead of a
    // window shortcut.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        event->accept();
        return true;
    }
    return SourceView::event(event);
}

void SourceEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        emit helpRequested();
        return;
    }
    SourceView::keyPressEvent(event);
}

}  // namespace velmark
