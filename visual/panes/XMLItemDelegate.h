#pragma once
// Paints the items of one pane: the item image, then, for an element, a name box, an attribute
// box and a text box coloured by the element's comparison result (one row, or several rows with
// the attributes and the text wrapped in multi-line mode), with the characters and attributes
// that differ from the partner's highlighted; for the total item the "Total elements" box.
#include "engine/pairing/Pairing.h"

#include <QAbstractItemDelegate>

#include <memory>

namespace velmark {

class XMLTreeView;
struct PaneContext;

class XMLItemDelegate : public QAbstractItemDelegate {
    Q_OBJECT

public:
    XMLItemDelegate(XMLTreeView& view, PaneContext& context);
    ~XMLItemDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Left edge of the painted text relative to the item's cell (after the image).
    static constexpr int kTextIndent = 20;

    // The wrap width of a multi-line element whose cell starts `cellLeft` pixels from the left
    // edge of the unscrolled pane: the box width (the whole visible width for a tall element),
    // but never beyond the pane's visible width.
    int WrapWidth(const XMLNode& node, int cellLeft) const;
    // How far the painted boxes of `node` reach from its cell's left edge.
    int Extent(const XMLNode& node, int cellLeft) const;

private:
    struct Item;
    void PaintElement(QPainter& p, const QStyleOptionViewItem& option, const QModelIndex& index, XMLNode& node) const;
    void PaintTotal(QPainter& p, const QRect& textRect, const XMLNode& node) const;
    void PrepareRuns(const XMLNode& node) const;
    void PaintSingleLine(QPainter& p, const Item& item) const;
    int PaintMultiLine(QPainter& p, const Item& item) const;

    XMLTreeView& m_view;
    PaneContext& m_context;
    // Reused for every painted element: the pair tables are large.
    std::unique_ptr<AttributePair> m_pair;
    std::unique_ptr<HighlightRuns> m_attrRuns;
    std::unique_ptr<HighlightRuns> m_textRuns;
};

}  // namespace velmark
