#pragma once
// The "Differences" panel: every difference of the comparison shown, as the command-line
// program's listing shows them (kind, path, line and column in each document, what changed), in
// document order, filtered by kind; the counts stand in the title. Choosing a row selects the
// elements in both panes and scrolls them into view.
#include <QAbstractTableModel>
#include <QDockWidget>

#include <array>
#include <vector>

class QCheckBox;
class QTreeView;

namespace velmark {

class DifferenceOverview;

// The rows of the panel: the overview's entries of the kinds shown.
class DifferenceTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { kKind, kPath, kLine, kChange, kColumnCount };

    explicit DifferenceTableModel(DifferenceOverview& overview, QObject* parent = nullptr);

    // Deleted, added, changed (the indexes of ListedDifference::Kind).
    void SetKindShown(int kind, bool shown);
    bool KindShown(int kind) const { return m_shown[size_t(kind)]; }
    // The overview's entry of a row, and the row of an entry (-1 when filtered out).
    size_t EntryAt(int row) const { return m_rows[size_t(row)]; }
    int RowOfEntry(size_t entry) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void Fill();

    DifferenceOverview& m_overview;
    std::array<bool, 3> m_shown{true, true, true};
    std::vector<size_t> m_rows;
};

class DifferencesPanel : public QDockWidget {
    Q_OBJECT

public:
    explicit DifferencesPanel(DifferenceOverview& overview, QWidget* parent = nullptr);

    DifferenceTableModel& Model() { return *m_model; }
    QTreeView& List() { return *m_list; }
    QCheckBox& KindBox(int kind) { return *m_boxes[size_t(kind)]; }
    // "Differences: 12 (3 deleted, 4 added, 5 changed)", "Differences" without a comparison.
    QString Title() const;

private:
    void UpdateTitle();
    void FollowSelection();

    DifferenceOverview& m_overview;
    DifferenceTableModel* m_model = nullptr;
    QTreeView* m_list = nullptr;
    std::array<QCheckBox*, 3> m_boxes{};
    bool m_choosing = false;  // a row is being chosen: the panes' selection follows it
};

}  // namespace velmark
