/*
 * Paints and measures the items of one pane. paint clips to the cell and draws the item image. It
 * then draws either the total box or, through PaintElement, an element. PaintElement gathers the
 * element's colours, wrap width and shown strings into an Item, fills the reused highlight buffers
 * if needed, and hands the Item to the single-line or multi-line painter. While a refit is
 * pending, the multi-line painter only lays the text out. In fitting mode it shrinks the node's
 * attrRows and textRows to the rows the wrapped text used, and PaintElement then stores the new
 * rowCount and asks the view for a refit.
 */
#include "visual/panes/XMLItemDelegate.h"

#include "engine/model/MixedRuns.h"
#include "engine/rules/Rules.h"
#include "visual/panes/PaneContext.h"
#include "visual/panes/RowCounts.h"
#include "visual/panes/TextWrap.h"
#include "visual/panes/XMLTreeView.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace velmark {

namespace {

// Pixel metrics of an item's boxes.
constexpr int kNameBoxPadding = 10;    // a name box is the name's width plus this
constexpr int kNameInset = 6;          // the name starts this far inside its box
constexpr int kContentBoxPadding = 8;  // an attribute or text box is its text's width plus this
constexpr int kContentInset = 4;       // the attributes or the text start this far inside the box
constexpr int kBandPadding = 6;        // a multi-line band's box is the wrap width plus this, and
                                       // its text starts this far inside
constexpr int kEdgeGap = 12;           // the room a multi-line box keeps from the pane's edge

// The shown form of an attribute list or a text: the attribute quotes become double quotes and
// control characters blanks (a line feed stays when it starts a new row). Same length as stored.
QString Shown(std::u16string_view s, bool keepLineFeeds)
{
    // The result keeps the stored length, so highlight run positions, which index the stored text,
    // point at the same characters in the shown string; every slot is written in the loop, so the
    // uninitialized buffer is safe to hand out.
    QString out(static_cast<qsizetype>(s.size()), Qt::Uninitialized);
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t ch = s[i];
        if (ch == kAttrOpenQuote || ch == kAttrCloseQuote)
            ch = u'"';
        else if (ch < 0x20 && !(keepLineFeeds && ch == u'\n'))
            ch = u' ';
        out[static_cast<qsizetype>(i)] = QChar(ch);
    }
    return out;
}

// The element's name form copied into a QString from its UTF-16 view.
QString NameOf(const XMLNode& node)
{
    const std::u16string_view form = node.NameForm();
    return QString::fromUtf16(form.data(), static_cast<qsizetype>(form.size()));
}

// A box like a framed rectangle from (left, top) to (right, bottom), the frame inside it.
void DrawBox(QPainter& p, int left, int top, int right, int bottom, const QPen& pen, const QColor& fill)
{
    // The whole rectangle is filled, then the frame is inset by half the pen width so a thick
    // frame stays inside it; with the 2-pixel focus pen the frame rectangle is drawn 1 pixel in
    // from each side.
    const QRectF outer(left, top, right - left, bottom - top);
    p.fillRect(outer, fill);
    const qreal half = pen.widthF() / 2;
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(outer.adjusted(half, half, -half, -half));
}

}  // namespace

// What is known about the item being painted.
struct XMLItemDelegate::Item {
    XMLNode* node = nullptr;
    QRect textRect;
    int left = 0;  // L: text rectangle left + 1
    int top = 0;   // T
    int rowHeight = 0;
    // Comparison state from DifferenceState; state 1 is one of the cases that turns highlight runs
    // on.
    int difference = 0;
    int ignoreClass = 0;
    int nameIndex = 0;
    QPen frame;
    int wrapWidth = 0;
    // Set while the view waits for a refit: the multi-line layout still runs to count rows, but
    // nothing is drawn.
    bool measureOnly = false;
    // Allows the multi-line bands to shrink the node's stored row counts to what their wrapped
    // text needs.
    bool fitting = false;
    // Whether m_attrRuns and m_textRuns were filled for this element; when false the content is
    // drawn in its base colours only.
    bool runs = false;
    QString name;
    QString attrs;
    QString text;
};

// The delegate is parented to the view, and the pair and run buffers are allocated once here and
// reused for every painted element.
XMLItemDelegate::XMLItemDelegate(XMLTreeView& view, PaneContext& context)
    : QAbstractItemDelegate(&view),
      m_view(view),
      m_context(context),
      m_pair(std::make_unique<AttributePair>()),
      m_attrRuns(std::make_unique<HighlightRuns>()),
      m_textRuns(std::make_unique<HighlightRuns>())
{
}

