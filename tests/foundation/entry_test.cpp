/*
 * Drives purchase and sales entry against a fixture database, from the arithmetic of one line to
 * saved, renumbered, edited and audited documents. The usual path is to start an entry for a date,
 * which proposes a number, then append or scan lines that are stored at once under that number and
 * the operator's name, and then save the header. Later tests change pending documents through free
 * functions that take the number or line id. Number, operator and the `cs_` settings are the
 * shared state, so tests set a setting before the call that should obey it. Results are mostly
 * read back as one joined SQL string.
 */
#include "foundation/documents/entry.h"

#include "foundation/db/dbo.h"
#include "tests/support/document_builders.h"
#include "tests/support/printers.h"
#include "tests/support/scripted.h"

#include <gtest/gtest.h>

namespace {

using namespace tarv::foundation;
using tarv::test::DocumentFixture;

// The prefix must be one that findKind knows, because its pointer is dereferenced at once. A
// document number starts with this prefix, then the date as six digits, then a five-digit counter
// that begins at 10001: CJ, 261210, 10001.
const DocumentKind& receipt()
{
    return *findKind(QStringLiteral("CJ"));
}

// ---- line values ----

struct FiguresCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits or underscores.
    const char* name;
    int amountDecimals;
    const char* separate; // roundTotalsSeparately
    const char* totalDecimals;
    // The rate is a percentage and the discount a multiplier: 13 turns a price of 10 into 11.3,
    // and 0.85 leaves 85 percent of the amount. The factor converts the line's unit into base
    // units.
    double price, rate, discount, quantity, factor;
    // Given as price, tax price, amount, tax amount, total and base quantity; the initialisers
    // below rely on that order.
    LineFigures expected;
};

class LineFiguresTest : public ::testing::TestWithParam<FiguresCase> {};

// Amounts are compared within 1e-9 because they are products and sums of doubles, while prices and
// quantities must match to within a few units in the last place.
TEST_P(LineFiguresTest, FollowTheRoundingSettings)
{
    const FiguresCase& c = GetParam();
    SystemParameters s;
    s.amountDecimals = c.amountDecimals;
    s.roundTotalsSeparately = QString::fromLatin1(c.separate);
    s.totalDecimals = QString::fromLatin1(c.totalDecimals);
    const LineFigures f = lineFigures(s, c.price, c.rate, c.discount, c.quantity, c.factor);
    EXPECT_DOUBLE_EQ(f.price, c.expected.price);
    EXPECT_DOUBLE_EQ(f.taxPrice, c.expected.taxPrice);
    EXPECT_NEAR(f.amount, c.expected.amount, 1e-9);
    EXPECT_NEAR(f.taxAmount, c.expected.taxAmount, 1e-9);
    EXPECT_NEAR(f.total, c.expected.total, 1e-9);
    EXPECT_DOUBLE_EQ(f.baseQuantity, c.expected.baseQuantity);
}

