/*
 * Checks the operating statement, balance sheet, pies, month charts and partner lists against a
 * small shop whose figures can be added up by hand. The compute functions store work rows under
 * the operator's name, and workRows() reads these back as text; the other reports return a query
 * that rowsOf() runs. Most tests first call smallShop(), which books documents through the real
 * audits and writes expenses, bank rows and the asset straight into their tables. The expected
 * texts therefore check order and captions as well as amounts.
 */
#include "finance/accountdocs.h"
#include "finance/financialreport.h"
#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "foundation/posting/accounts.h"
#include "tests/support/document_builders.h"
#include "tests/support/named.h"
#include "tests/support/printers.h"
#include "tests/support/scripted.h"

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using foundation::execSql;

// The helpers fall into two groups: those that turn report rows into text, and those that book or
// insert the data the reports read.
class FinancialReportTest : public test::DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
        setSetting("cs_shdj='0'");
        // The seeded opening rows carry the real date; the tests write their own.
        execSql(db(), "DELETE FROM qvd_xjyh");
    }

    // The operator's work rows as "code|caption|period|total", one a line; "-" for no period amount.
    QString workRows(foundation::Db& on, const foundation::Session& who)
    {
        // Takes the connection and the session as arguments so that a test can read a second
        // operator's rows over another connection.
        const finance::ReportQuery q = finance::workRowsQuery(who);
        QStringList out;
        // A missing period amount prints as "-" and not as 0.00, which keeps the balance sheet,
        // which has no period column, apart from a statement line that is really zero.
        for (foundation::RowSet r = foundation::openSelect(on, q.sql, q.params); r.next();)
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(r.text("g_sn"), r.text("ts_note"), r.isNull("ts_dj") ? QStringLiteral("-") : QString::number(r.number("ts_dj"), 'f', 2),
                            QString::number(r.number("ts_zje"), 'f', 2));
        return out.join('\n');
    }
    QString workRows() { return workRows(db(), s); }
    QString rowsOf(const finance::ReportQuery& q, const char* fields)
    {
        QStringList out;
        // An empty query means that the line has no detail at all. The marker tells this apart
        // from a query that runs and finds nothing, which gives an empty string.
        if (q.isEmpty()) return QStringLiteral("(keeps the last rows)");
        const QStringList names = QString::fromLatin1(fields).split(',');
        for (foundation::RowSet r = foundation::openSelect(db(), q.sql, q.params); r.next();) {
            QStringList cells;
            for (const QString& f : names) cells << r.text(f);
            out << cells.join('|');
        }
        return out.join('\n');
    }

    // A failed ASSERT leaves only this helper and not the calling test, so later failures in the
    // same test may just follow from this one. The notices collected during the audit go into the
    // message.
    void audit(const QString& number)
    {
        test::YesToAll yes;
        ASSERT_TRUE(foundation::auditDocument(db(), s, number, yes)) << number.toStdString() << yes.notices.join(',').toStdString();
    }
    // Adds the document and then checks it. The party is a customer code on the receipt side and a
    // supplier code on the payable and payment sides, so 100001 names two different partners.
    void accountBooked(const finance::AccountSide& side, const QString& party, double amount, const QString& date, double roundedOff = 0)
    {
        const finance::AccountSaveResult r = finance::addAccountDoc(
            db(), s, side, {.date = date, .party = party, .staff = "100001", .account = "现金", .note = "", .amount = amount, .roundedOff = roundedOff});
        ASSERT_TRUE(r.ok()) << r.refusal.toStdString();
        ASSERT_TRUE(finance::checkAccountDoc(db(), s, r.number));
    }
    // Inserts the row directly, so the amount must already carry its sign: negative for an
    // expense, which also sets fy_flag to 1, positive for an income with flag 2. With chk "0" the
    // row is pending. No journal row is written, so cash stays as it is.
    void expense(const char* sc, const char* type, double amount, const QString& date, const char* chk, const char* number)
    {
        execSql(db(),
                "INSERT INTO qvd_yyfy (fy_rq, gl_djh, fy_lx, fy_je, fy_flag, u_sn, de_sn, fy_kmmc, fy_chk, fy_note, a_name, fy_sc) "
                "VALUES (?, ?, ?, ?, ?, '100001', '100001', '不记入账户', ?, '', 'admin', ?)",
                {date, number, type, amount, amount < 0 ? "1" : "2", chk, sc});
    }
    void journal(const QString& account, const QString& date, double amount)
    {
        execSql(db(),
                "INSERT INTO qvd_xjyh (gl_djh, xj_rq, xj_dlx, xj_je, xj_ljje, xj_kmmc, xj_chk, u_name, a_name, ghs_name, xj_note) "
                "VALUES ('', ?, '期初金额', ?, 0, ?, '1', '', 'admin', '', '')",
                {date, amount, account});
        // The row is inserted with a balance of 0, so the account has to be recomputed from its
        // date before a report can read it.
        bracketed([&] { foundation::recomputeCashBalances(db(), account, date); });
    }

    // A sale of 2 apples at 15 with 10 paid, a return of one with nothing paid back, a receipt of
    // 15 with 5 rounded off, the audited rent and a pending bill, interest from November, a
    // payable of 100 of which 40 is paid, two bank accounts, a fixed asset, and a second customer
    // who paid 50 in advance.
    void smallShop()
    {
        execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_jm, kh_lwje, kh_forbid, kh_default) VALUES ('100002', '预付客户', 'YFKH', 0, 0, 0)");
        salesDoc("XS26121010001", {{"G1", 2, 15}}, {.date = "2026-12-10", .paid = 10});
        audit("XS26121010001");
        salesReturn("XT26121210001", {{"G1", 1, 15}}, {.date = "2026-12-12", .paid = 0});
        audit("XT26121210001");
        // Customer 100001 owes 30 - 10 = 20 after the sale and 5 after the return; the receipt of
        // 15 and the 5 rounded off bring that to -15.
        accountBooked(finance::receiptSide(), "100001", 15, "2026-12-14", 5);
        accountBooked(finance::receiptSide(), "100002", 50, "2026-12-03");
        expense("费用", "房租", -300, "2026-12-05", "1", "FY26120510001");
        expense("费用", "水电", -50, "2026-12-06", "0", "FY26120610001");
        // The one income dated before December, which lets a December statement show different
        // amounts in its period and total columns.
        expense("收入", "利息", 20, "2026-11-20", "1", "SR26112010001");
        accountBooked(finance::payableSide(), "100001", 100, "2026-12-08");
        accountBooked(finance::paymentSide(), "100001", 40, "2026-12-09");
        journal("工行帐号", "2026-12-01", 500);
        journal("建行帐号", "2026-12-02", 300);
        execSql(db(), "INSERT INTO qvd_gdzc (zc_bh, zc_mc, zc_rq, zc_je) VALUES ('ZC001', '货架', '2026-11-01', 1000)");
    }
};

