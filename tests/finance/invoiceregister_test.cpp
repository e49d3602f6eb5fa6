/*
 * Tests the invoice register's functions directly against the database, for customers and for
 * suppliers. A ledger row adds its payable to the party's running balance and takes its invoiced
 * amount off; a row counts once it is audited, and until then it belongs to the waiting list. The
 * fixture writes document rows by SQL, makes entries through the register, and turns query results
 * into short strings such as "XS10=100 XP12=70". The tests run one operation after another and
 * compare those strings, the current balance and the refusal text. An empty refusal means that the
 * operation went through.
 */
#include "finance/invoiceregister.h"
#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "foundation/posting/accounts.h"
#include "tests/support/document_builders.h"
#include "tests/support/named.h"
#include "tests/support/scripted.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace tarv;
using finance::InvoiceFilter;
using finance::InvoiceSide;

class InvoiceRegisterTest : public test::DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // Audit dates and the day stamped on a row come from this clock, so it is fixed for every
        // test.
        s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
    }

    // A ledger row as the audit of a document writes it, its party recomputed.
    qint64 documentRow(const InvoiceSide& side, const QString& number, const QString& date, double payable,
                       const QString& party = QStringLiteral("100001"), const QString& staff = QStringLiteral("100001"))
    {
        // The row is written as already audited with nothing invoiced yet, so its whole payable
        // counts. The kind is cut from the first two letters of the number, and an empty number
        // gives an empty kind.
        execSql(db(),
                "INSERT INTO qvd_fpdjb (gl_djh, fp_rq, fp_no, fp_yfje, fp_kpje, fp_qcje, fp_ljje, fp_sfje, fp_flag, fp_type, fp_djlx, fp_djtxt, "
                "fp_note, fp_ghskh, fp_check, fp_checker, fp_chkrq, u_sn, a_name) VALUES (?, ?, '', ?, 0, 0, 0, 0, 1, ?, ?, '单据', '', ?, 1, 'admin', ?, ?, 'admin')",
                {number, date, payable, side.partyKind, number.left(2), party, date, staff});
        // Read before the recomputation runs any statement of its own on the connection.
        const qint64 id = scalar("SELECT last_insert_rowid()").toLongLong();
        // The balances are redone from the row's date on, so rows may be added out of order: 40
        // dated 2026-11-01 lifts an existing row of 2026-12-06 from 1 to 41.
        bracketed([&] { foundation::recomputeInvoiceBalances(db(), party, side.partyKind, date); });
        return id;
    }
    // The audited flag decides whether the entry goes straight into the ledger or waits. A refusal
    // is reported as a failure, but the test carries on with the returned number.
    QString entry(const InvoiceSide& side, double amount, const QString& date, bool audited, const QString& party = QStringLiteral("100001"))
    {
        const finance::InvoiceResult r =
            finance::addInvoiceEntry(db(), s, side, {.party = party, .date = date, .staff = "100001", .invoiceNo = " F1 ", .note = "", .amount = amount},
                                     audited);
        EXPECT_TRUE(r.ok()) << r.refusal.toStdString();
        return r.number;
    }
    // Needs a number that one row carries. A row with an empty number is addressed by the id that
    // documentRow returned.
    qint64 idOf(const QString& number) { return scalar("SELECT id FROM qvd_fpdjb WHERE gl_djh=?", {number}).toLongLong(); }

    // A row as "XP12=60": the kind and the day of its number (the opening row by its text), then the amount.
    static QString shortName(const QString& number, const QString& text)
    {
        // In XP26121210001 the letters are followed by year, month and day, so two characters from
        // position 6 give the day and the result is XP12. The month is dropped: XS26111010001
        // becomes XS10.
        return number.isEmpty() ? text : number.left(2) + number.mid(6, 2);
    }
    // Keeps the order in which the query returns its rows, so a comparison checks sorting as well
    // as amounts.
    QString list(const finance::InvoiceQuery& q, const char* amount)
    {
        QStringList out;
        foundation::RowSet rows = foundation::openSelect(db(), q.sql, q.params);
        while (rows.next())
            out << shortName(rows.text("gl_djh"), rows.text("fp_djtxt")) + "=" + QString::number(rows.number(QLatin1String(amount)));
        return out.join(' ');
    }
    QString waiting(const InvoiceSide& side, InvoiceFilter f = {})
    {
        // A filter without a start date is replaced as a whole, so a party or key has to come
        // together with its dates.
        if (f.from.isEmpty()) f = month();
        // The waiting list is compared by the invoiced amount of each row, while the ledger below
        // is compared by the running balance.
        return list(finance::waitingDetailQuery(side, f), "fp_kpje");
    }
    QString ledger(const InvoiceSide& side, InvoiceFilter f = {})
    {
        if (f.from.isEmpty()) f = month();
        return list(finance::ledgerDetailQuery(side, f), "fp_ljje");
    }
    // One group per party, its code first and then the requested columns in the given order, as in
    // "100001/107/10/0/117".
    QString summary(const finance::InvoiceQuery& q, const QStringList& columns)
    {
        QStringList out;
        foundation::RowSet rows = foundation::openSelect(db(), q.sql, q.params);
        while (rows.next()) {
            QStringList v{rows.text("fp_ghskh")};
            for (const QString& c : columns) v << QString::number(rows.number(c));
            out << v.join('/');
        }
        return out.join(' ');
    }
    static InvoiceFilter month() { return {.from = "2026-12-01", .to = "2026-12-31"}; }
    QString balance(const InvoiceSide& side, const QString& party = QStringLiteral("100001"))
    {
        return finance::currentInvoiceBalance(db(), side, party);
    }
    // The refusal expected when a row is no longer in the state that the operation needs.
    QString changed() { return QString::fromUtf8(foundation::changedMeanwhileText); }
};

