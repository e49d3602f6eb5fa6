// Customers and suppliers, both through the same cases: the opening entry and the balance the
// engine gives, numbers coming back after a delete, the built-in partner, what stops a delete,
// the opening amount as typed, and the list windows driven through their widgets.
#include "tests/masterdata/masterdata_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/accounts.h"
#include "masterdata/masterdata.h"
#include "masterdata/partnerlist.h"
#include "masterdata/partners.h"
#include "tests/support/named.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace tarv::test {

using namespace masterdata;

namespace {

// The suites instantiated with ValuesIn(bothKinds) run each of their cases once per entry, and
// kindName turns the entry into the suffix of the test name.
const PartnerKind* const bothKinds[] = {&supplierKind, &customerKind};

// Books an income row on the cash account for the given party. The row and the balances recomputed
// from it share one transaction, so neither is committed without the other.
void cashRow(foundation::Db& db, const QString& date, const QString& number, const QString& partyNo, const QString& partyName, double amount)
{
    foundation::posting::CashRow r;
    r.date = date, r.number = number, r.kind = QStringLiteral("其他收入"), r.partyNo = partyNo, r.partyName = partyName;
    r.account = QStringLiteral("现金"), r.amount = amount;
    foundation::Transaction t(db);
    // The insert is an argument of the recompute, so it runs first and the recompute already finds
    // the new row.
    foundation::recomputeCashBalances(db, r.account, r.date, foundation::posting::insertCashRow(db, r));
    t.commit();
}

std::string kindName(const ::testing::TestParamInfo<const PartnerKind*>& info)
{
    return info.param->customer ? "customer" : "supplier";
}

// Table, column and message texts are taken from the kind, so a test body branches only where the
// two sides really differ. The helpers are public because the lambdas in `movements` call them
// from outside the class; database() hands them the connection for the same reason.
class PartnersWork : public MasterdataFixture, public ::testing::WithParamInterface<const PartnerKind*> {
public:
    const PartnerKind& k() const { return *GetParam(); }
    foundation::Db& database() { return db(); }
    QString today() const { return s.clock.today(); }
    QString party() const { return QString::fromLatin1(k().party); }

    PartnerSaved add(const QString& name, const QString& opening = {})
    {
        PartnerInput in;
        in.name = name;
        in.opening = opening;
        return addPartner(db(), s, k(), in);
    }
    // For partners that must be accepted. A refusal is recorded with its text but does not stop
    // the test, which goes on with whatever number came back.
    QString added(const QString& name, const QString& opening = {})
    {
        const PartnerSaved r = add(name, opening);
        EXPECT_TRUE(r.ok()) << r.refusal.toStdString();
        return r.number;
    }
    // Reads one column of the partner's row. k().column() turns a shared name such as "lwje" into
    // the kind's own column. Identifiers cannot be bound as parameters, so they are spliced in and
    // only the number is bound. A partner that no longer exists reads as an empty string, which
    // the delete test relies on.
    QString field(const QString& number, const char* column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(k().column(column), QLatin1String(k().table), k().keyColumn()),
                      {number});
    }
    // Filters on the party kind as well as the number: customers and suppliers share these tables
    // and both are numbered from 100001, so the number alone could count the other side's rows.
    // The default table holds the ledger rows, "qvd_ysyfk_dj" the documents.
    int ledgerRows(const QString& number, const char* table = "qvd_ysyfk")
    {
        return scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE k_type=? AND k_ghskh=?").arg(QLatin1String(table)), {party(), number})
            .toInt();
    }
    // Asks the posting engine instead of reading the stored lwje column, so that a test can hold
    // the two against each other.
    double balance(const QString& number) { return foundation::getPartnerBalance(db(), s, number, party()).toDouble(); }
    int partners() { return scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(k().table))).toInt(); }

public:
    // A payment of 100 against the partner, booked as the finance windows book one.
    void payment(const QString& number)
    {
        foundation::posting::PartnerRow r;
        r.party = number, r.partyKind = party(), r.operatorName = s.operatorName;
        r.docKind = QStringLiteral("FK"), r.docText = QStringLiteral("付款"), r.date = s.clock.today();
        // Both values are fixed. The opening amount test counts on the 100, and a second call in
        // the same test would book another row under the same document number.
        r.number = QStringLiteral("FK26120110001"), r.paid = 100;
        bracketed([&] { foundation::posting::bookPartnerRow(db(), r); });
    }
};

