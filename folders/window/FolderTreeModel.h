#pragma once
// The folder view of a run's rows: sub-folders that collapse and expand, each file under its
// folder. Every folder says whether anything below it differs and how many identical, different,
// missing and failing files it holds (all rows of the run count, whatever the list shows); the
// files shown are those the list would show (view buttons, name search).

#include <QAbstractItemModel>

#include <functional>
#include <memory>
#include <vector>

#include "folders/scan/ResultRow.h"

namespace velmark {

// Files below one folder, as FolderTotals counts them (a pair counts two files).
struct FolderCounts {
    std::int32_t identical = 0;
    std::int32_t different = 0;
    std::int32_t missing = 0;
    std::int32_t errors = 0;

    bool Differs() const { return different + missing + errors > 0; }
};

class FolderTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    // A file row's ResultRow (null for folders), as RowModel::kRowRole.
    static constexpr int kRowRole = Qt::UserRole + 1;
    // "differs", "same" or "empty" for a folder; nothing for a file.
    static constexpr int kStateRole = Qt::UserRole + 2;

    explicit FolderTreeModel(QObject* parent = nullptr);
    ~FolderTreeModel() override;

    // Builds the tree from `rows` (in walk order); `shown` says which file rows appear.
    void Build(const std::vector<std::unique_ptr<ResultRow>>& rows, const std::function<bool(const ResultRow&)>& shown);
    void Clear();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The counts of the folder at `index` (the whole run for an invalid index).
    FolderCounts Counts(const QModelIndex& index) const;
    // The folder at `relative` ("sub/deeper/"; "" the top), invalid when there is none.
    QModelIndex FolderIndex(const std::u16string& relative) const;

private:
    struct Node;
    Node* NodeOf(const QModelIndex& index) const;

    std::unique_ptr<Node> m_root;
};

}  // namespace velmark
