/*
 * Generates a run of till business by arithmetic instead of chance, so the same volume gives the
 * same rows. fillTillSales() writes the people first, then walks the days: receiptOf() builds each
 * receipt from a serial number that runs on across days, and the writers of tillsales.h store it,
 * with returns and held sales beside it. Cash movements follow, all inside one transaction. The
 * warehouse list must not be empty, since receipts pick from it by remainder.
 */
#include "tests/support/tillmonth.h"

#include "foundation/db/dbo.h"
#include "tests/support/tillsales.h"

namespace tarv::test {

using namespace foundation;

namespace {

QString dayCode(const QDate& d)
{
    return d.toString(QStringLiteral("yyMMdd"));
}

QString memberNo(int i)
{
    return QString::number(200000 + i);
}

void writePeople(Db& db, const TillVolume& v)
{
    for (int c = 0; c < v.cashiers; ++c)
        execSql(db,
                QStringLiteral("INSERT INTO qvd_admin (a_sn, a_name, r_sn, a_pwd, a_zreoje, a_pos, a_jy, a_jyt) VALUES (?, ?, '', '', 0, 1, 0, 0)"),
                {QString::number(300000 + c), tillCashierName(c)});
    for (int m = 0; m < v.members; ++m)
        execSql(db,
                QStringLiteral("INSERT INTO qvd_hyxx (hy_sn, hy_bh, hy_name, hy_jm, hl_sn, hh_sn, hy_jf, hy_zjf, hy_zhje, hy_zje, hy_ye, hy_status,"
                               " hy_sj, hy_qx, hy_mobile, hy_jrrq) VALUES (?, ?, ?, '', '100001', '100001', 0, 0, 0, 0, 0, 1, 0, 0, ?, '2026-01-01')"),
                {memberNo(m), QStringLiteral("V%1").arg(m, 6, 10, QLatin1Char('0')), QStringLiteral("会员%1").arg(m),
                 QStringLiteral("139%1").arg(m, 8, 10, QLatin1Char('0'))});
}

TillReceipt receiptOf(const TillVolume& v, const QDate& day, int n, int serial)
{
    TillReceipt r;
    // The date code keeps numbers apart between days while n starts over: the first receipt of
    // 2026-01-01 is XS26010110001.
    r.number = QStringLiteral("XS") + dayCode(day) + QString::number(10001 + n);
    // Spreads the day's receipts over 13 hours from 08:00. With 300 a day they are 156 seconds
    // apart and the last falls at 20:57:24, ahead of the returns at 21:30.
    const int seconds = 8 * 3600 + n * (13 * 3600) / std::max(1, v.receiptsPerDay);
    r.time = day.toString(QStringLiteral("yyyy-MM-dd ")) + QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss"));
    r.cashier = tillCashierName(serial % std::max(1, v.cashiers));
    r.warehouse = v.warehouses.at(serial % v.warehouses.size());
    // Serial 9 has no member, 7 gets the walk-in member 100001, and 8 gets 200008 when there are
    // more than eight members.
    if (v.members > 0 && serial % 3 != 0) r.member = serial % 7 == 0 ? QStringLiteral("100001") : memberNo(serial % v.members);
    r.lines.clear();
    for (int l = 0; l < v.linesPerReceipt; ++l) {
        // The steps 7 and 13 scatter the goods: with 50 goods, serial 1 takes 7, 20, 33, 46 and 9.
        const int g = (serial * 7 + l * 13) % std::max(1, v.goodsCount);
        r.lines.push_back({.goods = v.goods(g), .qty = double(1 + (serial + l) % 3), .price = double(5 + g % 20), .cost = double(5 + g % 20) * 0.6});
    }
    // Must come after the lines are filled, because tillDue() sums them.
    if (serial % 4 == 1) r.card = tillDue(r);
    if (serial % 11 == 0) r.rounding = 0.5;
    return r;
}

} // namespace

QString tillCashierName(int i)
{
    return QStringLiteral("收银员%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

void fillTillSales(Db& db, const TillVolume& v)
{
    Transaction t(db);
    writePeople(db, v);
    int serial = 0;
    for (int d = 0; d < v.days; ++d) {
        const QDate day = v.first.addDays(d);
        int returns = 0;
        for (int n = 0; n < v.receiptsPerDay; ++n, ++serial) {
            TillReceipt r = receiptOf(v, day, n, serial);
            writeTillReceipt(db, r);
            // With returnEvery 10 this picks serials 9, 19, 29 and so on. The sale is already
            // written, so r can be reshaped into its return.
            if (v.returnEvery > 0 && serial % v.returnEvery == v.returnEvery - 1) {
                r.time = day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 21:30:00");
                // Only the first line goes back. With card and rounding cleared, the refund is all
                // cash.
                r.lines.resize(1);
                r.card = 0;
                r.rounding = 0;
                writeTillReturn(db, r, QStringLiteral("XT") + dayCode(day) + QString::number(10001 + returns++));
            }
        }
        for (int h = 0; h < v.heldPerDay; ++h) {
            // Counting on from receiptsPerDay gives a number no sale of that day has: with 300
            // receipts, the first held sale ends in 10301.
            TillReceipt held = receiptOf(v, day, v.receiptsPerDay + h, serial + h);
            writeHeldSale(db, held);
        }
    }
    // Rounded up so that the movements fit into the days: 5000 over 31 days makes 162 a day, and
    // the last one falls on day index 30.
    const int perDay = v.days > 0 ? (v.cashMovements + v.days - 1) / v.days : 0;
    for (int c = 0; c < v.cashMovements; ++c) {
        const QDate day = v.first.addDays(perDay > 0 ? c / perDay : 0);
        const bool in = c % 2 == 0;
        // Halving the position gives an in and out pair the same running number under different
        // prefixes: RK…10001, CK…10001, then RK…10002.
        const QString number = (in ? QStringLiteral("RK") : QStringLiteral("CK")) + dayCode(day) + QString::number(10001 + (c % perDay) / 2);
        writeCashMovement(db, number, day.toString(QStringLiteral("yyyy-MM-dd ")) + QStringLiteral("12:00:00"), in ? QStringLiteral("r") : QStringLiteral("c"),
                          in ? 200 : 50 + c % 100, tillCashierName(c % std::max(1, v.cashiers)));
    }
    t.commit();
}

} // namespace tarv::test