// Follows one opening amount into the places it is kept: the partner row, the document and the
// ledger row. A negative amount and a zero are then tried in the same way.
TEST_P(PartnersWork, OpeningAmountIsAnAuditedDocumentAndTheLedgerRowTheBalanceComesFrom)
{
    const PartnerSaved r = add(QStringLiteral("东方公司"), QStringLiteral("1,200.00"));
    ASSERT_TRUE(r.ok());
    // 100001 is the built-in partner, so the first one added gets 100002.
    EXPECT_EQ(r.number, "100002");
    EXPECT_TRUE(r.ledgerNo.startsWith(QLatin1String(k().openingPrefix)));
    EXPECT_DOUBLE_EQ(field(r.number, "lwje").toDouble(), 1200);
    EXPECT_DOUBLE_EQ(balance(r.number), 1200);
    // The opening prefix is both the start of the document number and the stored document type.
    // Joining the columns turns the real amount into text, hence "1200.0" and not "1200".
    EXPECT_EQ(row("SELECT k_check || '|' || k_djlx || '|' || k_djtxt || '|' || k_ljje FROM qvd_ysyfk_dj WHERE gl_djh=?", {r.ledgerNo}),
              QStringLiteral("1|%1|%2|1200.0").arg(QLatin1String(k().openingPrefix), QString::fromUtf8(k().openingText)));
    // The ledger row carries the same gl_djh as the document, so ledgerNo finds both.
    EXPECT_EQ(row("SELECT k_ljje || '|' || k_fkfs || '|' || k_ghskh FROM qvd_ysyfk WHERE gl_djh=?", {r.ledgerNo}),
              QStringLiteral("1200.0|%1|%2").arg(QString::fromUtf8(k().openingText), r.number));

    const QString negative = added(QStringLiteral("西方公司"), QStringLiteral("-500"));
    EXPECT_DOUBLE_EQ(balance(negative), -500);
    EXPECT_DOUBLE_EQ(field(negative, "lwje").toDouble(), -500);

    // An opening of "0.00" is a valid number but leaves nothing to book: neither a document nor a
    // ledger row may appear.
    const QString none = added(QStringLiteral("南方公司"), QStringLiteral("0.00"));
    EXPECT_EQ(ledgerRows(none), 0);
    EXPECT_EQ(ledgerRows(none, "qvd_ysyfk_dj"), 0);
}

TEST_P(PartnersWork, ANumberFreedByADeleteComesBackWithoutTheOldLedger)
{
    const QString first = added(QStringLiteral("甲"), QStringLiteral("300"));
    ASSERT_EQ(deletePartner(db(), k(), first), QString());
    EXPECT_EQ(ledgerRows(first) + ledgerRows(first, "qvd_ysyfk_dj"), 0);
    // 甲 held 100002, the highest number, so 乙 gets it again. The balance of 0 below shows that the
    // 300 booked for 甲 did not pass to the new owner.
    EXPECT_EQ(added(QStringLiteral("乙")), first);
    EXPECT_DOUBLE_EQ(balance(first), 0);

    // Rows an older program left behind under the next number do not reach its new owner.
    execSql(db(), "INSERT INTO qvd_ysyfk (gl_djh, k_type, k_ghskh, k_yfje, k_ljje, k_rq, k_djtxt) VALUES ('OLD1', ?, '100003', 70, 70, '2020-01-01', '应付款')",
            {party()});
    // Were the leftover row kept, the partner would have two ledger rows. One row and a balance of
    // 50 show that only its own opening amount counts.
    const QString third = added(QStringLiteral("丙"), QStringLiteral("50"));
    EXPECT_EQ(third, "100003");
    EXPECT_EQ(ledgerRows(third), 1);
    EXPECT_DOUBLE_EQ(balance(third), 50);
}

