/*
 * Paints the list's cells from the ResultRow that the model hands out through kRowRole. paint
 * saves the painter, fills the background and picks the row colour, falling back to the palette's
 * text colour when RowColour gives none. It then draws the name column through PaintName,
 * ShownPath and DrawPath, or any other column through PaintValue. The search highlight comes from
 * the model's LastMatch, so it is repainted when the model's SetMatch reports the row changed. It
 * is drawn only on a selected row of that very model, never in another model such as the tree.
 */
#include "folders/window/RowDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include "folders/window/RowLook.h"
#include "folders/window/RowModel.h"
#include "folders/window/RowText.h"

namespace velmark {
namespace {

QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// One path in one half: fitted, then drawn in the row colour with the match, when given and
// not cut off, in the highlight-text colour.
void DrawPath(QPainter& p, const QFontMetrics& metrics, std::u16string_view path, int x, int y, int width,
              const QColor& colour, const QColor& highlight, int matchPosition, int matchLength)
{
    // Nothing is drawn into a zero or negative width (a very narrow column) or for an empty path.
    if (width <= 0 || path.empty())
        return;
    const std::u16string shown = DisplayPath(path);
    // Leading path parts are dropped until the rest fits; e.g. for "a/bb/c" where only "/bb/c"
    // fits, start is 1 and the kept text begins with its separator.
    const std::size_t start = FitStart(shown, [&](std::u16string_view rest) {
        return metrics.horizontalAdvance(ToQString(rest)) <= width;
    });
    // A start equal to the size means not even the last part fits, so the cell stays blank.
    if (start >= shown.size())
        return;
    const std::u16string_view rest = std::u16string_view(shown).substr(start);
    p.setPen(colour);
    if (matchPosition >= 0) {
        // The match was found in the raw path, and escapes make the display text longer, so both
        // ends are mapped to display positions before they are compared with start.
        const std::size_t from = DisplayPosition(path, static_cast<std::size_t>(matchPosition));
        const std::size_t to = DisplayPosition(path, static_cast<std::size_t>(matchPosition + matchLength));
        // A match whose start was cut away is not highlighted; the whole rest is then drawn in the
        // row colour below.
        if (from >= start) {
            const QString before = ToQString(rest.substr(0, from - start));
            const QString match = ToQString(rest.substr(from - start, to - from));
            const QString after = ToQString(rest.substr(std::min(rest.size(), to - start)));
            p.drawText(x, y, before);
            x += metrics.horizontalAdvance(before);
            p.setPen(highlight);
            p.drawText(x, y, match);
            x += metrics.horizontalAdvance(match);
            p.setPen(colour);
            p.drawText(x, y, after);
            return;
        }
    }
    p.drawText(x, y, ToQString(rest));
}

// The row's background (selected, folder row, or alternating) and, on the selected row's name, the
// focus frame.
void PaintBackground(QPainter& p, const QStyleOptionViewItem& option, const QModelIndex& index, const ResultRow& row)
{
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    if (selected)
        p.fillRect(r, kSelectedRowColour);
    else if (row.IsFolderRow())
        p.fillRect(r, palette.color(QPalette::Mid));
    else
        p.fillRect(r, index.row() % 2 ? palette.color(QPalette::AlternateBase) : palette.color(QPalette::Base));
    // The focus frame is drawn once per row, on the name column only, and is given the selection
    // colour as its background.
    if (selected && (option.state & QStyle::State_HasFocus) && index.column() == kNameColumn) {
        QStyleOptionFocusRect focus;
        focus.rect = r;
        focus.state = option.state;
        focus.backgroundColor = kSelectedRowColour;
        QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p);
    }
}

// A column other than the name: its text cut to fit, sizes and times to the right.
void PaintValue(QPainter& p, const QStyleOptionViewItem& option, const QModelIndex& index, const QColor& colour)
{
    const QFontMetrics metrics(option.font);
    const QString text = index.data(Qt::DisplayRole).toString();
    // Only the result column is left-aligned; the size and time columns are right-aligned here,
    // whatever the model's alignment role says.
    const bool right = index.column() != kResultColumn;
    // There is a 4-pixel margin on each side, and text wider than the rest is cut at the right
    // with an ellipsis.
    const QRect inner = option.rect.adjusted(4, 0, -4, 0);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, inner.width());
    p.setPen(colour);
    p.drawText(inner, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, shown);
}

}  // namespace

