#include "ui/grid/gridmodel.h"

#include "ui/grid/displayformat.h"

#include <QSqlQueryModel>
#include <QSqlRecord>

#include <algorithm>

namespace tarv::ui {

GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent), fields_(std::make_shared<GridRow::FieldMap>())
{
}

void GridModel::setSource(QAbstractItemModel* source)
{
    if (source_) disconnect(source_, nullptr, this, nullptr);
    clearRows();
    source_ = source;
    connectSource();
    keys_.clear();
    sortKeysColumn_ = -1;
    rebuildFields();
    fillRows();
}

void GridModel::connectSource()
{
    if (!source_) return;
    QAbstractItemModel* s = source_;
    connect(s, &QAbstractItemModel::modelAboutToBeReset, this, &GridModel::sourceAboutToReset);
    connect(s, &QAbstractItemModel::modelReset, this, &GridModel::sourceReset);
    // The source's own fetching in chunks: passed through, or swallowed while fetchAll runs.
    connect(s, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex&, int first, int last) {
        if (!mapped_ && !fetching_ && !renewing_) beginInsertRows({}, first, last);
    });
    connect(s, &QAbstractItemModel::rowsInserted, this, [this] {
        if (fetching_ || renewing_) return;
        if (!mapped_) {
            count_ = source_->rowCount();
            endInsertRows();
            return;
        }
        sourceAboutToReset();
        sourceReset();
    });
    // Anything else that moves rows or columns: start over.
    for (auto about : {&QAbstractItemModel::rowsAboutToBeRemoved, &QAbstractItemModel::columnsAboutToBeInserted,
                       &QAbstractItemModel::columnsAboutToBeRemoved})
        connect(s, about, this, &GridModel::sourceAboutToReset);
    for (auto done : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::columnsInserted,
                      &QAbstractItemModel::columnsRemoved})
        connect(s, done, this, &GridModel::sourceReset);
    connect(s, &QAbstractItemModel::layoutAboutToBeChanged, this, &GridModel::sourceAboutToReset);
    connect(s, &QAbstractItemModel::layoutChanged, this, &GridModel::sourceReset);
    connect(s, &QAbstractItemModel::dataChanged, this, [this] {
        keys_.clear();
        sortKeysColumn_ = -1;
        if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    });
    connect(s, &QObject::destroyed, this, [this] { setSource(nullptr); });
}

void GridModel::sourceAboutToReset()
{
    if (renewing_) return;
    clearRows();
    renewing_ = true;
}

void GridModel::sourceReset()
{
    if (!renewing_) clearRows();
    keys_.clear();
    sortKeysColumn_ = -1;
    rebuildFields();
    fillRows();
}

void GridModel::clearRows()
{
    const int n = rowCount();
    if (n > 0) beginRemoveRows({}, 0, n - 1);
    mapped_ = false;
    rows_.clear();
    count_ = 0;
    if (n > 0) endRemoveRows();
}

void GridModel::fillRows()
{
    renewing_ = true;
    Mapping m = computeMapping();
    renewing_ = false;
    const int n = m.mapped ? static_cast<int>(m.rows.size()) : m.count;
    if (n > 0) beginInsertRows({}, 0, n - 1);
    apply(std::move(m));
    if (n > 0) endInsertRows();
    emit rowsRenewed();
}

void GridModel::apply(Mapping&& m)
{
    mapped_ = m.mapped;
    rows_ = std::move(m.rows);
    count_ = m.count;
}

void GridModel::rebuildFields()
{
    auto fields = std::make_shared<GridRow::FieldMap>();
    if (source_) {
        const auto* sql = qobject_cast<const QSqlQueryModel*>(source_.data());
        const QSqlRecord record = sql ? sql->record() : QSqlRecord();
        for (int c = 0; c < source_->columnCount(); ++c) {
            const QString name = sql ? record.fieldName(c) : source_->headerData(c, Qt::Horizontal).toString();
            // The first of two equal names wins, as a query's field lookup does.
            if (!fields->contains(name.toLower())) fields->insert(name.toLower(), c);
        }
    }
    fields_ = fields;
    resolveColumns();
}

void GridModel::resolveColumns()
{
    for (Column& c : columns_) c.source = sourceColumn(c.spec.field);
    filterColumns_.clear();
    for (const QString& f : filterFields_) {
        const int c = sourceColumn(f);
        if (c >= 0) filterColumns_ << c;
    }
}

int GridModel::sourceColumn(const QString& field) const
{
    return fields_->value(field.toLower(), -1);
}

void GridModel::setColumns(const std::vector<GridColumn>& columns)
{
    beginResetModel();
    columns_.clear();
    for (const GridColumn& c : columns) columns_.push_back({c, -1});
    resolveColumns();
    sortColumn_ = -1;
    renewing_ = true;
    apply(computeMapping());
    renewing_ = false;
    endResetModel();
    emit rowsRenewed();
}

