/*
 * Builds the column specs that lists share and answers, from the settings alone, whether an
 * optional column is shown. The rules have the signature of SessionRule, so a column table can
 * hold them as plain function pointers in GridColumn::shown. They keep no state, and a changed
 * setting shows up only when a rule is called again.
 */
#include "ui/grid/columns.h"

#include "foundation/services/session.h"

namespace tarv::ui {

// The column stays in the table with its field name, merely marked not visible.
GridColumn hiddenColumn(const char* field)
{
    return {.field = QString::fromLatin1(field), .visible = false};
}

GridColumn quantityColumn(const char* field, const char* caption, int width)
{
    // Field names are read as Latin-1 and captions as UTF-8, so a Chinese caption is fine but a
    // Chinese field name would be garbled. The pattern stays empty here; the kind tells which
    // settings make it.
    return {.field = QString::fromLatin1(field), .caption = QString::fromUtf8(caption), .width = width,
            .kind = ColumnKind::Quantity};
}

GridColumn priceColumn(const char* field, const char* caption, PriceRight right, int width)
{
    return {.field = QString::fromLatin1(field), .caption = QString::fromUtf8(caption), .width = width,
            .priceRight = right, .kind = ColumnKind::Price};
}

GridColumn totalColumn(const char* field, const char* caption, PriceRight right, int width)
{
    return {.field = QString::fromLatin1(field), .caption = QString::fromUtf8(caption), .width = width,
            .priceRight = right, .kind = ColumnKind::Total};
}

bool costTaxShown(const foundation::SystemParameters& s)
{
    // The setting and the "cj" price right are tested together, so either one can keep the column
    // away.
    return foundation::isOnWithPriceRight(s, s.taxIncludedEnabled, QStringLiteral("cj"));
}

bool costDiscountShown(const foundation::SystemParameters& s)
{
    return foundation::isOnWithPriceRight(s, s.lineDiscountEnabled, QStringLiteral("cj"));
}

bool salesTaxShown(const foundation::SystemParameters& s)
{
    // Asks only about the setting. salesPricedTaxShown tests the same setting together with the
    // "xs" price right, so the two are not interchangeable.
    return foundation::isNotOff(s.taxIncludedEnabled);
}

bool salesDiscountShown(const foundation::SystemParameters& s)
{
    return foundation::isOnWithPriceRight(s, s.lineDiscountEnabled, QStringLiteral("xs"));
}

bool salesPricedTaxShown(const foundation::SystemParameters& s)
{
    return foundation::isOnWithPriceRight(s, s.taxIncludedEnabled, QStringLiteral("xs"));
}

bool freightColumnsShown(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.waybillPrintEnabled);
}

bool contractColumnShown(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.contractsEnabled);
}

bool originalNoColumnShown(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.useOriginalDocNo);
}

bool retailColumnShown(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.retailPriceEnabled);
}

bool collectionColumnShown(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.docCollectionEnabled);
}

bool transferCostShown(const foundation::SystemParameters& s)
{
    // Only the exact text "1" hides the price; an empty or unknown value shows it.
    return s.transferPriceSource != QLatin1String("1");
}

bool transferAtCostShown(const foundation::SystemParameters& s)
{
    // Cost is the fallback for every value other than "1" and "2", including an empty one. Exactly
    // one of the three transferAt rules is therefore true for any setting; a new source value
    // needs an exclusion here as well as its own rule.
    return s.transferPriceSource != QLatin1String("1") && s.transferPriceSource != QLatin1String("2");
}

bool transferAtSalePriceShown(const foundation::SystemParameters& s)
{
    return s.transferPriceSource == QLatin1String("1");
}

bool transferAtPurchasePriceShown(const foundation::SystemParameters& s)
{
    return s.transferPriceSource == QLatin1String("2");
}

} // namespace tarv::ui