RowDelegate::RowDelegate(const RowModel& model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Every row has the same fixed height; only the width comes from the default hint.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight);
}

void RowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The model passes the row as a pointer in a quintptr; a model without kRowRole yields 0, and
    // that cell is painted the standard way.
    const auto* row = reinterpret_cast<const ResultRow*>(index.data(RowModel::kRowRole).value<quintptr>());
    if (!row) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QPainter& p = *painter;
    p.save();
    PaintBackground(p, option, index, *row);
    // RowColour is invalid for folder rows and unknown codes, which then use the palette's text
    // colour.
    const QColor colour = RowColour(row->result).isValid() ? RowColour(row->result) : option.palette.color(QPalette::Text);
    p.setFont(option.font);
    if (index.column() == kNameColumn)
        PaintName(p, option, index, *row, colour);
    else
        PaintValue(p, option, index, colour);
    p.restore();
}

void RowDelegate::PaintName(QPainter& p, const QStyleOptionViewItem& option, const QModelIndex& index,
                            const ResultRow& row, const QColor& colour) const
{
    const QRect r = option.rect;
    const QPixmap icon = RowIcon(row.result);
    if (!icon.isNull())
        p.drawPixmap(r.left() + 2, r.top() + (r.height() - kIconSize) / 2, icon);
    int position = -1;
    const std::u16string_view shown = ShownPath(row, index, option.state & QStyle::State_Selected, position);
    const QFontMetrics metrics(option.font);
    // This baseline centres the font's height in the cell.
    const int baseline = r.top() + (r.height() - metrics.height()) / 2 + metrics.ascent();
    // The text starts after the 16-pixel icon plus margins (20) and keeps 2 pixels free at the
    // right.
    DrawPath(p, metrics, shown, r.left() + 20, baseline, r.width() - 22, colour,
             option.palette.color(QPalette::HighlightedText), position, m_model.LastMatch().length);
}

std::u16string_view RowDelegate::ShownPath(const ResultRow& row, const QModelIndex& index, bool selected,
                                           int& position) const
{
    // The list shows the path below the compared folder; the match is found in the full path.
    const bool onLeft = !row.leftPath.empty();
    // A row with no first path is shown by its second path.
    const std::u16string_view full = onLeft ? row.Left() : row.Right();
    const std::size_t root = onLeft ? row.leftRoot : row.rightRoot;
    const RowModel::Match& match = m_model.LastMatch();
    position = -1;
    if (index.model() == &m_model && selected && match.row == index.row()) {
        const int found = onLeft ? match.leftPosition : match.rightPosition;
        // A match inside the compared folder's own prefix lies outside the shown text and is not
        // highlighted; e.g. root 5 and found 8 give position 3.
        if (found >= static_cast<int>(root))
            position = found - static_cast<int>(root);
    }
    // The tree shows only the last part of the path.
    std::u16string_view shown = full.substr(std::min(root, full.size()));
    // Any other model (the tree) shows only the last component, and a trailing '/' is ignored when
    // looking for the cut, so "lib/sub/" shows "sub/" and "lib/y.txt" shows "y.txt".
    if (index.model() != &m_model) {
        std::u16string_view trimmed = shown;
        if (!trimmed.empty() && trimmed.back() == u'/')
            trimmed.remove_suffix(1);
        const std::size_t cut = trimmed.rfind(u'/');
        if (cut != std::u16string_view::npos) {
            shown = shown.substr(cut + 1);
            position = -1;
        }
    }
    // The literal has static storage, so the returned view stays valid.
    return shown.empty() ? u"./" : shown;  // "./": the compared folders themselves
}

}  // namespace velmark
