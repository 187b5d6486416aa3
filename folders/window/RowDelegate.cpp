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
    if (width <= 0 || path.empty())
        return;
    const std::u16string shown = DisplayPath(path);
    const std::size_t start = FitStart(shown, [&](std::u16string_view rest) {
        return metrics.horizontalAdvance(ToQString(rest)) <= width;
    });
    if (start >= shown.size())
        return;
    const std::u16string_view rest = std::u16string_view(shown).substr(start);
    p.setPen(colour);
    if (matchPosition >= 0) {
        const std::size_t from = DisplayPosition(path, static_cast<std::size_t>(matchPosition));
        const std::size_t to = DisplayPosition(path, static_cast<std::size_t>(matchPosition + matchLength));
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

}  // namespace

RowDelegate::RowDelegate(const RowModel& model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight);
}

void RowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* row = reinterpret_cast<const ResultRow*>(index.data(RowModel::kRowRole).value<quintptr>());
    if (!row) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QPainter& p = *painter;
    p.save();
    const QRect r = option.rect;
    const bool folder = row->IsFolderRow();
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    if (selected)
        p.fillRect(r, kSelectedRowColour);
    else if (folder)
        p.fillRect(r, palette.color(QPalette::Mid));
    else
        p.fillRect(r, index.row() % 2 ? palette.color(QPalette::AlternateBase) : palette.color(QPalette::Base));
    if (selected && (option.state & QStyle::State_HasFocus) && index.column() == kNameColumn) {
        QStyleOptionFocusRect focus;
        focus.rect = r;
        focus.state = option.state;
        focus.backgroundColor = kSelectedRowColour;
        QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p);
    }
    const QColor rowColour = RowColour(row->result).isValid() ? RowColour(row->result) : palette.color(QPalette::Text);
    const QFontMetrics metrics(option.font);
    p.setFont(option.font);
    const int baseline = r.top() + (r.height() - metrics.height()) / 2 + metrics.ascent();
    if (index.column() != kNameColumn) {
        const QString text = index.data(Qt::DisplayRole).toString();
        const bool right = index.column() != kResultColumn;
        const QRect inner = r.adjusted(4, 0, -4, 0);
        const QString shown = metrics.elidedText(text, Qt::ElideRight, inner.width());
        p.setPen(rowColour);
        p.drawText(inner, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, shown);
        p.restore();
        return;
    }
    const QPixmap icon = RowIcon(row->result);
    if (!icon.isNull())
        p.drawPixmap(r.left() + 2, r.top() + (r.height() - kIconSize) / 2, icon);
    // The list shows the path below the compared folder; the match is found in the full path.
    const bool onLeft = !row->leftPath.empty();
    const std::u16string_view full = onLeft ? row->Left() : row->Right();
    const std::size_t root = onLeft ? row->leftRoot : row->rightRoot;
    const RowModel::Match& match = m_model.LastMatch();
    int position = -1;
    if (index.model() == &m_model && selected && match.row == index.row()) {
        const int found = onLeft ? match.leftPosition : match.rightPosition;
        if (found >= static_cast<int>(root))
            position = found - static_cast<int>(root);
    }
    // The tree shows only the last part of the path.
    std::u16string_view shown = full.substr(std::min(root, full.size()));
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
    if (shown.empty())
        shown = u"./";  // the compared folders themselves
    DrawPath(p, metrics, shown, r.left() + 20, baseline, r.width() - 22, rowColour,
             palette.color(QPalette::HighlightedText), position, match.length);
    p.restore();
}

}  // namespace velmark