TEST_F(FinancialReportTest, AnEmptyAccountSetShowsEveryRowAsZeroAndTheStockValueAlone)
{
    // Takes the second article out of stock, so that the remaining stock is worth 100 and is the
    // one figure that is not zero.
    execSql(db(), "DELETE FROM qvd_kcsp WHERE g_sn='G2'");
    finance::computeOperatingStatement(db(), s, "2026-12-01", "2026-12-15 23:59:59");
    EXPECT_EQ(workRows(), "100|[收入类]|0.00|0.00\n"
                          "101|  销售收入|0.00|0.00\n"
                          "102|  其他收入|0.00|0.00\n"
                          "200|[支出类]|0.00|0.00\n"
                          "201|  销售成本|0.00|0.00\n"
                          "202|  其他费用|0.00|0.00\n"
                          "204|  应付款项|0.00|0.00\n"
                          "300|[总利润]|0.00|0.00");

    // A day before the fixed clock still shows the stock of 100, because the stock value does not
    // follow the report's date.
    finance::computeBalanceSheet(db(), s, "2026-10-31");
    EXPECT_EQ(workRows(), "100|[资产合计]|-|100.00\n"
                          "101|  库存商品总值|-|100.00\n"
                          "102|  固定资产总值|-|0.00\n"
                          "103|  现金|-|0.00\n"
                          "104|  全部银行合计|-|0.00\n"
                          "109|  应收款合计|-|0.00\n"
                          "200|[负债合计]|-|0.00\n"
                          "201|  应付款合计|-|0.00");
}