// With totals rounded separately, TaxAndDiscount gives 10 * 0.9 * 3 = 27, its tax of 3.51 becomes
// 3.5 at one decimal, and the total is 30.5. Without it, 0.34 * 0.85 * 3 stays 0.867. UnitFactor
// shows that the factor of 12 changes the base quantity, 5 * 12 = 60, but not the amount of 24 * 5
// = 120. In HalfAwayFromZero, 2.5 must become 3, where rounding half to even would give 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineFiguresTest,
    ::testing::Values(
        // The price is rounded first; the amount comes from the rounded price.
        FiguresCase{"PriceRoundedFirst", 2, "0", "2", 0.335, 0, 1, 3, 1, {0.34, 0.34, 1.02, 0, 1.02, 3}},
        FiguresCase{"DiscountUnroundedAmounts", 2, "0", "2", 0.335, 0, 0.85, 3, 1, {0.34, 0.34, 0.867, 0, 0.867, 3}},
        FiguresCase{"DiscountRoundedTotals", 2, "1", "2", 0.335, 0, 0.85, 3, 1, {0.34, 0.34, 0.87, 0, 0.87, 3}},
        FiguresCase{"TaxIncluded", 2, "0", "2", 10, 13, 1, 2, 1, {10, 11.3, 20, 2.6, 22.6, 2}},
        FiguresCase{"TaxAndDiscount", 2, "1", "1", 10, 13, 0.9, 3, 1, {10, 11.3, 27, 3.5, 30.5, 3}},
        FiguresCase{"UnitFactor", 2, "0", "2", 24, 0, 1, 5, 12, {24, 24, 120, 0, 120, 60}},
        FiguresCase{"HalfAwayFromZero", 0, "0", "0", 2.5, 0, 1, 1, 1, {3, 3, 3, 0, 3, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// The tax is divided out again: 11.3 / 1.13 = 10. The given tax price must come back unchanged and
// not be recomputed from the rounded price.
TEST(LineFigures, FromATaxPriceDerivesThePrice)
{
    SystemParameters s;
    s.amountDecimals = 2;
    const LineFigures f = lineFiguresFromTaxPrice(s, 11.3, 13, 1, 1, 1);
    EXPECT_DOUBLE_EQ(f.price, 10);
    EXPECT_DOUBLE_EQ(f.taxPrice, 11.3);
}

// ---- the new document ----

class EntryTest : public DocumentFixture {
protected:
    // The base set-up goes first, since the statements after it update goods that must already
    // exist. The two barcodes are what the scan tests look up.
    void SetUp() override
    {
        DocumentFixture::SetUp();
        execSql(db(), "UPDATE qvd_goods SET g_sptm='690001' WHERE g_sn='G1'");
        execSql(db(), "UPDATE qvd_goods SET g_sptm='690002' WHERE g_sn='G2'");
        setSetting("cs_shdj='0'");
    }

    // Gives a header that passes the checks of save, so that a test changes just the field it is
    // about. Paid and payable stay 0 here; a test that looks at amounts sets them from the entry
    // after its lines are in.
    DocumentHeader header(DocumentEntry& e) const
    {
        DocumentHeader h{.date = e.date(), .party = "100001", .warehouse = "100001", .staff = "100001", .account = "", .paid = 0,
                         .payable = 0, .partyText = "默认供货商"};
        h.settlement = 1;
        h.logName = QStringLiteral("进货单");
        return h;
    }

    // A copy of the fixture's session under another operator name. Unsaved lines belong to an
    // operator by that name, so two entries with one number can still tell their lines apart.
    Session other()
    {
        Session o = s;
        o.operatorName = QStringLiteral("李四");
        return o;
    }
};

// A repeated scan raises the quantity of the existing line while cs_possk is 1 and adds a second
// line while it is 0. The setting is changed under a running entry, so it has to be read again at
// the scan.
TEST_F(EntryTest, ScansAddOrRaiseLinesAsTheSettingsSay)
{
    DocumentEntry e(db(), s, receipt());
    e.start("2026-12-10");
    EXPECT_EQ(e.number(), "CJ26121010001");
    EXPECT_EQ(e.scanBarcode("nothing", {}).kind, ScanResult::Kind::NotFound);

    setSetting("cs_possk='1'");
    // The blanks around the code must be trimmed before the lookup, or this scan would end as
    // NotFound.
    EXPECT_EQ(e.scanBarcode(" 690001 ", {}).kind, ScanResult::Kind::Added);
    EXPECT_EQ(e.scanBarcode("690001", {}).kind, ScanResult::Kind::Raised);
    EXPECT_EQ(row("SELECT count(*)||'/'||sum(jh_sl)||'/'||sum(jh_zje)||'/'||sum(jh_rksl) FROM qvd_jhsp"), "1/2.0/20.0/2.0");

    setSetting("cs_possk='0'");
    EXPECT_EQ(e.scanBarcode("690001", {}).kind, ScanResult::Kind::Added);
    // The refusal wins over adding, and the refused scan leaves no trace: there are still two
    // lines, and the payable is 20 from the raised line plus 10 from the added one.
    EXPECT_EQ(e.scanBarcode("690001", {.refuseRepeated = true}).kind, ScanResult::Kind::Repeated);
    EXPECT_EQ(e.ownLineCount(), 2);
    EXPECT_DOUBLE_EQ(e.payable(), 30);
}

// The three prices of the unit row differ on purpose, so the expected 100 proves that g_pjjj was
// taken and not g_scjj or g_jj. One unit scanned counts as 12 in base units.
TEST_F(EntryTest, AnAuxiliaryUnitBarcodeTakesItsUnitFactorAndPrice)
{
    setSetting("cs_fzdw='1'");
    execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_pjjj, g_scjj, g_jj) VALUES ('G1','箱','690009',12,100,110,120)");
    DocumentEntry e(db(), s, receipt());
    e.start("2026-12-10");
    e.scanBarcode("690009", {});
    EXPECT_EQ(row("SELECT dw_name||'/'||jh_zsl||'/'||jh_dj FROM qvd_jhsp"), "箱/12.0/100.0");
}

// The price 0.885 is rounded to 0.89, and 0.89 * 1.13 would give a tax price of 1.01. The typed
// 1.0 must survive that, so both values are stored as given apart from the rounding.
TEST_F(EntryTest, ATypedTaxPriceIsStoredAsTypedBesideItsPrice)
{
    DocumentEntry e(db(), s, receipt());
    e.start("2026-12-10");
    const qint64 id = e.appendLine({.goods = "G1", .quantity = 1, .price = 0.885, .taxRate = 13, .taxPrice = 1.0});
    EXPECT_EQ(row("SELECT jh_dj||'/'||jh_taxdj FROM qvd_jhsp WHERE id=?", {id}), "0.89/1.0");
}

// The edits build on each other, since each starts from the row the one before it stored. Their
// order therefore matters for the expected values.
TEST_F(EntryTest, InGridEditsFollowTheirRules)
{
    DocumentEntry e(db(), s, receipt());
    e.start("2026-12-10");
    const qint64 id = e.appendLine({.goods = "G1", .quantity = 2, .price = 10});
    // Reads price, quantity, tax rate, tax price, discount, amount and total, in that order.
    const auto values = [&] { return row("SELECT jh_dj||'/'||jh_sl||'/'||jh_tax||'/'||jh_taxdj||'/'||jh_dzl||'/'||jh_je||'/'||jh_zje FROM qvd_jhsp WHERE id=?", {id}); };

    // A quantity of zero falls back to 1, so the amount drops from 20 to 10.
    editLineField(db(), s, receipt(), id, LineField::Quantity, "0");
    EXPECT_EQ(values(), "10.0/1.0/0.0/10.0/1.0/10.0/10.0");
    // A negative price becomes 0 and takes the tax price and the amounts down with it; the price
    // must be set again before the tax steps below can show anything.
    editLineField(db(), s, receipt(), id, LineField::Price, "-5");
    EXPECT_EQ(values(), "0.0/1.0/0.0/0.0/1.0/0.0/0.0");
    editLineField(db(), s, receipt(), id, LineField::Price, "10");
    editLineField(db(), s, receipt(), id, LineField::TaxRate, "13");
    EXPECT_EQ(values(), "10.0/1.0/13.0/11.3/1.0/10.0/11.3");
    // An empty discount counts as 1, no discount, and not as 0, which would wipe out the amount.
    editLineField(db(), s, receipt(), id, LineField::Discount, "");
    // Editing the tax price works backwards at the stored rate: 22.6 / 1.13 = 20 becomes the new
    // price, and the amounts follow from it.
    editLineField(db(), s, receipt(), id, LineField::TaxPrice, "22.6");
    EXPECT_EQ(values(), "20.0/1.0/13.0/22.6/1.0/20.0/22.6");
}

// The check for lines comes first and needs an entry without lines, so it runs before appendLine.
// After that the line stays in place and each case spoils one field of a fresh header.
TEST_F(EntryTest, SaveRefusesWithTheTextsAndStoresNothing)
{
    DocumentEntry e(db(), s, receipt());
    e.start("2026-12-10");
    DocumentHeader h = header(e);
    EXPECT_EQ(e.save(h).message, "单据中没有业务发生，不能保存！");
    e.appendLine({.goods = "G1", .quantity = 1, .price = 10});
    const struct {
        void (*spoil)(DocumentHeader&);
        // The supplier case blanks only the visible text and keeps the party code, so the check
        // must look at the text and treat blanks as empty. The lambdas capture nothing, which lets
        // them convert to plain function pointers.
        const char* text;
    } cases[] = {{[](DocumentHeader& x) { x.partyText = "  "; }, "请选择供货商！"},
                 {[](DocumentHeader& x) { x.staff.clear(); }, "请选择经办人！"},
                 {[](DocumentHeader& x) { x.warehouse.clear(); }, "请选择仓库！"}};
    for (const auto& c : cases) {
        DocumentHeader bad = header(e);
        c.spoil(bad);
        EXPECT_EQ(e.save(bad).message, c.text);
    }
    EXPECT_EQ(row("SELECT count(*) FROM qvd_jhd"), "0");
}

// The payable is 2 * 10 + 1 * 5 = 25 and is passed in by the caller. The freight choice 3 is
// stored as its text, the note without its outer blanks, and the status 0 marks the document as
// not yet audited.
TEST_F(EntryTest, SaveWritesTheHeaderAndTheLogRow)
{
    DocumentEntry e(db(), s, receipt());
    e.start("2026-12-10");
    e.appendLine({.goods = "G1", .quantity = 2, .price = 10});
    e.appendLine({.goods = "G2", .quantity = 1, .price = 5});
    DocumentHeader h = header(e);
    h.payable = e.payable();
    h.paid = 10;
    h.freight = 3;
    h.note = " 备注 ";
    const EntrySave r = e.save(h);
    ASSERT_EQ(r.kind, EntrySave::Kind::Saved);
    EXPECT_EQ(row("SELECT j_sn||'/'||j_yfje||'/'||j_sfje||'/'||j_status||'/'||j_yffs||'/'||j_note||'/'||j_crk||'/'||j_jsfs FROM qvd_jhd"),
              "CJ26121010001/25.0/10.0/0/对方付运费/备注/1/1");
    EXPECT_EQ(row("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1"), "增加未审核进货单CJ26121010001，共2种商品");
}

// Only the header carries the minus sign. The lines keep a positive quantity and total, so code
// that adds up a return's lines must negate the sum before comparing it with the header.
TEST_F(EntryTest, AReturnStoresItsHeaderAmountsNegated)
{
    DocumentEntry e(db(), s, *findKind("CT"));
    e.start("2026-12-10");
    e.appendLine({.goods = "G1", .quantity = 2, .price = 10});
    DocumentHeader h = header(e);
    // With no log name in the header, the log row falls back to the kind's own name, as the last
    // check shows.
    h.logName.clear();
    h.payable = e.payable();
    h.paid = 20;
    ASSERT_EQ(e.save(h).kind, EntrySave::Kind::Saved);
    EXPECT_EQ(row("SELECT gl_djh||'/'||th_yfje||'/'||th_sfje FROM qvd_thd"), "CT26121010001/-20.0/-20.0");
    EXPECT_EQ(row("SELECT th_sl||'/'||th_zje FROM qvd_thsp"), "2.0/20.0");
    EXPECT_EQ(row("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1"), "增加未审核采购退货单CT26121010001，共1种商品");
}

// Settlement 0 together with cs_xsjgts makes the paid amount the final one. Paying 0 of 20 adds a
// line for the special goods 00000000 with 0 - 20 = -20, so the lines sum to what was paid.
TEST_F(EntryTest, SettlementByThePaidAmountBalancesTheDifference)
{
    setSetting("cs_xsjgts='1'");
    DocumentEntry e(db(), s, receipt());
    e.start("2026-12-10");
    e.appendLine({.goods = "G1", .quantity = 2, .price = 10});
    DocumentHeader h = header(e);
    h.settlement = 0;
    h.payable = 20;
    h.paid = 0;
    e.save(h);
    EXPECT_EQ(row("SELECT sum(jh_zje) FROM qvd_jhsp WHERE j_sn='CJ26121010001'"), "0");
    EXPECT_EQ(row("SELECT jh_zje FROM qvd_jhsp WHERE g_sn='00000000'"), "-20");
}

// A proposed number is not reserved by start: both entries get the same one because no line or
// header holds it yet. The first stored line claims it.
TEST_F(EntryTest, TwoOperatorsWithOneProposedNumberSaveApartWithTheirOwnLines)
{
    Session li = other();
    DocumentEntry mine(db(), s, receipt()), theirs(db(), li, receipt());
    mine.start("2026-12-10");
    theirs.start("2026-12-10");
    ASSERT_EQ(mine.number(), theirs.number());
    mine.appendLine({.goods = "G1", .quantity = 1, .price = 10});
    // The second one to add a line sees the number held and moves on.
    EXPECT_TRUE(theirs.ensureOwnNumber());
    theirs.appendLine({.goods = "G2", .quantity = 3, .price = 5});
    EXPECT_NE(mine.number(), theirs.number());

    // Saved in the other order, the header check renumbers as well.
    DocumentHeader ht = header(theirs);
    ht.payable = theirs.payable();
    DocumentHeader hm = header(mine);
    hm.payable = mine.payable();
    // The declarators are evaluated from left to right, so the other operator saves first although
    // the first line was not theirs.
    const EntrySave a = theirs.save(ht), b = mine.save(hm);
    EXPECT_NE(a.number, b.number);
    // Reading the lines by each saved number shows that neither save carried the other operator's
    // goods along.
    EXPECT_EQ(row("SELECT group_concat(g_sn) FROM qvd_jhsp WHERE j_sn=?", {b.number}), "G1");
    EXPECT_EQ(row("SELECT group_concat(g_sn) FROM qvd_jhsp WHERE j_sn=?", {a.number}), "G2");
    EXPECT_EQ(row("SELECT group_concat(a_name) FROM qvd_jhd WHERE j_sn=?", {a.number}), "李四");
}

// The finished receipt is put in after the entry has stored its line, so one number covers lines
// of two documents. The save has to move its own line to 10002 before it writes the header and
// leave G2 where it is.
TEST_F(EntryTest, AHeaderSavedUnderTheNumberMeanwhileRenumbersTheSave)
{
    DocumentEntry e(db(), s, receipt());
    e.start("2026-12-10");
    e.appendLine({.goods = "G1", .quantity = 1, .price = 10});
    purchaseReceipt("CJ26121010001", {{"G2", 1, 5}});
    DocumentHeader h = header(e);
    const EntrySave r = e.save(h);
    EXPECT_TRUE(r.renumbered);
    EXPECT_EQ(r.number, "CJ26121010002");
    EXPECT_EQ(row("SELECT j_sn FROM qvd_jhsp WHERE g_sn='G1' AND j_sn LIKE 'CJ2612101%' ORDER BY id DESC LIMIT 1"), "CJ26121010002");
}

// A sale whose date carries the time of its save takes the next number of that day, and keeps
// the time in its header.
TEST_F(EntryTest, ASaleWhoseDateCarriesItsTimeRenumbersWithinItsDay)
{
    DocumentEntry e(db(), s, *findKind("XS"));
    e.start("2026-12-10");
    e.appendLine({.goods = "G1", .quantity = 1, .price = 10});
    salesDoc("XS26121010001", {{"G2", 1, 5}});
    // The day for the new number must come from the date part alone, while the header keeps the
    // full text. The number still reads 261210, with the counter raised to 10002.
    const EntrySave r = e.save({.date = "2026-12-10 14:30:05", .party = "100001", .warehouse = "100001", .staff = "100001",
                                .paid = 10, .payable = 10, .partyText = "普通客户"});
    ASSERT_EQ(r.kind, EntrySave::Kind::Saved) << r.message.toStdString();
    EXPECT_TRUE(r.renumbered);
    EXPECT_EQ(r.number, "XS26121010002");
    EXPECT_EQ(row("SELECT ls_xsrq FROM qvd_lsxsd WHERE gl_djh=?", {r.number}), "2026-12-10 14:30:05");
    EXPECT_EQ(row("SELECT group_concat(g_sn) FROM qvd_lsxssp WHERE gl_djh=?", {r.number}), "G1");
}

// Regression: another operator saved under this entry's number between its number check and its
// line insert; their audit booked this line, and this entry's audit booked it again.
TEST_F(EntryTest, ASaveBetweenTheNumberCheckAndTheInsertOfAnotherConnectionKeepsItsLineApart)
{
    // A second connection to the same database file stands for another workstation. It is declared
    // before the entries that use it, so it is destroyed after them.
    Db second{QStringLiteral("second")};
    second.connect(db().path());
    Session li = other();
    DocumentEntry mine(db(), s, receipt()), theirs(second, li, receipt());
    mine.start("2026-12-10");
    theirs.start("2026-12-10");
    ASSERT_EQ(mine.number(), theirs.number());
    // False means the number is still free and was kept. This check claims nothing, which leaves
    // room for the other operator's line and save that follow.
    EXPECT_FALSE(mine.ensureOwnNumber());
    theirs.appendLine({.goods = "G1", .quantity = 2, .price = 10});
    DocumentHeader ht = header(theirs);
    ht.payable = theirs.payable();
    ASSERT_EQ(theirs.save(ht).number, mine.number());
    // The number now belongs to a saved document, so the insert itself has to notice this and
    // cannot rely on the check made earlier.
    mine.appendLine({.goods = "G1", .quantity = 2, .price = 10});

    tarv::test::YesToAll yes;
    ASSERT_TRUE(auditDocument(second, li, theirs.number(), yes));
    DocumentHeader hm = header(mine);
    hm.payable = mine.payable();
    const EntrySave r = mine.save(hm);
    ASSERT_TRUE(auditDocument(db(), s, r.number, yes));
    EXPECT_NE(r.number, theirs.number());
    // Two booked rows of 2 bring the stock from 10 to 14. A line booked by both audits would show
    // up as a third row and a stock of 16.
    EXPECT_EQ(row("SELECT count(*) FROM qvd_goodslist WHERE gl_flag='cj' AND g_sn='G1'"), "2");
    EXPECT_EQ(row("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), "14");
}

// The number offered to the header editor is the one this entry's unsaved G2 line already holds.
// Taking it would merge the two documents, so the moved receipt gets 10002 and the entry keeps its
// one line.
TEST_F(EntryTest, TheHeaderEditorPassesOverANumberTheOperatorsUnsavedLinesHold)
{
    purchaseReceipt("CJ26121010001", {{"G1", 2, 10}});
    DocumentEntry e(db(), s, receipt());
    e.start("2026-12-11");
    e.appendLine({.goods = "G2", .quantity = 1, .price = 5});
    EXPECT_EQ(changePendingHeader(db(), s, receipt(),
                                  {.loadedNumber = "CJ26121010001", .loadedDate = "2026-12-10", .number = e.number(),
                                   .date = "2026-12-11", .party = "100001", .warehouse = "100001", .staff = "100001"}),
              "CJ26121110002");
    EXPECT_EQ(row("SELECT group_concat(g_sn) FROM qvd_jhsp WHERE j_sn='CJ26121110001'"), "G2");
    EXPECT_EQ(row("SELECT group_concat(g_sn) FROM qvd_jhsp WHERE j_sn='CJ26121110002'"), "G1");
    EXPECT_EQ(e.ownLineCount(), 1);
}

// The other operator already holds the first number of the new day, so the change of date ends at
// 10002. Only the row of G1 may follow, although both rows belong to the same kind.
TEST_F(EntryTest, ADateChangeMovesOnlyTheOwnLines)
{
    Session li = other();
    DocumentEntry mine(db(), s, receipt()), theirs(db(), li, receipt());
    mine.start("2026-12-10");
    theirs.setNumber("CJ26121110001", "2026-12-11");
    theirs.appendLine({.goods = "G2", .quantity = 1, .price = 5});
    mine.appendLine({.goods = "G1", .quantity = 1, .price = 10});
    mine.changeDate("2026-12-11");
    EXPECT_EQ(mine.number(), "CJ26121110002");
    EXPECT_EQ(row("SELECT group_concat(j_sn||':'||g_sn) FROM qvd_jhsp ORDER BY id"), "CJ26121110001:G2,CJ26121110002:G1");
}

// ---- pending documents and staging ----

TEST_F(EntryTest, PendingTotalsAndTheLastLineDeleted)
{
    purchaseReceipt("CJ26121010001", {{"G1", 2, 10}, {"G2", 1, 5}});
    // The ids are read before anything is deleted, because min and max would name the same row
    // after the first deletion.
    const qint64 first = row("SELECT min(id) FROM qvd_jhsp").toLongLong();
    const qint64 second = row("SELECT max(id) FROM qvd_jhsp").toLongLong();
    // The result tells whether the document itself went. Removing the 20 of G1 leaves 5 payable,
    // and the paid amount follows; removing the last line also removes the header and logs why.
    EXPECT_FALSE(deletePendingLine(db(), s, receipt(), "CJ26121010001", first));
    EXPECT_EQ(row("SELECT j_yfje||'/'||j_sfje FROM qvd_jhd"), "5.0/5.0");
    EXPECT_TRUE(deletePendingLine(db(), s, receipt(), "CJ26121010001", second));
    EXPECT_EQ(row("SELECT count(*) FROM qvd_jhd"), "0");
    EXPECT_EQ(row("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1"), "因删除单据的所有商品而删除采购进货单：CJ26121010001");
}

// Each call below is one that changes a pending document, now aimed at an audited one. They report
// that nothing was done by false, 0 or an empty number, and the snapshot at the end would show a
// write that slipped through.
TEST_F(EntryTest, AReceiptAuditedMeanwhileIsNotChangedAsAPendingOne)
{
    purchaseReceipt("CJ26121010001", {{"G1", 2, 10}, {"G2", 1, 5}});
    tarv::test::YesToAll yes;
    ASSERT_TRUE(auditDocument(db(), s, "CJ26121010001", yes));
    const QString before = snapshot();
    const qint64 line = row("SELECT min(id) FROM qvd_jhsp").toLongLong();
    editLineField(db(), s, receipt(), line, LineField::Quantity, "9");
    EXPECT_FALSE(deletePendingLine(db(), s, receipt(), "CJ26121010001", line));
    deletePendingDocument(db(), s, receipt(), "CJ26121010001");
    updatePendingTotals(db(), s, receipt(), "CJ26121010001");
    EXPECT_EQ(changePendingHeader(db(), s, receipt(),
                                  {.loadedNumber = "CJ26121010001", .loadedDate = "2026-12-10", .number = "CJ26121110001",
                                   .date = "2026-12-11", .party = "100001", .warehouse = "100001", .staff = "100001"}),
              "");
    DocumentEntry e(db(), s, receipt());
    // An entry can be pointed at an existing number, so rewriting and copying lines need the same
    // check of the status as the functions for pending documents.
    e.setNumber("CJ26121010001", "2026-12-10");
    e.rewriteLine(line, {.goods = "G1", .quantity = 100, .price = 10}, true);
    stageGoods(db(), s, "G2", 3);
    EXPECT_EQ(copyStagedLines(db(), s, receipt(), "CJ26121010001"), 0);
    EXPECT_EQ(snapshot(), before);
}

// The line total is raised directly from 20 to 30 to force a difference. With cs_cgje at 1 the
// recalculation updates the payable but must not pull the paid 3 up to 30.
TEST_F(EntryTest, ARestPayableReceiptKeepsItsPaidAmountWhenPaidDefaultsToZero)
{
    purchaseReceipt("CJ26121010001", {{"G1", 2, 10}}, {.paid = 3});
    setSetting("cs_cgje='1'");
    execSql(db(), "UPDATE qvd_jhsp SET jh_zje=30");
    updatePendingTotals(db(), s, receipt(), "CJ26121010001");
    EXPECT_EQ(row("SELECT j_yfje||'/'||j_sfje FROM qvd_jhd"), "30.0/3.0");
}

// G2 is staged before G1, and the copy must keep that order rather than sort by goods. The
// quantity of 0 falls back to 1, as in an edit of a document line.
TEST_F(EntryTest, StagedLinesAreCopiedInOrderAndCleared)
{
    stageGoods(db(), s, "G2", 2);
    const qint64 id = stageGoods(db(), s, "G1", 1);
    editStagedField(db(), s, id, LineField::Quantity, "0");
    // A staged row without goods is not copied, hence the count of 2, but it is cleared with the
    // others.
    execSql(db(), "INSERT INTO qvd_tempspxf2 (a_name, g_sn) VALUES (?, '')", {s.operatorName});
    EXPECT_TRUE(isStaged(db(), s, "G1"));
    EXPECT_EQ(copyStagedLines(db(), s, receipt(), "CJ26121010001"), 2);
    EXPECT_EQ(row("SELECT group_concat(g_sn||':'||jh_sl||':'||jh_zje) FROM (SELECT * FROM qvd_jhsp ORDER BY id)"), "G2:2.0:10.0,G1:1.0:10.0");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_tempspxf2"), "0");
}

// Header and lines carry the number separately, so both have to change together; a line left
// behind would no longer be found under its document. The freight text is empty because the change
// passes none.
TEST_F(EntryTest, TheHeaderEditorMovesTheDocumentToItsNewNumber)
{
    purchaseReceipt("CJ26121010001", {{"G1", 2, 10}});
    const QString n = changePendingHeader(db(), s, receipt(),
                                          {.loadedNumber = "CJ26121010001", .loadedDate = "2026-12-10", .number = "CJ26121110001",
                                           .date = "2026-12-11", .party = "100001", .warehouse = "100001", .staff = "100001"});
    EXPECT_EQ(n, "CJ26121110001");
    EXPECT_EQ(row("SELECT j_sn||'/'||j_jhrq||'/'||j_yffs FROM qvd_jhd"), "CJ26121110001/2026-12-11/");
    EXPECT_EQ(row("SELECT group_concat(DISTINCT j_sn) FROM qvd_jhsp"), "CJ26121110001");
}

// What points at a pending document follows it to its new number: a receipt's contract, the
// receipt a return returns; an order has neither.
struct FollowerCase {
    const char* prefix;
    // The word NEW stands for the moved number, which the test fills in. A lone slash means the
    // contract was left empty.
    const char* contractAfter; // the contract's supplier/document after the change
    bool receiptFollows;       // the returned receipt's j_dhdid takes the new number
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be printed
// as raw bytes, which here are mostly pointers.
void PrintTo(const FollowerCase& c, std::ostream* os)
{
    *os << c.prefix;
}

// EntryTest is already a test class, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class HeaderChangeFollowersTest : public EntryTest, public ::testing::WithParamInterface<FollowerCase> {};

// The same contract and the same earlier receipt are set up for all three kinds, so a kind that
// should leave one of them alone is checked as well as the kind that should change it.
TEST_P(HeaderChangeFollowersTest, FollowTheNewNumberOnlyForTheirKinds)
{
    const FollowerCase& p = GetParam();
    const DocumentKind& k = *findKind(QLatin1String(p.prefix));
    const QString loaded = QLatin1String(p.prefix) + QStringLiteral("26121010001");
    const QString moved = QLatin1String(p.prefix) + QStringLiteral("26121110001");
    purchaseReceipt("CJ26120910001", {{"G2", 1, 5}}, {.date = "2026-12-09"});
    save(loaded, {{"G1", 1, 10}});
    execSql(db(), "INSERT INTO qvd_htgl (ht_sn, ghs_sn, gl_djh) VALUES ('100001', '', '')");
    // Matches a row just when the document is a purchase receipt. A return keeps its header in
    // qvd_thd, so for it no contract is linked and the contract must stay empty.
    execSql(db(), "UPDATE qvd_jhd SET ht_sn='100001' WHERE j_sn=?", {loaded});
    execSql(db(), "UPDATE qvd_jhd SET j_dhdid=? WHERE j_sn='CJ26120910001'", {loaded});
    ASSERT_EQ(changePendingHeader(db(), s, k,
                                  {.loadedNumber = loaded, .loadedDate = "2026-12-10", .number = moved, .date = "2026-12-11",
                                   .party = "100001", .warehouse = "100001", .staff = "100001"}),
              moved);
    EXPECT_EQ(row("SELECT ghs_sn||'/'||gl_djh FROM qvd_htgl"), QString::fromUtf8(p.contractAfter).replace("NEW", moved));
    EXPECT_EQ(row("SELECT j_dhdid FROM qvd_jhd WHERE j_sn='CJ26120910001'"), p.receiptFollows ? moved : loaded);
}

INSTANTIATE_TEST_SUITE_P(Entry, HeaderChangeFollowersTest,
                         ::testing::Values(FollowerCase{"CJ", "100001/NEW", false}, FollowerCase{"CT", "/", true},
                                           FollowerCase{"CD", "/", false}));

// The receipt is worth 20 and the dialog says 15 was paid, so a balancing line of -5 is added
// before booking. The apostrophe in the note is stored as a typographic quote.
TEST_F(EntryTest, TheCorrectedAuditStoresTheDialogsValuesAndBooks)
{
    setSetting("cs_xsjgts='1'");
    purchaseReceipt("CJ26121010001", {{"G1", 2, 10}});
    tarv::test::YesToAll yes;
    const PostingResult r = auditWithCorrection(db(), s, "CJ26121010001", {.settlement = 0, .paid = 15, .account = "现金", .note = "改'过"}, yes);
    ASSERT_TRUE(r);
    EXPECT_EQ(row("SELECT j_status||'/'||j_sfje||'/'||j_jsfs||'/'||j_note FROM qvd_jhd"), "1/15.0/0/改‘过");
    EXPECT_EQ(row("SELECT jh_zje FROM qvd_jhsp WHERE g_sn='00000000'"), "-5");
}

// A sale settled by the amount received is balanced in its lines, as a receipt is.
TEST_F(EntryTest, TheCorrectedAuditBalancesASaleSettledByTheAmountReceived)
{
    setSetting("cs_xsjgts='1'");
    // Stock must exist before the sale is audited, otherwise a shortage could stop it before the
    // balancing is reached.
    openingStock();
    salesDoc("XS26121010001", {{"G1", 2, 10}});
    tarv::test::YesToAll yes;
    ASSERT_TRUE(auditWithCorrection(db(), s, "XS26121010001", {.settlement = 0, .paid = 15, .account = "现金"}, yes));
    EXPECT_EQ(row("SELECT ls_status||'/'||ls_sfje||'/'||ls_jsfs FROM qvd_lsxsd"), "1/15.0/0");
    EXPECT_EQ(row("SELECT ls_zje FROM qvd_lsxssp WHERE g_sn='00000000'"), "-5");
}

TEST_F(EntryTest, TheCorrectedAuditSortsOutCopiesOfTheNumberFirst)
{
    // 李四 saved CJ26121010001 a moment before admin saved under the same number.
    purchaseReceipt("CJ26121010001", {{"G2", 1, 5}}, {.operatorName = "李四"});
    // These two updates have no condition and so rename every row. They must run before the second
    // receipt is built, or admin's document would end up under the other name too.
    execSql(db(), "UPDATE qvd_jhd SET a_name='李四'");
    execSql(db(), "UPDATE qvd_jhsp SET a_name='李四'");
    purchaseReceipt("CJ26121010002", {{"G1", 2, 10}});
    // The second receipt is built under its own number and moved afterwards, header and lines
    // alike, which leaves two complete documents under one number.
    execSql(db(), "UPDATE qvd_jhd SET j_sn='CJ26121010001' WHERE j_sn='CJ26121010002'");
    execSql(db(), "UPDATE qvd_jhsp SET j_sn='CJ26121010001' WHERE j_sn='CJ26121010002'");
    tarv::test::YesToAll yes;
    ASSERT_TRUE(auditWithCorrection(db(), s, "CJ26121010001", {.settlement = 1, .paid = 7, .account = "现金"}, yes));
    // The session's own document keeps the number and receives the 7 from the dialog. The other
    // moves away untouched, still pending with its 5 paid; a correction applied by number alone
    // would have changed both.
    EXPECT_EQ(row("SELECT a_name||'/'||j_sfje||'/'||j_status FROM qvd_jhd WHERE j_sn='CJ26121010001'"), "admin/7.0/1");
    EXPECT_EQ(row("SELECT a_name||'/'||j_sfje||'/'||j_status FROM qvd_jhd WHERE j_sn<>'CJ26121010001'"), "李四/5.0/0");
}

} // namespace
