#pragma once
// The grid every list shows: a table view over a model (typically a NamedQuery), with captions
// and display patterns, footer summaries, the "contains" filter, sorting in memory or on the
// server, single or multiple selection, colouring rules, columns absent without a price right,
// saved layouts, export to .xlsx and print through the report layer.
//
// A list form gives it the model, the column specs and a few lines of wiring:
//
//     grid->setColumns({{"g_sn", "商品编号"}, {"g_name", "商品名称", {}, 160},
//                       {"g_jj", "预设进价", amountPattern, 90, PriceRight::CostPrice}});
//     grid->setPriceRights(s.canSeeCostPrice, s.canSeeSalesPrice);
//     grid->setFooters({GridFooter::count("g_sn"), GridFooter::sum("g_jj", totalPattern)});
//     grid->setModel(&query);

#include <QColor>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAbstractItemModel;
class QTableView;

namespace tarv::ui {

// Columns of purchase figures need the cost-price right, of sales prices the sales-price right,
// profit and margin both. Without it a column is not part of the grid at all.
enum class PriceRight { None, CostPrice, SalesPrice, Both };

struct GridColumn {
    QString field = {}; // the model's column
    QString caption = {};
    QString pattern = {}; // display pattern of numbers; empty shows the value as it is
    int width = 80;
    PriceRight priceRight = PriceRight::None;
    bool visible = true;
    Qt::Alignment alignment = {}; // none: numbers with a pattern right, everything else left
    // What the server sort orders by; empty means "a." + field. Only a plain or qualified column
    // name is accepted, so no text a user typed ever reaches the statement.
    QString sortField = {};
};

struct GridFooter {
    enum class Kind { Count, Sum, Text };
    QString field = {}; // the column it is shown under
    Kind kind = Kind::Count;
    QString caption = {}; // Count: text before the count; Text: the text shown
    QString pattern = {}; // Sum: display pattern of the total

    static GridFooter count(const QString& field, const QString& caption = QStringLiteral("记录数："));
    static GridFooter sum(const QString& field, const QString& pattern = {});
    static GridFooter text(const QString& field, const QString& text);
};

// One row of the model, its values by field name (any field of the model, hidden ones too).
class GridRow {
public:
    using FieldMap = QHash<QString, int>;
    GridRow() = default;
    GridRow(const QAbstractItemModel* model, std::shared_ptr<const FieldMap> fields, int sourceRow);

    bool isValid() const { return model_ != nullptr && row_ >= 0; }
    int sourceRow() const { return row_; }
    // NULL for a field the model does not have.
    QVariant value(const QString& field) const;
    QString text(const QString& field) const { return value(field).toString(); }
    double number(const QString& field) const { return value(field).toDouble(); }

private:
    const QAbstractItemModel* model_ = nullptr;
    std::shared_ptr<const FieldMap> fields_;
    int row_ = -1;
};

// The visible columns in the order shown and every row in the order shown, for the report layer
// and the export.
struct GridTable {
    struct Column {
        QString field, caption, pattern;
        Qt::Alignment alignment;
        int width = 0;
    };
    std::vector<Column> columns;
    QList<QVariantList> values; // raw values, one list per row
    QStringList footer;          // per column, empty where there is none

    // The cell as the grid shows it.
    QString text(int row, int column) const;
};

// The text a cell shows for a value under a pattern.
QString displayText(const QVariant& value, const QString& pattern);

using GridPrintHook = std::function<void(const GridTable&)>;
// Installed by the report layer; Grid::print hands it the table.
void setGridPrintHook(GridPrintHook hook);

// The red text style many lists use for highlighted values.
QColor cxStyleRed();

class GridModel;
class GridFooterBar;

class Grid : public QWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    // Both lay the columns out as designed again (and end any sort), so a form calls them before
    // it restores a saved layout. Until told otherwise the grid has neither price right.
    void setColumns(std::vector<GridColumn> columns);
    void setPriceRights(bool canSeeCostPrice, bool canSeeSalesPrice);
    void setFooters(std::vector<GridFooter> footers);
    // Not owned; it may be reopened (reset) at any time, the filter and sort stay.
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const;

    // Rows where any of `fields` contains `text`, ignoring case, over all rows of the model;
    // an empty text shows every row.
    void setFilter(const QString& text, const QStringList& fields);
    void clearFilter() { setFilter({}, {}); }

    // Server sort: a header click reruns the NamedQuery with its order clause replaced by the
    // column's sort field; with no column sorted the statement as the form set it. Without a
    // NamedQuery the grid sorts in memory.
    void setServerSort(bool on);
    // Also what a header click does: ascending, then descending, then unsorted.
    void sortBy(const QString& field, Qt::SortOrder order);
    void clearSort();
    QString sortedField() const;

    void setMultiSelect(bool on);
    // Rows as shown (rows not fetched yet are not counted).
    int rowCount() const;
    GridRow row(int viewRow) const;
    int currentRow() const;
    void setCurrentRow(int viewRow);
    GridRow current() const { return row(currentRow()); }
    QVariant currentValue(const QString& field) const { return current().value(field); }
    // In the order the user selected them; the current row when nothing is selected.
    std::vector<GridRow> selectedRows() const;
    QVariantList selectedValues(const QString& field) const;

    // A valid colour paints the text of the row or cell; a cell rule wins over the row rule.
    void setRowColour(std::function<QColor(const GridRow&)> rule);
    void setCellColour(std::function<QColor(const GridRow&, const QString& field)> rule);

    QString footerText(const QString& field) const;

    // Columns fill the view's width; the user cannot size them freely while it is on.
    void setAutoColumnWidth(bool on);
    bool autoColumnWidth() const { return autoWidth_; }
    // Column order, widths and hidden columns; restoring ignores columns the grid lacks.
    void saveLayout(const QString& path) const;
    void restoreLayout(const QString& path);
    // Fields of the grid's columns in the order shown, hidden ones included; a hidden column
    // and its width.
    QStringList columnOrder() const;
    bool isColumnHidden(const QString& field) const;
    void setColumnHidden(const QString& field, bool hidden);
    int columnWidth(const QString& field) const;
    void setColumnWidth(const QString& field, int width);
    void moveColumn(const QString& field, int visualIndex);

    // Fetches every row of the model first.
    GridTable table();
    // Writes the visible columns of every row; numbers stay numbers. Throws std::runtime_error
    // when the file cannot be written.
    void exportXlsx(const QString& path);
    // Asks for the file (.xlsx) and writes it; nothing for an empty grid or a cancelled dialog.
    void exportToExcel();
    void print();

    QTableView* view() const { return view_; }

signals:
    // Enter or a double click on a row.
    void activated(int viewRow);
    void currentRowChanged(int viewRow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildColumns();
    void applyColumnLook();
    void headerClicked(int section);
    void rerunServerSort();
    void rowsRenewed();
    void updateFooters();
    int columnOf(const QString& field) const;

    QTableView* view_;
    GridModel* model_;
    GridFooterBar* footerBar_;
    std::vector<GridColumn> columns_;
    std::vector<GridFooter> footers_;
    bool costRight_ = false;
    bool salesRight_ = false;
    bool autoWidth_ = false;
    bool serverSort_ = false;
    QString sortField_;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QString serverBaseSql_; // the statement as the form set it
    QString serverSetSql_;  // the statement the grid last ran
    bool rerunning_ = false;
    QStringList footerTexts_;
};

} // namespace tarv::ui