TEST_F(FinancialReportTest, ABankAccountWhoseLastBalanceIsEmptyIsListedWithZero)
{
    journal("工行帐号", "2026-12-01", 500);
    // Leaves out xj_ljje and comes after the recomputation in journal(), so the account's last row
    // stays without a balance. The report must then show 0, and neither fall back on the earlier
    // 500 nor drop the account.
    execSql(db(), "INSERT INTO qvd_xjyh (gl_djh, xj_rq, xj_dlx, xj_je, xj_kmmc, xj_chk) VALUES ('', '2026-12-02', '期初金额', 0, '工行帐号', '1')");
    // Dated after the report day of 15 December, so this account has no row yet on that day.
    journal("建行帐号", "2026-12-20", 300);
    finance::computeBalanceSheet(db(), s, "2026-12-15");
    EXPECT_EQ(row("SELECT group_concat(g_sn||ts_note||printf(' %g', ts_zje), ',') FROM "
                  "(SELECT * FROM qvd_tempspxf WHERE a_name=? AND g_sn LIKE '104%' ORDER BY g_sn)",
                  {s.operatorName}),
              "104  全部银行合计 0,1041    工行帐号 0") << "the account with only later rows is not listed";
}

TEST_F(FinancialReportTest, TheSmallShopsStatementAndBalanceSheet)
{
    smallShop();
    finance::computeOperatingStatement(db(), s, "2026-12-01", "2026-12-15 23:59:59");
    // Sales 30 less the return of 15 and the 5 rounded off; the pending bill counts nowhere.
    EXPECT_EQ(workRows(), "100|[收入类]|10.00|30.00\n"
                          "101|  销售收入|10.00|10.00\n"
                          "102|  其他收入|0.00|20.00\n"
                          "102101|    利息|0.00|20.00\n"
                          "200|[支出类]|410.00|410.00\n"
                          "201|  销售成本|10.00|10.00\n"
                          "202|  其他费用|300.00|300.00\n"
                          "202101|    房租|300.00|300.00\n"
                          "204|  应付款项|100.00|100.00\n"
                          "300|[总利润]|-400.00|-380.00");

    // Cash: 10 with the sale, 15 and 50 received, 40 paid. Receivable: the walk-in customer's 15
    // paid too much and the 50 paid in advance.
    finance::computeBalanceSheet(db(), s, "2026-12-15");
    // Assets add up to 190 + 1000 + 35 + 800 - 65 = 1960; a negative receivable lowers them and is
    // not moved to the liabilities. The payable is 100 - 40 = 60.
    EXPECT_EQ(workRows(), "100|[资产合计]|-|1960.00\n"
                          "101|  库存商品总值|-|190.00\n"
                          "102|  固定资产总值|-|1000.00\n"
                          "103|  现金|-|35.00\n"
                          "104|  全部银行合计|-|800.00\n"
                          "1041|    工行帐号|-|500.00\n"
                          "1042|    建行帐号|-|300.00\n"
                          "109|  应收款合计|-|-65.00\n"
                          "200|[负债合计]|-|60.00\n"
                          "201|  应付款合计|-|60.00");

    // Before the sale only the advance, the payable and the payment had happened; the stock is today's.
    finance::computeBalanceSheet(db(), s, "2026-12-09");
    // Cash is 50 - 40 = 10 and the receivable is the advance of -50, so assets are 190 + 1000 + 10
    // + 800 - 50 = 1950.
    EXPECT_EQ(workRows(), "100|[资产合计]|-|1950.00\n"
                          "101|  库存商品总值|-|190.00\n"
                          "102|  固定资产总值|-|1000.00\n"
                          "103|  现金|-|10.00\n"
                          "104|  全部银行合计|-|800.00\n"
                          "1041|    工行帐号|-|500.00\n"
                          "1042|    建行帐号|-|300.00\n"
                          "109|  应收款合计|-|-50.00\n"
                          "200|[负债合计]|-|60.00\n"
                          "201|  应付款合计|-|60.00");
}

// One statement line, given by its code and caption as the report shows them, with the rows
// expected behind it.
struct DetailCase {
    const char* name;
    const char* code;
    // Keeps the leading blanks that the report uses to indent its lines.
    const char* caption;
    const char* rows; // rq|lx|je|gl_djh|u_name, one a line
};
TARV_PRINTS_AS_NAME(DetailCase)

class StatementDetail : public FinancialReportTest, public ::testing::WithParamInterface<DetailCase> {};

