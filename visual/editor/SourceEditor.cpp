#include "visual/editor/SourceEditor.h"

#include "engine/model/TreeWalk.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace velmark {
namespace {

constexpr qint64 kChunkBytes = 64 * 1024;
constexpr int kFillSliceMs = 40;     // filling yields to the event loop this often
constexpr int kColorLines = 32;      // lines of one colouring pass beyond the first visible one
constexpr int kMaxPassLines = 3000;  // a pass starting further back does not know its elements

QColor Rgb(int r, int g, int b) { return QColor(r, g, b); }

// The looks of the token kinds, with and without the difference colours.
const QTextCharFormat& FormatOf(uint8_t look)
{
    static const auto formats = [] {
        std::array<QTextCharFormat, 16> out;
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
        for (int i = 0; i < 7; ++i) {
            for (int difference = 0; difference < 2; ++difference) {
                QTextCharFormat& f = out[i + 8 * difference];
                f.setForeground(difference ? Rgb(99, 0, 0) : styles[i].color);
                if (difference)
                    f.setBackground(Rgb(255, 207, 207));
                f.setFontWeight(styles[i].bold ? QFont::Bold : QFont::Normal);
                f.setFontItalic(styles[i].italic);
            }
        }
        return out;
    }();
    return formats[(look & 7) + (IsDifference(look) ? 8 : 0)];
}

}  // namespace

SourceEditor::SourceEditor(int side, QWidget* parent) : QPlainTextEdit(parent), m_side(side)
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    setFont(font);
    QPalette p = palette();
    p.setColor(QPalette::Text, Rgb(0, 32, 127));
    setPalette(p);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    UseDocument(NewDocument(false));
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] {
        const QTextCursor c = textCursor();
        if (!m_selecting && !m_internal && c.hasSelection())
            emit selectionMade(document()->findBlock(c.selectionStart()).blockNumber());
    });
}

SourceEditor::~SourceEditor() = default;

QTextDocument* SourceEditor::NewDocument(bool withLayout)
{
    // Parented to the editor, which deletes it when another document replaces it.
    auto* doc = new QTextDocument(this);
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(font());
    if (withLayout)
        doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
    return doc;
}

void SourceEditor::UseDocument(QTextDocument* doc)
{
    if (!doc->documentLayout() || !qobject_cast<QPlainTextDocumentLayout*>(doc->documentLayout()))
        doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
    QTextDocument* old = document();
    setDocument(doc);
    if (old && old != doc && old->parent() == this)
        delete old;
    connect(doc, &QTextDocument::contentsChange, this, &SourceEditor::OnContentsChange);
}

void SourceEditor::Forget()
{
    m_file.reset();
    m_decoder.reset();
    m_document = nullptr;
    m_filled = false;
    m_unreadable = false;
    m_lineMap.clear();
    m_colored.clear();
    m_internal = true;
    UseDocument(NewDocument(true));
    m_internal = false;
    m_blockCount = 1;
    SetModified(false);
}

bool SourceEditor::Fill(const QString& path, const XMLTree& document, int& error)
{
    Forget();
    const int fd = ::open(path.toUtf8().constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = EIO;
        return false;
    }
    m_path = path;
    m_document = &document;
    m_format = SourceFormat::Sense(file->peek(1024).toStdString(), document.encoding);
    file->skip(static_cast<qint64>(m_format.markLength));
    m_file = std::move(file);
    m_decoder = std::make_unique<SourceDecoder>(m_format.encoding.codePage);
    m_firstChunk = true;
    setReadOnly(true);
    // The lines show as they arrive.
    m_end = QTextCursor(this->document());
    FillStep();
    return true;
}

void SourceEditor::FillStep()
{
    if (!m_file)
        return;
    QElapsedTimer slice;
    slice.start();
    m_internal = true;
    while (m_file) {
        const QByteArray bytes = m_file->read(kChunkBytes);
        const bool last = bytes.size() < kChunkBytes && m_file->atEnd();
        std::u16string text = std::move(m_carry);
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
        m_end.movePosition(QTextCursor::End);
        m_end.insertText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
        if (last)
            m_file.reset();
        else if (slice.elapsed() >= kFillSliceMs)
            break;
    }
    m_internal = false;
    if (m_file) {
        QTimer::singleShot(0, this, &SourceEditor::FillStep);
        return;
    }
    FinishFill();
}

