/*
 * Takes a model's rows into a column store and derives from it, on demand, what filtering, lookup
 * and sorting compare. A NamedQuery lends its own store, while rows of other models are copied
 * into one held through both owned_ and store_, so writes through the first are read through the
 * second. Folded texts, the number index and sort keys are built on first use inside const methods
 * and kept. Whatever changes the copied rows must call forget() afterwards, which drops them all
 * and ends the references handed out earlier.
 */
#include "ui/grid/griddata.h"

#include "ui/grid/displayformat.h"

#include <QAbstractItemModel>

#include <algorithm>

namespace tarv::ui {

namespace {

void fetchWhole(QAbstractItemModel* model)
{
    // A model that says it can fetch more but brings nothing would spin: stop when nothing comes.
    while (model->canFetchMore({})) {
        const int before = model->rowCount();
        model->fetchMore({});
        if (model->rowCount() == before) break;
    }
}

// A number stored as text (SQLite keeps what it was given) sorts as the number it reads as.
bool readsAsNumber(const QVariant& v, double& out)
{
    if (isNumeric(v)) {
        out = v.toDouble();
        return true;
    }
    // Surrounding blanks are ignored, so " 12 " reads as 12, while "12a" fails and makes the whole
    // column sort as text.
    bool ok = false;
    out = v.toString().trimmed().toDouble(&ok);
    return ok;
}

} // namespace

std::shared_ptr<GridData> GridData::read(QAbstractItemModel* model)
{
    auto data = std::make_shared<GridData>();
    if (!model) return data;
    if (const auto* query = qobject_cast<const foundation::NamedQuery*>(model)) {
        data->store_ = query->rows();
        // Sizes the per-column caches to the store; without it folded_[column] and keys_[column]
        // would index empty vectors.
        data->forget();
        return data;
    }
    fetchWhole(model);
    data->owned_ = std::make_shared<foundation::RowStore>();
    data->store_ = data->owned_;
    QStringList fields;
    for (int c = 0; c < model->columnCount(); ++c) fields << model->headerData(c, Qt::Horizontal).toString();
    // Fields come before rows, because copyRows takes its column count from the store.
    data->owned_->setFields(fields);
    if (model->rowCount() > 0) data->copyRows(model, 0, model->rowCount() - 1);
    data->forget();
    return data;
}

void GridData::copyRows(QAbstractItemModel* model, int first, int last)
{
    // Grows only: a range inside the store overwrites its rows in place.
    if (last >= owned_->rowCount()) owned_->resize(last + 1);
    for (int r = first; r <= last; ++r)
        for (int c = 0; c < columnCount(); ++c) owned_->setValue(r, c, model->data(model->index(r, c)));
}

void GridData::forget()
{
    folded_.assign(columnCount(), {});
    foldedCells_.assign(columnCount(), {});
    // Cleared and resized, not assigned, since unique_ptr elements cannot be copied.
    keys_.clear();
    keys_.resize(columnCount());
    // -1 matches no column, so the next rowsHolding builds its index again.
    numbered_ = -1;
    firstRow_.clear();
    nextRow_.clear();
}

bool GridData::append(QAbstractItemModel* model, int first, int last)
{
    if (!owned_) return false;
    copyRows(model, first, last);
    forget();
    return true;
}

bool GridData::reread(QAbstractItemModel* model, int first, int last)
{
    if (!owned_) return false;
    // Cut to the rows already held, so a change reported past the end never grows the store; that
    // is left to append.
    copyRows(model, first, std::min(last, rowCount() - 1));
    forget();
    return true;
}

namespace {

// Most texts are folded already (Chinese names, digits, lower case): those are shared, not
// copied, so the first search over a large list costs a scan instead of an allocation per cell.
QString foldedText(const QVariant& v)
{
    QString s = v.toString();
    for (const QChar c : std::as_const(s))
        if (c.toCaseFolded() != c) return s.toCaseFolded();
    return s;
}

} // namespace

const QString& GridData::folded(int row, int column) const
{
    std::vector<QString>& f = folded_[column];
    std::vector<char>& cells = foldedCells_[column];
    // Runs when nothing is folded yet or only single cells are; those already marked are kept, and
    // emptying the marks afterwards declares the column whole.
    if ((f.empty() || !cells.empty()) && rowCount() > 0) {
        f.resize(rowCount());
        for (int r = 0; r < rowCount(); ++r)
            if (cells.empty() || !cells[r])
                if (const QVariant& v = value(r, column); !v.isNull()) f[r] = foldedText(v);
        cells = {};
    }
    return f[row];
}

const QString& GridData::foldedCell(int row, int column) const
{
    std::vector<QString>& f = folded_[column];
    std::vector<char>& cells = foldedCells_[column];
    if (!f.empty() && cells.empty()) return f[row];
    if (cells.empty()) {
        f.resize(rowCount());
        cells.assign(rowCount(), 0);
    }
    if (!cells[row]) {
        f[row] = foldedText(value(row, column));
        cells[row] = 1;
    }
    return f[row];
}

std::vector<int> GridData::rowsHolding(int column, const std::vector<qint64>& values) const
{
    if (numbered_ != column) {
        const int n = rowCount();
        firstRow_.clear();
        firstRow_.reserve(n);
        // Numbers 7, 5, 7 in rows 0 to 2 give first rows 7→0 and 5→1, and nextRow_[0] = 2; -1 ends
        // a chain.
        nextRow_.assign(n, -1);
        // From the last row up, so that each chain runs in the store's order.
        for (int r = n - 1; r >= 0; --r) {
            const QVariant& v = value(r, column);
            if (v.isNull()) continue;
            const qint64 number = v.toLongLong();
            if (const auto first = firstRow_.find(number); first != firstRow_.end()) {
                nextRow_[r] = *first;
                *first = r;
            } else {
                firstRow_.insert(number, r);
            }
        }
        numbered_ = column;
    }
    std::vector<int> rows;
    for (const qint64 v : values)
        if (const auto first = firstRow_.constFind(v); first != firstRow_.cend())
            for (int r = *first; r >= 0; r = nextRow_[r]) rows.push_back(r);
    // The values may come in any order or repeat, so the chains are merged into ascending rows
    // without duplicates.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

const GridData::SortKeys& GridData::sortKeys(int column) const
{
    if (keys_[column]) return *keys_[column];
    const int n = rowCount();
    auto keys = std::make_unique<SortKeys>();
    keys->empty.assign(n, 0);
    keys->numbers.assign(n, 0);
    for (int r = 0; r < n; ++r) {
        const QVariant& v = value(r, column);
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())) {
            keys->empty[r] = 1;
            continue;
        }
        // Once one value fails, numbers are no longer read, but the loop goes on because the empty
        // flags are needed for every row.
        if (keys->numeric && !readsAsNumber(v, keys->numbers[r])) keys->numeric = false;
    }
    if (!keys->numeric) {
        keys->texts.resize(n);
        for (int r = 0; r < n; ++r)
            if (!keys->empty[r]) keys->texts[r] = value(r, column).toString().toCaseFolded();
    }
    keys_[column] = std::move(keys);
    return *keys_[column];
}

} // namespace tarv::ui
