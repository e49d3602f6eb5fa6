/*
 * Seeds the goods, warehouses, operators and till receipts that the report tests share, and gives
 * them helpers to run a statement and collect its receipt numbers. The base fixture is set up
 * first, because the rows here build on its members, its main warehouse and its operator. Tests
 * rely on the exact times, quantities and missing links of the receipts, so a changed row can
 * shift results in tests that never name it. The second fixture adds the forms for tests that work
 * through windows.
 */
#include "tests/members/till_fixture.h"

#include "masterdata/masterdata.h"
#include "members/members.h"
#include "tests/support/tillsales.h"
#include "ui/grid/grid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

#include <gtest/gtest.h>

namespace tarv::test {

using namespace foundation;

void TillFixture::SetUp()
{
    MembersFixture::SetUp();
    addGoods(QStringLiteral("G1"), QStringLiteral("可乐"));
    addGoods(QStringLiteral("G2"), QStringLiteral("面包"));
    execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_jm='KL' WHERE g_sn='G1'"));
    execSql(db(), QStringLiteral("UPDATE qvd_ckxx SET ck_asn='100001,100002,' WHERE ck_sn='100001'"));
    // The lists in ck_asn differ on purpose of the rows: operator 100002 is in that of warehouse
    // 100001 but not in this one, which matters once logInBoundCashier turns the binding on.
    execSql(db(), QStringLiteral("INSERT INTO qvd_ckxx (ck_sn, ck_name, ck_asn, ck_aname) VALUES ('100002', '二号仓', '100001,', 'admin,')"));
    for (const auto& [sn, name] : {std::pair{"100002", "张三"}, std::pair{"100003", "张四"}})
        execSql(db(), QStringLiteral("INSERT INTO qvd_admin (a_sn, a_name, r_sn, a_pwd, a_zreoje, a_pos, a_jy, a_jyt) VALUES (?, ?, '100002', '', 0, 1, 0, 0)"),
                {QString::fromLatin1(sn), QString::fromUtf8(name)});
    // This 100002 is an employee. The operator, the role and the warehouse with the same number
    // are rows of other tables; sale B names this employee as its handler.
    execSql(db(), QStringLiteral("INSERT INTO qvd_user (u_sn, u_name, u_jm, u_xs, u_cg, u_kc, u_jy, ck_sn) VALUES ('100002', '小王', 'XW', 1, 0, 0, 0, '-1')"));
    member = addMember(QStringLiteral("8001"));

    const TillLine g1{.goods = QStringLiteral("G1"), .qty = 2, .price = 10, .cost = 6};
    const TillLine g2{.goods = QStringLiteral("G2"), .qty = 1, .price = 5, .cost = 3};
    const TillReceipt a{.number = saleA, .time = QStringLiteral("2026-12-15 09:30:00"), .member = member,
                        .cashier = QStringLiteral("张三"), .lines = {g1}};
    writeTillReceipt(db(), a);
    writeTillReceipt(db(), {.number = saleB, .time = QStringLiteral("2026-12-15 11:00:00"), .member = QStringLiteral("100001"),
                            .warehouse = QStringLiteral("100002"), .handler = QStringLiteral("100002"), .cashier = QStringLiteral("张四"),
                            .lines = {g2}});
    writeHeldSale(db(), {.number = held, .time = QStringLiteral("2026-12-15 14:00:00"), .member = member, .cashier = QStringLiteral("张三"),
                         .lines = {TillLine{.goods = QStringLiteral("G1"), .qty = 3}}});
    // The copy keeps the number, member and cashier of sale A, which ties the return to it. One of
    // the two units goes back, so 1 × 10 of the 20 stays sold.
    TillReceipt back = a;
    back.time = QStringLiteral("2026-12-15 12:30:00");
    back.lines = {TillLine{.goods = QStringLiteral("G1"), .qty = 1, .price = 10, .cost = 6}};
    writeTillReturn(db(), back, returnA);
    writeTillReceipt(db(), {.number = noHandler, .time = QStringLiteral("2026-12-15 13:00:00"), .handler = QStringLiteral("999999"),
                            .cashier = QStringLiteral("张三"), .lines = {g2}});
    // The last second of 1 December belongs to a period that starts that day. The receipt after
    // it, at the last second of 30 November, does not.
    writeTillReceipt(db(), {.number = firstDay, .time = QStringLiteral("2026-12-01 23:59:59"), .cashier = QStringLiteral("李五"),
                            .lines = {TillLine{.goods = QStringLiteral("G1"), .qty = 1}}});
    writeTillReceipt(db(), {.number = lastMonth, .time = QStringLiteral("2026-11-30 23:59:59"), .lines = {g1}});
}

RowSet TillFixture::rows(const members::TillStatement& st)
{
    return openSelect(db(), st.sql, st.params);
}

std::set<QString> TillFixture::numbers(const members::TillStatement& st, const char* column)
{
    std::set<QString> out;
    RowSet rs = rows(st);
    while (rs.next()) out.insert(rs.text(QLatin1String(column)));
    return out;
}

members::TillScope TillFixture::period(const QDate& from, const QDate& to)
{
    // The scope is made from the session as well as the dates, so a test for the bound cashier
    // calls logInBoundCashier first.
    return members::tillScope(s, from, to);
}

void TillFixture::logInBoundCashier()
{
    s.operatorNo = QStringLiteral("100002");
    s.operatorName = QStringLiteral("张三");
    s.operatorRoleNo = QStringLiteral("100002");
    s.operatorWarehouseBound = QStringLiteral("1");
}

} // namespace tarv::test

namespace tarv::test {

void TillFormsFixture::SetUp()
{
    TillFixture::SetUp();
    masterdata::registerMasterdataForms();
    members::registerMemberForms();
    forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
}

void TillFormsFixture::TearDown()
{
    // The forms go while the data module and session they were given still exist.
    forms.reset();
    TillFixture::TearDown();
}

void expectShownWhole(const ui::Grid& grid, const QStringList& fields)
{
    const QFontMetrics fm(grid.view()->font());
    const QHeaderView* header = grid.view()->horizontalHeader();
    const int margins = 6; // a cell's and a footer's own room beside their text
    for (const QString& field : fields) {
        SCOPED_TRACE(field.toStdString());
        // The position in columnOrder is the one on screen, while the model wants the logical
        // column. An unknown field gives -1 in both steps and fails the next check, which ends
        // this helper but not the calling test.
        const int column = header->logicalIndex(int(grid.columnOrder().indexOf(field)));
        ASSERT_GE(column, 0);
        // A column 80 wide has 74 left for text. An empty footer has no width and passes.
        const int room = grid.columnWidth(field) - margins;
        EXPECT_LE(fm.horizontalAdvance(grid.footerText(field)), room) << grid.footerText(field).toStdString();
        for (int r = 0; r < grid.rowCount(); ++r) {
            const QString shown = grid.view()->model()->index(r, column).data().toString();
            EXPECT_LE(fm.horizontalAdvance(shown), room) << shown.toStdString();
        }
    }
}

} // namespace tarv::test
