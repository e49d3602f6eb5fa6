/*
 * Sets up a shop with a fixed clock and an empty cash journal for the finance tests, and gives
 * them short ways to write journal rows and read balances. Rows go in with a zero running balance,
 * which the recomputation then fills in, so ljje() reads computed figures.
 */
#include "tests/finance/finance_fixture.h"

#include "finance/finance.h"
#include "foundation/posting/accounts.h"
#include "masterdata/masterdata.h"

namespace tarv::test {

using namespace foundation;

void FinanceFixture::SetUp()
{
    ShopFixture::SetUp();
    // Fixed so that whatever takes its day from the session's clock gives the same result on any
    // date the tests run.
    s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
    // The seeded opening rows carry the real date; the tests write their own.
    execSql(db(), QStringLiteral("DELETE FROM qvd_xjyh"));
    masterdata::registerMasterdataForms();
    finance::registerFinanceForms();
    forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
}

void FinanceFixture::TearDown()
{
    // The registry was built on the data module and session of the base fixture, so it has to go
    // before they are torn down.
    forms.reset();
    ShopFixture::TearDown();
}

void FinanceFixture::journalRow(const QString& account, const QString& date, double amount, const QString& number,
                                const QString& kind, const QString& chk)
{
    execSql(db(),
            QStringLiteral("INSERT INTO qvd_xjyh (gl_djh, xj_rq, xj_dlx, xj_je, xj_ljje, xj_kmmc, xj_chk, u_name, a_name, ghs_name, xj_note)"
                           " VALUES (?, ?, ?, ?, 0, ?, ?, '默认员工', 'admin', '', '')"),
            {number, date, kind, amount, account, chk});
    // A row that is not audited keeps its balance of 0 and leaves the other rows' balances alone.
    if (chk == QLatin1String("1")) bracketed([&] { recomputeCashBalances(db(), account, date); });
}

double FinanceFixture::balance(const QString& account)
{
    return getCashAccountBalance(db(), account).toDouble();
}

double FinanceFixture::ljje(const QString& number, const QString& account)
{
    return scalar(QStringLiteral("SELECT xj_ljje FROM qvd_xjyh WHERE gl_djh=? AND xj_kmmc=?"), {number, account}).toDouble();
}

QString FinanceFixture::chk(const QString& number)
{
    // One digit per journal row in id order, so two audited rows read "11".
    return scalar(QStringLiteral("SELECT group_concat(xj_chk, '') FROM (SELECT xj_chk FROM qvd_xjyh WHERE gl_djh=? ORDER BY id)"), {number});
}

} // namespace tarv::test
