/*
 * Presents a column store read from a source model as a filtered and sorted table. Entry v of
 * rows_ is the store row shown at view row v, so a filter or a sort only computes a new vector and
 * leaves the store in place. Appended or edited source rows update the store and pass through
 * remapKeepingSelection; other changes go to renew, which reads a new store. Columns are found by
 * field name, so resolveColumns has to run after the store, the columns or the filter change and
 * before computeRows.
 */
#include "ui/grid/gridmodel.h"

#include "ui/grid/displayformat.h"

#include <algorithm>
#include <numeric>

namespace tarv::ui {

namespace {

// sourceValue returns by reference, so its answer for a missing cell has to outlive the call.
const QVariant noValue;

} // namespace

// Starts with an empty store, so data_ can be dereferenced before any source is set.
GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent), data_(std::make_shared<GridData>())
{
}

void GridModel::setSource(QAbstractItemModel* source)
{
    // Without this, a source that was replaced but lives on would keep triggering updates from the
    // new one.
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    connectSource();
    renew();
}

void GridModel::connectSource()
{
    if (!source_) return;
    QAbstractItemModel* s = source_;
    // With 100 rows in the store, an insertion reported as 100 to 149 is appended; one at 50 would
    // shift the store rows that rows_ refers to, so everything is read again.
    connect(s, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        if (reading_) return;
        // Rows added at the end are taken over; anywhere else the rows are read again.
        if (first != data_->rowCount()) {
            renew();
            return;
        }
        if (!data_->append(source_, first, last)) {
            renew();
            return;
        }
        forgetCandidates();
        remapKeepingSelection();
        emit contentChanged();
    });
    connect(s, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
        if (reading_ || !topLeft.isValid()) return;
        if (!data_->reread(source_, topLeft.row(), bottomRight.row())) {
            renew();
            return;
        }
        forgetCandidates();
        remapKeepingSelection();
        emit contentChanged();
    });
    // Anything else that moves rows or columns: read again.
    auto again = [this] {
        if (!reading_) renew();
    };
    connect(s, &QAbstractItemModel::modelReset, this, again);
    connect(s, &QAbstractItemModel::rowsRemoved, this, again);
    connect(s, &QAbstractItemModel::rowsMoved, this, again);
    connect(s, &QAbstractItemModel::columnsInserted, this, again);
    connect(s, &QAbstractItemModel::columnsRemoved, this, again);
    connect(s, &QAbstractItemModel::layoutChanged, this, again);
    // source_ is a QPointer and already null by now, so setSource skips the disconnect and renew
    // falls back to an empty store.
    connect(s, &QObject::destroyed, this, [this] { setSource(nullptr); });
}

// The rows go and come back as removals and insertions, never as a reset, so the view keeps its
// column order, widths and hidden columns.
void GridModel::renew()
{
    emit aboutToRenew();
    const int n = rowCount();
    // beginRemoveRows needs a last row not below the first, so an empty model sends no signal; the
    // insertion below follows the same rule.
    if (n > 0) beginRemoveRows({}, 0, n - 1);
    rows_.clear();
    if (n > 0) endRemoveRows();
    // A refresh makes a new store: rows held from the old one keep reading their own records.
    reading_ = true;
    try {
        data_ = source_ ? GridData::read(source_) : std::make_shared<GridData>();
    } catch (...) {
        // The flag must drop on failure too, or the model would ignore its source from then on.
        // The rows are already gone at this point and data_ is still the old store.
        reading_ = false;
        throw;
    }
    reading_ = false;
    // Named for the rows read before: a goods added since is not among them.
    forgetCandidates();
    resolveColumns();
    std::vector<int> rows = computeRows();
    if (!rows.empty()) beginInsertRows({}, 0, static_cast<int>(rows.size()) - 1);
    rows_ = std::move(rows);
    if (!rows_.empty()) endInsertRows();
    emit rowsRenewed();
}

void GridModel::resolveColumns()
{
    for (Column& c : columns_) c.source = data_->columnOf(c.spec.field);
    resolved_.clear();
    for (const GridCondition& condition : filter_) {
        // A condition without text holds for every row.
        if (condition.kind != GridCondition::Kind::NonZero && condition.text.isEmpty()) continue;
        // Points into filter_, so resolved_ is stale as soon as filter_ is assigned; setFilter
        // resolves again straight after.
        ResolvedCondition r{&condition, {}, condition.text.toCaseFolded()};
        for (const QString& f : condition.fields)
            if (const int c = data_->columnOf(f); c >= 0) r.columns.push_back(c);
        // Kept even when none of its fields is in the store: passes then finds no column holding
        // it and drops every row.
        resolved_.push_back(std::move(r));
    }
    candidateColumn_ = candidates_.field.isEmpty() ? -1 : data_->columnOf(candidates_.field);
}