// The refusal is checked through the query and through the delete itself, since a window may ask
// first and delete later. After that the same input goes to the built-in partner and to an
// ordinary one, to show which fields each of them accepts.
TEST_P(PartnersWork, TheBuiltInPartnerStaysAndKeepsItsScope)
{
    EXPECT_EQ(partnerDeleteRefusal(db(), k(), "100001"), QString::fromUtf8(k().builtInRefusal));
    EXPECT_EQ(deletePartner(db(), k(), "100001"), QString::fromUtf8(k().builtInRefusal));
    addWarehouse("100002", "二号库");
    PartnerInput in;
    in.name = QStringLiteral("零散客商");
    in.warehouseNo = QStringLiteral("100002");
    in.warehouseName = QStringLiteral("二号库");
    in.typeCode = QStringLiteral("1003");
    ASSERT_TRUE(modifyPartner(db(), k(), "100001", in).ok());
    EXPECT_EQ(field("100001", "name"), "零散客商");
    // The input named warehouse 100002, yet the row keeps -1 and 所有仓库. Only the name was taken
    // over.
    EXPECT_EQ(row(QStringLiteral("SELECT ck_sn || ck_name FROM %1 WHERE %2='100001'").arg(QLatin1String(k().table), k().keyColumn())),
              "-1所有仓库");
    // The input also asks for type 1003. The built-in customer has to stay a retail customer, type
    // 1000.
    if (k().customer) {
        EXPECT_EQ(row("SELECT kt_sn || kt_name FROM qvd_khxx WHERE kh_sn='100001'"), "1000零售客户");
    }
    // Any other partner takes the scope it is given.
    const QString other = added(QStringLiteral("丁"));
    ASSERT_TRUE(modifyPartner(db(), k(), other, in).ok());
    EXPECT_EQ(row(QStringLiteral("SELECT ck_sn FROM %1 WHERE %2=?").arg(QLatin1String(k().table), k().keyColumn()), {other}), "100002");
}

// One way a partner can leave traces beyond its opening entry. `make` gets the fixture as an
// argument, so the same entry serves customers and suppliers.
struct Movement {
    const char* name;
    bool busy; // refused as having done business, not merely as having movements
    std::function<void(PartnersWork&, const QString& number)> make;
};
TARV_PRINTS_AS_NAME(Movement)

const Movement movements[] = {
    {"sale_or_receipt", true,
     [](PartnersWork& t, const QString& n) {
         // Only the partner number is filled in, so the refusal must come from that column alone.
         if (t.k().customer) execSql(t.database(), "INSERT INTO qvd_posxsd (kh_sn) VALUES (?)", {n});
         else execSql(t.database(), "INSERT INTO qvd_jhd (ghs_sn) VALUES (?)", {n});
     }},
    {"return_document", false,
     [](PartnersWork& t, const QString& n) {
         if (t.k().customer) execSql(t.database(), "INSERT INTO qvd_xsthd (kh_sn) VALUES (?)", {n});
         else execSql(t.database(), "INSERT INTO qvd_thd (ghs_sn) VALUES (?)", {n});
     }},
    {"ledger_payment", false, [](PartnersWork& t, const QString& n) { t.payment(n); }},
    {"cash_row", false,
     [](PartnersWork& t, const QString& n) {
         // Tied to the partner by number and name; the side is not passed to cashRow at all.
         cashRow(t.database(), t.today(), QStringLiteral("QT26120110001"), n, QStringLiteral("往来户"), 80);
     }},
};

// Adds nothing to its base. It gives the delete cases a suite of their own, which needs its own
// instantiation below, as a subclass does not inherit the one of PartnersWork.
class PartnersDelete : public PartnersWork {};

// Each round takes a fresh partner with an opening entry of 200 and one movement, so a refusal can
// be put down to that single movement.
TEST_P(PartnersDelete, AnyMovementBeyondTheOpeningEntryRefusesTheDelete)
{
    for (const Movement& m : movements) {
        SCOPED_TRACE(m.name);
        const QString number = added(QStringLiteral("往来户"), QStringLiteral("200"));
        m.make(*this, number);
        // Taken after the movement is booked, so the comparison below covers only what the refused
        // delete might have changed.
        const QString before = snapshot();
        const QString expected = QString::fromUtf8(m.busy ? k().busyRefusal : k().movementRefusal);
        EXPECT_EQ(partnerDeleteRefusal(db(), k(), number), expected);
        EXPECT_EQ(deletePartner(db(), k(), number), expected);
        EXPECT_EQ(snapshot(), before);
        // The refused partner stays in the table. Renaming it to "x" plus its id leaves 往来户 free
        // for the partner the next round adds.
        execSql(db(), QStringLiteral("UPDATE %1 SET %2='x'||id WHERE %2=?").arg(QLatin1String(k().table), k().nameColumn()),
                {QStringLiteral("往来户")});
    }
}

