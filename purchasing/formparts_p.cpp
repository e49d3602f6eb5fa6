/*
 * Builds named grids, labels and menu actions for the purchase forms and answers which optional
 * columns a session may show. The builders set the object name along with the widget, and the
 * column rules take just the parameters, so that they can be put into a column's shown field as
 * plain functions.
 */
#include "purchasing/formparts_p.h"

#include "foundation/services/rights.h"
#include "foundation/services/session.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QMenu>

namespace tarv::purchasing {

// The column and footer lists are taken by value and moved into the grid. Name and key are read as
// Latin-1, so they must stay plain ASCII identifiers.
ui::Grid* makeGrid(const char* name, QWidget* parent, std::vector<ui::GridColumn> columns, std::vector<ui::GridFooter> footers,
                   QAbstractItemModel* model, const char* key)
{
    auto* g = ui::named(new ui::Grid(parent), name);
    g->setColumns(std::move(columns));
    g->setFooters(std::move(footers));
    g->setKeyField(QLatin1String(key));
    g->setModel(model);
    return g;
}

ui::GridFooter quantitySum(const char* field)
{
    return ui::GridFooter::sum(QString::fromLatin1(field), ui::ColumnKind::Quantity);
}

// The text is UTF-8 because captions are Chinese, while the object name is ASCII. The menu owns
// the action.
QAction* namedAction(QMenu* menu, const char* name, const char* text)
{
    QAction* a = menu->addAction(QString::fromUtf8(text));
    a->setObjectName(QLatin1String(name));
    return a;
}

QLabel* valueLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumWidth(140);
    return label;
}

QString dateText(const QDate& date)
{
    // An invalid date gives an empty string.
    return date.toString(QString::fromLatin1(dateFormat));
}

bool boundToWarehouses(const foundation::Session& s)
{
    // Just the exact text "1" switches the binding on; an empty setting leaves the operator
    // unbound. An administrator is exempt even with the binding on.
    return s.operatorWarehouseBound == QLatin1String("1") && s.operatorRoleNo != QLatin1String(foundation::administratorRole);
}

bool discountShownWhenSet(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.lineDiscountEnabled) && s.canSeeCostPrice;
}

bool originalNoShown(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.useOriginalDocNo);
}

bool freightShown(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.waybillPrintEnabled);
}

bool contractShown(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.contractsEnabled);
}

bool paymentShown(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.docPaymentEnabled);
}

} // namespace tarv::purchasing
