#pragma once
// What a grid shows: its columns and footers, and the column shapes the lists share. Light on
// purpose: a form's column table needs nothing of the grid widget.

#include <QString>
#include <Qt>

namespace tarv::foundation {
struct SystemParameters;
}

namespace tarv::ui {

// Columns of purchase figures need the cost-price right, of sales prices the sales-price right,
// profit and margin both. Without it a column is not part of the grid at all.
enum class PriceRight { None, CostPrice, SalesPrice, Both };

// What a column shows, and so which settings make its pattern: amounts and prices follow the
// amount decimals with the currency symbol, totals the total decimals, quantities theirs. Text
// and Number columns keep the pattern they were given.
enum class ColumnKind { Text, Number, Amount, Price, Total, Quantity };

using SessionRule = bool (*)(const foundation::SystemParameters&);

struct GridColumn {
    QString field = {}; // the model's column
    QString caption = {};
    QString pattern = {}; // display pattern of numbers; empty shows the value as it is
    int width = 80;
    PriceRight priceRight = PriceRight::None;
    bool visible = true;
    Qt::Alignment alignment = {}; // none: numbers with a pattern right, everything else left
    // What the server sort orders by; empty means the column of the statement's own result of
    // that name. Only a column of the statement's result is accepted, so no text a user typed
    // ever reaches it.
    QString sortField = {};
    ColumnKind kind = ColumnKind::Text;
    SessionRule shown = nullptr; // none: shown whatever the settings
    // The user may edit the cell in place (F2, typing into the current cell, or a click on the
    // cell that is already current; a double click stays the row's activation). The editor
    // holds the raw value as plain text; the grid hands the text to cellEdited and leaves
    // storing it (and reopening the list) to the form.
    bool editable = false;
    // Takes the width the other columns leave in the view, so that a narrow list shows its last
    // columns whole; the user cannot size it.
    bool fills = false;
};

struct GridFooter {
    enum class Kind { Count, Sum, Text };
    QString field = {}; // the column it is shown under
    Kind kind = Kind::Count;
    QString caption = {}; // Count: text before the count; Text: the text shown
    QString pattern = {}; // Sum: display pattern of the total
    ColumnKind valueKind = ColumnKind::Number; // Sum: whose settings make the pattern

    static GridFooter count(const QString& field, const QString& caption = QStringLiteral("记录数："));
    static GridFooter sum(const QString& field, const QString& pattern = {});
    static GridFooter sum(const QString& field, ColumnKind kind);
    static GridFooter text(const QString& field, const QString& text);
};

// The column shapes most lists repeat.
GridColumn hiddenColumn(const char* field);
GridColumn quantityColumn(const char* field, const char* caption, int width = 80);
GridColumn priceColumn(const char* field, const char* caption, PriceRight right, int width = 80);
GridColumn totalColumn(const char* field, const char* caption, PriceRight right, int width = 90);

// Purchase columns shown only with their setting and the cost-price right: tax and line
// discount. An empty setting counts as on.
bool costTaxShown(const foundation::SystemParameters& s);
bool costDiscountShown(const foundation::SystemParameters& s);
// Sales columns: the tax with its setting, the line discount with its setting and the
// sales-price right.
bool salesTaxShown(const foundation::SystemParameters& s);
bool salesDiscountShown(const foundation::SystemParameters& s);
// The tax columns of a sales kind that also follow the sales-price right (a customer return's).
bool salesPricedTaxShown(const foundation::SystemParameters& s);
// Columns that follow one setting: freight, packing and payer (waybills), the contract, the
// original number, the retail price, the money taken later against a sale.
bool freightColumnsShown(const foundation::SystemParameters& s);
bool contractColumnShown(const foundation::SystemParameters& s);
bool originalNoColumnShown(const foundation::SystemParameters& s);
bool retailColumnShown(const foundation::SystemParameters& s);
bool collectionColumnShown(const foundation::SystemParameters& s);
// A transfer's price columns by transferPriceSource: the price it carries (not at "1"), and of
// its lists the source the price comes from: the cost ("0"), the sale price ("1"), the preset
// purchase price ("2").
bool transferCostShown(const foundation::SystemParameters& s);
bool transferAtCostShown(const foundation::SystemParameters& s);
bool transferAtSalePriceShown(const foundation::SystemParameters& s);
bool transferAtPurchasePriceShown(const foundation::SystemParameters& s);

} // namespace tarv::ui