XMLItemDelegate::~XMLItemDelegate() = default;

int XMLItemDelegate::WrapWidth(const XMLNode& node, int cellLeft) const
{
    const TreePainter& tp = m_context.painter;
    // The box ends at L + wrap width + kBandPadding and keeps a few pixels from the pane's edge.
    const int visible = m_view.viewport()->width() - (cellLeft + kTextIndent + 1) - kBandPadding - kEdgeGap;
    // A floor of twelve average characters keeps a usable width in a narrow pane, even when that
    // is wider than the visible part.
    const int least = 12 * tp.Metrics().averageCharWidth();
    // An element taller than kTallItemRows wraps to the whole visible width; others are capped by
    // the configured box width as well.
    const int wanted = node.rowCount > kTallItemRows ? visible : std::min(tp.BoxWidth(), visible);
    return std::max(least, wanted);
}

namespace {

// The width of a shown text; a very long one is estimated from the average character width.
int TextWidth(const QString& text, const QFontMetrics& metrics)
{
    // Above 4000 characters only the first 4000 are measured; with 10000 characters and an average
    // width of 7 the estimate is advance(first 4000) + 6000 * 7.
    constexpr qsizetype kMeasured = 4000;
    if (text.size() <= kMeasured)
        return metrics.horizontalAdvance(text);
    return metrics.horizontalAdvance(text.left(kMeasured))
        + static_cast<int>((text.size() - kMeasured) * metrics.averageCharWidth());
}

}  // namespace

// Mirrors the box geometry of the painters; for the total item it is the total text plus two
// indents.
int XMLItemDelegate::Extent(const XMLNode& node, int cellLeft) const
{
    const TreePainter& tp = m_context.painter;
    if (node.IsDocumentItem())
        return tp.Metrics().horizontalAdvance(m_view.Model().TotalText()) + 2 * kTextIndent;
    const int n = tp.BoldMetrics().horizontalAdvance(NameOf(node));
    int end = n + kNameBoxPadding;
    // Multi-line elements reach to whichever ends later, the name box or the band box (wrap width
    // plus band padding).
    if (ContentRows(node) != 1)
        return kTextIndent + 1 + std::max(end, WrapWidth(node, cellLeft) + kBandPadding);
    int x = end;
    if (node.attrTextLength > 0) {
        const int a = TextWidth(Shown(node.AttrText(), false), tp.BoldMetrics());
        end = x + a + kContentBoxPadding;
        // The text box starts at n + a + 16, as in PaintSingleLine; with n = 40, a = 100 and a
        // 60-pixel text, the attribute box ends at 158, the text box at 156 + 68 = 224, and the
        // result is 21 + 224 = 245.
        x = n + a + 16;
    }
    if (node.textLength > 0)
        end = x + TextWidth(Shown(DisplayText(node), false), tp.Metrics()) + kContentBoxPadding;
    return kTextIndent + 1 + end;
}

QSize XMLItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const XMLNode* node = XMLTreeModel::NodeOf(index);
    const int h = m_context.painter.RowHeight();
    if (node && node->IsDocumentItem())
        return {option.rect.width(), h + 4};
    // A null node or a rowCount of 0 still gets one row; the total item instead gets one row plus
    // 4 pixels.
    const int rows = node && node->rowCount ? node->rowCount : 1;
    return {option.rect.width(), rows * h};
}

void XMLItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    XMLNode* node = XMLTreeModel::NodeOf(index);
    // Nothing is drawn before the view reports a load or for an index without a node.
    if (!m_view.IsLoaded() || !node)
        return;
    QPainter& p = *painter;
    p.save();
    // Clipping to the cell keeps boxes and wrapped text out of neighbouring rows; save and restore
    // undo this and the pen and font changes.
    p.setClipRect(option.rect);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect textRect = option.rect.adjusted(kTextIndent, 0, 0, 0);
    if (node->IsDocumentItem()) {
        PaintTotal(p, textRect, *node);
    } else {
        const int h = m_context.painter.RowHeight();
        const ShowContext show = m_context.Show(m_view.Side());
        const int image = ItemImage(*node, show, m_view.isExpanded(index));
        // The image is centred vertically in the first row, never above the cell top, and fetched
        // for the device's pixel ratio.
        p.drawImage(option.rect.left() + 2, option.rect.top() + std::max(0, (h - ItemImages::kSize) / 2),
                    m_context.painter.Images().At(image, p.device()->devicePixelRatioF()));
        PaintElement(p, option, index, *node);
    }
    p.restore();
}

