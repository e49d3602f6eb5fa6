/*
 * Builds lists of entries, each a text with an optional key, mostly from database queries, puts
 * them into combo boxes and reads the chosen key back. The functions returning ComboItems only
 * build a list; the fill functions hand it to refill, which swaps the content with signals blocked
 * and then reports the net change. Table and column names pass checkedName before they enter the
 * SQL text, while operator and customer numbers are bound as parameters. The session decides which
 * warehouses, operators and staff are listed and whether an entry for all is offered.
 */
#include "ui/listkit/combos.h"

#include "foundation/services/goodscodes.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <stdexcept>

namespace tarv::ui {

namespace {

// Compared with the session's operatorRoleNo. This role escapes both warehouse limits below and is
// the only one offered the all entry in the operator list.
const auto administratorRole = QStringLiteral("100001");

// Names cannot be bound as SQL parameters and have to be put into the statement text, so anything
// that is not a plain name stops here with an exception before a statement is built.
const QString& checkedName(const QString& name)
{
    if (!foundation::isPlainName(name))
        throw std::invalid_argument("not a table or column name: " + name.toStdString());
    return name;
}

// The text goes in as given, so it may list several columns or a direction. A blank order gives no
// clause, and the leading space lets callers append the result directly.
QString orderClause(const QString& order)
{
    return order.trimmed().isEmpty() ? QString() : QStringLiteral(" order by ") + order;
}

ComboItem allItem(const QString& caption)
{
    return {caption, QString::fromLatin1(allItemKey)};
}

// A NULL key column therefore becomes an empty key, which is still a key: getComboCode returns it
// as an empty string instead of throwing.
QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// Name and key of every row the statement returns, in its order.
ComboItems keyedRows(Db& db, const QString& sql, const SqlParams& params = {})
{
    ComboItems items;
    foundation::RowSet rs = foundation::openSelect(db, sql, params);
    while (rs.next()) items.append({text(rs.value(0)), text(rs.value(1))});
    return items;
}

// The where text brings its own "where" keyword, or is empty for the whole table. Its placeholders
// are filled from params in their order.
ComboItems keyedRowsWhere(Db& db, const QString& table, const QString& nameColumn, const QString& keyColumn,
                          const QString& order, const QString& where, const SqlParams& params)
{
    // One arg call with all five texts replaces the markers in a single pass, so a percent sign
    // followed by a digit inside the where text is not taken for a marker.
    return keyedRows(db,
                     QStringLiteral("select %1, %2 from %3 %4%5")
                         .arg(checkedName(nameColumn), checkedName(keyColumn), checkedName(table), where,
                              orderClause(order)),
                     params);
}

// These entries carry no key, so they are to be read by their text; getComboCode throws for them.
ComboItems plainRows(Db& db, const QString& table, const QString& column, const QString& order)
{
    ComboItems items;
    foundation::RowSet rs = foundation::openSelect(
        db, QStringLiteral("select %1 from %2%3").arg(checkedName(column), checkedName(table), orderClause(order)));
    while (rs.next()) items.append({text(rs.value(0)), std::nullopt});
    return items;
}

} // namespace

// Tests partnersWarehouseBound, a different setting from the one boundToOwnWarehouses reads, so
// one can hold without the other. It narrows the operator, staff and salesman lists.
bool limitedToOperatorWarehouses(const Session& s)
{
    return foundation::isOn(s.partnersWarehouseBound) && s.operatorRoleNo != administratorRole;
}

// Tests operatorWarehouseBound for exactly "1" and narrows the two operator warehouse combos.
bool boundToOwnWarehouses(const Session& s)
{
    return s.operatorWarehouseBound == QLatin1String("1") && s.operatorRoleNo != administratorRole;
}

// A bound operator gets only the warehouses whose ck_asn list holds the operator's number, and
// allCaption is dropped for them. Everyone else gets the whole table, with the all entry first if
// a caption was given.
void fillOperatorWarehouseCombo(QComboBox& box, Db& db, const Session& s, const QString& allCaption)
{
    if (boundToOwnWarehouses(s))
        fillCodeComboWhere(box, db, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"),
                           QStringLiteral("where ") + listHoldsCondition(QStringLiteral("ck_asn")), {}, {s.operatorNo});
    else
        fillCodeCombo(box, db, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"), allCaption);
}

// Unlike fillOperatorWarehouseCombo, this puts the all entry first for bound operators too. It
// goes through fillWarehouseCombo, which keeps the caption because it is exactly
// allWarehousesCaption.
void fillAllAndOperatorWarehouseCombo(QComboBox& box, Db& db, const Session& s)
{
    const QString all = QString::fromUtf8(allWarehousesCaption);
    if (boundToOwnWarehouses(s))
        fillWarehouseCombo(box, db, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"),
                           QStringLiteral("where ") + listHoldsCondition(QStringLiteral("ck_asn")), all, {s.operatorNo});
    else
        fillCodeCombo(box, db, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"), all);
}

// Every item in the list must end with a comma. The list "12,7," becomes ",12,7,", which contains
// ",7," but not ",2,"; written as "12,7" it would not match 7. Both arguments are SQL expressions,
// a column or a placeholder, not values.
QString listHoldsCondition(const QString& list, const QString& item)
{
    // ",<item>," found in the list with a comma put in front matches whole items only.
    return QStringLiteral("instr(',' || %1, ',' || %2 || ',') > 0").arg(list, item);
}

// Rows whose column is '-1' pass for every operator; the others need a warehouse that lists the
// operator. The caller must add the operator number to its parameters at the position where this
// condition stands.
QString operatorWarehousesCondition(const QString& column)
{
    return QStringLiteral("(%1 = '-1' or %1 in (select ck_sn from qvd_ckxx where %2))")
        .arg(column, listHoldsCondition(QStringLiteral("ck_asn")));
}

// The order of the extra entries is blank, firstItem, then the rows; cxTextComboItems differs only
// in putting firstItem before the blank.
ComboItems textComboItems(Db& db, const QString& table, const QString& column, const QString& order, bool blank,
                          const QString& firstItem)
{
    ComboItems items;
    if (blank) items.append({QString(), std::nullopt});
    if (!firstItem.isEmpty()) items.append({firstItem, std::nullopt});
    return items + plainRows(db, table, column, order);
}

ComboItems cxTextComboItems(Db& db, const QString& table, const QString& column, const QString& order, bool blank,
                            const QString& firstItem)
{
    ComboItems items;
    if (!firstItem.isEmpty()) items.append({firstItem, std::nullopt});
    if (blank) items.append({QString(), std::nullopt});
    return items + plainRows(db, table, column, order);
}

// With no where text, codeComboWhereItems would drop the all entry, so this goes through the
// variant that keeps it.
ComboItems codeComboItems(Db& db, const QString& table, const QString& nameColumn, const QString& keyColumn,
                          const QString& order, const QString& allCaption)
{
    return codeComboWhereAllItems(db, table, nameColumn, keyColumn, order, {}, allCaption);
}

// The all entry comes last here, and only if there is a where text; without one the caption is
// ignored. codeComboWhereAllItems puts it first in either case.
ComboItems codeComboWhereItems(Db& db, const QString& table, const QString& nameColumn, const QString& keyColumn,
                               const QString& order, const QString& where, const QString& allCaption,
                               const SqlParams& params)
{
    ComboItems items = keyedRowsWhere(db, table, nameColumn, keyColumn, order, where, params);
    if (!where.trimmed().isEmpty() && !allCaption.isEmpty()) items.append(allItem(allCaption));
    return items;
}

ComboItems codeComboWhereAllItems(Db& db, const QString& table, const QString& nameColumn, const QString& keyColumn,
                                  const QString& order, const QString& where, const QString& allCaption,
                                  const SqlParams& params)
{
    ComboItems items;
    if (!allCaption.isEmpty()) items.append(allItem(allCaption));
    return items + keyedRowsWhere(db, table, nameColumn, keyColumn, order, where, params);
}

// Only the exact allWarehousesCaption yields an all entry. Any other caption is replaced by an
// empty one, and the list then holds just the rows.
ComboItems warehouseComboItems(Db& db, const QString& table, const QString& nameColumn, const QString& keyColumn,
                               const QString& order, const QString& where, const QString& allCaption,
                               const SqlParams& params)
{
    const bool withAll = allCaption == QString::fromUtf8(allWarehousesCaption);
    return codeComboWhereAllItems(db, table, nameColumn, keyColumn, order, where, withAll ? allCaption : QString(),
                                  params);
}

// An operator limited to warehouses sees only their own entry. The administrator role is never
// limited, so the all entry never appears together with that narrowed list. Other operators get
// every row with a_jyt = 0, but no all entry.
ComboItems operatorComboItems(Db& db, const Session& s, const QString& allCaption)
{
    ComboItems items;
    if (s.operatorRoleNo == administratorRole && !allCaption.isEmpty()) items.append(allItem(allCaption));
    if (limitedToOperatorWarehouses(s))
        return items + keyedRows(db, QStringLiteral("select a_name, a_sn from qvd_admin where a_jyt = 0 and a_sn = ? order by id"),
                                 {s.operatorNo});
    return items + keyedRows(db, QStringLiteral("select a_name, a_sn from qvd_admin where a_jyt = 0 order by id"));
}

// The SQL text and its parameters grow together: the warehouse condition brings one placeholder
// and the operator number fills it. A limited operator gets no all entry, even if a caption was
// passed.
ComboItems staffComboItems(Db& db, const Session& s, const QString& flagColumn, const QString& allCaption)
{
    const bool limited = limitedToOperatorWarehouses(s);
    QString sql = QStringLiteral("select u_name, u_sn from qvd_user where u_jy = 0");
    SqlParams params;
    // The flag column is optional and becomes part of the SQL text, hence the name check.
    if (!flagColumn.isEmpty()) sql += QStringLiteral(" and %1 <> 0").arg(checkedName(flagColumn));
    if (limited) {
        sql += QStringLiteral(" and ") + operatorWarehousesCondition(QStringLiteral("ck_sn"));
        params << s.operatorNo;
    }
    ComboItems items;
    if (!allCaption.isEmpty() && !limited) items.append(allItem(allCaption));
    return items + keyedRows(db, sql + QStringLiteral(" order by id"), params);
}

// Lists the salesmen named in the form customer's kh_usn first and the rest after them, both
// groups by u_sn. With kh_usn "5,9," the numbers 5 and 9 lead. The all entry, if wanted, comes
// last, so that index 0 stays with a salesman whenever there is one.
ComboItems salesmanComboItems(Db& db, const Session& s, const QString& nameColumn, const QString& keyColumn,
                              const QString& allCaption)
{
    const QString listed = foundation::getScalar(
        db, QStringLiteral("select kh_usn from qvd_khxx where kh_sn = ? order by id limit 1"), {s.formCustomerNo});
    QString sql = QStringLiteral("select %1, %2 from qvd_user where u_jy = 0 and u_xs <> 0")
                      .arg(checkedName(nameColumn), checkedName(keyColumn));
    SqlParams params;
    if (limitedToOperatorWarehouses(s)) {
        sql += QStringLiteral(" and ") + operatorWarehousesCondition(QStringLiteral("ck_sn"));
        params << s.operatorNo;
    }
    // The customer's own salesmen (listed in kh_usn) first.
    sql += QStringLiteral(" order by case when %1 then 1 else 2 end, u_sn")
               .arg(listHoldsCondition(QStringLiteral("?"), QStringLiteral("u_sn")));
    // Must follow the operator number: the placeholder in the order by clause stands after the one
    // in the where condition, and parameters are matched by position.
    params << listed;
    ComboItems items = keyedRows(db, sql, params);
    if (!allCaption.isEmpty()) items.append(allItem(allCaption));
    return items;
}

// Key 2 stands for the payable account with kind "cg" and for the receivable account with "xs".
// Any other kind offers only the first entry.
ComboItems settlementComboItems(const QString& kind)
{
    ComboItems items{{QStringLiteral("按实付款结算"), QStringLiteral("1")}};
    if (kind == QLatin1String("cg")) items.append({QStringLiteral("余款记入应付帐"), QStringLiteral("2")});
    if (kind == QLatin1String("xs")) items.append({QStringLiteral("余款记入应收帐"), QStringLiteral("2")});
    return items;
}

namespace {

// What a handler could read from the box, taken before and after a refill; index, text and key
// must all agree for the refill to count as no change.
struct Chosen {
    int index;
    QString text;
    QVariant key;
    bool operator==(const Chosen&) const = default;
};

Chosen chosen(const QComboBox& box)
{
    const int i = box.currentIndex();
    if (i < 0) return {-1, {}, {}};
    return {i, box.itemText(i), box.itemData(i)};
}

// Clearing and adding move the current index through states no handler should see (the first
// item while the rest is missing, then nothing): the box is quiet while it is filled, and tells
// its one change afterwards.
void refill(QComboBox& box, const ComboItems& items, int current)
{
    // Has to be taken before clear, which loses the old choice.
    const Chosen before = chosen(box);
    {
        const QSignalBlocker quiet(box);
        box.clear();
        // An entry without a key stores an invalid QVariant, which getComboCode can tell apart
        // from an empty key.
        for (const ComboItem& item : items) box.addItem(item.text, item.key ? QVariant(*item.key) : QVariant());
        // With current 0 and no items, 0 < 0 fails and the box ends with nothing chosen.
        box.setCurrentIndex(current < box.count() ? current : -1);
    }
    const Chosen after = chosen(box);
    // The blocker's scope has ended, so the signals below do go out. A box that had nothing chosen
    // and still has nothing stays silent.
    if (after == before) return;
    // The index may be the same as before: when entry 0 is replaced by another entry 0, handlers
    // still need to hear that the text or key behind it is new.
    emit box.currentIndexChanged(after.index);
    if (after.text != before.text) emit box.currentTextChanged(after.text);
}

} // namespace

void setComboItems(QComboBox& box, const ComboItems& items)
{
    // A refilled box has nothing chosen; the forms that want the first entry choose it.
    refill(box, items, -1);
}

void fillTextCombo(QComboBox& box, Db& db, const QString& table, const QString& column, const QString& order,
                   bool blank, const QString& firstItem)
{
    setComboItems(box, textComboItems(db, table, column, order, blank, firstItem));
}

void fillCxTextCombo(QComboBox& box, Db& db, const QString& table, const QString& column, const QString& order,
                     bool blank, const QString& firstItem)
{
    setComboItems(box, cxTextComboItems(db, table, column, order, blank, firstItem));
}

void fillCodeCombo(QComboBox& box, Db& db, const QString& table, const QString& nameColumn, const QString& keyColumn,
                   const QString& order, const QString& allCaption)
{
    setComboItems(box, codeComboItems(db, table, nameColumn, keyColumn, order, allCaption));
}

void fillCodeComboWhere(QComboBox& box, Db& db, const QString& table, const QString& nameColumn,
                        const QString& keyColumn, const QString& order, const QString& where,
                        const QString& allCaption, const SqlParams& params)
{
    setComboItems(box, codeComboWhereItems(db, table, nameColumn, keyColumn, order, where, allCaption, params));
}

void fillCodeComboWhereAll(QComboBox& box, Db& db, const QString& table, const QString& nameColumn,
                           const QString& keyColumn, const QString& order, const QString& where,
                           const QString& allCaption, const SqlParams& params)
{
    setComboItems(box, codeComboWhereAllItems(db, table, nameColumn, keyColumn, order, where, allCaption, params));
}

// Despite the name, these entries do carry keys; no all entry is added.
void fillTextComboCodes(QComboBox& box, Db& db, const QString& table, const QString& nameColumn,
                        const QString& keyColumn, const QString& order)
{
    setComboItems(box, codeComboItems(db, table, nameColumn, keyColumn, order, {}));
}

void fillWarehouseCombo(QComboBox& box, Db& db, const QString& table, const QString& nameColumn,
                        const QString& keyColumn, const QString& order, const QString& where,
                        const QString& allCaption, const SqlParams& params)
{
    setComboItems(box, warehouseComboItems(db, table, nameColumn, keyColumn, order, where, allCaption, params));
}

void fillOperatorCombo(QComboBox& box, Db& db, const Session& s, const QString& allCaption)
{
    setComboItems(box, operatorComboItems(db, s, allCaption));
}

void fillStaffCombo(QComboBox& box, Db& db, const Session& s, const QString& flagColumn, const QString& allCaption)
{
    setComboItems(box, staffComboItems(db, s, flagColumn, allCaption));
}

// Calls refill directly to choose the first entry, where setComboItems would leave nothing chosen.
// That is one of the customer's own salesmen if any is listed, or the all entry if no salesman was
// found.
void fillSalesmanCombo(QComboBox& box, Db& db, const Session& s, const QString& nameColumn,
                       const QString& keyColumn, const QString& allCaption)
{
    refill(box, salesmanComboItems(db, s, nameColumn, keyColumn, allCaption), 0);
}

void fillSettlementCombo(QComboBox& box, const QString& kind)
{
    setComboItems(box, settlementComboItems(kind));
}

// Throws for an index outside the box, including -1, and for an entry without a key. An empty key
// is valid and comes back as an empty string.
QString getComboCode(const QComboBox& box, int index)
{
    if (index < 0 || index >= box.count()) throw std::invalid_argument("no item chosen");
    const QVariant key = box.itemData(index);
    if (!key.isValid()) throw std::invalid_argument("the item has no key");
    return key.toString();
}

QString getCxComboCode(const QComboBox& box, int index)
{
    return getComboCode(box, index);
}

// Nothing chosen gives an empty string instead of the exception, but a chosen entry without a key
// still throws.
QString chosenComboCode(const QComboBox& box)
{
    return box.currentIndex() < 0 ? QString() : getComboCode(box, box.currentIndex());
}

// An empty code, whether from no choice or from an entry with an empty key, counts as all.
QString chosenComboCodeOrAll(const QComboBox& box)
{
    const QString code = chosenComboCode(box);
    return code.isEmpty() ? QString::fromLatin1(allItemKey) : code;
}

// Unit names are added without keys, so the choice is read by its text. Whether multiple units are
// enabled in the session is passed on to goodsUnitNames, and afterwards no unit is chosen.
void fillGoodsUnitCombo(QComboBox& box, Db& db, const foundation::Session& s, const QString& goodsNo)
{
    ComboItems items;
    for (const QString& unit : foundation::goodsUnitNames(db, goodsNo, foundation::isOn(s.multiUnitEnabled))) items.append({unit, std::nullopt});
    setComboItems(box, items);
}

} // namespace tarv::ui
