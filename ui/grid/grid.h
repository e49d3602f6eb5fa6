#pragma once
// The grid every list shows: a table view over a model (typically a NamedQuery), with captions
// and display patterns, footer summaries, filters, sorting in memory or on the server, single or
// multiple selection held by key, colouring rules, columns absent without a price right, saved
// layouts, export to .xlsx and print through the report layer.
//
// A list form declares its columns once, in a static table, by kind; the session decides the
// patterns, the guarded columns and the visibility, and the saved layout is laid over that:
//
//     const std::vector<GridColumn> goodsColumns = {
//         {.field = "g_sn", .caption = "商品编号"},
//         {.field = "g_name", .caption = "商品名称", .width = 160},
//         {.field = "g_jj", .caption = "预设进价", .kind = ColumnKind::Price, .priceRight = PriceRight::CostPrice},
//         {.field = "g_kc", .caption = "库存", .kind = ColumnKind::Quantity},
//     };
//     grid->setColumns(goodsColumns);
//     grid->setFooters({GridFooter::count("g_sn"), GridFooter::sum("g_kc", ColumnKind::Quantity)});
//     grid->setLayoutFile(gridLayoutFile("spxxgl"));
//     grid->setKeyField("g_sn");
//     grid->setModel(&query);
//     ...
//     void TF_Spxxgl::FormActivate() { grid->applySession(session()); }   // any order, any time
//
// Rows are held by key: grid->currentKey(), grid->locate("g_sn", number), grid->selectedKeys();
// a GridRow keeps reading the record it was taken from, whatever the list does afterwards.

#include "foundation/db/dbo.h"
#include "foundation/services/session.h"
#include "ui/grid/columns.h"

#include <QColor>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QItemSelection;
class QAbstractItemModel;
class QMenu;
class QTableView;

namespace tarv::ui {

// Which rows a list shows: every condition must hold (AND). The same conditions filter the
// grid in memory and give the WHERE clause of a print or a server list, values bound.
struct GridCondition {
    enum class Kind {
        ContainsAny, // any of the fields contains the text, letter case ignored
        Prefix,      // one of the fields begins with the text
        Equals,      // one of the fields is the text
        NonZero,     // one of the fields holds a number other than 0
    };
    Kind kind = Kind::ContainsAny;
    QStringList fields = {};
    QString text = {}; // empty: the condition holds for every row (NonZero needs none)

    static GridCondition containsAny(const QString& text, const QStringList& fields) { return {Kind::ContainsAny, fields, text}; }
    static GridCondition prefix(const QString& field, const QString& text) { return {Kind::Prefix, {field}, text}; }
    static GridCondition equals(const QString& field, const QString& text) { return {Kind::Equals, {field}, text}; }
    static GridCondition nonZero(const QString& field) { return {Kind::NonZero, {field}, {}}; }
};
using GridFilter = std::vector<GridCondition>;

// The filter as a condition of a statement over the same fields ("1=1" when it holds for every
// row); the fields must be plain names (std::invalid_argument otherwise).
foundation::SqlCondition whereOf(const GridFilter& filter);

// The only rows a filter can let through, by the number one field holds (the ids a search index
// names): the filter looks at these rows alone and lets through what it would have anyway. The
// list reading its rows again forgets them.
struct GridCandidates {
    QString field;
    std::vector<qint64> values;
};

class GridData;

// One row of the list, its values by field name (any field of the model, hidden ones too). It
// reads the record it was taken from even after the list reopened or went away.
class GridRow {
public:
    GridRow() = default;
    GridRow(std::shared_ptr<const GridData> data, int sourceRow);

    bool isValid() const { return data_ != nullptr && row_ >= 0; }
    int sourceRow() const { return row_; }
    // NULL for a field the model does not have.
    QVariant value(const QString& field) const;
    QString text(const QString& field) const { return value(field).toString(); }
    double number(const QString& field) const { return value(field).toDouble(); }

private:
    std::shared_ptr<const GridData> data_;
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

    // Both lay the columns out as designed and then as the layout file says; they may come in
    // any order. Until told otherwise the grid has neither price right.
    void setColumns(std::vector<GridColumn> columns);
    void setPriceRights(bool canSeeCostPrice, bool canSeeSalesPrice);
    void setFooters(std::vector<GridFooter> footers);
    // The settings and rights of the session: patterns by kind, the guarded columns, the
    // columns shown by the settings; then the saved layout again. Forms call it when activated,
    // so a kept form follows a change of operator.
    void applySession(const foundation::Session& s);
    // The saved layout laid over the designed one whenever the columns are rebuilt (a column
    // guarded by a price right takes its saved place once the right is there).
    void setLayoutFile(const QString& path);
    // Not owned; it may be reopened (reset) at any time, the filter and sort stay.
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const;