TEST_P(PartnersDelete, OnlyTheOpeningEntryGoesWithThePartnerAndNoCashRowMoves)
{
    // Lists each cash row's id with its running balance, so a row removed or a balance recomputed
    // would both show up in the text.
    const QString cashBefore = row("SELECT group_concat(id || ':' || xj_ljje) FROM qvd_xjyh");
    // Another partner's cash row under the same number, of the other side, is not this one's.
    cashRow(db(), s.clock.today(), QStringLiteral("XX26120110001"), QStringLiteral("100002"), QStringLiteral("别家"), 10);
    const QString cash = row("SELECT group_concat(id || ':' || xj_ljje) FROM qvd_xjyh");
    const QString number = added(QStringLiteral("只有期初"), QStringLiteral("99.5"));
    ASSERT_EQ(number, "100002");
    EXPECT_EQ(partnerDeleteRefusal(db(), k(), number), QString());
    EXPECT_EQ(deletePartner(db(), k(), number), QString());
    EXPECT_EQ(field(number, "name"), QString());
    EXPECT_EQ(ledgerRows(number) + ledgerRows(number, "qvd_ysyfk_dj"), 0);
    EXPECT_EQ(row("SELECT group_concat(id || ':' || xj_ljje) FROM qvd_xjyh"), cash);
    // Guards the comparison above: if the listing did not react to a new cash row, finding it
    // unchanged would prove nothing.
    EXPECT_NE(cash, cashBefore);
}

// The opening entry can be rewritten as long as it stands alone. Once a payment is booked, a
// modify still succeeds but leaves the amount as it was.
TEST_P(PartnersWork, TheOpeningAmountChangesOnlyWhileItIsTheOnlyMovement)
{
    const QString number = added(QStringLiteral("戊"), QStringLiteral("500"));
    ASSERT_TRUE(openingEditable(db(), k(), number));
    PartnerInput in;
    in.name = QStringLiteral("戊");
    in.opening = QStringLiteral("800");
    ASSERT_TRUE(modifyPartner(db(), k(), number, in).ok());
    EXPECT_DOUBLE_EQ(balance(number), 800);
    EXPECT_DOUBLE_EQ(field(number, "lwje").toDouble(), 800);

    payment(number);
    EXPECT_FALSE(openingEditable(db(), k(), number));
    in.opening = QStringLiteral("5000");
    ASSERT_TRUE(modifyPartner(db(), k(), number, in).ok());
    // 800 less the payment of 100. The 5000 was passed over without a refusal; had it been
    // applied, the balance would be 4900.
    EXPECT_DOUBLE_EQ(balance(number), 700);
}

TEST_P(PartnersWork, ChangingTheOpeningAmountLeavesAPendingDocumentOfThePartnerAlone)
{
    const QString number = added(QStringLiteral("己"), QStringLiteral("500"));
    // A payment document without a ledger row: it has not moved the balance, so it must not lock
    // the opening amount, and it must not be overwritten by the change either. It lies in the same
    // table as the opening document, under the same partner number.
    execSql(db(), "INSERT INTO qvd_ysyfk_dj (k_type, k_ghskh, k_djlx, k_djtxt, k_yfje, k_ljje) VALUES (?, ?, 'FK', '付款', 300, 300)",
            {party(), number});
    PartnerInput in;
    in.name = QStringLiteral("己");
    in.opening = QStringLiteral("800");
    ASSERT_TRUE(modifyPartner(db(), k(), number, in).ok());
    // The document type keeps the opening document out of this query. A change aimed at the
    // partner number alone would have turned the 300 into 800.
    EXPECT_EQ(scalar("SELECT k_yfje FROM qvd_ysyfk_dj WHERE k_ghskh=? AND k_djlx='FK'", {number}), "300");
    EXPECT_DOUBLE_EQ(balance(number), 800);
}

