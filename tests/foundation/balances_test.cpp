#include "foundation/posting/balances.h"
#include "tests/support/shop_fixture.h"
#include "tests/support/named.h"

#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <tuple>

using namespace tarv::foundation;
using tarv::test::ShopFixture;

namespace {

class BalanceTest : public ShopFixture {
protected:
    qint64 partnerRow(const char* date, double owed, double paid, double opening = 0, const char* party = "100001", const char* kind = "kh")
    {
        execSql(db(), "INSERT INTO qvd_ysyfk (k_type, k_ghskh, k_rq, k_qcje, k_yfje, k_sfje, k_ljje) VALUES (?, ?, ?, ?, ?, ?, -1)",
                {kind, party, date, opening, owed, paid});
        return scalar("SELECT last_insert_rowid()").toLongLong();
    }
    QString partnerBalances(const char* kind = "kh")
    {
        return scalar("SELECT group_concat(k_ljje, ' ') FROM (SELECT * FROM qvd_ysyfk WHERE k_type=? ORDER BY k_rq, id)", {kind});
    }
};

TEST_F(BalanceTest, BackDatedPartnerRowRewritesLaterBalancesAndTheMasterRow)
{
    partnerRow("2026-12-01", 100, 0, 50);
    partnerRow("2026-12-05", 30, 10);
    bracketed([&] { recomputePartnerBalances(db(), "100001", "kh", "2026-12-01"); });
    EXPECT_EQ(partnerBalances(), "150.0 170.0");
    EXPECT_EQ(scalar("SELECT kh_lwje FROM qvd_khxx WHERE kh_sn='100001'"), "170");

    const qint64 back = partnerRow("2026-12-03", 0, 70);
    bracketed([&] { recomputePartnerBalances(db(), "100001", "kh", "2026-12-03", back); });
    EXPECT_EQ(partnerBalances(), "150.0 80.0 100.0");
    EXPECT_EQ(scalar("SELECT kh_lwje FROM qvd_khxx WHERE kh_sn='100001'"), "100");

    // Same date: id order; the row with the higher id is not part of a limited read.
    const qint64 same = partnerRow("2026-12-03", 5, 0);
    bracketed([&] { recomputePartnerBalances(db(), "100001", "kh", "2026-12-03"); });
    EXPECT_EQ(partnerBalances(), "150.0 80.0 85.0 105.0");
    EXPECT_EQ(getPartnerBalanceAt(db(), "100001", "kh", QString::number(same), "2026-12-03"), "80");
    EXPECT_EQ(getPartnerBalanceAt(db(), "100001", "kh", "", "2026-12-03"), "85");
    EXPECT_EQ(getPartnerBalanceAt(db(), "100001", "kh", "0", "2026-11-30"), "0");
    EXPECT_EQ(getPartnerBalance(db(), s, "100001", "kh"), "105");
    EXPECT_EQ(getPartnerBalance(db(), s, "999999", "kh"), "0");

    // A supplier of the same number is a balance of its own; no rows at all still sets the master row.
    bracketed([&] { recomputePartnerBalances(db(), "100001", "ghs", "2026-12-01"); });
    EXPECT_EQ(scalar("SELECT ghs_lwje FROM qvd_ghsxx WHERE ghs_sn='100001'"), "0");
}

TEST_F(BalanceTest, UncountedCashRowsKeepTheirBalanceAndDoNotCount)
{
    execSql(db(), "DELETE FROM qvd_xjyh");
    const char* rows[][3] = {{"2026-12-01", "100", "1"}, {"2026-12-02", "50", "0"}, {"2026-12-03", "-30", "1"}};
    for (const auto& r : rows)
        execSql(db(), "INSERT INTO qvd_xjyh (xj_kmmc, xj_rq, xj_je, xj_chk, xj_ljje) VALUES ('现金', ?, ?, ?, 7)", {r[0], r[1], r[2]});
    bracketed([&] { recomputeCashBalances(db(), "现金", "2026-12-01"); });
    EXPECT_EQ(scalar("SELECT group_concat(xj_ljje, ' ') FROM (SELECT * FROM qvd_xjyh ORDER BY id)"), "100.0 7.0 70.0");
    EXPECT_EQ(getCashAccountBalance(db(), "现金"), "70");
    EXPECT_EQ(getCashAccountBalance(db(), "建行帐号"), "0");
}

TEST_F(BalanceTest, InvoiceRegisterCountsAuditedRowsOnly)
{
    const char* rows[][4] = {{"2026-12-01", "100", "0", "1"}, {"2026-12-01", "40", "0", "0"}, {"2026-12-04", "0", "60", "1"}};
    for (const auto& r : rows)
        execSql(db(), "INSERT INTO qvd_fpdjb (fp_type, fp_ghskh, fp_rq, fp_yfje, fp_kpje, fp_check, fp_ljje) VALUES ('ghs', '100001', ?, ?, ?, ?, 9)",
                {r[0], r[1], r[2], r[3]});
    execSql(db(), "INSERT INTO qvd_fpdjb (fp_type, fp_ghskh, fp_rq, fp_yfje, fp_check) VALUES ('kh', '100001', '2026-12-02', 500, 1)");
    bracketed([&] { recomputeInvoiceBalances(db(), "100001", "ghs", "2026-12-01"); });
    EXPECT_EQ(scalar("SELECT group_concat(fp_ljje, ' ') FROM (SELECT * FROM qvd_fpdjb WHERE fp_type='ghs' ORDER BY id)"), "100.0 9.0 40.0");
    EXPECT_EQ(getInvoiceBalanceAt(db(), "100001", "ghs", "0", "2026-12-03"), "100");
    EXPECT_EQ(getInvoiceBalanceAt(db(), "100002", "ghs", "0", "2026-12-03"), "0");
    EXPECT_EQ(scalar("SELECT fp_ljje FROM qvd_fpdjb WHERE fp_type='kh'"), "");
}

// Several parties at once land where one recompute each lands (from the stored balance before
// each date); a party's rows before its date and the other kind's rows stay untouched.
TEST_F(BalanceTest, InvoiceRegisterOfManyPartiesInOneRun)
{
    const char* rows[][4] = {{"100001", "2026-11-30", "70", "1"}, {"100001", "2026-12-02", "10", "1"}, {"100001", "2026-12-03", "5", "0"},
                             {"100002", "2026-12-01", "20", "1"}, {"100002", "2026-12-05 10:00:00", "-4", "1"}, {"100003", "2026-12-09", "1", "1"}};
    for (const auto& r : rows)
        execSql(db(), "INSERT INTO qvd_fpdjb (fp_type, fp_ghskh, fp_rq, fp_yfje, fp_kpje, fp_check, fp_ljje) VALUES ('kh', ?, ?, ?, 0, ?, 9)",
                {r[0], r[1], r[2], r[3]});
    execSql(db(), "INSERT INTO qvd_fpdjb (fp_type, fp_ghskh, fp_rq, fp_yfje, fp_check, fp_ljje) VALUES ('ghs', '100002', '2026-12-02', 500, 1, 9)");
    bracketed([&] { recomputeInvoiceBalances(db(), "kh", {{"100001", "2026-12-01"}, {"100002", "2000-01-01"}}); });
    const QString many = scalar("SELECT group_concat(fp_ljje, ' ') FROM (SELECT * FROM qvd_fpdjb ORDER BY id)");
    EXPECT_EQ(many, "9.0 19.0 9.0 20.0 16.0 9.0 9.0");
    bracketed([&] { recomputeInvoiceBalances(db(), "100001", "kh", "2026-12-01"); });
    bracketed([&] { recomputeInvoiceBalances(db(), "100002", "kh", "2000-01-01"); });
    EXPECT_EQ(scalar("SELECT group_concat(fp_ljje, ' ') FROM (SELECT * FROM qvd_fpdjb ORDER BY id)"), many);
}

// A running balance as the tests below fill and read it: counted rows of one key with a date and
// an amount; `uncounted` adds a row of the same key that the balance leaves out.
struct BalanceLedger {
    const char* name;
    const char* table;
    const char* dateColumn;
    const char* balanceColumn;
    const char* amountColumn;
    const char* insert;    // key, date, amount
    const char* uncounted; // key, date
    const char* master;    // what the recompute also sets, or null
    void (*recompute)(Db& db, const QString& key, const QString& date, qint64 id);
    const char* key;
};
TARV_PRINTS_AS_NAME(BalanceLedger)

const BalanceLedger balanceLedgers[] = {
    {"partner", "qvd_ysyfk", "k_rq", "k_ljje", "k_yfje",
     "INSERT INTO qvd_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje) VALUES ('kh', ?, ?, ?, 0)",
     // The supplier of the same number: a balance of its own.
     "INSERT INTO qvd_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_ljje) VALUES ('ghs', ?, ?, 1, 7)", "SELECT kh_lwje FROM qvd_khxx WHERE kh_sn='100001'",
     [](Db& db, const QString& key, const QString& date, qint64 id) { recomputePartnerBalances(db, key, "kh", date, id); }, "100001"},
    {"cash", "qvd_xjyh", "xj_rq", "xj_ljje", "xj_je", "INSERT INTO qvd_xjyh (xj_kmmc, xj_rq, xj_je, xj_chk) VALUES (?, ?, ?, '1')",
     "INSERT INTO qvd_xjyh (xj_kmmc, xj_rq, xj_je, xj_chk, xj_ljje) VALUES (?, ?, 1, '0', 7)", nullptr,
     [](Db& db, const QString& key, const QString& date, qint64 id) { recomputeCashBalances(db, key, date, id); }, "备用金"},
    {"invoice", "qvd_fpdjb", "fp_rq", "fp_ljje", "fp_yfje",
     "INSERT INTO qvd_fpdjb (fp_type, fp_ghskh, fp_rq, fp_yfje, fp_check) VALUES ('kh', ?, ?, ?, 1)",
     "INSERT INTO qvd_fpdjb (fp_type, fp_ghskh, fp_rq, fp_yfje, fp_check, fp_ljje) VALUES ('kh', ?, ?, 1, 0, 7)", nullptr,
     [](Db& db, const QString& key, const QString& date, qint64 id) { recomputeInvoiceBalances(db, key, "kh", date, id); }, "100001"},
};

// What happens to the books before the recompute, and where its run starts: a new row (at its own
// date and id), an edited or a deleted one (at the date and id it had), or a whole day (id 0).
enum class Change { Insert, Edit, Delete, WholeDay };
struct RunCase {
    const char* name;
    Change change;
    const char* date;
    int nthOfDay = 0; // the edited or deleted row: 0 the day's first
};
TARV_PRINTS_AS_NAME(RunCase)

class RunStartTest : public ShopFixture, public ::testing::WithParamInterface<std::tuple<BalanceLedger, RunCase>> {
protected:
    const BalanceLedger& ledger() const { return std::get<0>(GetParam()); }