// Drops the shortcut but leaves the conditions, so computeRows goes back to testing every row. It
// has to come before the rows are computed, or matching rows added or edited since would stay out.
void GridModel::forgetCandidates()
{
    candidates_ = {};
    candidateColumn_ = -1;
}

void GridModel::setColumns(const std::vector<GridColumn>& columns)
{
    // A real reset, unlike renew, because the columns themselves are replaced. The sort goes as
    // well, since its number refers to the old columns.
    beginResetModel();
    columns_.clear();
    for (const GridColumn& c : columns) columns_.push_back({c, -1});
    sortColumn_ = -1;
    resolveColumns();
    rows_ = computeRows();
    endResetModel();
    emit rowsRenewed();
}

void GridModel::setFilter(const GridFilter& filter, GridCandidates candidates)
{
    filter_ = filter;
    // Candidates only narrow the search: the conditions are still tested on them. If the store
    // lacks the candidate field, candidateColumn_ becomes -1 and all rows are tested.
    candidates_ = std::move(candidates);
    resolveColumns();
    remapKeepingSelection();
    emit rowsRenewed();
}

void GridModel::setSort(int column, Qt::SortOrder order)
{
    sortColumn_ = column;
    sortOrder_ = order;
    // The same rows stay shown in another order, so rowsRenewed is not sent.
    remapKeepingSelection();
}

// Going from 5 rows to 3, rows_ is padded back to 5, layoutChanged goes out with the count the
// view knows, and only then rows 3 and 4 are removed. Going from 3 to 5, rows 3 and 4 are inserted
// first with a placeholder and get their records in the reordering.
void GridModel::remapKeepingSelection()
{
    std::vector<int> rows = computeRows();
    const int before = rowCount();
    const int after = static_cast<int>(rows.size());
    // More rows than shown: the view learns of them as insertions at the end first, so that the
    // reordering below never counts rows it has not been told of; fewer: as removals after it.
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        rows_.resize(after, rows.front());
        endInsertRows();
    }
    emit layoutAboutToBeChanged();
    const QModelIndexList held = persistentIndexList();
    // The new order turned round: view row by store row, -1 when filtered out. Rows {4, 1} give
    // viewOf[4] = 0 and viewOf[1] = 1.
    std::vector<int> viewOf(data_->rowCount(), -1);
    for (int r = 0; r < after; ++r) viewOf[rows[r]] = r;
    QModelIndexList moved;
    moved.reserve(held.size());
    for (const QModelIndex& i : held) {
        // rows_ must still hold the old order here, as it tells which record an index stood on.
        // Rows from `before` on are the placeholders just inserted and stand for no record.
        const int source = i.row() < before ? rows_[i.row()] : -1;
        const int r = source >= 0 && source < static_cast<int>(viewOf.size()) ? viewOf[source] : -1;
        moved << (r >= 0 ? index(r, i.column()) : QModelIndex());
    }
    const int shown = std::max(before, after);
    rows_ = std::move(rows);
    if (after < shown) rows_.resize(shown, rows_.empty() ? 0 : rows_.front());
    changePersistentIndexList(held, moved);
    // This model sends no dataChanged for cells edited in the source; the layout change is what
    // makes the view draw them anew.
    emit layoutChanged();
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        rows_.resize(after);
        endRemoveRows();
    }
}

