/*
 * Checks the customer and supplier ledgers against a small set of rows whose balances can be
 * worked out by hand. SetUp inserts movements with a running balance of 0 and then has
 * recomputePartnerBalances fill the balances in, which has to happen before a query reads them.
 * The view tests run the detail and the summary query on the same filter and compare both as one
 * line of text. The recompute tests spoil the stored balances on purpose and check what
 * recomputeLedger restores, leaves alone or rolls back.
 */
#include "finance/partnerledger.h"
#include "foundation/posting/accounts.h"
#include "foundation/posting/ledger.h"
#include "tests/finance/finance_fixture.h"
#include "tests/support/named.h"

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using namespace tarv::finance;
using foundation::execSql;

// Customers C1 to C3 and the forbidden C4 with ledger rows around December 2026:
//   C1 only before it: 100 owed on 11-05.
//   C2 50 owed on 11-10 (employee 100002), 30 owed and 10 paid on 11-20 (100001, so 70 at the
//      end of that day), in December 20 owed (100001) and 90 paid (100002): closing 0.
//   C3 only in it: 40 paid in advance, closing -40.
//   C4 forbidden, in and before it.
class PartnerLedgerTest : public test::FinanceFixture {
protected:
    void SetUp() override
    {
        FinanceFixture::SetUp();
        execSql(db(), "INSERT INTO qvd_user (u_sn, u_name, u_jy) VALUES ('100002', '李会计', 0)");
        for (const char* sn : {"C1", "C2", "C3", "C4"}) partner(sn, QString("客户") + sn, QString(sn) == "C4");
        row("C1", "2026-11-05", 100, 0);
        row("C2", "2026-11-10", 50, 0, "100002");
        // This row and the next share a date, so the order of insertion decides: the balance goes
        // to 80 and then to 70. Swapping them would change the opening balance the tests expect.
        row("C2", "2026-11-20", 30, 0);
        row("C2", "2026-11-20", 0, 10);
        row("C2", "2026-12-05 09:30:00", 20, 0, "100001", "XS26120500001");
        row("C2", "2026-12-06", 0, 90, "100002", "SK26120610001", "月结");
        row("C3", "2026-12-03", 0, 40);
        // C4 has a row on each side of 1 December, so a query that ignored the forbidden flag
        // would show it both as an opening and as a movement.
        row("C4", "2026-11-01", 5, 0);
        row("C4", "2026-12-01", 5, 0);
        // Only this pass gives k_ljje its values. C2 runs 50, 80, 70, 90, 0 in order of date and
        // then of insertion.
        bracketed([&] {
            for (const char* sn : {"C1", "C2", "C3", "C4"}) foundation::recomputePartnerBalances(db(), sn, "kh", "");
        });
    }

    // Any kind other than "kh" makes a supplier. The master balance starts at 0 and is right only
    // after a recompute.
    void partner(const QString& sn, const QString& name, bool forbidden = false, const char* kind = "kh")
    {
        if (QString(kind) == "kh")
            execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_forbid, kh_lwje, ck_sn) VALUES (?, ?, ?, 0, '-1')", {sn, name, forbidden ? 1 : 0});
        else
            execSql(db(), "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_forbid, ghs_lwje, ck_sn) VALUES (?, ?, ?, 0, '-1')",
                    {sn, name, forbidden ? 1 : 0});
    }
    // The running balance goes in as 0, so a test that adds rows must recompute the partner before
    // it reads balances.
    void row(const QString& partner, const QString& date, double owed, double paid, const QString& staff = "100001",
             const QString& number = {}, const QString& note = {}, const char* kind = "kh")
    {
        execSql(db(),
                "INSERT INTO qvd_ysyfk (k_type, k_ghskh, k_rq, k_qcje, k_yfje, k_sfje, k_yhje, k_ljje, u_sn, gl_djh, k_note, k_djtxt, k_flag) "
                "VALUES (?, ?, ?, 0, ?, ?, 0, 0, ?, ?, ?, '', 1)",
                {kind, partner, date, owed, paid, staff, number, note});
    }

    // One word per row: partner/dsort/opening/owed/paid/balance, or for the summary
    // partner:opening/owed/paid/closing.
    QString rows(const LedgerQuery& q, bool summary)
    {
        // dsort is 1 for an opening row and 2 for a movement of the period, so "C1/1/100/0/0/100"
        // reads as C1 opening with 100.
        const QString shape = summary ? "k_ghskh||':'||qcje||'/'||yfje||'/'||sfje||'/'||wfje"
                                      : "k_ghskh||'/'||dsort||'/'||k_qcje||'/'||k_yfje||'/'||k_sfje||'/'||k_ljje";
        // The query is wrapped as a subselect, so its parameters must go along with it. The
        // replace cuts ".0" wherever it stands, not only at the end of a number, so the amounts in
        // these tests have to be whole.
        return scalar("SELECT group_concat(w, ' ') FROM (SELECT " + shape + " AS w FROM (" + q.sql + "))", q.params).replace(".0", "");
    }
    LedgerFilter december() const
    {
        LedgerFilter f;
        f.from = "2026-12-01";
        // The end carries a time of day so that the row of 12-31 18:00 in the closing test still
        // falls inside the period.
        f.to = "2026-12-31 23:59:59";
        return f;
    }
};