void XMLItemDelegate::PrepareRuns(const XMLNode& node) const
{
    // Both buffers are cleared first, so without options no highlights of the previously painted
    // element survive.
    m_attrRuns->Clear();
    m_textRuns->Clear();
    if (!m_context.env.options)
        return;
    const IgnoreRuleTable* rules = m_context.env.rules ? &m_context.env.rules->IgnoreRules() : nullptr;
    // The ignore rules go into the pairing settings only when a rule set is present.
    const PairingSettings ps = PairingSettings::From(*m_context.env.options, rules);
    SplitPair(node, AttributeList::Filled, ps, *m_pair);
    PairAttributes(*m_pair, ps, m_attrRuns.get());
    // Texts equal in the comparison mode are not marked (blanks would be, in a mode ignoring them).
    const XMLNode* partner = node.Partner();
    // Text runs are built when there is no partner or when the partner's text hash in the
    // comparison mode or its text weight differs.
    if (!partner || partner->TextHash(ps.mode) != node.TextHash(ps.mode) || partner->textWeight != node.textWeight)
        TextRuns(*m_pair, ps, *m_textRuns);
}

namespace {

// Draws `length` characters of `shown` from `start` at (x, top), the characters inside a run in
// the run's colours, the others in the colours of `baseIndex`.
void DrawRunText(QPainter& p, int x, int top, const QString& shown, int start, int length,
                 const HighlightRuns* runs, int baseIndex, const QFontMetrics& metrics, const TreePainter& tp)
{
    // Runs ending at or before `start` are skipped; the loop then walks the remaining runs in
    // their stored order, cutting the range into plain and highlighted pieces.
    const int end = start + length;
    size_t r = 0;
    while (runs && r < runs->size() && static_cast<int>((*runs)[r].start + (*runs)[r].length) <= start)
        ++r;
    for (int pos = start; pos < end;) {
        int kind = 0;
        int next = end;
        if (runs && r < runs->size()) {
            const HighlightRun& run = (*runs)[r];
            const int runStart = static_cast<int>(run.start);
            const int runEnd = static_cast<int>(run.start + run.length);
            // Inside a run: draw up to its end (or the range end) in the run's kind, and move to
            // the next run only when this one is fully drawn.
            if (runStart <= pos) {
                kind = run.kind;
                next = std::min(end, runEnd);
                if (next == runEnd)
                    ++r;
            } else {
                // Before the next run: draw in the base colours up to where that run starts; for
                // range [0,10) and one run [3,6) the pieces are [0,3) base, [3,6) highlighted,
                // [6,10) base.
                next = std::min(end, runStart);
            }
        }
        const QString piece = shown.mid(pos, next - pos);
        const int w = metrics.horizontalAdvance(piece);
        // Kind 0 means no highlight, so only highlighted pieces get a background.
        if (kind != 0)
            p.fillRect(QRect(x, top, w, metrics.height()), tp.ContentBackground(kind));
        p.setPen(tp.ContentText(kind != 0 ? kind : baseIndex));
        p.drawText(x, top + metrics.ascent(), piece);
        x += w;
        pos = next;
    }
}

}  // namespace