TEST_P(StatementDetail, ListsTheRowsBehindTheLineWithinThePeriod)
{
    smallShop();
    const DetailCase& c = GetParam();
    // The period takes in the interest of November but ends before the receipt of 14 December, so
    // its 5 rounded off cannot show up among the sales. No statement is computed first, so the
    // query cannot rely on stored work rows.
    const finance::ReportQuery q = finance::statementDetailQuery(c.code, QString::fromUtf8(c.caption), "2026-11-01", "2026-12-13 23:59:59");
    EXPECT_EQ(rowsOf(q, "rq,lx,je,gl_djh,u_name"), QString::fromUtf8(c.rows));
}

// Rows come newest first, with the sign they have in the books: a return lowers sales by 15 and
// cost by 10. The pending 水电 bill is missing from the other expenses, and the payable is listed in
// full without its payment. The profit line has no rows of its own, so its query is empty.
INSTANTIATE_TEST_SUITE_P(
    Rows, StatementDetail,
    ::testing::Values(
        DetailCase{"sales_income", "101", "  销售收入",
                   "2026-12-12|顾客退货单|-15|XT26121210001|默认员工\n2026-12-10|商品销售单|30|XS26121010001|默认员工"},
        DetailCase{"cost_of_sales", "201", "  销售成本",
                   "2026-12-12|销售或顾客退货|-10|XT26121210001|默认员工\n2026-12-10|销售或顾客退货|20|XS26121010001|默认员工"},
        DetailCase{"other_income", "102", "  其他收入", "2026-11-20|利息|20|SR26112010001|默认员工"},
        DetailCase{"other_expenses_audited_only", "202", "  其他费用", "2026-12-05|房租|-300|FY26120510001|默认员工"},
        DetailCase{"payables_unpaid_part", "204", "  应付款项", "2026-12-08|增加应付款|100|YF26120810001|默认员工"},
        DetailCase{"a_type_by_its_caption", "102101", "    利息", "2026-11-20|利息|20|SR26112010001|默认员工"},
        DetailCase{"a_total_has_none", "300", "[总利润]", "(keeps the last rows)"}));

TEST_F(FinancialReportTest, APendingExpenseTypeHasNoRowAndATypeOutsideThePeriodShowsZero)
{
    expense("费用", "水电", -50, "2026-12-06", "0", "FY26120610001");
    // Audited in October, so it adds 20 to the total column and 0 to the December period.
    expense("费用", "运费", -20, "2026-10-06", "1", "FY26100610001");
    expense("费用", "房租", -300, "2026-12-05", "1", "FY26120510001");
    finance::computeOperatingStatement(db(), s, "2026-12-01", "2026-12-15 23:59:59");
    // Codes of six digits belong to the single types, such as 202101 under 202; the length filter
    // leaves out the fixed lines above them.
    EXPECT_EQ(row("SELECT group_concat(g_sn||ts_note||printf(' %g %g', ts_dj, ts_zje), ',') FROM "
                  "(SELECT * FROM qvd_tempspxf WHERE a_name=? AND length(g_sn)=6 ORDER BY g_sn)",
                  {s.operatorName}),
              "202101    房租 300 300,202102    运费 0 20");
}

TEST_F(FinancialReportTest, PiesCountAuditedSalesAndEveryTypeOverAllDates)
{
    smallShop();
    salesDoc("XS26121510001", {{"G2", 1, 8}}, {.date = "2026-12-15"}); // pending
    finance::computePie(db(), s, finance::PieChart::Income);
    // Sales are 30 - 15 = 15 here and not the statement's 10, because the pie does not take off
    // the 5 rounded off. The interest of November counts, since no period applies.
    EXPECT_EQ(workRows(), "101|销售收入|0.00|15.00\n1021|利息|0.00|20.00");
    // Replaces the income pie's rows of the same operator; the next check would otherwise find
    // both sets.
    finance::computePie(db(), s, finance::PieChart::Expenses);
    EXPECT_EQ(workRows(), "201|销售成本|0.00|10.00\n2021|房租|0.00|300.00");
}

