/*
 * Builds the SQL of the supplier and customer lists and opens it on the query the caller passes
 * in. The ordered variants share openPartnerList, which adds the warehouse limit and the sort
 * order.
 */
#include "ui/listkit/records.h"

#include "ui/listkit/combos.h"

namespace tarv::ui {

using foundation::NamedQuery;

namespace {

QString direction(const QString& orderFlag)
{
    // Any flag other than "1", an empty one included, sorts ascending.
    return orderFlag == QLatin1String("1") ? QStringLiteral(" desc") : QString();
}

// `sql` must already have a where clause, because the limit is appended with "and".
void openPartnerList(NamedQuery& q, const foundation::Session& s, QString sql, const QString& warehouseColumn,
                     const QString& order)
{
    foundation::SqlParams params;
    // The condition and its parameter are added together, so an unlimited list binds nothing.
    if (limitedToOperatorWarehouses(s)) {
        sql += QStringLiteral(" and ") + operatorWarehousesCondition(warehouseColumn);
        params << s.operatorNo;
    }
    foundation::openQuery(q, sql + QStringLiteral(" order by ") + order, params);
}


} // namespace

void openSupplierList(NamedQuery& Q_Ghsxx)
{
    foundation::openQuery(Q_Ghsxx, QStringLiteral("select * from qvd_ghsxx where ghs_forbid=0 order by id"));
}

void openCustomerList(NamedQuery& Q_Khxx)
{
    foundation::openQuery(Q_Khxx, QStringLiteral("select * from qvd_khxx where kh_forbid=0 order by id"));
}

void openSupplierListOrdered(NamedQuery& Q_Ghsxx, const foundation::Session& s, const QString& orderFlag)
{
    openPartnerList(Q_Ghsxx, s, QStringLiteral("select * from qvd_ghsxx where ghs_forbid=0"), QStringLiteral("ck_sn"),
                    QStringLiteral("id") + direction(orderFlag));
}

void openCustomerListOrdered(NamedQuery& Q_Khxx, const foundation::Session& s, const QString& orderFlag)
{
    // The join leaves out customers whose kt_sn matches no type. With two tables in play, the
    // warehouse and order columns carry the alias a.
    openPartnerList(Q_Khxx, s,
                    QStringLiteral("select a.*, b.kt_name as ktname from qvd_khxx a, qvd_khtype b"
                                   " where a.kt_sn=b.kt_sn and a.kh_forbid=0"),
                    QStringLiteral("a.ck_sn"), QStringLiteral("a.id") + direction(orderFlag));
}

} // namespace tarv::ui