// Holds the function that returns the side, which the test calls when it runs.
struct SideCase {
    const char* name;
    const InvoiceSide& (*side)();
};
TARV_PRINTS_AS_NAME(SideCase)

class InvoiceStates : public InvoiceRegisterTest, public ::testing::WithParamInterface<SideCase> {};

// Every move of the state table over one party, the lists and the balance after each.
TEST_P(InvoiceStates, EachStepMovesTheRowAndTheBalances)
{
    const InvoiceSide& side = GetParam().side();
    // The two-letter kinds of an entry and of a document that takes an invoice, so the same
    // expectations serve both sides.
    const QString xp = QLatin1String(side.prefix), doc = QLatin1String(side.registrable);
    const qint64 document = documentRow(side, doc + "26121010001", "2026-12-10", 100);
    // Set by the first step and used by later ones through the capture by reference, which ties
    // the steps to their order.
    qint64 waitingEntry = 0;

    // The expected strings are built with the table, while act runs later in the loop. A step
    // without a refusal text is expected to succeed.
    struct Step {
        const char* name;
        std::function<QString()> act; // the refusal, empty when it went through
        QString waiting, ledger, balance, refusal = {};
    };
    // The document starts the balance at 100. The waiting 30 leaves it there, and the 20 audited
    // on saving takes it to 80.
    const std::vector<Step> steps = {
        {"entry_waiting", [&] { waitingEntry = idOf(entry(side, 30, "2026-12-12", false)); return QString(); },
         xp + "12=30", doc + "10=100", "100"},
        {"entry_audited_on_save", [&] { entry(side, 20, "2026-12-13", true); return QString(); },
         xp + "12=30", doc + "10=100 " + xp + "13=80", "80"},
        {"modify_redates", [&] {
             // The entry moves to the 11th and from 30 to 40, but keeps its number. It is
             // therefore still listed as the 12th, the day in the number. Once audited it gives
             // 100 - 40 = 60, and the entry of the 13th then 60 - 20 = 40.
             return finance::modifyInvoiceEntry(db(), s, side, waitingEntry,
                                                {.date = "2026-12-11", .staff = "100001", .invoiceNo = "F9", .note = "改", .amount = 40}).refusal; },
         xp + "12=40", doc + "10=100 " + xp + "13=80", "80"},
        {"delete_audited_refused", [&] { return finance::deleteInvoiceEntry(db(), side, idOf(xp + "26121310001")).refusal; },
         xp + "12=40", doc + "10=100 " + xp + "13=80", "80", changed()},
        {"delete_waiting", [&] {
             // Makes a further entry and deletes it while it waits, so the lists and the balance
             // must come out as they were.
             const qint64 extra = idOf(entry(side, 5, "2026-12-14", false));
             return finance::deleteInvoiceEntry(db(), side, extra).refusal; },
         xp + "12=40", doc + "10=100 " + xp + "13=80", "80"},
        {"audit_at_its_new_date", [&] { return finance::checkDj(db(), s, side, waitingEntry).refusal; },
         "", doc + "10=100 " + xp + "12=60 " + xp + "13=40", "40"},
        {"audit_again_refused", [&] { return finance::checkDj(db(), s, side, waitingEntry).refusal; },
         "", doc + "10=100 " + xp + "12=60 " + xp + "13=40", "40", changed()},
        {"exclude_document", [&] { return finance::excludeInvoiceRow(db(), side, document, doc + "26121010001").refusal; },
         doc + "10=0", xp + "12=-40 " + xp + "13=-60", "-60"},
        {"audit_document_back", [&] { return finance::checkDjAll(db(), s, side, {document}).refusal; },
         "", doc + "10=100 " + xp + "12=60 " + xp + "13=40", "40"},
        {"register_whole_amount", [&] {
             // Invoicing the full 100 brings the document to 0, so the entries of 40 and 20 leave
             // -40 and -60. These are the same balances the entries had while the document was
             // excluded.
             return finance::registerInvoice(db(), s, side, document, doc + "26121010001",
                                             {.staff = "100001", .invoiceNo = "A1", .invoiceDate = "2026-12-15", .amount = 100}).refusal; },
         "", doc + "10=0 " + xp + "12=-40 " + xp + "13=-60", "-60"},
        {"register_again_replaces", [&] {
             // The new amount replaces the earlier 100 and is not added to it: 100 - 50 = 50, then
             // 50 - 40 = 10 and 10 - 20 = -10.
             return finance::registerInvoice(db(), s, side, document, doc + "26121010001",
                                             {.staff = "100001", .invoiceNo = "A2", .invoiceDate = "2026-12-15", .amount = 50}).refusal; },
         "", doc + "10=50 " + xp + "12=10 " + xp + "13=-10", "-10"},
        {"recompute_repairs", [&] {
             // Spoils every stored balance. The recomputation with an empty party and a date
             // before all rows must bring back the figures of the step before.
             execSql(db(), "UPDATE qvd_fpdjb SET fp_ljje=999");
             finance::recomputeInvoices(db(), side, {}, "2000-01-01");
             return QString(); },
         "", doc + "10=50 " + xp + "12=10 " + xp + "13=-10", "-10"},
    };
    // Each step works on the state the one before it left, so after a failure the first step
    // reported is the one to look at.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(step.act(), step.refusal);
        EXPECT_EQ(waiting(side), step.waiting);
        EXPECT_EQ(ledger(side), step.ledger);
        EXPECT_EQ(balance(side), step.balance);
    }
    EXPECT_EQ(row("SELECT fp_no||'/'||fp_kprq||'/'||a_name FROM qvd_fpdjb WHERE id=?", {document}), "A2/2026-12-15/admin");
    // The changes made while the entry waited survive its audit. The audit date is the clock's
    // day, the 15th, not the entry's own date of the 11th.
    EXPECT_EQ(row("SELECT fp_no||'/'||fp_note||'/'||fp_checker||'/'||fp_chkrq FROM qvd_fpdjb WHERE id=?", {waitingEntry}), "F9/改/admin/2026-12-15");
}

