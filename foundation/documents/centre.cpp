#include "foundation/documents/centre.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/kindsql.h"
#include "foundation/documents/notices.h"
#include "foundation/documents/protocol.h"
#include "foundation/services/rounding.h"

#include <algorithm>
#include <cmath>

namespace tarv::foundation {

bool needsPayment(const QString& number, double payable, double paid, double discount, double paidLater)
{
    const DocumentKind* k = kindOfNumber(number);
    if (k && k->negated) return roundTo(payable - paid - discount - paidLater, 6) < 0;
    // A sale compares sizes, so that one of negative amounts asks for its money too.
    if (k && k->side == PartySide::Customer) return roundTo(std::abs(payable), 6) > roundTo(std::abs(paid + discount + paidLater), 6);
    return roundTo(payable - paid - discount - paidLater, 6) > 0;
}

QString wholeReturnRefusal(Db& db, const DocumentKind& returnKind, const QString& number)
{
    const DocumentKind* given = returnKind.returnOf ? findKind(QString::fromLatin1(returnKind.returnOf)) : nullptr;
    if (!given || !returnKind.wholeReturn.flag || !number.startsWith(QLatin1String(given->prefix)))
        return QStringLiteral("单据") + number + QStringLiteral("不能退货，只有“") + QString::fromLatin1(returnKind.returnOf)
               + QStringLiteral("”开头的单据才能退货！");
    const QString mark = getScalar(db,
                                   kindSql(returnKind, {"given", *given},
                                           "SELECT {wholeReturnFlag} FROM {given.header} WHERE {given.number}=? AND {given.status}=1 "
                                           "ORDER BY id LIMIT 1"),
                                   {number});
    if (mark == QLatin1String("1")) return QStringLiteral("该单据已经进行过整单退货，不能重复退货！");
    return {};
}

bool cancelDocumentAudit(Db& db, Session& s, const QString& number, Prompter& ask)
{
    return bool(cancelAudit(db, s, number, ask));
}

CancelAllOutcome cancelAllAudits(Db& db, Session& s, const QStringList& numbers, Prompter& ask)
{
    // The lists show the end of the run once.
    HeldNotices held;
    CancelAllOutcome o;
    o.total = int(numbers.size());
    s.formContext = QStringLiteral("kcpd");
    for (const QString& n : numbers)
        if (cancelDocumentAudit(db, s, n, ask)) ++o.cancelled;
    s.formContext.clear();
    return o;
}

QString cancelAllReport(const CancelAllOutcome& o)
{
    return QStringLiteral("取消审核完成，共 ") + QString::number(o.total) + QStringLiteral(" 个单据，") + QStringLiteral("\r\n\r\n")
           + QStringLiteral("取消审核 ") + QString::number(o.cancelled) + QStringLiteral(" 个单据，") + QStringLiteral("\r\n\r\n")
           + QStringLiteral("如果有未取消审核的单据，") + QStringLiteral("\r\n\r\n") + QStringLiteral("请单独取消审核！");
}

StocktakeReference lastAuditedStocktake(Db& db)
{
    RowSet rs = openSelect(db, QStringLiteral("SELECT gl_djh, pd_rq FROM qvd_kcpd WHERE pd_status=1 ORDER BY pd_rq DESC, id DESC LIMIT 1"));
    if (!rs.next()) return {};
    return {rs.value(0).toString(), rs.value(1).toString()};
}

LaterCancelOutcome cancelAfterLastStocktake(Db& db, Session& s, Prompter& ask, const std::function<bool(const StocktakeReference&)>& proceed)
{
    LaterCancelOutcome o;
    o.reference = lastAuditedStocktake(db);
    if (o.reference.number.isEmpty() || (proceed && !proceed(o.reference))) return o;

    // Read whole before the first cancel, which takes rows out of the ledger. Compared as text,
    // a row of the stocktake's own day is later only when it carries a time. The ledger's few
    // kinds are stepped through one by one, so that each is read from its date on by the index
    // of kind and date rather than the whole ledger being scanned.
    QStringList found;
    {
        RowSet rs = openSelect(db,
                               QStringLiteral("WITH RECURSIVE flags(f) AS (SELECT min(gl_flag) FROM qvd_goodslist UNION ALL "
                                              "SELECT (SELECT min(gl_flag) FROM qvd_goodslist WHERE gl_flag>f) FROM flags WHERE f IS NOT NULL) "
                                              "SELECT DISTINCT l.gl_djh FROM flags JOIN qvd_goodslist l ON l.gl_flag=flags.f "
                                              "WHERE flags.f NOT IN ('pd', 'qc') AND l.gl_kdrq>? AND coalesce(l.gl_djh, '')<>'' "
                                              "ORDER BY l.gl_djh"),
                               {o.reference.date});
        while (rs.next()) found << rs.value(0).toString();
    }
    o.found = int(found.size());

    // The kinds a count is taken back from. One the engine does not cancel yet (lending) ends
    // as not applicable and is not counted.
    static const char* const cancelled[] = {"CJ", "CT", "XS", "XT", "XH", "DB", "CF", "KB", "BS", "BY", "JH", "HH"};
    QStringList numbers;
    for (const QString& n : found)
        if (std::any_of(std::begin(cancelled), std::end(cancelled), [&](const char* p) { return n.startsWith(QLatin1String(p)); }))
            numbers << n;
    o.cancelled = cancelAllAudits(db, s, numbers, ask).cancelled;
    return o;
}

} // namespace tarv::foundation