    // Rows where any of `fields` contains `text`, ignoring case, over all rows of the model;
    // an empty text shows every row.
    void setFilter(const QString& text, const QStringList& fields);
    void setFilter(const GridFilter& filter);
    void setFilter(const GridFilter& filter, GridCandidates candidates);
    void clearFilter() { setFilter(GridFilter{}); }
    // The filter in force, as a bound condition (for printing what is shown, or a server list).
    foundation::SqlCondition filterCondition() const;

    // Server sort: a header click reruns the NamedQuery with its order clause replaced by the
    // column's sort field; with no column sorted the statement as the form set it. Without a
    // NamedQuery the grid sorts in memory.
    void setServerSort(bool on);
    // Also what a header click does: ascending, then descending, then unsorted.
    void sortBy(const QString& field, Qt::SortOrder order);
    void clearSort();

    // The menu of the right mouse button and the menu key over the rows; with `when`, only
    // while it says so (a list that offers its menu only while it has rows).
    void setContextMenu(QMenu* menu, std::function<bool()> when = {});
    QString sortedField() const;

    void setMultiSelect(bool on);
    // Rows as shown: every row of the list that the filter lets through.
    int rowCount() const;
    GridRow row(int viewRow) const;
    int currentRow() const;
    void setCurrentRow(int viewRow);
    GridRow current() const { return row(currentRow()); }
    QVariant currentValue(const QString& field) const { return current().value(field); }
    // In the order the user selected them; the current row when nothing is selected.
    std::vector<GridRow> selectedRows() const;
    QVariantList selectedValues(const QString& field) const;
    // Every row shown (Ctrl+A does the same).
    void selectAll();

    // The field that tells one record from another: the current row and the selection stay on
    // their records across a refresh, a sort and a filter. By default "id" when the list has it,
    // else the first column's field.
    void setKeyField(const QString& field);
    QString keyField() const;
    QVariant currentKey() const { return currentValue(keyField()); }
    // Makes the first row whose field holds the value current; false when none does.
    bool locate(const QString& field, const QVariant& value);
    QVariantList selectedKeys() const { return selectedValues(keyField()); }

    // A valid colour paints the text of the row or cell; a cell rule wins over the row rule.
    void setRowColour(std::function<QColor(const GridRow&)> rule);
    void setCellColour(std::function<QColor(const GridRow&, const QString& field)> rule);

    QString footerText(const QString& field) const;

    // Columns fill the view's width; the user cannot size them freely while it is on.
    void setAutoColumnWidth(bool on);
    bool autoColumnWidth() const { return autoWidth_; }
    // Column order, widths and hidden columns; restoring ignores columns the grid lacks.
    void saveLayout(const QString& path);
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
    // Confirms an in-place edit still open, as leaving the cell does (cellEdited comes first);
    // commands that read the lines call it before they read.
    void commitEdit();
    void print();

    QTableView* view() const { return view_; }

signals:
    // Enter or a double click on a row.
    void activated(int viewRow);
    void currentRowChanged(int viewRow);
    // An in-place edit confirmed (Enter, Tab, or leaving the cell) once its editor closed: the
    // row's key, the column's field and the text as typed. Esc abandons the edit, and a text
    // equal to the value the cell held is no edit: neither emits anything. The Enter that
    // confirms does not activate the row.
    void cellEdited(const QVariant& key, const QString& field, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildColumns();
    void applyColumnLook();
    void applyLayout();
    void headerClicked(int section);
    void rerunServerSort();
    void noteChosenRows();
    void rowsRenewed();
    QItemSelection runsOf(const std::function<bool(int)>& chosen) const;
    void keepingChoice(const std::function<void()>& change);
    void updateFooters();
    void fitFigureColumns();
    int columnOf(const QString& field) const;
    QString serverSortExpression(const GridColumn& spec) const;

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
    QHash<int, int> leastWidths_; // column → the width its widest figure and its footer need
    QString keyField_;
    QVariant heldCurrent_;     // the current record's key while the list reads its rows again
    QVariantList heldSelected_;
    QString layoutFile_;
    struct Layout {
        QStringList order, hidden;
        QHash<QString, int> widths;
    };
    std::optional<Layout> layout_;
    struct PendingEdit {
        QVariant key;
        QString field, text;
    };
    std::optional<PendingEdit> pendingEdit_; // confirmed, handed on once its editor closed
};

// A grid named for its form, with its columns and footers, over a form's query.
Grid* newGrid(const char* name, const std::vector<GridColumn>& columns, std::vector<GridFooter> footers, foundation::NamedQuery& model,
              QWidget* parent);

} // namespace tarv::ui