void GridModel::setFilter(const QString& text, const QStringList& fields)
{
    if (text == filterText_ && fields == filterFields_) return;
    clearRows();
    filterText_ = text;
    filterFields_ = fields;
    resolveColumns();
    fillRows();
}

void GridModel::setSort(int column, Qt::SortOrder order)
{
    sortColumn_ = column;
    sortOrder_ = order;
    remapKeepingSelection();
}

// A new order keeps the selected and current rows on the same records.
void GridModel::remapKeepingSelection()
{
    fetchAll();
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<int> sources;
    sources.reserve(before.size());
    for (const QModelIndex& i : before) sources.push_back(sourceRow(i.row()));
    apply(computeMapping());
    if (!before.isEmpty()) {
        std::vector<int> viewOf(source_ ? source_->rowCount() : 0, -1);
        for (int r = 0; r < rowCount(); ++r) viewOf[sourceRow(r)] = r;
        QModelIndexList after;
        after.reserve(before.size());
        for (qsizetype k = 0; k < before.size(); ++k) {
            const int r = sources[k] < static_cast<int>(viewOf.size()) ? viewOf[sources[k]] : -1;
            after << (r >= 0 ? index(r, before[k].column()) : QModelIndex());
        }
        changePersistentIndexList(before, after);
    }
    emit layoutChanged();
}

GridModel::Mapping GridModel::computeMapping()
{
    Mapping m;
    const bool sorted = sortColumn_ >= 0 && columns_[sortColumn_].source >= 0;
    m.mapped = source_ && (hasFilter() || sorted);
    if (!m.mapped) {
        m.count = source_ ? source_->rowCount() : 0;
        return m;
    }
    fetchAll();
    const int n = source_->rowCount();
    m.rows.reserve(n);
    for (int r = 0; r < n; ++r)
        if (!hasFilter() || matches(r)) m.rows.push_back(r);
    if (!sorted) return m;
    prepareSortKeys();
    const bool descending = sortOrder_ == Qt::DescendingOrder;
    const bool numeric = numericKeys_;
    const auto& keys = keys_;
    // Empty values first; ties keep the source's order in both directions.
    std::stable_sort(m.rows.begin(), m.rows.end(), [&](int a, int b) {
        const SortKey& x = keys[descending ? b : a];
        const SortKey& y = keys[descending ? a : b];
        if (x.null || y.null) return x.null && !y.null;
        if (numeric) return x.number < y.number;
        return x.text.compare(y.text, Qt::CaseInsensitive) < 0;
    });
    return m;
}

void GridModel::prepareSortKeys()
{
    const int column = columns_[sortColumn_].source;
    const int n = source_->rowCount();
    if (sortKeysColumn_ == column && static_cast<int>(keys_.size()) == n) return;
    keys_.assign(n, {});
    std::vector<QVariant> values(n);
    bool numeric = true;
    for (int r = 0; r < n; ++r) {
        values[r] = sourceValue(r, column);
        if (!values[r].isNull() && !isNumeric(values[r])) numeric = false;
    }
    for (int r = 0; r < n; ++r) {
        SortKey& k = keys_[r];
        k.null = values[r].isNull();
        if (k.null) continue;
        if (numeric) k.number = values[r].toDouble();
        else k.text = values[r].toString();
    }
    numericKeys_ = numeric;
    sortKeysColumn_ = column;
}

bool GridModel::matches(int sourceRow) const
{
    for (int c : filterColumns_)
        if (sourceValue(sourceRow, c).toString().contains(filterText_, Qt::CaseInsensitive)) return true;
    return false;
}

void GridModel::fetchAll()
{
    if (!source_ || !source_->canFetchMore({})) return;
    fetching_ = true;
    // A query model that was never opened still says it can fetch more; stop when nothing comes.
    while (source_->canFetchMore({})) {
        const int before = source_->rowCount();
        source_->fetchMore({});
        if (source_->rowCount() == before) break;
    }
    fetching_ = false;
    if (mapped_ || renewing_) return;
    const int n = source_->rowCount();
    if (n <= count_) return;
    beginInsertRows({}, count_, n - 1);
    count_ = n;
    endInsertRows();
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
    return GridRow(source_, fields_, sourceRow(viewRow));
}

QVariant GridModel::sourceValue(int sourceRow, int sourceColumn) const
{
    if (sourceColumn < 0) return {};
    return source_->data(source_->index(sourceRow, sourceColumn));
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) return 0;
    return mapped_ ? static_cast<int>(rows_.size()) : count_;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !source_) return {};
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
        const GridRow r = row(index.row());
        QColor colour = cellColour ? cellColour(r, c.spec.field) : QColor();
        if (!colour.isValid() && rowColour) colour = rowColour(r);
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
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool GridModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !mapped_ && source_ && source_->canFetchMore({});
}

void GridModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent)) source_->fetchMore({});
}

} // namespace tarv::ui