std::vector<int> GridModel::computeRows() const
{
    std::vector<int> rows;
    if (candidateColumn_ >= 0) {
        rows = candidateRows();
    } else {
        const int n = data_->rowCount();
        rows.reserve(n);
        for (int r = 0; r < n; ++r)
            if (resolved_.empty() || matches(r)) rows.push_back(r);
    }
    const bool sorted = sortColumn_ >= 0 && sortColumn_ < static_cast<int>(columns_.size()) && columns_[sortColumn_].source >= 0;
    if (!sorted) return rows;
    const GridData::SortKeys& keys = data_->sortKeys(columns_[sortColumn_].source);
    const bool descending = sortOrder_ == Qt::DescendingOrder;
    // Empty values first; ties keep the source's order in both directions.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        // Descending swaps the operands instead of negating the result, since a negated "less"
        // would call equal keys less than each other and break the sort's ordering rule. The swap
        // also puts empty values last when descending.
        const int x = descending ? b : a;
        const int y = descending ? a : b;
        if (keys.empty[x] || keys.empty[y]) return keys.empty[x] && !keys.empty[y];
        if (keys.numeric) return keys.numbers[x] < keys.numbers[y];
        return keys.texts[x] < keys.texts[y];
    });
    return rows;
}

// Every condition must hold, while within one condition a single column is enough. `folded` lets
// the caller choose between folding single cells and folding whole columns.
template <typename Folded>
bool GridModel::passes(int sourceRow, Folded folded) const
{
    for (const ResolvedCondition& r : resolved_) {
        // Any one column holding it is enough: the others are not looked at.
        const auto any = [&](auto holds) { return std::any_of(r.columns.begin(), r.columns.end(), holds); };
        bool held = false;
        switch (r.condition->kind) {
        case GridCondition::Kind::ContainsAny: held = any([&](int c) { return folded(sourceRow, c).contains(r.folded); }); break;
        case GridCondition::Kind::Prefix: held = any([&](int c) { return folded(sourceRow, c).startsWith(r.folded); }); break;
        case GridCondition::Kind::Equals: held = any([&](int c) { return folded(sourceRow, c) == r.folded; }); break;
        // Text that is not a number converts to 0 and so does not hold.
        case GridCondition::Kind::NonZero: held = any([&](int c) { return data_->value(sourceRow, c).toDouble() != 0; }); break;
        }
        if (!held) return false;
    }
    return true;
}

std::vector<int> GridModel::candidateRows() const
{
    std::vector<int> rows = data_->rowsHolding(candidateColumn_, candidates_.values);
    // A few rows: folding their cells alone costs less than folding whole columns.
    std::erase_if(rows, [this](int r) { return !passes(r, [this](int row, int c) -> const QString& { return data_->foldedCell(row, c); }); });
    return rows;
}

bool GridModel::matches(int sourceRow) const
{
    return passes(sourceRow, [this](int row, int c) -> const QString& { return data_->folded(row, c); });
}

int GridModel::viewRowOf(int sourceRow) const
{
    // Searches from the start, so the cost grows with the rows shown.
    const auto it = std::find(rows_.begin(), rows_.end(), sourceRow);
    return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

Qt::Alignment GridModel::alignment(int column) const
{
    const GridColumn& c = columns_[column].spec;
    if (c.alignment) return c.alignment;
    return (c.pattern.isEmpty() ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
}

GridRow GridModel::row(int viewRow) const
{
    if (viewRow < 0 || viewRow >= rowCount()) return {};
    return GridRow(data_, sourceRow(viewRow));
}

const QVariant& GridModel::sourceValue(int sourceRow, int sourceColumn) const
{
    // A grid column whose field the store lacks has source -1 and ends here, so its cells read as
    // an empty value.
    if (sourceColumn < 0 || sourceRow < 0 || sourceRow >= data_->rowCount()) return noValue;
    return data_->value(sourceRow, sourceColumn);
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// A colour rule that fails paints the row as it is: a fault in one list's rule must not take
// the painting of the window with it.
QColor GridModel::colourOf(const GridRow& r, const QString& field) const
{
    QColor colour;
    try {
        // The cell's rule comes first; the row's rule is asked only when the cell's gives no valid
        // colour.
        if (cellColour) colour = cellColour(r, field);
        if (!colour.isValid() && rowColour) colour = rowColour(r);
    } catch (...) {
        return {};
    }
    return colour;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Column& c = columns_[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return displayText(sourceValue(sourceRow(index.row()), c.source), c.spec.pattern);
    case Qt::EditRole:
        return sourceValue(sourceRow(index.row()), c.source);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(index.column()));
    case Qt::ForegroundRole: {
        if (!cellColour && !rowColour) return {};
        const QColor colour = colourOf(row(index.row()), c.spec.field);
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return columns_[section].spec.caption;
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return columns_[index.column()].spec.editable ? flags | Qt::ItemIsEditable : flags;
}

} // namespace tarv::ui