struct ViewCase {
    const char* name;
    // Receives the December filter and returns it changed. A plain function pointer takes only
    // lambdas without captures.
    LedgerFilter (*filter)(LedgerFilter);
    const char* detail;
    const char* summary;
};
TARV_PRINTS_AS_NAME(ViewCase)

class PartnerLedgerViewTest : public PartnerLedgerTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(PartnerLedgerViewTest, DetailAndSummaryOfThePeriod)
{
    const ViewCase& c = GetParam();
    const LedgerFilter f = c.filter(december());
    EXPECT_EQ(rows(ledgerDetailQuery(customerLedger(), f), false), c.detail);
    EXPECT_EQ(rows(ledgerSummaryQuery(customerLedger(), f), true), c.summary);
}

// In the detail C2 opens with 70, rises by 20 to 90 and falls by 90 to 0, which the summary gives
// as 70/20/90/0. C1 shows its opening row in the detail, but without the all-partners box it is
// missing from the summary, having no movement in the period.
INSTANTIATE_TEST_SUITE_P(
    Ledger, PartnerLedgerViewTest,
    ::testing::Values(
        // C1 has rows only before the period; of C2's two rows on 11-20 the later one opens.
        ViewCase{"every_partner", [](LedgerFilter f) { return f; }, "C1/1/100/0/0/100 C2/1/70/0/0/70 C2/2/0/20/0/90 C2/2/0/0/90/0 C3/2/0/0/40/-40",
                 "C2:70/20/90/0 C3:0/0/40/-40"},
        ViewCase{"all_partners_box",
                 [](LedgerFilter f) {
                     // Only the summary changes: C1 joins it with 100/0/0/100, while the detail is
                     // the same as without the box.
                     f.allPartners = true;
                     return f;
                 },
                 "C1/1/100/0/0/100 C2/1/70/0/0/70 C2/2/0/20/0/90 C2/2/0/0/90/0 C3/2/0/0/40/-40", "C1:100/0/0/100 C2:70/20/90/0 C3:0/0/40/-40"},
        // No opening rows; the summary opens with C2's balance at the end of 11-10, the
        // employee's last day before the period.
        ViewCase{"one_employee",
                 [](LedgerFilter f) {
                     // The summary takes the last balance on this employee's own rows, 50, and
                     // only his movements: 50 + 0 - 90 = -40, although C2 really closes at 0. C1
                     // and C3 have no rows of his and stay out even with allPartners set.
                     f.staff = "100002";
                     f.allPartners = true;
                     return f;
                 },
                 "C2/2/0/0/90/0", "C2:50/0/90/-40"},
        // C2 closes at 0: its period rows go, its opening row stays.
        ViewCase{"closing_zero_hidden",
                 [](LedgerFilter f) {
                     // The summary loses C2 altogether, while the detail keeps the 70 it opened
                     // with.
                     f.nonZeroOnly = true;
                     f.allPartners = true;
                     return f;
                 },
                 "C1/1/100/0/0/100 C2/1/70/0/0/70 C3/2/0/0/40/-40", "C1:100/0/0/100 C3:0/0/40/-40"},
        ViewCase{"one_partner_and_key",
                 [](LedgerFilter f) {
                     // The key matches the note of the 12-06 payment only. The 20 owed on 12-05
                     // drops out of the sums, so the summary ends at 70 + 0 - 90 = -20 and not at
                     // the real 0.
                     f.partner = "C2";
                     f.key = "月结";
                     return f;
                 },
                 "C2/1/70/0/0/70 C2/2/0/0/90/0", "C2:70/0/90/-20"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PartnerLedgerTest, AnOperatorBoundToWarehousesSeesOnlyTheirPartners)
{
    execSql(db(), "UPDATE qvd_khxx SET ck_sn='100001' WHERE kh_sn='C1'");
    // C2 and C3 both have December rows, so only the warehouse can keep them out of the two
    // results.
    execSql(db(), "UPDATE qvd_khxx SET ck_sn='999999' WHERE kh_sn IN ('C2', 'C3')");
    LedgerFilter f = december();
    f.boundOperator = "100001"; // listed in the seeded warehouse 100001
    f.allPartners = true;
    EXPECT_EQ(rows(ledgerDetailQuery(customerLedger(), f), false), "C1/1/100/0/0/100");
    EXPECT_EQ(rows(ledgerSummaryQuery(customerLedger(), f), true), "C1:100/0/0/100");
}

// The supplier side's opening rows as its two-step way had them: the ids of every supplier's
// opening row gathered first, then those rows taken.
TEST_F(PartnerLedgerTest, TheSupplierSideOpensWithTheRowsOfTheTwoStepWay)
{
    for (const char* sn : {"S1", "S2", "S3"}) partner(sn, QString("供货商") + sn, false, "ghs");
    // S1 has two rows on 11-30; the later one opens with 300 - 100 + 50 = 250. S2 opens with 80.
    // S3 has nothing before December and so must give no opening row.
    const struct {
        const char* partner;
        const char* date;
        double owed, paid;
    } moves[] = {{"S1", "2026-10-01", 300, 0},    {"S1", "2026-11-30", 0, 100}, {"S1", "2026-11-30", 50, 0},
                 {"S2", "2026-11-02", 80, 0},      {"S2", "2026-12-02", 0, 80},  {"S3", "2026-12-09", 60, 0}};
    for (const auto& m : moves) row(m.partner, m.date, m.owed, m.paid, "100001", {}, {}, "ghs");
    bracketed([&] {
        for (const char* sn : {"S1", "S2", "S3"}) foundation::recomputePartnerBalances(db(), sn, "ghs", "");
    });

    const LedgerQuery q = ledgerDetailQuery(supplierLedger(), december());
    // The id is compared along with the balance, so a different row that happens to hold the same
    // balance would not pass.
    const QString opening = scalar("SELECT group_concat(id||':'||k_ljje||':'||ghs_name, ' ') FROM (" + q.sql + ") WHERE dsort=1", q.params);
    QStringList twoStep;
    for (const char* sn : {"S1", "S2", "S3"}) {
        // The id breaks a tie of dates, so the row entered last wins. A supplier without earlier
        // rows gives an empty id and is skipped.
        const QString id = scalar("SELECT id FROM qvd_ysyfk WHERE k_type='ghs' AND k_ghskh=? AND k_rq<'2026-12-01' ORDER BY k_rq DESC, id DESC LIMIT 1", {sn});
        if (!id.isEmpty()) twoStep << scalar("SELECT y.id||':'||y.k_ljje||':'||g.ghs_name FROM qvd_ysyfk y JOIN qvd_ghsxx g ON g.ghs_sn=y.k_ghskh WHERE y.id=?", {id});
    }
    EXPECT_EQ(opening, twoStep.join(' '));
    EXPECT_EQ(twoStep.size(), 2);
}

// Opening + increase − settlement = closing for every partner, and the closing is the last
// balance of the detail, after documents entered back-dated and a cancel's reversal rows.
TEST_F(PartnerLedgerTest, OpeningPlusIncreaseLessSettlementIsTheClosingOfEveryPartner)
{
    // The row's id is higher than that of C3's December payment but its date is earlier, so it
    // must count in the opening: 25 - 40 = -15.
    row("C3", "2026-11-28", 25, 0, "100001", "XS26112800001"); // entered after December's rows
    row("C2", "2026-12-08", 40, 0, "100001", "XS26120800001");
    // The cancel is a negative increase, not a settlement: C2's increase stays 20 + 40 - 40 = 20
    // and its settlement 90.
    row("C2", "2026-12-09", -40, 0, "100001", "XS26120800001"); // its cancel
    row("C1", "2026-12-31 18:00:00", 0, 15);
    bracketed([&] {
        // The start is the earliest of the new dates, so the balances behind each of the added
        // rows are rewritten.
        for (const char* sn : {"C1", "C2", "C3"}) foundation::recomputePartnerBalances(db(), sn, "kh", "2026-11-28");
    });
    LedgerFilter f = december();
    f.allPartners = true;
    const LedgerQuery summary = ledgerSummaryQuery(customerLedger(), f);
    const LedgerQuery detail = ledgerDetailQuery(customerLedger(), f);
    // The sums are floating point, so a tiny rest is tolerated.
    EXPECT_EQ(scalar("SELECT count(*) FROM (" + summary.sql + ") WHERE abs(qcje+yfje-sfje-wfje)>1e-9", summary.params), "0");
    for (const char* sn : {"C1", "C2", "C3"}) {
        // The partner's placeholder stands behind those of the wrapped query, so its value must be
        // appended last.
        const QString closing = scalar("SELECT wfje FROM (" + summary.sql + ") WHERE k_ghskh=?", summary.params + foundation::SqlParams{sn});
        const QString last = scalar("SELECT k_ljje FROM (" + detail.sql + ") WHERE k_ghskh=? ORDER BY k_rq DESC, dsort DESC, id DESC LIMIT 1",
                                    detail.params + foundation::SqlParams{sn});
        EXPECT_DOUBLE_EQ(closing.toDouble(), last.toDouble()) << sn;
        // The master balance is the third figure that has to agree, next to the summary and the
        // detail.
        EXPECT_DOUBLE_EQ(closing.toDouble(), foundation::getPartnerBalance(db(), s, sn, "kh").toDouble()) << sn;
    }
    EXPECT_EQ(rows(summary, true), "C1:100/0/15/85 C2:70/20/90/0 C3:25/0/40/-15");
}

class PartnerRecomputeTest : public PartnerLedgerTest {
protected:
    QString balances() { return scalar("SELECT group_concat(k_ghskh||'='||k_ljje, ' ') FROM (SELECT * FROM qvd_ysyfk ORDER BY id)"); }
    QString masters() { return scalar("SELECT group_concat(kh_sn||'='||kh_lwje, ' ') FROM (SELECT * FROM qvd_khxx ORDER BY id)"); }
    void spoil()
    {
        // Rows before 11-20 keep their right balances, because a recompute from that date builds
        // on the balance standing before it. Spoiling those too would leave it with a wrong start.
        execSql(db(), "UPDATE qvd_ysyfk SET k_ljje=k_ljje+7 WHERE k_rq>='2026-11-20'");
        execSql(db(), "UPDATE qvd_khxx SET kh_lwje=-1");
    }
};

TEST_F(PartnerRecomputeTest, RecomputingEveryPartnerRestoresTheBalancesAndTheMasterRows)
{
    const QString good = balances();
    const QString goodMasters = masters();
    spoil();
    std::vector<std::pair<int, int>> steps;
    // An empty partner means all of them. The callback returns true to go on; the last test
    // returns false to stop the run.
    recomputeLedger(db(), customerLedger(), {}, "2026-11-20", [&](int done, int total) {
        steps.emplace_back(done, total);
        return true;
    });
    EXPECT_EQ(balances(), good);
    EXPECT_EQ(masters(), goodMasters);
    const int customers = scalar("SELECT count(*) FROM qvd_khxx").toInt();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), std::make_pair(customers, customers));
}

