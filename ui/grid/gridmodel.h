#pragma once
// The grid's own model over the list's model: the grid's columns, values shown by their
// patterns, and the rows as filtered and sorted, kept as a vector of rows of the grid's column
// store, so that a filter or a sort never touches the list's model. The list's model may append
// rows or change them in place (the grid follows) or reopen (the grid reads it again).

#include "ui/grid/griddata.h"
#include "ui/grid/grid.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace tarv::ui {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        GridColumn spec;
        int source = -1; // column of the store; -1 when it has no such field
    };

    explicit GridModel(QObject* parent = nullptr);

    void setSource(QAbstractItemModel* source);
    QAbstractItemModel* source() const { return source_; }
    const GridData& store() const { return *data_; }
    void setColumns(const std::vector<GridColumn>& columns);
    const std::vector<Column>& columns() const { return columns_; }

    // Candidates with an empty field: every row is looked at.
    void setFilter(const GridFilter& filter, GridCandidates candidates = {});
    const GridFilter& filter() const { return filter_; }
    // In memory, by a column of this model; -1 for the source's own order.
    void setSort(int column, Qt::SortOrder order);

    int sourceRow(int viewRow) const { return rows_[viewRow]; }
    // The view row of a store row; -1 when it is filtered out.
    int viewRowOf(int sourceRow) const;
    int sourceColumn(const QString& field) const { return data_->columnOf(field); }
    // As set, or numbers with a pattern right and everything else left.
    Qt::Alignment alignment(int column) const;
    GridRow row(int viewRow) const;
    const QVariant& sourceValue(int sourceRow, int sourceColumn) const;

    std::function<QColor(const GridRow&)> rowColour;
    std::function<QColor(const GridRow&, const QString&)> cellColour;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The store is about to be read again (the source reopened): the grid notes what the user
    // had chosen, by key.
    void aboutToRenew();
    // The rows shown changed as a whole (source reopened, filter changed).
    void rowsRenewed();
    // Rows were added or changed in place: footers follow.
    void contentChanged();

private:
    void connectSource();
    void renew();
    void resolveColumns();
    std::vector<int> computeRows() const;
    // A new filter or order over the same rows: the current and selected rows stay on their records.
    void remapKeepingSelection();
    bool matches(int sourceRow) const;
    // `folded(row, column)`: the cell as the filter compares it.
    template <typename Folded>
    bool passes(int sourceRow, Folded folded) const;
    // The candidate rows that pass, in the store's order.
    std::vector<int> candidateRows() const;
    void forgetCandidates();
    QColor colourOf(const GridRow& row, const QString& field) const;

    QPointer<QAbstractItemModel> source_;
    std::shared_ptr<GridData> data_;
    std::vector<Column> columns_;
    GridFilter filter_;
    struct ResolvedCondition {
        const GridCondition* condition;
        std::vector<int> columns;
        QString folded; // the condition's text, case folded
    };
    std::vector<ResolvedCondition> resolved_;
    GridCandidates candidates_;
    int candidateColumn_ = -1; // of the store; -1: every row is looked at
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::vector<int> rows_;
    bool reading_ = false; // the source's own signals while the store reads it are not news
};

} // namespace tarv::ui
