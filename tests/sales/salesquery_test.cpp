/*
 * Runs the statements built by the sales query against documents with known amounts and compares
 * the rows. The fixture writes headers and ledger rows straight into the tables, so dates, amounts
 * and status are exactly those a test gives. A test takes a filter from december(), passes it to a
 * function of `sales` and reads the resulting statement through rowsOf() or numbers(). Many
 * expected counts rest on owedCases: six audited documents, but only five ledger rows, as the
 * exchange gets none.
 */
#include "foundation/documents/centre.h"
#include "sales/salesquery.h"
#include "tests/support/document_builders.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace tarv;
using foundation::execSql;
using sales::SalesQueryFilter;

// Whether a document still needs a receipt; Skipped leaves that comparison out.
enum class Receipt { Needed, None, Skipped };

// owed is payable - paid - discount - later. The first case gives 100 - 50 - 10 - 0 = 40, and a
// return counts below zero: -100 + 60 = -40.
struct OwedCase {
    const char* number;
    double payable, paid, discount, later, owed;
    const char* type;
    Receipt receipt;
};

// Audited on 2026-12-10 for customer 200001, each with one ledger row.
const OwedCase owedCases[] = {
    {"XS26121000001", 100, 50, 10, 0, 40, "商品销售", Receipt::Needed},        // a discount
    {"XS26121000002", 100, 50, 0, 50, 0, "商品销售", Receipt::None},           // the rest received later
    {"XS26121000003", 100, 60, 0, 20, 20, "商品销售", Receipt::Needed},        // part of it received later
    {"XH26121000001", 30, 10, 0, 0, 20, "商品销售", Receipt::Skipped},         // an exchange: among the sales
    {"XT26121000001", -100, -60, 0, 0, -40, "顾客退货", Receipt::Needed},      // 40 still to pay back
    {"XT26121000002", -100, -100, 0, 0, 0, "顾客退货", Receipt::None},         // refunded in full
};

class SalesQueryTest : public test::DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_jm, kh_tele, kh_address, kh_lxr) "
                      "VALUES ('200001', '张三商行', 'ZSSH', '13900001111', '东街1号', '张三')");
        for (const OwedCase& c : owedCases) document(c.number, c.payable, c.paid, c.discount, c.later);
        // Still pending: never listed.
        document("XS26121000004", 100, 0, 0, 0, QStringLiteral("2026-12-10"), QStringLiteral("2026-12-10"), 0);
    }

    // Writes one header and, for an audited document other than an exchange, one ledger row. XT
    // numbers go to the table of returns, which is given no discount, so that argument is ignored
    // for them; all others go to the table of sales.
    void document(const QString& number, double payable, double paid, double discount, double later,
                  const QString& date = QStringLiteral("2026-12-10"), const QString& checked = QStringLiteral("2026-12-11"), int status = 1)
    {
        if (number.startsWith("XT"))
            execSql(db(), "INSERT INTO qvd_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, th_hkje, u_sn, a_name, th_note, th_status, "
                          "th_checker, th_chkrq) VALUES (?, '200001', '100001', ?, ?, ?, ?, '100001', 'admin', '', ?, 'admin', ?)",
                    {number, date, payable, paid, later, status, checked});
        else
            execSql(db(), "INSERT INTO qvd_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, ls_yhje, ls_hkje, u_sn, a_name, ls_note, "
                          "ls_th, ls_status, ls_checker, ls_chkrq) VALUES (?, '200001', '100001', ?, ?, ?, ?, ?, '100001', 'admin', '', 0, ?, "
                          "'admin', ?)",
                    {number, date, payable, paid, discount, later, status, checked});
        if (status != 1 || number.startsWith("XH")) return;
        // A sale's goods G1 at 10 a piece, a return's G2.
        const bool isReturn = number.startsWith("XT");
        // Negative for a return, as its payable is: -100 gives -10 pieces. The profit of 3 a piece
        // is 30 per cent of the price of 10.
        const double qty = payable / 10;
        execSql(db(), "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, ghs_sn, gl_sl, gl_dj, gl_dzl, gl_je, gl_zje, gl_lr, "
                      "gl_chkrq, gl_note) VALUES (?, ?, ?, ?, '100001', '200001', ?, 10, 1, ?, ?, ?, ?, '')",
                {isReturn ? "xt" : "xs", number, date, isReturn ? "G2" : "G1", qty, payable, payable, qty * 3, checked});
    }

    // Returns one map for each row even if no fields are asked for, so a caller can pass an empty
    // list just to see whether there are rows.
    std::vector<std::map<QString, QString>> rowsOf(const ui::BoundSql& q, const QStringList& fields)
    {
        std::vector<std::map<QString, QString>> out;
        foundation::RowSet rs = foundation::openSelect(db(), q.sql, q.values);
        while (rs.next()) {
            std::map<QString, QString> row;
            for (const QString& f : fields) row[f] = rs.text(f);
            out.push_back(row);
        }
        return out;
    }

    // Keeps the order of the statement, so comparing the list also checks the sorting.
    QStringList numbers(const ui::BoundSql& q, const QString& field = QStringLiteral("gl_djh"))
    {
        QStringList out;
        for (const auto& row : rowsOf(q, {field})) out << row.at(field);
        return out;
    }

    // The whole of December 2026, both ends included; an empty docType stands for every kind.
    static SalesQueryFilter december(const QString& docType = {})
    {
        return {.from = QDate(2026, 12, 1), .to = QDate(2026, 12, 31), .docType = docType};
    }
};

