#pragma once
// The rows a grid shows, column by column: a list's own store when it is a NamedQuery (nothing
// is copied), else read from the model once. Filtered, sorted and totalled without asking the
// model again. A refresh makes a new store; a row held from the old one keeps reading its own
// record.

#include "foundation/db/dbo.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class QAbstractItemModel;

namespace tarv::ui {

class GridData {
public:
    // Every row and column the model holds (it is fetched whole first).
    static std::shared_ptr<GridData> read(QAbstractItemModel* model);

    int rowCount() const { return store_->rowCount(); }
    int columnCount() const { return store_->columnCount(); }
    QString fieldName(int column) const { return store_->fieldName(column); }
    int columnOf(const QString& field) const { return store_->columnOf(field); }
    const QVariant& value(int row, int column) const { return store_->value(row, column); }

    // Rows the model appended, and rows it changed in place, taken over; false when the store is
    // the list's own and must be read again instead.
    bool append(QAbstractItemModel* model, int first, int last);
    bool reread(QAbstractItemModel* model, int first, int last);

    // What the in-memory filter compares: the value as text, case folded.
    const QString& folded(int row, int column) const;
    // The same for a single cell, without folding the whole column first.
    const QString& foldedCell(int row, int column) const;
    // The rows whose column holds one of the numbers, in the store's order.
    std::vector<int> rowsHolding(int column, const std::vector<qint64>& values) const;

    // What the in-memory sort compares. A column is numeric when every value is a number, or a
    // text that reads as one; an empty text counts as empty, like NULL.
    struct SortKeys {
        bool numeric = true;
        std::vector<char> empty;
        std::vector<double> numbers;
        std::vector<QString> texts; // case folded
    };
    const SortKeys& sortKeys(int column) const;

private:
    void copyRows(QAbstractItemModel* model, int first, int last);
    void forget();

    std::shared_ptr<const foundation::RowStore> store_ = std::make_shared<foundation::RowStore>();
    std::shared_ptr<foundation::RowStore> owned_; // the same store, when the grid made it
    mutable std::vector<std::vector<QString>> folded_;
    mutable std::vector<std::vector<char>> foldedCells_; // a column folded cell by cell: which are; empty when whole
    // The rows by the number of one column: its first row, then each row's next of that number.
    mutable int numbered_ = -1;
    mutable QHash<qint64, int> firstRow_;
    mutable std::vector<int> nextRow_;
    mutable std::vector<std::unique_ptr<SortKeys>> keys_;
};

} // namespace tarv::ui