void XMLItemDelegate::PaintElement(QPainter& p, const QStyleOptionViewItem& option, const QModelIndex&,
                                   XMLNode& node) const
{
    const TreePainter& tp = m_context.painter;
    Item it;
    it.node = &node;
    it.textRect = option.rect.adjusted(kTextIndent, 0, 0, 0);
    it.left = it.textRect.left() + 1;
    it.top = it.textRect.top();
    it.rowHeight = tp.RowHeight();
    const ShowContext show = m_context.Show(m_view.Side());
    it.difference = DifferenceState(node, show);
    it.ignoreClass = IgnoreClass(node);
    // Rows may only shrink in full display mode, and only when the view is being adjusted or holds
    // tall items.
    it.fitting = m_context.DisplayFullMode() && (m_context.AdjustView() || m_view.HasTallItems());
    it.measureOnly = m_view.RefitPending();
    // Runs are prepared only when something is drawn, and only for difference state 1 or for
    // elements with specified or dropped attributes ignored.
    it.runs = !it.measureOnly
        && (it.difference == 1 || (node.ignoreFlags & (kIgnoreSpecifiedAttributes | kIgnoreAttributeDropped)));
    if (it.runs)
        PrepareRuns(node);
    const bool selected = &node == m_context.currentNode || &node == m_context.linkedNode;
    it.nameIndex = NameColorIndex(it.difference, it.ignoreClass, selected);
    // A focused item gets a 2-pixel frame in its name background colour, others a 1-pixel frame in
    // the scroll bar colour.
    it.frame = (option.state & QStyle::State_HasFocus) ? QPen(tp.NameBackground(it.nameIndex), 2)
                                                        : QPen(tp.ScrollBar(), 1);
    if (!it.measureOnly)
        p.fillRect(it.textRect, tp.Window());
    // The horizontal scroll offset is added, so the wrap width is computed for the unscrolled pane
    // and does not change while scrolling.
    it.wrapWidth = WrapWidth(node, option.rect.left() + m_view.horizontalScrollBar()->value());
    it.name = NameOf(node);
    const bool multi = ContentRows(node) != 1;
    // Line feeds are kept only for multi-line elements with new-line handling on, where they start
    // a new wrapped row.
    it.attrs = Shown(node.AttrText(), multi && m_context.HandleNewLine());
    // Mixed content shows where its runs were split; highlights are placed in the text itself.
    const std::u16string shownText = it.runs ? std::u16string(node.Text()) : DisplayText(node);
    it.text = Shown(shownText, multi && m_context.HandleNewLine());

    // ContentRows is read again after painting, because the bands may have reduced node.attrRows
    // and node.textRows.
    const int before = ContentRows(node);
    // The multi-line path runs even when only measuring, so fitting can still count rows; the
    // single-line path only draws.
    if (multi)
        PaintMultiLine(p, it);
    else if (!it.measureOnly)
        PaintSingleLine(p, it);
    if (it.fitting && ContentRows(node) < before) {
        // The new count is clamped to kMaxItemRows before it is stored in the byte-sized rowCount.
        node.rowCount = static_cast<uint8_t>(std::min(ContentRows(node), kMaxItemRows));
        m_view.RequestRefit();
    }
}

namespace {

// The name box in the item's first row; returns the name's width.
int PaintName(QPainter& p, const TreePainter& tp, int left, int top, int rowHeight, const QString& name,
              int nameIndex, const QPen& frame, bool entire)
{
    // The box spans the name's width plus kNameBoxPadding and leaves one pixel free at the row's
    // top and bottom.
    const int bottom = top + rowHeight;
    const int n = tp.BoldMetrics().horizontalAdvance(name);
    DrawBox(p, left, top + 1, left + n + kNameBoxPadding, bottom - 1, frame, tp.NameBackground(nameIndex));
    p.setFont(tp.BoldFont());
    p.setPen(tp.NameText(nameIndex));
    p.drawText(left + kNameInset, top + 2 + tp.BoldMetrics().ascent(), name);
    if (entire)
        p.fillRect(QRect(left + 4, bottom - 3, n + 4, 1), tp.NameText(nameIndex));
    return n;
}

}  // namespace

void XMLItemDelegate::PaintSingleLine(QPainter& p, const Item& it) const
{
    const TreePainter& tp = m_context.painter;
    const XMLNode& node = *it.node;
    const bool entire = m_context.env.rules && m_context.env.rules->EntireElements().Contains(node);
    const int T = it.top;
    const int B = T + it.rowHeight;
    const int n = PaintName(p, tp, it.left, T, it.rowHeight, it.name, it.nameIndex, it.frame, entire);
    // The name, attribute and text boxes follow each other in one row from left to right.
    int x = it.left + n + kNameBoxPadding;
    if (!it.attrs.isEmpty()) {
        const int a = tp.BoldMetrics().horizontalAdvance(it.attrs);
        DrawBox(p, x, T + 1, x + a + kContentBoxPadding, B - 1, it.frame, tp.Window());
        p.setFont(tp.BoldFont());
        DrawRunText(p, x + kContentInset, T + 2, it.attrs, 0, static_cast<int>(it.attrs.size()), it.runs ? m_attrRuns.get() : nullptr,
                    ContentColorIndex(node, it.difference, it.ignoreClass, kIgnoreAttributes), tp.BoldMetrics(), tp);
        x = it.left + n + a + 16;
    }
    if (!it.text.isEmpty()) {
        const int t = tp.Metrics().horizontalAdvance(it.text);
        DrawBox(p, x, T + 1, x + t + kContentBoxPadding, B - 1, it.frame, tp.Window());
        p.setFont(tp.TreeFont());
        DrawRunText(p, x + kContentInset, T + 2, it.text, 0, static_cast<int>(it.text.size()), it.runs ? m_textRuns.get() : nullptr,
                    ContentColorIndex(node, it.difference, it.ignoreClass, kIgnoreText), tp.Metrics(), tp);
    }
}