TEST_F(SalesQueryTest, TheOwedAmountAndTheReceiptConditionOfEveryKindOfDocument)
{
    // Keyed by number, since the order of the rows does not matter in this test.
    std::map<QString, std::map<QString, QString>> listed;
    for (auto& row : rowsOf(sales::documentList(december()), {"gl_djh", "yfje", "sfje", "yhje", "hkje", "wfje", "gtype", "dsort", "kh_name"}))
        listed[row["gl_djh"]] = row;
    ASSERT_EQ(listed.size(), std::size(owedCases)) << "audited documents only";
    for (const OwedCase& c : owedCases) {
        SCOPED_TRACE(c.number);
        ASSERT_TRUE(listed.count(c.number));
        const auto& row = listed[c.number];
        EXPECT_DOUBLE_EQ(row.at("wfje").toDouble(), c.owed);
        EXPECT_EQ(row.at("gtype"), c.type);
        // Sales sort as 1 and returns as 2, told apart here by the sign of the payable.
        EXPECT_EQ(row.at("dsort"), c.payable > 0 ? "1" : "2");
        EXPECT_EQ(row.at("kh_name"), "张三商行");
        if (c.receipt == Receipt::Skipped) continue;
        // Fed with the amounts as listed, so the list's columns must be the ones the receipt
        // condition needs.
        EXPECT_EQ(foundation::needsPayment(c.number, row.at("yfje").toDouble(), row.at("sfje").toDouble(), row.at("yhje").toDouble(),
                                           row.at("hkje").toDouble()),
                  c.receipt == Receipt::Needed);
    }
}

// Paid in parts whose binary sum misses the payable by a remainder: not owed; a cent short: owed.
TEST_F(SalesQueryTest, ABinaryRemainderIsNotOwedButACentIs)
{
    // In doubles 1.1 - 1.0 - 0.1 leaves about 8e-17 and not 0. The second document is paid 0.09
    // and owes a real 0.01.
    document("XS26121100001", 1.1, 1.0, 0, 0.1, QStringLiteral("2026-12-11"));
    document("XS26121100002", 1.1, 1.0, 0, 0.09, QStringLiteral("2026-12-11"));
    const QStringList owed = numbers(sales::documentList(december("qk")));
    EXPECT_FALSE(owed.contains("XS26121100001"));
    EXPECT_TRUE(owed.contains("XS26121100002"));
}

TEST_F(SalesQueryTest, TheKindFilterChoosesTheDocumentsAndTheLedgerRowsOfTheGoodsViews)
{
    // XS26121000002 is settled and drops out. The return with -40 open is not owed by the customer
    // and stays out too.
    EXPECT_EQ(numbers(sales::documentList(december("qk"))), QStringList({"XS26121000003", "XS26121000001", "XH26121000001"}))
        << "owed sales, never a return";
    EXPECT_EQ(numbers(sales::documentList(december("xt"))), QStringList({"XT26121000002", "XT26121000001"}));
    // Three sales and the exchange, which counts among them.
    EXPECT_EQ(numbers(sales::documentList(december("xs"))).size(), 4);

    const auto returned = rowsOf(sales::goodsSummary(december("xt")), {"g_sn", "sl", "zje"});
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0].at("g_sn"), "G2");
    // Two returns of -10 pieces each.
    EXPECT_DOUBLE_EQ(returned[0].at("sl").toDouble(), -20);
    EXPECT_EQ(numbers(sales::goodsSummary(december()), "g_sn"), QStringList({"G1", "G2"}));
    EXPECT_EQ(numbers(sales::ledgerDetail(december("xt"))), QStringList({"XT26121000002", "XT26121000001"}));

    const auto days = rowsOf(sales::dailyChart(december("xt")), {"ls_xsrq", "xssl", "xsje"});
    ASSERT_EQ(days.size(), 1u) << "the chart is of sales and returns together";
    EXPECT_EQ(days[0].at("ls_xsrq"), "2026-12-10");
    // Three sales of 10 pieces less two returns of 10 make 10, and 300 - 200 = 100 in money. The
    // exchange adds nothing, having no ledger row.
    EXPECT_DOUBLE_EQ(days[0].at("xssl").toDouble(), 10 + 10 + 10 - 10 - 10);
    EXPECT_DOUBLE_EQ(days[0].at("xsje").toDouble(), 300 - 200);
}