TEST_F(FinancialReportTest, MonthChartsSumTheProfitAndTheExpensesPerMonthOfTheRange)
{
    smallShop();
    expense("费用", "运费", -20, "2026-10-06", "1", "FY26100610001");
    // Expenses appear as positive amounts. November has no expense and gets no row at all, so a
    // caller must not expect one row per month. The pending bill of 50 is not in December's 300.
    EXPECT_EQ(rowsOf(finance::monthChartQuery(finance::MonthChart::Expenses, "2026-10", "2026-12"), "js_rq,xslr"), "2026-10|20\n2026-12|300");
    EXPECT_EQ(rowsOf(finance::monthChartQuery(finance::MonthChart::Expenses, "2026-11", "2026-11"), "js_rq,xslr"), "");
    // The expected profit is summed from the goods rows of sales and returns, so the test does not
    // depend on how the cost was worked out.
    EXPECT_EQ(rowsOf(finance::monthChartQuery(finance::MonthChart::Profit, finance::chartMonth(2026, 1), finance::chartMonth(2026, 12)), "js_rq,xslr"),
              "2026-12|" + row("SELECT sum(gl_lr) FROM qvd_goodslist WHERE gl_flag IN ('xs','xt')"));
    // The month is padded to two digits so that the texts sort like the dates; "2026-3" would come
    // after "2026-12".
    EXPECT_EQ(finance::chartMonth(2026, 3), "2026-03");
}

TEST_F(FinancialReportTest, ThePartnerListMatchesTheKeyAtTheStartAndTheDetailFiltersByWhatIsOwed)
{
    smallShop();
    // Sets the balances of these two partners directly, so the list's figures for them are known
    // whatever the bookings left there.
    execSql(db(), "UPDATE qvd_khxx SET kh_lwje=-50 WHERE kh_sn='100002'");
    execSql(db(), "UPDATE qvd_ghsxx SET ghs_lwje=60 WHERE ghs_sn='100001'");
    // A supplier and a customer share the code 100001, so a partner is identified by code and kind
    // together.
    EXPECT_EQ(rowsOf(finance::partnerListQuery({}), "dwsn,dwlx,ysje,yfje"), "100001|供货商|0|60\n100001|客户|-15|0\n100002|客户|-50|0");
    // Finds the customer by the start of its short code YFKH, whatever the case of the letters.
    EXPECT_EQ(rowsOf(finance::partnerListQuery("yfk"), "dwname"), "预付客户");
    EXPECT_EQ(rowsOf(finance::partnerListQuery("付客"), "dwname"), "") << "the name must begin with the key";
    EXPECT_EQ(rowsOf(finance::partnerListQuery("10000_"), "dwname"), "") << "the key's own wildcards match only themselves";

    const auto detail = [&](const char* kind, finance::PartnerRows rows) {
        return rowsOf(finance::partnerDetailQuery("100001", QString::fromUtf8(kind), "2026-12-01", "2026-12-31 23:59:59", rows), "djh,wfje");
    };
    // The open amounts add up to 20 - 15 - 15 - 5 = -15, the same balance as in the partner list.
    // The 5 rounded off stands as a YS document of its own beside the receipt of 15.
    EXPECT_EQ(detail("客户", finance::PartnerRows::Owing), "YS26121410001|-5\nSK26121410001|-15\nXT26121210001|-15\nXS26121010001|20");
    EXPECT_EQ(detail("客户", finance::PartnerRows::Settled), "");
    // -40 + 100 = 60, which is the supplier's balance set above.
    EXPECT_EQ(detail("供货商", finance::PartnerRows::All), "FK26120910001|-40\nYF26120810001|100");
}

TEST_F(FinancialReportTest, TwoOperatorsComputingAtOnceKeepTheirOwnWorkRows)
{
    smallShop();
    foundation::Db other{QStringLiteral("other")};
    other.connect(db().path());
    // The copy differs in the operator's name alone, so the name must be what keeps the two sets
    // of work rows apart.
    foundation::Session clerk = s;
    clerk.operatorName = QStringLiteral("clerk");

    finance::computeOperatingStatement(db(), s, "2026-12-01", "2026-12-15 23:59:59");
    const QString statement = workRows();
    finance::computeBalanceSheet(other, clerk, "2026-12-15");
    const QString balance = workRows(other, clerk);
    // Checked in both directions: first that the clerk's balance sheet leaves the statement alone,
    // then that a new pie leaves the balance sheet alone.
    EXPECT_EQ(workRows(), statement);
    finance::computePie(db(), s, finance::PieChart::Income);
    EXPECT_EQ(workRows(other, clerk), balance);
    // Makes sure that a real balance sheet was compared, since two empty texts would be equal as
    // well.
    EXPECT_TRUE(balance.startsWith("100|[资产合计]"));
}

} // namespace