TEST_P(PartnersDelete, ContactsAndQuotationsGoWithThePartnerSoANumberGivenAgainStartsClean)
{
    const QString number = added(QStringLiteral("庚"));
    // The contact tables name the partner by the same column as the partner table of their side.
    const QString own = QLatin1String(k().customer ? "kh_sn" : "ghs_sn");
    execSql(db(), QStringLiteral("INSERT INTO %1 (lx_rq, lx_note, %2) VALUES ('2026-12-01', '来过', ?)")
                      .arg(QLatin1String(k().customer ? "qvd_khlx" : "qvd_ghslx"), own), {number});
    EXPECT_EQ(deletePartner(db(), k(), number), QString());
    // The reuse of the number is what gives the count below its meaning: a leftover contact row
    // would now belong to 辛.
    EXPECT_EQ(added(QStringLiteral("辛")), number);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?").arg(QLatin1String(k().customer ? "qvd_khlx" : "qvd_ghslx"), own), {number}),
              "0");
}

// Two refusals that come before anything is written: an amount with a unit behind it, and a name
// made of blanks, although the amount beside it is valid.
TEST_P(PartnersWork, AnOpeningAmountThatIsNoNumberWritesNothing)
{
    const int before = partners();
    const PartnerSaved r = add(QStringLiteral("己"), QStringLiteral("12元"));
    EXPECT_EQ(r.refusal, QString::fromUtf8(openingNotNumber));
    EXPECT_EQ(partners(), before);
    EXPECT_EQ(add(QStringLiteral("  "), QStringLiteral("1")).refusal, QString::fromUtf8(k().nameRequired));
}

TEST_P(PartnersWork, RenamingCarriesTheNameIntoThePartnersOwnCopiesOnly)
{
    const QString number = added(QStringLiteral("老名"));
    // Two rows with the same old name, but only the first carries this partner's number. A rename
    // that went by the name alone would change both.
    execSql(db(), "INSERT INTO qvd_xjyh (ghs_sn, ghs_name, xj_kmmc) VALUES (?, '老名', '现金'), ('100009', '老名', '现金')", {number});
    PartnerInput in;
    in.name = QStringLiteral("新名");
    ASSERT_TRUE(modifyPartner(db(), k(), number, in).ok());
    // Selecting both names keeps the 100009 row in the result whichever name it has, so a wrong
    // rename would be seen and not merely drop out.
    EXPECT_EQ(row("SELECT group_concat(ghs_sn || ghs_name) FROM qvd_xjyh WHERE ghs_name IN ('老名', '新名')"),
              number + QStringLiteral("新名,100009老名"));
}

INSTANTIATE_TEST_SUITE_P(Partners, PartnersWork, ::testing::ValuesIn(bothKinds), kindName);
INSTANTIATE_TEST_SUITE_P(Partners, PartnersDelete, ::testing::ValuesIn(bothKinds), kindName);

struct AmountCase {
    const char* name;
    const char* typed;
    // No value means the text is refused. That is different from 0.0, which empty or blank text
    // gives.
    std::optional<double> value;
};
TARV_PRINTS_AS_NAME(AmountCase)

class PartnersOpeningAmount : public ::testing::TestWithParam<AmountCase> {};

// Compares optionals, so refused text cannot pass as 0. Exact comparison of the doubles is fine
// here because values such as 1234.5 and 0.5 have an exact binary form.
TEST_P(PartnersOpeningAmount, TypedTextReadsAsTheNumber)
{
    const AmountCase& c = GetParam();
    EXPECT_EQ(parseOpeningAmount(QString::fromUtf8(c.typed)), c.value);
}

