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

QSize RowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), kRowHeight);
}

void RowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ResultRow* row = m_model.Row(index.row());
    if (!row)
        return;
    QPainter& p = *painter;
    p.save();
    const QRect r = option.rect;
    const bool folder = row->result == kFolderResult || CategoryOf(row->result) == RowCategory::Folder;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    if (selected)
        p.fillRect(r, kSelectedRowColour);
    else if (folder)
        p.fillRect(r, palette.color(QPalette::Mid));
    else
        p.fillRect(r, index.row() % 2 ? palette.color(QPalette::AlternateBase) : palette.color(QPalette::Base));
    if (selected && (option.state & QStyle::State_HasFocus)) {
        QStyleOptionFocusRect focus;
        focus.rect = r;
        focus.state = option.state;
        focus.backgroundColor = kSelectedRowColour;
        QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p);
    }

    const int indent = folder ? 0 : 12;
    const int half = r.width() / 2;
    const QPixmap icon = RowIcon(row->result);
    if (!icon.isNull()) {
        if (!row->Left().empty())
            p.drawPixmap(indent + r.left() + 2, r.top(), icon);
        if (!row->Right().empty())
            p.drawPixmap(half + indent + r.left() + 2, r.top(), icon);
    }
    const QColor rowColour = RowColour(row->result).isValid() ? RowColour(row->result) : palette.color(QPalette::Text);
    const QColor highlight = palette.color(QPalette::HighlightedText);
    const QFontMetrics metrics(option.font);
    p.setFont(option.font);
    const int baseline = r.top() + (r.height() - metrics.height()) / 2 + metrics.ascent();
    const RowModel::Match& match = m_model.LastMatch();
    const bool found = selected && match.row == index.row();
    DrawPath(p, metrics, row->Left(), r.left() + indent + 20, baseline, half - 20, rowColour, highlight,
             found ? match.leftPosition : -1, match.length);
    DrawPath(p, metrics, row->Right(), r.left() + half + indent + 20, baseline, half - 20, rowColour, highlight,
             found ? match.rightPosition : -1, match.length);
    p.restore();
}

}  // namespace velmark
