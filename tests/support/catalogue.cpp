/*
 * Derives goods from an index by fixed arithmetic, so the same n gives the same texts in every
 * run, and inserts a range of them. addCatalogue binds the texts by position, so the order of
 * catalogueGoods' list must match the columns of its INSERT. One transaction covers the whole
 * range.
 */
#include "tests/support/catalogue.h"

#include "foundation/db/dbo.h"

namespace tarv::test {

QStringList catalogueGoods(int n)
{
    // Goods 2 becomes 10000002, 商品5831号 (15838 % 10007), SP62H, 69209458, GG-2 and 红.
    return {QStringLiteral("1%1").arg(n, 7, 10, QLatin1Char('0')), QStringLiteral("商品%1号").arg(n * 7919 % 10007),
            QStringLiteral("SP%1H").arg(n * 31 % 997),           QStringLiteral("69%1").arg(n * 104729 % 1000003),
            QStringLiteral("GG-%1").arg(n % 97),                 n % 3 ? QStringLiteral("红") : QStringLiteral("蓝")};
}

QStringList addCatalogue(foundation::Db& db, int count)
{
    QStringList numbers;
    foundation::Transaction t(db);
    for (int n = 0; n < count; ++n) {
        const QStringList goods = catalogueGoods(n);
        foundation::execSql(db, QStringLiteral("INSERT INTO qvd_goods (g_sn, g_name, g_jm, g_sptm, gg_name, color_name, dw_name, gc_sn, g_jy, g_kc) "
                                               "VALUES (?,?,?,?,?,?,'个','1000',0,1)"),
                            {goods[0], goods[1], goods[2], goods[3], goods[4], goods[5]});
        numbers << goods[0];
    }
    t.commit();
    return numbers;
}

} // namespace tarv::test