TEST_F(PartnerRecomputeTest, OnePartnerFromADateAfterItsRowsKeepsThemAndTakesItsLastBalance)
{
    execSql(db(), "UPDATE qvd_khxx SET kh_lwje=-1");
    const QString before = balances();
    // C1's only row is of 11-05, so no row is rewritten, but the master balance is still taken
    // from that row. C2 was not asked for and keeps its -1.
    recomputeLedger(db(), customerLedger(), "C1", "2026-12-20");
    EXPECT_EQ(balances(), before);
    EXPECT_EQ(scalar("SELECT kh_lwje FROM qvd_khxx WHERE kh_sn='C1'"), "100");
    EXPECT_EQ(scalar("SELECT kh_lwje FROM qvd_khxx WHERE kh_sn='C2'"), "-1");
}

TEST_F(PartnerRecomputeTest, AFailureOrAStopMidwayLeavesEveryRowAsBefore)
{
    // More partners than one batch, so the failure comes after rows were rewritten.
    for (int i = 0; i < 600; ++i) partner(QString("D%1").arg(i, 4, 10, QChar('0')), "批量");
    spoil();
    const QString spoilt = balances() + masters();
    // D0500 comes late among the 600 added partners, whose numbers are padded with zeros to sort
    // in the order of counting. The trigger fails the update of its master row, and the work done
    // before it must be undone as well.
    execSql(db(), "CREATE TRIGGER fail_late BEFORE UPDATE ON qvd_khxx WHEN NEW.kh_sn='D0500' BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_THROW(recomputeLedger(db(), customerLedger(), {}, "2026-11-01"), foundation::DbError);
    EXPECT_EQ(balances() + masters(), spoilt);
    // Without the trigger only the callback can end the second run, once 250 partners are done.
    execSql(db(), "DROP TRIGGER fail_late");
    EXPECT_THROW(recomputeLedger(db(), customerLedger(), {}, "2026-11-01", [](int done, int) { return done < 250; }), foundation::WalkStopped);
    EXPECT_EQ(balances() + masters(), spoilt);
}

} // namespace
