/*
 * DifferenceTableModel maps its rows to indexes of the overview's entries for the kinds shown. It
 * refills inside a model reset whenever the overview changes or a kind is toggled, and formats
 * each column from the entry. DifferencesPanel builds the dock: three kind check boxes wired to
 * the model, and a one-selection row list. Choosing a row calls the overview's Select, and a
 * selection made in the panes moves the current row back. The m_choosing flag stops these two
 * directions from feeding each other. The title is recomputed from the overview's counts after
 * every model reset.
 */
#include "visual/overview/DifferencesPanel.h"

#include "visual/overview/DifferenceOverview.h"
#include "visual/panes/TreePanes.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTreeView>
#include <QVBoxLayout>

namespace velmark {

namespace {

using Kind = ListedDifference::Kind;

QString PlaceText(const ListedDifference& d)
{
    const auto place = [](const XMLNode* n) { return QStringLiteral("%1:%2").arg(n->line + 1).arg(n->column); };
    QStringList parts;
    if (d.first)
        parts << QStringLiteral("first ") + place(d.first);
    if (d.second)
        parts << QStringLiteral("second ") + place(d.second);
    return parts.join(QStringLiteral(", "));
}

QString PathText(const ListedDifference& d)
{
    QString path = QString::fromStdU16String(d.MainPath());
    // Both paths are shown, as "a/b -> a/c", only when both elements exist and their paths differ.
    if (d.first && d.second && d.firstPath != d.secondPath)
        path += QStringLiteral(" -> ") + QString::fromStdU16String(d.secondPath);
    return path;
}

}  // namespace

DifferenceTableModel::DifferenceTableModel(DifferenceOverview& overview, QObject* parent)
    : QAbstractTableModel(parent), m_overview(overview)
{
    // The fill runs inside a reset so views drop the old rows before the indexes change.
    connect(&overview, &DifferenceOverview::changed, this, [this] {
        beginResetModel();
        Fill();
        endResetModel();
    });
}

void DifferenceTableModel::Fill()
{
    // Rows are filled in increasing entry order, which RowOfEntry's binary search relies on.
    m_rows.clear();
    const auto& entries = m_overview.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t kind = size_t(entries[i].kind);
        // A kind index beyond the three shown flags is never listed.
        if (kind < m_shown.size() && m_shown[kind])
            m_rows.push_back(i);
    }
}

void DifferenceTableModel::SetKindShown(int kind, bool shown)
{
    // Out-of-range kinds and toggles that change nothing are ignored without a reset.
    if (kind < 0 || kind >= int(m_shown.size()) || m_shown[size_t(kind)] == shown)
        return;
    beginResetModel();
    m_shown[size_t(kind)] = shown;
    Fill();
    endResetModel();
}

int DifferenceTableModel::RowOfEntry(size_t entry) const
{
    // A binary search over the sorted entry indexes. With rows {0, 3, 7}, entry 3 gives row 1 and
    // entry 4 gives -1.
    const auto found = std::lower_bound(m_rows.begin(), m_rows.end(), entry);
    return found != m_rows.end() && *found == entry ? int(found - m_rows.begin()) : -1;
}

int DifferenceTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DifferenceTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant DifferenceTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const size_t entry = m_rows[size_t(index.row())];
    const ListedDifference& d = m_overview.Entries()[entry];
    // The tooltip repeats the cell text, so an elided cell shows in full on hover.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case kKind: return QString::fromLatin1(ListedKindName(d.kind));
        case kPath: return PathText(d);
        case kLine: return PlaceText(d);
        case kChange: return m_overview.WhatChanged(entry);
        default: return {};
        }
    }
    if (role == Qt::DecorationRole && index.column() == kKind) {
        const TreePainter& tp = m_overview.Panes().Context().painter;
        // Changed entries get the changed colour, while deleted and added entries both get the
        // deleted one.
        return tp.NameBackground(d.kind == Kind::Changed ? kNameSelectedChanged : kNameSelectedDeleted);
    }
    return {};
}

