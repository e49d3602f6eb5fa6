/*
 * Builds the SQL statements behind warehouse, salesman and bank account lists, and checks and
 * writes the rows those lists show. The statement functions return text together with its bound
 * values and touch no database, while the save functions first test their input, then write, and
 * answer with either a refusal or the key of the row. The delete functions make no check of their
 * own, so the matching refusal function has to be asked beforehand. Bank accounts are tied to
 * their cash journal rows by account name rather than by number, which is why renames, duplicate
 * checks and balance recalculation all turn on the name and on the order of the steps.
 */
#include "masterdata/places.h"

#include "foundation/db/record.h"
#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"
#include "foundation/posting/accounts.h"
#include "foundation/posting/batches.h"
#include "foundation/services/oplog.h"
#include "foundation/services/pinyin.h"
#include "foundation/services/serials.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tarv::masterdata {

using foundation::Db;
using foundation::execSql;
using foundation::getScalar;
using foundation::SqlCondition;
using foundation::SqlParams;

namespace {

// Compared with the operator's role number, not with his own number. The built-in warehouse number
// has the same digits but is a separate constant with another meaning.
constexpr auto adminRole = "100001";

// Any of the columns holds the text, letter case ignored; instr, not LIKE: a typed key is text
// to find, never a pattern.
QString containsAny(const QStringList& fields, const QString& text, SqlParams& values)
{
    // One placeholder and one value are added per column, so two columns and the text ab give two
    // conditions joined by OR and the values ab, ab. Values are bound by position: a caller must
    // append the returned conditions to its SQL in the order it made the calls. The outer brackets
    // keep the ORs together when the caller joins conditions with AND.
    QStringList any;
    for (const QString& f : fields) {
        any << QStringLiteral("instr(upper(coalesce(%1,'')), upper(?))>0").arg(f);
        values << text;
    }
    return QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// Brings a typed search key into the form that is looked for. Callers test the result for
// emptiness and then leave the condition out, so an empty field does not narrow the list.
QString searchText(const QString& typed)
{
    return foundation::sanitizeText(typed.trimmed());
}

// Outside the administrator role, with the binding on, an operator sees only the warehouses
// whose operator list holds his number.
bool boundToWarehouses(const foundation::Session& s, bool bindingOn)
{
    return bindingOn && s.operatorRoleNo != QLatin1String(adminRole);
}

// ---- warehouses ----

// A warehouse any document header names has done business. Beside the kinds' headers (their
// warehouse columns): the till's receipts and returns, and the older pending headers and lending rows.
struct WarehouseUse {
    const char* table;
    const char* column;
};
const WarehouseUse ownWarehouseUses[] = {
    {"qvd_posxsd", "ck_sn"}, {"qvd_posthd", "ck_sn"}, {"qvd_shdj", "ck_sn"}, {"qvd_jhgl", "ck_sn"},
};

// Returns the first rule the input breaks, the name before the operators, or nullopt when both
// hold. Adding and modifying call it before they open a transaction, so a refused input writes
// nothing.
std::optional<QString> warehouseInputRefusal(const WarehouseInput& in)
{
    if (in.name.trimmed().isEmpty()) return QString::fromUtf8(warehouseNameRequiredText);
    if (in.operatorNames.isEmpty()) return QString::fromUtf8(warehouseOperatorRequiredText);
    return std::nullopt;
}

// Two parallel comma-terminated lists, stored as ck_aname and ck_asn. Position n in one belongs to
// position n in the other.
struct OperatorLists {
    QString names, numbers;
};
// Looks up each name's number and appends both with a trailing comma, so names A and B with
// numbers 7 and 8 become "A,B," and "7,8,". The comma is added even when no number is found, which
// keeps the two lists in step. If several operators share a name, the one with the lowest id
// supplies the number.
OperatorLists operatorLists(Db& db, const QStringList& names)
{
    OperatorLists out;
    for (const QString& name : names) {
        out.names += name + QLatin1Char(',');
        out.numbers += getScalar(db, QStringLiteral("SELECT a_sn FROM qvd_admin WHERE a_name=? ORDER BY id LIMIT 1"), {name}) +
                       QLatin1Char(',');
    }
    return out;
}

// At most one warehouse carries each flag.
void clearWarehouseFlags(Db& db, const WarehouseInput& in)
{
    // Clears the flag on every row, the one being saved included, so this has to run before the
    // insert or update that sets it. A warehouse saved without the flag leaves the others alone,
    // so it is possible that no warehouse carries it.
    if (in.isDefault) execSql(db, QStringLiteral("UPDATE qvd_ckxx SET ck_default=0"));
    if (in.isPos) execSql(db, QStringLiteral("UPDATE qvd_ckxx SET ck_pos=0"));
}

// ---- bank accounts ----

struct OpeningRow {
    // The journal row that holds an account's opening amount, reduced to what is needed to update
    // it and to choose where recalculation starts.
    qint64 id = 0;
    QString date;
};
// Finds the row by account name and kind, taking the lowest id if there are several. During a
// rename it must be asked while the journal still carries the name passed in.
std::optional<OpeningRow> openingRow(Db& db, const QString& account)
{
    const foundation::Record r = foundation::readRecord(
        db, QStringLiteral("SELECT id, xj_rq FROM qvd_xjyh WHERE xj_kmmc=? AND xj_dlx=? ORDER BY id LIMIT 1"),
        {account, QString::fromUtf8(openingKind)});
    if (r.isEmpty()) return std::nullopt;
    return OpeningRow{r.integer(QStringLiteral("id")), r.text(QStringLiteral("xj_rq"))};
}

// Journal rows are found by this name, so callers turn the id into a name first, and do so before
// they rename or delete the account row.
QString accountName(Db& db, qint64 id)
{
    return getScalar(db, QStringLiteral("SELECT yh_name FROM qvd_yhzh WHERE id=?"), {id});
}

// Blanks around the stored name are ignored, so an account name with a trailing blank still counts
// as the cash account.
bool isCashAccount(const QString& name)
{
    return name.trimmed() == QString::fromUtf8(cashAccountName);
}

// Account texts after trimming and sanitizing. The same values are checked and then stored, so the
// duplicate check sees exactly what will be written.
struct CleanAccount {
    QString type, name, note;
};
CleanAccount cleanAccount(const AccountInput& in)
{
    return {foundation::sanitizeTextLight(in.type.trimmed()), foundation::sanitizeTextLight(in.name.trimmed()),
            foundation::sanitizeTextLight(in.note.trimmed())};
}

// The checks both dialogs make; `ownId` is the account being changed (0 when adding).
std::optional<QString> accountRefusal(Db& db, const CleanAccount& a, qint64 ownId)
{
    if (a.name.isEmpty()) return QString::fromUtf8(accountNameRequiredText);
    // Name and type must each be unique on their own. With an account of type "T " already stored,
    // a new one of type "T" is refused even if its name is new. The stored side is trimmed in the
    // SQL, the typed side in cleanAccount.
    if (a.type.isEmpty()) return QString::fromUtf8(accountTypeRequiredText);
    // The seeded types carry a trailing blank; a type differing only by blanks is the same.
    const int clash = getScalar(db, QStringLiteral("SELECT count(*) FROM qvd_yhzh WHERE (trim(yh_name)=? OR trim(yh_type)=?) AND id<>?"),
                                {a.name, a.type, ownId})
                          .toInt();
    if (clash > 0) return QString::fromUtf8(accountDuplicateText);
    return std::nullopt;
}

// A refusal carries no key: the number stays empty and ok() is false because the text is not. The
// text passed in must therefore not be empty.
PlaceSaved refused(const QString& text)
{
    return {text, {}};
}

} // namespace

// ---- warehouses ----------------------------------------------------------------------------

std::vector<OperatorEntry> warehouseOperators(Db& db)
{
    std::vector<OperatorEntry> out;
    // The order matters beyond display: operatorChecks can recognise the stored names only if the
    // tree lists them in the same sequence as when they were saved.
    foundation::RowSet rs = foundation::openSelect(db, QStringLiteral("SELECT a_sn, a_name FROM qvd_admin ORDER BY r_sn, id"));
    while (rs.next()) out.push_back({rs.text(QStringLiteral("a_sn")), rs.text(QStringLiteral("a_name"))});
    return out;
}

// Walks the tree once and moves the cursor in the stored list forward only on a match. Stored
// "A,C," against the tree A, B, C gives true, false, true. Stored "C,A," against the same tree
// gives false, false, true, because the cursor waits at C while A goes by. If the tree holds a
// name twice and the list holds it once, the first of the two is checked.
QList<bool> operatorChecks(const QString& storedNames, const QStringList& treeNames)
{
    const QStringList stored = storedNames.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QList<bool> out;
    qsizetype cursor = 0;
    for (const QString& name : treeNames) {
        const bool on = cursor < stored.size() && name == stored[cursor];
        if (on) ++cursor;
        out << on;
    }
    return out;
}

// Refuses before anything is written, then does the flag change, the new number, the warehouse row
// and its stock rows in one transaction. The flags are cleared before the insert, otherwise the
// new row would lose its own.
PlaceSaved addWarehouse(Db& db, const foundation::Session& s, const WarehouseInput& in)
{
    if (auto refusal = warehouseInputRefusal(in)) return refused(*refusal);
    const QString name = in.name.trimmed();
    foundation::Transaction t(db);
    const OperatorLists ops = operatorLists(db, in.operatorNames);
    clearWarehouseFlags(db, in);
    const QString number = foundation::getNextSerial(db, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_sn"));
    execSql(db,
            QStringLiteral("INSERT INTO qvd_ckxx (ck_sn, ck_name, ck_fzr, ck_aname, ck_asn, ck_tele, ck_address, ck_note, ck_jm, "
                           "ck_default, ck_pos) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
            {number, name, in.inCharge.trimmed(), ops.names, ops.numbers, in.phone.trimmed(), in.address.trimmed(),
             in.note.trimmed(), foundation::getPinyinInitialsAnsi(name), in.isDefault ? 1 : 0, in.isPos ? 1 : 0});
    // The new warehouse's month row (zero totals) and its placeholder stock row.
    foundation::ensureMonthlyStockRows(db, s.clock.date().toString(QStringLiteral("yyyy-MM")));
    t.commit();
    return {{}, number};
}

// Keeps the warehouse number and rewrites the other fields, then carries a changed name into the
// tables that hold a copy of it. The old name has to be read before the update, since it is the
// key for the cash rows.
PlaceSaved modifyWarehouse(Db& db, const QString& number, const WarehouseInput& in)
{
    if (auto refusal = warehouseInputRefusal(in)) return refused(*refusal);
    const QString name = in.name.trimmed();
    foundation::Transaction t(db);
    const QString oldName = getScalar(db, QStringLiteral("SELECT ck_name FROM qvd_ckxx WHERE ck_sn=?"), {number});
    const OperatorLists ops = operatorLists(db, in.operatorNames);
    clearWarehouseFlags(db, in);
    // The initials in ck_jm are derived from the name and searched along with it, so they are
    // written anew with each save.
    execSql(db,
            QStringLiteral("UPDATE qvd_ckxx SET ck_name=?, ck_fzr=?, ck_aname=?, ck_asn=?, ck_tele=?, ck_address=?, ck_note=?, "
                           "ck_default=?, ck_pos=?, ck_jm=? WHERE ck_sn=?"),
            {name, in.inCharge.trimmed(), ops.names, ops.numbers, in.phone.trimmed(), in.address.trimmed(), in.note.trimmed(),
             in.isDefault ? 1 : 0, in.isPos ? 1 : 0, foundation::getPinyinInitialsAnsi(name), number});
    if (name != oldName) {
        // Ledger rows know their warehouse by number; cash rows only by name, so they follow
        // only while no other warehouse still goes by the old name.
        execSql(db, QStringLiteral("UPDATE qvd_goodslist SET ck_name=? WHERE ck_sn=?"), {name, number});
        // Counted after this warehouse has its new name, and with its number excluded. If 100002
        // and 100003 are both called A and 100002 becomes B, the count is 1 and the cash rows stay
        // at A, since they cannot be told apart. Without 100003 the count is 0 and they become B.
        const bool nameShared =
            getScalar(db, QStringLiteral("SELECT count(*) FROM qvd_ckxx WHERE ck_name=? AND ck_sn<>?"), {oldName, number}).toInt() > 0;
        if (!nameShared) execSql(db, QStringLiteral("UPDATE qvd_xjyh SET ck_name=? WHERE ck_name=?"), {name, oldName});
        // These tables store the warehouse number beside the name, so the number picks the rows
        // and a shared name does no harm.
        for (const char* table : {"qvd_user", "qvd_ghsxx", "qvd_khxx"})
            execSql(db, QStringLiteral("UPDATE %1 SET ck_name=? WHERE ck_sn=?").arg(QLatin1String(table)), {name, number});
    }
    t.commit();
    return {{}, number};
}

// Goes through ledger rows, stock, document headers and the till tables, and stops at the first
// hit. The built-in warehouse is tested last, so if it has also been used, the in-use text is the
// one returned.
QString warehouseDeleteRefusal(Db& db, const QString& number)
{
    const QString inUse = QString::fromUtf8(warehouseInUseText);
    if (!getScalar(db, QStringLiteral("SELECT 1 FROM qvd_goodslist WHERE ck_sn=? LIMIT 1"), {number}).isEmpty()) return inUse;
    // Only a quantity other than zero blocks the deletion. The placeholder stock row made for each
    // new warehouse holds no goods and must not keep it from being deleted.
    if (!getScalar(db, QStringLiteral("SELECT 1 FROM qvd_kcsp WHERE ck_sn=? AND (coalesce(kc_sl,0)<>0 OR coalesce(kc_zsl,0)<>0) LIMIT 1"),
                   {number})
             .isEmpty())
        return inUse;
    // Table and column names cannot be bound as values, so they are put into the text. They come
    // from the constant table above and the document kinds, not from typed input.
    const auto names = [&](const char* table, const char* column) {
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2=? LIMIT 1").arg(QLatin1String(table), QLatin1String(column));
        return !getScalar(db, sql, {number}).isEmpty();
    };
    for (const foundation::DocumentKind& k : foundation::documentKinds())
        for (const char* column : {k.warehouse, k.warehouseIn})
            if (column && names(k.header, column)) return inUse;
    for (const WarehouseUse& u : ownWarehouseUses)
        if (names(u.table, u.column)) return inUse;
    if (number == QLatin1String(builtInWarehouseNo)) return QString::fromUtf8(warehouseBuiltInText);
    return {};
}

// Deletes without asking; call warehouseDeleteRefusal first and go on only if its answer is empty.
void deleteWarehouse(Db& db, const QString& number)
{
    execSql(db, QStringLiteral("DELETE FROM qvd_ckxx WHERE ck_sn=?"), {number});
}

// One key is looked for in five columns, so a non-empty key binds the same text five times. An
// empty key yields the full list with no values.
SqlCondition warehouseKeyStatement(const QString& key)
{
    SqlCondition out{QStringLiteral("SELECT * FROM qvd_ckxx")};
    const QString k = searchText(key);
    if (!k.isEmpty())
        out.text += QStringLiteral(" WHERE ") + containsAny({QStringLiteral("ck_name"), QStringLiteral("ck_jm"), QStringLiteral("ck_fzr"),
                                                             QStringLiteral("ck_tele"), QStringLiteral("ck_address")},
                                                            k, out.values);
    out.text += QStringLiteral(" ORDER BY id");
    return out;
}

SqlCondition warehouseSearchStatement(const WarehouseSearch& q)
{
    SqlCondition out{QStringLiteral("SELECT * FROM qvd_ckxx")};
    QStringList all;
    // Adds one bracketed condition per filled field and binds its values at the same moment, which
    // keeps placeholders and values in step. Name "a" and phone "138" give (ck_name or ck_jm) AND
    // (ck_tele) with the values a, a, 138.
    auto field = [&](const QString& typed, const QStringList& columns) {
        const QString v = searchText(typed);
        if (!v.isEmpty()) all << containsAny(columns, v, out.values);
    };
    field(q.name, {QStringLiteral("ck_name"), QStringLiteral("ck_jm")});
    field(q.inCharge, {QStringLiteral("ck_fzr")});
    field(q.phone, {QStringLiteral("ck_tele")});
    field(q.address, {QStringLiteral("ck_address")});
    if (!all.isEmpty()) out.text += QStringLiteral(" WHERE ") + all.join(QStringLiteral(" AND "));
    out.text += QStringLiteral(" ORDER BY id DESC");
    return out;
}

// ---- salesmen ------------------------------------------------------------------------------

SqlCondition salesmanStaffStatement(const foundation::Session& s, const QString& filter)
{
    SqlCondition out{QStringLiteral("SELECT id, u_sn, u_name, u_jm, u_duty, u_tele, u_address, u_note, ck_sn FROM qvd_user")};
    QStringList all;
    // The operator condition comes first in the text, so his number must be the first value, ahead
    // of the three copies of the filter. Staff whose ck_sn is -1 stay visible to every bound
    // operator.
    if (boundToWarehouses(s, foundation::isOn(s.partnersWarehouseBound))) {
        all << QStringLiteral("(ck_sn='-1' OR ck_sn IN (SELECT ck_sn FROM qvd_ckxx WHERE instr(coalesce(ck_asn,''), ?)>0))");
        out.values << s.operatorNo;
    }
    if (const QString f = filter.trimmed(); !f.isEmpty())
        all << containsAny({QStringLiteral("u_name"), QStringLiteral("u_jm"), QStringLiteral("u_sn")}, f, out.values);
    if (!all.isEmpty()) out.text += QStringLiteral(" WHERE ") + all.join(QStringLiteral(" AND "));
    out.text += QStringLiteral(" ORDER BY id");
    return out;
}

// Builds one SELECT per document kind with the same column aliases and joins them with UNION ALL,
// so that one list can show four header tables. The plain JOINs drop a document whose partner,
// staff member or warehouse row no longer exists.
SqlCondition salesmanDocumentsStatement(const foundation::Session& s, const QString& staffNo)
{
    // One branch per kind, in the list's order.
    struct Listed {
        // A function rather than a reference, so the kind is fetched when the statement is built
        // and not when the table is initialised.
        const foundation::DocumentKind& (*kind)();
        const char* caption;
        // Becomes the okey column, the first sort key of the combined list. Only the relative size
        // counts, so the gap at 3 has no effect.
        int order;
    };
    static const Listed listed[] = {
        {foundation::kinds::purchaseReceipt, "采购进货", 1},
        {foundation::kinds::purchaseReturn, "采购退货", 2},
        {foundation::kinds::sale, "商品销售", 4},
        {foundation::kinds::customerReturn, "销售退货", 5},
    };
    // Only the administrator role sees every warehouse when operators are bound to theirs.
    const bool bound = boundToWarehouses(s, s.operatorWarehouseBound == QLatin1String("1"));
    SqlCondition out;
    QStringList branches;
    for (const Listed& l : listed) {
        const foundation::DocumentKind& k = l.kind();
        const foundation::PartyTable p = foundation::partyTable(k.side);
        // Column and table names are filled in from the kind, then caption and order as literals.
        // The caption stands inside single quotes in the SQL, so a new one must not contain a
        // quote.
        QString b = foundation::sqlWithNames(
                        "SELECT d.{number} AS gl_djh, c.ck_name AS ck_name, d.{payable} AS yfje, d.{paid} AS sfje, u.u_name AS u_name, "
                        "'{caption}' AS djlx, {order} AS okey FROM {header} d JOIN {parties} p ON p.{key}=d.{party} "
                        "JOIN qvd_user u ON u.u_sn=d.{staff} JOIN qvd_ckxx c ON c.ck_sn=d.{warehouse} WHERE d.{status}=1 AND d.{staff}=?",
                        {{"{number}", k.number}, {"{payable}", k.payable}, {"{paid}", k.paid}, {"{header}", k.header},
                         {"{parties}", p.table}, {"{key}", p.key}, {"{party}", k.party}, {"{staff}", k.staff},
                         {"{warehouse}", k.warehouse}, {"{status}", k.status}})
                        .replace(QLatin1String("{caption}"), QString::fromUtf8(l.caption))
                        .replace(QLatin1String("{order}"), QString::number(l.order));
        // Values follow the placeholders branch by branch: staff number, then the operator number
        // if bound. Four branches give four values unbound and eight bound. A new condition with a
        // placeholder must add its value at the matching place.
        out.values << staffNo;
        if (bound) {
            b += QStringLiteral(" AND instr(coalesce(c.ck_asn,''), ?)>0");
            out.values << s.operatorNo;
        }
        branches << b;
    }
    out.text = QStringLiteral("SELECT * FROM (") + branches.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") ORDER BY okey, gl_djh");
    return out;
}

SqlCondition documentLinesStatement(const QString& number)
{
    // The current product name and unit win over the copies in the ledger line. The LEFT JOIN with
    // coalesce keeps a line whose product is gone and shows the copies instead.
    return {QStringLiteral("SELECT a.id, a.g_sn, coalesce(g.g_name, a.g_name) AS g_name, coalesce(g.dw_name, a.dw_name) AS dw_name, "
                           "a.gl_dj, a.gl_sl, a.gl_je, a.gl_tax, a.gl_taxdj, a.gl_taxje, a.gl_zje FROM qvd_goodslist a "
                           "LEFT JOIN qvd_goods g ON g.g_sn=a.g_sn WHERE a.gl_djh=? ORDER BY a.id"),
            {number}};
}

SalesmanTotals salesmanTotals(Db& db, const QString& staffNo)
{
    // The SUM over no rows is NULL, and coalesce makes it 0, so a person without documents gets
    // zero totals. Return amounts are added with the sign they are stored with.
    auto sum = [&](const char* sql) { return getScalar(db, QString::fromLatin1(sql), {staffNo}).toDouble(); };
    SalesmanTotals t;
    t.purchase = sum("SELECT coalesce(sum(j_yfje),0) FROM qvd_jhd WHERE u_sn=?") + sum("SELECT coalesce(sum(th_yfje),0) FROM qvd_thd WHERE u_sn=?");
    t.sales = sum("SELECT coalesce(sum(ls_yfje),0) FROM qvd_lsxsd WHERE u_sn=?") +
              sum("SELECT coalesce(sum(th_yfje),0) FROM qvd_xsthd WHERE u_sn=?");
    return t;
}

void saveStaffNote(Db& db, const QString& staffNo, const QString& note)
{
    execSql(db, QStringLiteral("UPDATE qvd_user SET u_note=? WHERE u_sn=?"), {note.trimmed(), staffNo});
}

SqlCondition salesmanLogStatement(const QString& staffNo)
{
    return {QStringLiteral("SELECT id, rz_rq, rz_note FROM qvd_ywyrz WHERE u_sn=? ORDER BY id"), {staffNo}};
}

PlaceSaved addSalesmanLog(Db& db, const QString& staffNo, const QString& date, const QString& text)
{
    if (text.trimmed().isEmpty()) return refused(QString::fromUtf8(logTextRequiredText));
    execSql(db, QStringLiteral("INSERT INTO qvd_ywyrz (rz_rq, rz_note, u_sn) VALUES (?,?,?)"),
            {date, foundation::sanitizeTextLight(text.trimmed()), staffNo});
    // The id belongs to the last insert on this connection, so no other insert may come between
    // the two statements.
    return {{}, getScalar(db, QStringLiteral("SELECT last_insert_rowid()"))};
}

PlaceSaved modifySalesmanLog(Db& db, qint64 id, const QString& date, const QString& text)
{
    if (text.trimmed().isEmpty()) return refused(QString::fromUtf8(logTextRequiredText));
    execSql(db, QStringLiteral("UPDATE qvd_ywyrz SET rz_rq=?, rz_note=? WHERE id=?"),
            {date, foundation::sanitizeTextLight(text.trimmed()), id});
    return {{}, QString::number(id)};
}

void deleteSalesmanLog(Db& db, qint64 id)
{
    execSql(db, QStringLiteral("DELETE FROM qvd_ywyrz WHERE id=?"), {id});
}

// ---- bank accounts -------------------------------------------------------------------------

std::optional<double> parseAmount(const QString& text)
{
    // Thousands separators are dropped before conversion, and the C locale makes the point the
    // decimal sign whatever the system settings. "1,234.50" gives 1234.5, blanks give 0 and "12a"
    // gives nullopt. The finite check turns away texts such as "inf" and "nan", which the
    // conversion itself can accept.
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) return 0.0;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Writes the amount twice, in the account row and in an opening row of the journal, within one
// transaction. The journal row carries the account name, not the new number. All refusals come
// before the transaction, the account texts being checked before the amount.
PlaceSaved addBankAccount(Db& db, const foundation::Session& s, const AccountInput& in)
{
    const CleanAccount a = cleanAccount(in);
    if (auto refusal = accountRefusal(db, a, 0)) return refused(*refusal);
    const std::optional<double> amount = parseAmount(in.amount);
    if (!amount) return refused(QString::fromUtf8(accountAmountInvalidText));
    const QString date = in.date.isEmpty() ? s.clock.today() : in.date;

    foundation::Transaction t(db);
    const QString number = foundation::getNextSerial(db, QStringLiteral("qvd_yhzh"), QStringLiteral("yh_sn"));
    execSql(db, QStringLiteral("INSERT INTO qvd_yhzh (yh_sn, yh_type, yh_name, yh_zje, yh_note) VALUES (?,?,?,?,?)"),
            {number, a.type, a.name, *amount, a.note});
    // The opening row names no document, staff, partner or warehouse: empty texts, not NULL.
    const QString none = QStringLiteral("");
    const foundation::posting::CashRow row{.date = date, .number = none, .kind = QString::fromUtf8(openingKind), .staffName = none,
                                           .partyNo = none, .partyName = none, .warehouseName = none, .account = a.name,
                                           .note = a.note, .operatorName = s.operatorName, .amount = *amount};
    const qint64 id = foundation::posting::insertCashRow(db, row);
    // Runs after the insert because it needs the id of the opening row, and before the commit so
    // that row and balances are saved together.
    foundation::recomputeCashBalances(db, a.name, date, id);
    t.commit();
    return {{}, number};
}

// Leaves out the one opening row and counts the rest, so a second row of the opening kind would
// count as a movement. Without an opening row the id -1 stands in, meant to exclude nothing.
bool accountHasMovements(Db& db, const QString& name)
{
    const std::optional<OpeningRow> opening = openingRow(db, name);
    return getScalar(db, QStringLiteral("SELECT count(*) FROM qvd_xjyh WHERE xj_kmmc=? AND id<>?"), {name, opening ? opening->id : -1})
               .toInt() > 0;
}

QString bankAccountModifyRefusal(Db& db, qint64 id)
{
    if (isCashAccount(accountName(db, id))) return QString::fromUtf8(cashNotModifiableText);
    return {};
}

// Changes the account row, then the opening row, then the remaining journal rows, and recalculates
// last. The cash account is refused at the start, and whether the amount may change is decided by
// the old name, before anything is renamed.
PlaceSaved modifyBankAccount(Db& db, const foundation::Session& s, qint64 id, const AccountInput& in)
{
    if (const QString refusal = bankAccountModifyRefusal(db, id); !refusal.isEmpty()) return refused(refusal);
    const CleanAccount a = cleanAccount(in);
    if (auto refusal = accountRefusal(db, a, id)) return refused(*refusal);
    const QString oldName = accountName(db, id);
    // Once money moved on the account its opening amount changes only through 期初金额.
    const bool amountChanges = !accountHasMovements(db, oldName);
    // With movements present the typed amount is not read at all. The 0 merely passes the check
    // below and is not written, so an unusable text there cannot block a change of name or note.
    const std::optional<double> amount = amountChanges ? parseAmount(in.amount) : std::optional<double>(0);
    if (!amount) return refused(QString::fromUtf8(accountAmountInvalidText));

    foundation::Transaction t(db);
    if (amountChanges)
        execSql(db, QStringLiteral("UPDATE qvd_yhzh SET yh_type=?, yh_name=?, yh_note=?, yh_zje=? WHERE id=?"),
                {a.type, a.name, a.note, *amount, id});
    else
        execSql(db, QStringLiteral("UPDATE qvd_yhzh SET yh_type=?, yh_name=?, yh_note=? WHERE id=?"), {a.type, a.name, a.note, id});
    // Has to be read before the journal rows are renamed, since afterwards no row answers to the
    // old name. The id kept here remains valid through the rename.
    const std::optional<OpeningRow> opening = openingRow(db, oldName);
    if (opening) {
        if (amountChanges)
            execSql(db, QStringLiteral("UPDATE qvd_xjyh SET xj_je=? WHERE id=?"), {*amount, opening->id});
        execSql(db, QStringLiteral("UPDATE qvd_xjyh SET xj_kmmc=?, xj_note=?, a_name=? WHERE id=?"),
                {a.name, a.note, s.operatorName, opening->id});
    }
    // Documents that named the account keep the old text; the journal follows the account.
    execSql(db, QStringLiteral("UPDATE qvd_xjyh SET xj_kmmc=? WHERE xj_kmmc=?"), {a.name, oldName});
    // Follows the rename because the balances are looked up under the new name. Without an opening
    // row, or without a date on it, there is no starting day and the balances are left as they
    // are.
    if (opening && !opening->date.isEmpty()) foundation::recomputeCashBalances(db, a.name, opening->date);
    t.commit();
    return {{}, getScalar(db, QStringLiteral("SELECT yh_sn FROM qvd_yhzh WHERE id=?"), {id})};
}

// Unlike modifyBankAccount, this sets the amount whether or not the account has movements, and for
// the cash account too. The account row is updated even when the journal has no opening row to
// change.
PlaceSaved setOpeningAmount(Db& db, qint64 id, const QString& amountText, const QString& date)
{
    const std::optional<double> amount = parseAmount(amountText);
    if (!amount) return refused(QString::fromUtf8(accountAmountInvalidText));
    foundation::Transaction t(db);
    const QString name = accountName(db, id);
    execSql(db, QStringLiteral("UPDATE qvd_yhzh SET yh_zje=? WHERE id=?"), {*amount, id});
    if (const std::optional<OpeningRow> opening = openingRow(db, name)) {
        const QString dated = date.isEmpty() ? opening->date : date;
        execSql(db, QStringLiteral("UPDATE qvd_xjyh SET xj_je=?, xj_rq=? WHERE id=?"), {*amount, dated, opening->id});
        // An opening moved later than it stood still counts the rows it passed over.
        const QString from = opening->date.isEmpty() ? dated : std::min(opening->date, dated);
        if (!from.isEmpty()) foundation::recomputeCashBalances(db, name, from);
    }
    t.commit();
    return {{}, getScalar(db, QStringLiteral("SELECT yh_sn FROM qvd_yhzh WHERE id=?"), {id})};
}

QString firstMovementDay(Db& db, const QString& name)
{
    const std::optional<OpeningRow> opening = openingRow(db, name);
    // Rows without a date are skipped, as an empty text would otherwise be the minimum. Only the
    // first ten characters are kept, the length of yyyy-MM-dd.
    return getScalar(db, QStringLiteral("SELECT min(xj_rq) FROM qvd_xjyh WHERE xj_kmmc=? AND id<>? AND coalesce(xj_rq,'')<>''"),
                     {name, opening ? opening->id : -1})
        .left(10);
}

QString openingDateProposed(Db& db, const QString& name, const QString& today)
{
    const QString first = firstMovementDay(db, name);
    if (first.isEmpty()) return today;
    // A first movement on 2024-03-01 proposes 2024-02-29. If the stored day cannot be parsed the
    // result is an empty text, which setOpeningAmount takes as keeping the present date.
    return QDate::fromString(first, QStringLiteral("yyyy-MM-dd")).addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
}

// The cash account is refused first, whether or not it has movements. Any other account may go
// while it has no journal row besides its opening row.
QString bankAccountDeleteRefusal(Db& db, qint64 id)
{
    const QString name = accountName(db, id);
    if (isCashAccount(name)) return QString::fromUtf8(cashNotDeletableText);
    if (accountHasMovements(db, name)) return QString::fromUtf8(accountInUseText);
    return {};
}

// The name is read first, as the journal rows can be found only by it and it is lost with the
// account row. Only rows of the opening kind are removed, so bankAccountDeleteRefusal must have
// found no other movement.
void deleteBankAccount(Db& db, qint64 id)
{
    foundation::Transaction t(db);
    const QString name = accountName(db, id);
    execSql(db, QStringLiteral("DELETE FROM qvd_xjyh WHERE xj_kmmc=? AND xj_dlx=?"), {name, QString::fromUtf8(openingKind)});
    execSql(db, QStringLiteral("DELETE FROM qvd_yhzh WHERE id=?"), {id});
    t.commit();
}

} // namespace tarv::masterdata