INSTANTIATE_TEST_SUITE_P(Invoices, InvoiceStates,
                         ::testing::Values(SideCase{"customers", &finance::salesInvoices}, SideCase{"suppliers", &finance::purchaseInvoices}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InvoiceRegisterTest, AWaitingEntryKeepsAProvisionalBalanceThatItsAuditRewrites)
{
    const InvoiceSide& side = finance::salesInvoices();
    // The two documents alone give 100 and then 150. The entry is dated between them, so its audit
    // has to change the later row as well.
    documentRow(side, "XS26121010001", "2026-12-10", 100);
    documentRow(side, "XS26121410001", "2026-12-14", 50);
    const QString number = entry(side, 30, "2026-12-12", false);
    // 100 - 30 = 70 is stored while the entry still waits, although the ledger does not count it
    // yet.
    EXPECT_EQ(row("SELECT printf('%g', fp_ljje) FROM qvd_fpdjb WHERE gl_djh=?", {number}), "70");
    // No checker, no check date and the unaudited mark.
    EXPECT_EQ(row("SELECT fp_checker||'/'||fp_chkrq||'/'||fp_check FROM qvd_fpdjb WHERE gl_djh=?", {number}), "//0");
    const QString before = ledger(side);

    ASSERT_TRUE(finance::checkDj(db(), s, side, idOf(number)).ok());
    // From the entry on everything drops by 30, so the document of the 14th goes from 150 to 120.
    EXPECT_EQ(ledger(side), "XS10=100 XP12=70 XS14=120");
    // Excluding the row undoes its audit completely, and auditing it again through the list
    // variant gives the same ledger as before.
    ASSERT_TRUE(finance::excludeInvoiceRow(db(), side, idOf(number), number).ok());
    EXPECT_EQ(ledger(side), before);
    ASSERT_TRUE(finance::checkDjAll(db(), s, side, {idOf(number)}).ok());
    EXPECT_EQ(ledger(side), "XS10=100 XP12=70 XS14=120");
    // The creation is logged once, with the amount; the audits and the exclusion add no further
    // line of this text.
    EXPECT_EQ(row("SELECT count(*) FROM qvd_log WHERE log_note LIKE '增加开票，客户：%，金额：30'"), "1");
}

TEST_F(InvoiceRegisterTest, EntriesWithoutAmountOrEmployeeAreRefusedAndANegativeOneRaisesTheBalance)
{
    const InvoiceSide& side = finance::purchaseInvoices();
    // Asks for an audit on saving, so an accepted entry shows in the balance at once.
    const auto refusal = [&](double amount, const QString& staff) {
        return finance::addInvoiceEntry(db(), s, side, {.party = "100001", .date = "2026-12-12", .staff = staff, .amount = amount}, true).refusal;
    };
    EXPECT_EQ(refusal(0, "100001"), "开票金额不能为0！");
    EXPECT_EQ(refusal(10, ""), "经办人不能为空！");
    // Neither refused entry left a row behind.
    EXPECT_EQ(row("SELECT count(*) FROM qvd_fpdjb"), "0");
    EXPECT_EQ(refusal(-25, "100001"), "");
    // An invoiced amount is taken off, so -25 raises the balance from 0 to 25.
    EXPECT_EQ(balance(side), "25");
}

// A row to register an invoice on, the amount entered and the refusal expected, empty when it is
// accepted.
struct RegistrationCase {
    const char* name;
    const char* number; // of the row shown; "" for the opening row
    double amount;
    const char* refusal;
};
TARV_PRINTS_AS_NAME(RegistrationCase)

class InvoiceRegistrations : public InvoiceRegisterTest, public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(InvoiceRegistrations, OnlyADocumentOfTheKindTakesAnInvoice)
{
    const RegistrationCase& c = GetParam();
    const InvoiceSide& side = finance::salesInvoices();
    // A carried-forward row has no number. Dated before the month, it shows in the ledger as the
    // opening row with 70.
    const qint64 carried = documentRow(side, "", "2026-11-30", 70);
    execSql(db(), "UPDATE qvd_fpdjb SET fp_djtxt='数据结算结转' WHERE id=?", {carried});
    documentRow(side, "XS26121010001", "2026-12-10", 100);
    documentRow(side, "XT26121110001", "2026-12-11", -20);
    const QString number = QString::fromUtf8(c.number);
    // Without a number the row cannot be looked up, so the id kept from its creation is used.
    const qint64 id = number.isEmpty() ? carried : idOf(number);
    const QString before = ledger(side);

    const finance::InvoiceResult r =
        finance::registerInvoice(db(), s, side, id, number, {.staff = "100001", .invoiceDate = "2026-12-15", .amount = c.amount});
    EXPECT_EQ(r.refusal, QString::fromUtf8(c.refusal));
    // Before registration the rows stand at 70, 170 and 150. The amount comes off the sale and
    // everything after it: 60 gives 110 and 90, and 0 is accepted and changes nothing.
    if (r.ok()) EXPECT_EQ(ledger(side), QString("期初应开=70 XS10=%1 XT11=%2").arg(170 - c.amount).arg(150 - c.amount));
    else EXPECT_EQ(ledger(side), before);
}

INSTANTIATE_TEST_SUITE_P(
    Invoices, InvoiceRegistrations,
    ::testing::Values(RegistrationCase{"sale", "XS26121010001", 60, ""}, RegistrationCase{"sale_with_nothing", "XS26121010001", 0, ""},
                      RegistrationCase{"sale_negative", "XS26121010001", -1, "开票金额不能为负数！"},
                      RegistrationCase{"return", "XT26121110001", 10, "只能登记销售单的发票信息！"},
                      RegistrationCase{"opening_or_carried_forward", "", 10, "只能登记销售单的发票信息！"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InvoiceRegisterTest, RowsChangedMeanwhileAreLeftAsTheyAre)
{
    const InvoiceSide& side = finance::salesInvoices();
    const qint64 doc = documentRow(side, "XS26121010001", "2026-12-10", 100);
    const qint64 waitingEntry = idOf(entry(side, 30, "2026-12-12", false));
    // Another operator audits the entry and excludes the document.
    execSql(db(), "UPDATE qvd_fpdjb SET fp_check=1 WHERE id=?", {waitingEntry});
    // Both rows are now in the opposite state from the one the calls below need: the entry is
    // audited and the document is not.
    execSql(db(), "UPDATE qvd_fpdjb SET fp_check=0 WHERE id=?", {doc});
    // Taken after the changes by the other operator, so the comparison at the end covers just the
    // refused calls.
    const QString before = snapshot();

    EXPECT_EQ(finance::modifyInvoiceEntry(db(), s, side, waitingEntry, {.date = "2026-12-12", .staff = "100001", .amount = 5}).refusal, changed());
    EXPECT_EQ(finance::deleteInvoiceEntry(db(), side, waitingEntry).refusal, changed());
    EXPECT_EQ(finance::excludeInvoiceRow(db(), side, doc, "XS26121010001").refusal, changed());
    EXPECT_EQ(finance::registerInvoice(db(), s, side, doc, "XS26121010001", {.staff = "100001", .amount = 5}).refusal, changed());
    // The document is also unaudited, yet the text is the one about the empty number, so that
    // check comes before the one on the state.
    EXPECT_EQ(finance::excludeInvoiceRow(db(), side, doc, "").refusal, "单据号为空不能排除！");
    EXPECT_EQ(snapshot(), before);
}

TEST_F(InvoiceRegisterTest, OpeningRowsTakeTheLatestBalanceBeforeThePeriodAndIgnoreTheKey)
{
    const InvoiceSide& side = finance::salesInvoices();
    execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_jm, kh_forbid) VALUES ('100002', '乙客户', 'YKH', 0)");
    // Older than every period asked for below; it is what the opening row still holds when the
    // period starts in 2000.
    documentRow(side, "XS99123110001", "1999-12-31", 7);
    documentRow(side, "XS26111010001", "2026-11-10", 100);
    documentRow(side, "XS26120510001", "2026-12-05", 10);
    documentRow(side, "XS26120610001", "2026-12-06", 1, "100002");
    // Another opening only: shown in the detail, not in the summary.
    documentRow(side, "XS26110110001", "2026-11-01", 40, "100002");
    // Gives the key search one row to find, and that row belongs to the second customer.
    execSql(db(), "UPDATE qvd_fpdjb SET fp_note='找我' WHERE gl_djh='XS26120610001'");

    // The opening of the first customer is 7 + 100 = 107 and its December row 117. The second
    // customer opens with 40 and reaches 41.
    EXPECT_EQ(ledger(side), "期初应开=107 XS05=117 期初应开=40 XS06=41");
    // The key drops the row of the 5th, while both opening rows stay.
    EXPECT_EQ(ledger(side, {.from = "2026-12-01", .to = "2026-12-31", .key = "找我"}), "期初应开=107 期初应开=40 XS06=41");
    EXPECT_EQ(ledger(side, {.from = "2026-12-01", .to = "2026-12-31", .party = "100001"}), "期初应开=107 XS05=117");
    EXPECT_EQ(ledger(side, {.from = "2000-01-01", .to = "9999-12-31", .party = "100001"}), "期初应开=7 XS10=107 XS05=117");
    // The columns are opening, payable, invoiced and remaining: 107 + 10 - 0 = 117 and 40 + 1 - 0
    // = 41.
    EXPECT_EQ(summary(finance::ledgerSummaryQuery(side, month()), {"qcje", "yfje", "kpje", "wfje"}), "100001/107/10/0/117 100002/40/1/0/41");
    // Unlike the detail, the summary leaves out a party that has no row matching the key, even
    // though it has an opening balance.
    EXPECT_EQ(summary(finance::ledgerSummaryQuery(side, {.from = "2026-12-01", .to = "2026-12-31", .key = "找我"}), {"qcje", "yfje", "wfje"}),
              "100002/40/1/41");
    // No row falls into this period, so the summary is empty although both customers carry a
    // balance.
    EXPECT_EQ(summary(finance::ledgerSummaryQuery(side, {.from = "2026-12-07", .to = "2026-12-31"}), {"qcje"}), "");
}

TEST_F(InvoiceRegisterTest, ForbiddenPartiesAndRowsWithoutAnEmployeeStayInTheBalances)
{
    const InvoiceSide& side = finance::salesInvoices();
    execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_jm, kh_forbid) VALUES ('100002', '停用客户', 'TY', 1)");
    documentRow(side, "XS26120510001", "2026-12-05", 10);
    // Its employee code has no employee behind it. The detail leaves the row out, but its 5 still
    // counts.
    documentRow(side, "XS26120610001", "2026-12-06", 5, "100001", "999999");
    documentRow(side, "XS26120710001", "2026-12-07", 8, "100002");
    entry(side, 3, "2026-12-08", false, "100002");
    entry(side, 2, "2026-12-08", false, "100001");
    // The waiting entry of the first customer also loses its employee. The payable of 1 makes it
    // recognisable in the waiting summary below.
    execSql(db(), "UPDATE qvd_fpdjb SET u_sn='999999', fp_yfje=1 WHERE gl_djh LIKE 'XP%' AND fp_ghskh='100001'");

    EXPECT_EQ(ledger(side), "XS05=10");
    // 10 + 5 = 15, more than the one listed row shows.
    EXPECT_EQ(balance(side), "15");
    // The summary agrees with the balance and not with the detail; the forbidden customer does not
    // appear in it.
    EXPECT_EQ(summary(finance::ledgerSummaryQuery(side, month()), {"yfje", "wfje"}), "100001/15/15");
    // The forbidden customer's 8 is still found when its balance is asked for by code.
    EXPECT_EQ(balance(side, "100002"), "8");
    // One entry has no employee and the other belongs to a forbidden customer, so neither is
    // listed.
    EXPECT_EQ(waiting(side), "");
    // The waiting summary lists forbidden parties and rows without an employee too.
    EXPECT_EQ(summary(finance::waitingSummaryQuery(side, month()), {"yfje"}), "100001/1 100002/0");

    // Every balance is wiped, so the 8 found afterwards proves that a recomputation over all
    // parties includes forbidden ones.
    execSql(db(), "UPDATE qvd_fpdjb SET fp_ljje=0");
    finance::recomputeInvoices(db(), side, {}, "2000-01-01");
    EXPECT_EQ(balance(side, "100002"), "8");
}

// The sale flag picks the builder for the document and has to agree with the side and with the
// kind in the number.
struct PostedCase {
    const char* name;
    const InvoiceSide& (*side)();
    bool sale;
    const char* number;
    const char* shown;
};
TARV_PRINTS_AS_NAME(PostedCase)

class PostedDocuments : public InvoiceRegisterTest, public ::testing::WithParamInterface<PostedCase> {};

TEST_P(PostedDocuments, AnAuditedDocumentWaitsToBeInvoicedUntilItsAuditIsCancelled)
{
    const PostedCase& c = GetParam();
    // Switched on before the audit below, which is what writes the document into the invoice
    // ledger.
    setSetting("cs_kp=1");
    reloadSettings();
    const InvoiceSide& side = c.side();
    // Two pieces at 12 with nothing paid come to 24, the amount expected as payable and as still
    // to be invoiced.
    if (c.sale) salesDoc(c.number, {{"G1", 2, 12}}, {.paid = 0});
    else purchaseReceipt(c.number, {{"G1", 2, 12}}, {.paid = 0});
    test::YesToAll yes;
    ASSERT_TRUE(foundation::auditDocument(db(), s, c.number, yes));
    EXPECT_EQ(ledger(side), QString::fromUtf8(c.shown));
    EXPECT_EQ(summary(finance::ledgerSummaryQuery(side, month()), {"yfje", "wfje"}), "100001/24/24");

    // Cancelling the audit takes the document out of the ledger again, leaving it empty as it was
    // before.
    ASSERT_TRUE(foundation::cancelAudit(db(), s, c.number, yes));
    EXPECT_EQ(ledger(side), "");
}

INSTANTIATE_TEST_SUITE_P(Invoices, PostedDocuments,
                         ::testing::Values(PostedCase{"purchase_receipt", &finance::purchaseInvoices, false,
                                                      "CJ26121010001", "CJ10=24"},
                                           PostedCase{"sale", &finance::salesInvoices, true, "XS26121010001",
                                                      "XS10=24"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
