#pragma once
// Drop-down lists of warehouses, partners, staff, types and units, with each record's key kept
// on its item, and the readers of the chosen item's key.
//
// Table and column names, ORDER BY and WHERE texts are written in the calling form's code, never
// built from what a user typed: names must be plain identifiers (std::invalid_argument
// otherwise), `order` is the ORDER BY list without the keyword ("id", "id desc"; empty for none),
// `where` the whole condition with its keyword ("where a_jyt=0"). Values a condition needs are
// '?' placeholders in it, bound from `params`.
//
// Each filler has a function returning its items, which is where the rules live; the filler only
// clears the box and adds them. A key is the item's Qt::UserRole data, as text; "-1" marks an
// "all" item. Database failures raise foundation::DbError.

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/services/session.h"

#include <QList>
#include <QString>

#include <optional>

class QComboBox;

namespace tarv::ui {

using foundation::Db;
using foundation::Session;
using foundation::SqlParams;

struct ComboItem {
    QString text;
    std::optional<QString> key; // none for a blank or plain text item
    bool operator==(const ComboItem&) const = default;
};
using ComboItems = QList<ComboItem>;

inline constexpr auto allItemKey = "-1";

// The only all-caption fillWarehouseCombo adds.
inline constexpr auto allWarehousesCaption = "所有仓库";

// An empty item when `blank`; then `firstItem` when not empty; then the column of every row.
ComboItems textComboItems(Db& db, const QString& table, const QString& column, const QString& order, bool blank,
                          const QString& firstItem);
// The same with `firstItem` before the empty item.
ComboItems cxTextComboItems(Db& db, const QString& table, const QString& column, const QString& order, bool blank,
                            const QString& firstItem);
// `allCaption` (key -1) first when not empty; then every row's name with its key.
ComboItems codeComboItems(Db& db, const QString& table, const QString& nameColumn, const QString& keyColumn,
                          const QString& order, const QString& allCaption);
// The rows the condition selects; `allCaption` last, only when both it and `where` are given.
ComboItems codeComboWhereItems(Db& db, const QString& table, const QString& nameColumn, const QString& keyColumn,
                               const QString& order, const QString& where, const QString& allCaption,
                               const SqlParams& params = {});
// The rows the condition selects, after `allCaption` when that is not empty.
ComboItems codeComboWhereAllItems(Db& db, const QString& table, const QString& nameColumn, const QString& keyColumn,
                                  const QString& order, const QString& where, const QString& allCaption,
                                  const SqlParams& params = {});
// The rows the condition selects, after "所有仓库" when that is exactly the caption, whatever
// the operator's binding; any other caption adds nothing.
ComboItems warehouseComboItems(Db& db, const QString& table, const QString& nameColumn, const QString& keyColumn,
                               const QString& order, const QString& where, const QString& allCaption,
                               const SqlParams& params = {});
// Operators not disabled, by id. The administrator role gets `allCaption` first; with partners
// bound to warehouses any other role sees only the operator himself.
ComboItems operatorComboItems(Db& db, const Session& s, const QString& allCaption);
// Staff not disabled (and with `flagColumn` set, when one is named, e.g. u_xs, u_cg), by id.
// With partners bound to warehouses and a role other than the administrator's: only staff of
// the operator's warehouses, and no all item.
ComboItems staffComboItems(Db& db, const Session& s, const QString& flagColumn, const QString& allCaption);
// Salesmen for the customer formCustomerNo: those in its kh_usn list first, then the others,
// each group by u_sn; limited like staffComboItems; `allCaption` last when not empty.
ComboItems salesmanComboItems(Db& db, const Session& s, const QString& nameColumn, const QString& keyColumn,
                              const QString& allCaption);
// "按实付款结算" (1), and for kind "cg" "余款记入应付帐", for "xs" "余款记入应收帐" (2).
ComboItems settlementComboItems(const QString& kind);

// Clears the box and adds the items with their keys; afterwards nothing is chosen.
//
// Every filler below refills through it, and a form's change handler sees a refill as one
// change of the chosen item, never the steps on the way: the box is quiet while it is filled,
// then emits currentIndexChanged (and currentTextChanged when the text differs) once, and only
// when the chosen item is not the one chosen before (another index, text or key). So a refill
// of a box where nothing was chosen says nothing; a refill that drops the user's choice says -1,
// and a handler must not read a key then (getComboCode refuses index -1). A box whose signals
// the caller blocked stays quiet.
void setComboItems(QComboBox& box, const ComboItems& items);

void fillTextCombo(QComboBox& box, Db& db, const QString& table, const QString& column, const QString& order,
                   bool blank, const QString& firstItem);
void fillCxTextCombo(QComboBox& box, Db& db, const QString& table, const QString& column, const QString& order,
                     bool blank, const QString& firstItem);
void fillCodeCombo(QComboBox& box, Db& db, const QString& table, const QString& nameColumn, const QString& keyColumn,
                   const QString& order, const QString& allCaption);
void fillCodeComboWhere(QComboBox& box, Db& db, const QString& table, const QString& nameColumn,
                        const QString& keyColumn, const QString& order, const QString& where,
                        const QString& allCaption, const SqlParams& params = {});
void fillCodeComboWhereAll(QComboBox& box, Db& db, const QString& table, const QString& nameColumn,
                           const QString& keyColumn, const QString& order, const QString& where,
                           const QString& allCaption, const SqlParams& params = {});
void fillTextComboCodes(QComboBox& box, Db& db, const QString& table, const QString& nameColumn,
                        const QString& keyColumn, const QString& order);
void fillWarehouseCombo(QComboBox& box, Db& db, const QString& table, const QString& nameColumn,
                        const QString& keyColumn, const QString& order, const QString& where,
                        const QString& allCaption, const SqlParams& params = {});
void fillOperatorCombo(QComboBox& box, Db& db, const Session& s, const QString& allCaption);
void fillStaffCombo(QComboBox& box, Db& db, const Session& s, const QString& flagColumn, const QString& allCaption);
// Also selects the first item, announced as the refill's one change.
void fillSalesmanCombo(QComboBox& box, Db& db, const Session& s, const QString& nameColumn = QStringLiteral("u_name"),
                       const QString& keyColumn = QStringLiteral("u_sn"), const QString& allCaption = {});
void fillSettlementCombo(QComboBox& box, const QString& kind);
// The units a line of the goods may take: its base unit, then (multiple units on) its auxiliary units.
void fillGoodsUnitCombo(QComboBox& box, foundation::Db& db, const foundation::Session& s, const QString& goodsNo);

// The key of the item at `index`. Throws std::invalid_argument for index -1 (nothing chosen),
// an index past the end, or an item without a key.
QString getComboCode(const QComboBox& box, int index);
QString getCxComboCode(const QComboBox& box, int index);
// The key of the chosen item; nothing chosen (an emptied box) gives an empty code.
QString chosenComboCode(const QComboBox& box);
// As chosenComboCode, but nothing chosen reads as the 全部 item (allItemKey).
QString chosenComboCodeOrAll(const QComboBox& box);

// The condition that a list kept in one text (items each followed by a comma, as ck_asn and
// kh_usn) holds the item as a whole, so 10001 is not found in "100011,". Both are SQL: a column
// or "?". A warehouse combo of the operator's warehouses: "where " + listHoldsCondition("ck_asn")
// with {operatorNo}.
QString listHoldsCondition(const QString& list, const QString& item = QStringLiteral("?"));
// The condition limiting rows by their warehouse `column` to the operator's warehouses: rows of
// all warehouses ("-1") and of warehouses whose ck_asn lists the operator. Binds one value, the
// operator number.
QString operatorWarehousesCondition(const QString& column);
// Whether the operator sees only the rows of his warehouses: partners bound to warehouses and a
// role other than the administrator's.
bool limitedToOperatorWarehouses(const Session& s);
// Whether the operator works only in the warehouses that list him (operatorWarehouseBound, a
// role other than the administrator's).
bool boundToOwnWarehouses(const Session& s);
// Every warehouse after `allCaption` (none when empty), or, for an operator bound to his own,
// those alone and no all-entries item.
void fillOperatorWarehouseCombo(QComboBox& box, Db& db, const Session& s, const QString& allCaption);
// "所有仓库" first in any case, then every warehouse, or for an operator bound to his own those alone.
void fillAllAndOperatorWarehouseCombo(QComboBox& box, Db& db, const Session& s);

} // namespace tarv::ui
