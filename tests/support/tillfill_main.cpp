// Fills a program folder with a month of till sales to walk the till reports by hand:
//     tillfill <folder> [yyyy-MM]
// The folder gets a fresh database on first use (as the program's first start leaves it), 50
// goods, a second warehouse, 20 cashiers, 2,000 members and 300 receipts a day of the month (this
// month when none is given), a tenth of them returned, one held sale a day and cash in and out.

#include "foundation/db/datamodule.h"
#include "foundation/db/dbo.h"
#include "foundation/schema/schema.h"
#include "tests/support/tillmonth.h"

#include <QCoreApplication>
#include <QDate>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: tillfill <folder> [yyyy-MM]\n");
        return 2;
    }
    using namespace tarv;
    const QDate month = args.size() > 1 ? QDate::fromString(args.at(1) + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"))
                                        : QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    if (!month.isValid()) {
        std::fprintf(stderr, "tillfill: the month is yyyy-MM\n");
        return 2;
    }
    try {
        foundation::ProgramFolder folder(args.first());
        folder.prepare(foundation::defaultAssetsDir());
        foundation::TF_DataModule dm(folder);
        dm.DataModuleCreate();
        foundation::prepareDatabases(dm);
        foundation::Db& db = dm.ADOConn;
        if (foundation::getScalar(db, QStringLiteral("SELECT count(*) FROM qvd_posxsd")).toInt() > 0) {
            std::fprintf(stderr, "tillfill: the folder has till sales already\n");
            return 1;
        }
        constexpr int goods = 50;
        for (int g = 0; g < goods; ++g)
            foundation::execSql(db,
                                QStringLiteral("INSERT INTO qvd_goods (g_sn, g_name, g_jm, g_pjjj, g_kc, g_jy, dw_name, gc_sn, ghs_sn)"
                                               " VALUES (?, ?, ?, 3, 0, 0, '个', '', '100001')"),
                                {QStringLiteral("T%1").arg(g, 4, 10, QLatin1Char('0')), QStringLiteral("收银商品%1").arg(g), QStringLiteral("SYSP%1").arg(g)});
        if (foundation::getScalar(db, QStringLiteral("SELECT count(*) FROM qvd_ckxx WHERE ck_sn='100002'")).toInt() == 0)
            foundation::execSql(db, QStringLiteral("INSERT INTO qvd_ckxx (ck_sn, ck_name, ck_asn, ck_aname) VALUES ('100002', '门店仓', '100001,', 'admin,')"));
        test::fillTillSales(db, {.first = month,
                                 .days = month.daysInMonth(),
                                 .members = 2000,
                                 .cashMovements = 300,
                                 .goodsCount = goods,
                                 .goods = [](int g) { return QStringLiteral("T%1").arg(g, 4, 10, QLatin1Char('0')); },
                                 .warehouses = {QStringLiteral("100001"), QStringLiteral("100002")}});
        std::printf("%d receipts written\n", foundation::getScalar(db, QStringLiteral("SELECT count(*) FROM qvd_posxsd")).toInt());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tillfill: %s\n", e.what());
        return 1;
    }
    return 0;
}