TEST_F(SalesQueryTest, TheLowerGridsNameTheCustomerAndTheGoodsChartCountsItsSalesLines)
{
    const auto lines = rowsOf(sales::documentLedgerRows(QStringLiteral("XS26121000001")), {"g_sn", "sj", "ghs_name"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].at("sj").toDouble(), 10);
    EXPECT_EQ(lines[0].at("ghs_name"), "张三商行");
    const auto detail = rowsOf(sales::ledgerDetail(december("xs")), {"gl_djh", "lr", "lrl", "kh_address", "kh_tele"});
    // Only the three XS sales have ledger rows of this kind.
    ASSERT_EQ(detail.size(), 3u);
    // 10 pieces with a profit of 3 each make 30, which is 30 per cent of the 100 taken.
    EXPECT_DOUBLE_EQ(detail[0].at("lr").toDouble(), 30);
    EXPECT_DOUBLE_EQ(detail[0].at("lrl").toDouble(), 30) << "毛利 over 金额, in per cent";
    EXPECT_EQ(detail[0].at("kh_address"), "东街1号");
    // Both returns are of G2, and no sale is.
    EXPECT_EQ(rowsOf(sales::goodsLedgerRows(december(), QStringLiteral("G2")), {"gl_djh"}).size(), 2u);

    execSql(db(), "UPDATE qvd_goods SET g_jj=6 WHERE g_sn='G1'");
    // The chart of one goods reads these sales lines and not the ledger: 10 + 2 = 12 pieces, where
    // the ledger has 30 sold.
    execSql(db(), "INSERT INTO qvd_lsxssp (gl_djh, g_sn, ls_sl, ls_zje) VALUES ('XS26121000001', 'G1', 10, 100), ('XS26121000002', 'G1', 2, 30)");
    const auto days = rowsOf(sales::goodsDailyChart(QStringLiteral("G1"), QDate(2026, 12, 1), QDate(2026, 12, 31)), {"ls_xsrq", "xssl", "xsje", "xslr"});
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].at("ls_xsrq"), "2026-12-10");
    EXPECT_DOUBLE_EQ(days[0].at("xssl").toDouble(), 12);
    EXPECT_DOUBLE_EQ(days[0].at("xsje").toDouble(), 130);
    // The profit comes from the cost price set above: 130 - 12 x 6 = 58.
    EXPECT_DOUBLE_EQ(days[0].at("xslr").toDouble(), 130 - 12 * 6);
}

TEST_F(SalesQueryTest, TheAuditDateSettingAppliesThePeriodToTheAuditDate)
{
    // Sold on 28 November and audited on 2 December: outside the period by its own date, inside it
    // by the audit date.
    document("XS26112800001", 50, 50, 0, 0, QStringLiteral("2026-11-28"), QStringLiteral("2026-12-02"));
    SalesQueryFilter f = december();
    EXPECT_FALSE(numbers(sales::documentList(f)).contains("XS26112800001"));
    EXPECT_FALSE(numbers(sales::ledgerDetail(f)).contains("XS26112800001"));
    f.byAuditDate = true;
    EXPECT_TRUE(numbers(sales::documentList(f)).contains("XS26112800001"));
    EXPECT_TRUE(numbers(sales::ledgerDetail(f)).contains("XS26112800001"));
    // The audit date of the 2nd still lies in the shorter period.
    f.to = QDate(2026, 12, 10);
    EXPECT_EQ(numbers(sales::documentList(f)), QStringList({"XS26112800001"})) << "the others were audited on the 11th";
}

TEST_F(SalesQueryTest, EveryKeywordIsBoundSoThatAQuoteFindsNothingAndBreaksNothing)
{
    SalesQueryFilter f = december();
    // The customer is found by telephone, and by the short code ZSSH typed in lower case with
    // blanks around it.
    for (const char* key : {"13900001111", " zssh "}) {
        f.key = QString::fromUtf8(key);
        SCOPED_TRACE(key);
        // All six documents belong to this customer, but the exchange has no ledger row, which
        // leaves five there.
        EXPECT_EQ(numbers(sales::documentList(f)).size(), 6);
        EXPECT_EQ(numbers(sales::ledgerDetail(f)).size(), 5);
        EXPECT_EQ(rowsOf(sales::dailyChart(f), {"ls_xsrq"}).size(), 1u);
    }
    // The first two would change the statement if they were pasted into it. The percent sign would
    // match everything as a wildcard, so it has to be taken literally.
    for (const char* key : {"' OR '1'='1", "张三商行' --", "%"}) {
        f.key = QString::fromUtf8(key);
        SCOPED_TRACE(key);
        const ui::BoundSql statements[] = {sales::documentList(f), sales::goodsSummary(f), sales::goodsLedgerRows(f, QStringLiteral("G1")),
                                           sales::ledgerDetail(f), sales::dailyChart(f)};
        for (const ui::BoundSql& q : statements) {
            // For the key % this also means that no statement may have a percent sign in its own
            // text; wildcards belong in the bound values.
            EXPECT_FALSE(q.sql.contains(f.key.trimmed()));
            // The statement must still run with such a key and simply find no rows.
            EXPECT_TRUE(rowsOf(q, {}).empty()) << q.sql.toStdString();
        }
    }
}

} // namespace