void SourceEditor::FinishFill()
{
    m_unreadable = m_decoder->Invalid() > 0;
    m_decoder.reset();
    m_end = QTextCursor();
    m_blockCount = document()->blockCount();
    BuildLineMap();
    m_colored.assign(static_cast<size_t>(m_blockCount), 0);
    setReadOnly(m_unreadable);
    m_internal = true;
    moveCursor(QTextCursor::Start);
    m_internal = false;
    SetModified(false);
    m_filled = true;
    emit filled();
    ScheduleColoring();
}

void SourceEditor::BuildLineMap()
{
    m_lineMap.assign(static_cast<size_t>(m_blockCount), nullptr);
    if (!m_document || !m_document->root)
        return;
    ForEachPreOrder(m_document->root, [this](XMLNode& n) {
        if (n.line >= 0 && n.line < m_blockCount && !m_lineMap[static_cast<size_t>(n.line)])
            m_lineMap[static_cast<size_t>(n.line)] = &n;
    });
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

std::u16string SourceEditor::Text() const
{
    // The raw text keeps every character (no-break spaces too); its paragraph separators are the
    // line breaks.
    QString raw = document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    return raw.toStdU16String();
}

void SourceEditor::SetModified(bool modified)
{
    document()->setModified(modified);
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

bool SourceEditor::FindStartTag(const XMLNode& node, int& line, int& column) const
{
    const std::u16string_view name = node.NameForm();
    const QString tag = QLatin1Char('<') + QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
    QTextBlock block = document()->findBlockByNumber(node.line);
    int from = std::max(0, static_cast<int>(node.column) - 1);
    for (int tries = 0; block.isValid() && tries < 64; ++tries, block = block.next(), from = 0) {
        const QString text = block.text();
        for (int at = text.indexOf(tag, from); at >= 0; at = text.indexOf(tag, at + 1)) {
            const int after = at + static_cast<int>(tag.size());
            if (after >= text.size() || text[after].isSpace() || text[after] == u'>' || text[after] == u'/') {
                line = block.blockNumber();
                column = at;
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
    const QTextBlock block = document()->findBlockByNumber(line);
    const int first = firstVisibleBlock().blockNumber();
    const bool scroll = line < first || line > first + 5;
    const int name = static_cast<int>(node.NameForm().size());
    QTextCursor c(document());
    c.setPosition(block.position() + column + 1);
    c.setPosition(block.position() + column + 1 + name, QTextCursor::KeepAnchor);
    m_selecting = true;
    setTextCursor(c);
    if (scroll)
        verticalScrollBar()->setValue(std::max(0, line - 1));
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
    m_internal = true;
    QTextDocument* doc = document();
    for (size_t line = 0; line < m_colored.size(); ++line) {
        if (!m_colored[line])
            continue;
        m_colored[line] = 0;
        const QTextBlock block = doc->findBlockByNumber(static_cast<int>(line));
        if (block.isValid() && block.layout()) {
            block.layout()->clearFormats();
            doc->markContentsDirty(block.position(), block.length());
        }
    }
    m_internal = false;
    ScheduleColoring();
}

int SourceEditor::ColoredLineCount() const
{
    return static_cast<int>(std::count(m_colored.begin(), m_colored.end(), uint8_t{1}));
}

void SourceEditor::ScheduleColoring()
{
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
    if (!m_filled || !m_coloringAllowed || !m_document || m_colored.empty())
        return;
    const int lines = static_cast<int>(m_colored.size());
    const int top = firstVisibleBlock().blockNumber();
    const int shown = viewport()->height() / std::max(1, fontMetrics().lineSpacing()) + 1;
    const int last = std::min(lines - 1, top + std::max(kColorLines, shown));
    const int from = std::max(0, top - 1);
    bool pending = false;
    for (int l = from; l <= last && !pending; ++l)
        pending = !m_colored[static_cast<size_t>(l)];
    if (!pending)
        return;
    ColoringPass pass;
    pass.element = m_document->root;  // from the top of the text unless an element starts before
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
    if (last - pass.firstLine > kMaxPassLines) {
        pass.firstLine = from;
        pass.startColumn = 0;
        pass.element = nullptr;
    }
    std::vector<QString> texts;
    std::vector<std::u16string_view> views;
    texts.reserve(static_cast<size_t>(last - pass.firstLine + 1));
    for (QTextBlock b = document()->findBlockByNumber(pass.firstLine); b.isValid() && b.blockNumber() <= last;
         b = b.next())
        texts.push_back(b.text());
    for (const QString& t : texts)
        views.emplace_back(reinterpret_cast<const char16_t*>(t.utf16()), static_cast<size_t>(t.size()));
    ApplyLooks(pass.firstLine, ColorSource(views, pass, m_source));
}

void SourceEditor::ApplyLooks(int firstLine, const std::vector<std::vector<uint8_t>>& looks)
{
    m_internal = true;
    QTextDocument* doc = document();
    QTextBlock block = doc->findBlockByNumber(firstLine);
    for (size_t i = 0; i < looks.size() && block.isValid(); ++i, block = block.next()) {
        const size_t line = static_cast<size_t>(firstLine) + i;
        if (line >= m_colored.size() || m_colored[line])
            continue;
        m_colored[line] = 1;
        QList<QTextLayout::FormatRange> ranges;
        const std::vector<uint8_t>& row = looks[i];
        for (size_t c = 0; c < row.size();) {
            size_t e = c + 1;
            while (e < row.size() && row[e] == row[c])
                ++e;
            if (row[c] != static_cast<uint8_t>(SourceToken::Markup))
                ranges.append({static_cast<int>(c), static_cast<int>(e - c), FormatOf(row[c])});
            c = e;
        }
        if (block.layout()) {
            block.layout()->setFormats(ranges);
            doc->markContentsDirty(block.position(), block.length());
        }
    }
    m_internal = false;
}

void SourceEditor::OnContentsChange(int position, int removed, int added)
{
    if (m_internal || !m_filled || (removed == 0 && added == 0))
        return;
    // The user's edit: the line map and the colours follow the lines.
    const int line = document()->findBlock(position).blockNumber();
    const int count = document()->blockCount();
    const int delta = count - m_blockCount;
    m_blockCount = count;
    if (line >= 0 && static_cast<size_t>(line) < m_lineMap.size()) {
        const auto at = static_cast<size_t>(line) + 1;
        if (delta > 0) {
            m_lineMap.insert(m_lineMap.begin() + static_cast<std::ptrdiff_t>(at), static_cast<size_t>(delta),
                             m_lineMap[static_cast<size_t>(line)]);
            m_colored.insert(m_colored.begin() + static_cast<std::ptrdiff_t>(at), static_cast<size_t>(delta), 0);
        } else if (delta < 0) {
            const size_t end = std::min(m_lineMap.size(), at + static_cast<size_t>(-delta));
            m_lineMap.erase(m_lineMap.begin() + static_cast<std::ptrdiff_t>(at),
                            m_lineMap.begin() + static_cast<std::ptrdiff_t>(end));
            m_colored.erase(m_colored.begin() + static_cast<std::ptrdiff_t>(std::min(at, m_colored.size())),
                            m_colored.begin() + static_cast<std::ptrdiff_t>(std::min(end, m_colored.size())));
        }
        m_colored[static_cast<size_t>(line)] = 0;
        const QTextBlock block = document()->findBlockByNumber(line);
        if (block.isValid() && block.layout()) {
            m_internal = true;
            block.layout()->clearFormats();
            m_internal = false;
        }
    }
    if (!m_modified)
        SetModified(true);
    ScheduleColoring();
}

bool SourceEditor::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void SourceEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        emit helpRequested();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void SourceEditor::scrollContentsBy(int dx, int dy)
{
    QPlainTextEdit::scrollContentsBy(dx, dy);
    if (dy != 0)
        ScheduleColoring();
}

void SourceEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    ScheduleColoring();
}

}  // namespace velmark