QVariant DifferenceTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case kKind: return QStringLiteral("Kind");
    case kPath: return QStringLiteral("Path");
    case kLine: return QStringLiteral("Line");
    case kChange: return QStringLiteral("What changed");
    default: return {};
    }
}

DifferencesPanel::DifferencesPanel(DifferenceOverview& overview, QWidget* parent)
    : QDockWidget(QStringLiteral("Differences"), parent), m_overview(overview)
{
    setObjectName(QStringLiteral("DifferencesPanel"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 2, 4, 4);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Show:"), body));
    const char* names[] = {"&Deleted", "&Added", "&Changed"};
    // The model is created before the check boxes whose toggles call it.
    m_model = new DifferenceTableModel(overview, this);
    for (int kind = 0; kind < 3; ++kind) {
        m_boxes[size_t(kind)] = new QCheckBox(QString::fromLatin1(names[kind]), body);
        // All boxes start checked, matching the model's initial all-shown flags.
        m_boxes[size_t(kind)]->setChecked(true);
        connect(m_boxes[size_t(kind)], &QCheckBox::toggled, this,
                [this, kind](bool on) { m_model->SetKindShown(kind, on); });
        filters->addWidget(m_boxes[size_t(kind)]);
    }
    filters->addStretch(1);
    layout->addLayout(filters);
    m_list = new QTreeView(body);
    m_list->setObjectName(QStringLiteral("DifferenceList"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setTextElideMode(Qt::ElideMiddle);
    QHeaderView* header = m_list->header();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    // Column widths are set in average character widths, and the last column stretches.
    const int ch = m_list->fontMetrics().averageCharWidth();
    header->resizeSection(DifferenceTableModel::kKind, 16 * ch);
    header->resizeSection(DifferenceTableModel::kPath, 44 * ch);
    header->resizeSection(DifferenceTableModel::kLine, 24 * ch);
    layout->addWidget(m_list, 1);
    setWidget(body);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // While m_choosing is set, the current row is being moved from the panes' selection, so it
        // must not be sent back to them as a choice.
        if (!current.isValid() || m_choosing)
            return;
        const QScopedValueRollback<bool> choosing(m_choosing, true);
        m_overview.Select(m_model->EntryAt(current.row()));
    });
    // Every overview change resets the model, so the title follows each new or emptied list.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DifferencesPanel::UpdateTitle);
    connect(&overview.Panes(), &TreePanes::nodeSelected, this, &DifferencesPanel::FollowSelection);
    UpdateTitle();
}

QString DifferencesPanel::Title() const
{
    const uint32_t deleted = m_overview.Count(Kind::Deleted);
    const uint32_t added = m_overview.Count(Kind::Added);
    const uint32_t changed = m_overview.Count(Kind::Changed);
    // Without a comparison the title carries no counts.
    if (!m_overview.Panes().Compared())
        return QStringLiteral("Differences");
    return QStringLiteral("Differences: %1 (%2 deleted, %3 added, %4 changed)")
        .arg(deleted + added + changed)
        .arg(deleted)
        .arg(added)
        .arg(changed);
}

void DifferencesPanel::UpdateTitle()
{
    setWindowTitle(Title());
}

void DifferencesPanel::FollowSelection()
{
    // The row of an element the user selected in the panes becomes the current row, so the next
    // one chosen goes on from there.
    if (m_choosing || !isVisible())
        return;
    const long entry = m_overview.EntryOfSelection();
    const int row = entry < 0 ? -1 : m_model->RowOfEntry(size_t(entry));
    // An element that is not listed, or whose kind is filtered out, leaves the current row as it
    // is.
    if (row < 0)
        return;
    const QScopedValueRollback<bool> choosing(m_choosing, true);
    const QModelIndex index = m_model->index(row, 0);
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_list->scrollTo(index);
}

}  // namespace velmark
