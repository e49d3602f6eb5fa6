#include "foundation/documents/centre.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "foundation/services/rounding.h"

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
                                   sqlWithNames("SELECT {flag} FROM {header} WHERE {number}=? AND {status}=1 ORDER BY id LIMIT 1",
                                                {{"{flag}", returnKind.wholeReturn.flag},
                                                 {"{header}", given->header},
                                                 {"{number}", given->number},
                                                 {"{status}", given->status}}),
                                   {number});
    if (mark == QLatin1String("1")) return QStringLiteral("该单据已经进行过整单退货，不能重复退货！");
    return {};
}

bool cancelDocumentAudit(Db& db, Session& s, const QString& number, Prompter& ask)
{
    s.cancelAuditResult.clear();
    cancelAudit(db, s, number, ask);
    return s.cancelAuditResult == QLatin1String("ok");
}

CancelAllOutcome cancelAllAudits(Db& db, Session& s, const QStringList& numbers, Prompter& ask)
{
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

} // namespace tarv::foundation