    qint64 insert(const char* date, double amount)
    {
        execSql(db(), ledger().insert, {ledger().key, date, amount});
        return scalar("SELECT last_insert_rowid()").toLongLong();
    }
    // Three days of the key, a row the balance leaves out among them, and balances a full
    // recompute set.
    void fill()
    {
        const std::pair<const char*, double> rows[] = {
            {"2026-12-01", 100}, {"2026-12-01", 20}, {"2026-12-03", -30}, {"2026-12-03", 5}, {"2026-12-03", 7}, {"2026-12-05", 40}};
        for (const auto& [date, amount] : rows) {
            insert(date, amount);
            if (QLatin1String(date) == QLatin1String("2026-12-03")) execSql(db(), ledger().uncounted, {ledger().key, date});
        }
        recompute("", 0);
    }
    // Among the rows the balance counts: those it leaves out keep their 7.
    qint64 nthOfDay(const char* date, int n)
    {
        return scalar(QStringLiteral("SELECT id FROM %1 WHERE %2=? AND %3 IS NOT 7 ORDER BY id LIMIT 1 OFFSET ?")
                          .arg(ledger().table, ledger().dateColumn, ledger().balanceColumn),
                      {date, n})
            .toLongLong();
    }
    void recompute(const QString& date, qint64 id)
    {
        bracketed([&] { ledger().recompute(db(), ledger().key, date, id); });
    }
    QString balances()
    {
        QString all = scalar(QStringLiteral("SELECT group_concat(coalesce(%2,'-'), ' ') FROM (SELECT %2 FROM %1 ORDER BY id)")
                                 .arg(ledger().table, ledger().balanceColumn));
        if (ledger().master) all += " | " + scalar(ledger().master);
        return all;
    }
};

// Whatever the change, the balances a recompute from its row leaves are those of a recompute
// over the key's whole history, the change did leave stale balances to put right, and the rows
// the balance leaves out are left alone.
TEST_P(RunStartTest, FromTheChangedRowGivesWhatAFullRecomputeGives)
{
    const RunCase& c = std::get<1>(GetParam());
    fill();
    qint64 from = 0;
    switch (c.change) {
    case Change::Insert: from = insert(c.date, 9); break;
    case Change::Edit:
        from = nthOfDay(c.date, c.nthOfDay);
        execSql(db(), QStringLiteral("UPDATE %1 SET %2=%2+50 WHERE id=?").arg(ledger().table, ledger().amountColumn), {from});
        break;
    case Change::Delete:
        from = nthOfDay(c.date, c.nthOfDay);
        execSql(db(), QStringLiteral("DELETE FROM %1 WHERE id=?").arg(ledger().table), {from});
        break;
    case Change::WholeDay:
        execSql(db(), QStringLiteral("UPDATE %1 SET %2=%2+50 WHERE id=?").arg(ledger().table, ledger().amountColumn), {nthOfDay(c.date, 1)});
        break;
    }
    const QString stale = balances();
    recompute(c.date, from);
    const QString fromRow = balances();
    recompute("", 0);
    EXPECT_EQ(fromRow, balances());
    EXPECT_NE(stale, balances());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=7").arg(ledger().table, ledger().balanceColumn)), "3");
}

INSTANTIATE_TEST_SUITE_P(Balances, RunStartTest, ::testing::Combine(::testing::ValuesIn(balanceLedgers), ::testing::Values(
    RunCase{"till_sale_after_the_days_rows", Change::Insert, "2026-12-05"},
    RunCase{"back_dated_before_every_row", Change::Insert, "2026-11-28"},
    RunCase{"back_dated_into_a_day_with_rows_before_and_after", Change::Insert, "2026-12-03"},
    RunCase{"back_dated_onto_a_day_of_its_own", Change::Insert, "2026-12-04"},
    RunCase{"edit_of_a_middle_row_of_its_day", Change::Edit, "2026-12-03", 1},
    RunCase{"edit_of_the_last_row_of_all", Change::Edit, "2026-12-05", 0},
    RunCase{"cancel_of_the_first_row_of_a_day", Change::Delete, "2026-12-03", 0},
    RunCase{"cancel_of_the_first_row_of_all", Change::Delete, "2026-12-01", 0},
    RunCase{"whole_day_from_id_0", Change::WholeDay, "2026-12-01"})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

// The query plan of every statement `step` runs, one line per step of a plan.
QStringList plansOf(Db& db, const std::function<void()>& step)
{
    QStringList statements;
    sqlite3_trace_v2(
        db.handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* list, void*, void* sql) {
            // A trigger's statements are announced as a comment.
            if (const char* text = static_cast<const char*>(sql); std::strncmp(text, "--", 2) != 0)
                static_cast<QStringList*>(list)->append(QString::fromUtf8(text));
            return 0;
        },
        &statements);
    step();
    sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
    QStringList plans;
    for (const QString& sql : statements) {
        sqlite3_stmt* plan = nullptr;
        if (sqlite3_prepare_v2(db.handle(), ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &plan, nullptr) != SQLITE_OK) continue;
        while (sqlite3_step(plan) == SQLITE_ROW) plans << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
        sqlite3_finalize(plan);
    }
    return plans;
}

class RunSeekTest : public ShopFixture, public ::testing::WithParamInterface<BalanceLedger> {};

// A sale in the middle of a busy day: the recompute finds its run's start and the balance before
// it by a search on (keys, date, id), neither ranging over the whole day nor sorting.
TEST_P(RunSeekTest, RecomputeSeeksItsRunStartOnKeysDateAndId)
{
    const BalanceLedger& l = GetParam();
    for (int i = 0; i < 3; ++i) execSql(db(), l.insert, {l.key, "2026-12-03", 1});
    const qint64 middle = scalar(QStringLiteral("SELECT max(id) FROM %1").arg(l.table)).toLongLong() - 1;
    QStringList plans;
    bracketed([&] { plans = plansOf(db(), [&] { l.recompute(db(), l.key, "2026-12-03", middle); }); });
    const QRegularExpression dateAlone(QStringLiteral("\\b%1[<>]").arg(l.dateColumn));
    int searches = 0;
    for (const QString& p : plans) {
        EXPECT_FALSE(p.contains("TEMP B-TREE")) << p.toStdString();
        if (!p.contains(QLatin1String(l.table))) continue;
        EXPECT_TRUE(p.startsWith("SEARCH")) << p.toStdString();
        EXPECT_FALSE(p.contains(dateAlone)) << p.toStdString();
        if (p.contains(QStringLiteral("(%1,rowid)").arg(l.dateColumn))) ++searches;
    }
    // The run's start and the row before it.
    EXPECT_GE(searches, 2) << plans.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Balances, RunSeekTest, ::testing::ValuesIn(balanceLedgers),
                         [](const auto& info) { return std::string(info.param.name); });

struct CostCase {
    const char* name;
    std::vector<const char*> setup;
    const char* date;
    double expected;
};
TARV_PRINTS_AS_NAME(CostCase)

class CostLookupTest : public ShopFixture, public ::testing::WithParamInterface<CostCase> {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        execSql(db(), "INSERT INTO qvd_goods (g_sn, g_name, g_jj, g_pjjj, g_gdcbj) VALUES ('G1', '苹果', 8, 9.125, 0)");
        execSql(db(), "INSERT INTO qvd_goodslist (g_sn, ck_sn, gl_flag, gl_kdrq, gl_pjjj) VALUES ('G1', '100001', 'cj', '2026-12-05', 11)");
        execSql(db(), "INSERT INTO qvd_goodslist (g_sn, ck_sn, gl_flag, gl_kdrq, gl_pjjj) VALUES ('G1', '100001', 'cj', '2026-12-10', 12)");
    }
};

TEST_P(CostLookupTest, CostProposedForALine)
{
    for (const char* sql : GetParam().setup) execSql(db(), sql);
    reloadSettings();
    EXPECT_DOUBLE_EQ(getCostPriceAt(db(), s, "G1", "100001", GetParam().date), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Costs, CostLookupTest, ::testing::Values(
    CostCase{"latest_row_up_to_the_date", {}, "2026-12-07", 11},
    CostCase{"row_of_the_date_itself", {}, "2026-12-10", 12},
    CostCase{"before_the_first_row_takes_the_first_after", {}, "2026-12-01", 11},
    CostCase{"fixed_goods_cost_wins", {"UPDATE qvd_goods SET g_gdcbj=1"}, "2026-12-07", 8},
    CostCase{"zero_average_falls_to_the_stock_cost", {"UPDATE qvd_goodslist SET gl_pjjj=0", "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_cbj) VALUES ('G1', '100001', 10.5)"}, "2026-12-07", 10.5},
    CostCase{"fixed_cost_setting_skips_the_ledger", {"UPDATE qvd_xtcs SET cs_cs009=1", "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_cbj) VALUES ('G1', '100001', 10.5)"}, "2026-12-07", 10.5},
    CostCase{"nothing_but_the_goods_average", {"DELETE FROM qvd_goodslist"}, "2026-12-07", 9.13}),
    [](const auto& info) { return std::string(info.param.name); });

// The costs of many pairs, read by one statement, are those of one pair at a time.
TEST_F(CostLookupTest, ManyPairsCostWhatEachCostsAlone)
{
    execSql(db(), "INSERT INTO qvd_goods (g_sn, g_name, g_jj, g_pjjj, g_gdcbj) VALUES ('G2', '梨', 5, 6, 1), ('G3', '桃', 0, 4.5, 0)");
    execSql(db(), "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_cbj) VALUES ('G1', '100002', 7), ('G3', '100001', NULL)");
    const char* pairs = "SELECT column1 AS g_sn, column2 AS ck_sn, column3 AS k FROM "
                        "(VALUES ('G3', '100001', 4), ('G1', '100001', 1), ('G1', '100002', 2), ('G2', '100001', 3), ('G9', '100001', 5))";
    const CostsAtDate c = costsAtDate(s, pairs, {}, "2026-12-07");
    RowSet rs = openSelect(db(), "WITH " + c.with + " SELECT k, cost FROM costs ORDER BY k", c.values);
    QStringList costs;
    while (rs.next()) costs << QString::number(rs.number("cost"));
    EXPECT_EQ(costs.join(' '), "11 7 5 4.5 0");
    for (const auto& [goods, warehouse] : {std::pair{"G1", "100001"}, {"G1", "100002"}, {"G2", "100001"}, {"G3", "100001"}})
        EXPECT_DOUBLE_EQ(getCostPriceAt(db(), s, goods, warehouse, "2026-12-07"),
                         costs.value(QStringList{"G1100001", "G1100002", "G2100001", "G3100001"}.indexOf(QString(goods) + warehouse)).toDouble())
            << goods << warehouse;
}

TEST_F(CostLookupTest, LedgerAverageAndExchangeCost)
{
    execSql(db(), "INSERT INTO qvd_goodslist (g_sn, ck_sn, gl_flag, gl_kdrq, gl_pjjj) VALUES ('G1', '100001', 'qc', '2026-12-10', 99)");
    const QString qcId = scalar("SELECT max(id) FROM qvd_goodslist");
    // A row of the same date with a smaller id, not an opening row.
    EXPECT_DOUBLE_EQ(getLedgerAverageCost(db(), s, "G1", "100001", "2026-12-10", qcId), 12);
    EXPECT_DOUBLE_EQ(getLedgerAverageCost(db(), s, "G1", "100001", "2026-12-10", "1"), 11);
    EXPECT_DOUBLE_EQ(getLedgerAverageCost(db(), s, "G1", "100001", "2026-12-01", "0"), 11);
    EXPECT_DOUBLE_EQ(getExchangeCostPrice(db(), s, "G1", "100001"), 9.13);
    execSql(db(), "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_cbj) VALUES ('G1', '100001', 10.5)");
    EXPECT_DOUBLE_EQ(getExchangeCostPrice(db(), s, "G1", "100001"), 10.5);
}

} // namespace
