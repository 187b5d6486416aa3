#pragma once
// The item model of one tree pane: a view of the document's element records, nothing copied.
// Each index carries its XMLNode (internalPointer). The top level holds the document element
// (row 0) and, when the document has one, the total item (row 1). Children come from the
// records' links; the rows of long child lists are kept in lazily built tables so that finding
// a row or a parent does not walk the siblings. While the model is not shown (the pane is not
// loaded) it has no rows and never touches the document, which may then be filled by the loader.
//
// Besides the display role (the element's name, or the total item's text) and the decoration
// role (its image), the roles
// below report how an element is shown, for the delegate and for tests.
#include "engine/model/XMLTree.h"

#include <QAbstractItemModel>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace velmark {

struct PaneContext;

class XMLTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Role {
        NodeRole = Qt::UserRole + 1,  // quintptr of the XMLNode
        StateRole,                    // int of ElementState
        ImageRole,                    // item image 0..23 of the collapsed item
        DifferenceRole,               // difference state 0..2
        IgnoreClassRole,              // 0..2
        NameColorRole,                // name colour index 0..7
        NameBackgroundRole,           // QColor
        NameForegroundRole,           // QColor
        AttrBackgroundRole,           // QColor of the attribute box
        AttrForegroundRole,
        TextBackgroundRole,           // QColor of the text box
        TextForegroundRole,
        RowCountRole,                 // rows of the item (1..25)
    };

    // `side` 0 is the left (first) pane, 1 the right (second) one.
    XMLTreeModel(const PaneContext& context, int side, XMLTree& document, QObject* parent = nullptr);
    ~XMLTreeModel() override;

    // Shows the document (the pane is loaded) or nothing; resets the model when it changes.
    void SetShown(bool shown);
    // The links of the records change (elements removed, inserted or a new document): `change`
    // runs inside a model reset, after which the row tables are built anew.
    void Rebuild(const std::function<void()>& change = {});
    // Item heights or looks changed without a change of links.
    void NotifyLayoutChanged();

    QModelIndex IndexOf(const XMLNode* node) const;
    static XMLNode* NodeOf(const QModelIndex& index);
    int Side() const { return m_side; }
    // Elements now in the pane (the total item not counted): the element count until a view
    // filter removed elements.
    uint32_t DisplayCount() const { return m_displayCount; }
    void SetDisplayCount(uint32_t count) { m_displayCount = count; }
    // The total item's text: "Total elements %d" in the Normal view, else
    // "Total elements %d / display %d (View: Differences)" (or "View: Similarities").
    QString TotalText() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // Children of one parent with more than kListFrom children, in document order, and (built on
    // the first row lookup) the child positions sorted by record address.
    struct ChildList {
        std::vector<XMLNode*> nodes;
        std::vector<uint32_t> byAddress;
    };
    static constexpr uint32_t kListFrom = 16;

    XMLNode* TopLevel(int row) const;
    XMLNode* ChildAt(XMLNode* parent, int row) const;
    int RowOf(const XMLNode* node) const;
    ChildList& ListOf(XMLNode* parent) const;
    QVariant StateData(const XMLNode& node, int role) const;

    const PaneContext& m_context;
    int m_side;
    XMLTree& m_document;
    bool m_shown = false;
    uint32_t m_displayCount = 0;
    mutable std::unordered_map<const XMLNode*, std::unique_ptr<ChildList>> m_lists;
};

}  // namespace velmark
