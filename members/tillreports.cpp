/*
 * Builds the SQL text and bound values of the till reports, and books cash put into or taken out
 * of the till. tillScope turns the chosen days and the session into a TillScope; a report function
 * starts a Where from it, adds its own filters and wraps the result in its SELECT and its
 * ordering. The aliases a filter uses (h receipt, l line, m member, g goods, c warehouse)
 * therefore have to be declared by the SELECT it ends up in. The report functions run nothing
 * themselves; nextCashMovementNo and saveCashMovement are the ones that take a database.
 */
#include "members/tillreports.h"

#include "foundation/posting/periodsettle.h"
#include "foundation/services/oplog.h"
#include "foundation/services/serials.h"
#include "ui/listkit/combos.h"

#include <QStringList>

namespace tarv::members {

using namespace foundation;

namespace {

// A held sale is parked, not sold: the statistics leave it out.
constexpr auto notHeld = " AND NOT (coalesce(h.pos_note, '')='gd' AND coalesce(h.pos_sfje, 0)=0)";

// The discount goods balances documents and belongs to no goods statistic.
constexpr auto realGoods = " AND l.g_sn<>'00000000'";

// Collects AND conditions and, in the same order, the values for their question marks. The values
// are bound by position, so a condition with a placeholder has to arrive together with its value.
class Where {
public:
    // Both ends of the period are inclusive. The warehouse condition names c.ck_asn, so a caller
    // whose statement does not join qvd_ckxx as c has to pass false, or the statement fails for a
    // bound operator.
    Where(const TillScope& scope, const char* dateColumn, bool warehouses = true)
    {
        add(QLatin1String(dateColumn) + QStringLiteral(">=?"), scope.from);
        add(QLatin1String(dateColumn) + QStringLiteral("<=?"), scope.to);
        if (warehouses && !scope.boundOperator.isEmpty()) add(ui::listHoldsCondition(QStringLiteral("c.ck_asn")), scope.boundOperator);
    }
    void add(const QString& condition, const QVariant& value)
    {
        text_ += QStringLiteral(" AND ") + condition;
        params_ << value;
    }
    // An empty value adds no condition, which is how the optional filters of the reports are
    // switched off. contains and anyContains follow the same rule.
    void equals(const char* column, const QString& value)
    {
        if (!value.isEmpty()) add(QLatin1String(column) + QStringLiteral("=?"), value);
    }
    void contains(const char* column, const QString& value)
    {
        // The escape character named here has to be the one likeLiteral uses, or a percent sign in
        // a typed name would act as a wildcard.
        if (!value.isEmpty()) add(QLatin1String(column) + QStringLiteral(" LIKE ? ESCAPE '\\'"), QLatin1Char('%') + likeLiteral(value) + QLatin1Char('%'));
    }
    void anyContains(const QStringList& columns, const QString& key)
    {
        if (key.isEmpty()) return;
        // params_ goes along so that the helper binds its values at this point of the order.
        text_ += QStringLiteral(" AND ") + anyFieldLike(columns, key, params_);
    }
    // Takes fixed text without placeholders that brings its own AND. It is read as Latin-1 and so
    // has to stay ASCII, unlike the SELECT texts, which carry Chinese labels and are read as
    // UTF-8.
    void append(const char* text) { text_ += QLatin1String(text); }
    TillStatement statement(const char* select, const char* tail) const
    {
        // WHERE 1=1 lets each condition start with AND. Neither select nor tail may hold a
        // question mark of its own, since params_ covers the conditions alone.
        return {QString::fromUtf8(select) + QStringLiteral(" WHERE 1=1") + text_ + QLatin1Char(' ') + QString::fromUtf8(tail), params_};
    }

private:
    QString text_;
    SqlParams params_;
};

// An empty classSn and the list's key for all classes both leave the class condition out. The kind
// is compared with the first two characters of the document number in numberColumn.
void memberFilters(Where& w, const QString& classSn, const QString& kind, const char* numberColumn)
{
    if (classSn != QLatin1String(ui::allItemKey)) w.equals("m.hl_sn", classSn);
    if (!kind.isEmpty()) w.add(QStringLiteral("substr(%1, 1, 2)=?").arg(QLatin1String(numberColumn)), kind);
}

// Joining NULL to a text gives NULL, so without coalesce goods that carry no marker could not be
// found by name.
const QString goodsNameWithGift = QStringLiteral("g.g_name || coalesce(l.t_zp, '')");

} // namespace

TillScope tillScope(const Session& s, const QDate& from, const QDate& to)
{
    // In a text comparison a bare date sorts before the same date with a time. The lower end
    // therefore needs no time, while the upper end needs 23:59:59 to take in the last day.
    return {.from = from.toString(QStringLiteral("yyyy-MM-dd")),
            .to = to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"),
            .boundOperator = ui::boundToOwnWarehouses(s) ? s.operatorNo : QString()};
}

QString tillKey(const QString& typed)
{
    return sanitizeText(typed.trimmed());
}

TillStatement tillJournal(const TillScope& scope, const QString& cashier, const QString& handler)
{
    Where w(scope, "h.pos_xsrq");
    w.equals("h.u_sn", handler);
    w.equals("h.a_name", cashier);
    // The LEFT JOIN keeps receipts without a known member; their card number and name come back
    // NULL.
    return w.statement("SELECT h.*, u.u_name, c.ck_name, m.hy_bh, m.hy_name FROM qvd_posxsd h JOIN qvd_user u ON u.u_sn=h.u_sn"
                       " JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn LEFT JOIN qvd_hyxx m ON m.hy_sn=h.hy_sn",
                       "ORDER BY h.pos_xsrq DESC, h.id DESC");
}

TillStatement tillJournalLines(const TillScope& scope, const QString& key)
{
    Where w(scope, "h.pos_xsrq");
    w.anyContains({QStringLiteral("l.gl_djh"), QStringLiteral("m.hy_bh"), QStringLiteral("m.hy_name"), QStringLiteral("l.g_sn"), goodsNameWithGift},
                  key);
    return w.statement("SELECT l.id, l.gl_djh, l.g_sn, l.pos_dj, l.pos_sl, l.pos_zje, l.a_name, l.pos_dzl, l.pos_zhje, l.dw_name,"
                       " g.g_name || coalesce(l.t_zp, '') AS g_name, g.gg_name, g.color_name, h.pos_xsrq, h.hy_sn, m.hy_bh, m.hy_name"
                       " FROM qvd_posxsd h JOIN qvd_posxssp l ON l.gl_djh=h.gl_djh JOIN qvd_goods g ON g.g_sn=l.g_sn"
                       " JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn LEFT JOIN qvd_hyxx m ON m.hy_sn=h.hy_sn",
                       "ORDER BY h.pos_xsrq DESC, l.id");
}

TillStatement memberReceipts(const TillScope& scope, const QString& classSn, const QString& kind, const QString& key)
{
    Where w(scope, "h.pos_xsrq");
    w.append(notHeld);
    memberFilters(w, classSn, kind, "h.gl_djh");
    w.anyContains({QStringLiteral("m.hy_bh"), QStringLiteral("m.hy_name"), QStringLiteral("m.hy_jm"), QStringLiteral("m.hy_mobile")}, key);
    // The inner joins on member and class drop sales without a known member, which the journal
    // keeps. A number starting with XT is labelled a return, and one with another start a sale.
    return w.statement("SELECT h.*, m.hy_bh, m.hy_name, m.hy_zhje, m.hy_mobile, f.hl_name,"
                       " CASE WHEN substr(h.gl_djh, 1, 2)='XT' THEN '销售退货单' ELSE '商品销售单' END AS dlx"
                       " FROM qvd_posxsd h JOIN qvd_hyxx m ON m.hy_sn=h.hy_sn JOIN qvd_hyfl f ON f.hl_sn=m.hl_sn"
                       " JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn",
                       "ORDER BY h.pos_xsrq DESC, h.id DESC");
}

TillStatement memberReceiptLines(const QString& number)
{
    return {QStringLiteral("SELECT l.*, g.g_name || coalesce(l.t_zp, '') AS g_name, g.gg_name, g.color_name FROM qvd_posxssp l"
                           " JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE l.gl_djh=? ORDER BY l.id"),
            {number}};
}

TillStatement memberLedgerRows(const TillScope& scope, const QString& classSn, const QString& kind, const QString& key)
{
    Where w(scope, "l.gl_kdrq");
    w.append(" AND l.gl_flag IN ('xs', 'xt')");
    w.append(notHeld);
    memberFilters(w, classSn, kind, "l.gl_djh");
    w.anyContains({QStringLiteral("m.hy_bh"), QStringLiteral("m.hy_name"), QStringLiteral("m.hy_jm"), QStringLiteral("m.hy_mobile"),
                   QStringLiteral("l.g_sn"), QStringLiteral("l.g_name")},
                  key);
    // The factor 100.0 keeps the division out of integer arithmetic: a profit of 25 on an amount
    // of 200 gives 12.5. A zero or NULL amount takes the ELSE branch and shows 0.
    return w.statement("SELECT l.*, CASE WHEN l.gl_zje<>0 THEN tarv_round(l.gl_lr * 100.0 / l.gl_zje, 2) ELSE 0 END AS lrl,"
                       " m.hy_bh, m.hy_name, m.hy_mobile, f.hl_name FROM qvd_goodslist l JOIN qvd_posxsd h ON h.gl_djh=l.gl_djh"
                       " JOIN qvd_hyxx m ON m.hy_sn=h.hy_sn JOIN qvd_hyfl f ON f.hl_sn=m.hl_sn JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn",
                       "ORDER BY l.gl_kdrq DESC, l.id DESC");
}

TillStatement cashierLines(const TillScope& scope, const QString& cashier)
{
    Where w(scope, "h.pos_xsrq");
    w.append(notHeld);
    // Matches the whole name, and the one on the line; cashierSummary and cashierReceipts look for
    // a part of the name on the receipt.
    w.equals("l.a_name", cashier);
    return w.statement("SELECT l.*, h.pos_xsrq, h.hy_sn, g.g_name, g.gg_name, g.g_bz, g.g_sccs, u.u_name, l.pos_zje - l.pos_zcb AS lr,"
                       " m.hy_bh, m.hy_name FROM qvd_posxsd h JOIN qvd_posxssp l ON l.gl_djh=h.gl_djh JOIN qvd_goods g ON g.g_sn=l.g_sn"
                       " JOIN qvd_user u ON u.u_sn=h.u_sn JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn LEFT JOIN qvd_hyxx m ON m.hy_sn=h.hy_sn",
                       "ORDER BY l.gl_djh DESC, l.id");
}

// The operator rows only decide who is listed: two rows of one name do not count twice.
TillStatement cashierSummary(const TillScope& scope, const QString& cashier)
{
    Where w(scope, "h.pos_xsrq");
    w.append(notHeld);
    w.contains("h.a_name", cashier);
    w.append(" AND EXISTS (SELECT 1 FROM qvd_admin a WHERE a.a_name=h.a_name)");
    // Had the operators been joined, a name with two rows would double its sums, 300 becoming 600.
    // max picks one of the operator numbers for the row and for its place in the list.
    return w.statement("SELECT h.a_name, (SELECT max(a.a_sn) FROM qvd_admin a WHERE a.a_name=h.a_name) AS sn,"
                       " sum(h.pos_yfje) AS yfje, sum(h.pos_sfje) AS sfje FROM qvd_posxsd h JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn",
                       "GROUP BY h.a_name ORDER BY sn");
}

TillStatement cashierReceipts(const TillScope& scope, const QString& name)
{
    Where w(scope, "h.pos_xsrq", false);
    w.append(notHeld);
    w.contains("h.a_name", name);
    return w.statement("SELECT h.*, m.hy_bh, m.hy_name FROM qvd_posxsd h LEFT JOIN qvd_hyxx m ON m.hy_sn=h.hy_sn",
                       "ORDER BY h.pos_xsrq DESC, h.id DESC");
}

TillStatement cashMovements(const TillScope& scope, const QString& cashier)
{
    Where w(scope, "crk_rq", false);
    w.contains("a_name", cashier);
    // The amount goes into one of two columns by its flag and leaves 0 in the other: 200 with flag
    // r gives rkje 200 and ckje 0.
    return w.statement("SELECT id, gl_djh, crk_rq, CASE WHEN crk_flag='r' THEN crk_je ELSE 0 END AS rkje,"
                       " CASE WHEN crk_flag='c' THEN crk_je ELSE 0 END AS ckje,"
                       " CASE WHEN crk_flag='r' THEN 'POS 入款' ELSE 'POS 出款' END AS dnote, a_name, a_name2 FROM qvd_crk",
                       "ORDER BY id DESC");
}

QString cashMovementPrefix(const QString& flag)
{
    // A flag other than r yields CK; an unknown one is not refused.
    return flag == QLatin1String(cashInFlag) ? QStringLiteral("RK") : QStringLiteral("CK");
}

QString nextCashMovementNo(Db& db, const QString& flag, const QDate& day)
{
    // Must name the same table, column, prefix and day as saveCashMovement, or the number shown
    // would come from another series than the one saved.
    return getNextDocNo(db, QStringLiteral("qvd_crk"), QStringLiteral("gl_djh"), cashMovementPrefix(flag), day.toString(QStringLiteral("yyyy-MM-dd")));
}

SavedCashMovement saveCashMovement(Db& db, const QString& flag, const QString& shownNumber, double amount, const QString& cashier,
                                   const QDate& day)
{
    const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
    Transaction t(db);
    const QString number = takeNextDocNo(db, QStringLiteral("qvd_crk"), QStringLiteral("gl_djh"), cashMovementPrefix(flag), date);
    // Returns before the commit and with an empty number, so callers have to test refusal before
    // they use number or moved.
    if (QString settled = settledPeriodSaveRefusal(db, number, date); !settled.isEmpty()) return {.number = {}, .moved = false, .refusal = settled};
    execSql(db, QStringLiteral("INSERT INTO qvd_crk (gl_djh, crk_rq, crk_je, crk_flag, crk_note, a_name) VALUES (?, ?, ?, ?, '', ?)"),
            {number, date, amount, flag, cashier});
    t.commit();
    return {number, number != shownNumber};
}

TillStatement goodsStatistics(const TillScope& scope, const QString& key)
{
    Where w(scope, "h.pos_xsrq");
    w.append(notHeld);
    w.append(realGoods);
    w.anyContains({QStringLiteral("g.g_name"), QStringLiteral("g.g_jm"), QStringLiteral("l.g_sn")}, key);
    // Grouping is by goods number alone, so the name passes through max to give one value per
    // group.
    return w.statement("SELECT l.g_sn, max(g.g_name) AS gname, sum(l.pos_sl) AS sl, sum(l.pos_zje) AS zje FROM qvd_posxsd h"
                       " JOIN qvd_posxssp l ON l.gl_djh=h.gl_djh JOIN qvd_goods g ON g.g_sn=l.g_sn JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn",
                       "GROUP BY l.g_sn");
}

TillStatement goodsLines(const TillScope& scope, const QString& goods, const QString& cashier)
{
    Where w(scope, "h.pos_xsrq");
    w.append(notHeld);
    // Uses add rather than equals: an empty goods number is compared as it is, where equals would
    // drop the condition and list the lines of all goods.
    w.add(QStringLiteral("l.g_sn=?"), goods);
    w.contains("l.a_name", cashier);
    return w.statement("SELECT l.*, h.pos_xsrq FROM qvd_posxsd h JOIN qvd_posxssp l ON l.gl_djh=h.gl_djh JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn",
                       "ORDER BY h.pos_xsrq DESC, l.id");
}

} // namespace tarv::members