// The name fills the first row and the bands follow below it: the attributes in bold, then the
// text, each with node.attrRows or node.textRows rows of height h.
int XMLItemDelegate::PaintMultiLine(QPainter& p, const Item& it) const
{
    const TreePainter& tp = m_context.painter;
    XMLNode& node = *it.node;
    const int h = it.rowHeight;
    if (!it.measureOnly) {
        const bool entire = m_context.env.rules && m_context.env.rules->EntireElements().Contains(node);
        PaintName(p, tp, it.left, it.top, h, it.name, it.nameIndex, it.frame, entire);
    }
    // One band: its rows, its box and its wrapped text; returns the rows left empty.
    auto band = [&](const QString& shown, int bandTop, int rows, bool bold, const HighlightRuns* runs, int baseIndex) {
        const QFontMetrics& metrics = bold ? tp.BoldMetrics() : tp.Metrics();
        // The layout wraps the shown text to the wrap width within the band's rows and reports how
        // many rows it left empty.
        const WrapLayout layout = LayoutWrapped(shown, it.wrapWidth, rows, m_context.HandleNewLine(), metrics);
        if (!it.measureOnly) {
            DrawBox(p, it.left, bandTop - 2, it.left + it.wrapWidth + kBandPadding, bandTop + rows * h - 1, it.frame, tp.Window());
            p.setFont(bold ? tp.BoldFont() : tp.TreeFont());
            // What the band's rows cannot hold stays inside its box.
            p.save();
            // The clip is intersected with the cell clip, so text the rows cannot hold is cut at
            // the box edge.
            p.setClipRect(QRect(it.left, bandTop - 2, it.wrapWidth + kBandPadding, rows * h + 1), Qt::IntersectClip);
            for (const WrapPiece& piece : layout.pieces)
                DrawRunText(p, it.left + kBandPadding + piece.x, bandTop + piece.row * h, shown, piece.start, piece.length, runs,
                            baseIndex, metrics, tp);
            p.restore();
        }
        return layout.rowsLeft;
    };
    int bandTop = it.top + h;
    if (node.attrRows > 0) {
        const int left = band(it.attrs, bandTop, node.attrRows, true, it.runs ? m_attrRuns.get() : nullptr,
                              ContentColorIndex(node, it.difference, it.ignoreClass, kIgnoreAttributes));
        // In fitting mode unused rows are dropped; with attrRows 5 and 2 rows left empty, attrRows
        // becomes 3 and the text band starts 4 rows below the item top.
        if (it.fitting)
            node.attrRows = static_cast<uint8_t>(node.attrRows - left);
        bandTop += node.attrRows * h;
    }
    if (node.textRows > 0) {
        const int left = band(it.text, bandTop, node.textRows, false, it.runs ? m_textRuns.get() : nullptr,
                              ContentColorIndex(node, it.difference, it.ignoreClass, kIgnoreText));
        if (it.fitting)
            node.textRows = static_cast<uint8_t>(node.textRows - left);
    }
    return ContentRows(node);
}

// The box starts at the cell's left edge (20 pixels left of the text rectangle), the text 10
// pixels inside it, and the box ends 10 pixels after the text.
void XMLItemDelegate::PaintTotal(QPainter& p, const QRect& textRect, const XMLNode&) const
{
    const TreePainter& tp = m_context.painter;
    p.fillRect(textRect, tp.Window());
    const QString s = m_view.Model().TotalText();
    p.setFont(tp.TreeFont());
    const int textLeft = textRect.left() - 10;
    const int width = tp.Metrics().horizontalAdvance(s);
    DrawBox(p, textRect.left() - 20, textRect.top(), textLeft + width + 10, textRect.top() + tp.Metrics().height() + 6,
            QPen(tp.ScrollBar(), 1), tp.InfoBackground());
    p.setPen(tp.InfoText());
    p.drawText(textLeft, textRect.top() + 2 + tp.Metrics().ascent(), s);
}

}  // namespace velmark
