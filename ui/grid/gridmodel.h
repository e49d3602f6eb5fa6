#pragma once
// The grid's own model over the list's model: only the grid's columns, values shown by their
// patterns, and the rows as filtered and sorted, kept as a vector of source rows so that a
// filter or a sort never touches the list's model. Without filter and sort it passes the
// source's rows through one to one and fetches them as the view needs them.

#include "ui/grid/grid.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace tarv::ui {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        GridColumn spec;
        int source = -1; // column of the source model; -1 when it has no such field
    };

    explicit GridModel(QObject* parent = nullptr);

    void setSource(QAbstractItemModel* source);
    QAbstractItemModel* source() const { return source_; }
    void setColumns(const std::vector<GridColumn>& columns);
    const std::vector<Column>& columns() const { return columns_; }

    void setFilter(const QString& text, const QStringList& fields);
    bool hasFilter() const { return !filterText_.isEmpty() && !filterColumns_.isEmpty(); }
    // In memory, by a column of this model; -1 for the source's own order.
    void setSort(int column, Qt::SortOrder order);

    // Every row the source can still deliver.
    void fetchAll();
    // Whether the rows are the source's own rows in the source's own order.
    bool isPassThrough() const { return !mapped_; }
    int sourceRow(int viewRow) const { return mapped_ ? rows_[viewRow] : viewRow; }
    int sourceColumn(const QString& field) const;
    // As set, or numbers with a pattern right and everything else left.
    Qt::Alignment alignment(int column) const;
    GridRow row(int viewRow) const;
    QVariant sourceValue(int sourceRow, int sourceColumn) const;

    std::function<QColor(const GridRow&)> rowColour;
    std::function<QColor(const GridRow&, const QString&)> cellColour;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The rows shown changed as a whole (source reopened, filter changed).
    void rowsRenewed();

private:
    struct Mapping {
        bool mapped = false;
        std::vector<int> rows;
        int count = 0;
    };

    void connectSource();
    void sourceAboutToReset();
    void sourceReset();
    void rebuildFields();
    void resolveColumns();
    // The rows for the current filter and sort; fetches every row when either is set.
    Mapping computeMapping();
    void apply(Mapping&& m);
    // Rows go and come back as removals and insertions, never as a reset, so the view keeps
    // its column order, widths and hidden columns.
    void clearRows();
    void fillRows();
    void remapKeepingSelection();
    bool matches(int sourceRow) const;
    void prepareSortKeys();

    QPointer<QAbstractItemModel> source_;
    std::shared_ptr<const GridRow::FieldMap> fields_;
    std::vector<Column> columns_;
    QString filterText_;
    QList<int> filterColumns_;
    QStringList filterFields_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;

    struct SortKey {
        bool null = true;
        double number = 0;
        QString text;
    };
    std::vector<SortKey> keys_; // per source row, for sortKeysColumn_
    int sortKeysColumn_ = -1;
    bool numericKeys_ = false;

    bool mapped_ = false;
    std::vector<int> rows_;
    int count_ = 0;         // rows passed through so far
    bool fetching_ = false; // source inserts during fetchAll are announced once, at the end
    bool renewing_ = false; // between clearRows and fillRows, source inserts are not ours
};

} // namespace tarv::ui