// Commas are accepted only between groups of three digits: "1,234.50" reads as 1234.5 while "1,23"
// is refused. A currency sign may stand in front of the minus, but a unit behind the number is
// refused.
INSTANTIATE_TEST_SUITE_P(Partners, PartnersOpeningAmount,
                         ::testing::Values(AmountCase{"zero_with_decimals", "0.00", 0.0}, AmountCase{"empty", "", 0.0},
                                           AmountCase{"blanks", "   ", 0.0}, AmountCase{"padded", "  12 ", 12.0},
                                           AmountCase{"thousands", "1,234.50", 1234.5}, AmountCase{"millions", "-1,000,000", -1000000.0},
                                           AmountCase{"negative", "-500", -500.0}, AmountCase{"display_form", "￥-1,200.00", -1200.0},
                                           AmountCase{"leading_point", ".5", 0.5}, AmountCase{"letters", "abc", std::nullopt},
                                           AmountCase{"unit_after", "12元", std::nullopt}, AmountCase{"bad_grouping", "1,23", std::nullopt},
                                           AmountCase{"two_points", "1.2.3", std::nullopt}, AmountCase{"sign_only", "-", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the windows ---------------------------------------------------------------------------

class PartnersWindow : public PartnersWork {};

// Goes the whole way a user does: button, editor, F5, and the new row in the list. The result is
// then checked in the grid and against the engine's balance.
TEST_P(PartnersWindow, AddThroughTheEditorWithF5AndTheRowIsListed)
{
    ASSERT_TRUE(shell::FormRegistry::isRegistered(QLatin1String(k().listForm)));
    auto* list = forms->form<PartnerListWindow>(QLatin1String(k().listForm));
    ASSERT_NE(list, nullptr);
    list->show();
    const int rowsBefore = list->cxGrid->rowCount();
    // Has to be in place before the click on btnAdd further down, because that click is what opens
    // the editor.
    dialogs.drive([this](QDialog& d) {
        EXPECT_EQ(d.objectName(), QLatin1String(k().addForm));
        d.show();
        auto* name = d.findChild<QLineEdit*>(k().nameColumn());
        auto* opening = d.findChild<ui::CurrencyEdit*>(k().column("lwje"));
        // Rejecting closes the editor so that the click can return. A missing widget then shows as
        // a missing row in the list instead of a null pointer.
        if (!name || !opening) return int(QDialog::Rejected);
        QTest::keyClicks(name, "Hualian");
        opening->setFocus();
        // Selects the amount already shown, so the typed 250 replaces it and is not added to its
        // digits.
        opening->selectAll();
        QTest::keyClicks(opening, "250");
        QTest::keyClick(&d, Qt::Key_F5);
        return d.result();
    });
    QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("btnAdd")), Qt::LeftButton);
    EXPECT_TRUE(messages.notices.isEmpty()) << messages.notices.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(list->cxGrid->rowCount(), rowsBefore + 1);
    // Besides finding the row, locate makes it the current one, which the currentValue calls below
    // read from.
    ASSERT_TRUE(list->cxGrid->locate(k().nameColumn(), QStringLiteral("Hualian")));
    const QString number = list->cxGrid->currentValue(k().keyColumn()).toString();
    EXPECT_DOUBLE_EQ(list->cxGrid->currentValue(k().column("lwje")).toDouble(), 250);
    EXPECT_DOUBLE_EQ(balance(number), 250);
    if (k().customer) {
        EXPECT_EQ(s.formContext, "xs9");
    }
}

// What the document forms of other modules open: the editor on the partner they name, their own
// hand-over number left as it was.
TEST_P(PartnersWindow, OtherModulesOpenTheEditorOnTheNamedPartner)
{
    const QString number = added(QStringLiteral("Hualian"));
    // A reference, not a copy, so the last check sees the session field as the editor left it.
    QString& handOver = k().customer ? s.formCustomerNo : s.formSupplierNo;
    // Deliberately a different partner from `number`: an editor that went by the hand-over number
    // would show the wrong name, and one that overwrote it would fail the last check.
    handOver = QString::fromLatin1(builtInPartnerNo);
    QString shownForm, shownName;
    dialogs.drive([&](QDialog& d) {
        shownForm = d.objectName();
        d.show();
        if (auto* name = d.findChild<QLineEdit*>(k().nameColumn())) shownName = name->text();
        return int(QDialog::Rejected);
    });
    const bool shown = k().customer ? masterdata::editCustomer(*forms, number) : masterdata::editSupplier(*forms, number);
    // True although the handler rejected the dialog: the result says that the editor was shown,
    // not that anything was saved.
    EXPECT_TRUE(shown);
    EXPECT_EQ(shownForm, QLatin1String(k().modiForm));
    EXPECT_EQ(shownName, QStringLiteral("Hualian"));
    EXPECT_EQ(handOver, QLatin1String(builtInPartnerNo));
}

INSTANTIATE_TEST_SUITE_P(Partners, PartnersWindow, ::testing::ValuesIn(bothKinds), kindName);

} // namespace

} // namespace tarv::test
