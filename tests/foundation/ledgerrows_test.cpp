// The stock-ledger rows every kind writes, column by column: what the reports, the running
// balances and the cancels read back. A change to how a row is written shows here first.
#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/goodsin.h"
#include "foundation/documents/goodsout.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"
#include "foundation/posting/giftexchange.h"
#include "foundation/posting/openingstock.h"
#include "foundation/posting/stockrepair.h"
#include "foundation/schema/schema.h"
#include "tests/support/document_builders.h"
#include "tests/support/named.h"
#include "tests/support/scripted.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tarv::foundation;
using tarv::test::DocumentFixture;
using tarv::test::YesToAll;

namespace {

// Books documents through the ordinary save and audit calls and compares the resulting
// qvd_goodslist rows with expected text, column by column. SetUp lays down the goods, units and
// warehouses the expected strings depend on, and the small builders below it make headers and
// lines. A RowsCase pairs an optional preparation with the step under test; the parameterised test
// notes the highest row id between the two, so rowsAfter() returns just what the step wrote. Steps
// run as free functions and lambdas outside the class, so the helpers they call are public while
// SetUp and rowsAfter() stay protected.
class LedgerRowsTest : public DocumentFixture {
public:
    // For the cases' own steps.
    using DocumentFixture::accountDoc;
    using DocumentFixture::db;
    using DocumentFixture::s;
    using DocumentFixture::setSetting;

protected:
    // Runs before each case, so every case starts from the same stock: the expected rows open with
    // 10 apples (G1) worth 100 and 20 bananas (G2) worth 100. Changing any master data here
    // changes the name, unit or stock columns in many expected strings at once.
    void SetUp() override
    {
        // Must come first: the statements below write to the database and update goods G1, which
        // have to exist by then.
        DocumentFixture::SetUp();
        // The audit date gl_chkrq comes out as this day, and so do the numbers the program makes
        // up itself. The gift exchange gets DH26121010001 and the cancels get CT26121010001 and
        // XT26121010001, so with a running clock those strings would differ from day to day.
        s.clock.fixed = QDateTime(QDate(2026, 12, 10), QTime(10, 0));
        // What a document's settlement by the amount paid leaves over goes onto a balancing line.
        setSetting("cs_xsjgts='1'");
        // A second warehouse that starts with no stock of the goods used. The transfer, the split
        // and the opening stock write into it, and their rows there start from gl_sqsl=0.0.
        addWarehouse("100002", "二号库");
        // G3 has no stock at first, so the bundle that produces it and the opening stock entry
        // both count up from zero. Its short code and specification are not filled in, which is
        // why g_jm and gg_name do not appear in its rows.
        addGoods("G3", "礼盒", 20);
        // Only G1 gets a short code, a specification and a colour. Its rows must show all three,
        // while the G2 rows show g_jm='' and leave out gg_name and color_name, so both the filled
        // and the unfilled case are covered.
        execSql(db(), "UPDATE qvd_goods SET g_jm='PG', gg_name='大', color_name='红' WHERE g_sn='G1'");
        // A box of G1 holds 2 single units. The factor, unit name and barcode here match those in
        // boxes(), and the ledger rows come out in the base unit: 3 boxes are written as gl_sl=6.0
        // with dw_name='个'.
        execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_zhxs, g_sptm) VALUES ('G1', '箱', 2, 'BOX1')");
    }

public:
    // Saves a document under a number chosen by the caller, so that the expected rows can name it.
    // The number decides the kind as well, through its first two letters.
    QString save(const QString& number, const DocumentHeader& h, const std::vector<DocumentLine>& lines)
    {
        // The result of findKind is dereferenced at once, so the number has to begin with a code
        // it knows, such as CJ or XS.
        const SavedDocument d = saveDocument(db(), s, *findKind(number.left(2)), h, lines, number);
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. The case runs on after a refusal and the row comparison then fails as
        // well.
        EXPECT_EQ(d.refusal, "");
        // The number asked for must be the one stored; audit() and the expected strings both rely
        // on it.
        EXPECT_EQ(d.number, number);
        return d.number;
    }
    // Audits a saved document by its number, with `yes` answering whatever the audit asks. On
    // failure the notices collected there are printed, which usually tell more than the bare
    // false. The exchange case calls this directly, since its document is inserted by SQL and not
    // saved through save().
    void audit(const QString& number) { EXPECT_TRUE(auditDocument(db(), s, number, yes)) << yes.notices.join('|').toStdString(); }
    // Save followed by audit, the usual way for a case to get its rows. The order is fixed, as the
    // audit finds the document by the number that save() stored.
    void book(const QString& number, const DocumentHeader& h, const std::vector<DocumentLine>& lines)
    {
        save(number, h, lines);
        audit(number);
    }

protected:
    // The rows written after `after`, each as its columns that hold a value, in the table's order.
    std::vector<std::string> rowsAfter(qint64 after)
    {
        // One SQL expression per column, joined below so that a whole ledger row comes back as a
        // single string.
        QStringList columns;
        // The column list is taken from the schema and not typed out here, so a newly added column
        // that gets a value shows up in these rows without a change to this method. The order
        // within the expected strings is the order of the table definition.
        for (const schema::TableDef& t : schema::tableDefinitions()) {
            if (QLatin1String(t.name) != QLatin1String("qvd_goodslist")) continue;
            for (const schema::ColumnDef& c : t.columns) {
                const QString column = QString::fromLatin1(c.name);
                // The id depends on how many rows were written before, so it would tie the
                // expected text to the preparation. The order by id below still checks the
                // sequence of the rows.
                if (column == "id") continue;
                // In SQL, joining anything to NULL gives NULL, so without the CASE one empty
                // column would wipe out the whole row. A NULL column therefore vanishes, while an
                // empty string stays visible as gl_bz=''. quote() also keeps the stored type
                // apart: a real is written 10.0, an integer 1 and text in quotes. A real that a
                // short form can't reproduce exactly comes out in a long one, as in
                // -3.02000000000001023181e+00, so even the order of the arithmetic shows.
                columns << "CASE WHEN " + column + " IS NULL THEN '' ELSE ' " + column + "='||quote(" + column + ") END";
            }
        }
        std::vector<std::string> out;
        // Each piece starts with a blank, and substr from position 2 drops the first one. Ordering
        // by id returns the rows in the order they were written, which the comparison depends on.
        RowSet rs = openSelect(db(), "SELECT substr(" + columns.join("||") + ", 2) FROM qvd_goodslist WHERE id>? ORDER BY id", {after});
        while (rs.next()) out.push_back(rs.value(0).toString().toStdString());
        return out;
    }

public:
    YesToAll yes;
};

// The header most cases share. It names no amount paid, and the receipts and sales booked with it
// get no balancing line. The date equals the fixed clock's day, and the note comes back as
// gl_note.
DocumentHeader header()
{
    return {.date = "2026-12-10", .party = "100001", .warehouse = "100001", .staff = "100001", .note = "单据备注"};
}

// Settled by the amount paid, short of what the lines add up to: the rest stands as a balancing line.
DocumentHeader paidShort(double paid)
{
    // The receipt adds up to 61.02 + 22 = 83.02 and is paid with 80, so its last row carries
    // -3.02. The sale adds up to 61.02 + 24 + 0 = 85.02 and leaves -5.02. Both go to goods
    // 00000000 with quantity 0 and no stock movement. The setting made in SetUp has to be on for
    // this.
    return {.date = "2026-12-10", .party = "100001", .warehouse = "100001", .staff = "100001", .note = "单据备注", .paid = paid,
            .settlement = 0};
}

// A split's or bundle's: its goods, how many and at what unit cost.
DocumentHeader partsHeader(const QString& goods, double quantity, double cost)
{
    // The batch date ends up as t_scrq on the row of the whole goods, while the parts bring their
    // own from their lines. The two sides need not be worth the same: the split takes out 2 x 10 =
    // 20 and brings in 4 x 5.25 = 21, and each row keeps its own value.
    return {.date = "2026-12-10", .party = "100001", .warehouse = "100001", .staff = "100001", .note = "单据备注", .goods = goods,
            .goodsQuantity = quantity, .goodsCost = cost, .goodsBatch = "2026-11-01"};
}

// Two boxes of apples at 30 with 13 % tax, 10 % off.
DocumentLine boxes(double quantity, double price)
{
    // Quantity and price are per box and the ledger converts both. For 3 boxes at 20, gl_sl is 3 x
    // 2 = 6 and gl_dj is 20 / 2 = 10. Then gl_je is 6 x 10 x 0.9 = 54, the tax is 13 % of that,
    // 7.02, and gl_zje is 61.02. gl_sysl keeps the 3 boxes as entered.
    return {.goods = "G1", .quantity = quantity, .price = price, .factor = 2, .taxRate = 13, .discount = 0.9, .unit = "箱",
            .barcode = "BOX1", .remark = "整箱", .batch = "2026-11-01"};
}

// A plain line in the base unit without tax or discount, so its amounts are simply quantity times
// price. A cost of -1 stands for none given: the gift in the sale case passes none, and its row
// shows gl_cbj=5.0, the average the stock holds.
DocumentLine bananas(double quantity, double price, double cost = -1)
{
    return {.goods = "G2", .quantity = quantity, .price = price, .remark = "散装", .batch = "2026-11-01", .cost = cost};
}

// A line valued at cost instead of price, for losses, overflows, splits, bundles and counts. With
// the warehouse left empty the rows show the header's; the split names 100002 to bring its part in
// elsewhere.
DocumentLine costed(const QString& goods, double quantity, double cost, const QString& warehouse = {})
{
    // The remark contains the goods number, so a remark put on the wrong row would show. Loss and
    // overflow rows carry it in gl_bz, whereas split, bundle and stocktake rows are expected with
    // gl_bz=''.
    return {.goods = goods, .quantity = quantity, .remark = "备注" + goods, .batch = "2026-11-01", .cost = cost, .warehouse = warehouse};
}

// One scenario with the rows it must produce, in order. The steps receive the running fixture as
// an argument because the cases are built outside any test.
struct RowsCase {
    // Becomes part of the test's name, so it must be unique and consist of letters, digits and
    // underscores.
    const char* name;
    // May be nullptr when the opening stock is all the case needs.
    std::function<void(LedgerRowsTest&)> prepare; // booked before the rows compared
    std::function<void(LedgerRowsTest&)> write;
    std::vector<const char*> rows;
};
TARV_PRINTS_AS_NAME(RowsCase)

class LedgerRowsKindTest : public LedgerRowsTest, public ::testing::WithParamInterface<RowsCase> {};

// Passes when the step writes exactly the expected rows: a missing row, an extra one or a
// different order fails just as a wrong value does.
TEST_P(LedgerRowsKindTest, EveryColumnAsWritten)
{
    const RowsCase& c = GetParam();
    // An empty std::function throws when called, hence the check; many cases have no preparation.
    if (c.prepare) c.prepare(*this);
    // Read after the preparation and before the step, so that rows booked by the preparation, such
    // as the receipt that is later cancelled, stay out of the comparison. coalesce gives 0 for an
    // empty table, where max() would be NULL.
    const qint64 before = scalar("SELECT coalesce(max(id),0) FROM qvd_goodslist").toLongLong();
    c.write(*this);
    // Copied into std::string so that the texts are compared; two const char pointers would be
    // compared by address.
    const std::vector<std::string> expected(c.rows.begin(), c.rows.end());
    EXPECT_EQ(rowsAfter(before), expected);
}

// Puts an unaudited exchange into the tables by SQL; the case then audits it. The audit turns it
// into three rows: both goods given first, then the apple taken back with negative quantity and
// amount. The banana has nothing taken back and gets no second row, and id2 runs 1, 2, 1, tying
// each row to its line.
void exchangeLines(LedgerRowsTest& t)
{
    // As the exchange window writes them: 2 apples given at 10 and 1 taken back at 8, at cost 6;
    // one banana given at 6.
    const struct {
        const char* goods;
        double given, price, back, backPrice, cost;
    } lines[] = {{"G1", 2, 10, 1, 8, 6}, {"G2", 1, 6, 0, 0, 5}};
    // Adds up over the lines to what the customer owes: 12 for the apples and 6 for the banana, 18
    // in all.
    double receivable = 0;
    for (const auto& l : lines) {
        // For the apples 2 x 10 - 1 x 8 = 12. The ledger doesn't keep this net figure but splits
        // it into +20 and -8.
        const double net = l.given * l.price - l.back * l.backPrice;
        receivable += net;
        // The values are bound by position: price before quantity for the goods given, then the
        // same for those taken back. The net amount fills three columns. The total cost is for the
        // net quantity, (2 - 1) x 6 = 6, while the ledger rows show 12 for the apples given and -6
        // for the one returned.
        execSql(t.db(),
                "INSERT INTO qvd_xshhsp (gl_djh, g_sn, ls_dj, ls_sl, ls_dj2, ls_sl2, ls_zje, ls_je, ls_zhje, ls_cbj, ls_zcb, "
                "ls_dzl, ls_tax, ls_taxje, ls_taxdj, ls_bz, a_name) VALUES ('XH26121010001', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0, ?, '换', 'admin')",
                {l.goods, l.price, l.given, l.backPrice, l.back, net, net, net, l.cost, (l.given - l.back) * l.cost, l.price});
    }
    // The sum is bound twice, as the amount due and the amount paid, and the expected rows hold no
    // balancing line. XD1 comes back as gl_djh2, and the note 换货 as gl_note on all three rows.
    execSql(t.db(),
            "INSERT INTO qvd_xshhd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, gl_djh2, ls_yhje, "
            "ls_status, ls_checker, ls_chkrq, ls_jsfs, ls_kmmc, ls_dhbz, ls_yffs) "
            "VALUES ('XH26121010001', '100001', '100001', '2026-12-10', ?, ?, '100001', '换货', 'admin', 'XD1', 0, 0, '', '', 1, '现金', 0, '')",
            {receivable, receivable});
}

// Redeems gifts for a member and books them at once. The rows are priced at stock cost, 5 for a
// banana and 10 for an apple, and reduce the stock without counting as sold: gl_sold_delta stays
// 0.
void giftExchange(LedgerRowsTest& t)
{
    // Marks both goods as gifts that can be redeemed and sets what one costs in points; the
    // opening stock is not touched.
    execSql(t.db(), "UPDATE qvd_goods SET g_iszp=1, g_sy=1, g_zpjf=5 WHERE g_sn IN ('G1', 'G2')");
    // The member has a card number, 0001, and a separate internal number, 000002. The calls below
    // use the card number, while the ledger must show the internal one in ghs_sn, so the two are
    // kept different on purpose.
    execSql(t.db(), "INSERT INTO qvd_hyxx (hy_sn, hy_bh, hy_name, hy_jm, hl_sn, hy_jf, hy_zjf, hy_status) "
                    "VALUES ('000002', '0001', '会员甲', '', '100001', 100, 100, 1)");
    DocumentEntry e(t.db(), t.s, giftExchangeKind());
    e.start(t.s.clock.today());
    // G2 is added twice, with G1 in between. The ledger has one row for G2 with quantity 2, ahead
    // of the row for G1: a repeated gift joins its first line instead of starting a new one.
    for (const char* goods : {"G2", "G1", "G2"})
        EXPECT_EQ(addGift(e, t.db(), t.s, {.goods = goods, .warehouse = "100001", .member = "0001"}), "");
    // The same card number is given here as on the lines. No document number is passed in; the one
    // in the expected rows is made up during booking.
    EXPECT_EQ(bookGiftExchange(t.db(), t.s, e, {.memberCard = "0001", .warehouse = "100001"}, t.yes).outcome, Outcome::Done);
}

// The ledger says what the opening left; the stock row shows two more.
void stockDrift(LedgerRowsTest& t)
{
    // Changes both quantity columns of the stock row without writing to the ledger, which still
    // adds up to 10. The difference of 2 is what synchronise() has to find.
    execSql(t.db(), "UPDATE qvd_kcsp SET kc_sl=12, kc_zsl=12 WHERE g_sn='G1'");
}

// Runs search, read and synchronise in turn, each working on the result of the one before. It
// corrects the ledger and not the stock: the single expected row adds 2 and takes gl_kc from 10 to
// 12. G2 doesn't differ and gets no row.
void synchronise(LedgerRowsTest& t)
{
    synchroniseStock(t.db(), t.s, readStockCheck(t.db(), searchStockCheck(t.db(), t.s, {}, "-1")), 1);
}

// How the columns of a row hang together, on the receipt's apples: gl_sqsl and gl_sqje are the
// stock before, 10 worth 100. The receipt adds 6 worth 54, so the average gl_pjjj is 154 / 16 =
// 9.625, rounded to 9.63. The value gl_kczje is worked out from that rounded average, 16 x 9.63 =
// 154.08, and not from the 154. The three delta columns keep physical stock, book stock and
// quantity sold apart.
INSTANTIATE_TEST_SUITE_P(LedgerRows, LedgerRowsKindTest, ::testing::Values(
    RowsCase{"purchase_receipt_with_a_balancing_line", nullptr,
             [](LedgerRowsTest& t) { t.book("CJ26121010001", paidShort(80), {boxes(3, 20), bananas(4, 5.5)}); },
             {
              "gl_flag='cj' gl_djh='CJ26121010001' gl_kdrq='2026-12-10' g_sn='G1' g_name='苹果' g_jm='PG' dw_name='个' "
              "gl_dj=10.0 gl_sl=6.0 gl_dzl=0.9 gl_zje=61.02 gl_je=54.0 gl_tax=13.0 gl_taxdj=10.17 gl_taxje=7.02 gl_lsj=0.0 "
              "gl_lr=0.0 gl_qxsl=0.0 gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=10.0 gl_sqje=100.0 gl_pjjj=9.63 "
              "gl_kc=16.0 gl_kczje=154.08 gl_note='单据备注' gl_bz='整箱' u_name='默认员工' a_name='admin' ck_sn='100001' ck_name='主仓库' "
              "ghs_sn='100001' ghs_name='普通供货商' gg_name='大' color_name='红' gl_sysl=3.0 id2=1 gl_djh2='' gl_fdmc='' "
              "gl_dqkc=0.0 t_scrq='2026-11-01' gl_phys_delta=6.0 gl_book_delta=6.0 gl_sold_delta=0.0",
              "gl_flag='cj' gl_djh='CJ26121010001' gl_kdrq='2026-12-10' g_sn='G2' g_name='香蕉' g_jm='' dw_name='个' gl_dj=5.5 "
              "gl_sl=4.0 gl_dzl=1.0 gl_zje=22.0 gl_je=22.0 gl_tax=0.0 gl_taxdj=5.5 gl_taxje=0.0 gl_lsj=0.0 gl_lr=0.0 "
              "gl_qxsl=0.0 gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=20.0 gl_sqje=100.0 gl_pjjj=5.08 gl_kc=24.0 "
              "gl_kczje=121.92 gl_note='单据备注' gl_bz='散装' u_name='默认员工' a_name='admin' ck_sn='100001' ck_name='主仓库' "
              "ghs_sn='100001' ghs_name='普通供货商' gl_sysl=4.0 id2=2 gl_djh2='' gl_fdmc='' gl_dqkc=0.0 t_scrq='2026-11-01' "
              "gl_phys_delta=4.0 gl_book_delta=4.0 gl_sold_delta=0.0",
              "gl_flag='cj' gl_djh='CJ26121010001' gl_kdrq='2026-12-10' g_sn='00000000' g_name='优惠商品' g_jm='YHSP' dw_name='' "
              "gl_dj=0.0 gl_sl=0.0 gl_dzl=1.0 gl_zje=-3.02000000000001023181e+00 gl_je=-3.02000000000001023181e+00 gl_tax=0.0 "
              "gl_taxdj=0.0 gl_taxje=0.0 gl_lsj=0.0 gl_lr=0.0 gl_qxsl=0.0 gl_checker='admin' gl_chkrq='2026-12-10' "
              "gl_sqsl=0.0 gl_sqje=0.0 gl_pjjj=0.0 gl_kc=0.0 gl_kczje=0.0 gl_note='单据备注' u_name='默认员工' a_name='admin' "
              "ck_sn='100001' ck_name='主仓库' ghs_sn='100001' ghs_name='普通供货商' gg_name='' color_name='' gl_sysl=0.0 id2=3 "
              "gl_djh2='' gl_fdmc='' gl_dqkc=0.0 gl_phys_delta=0.0 gl_book_delta=0.0 gl_sold_delta=0.0"}},
    RowsCase{"purchase_return_with_a_balancing_line", nullptr,
             [](LedgerRowsTest& t) {
                 // Here the balancing line is entered by hand as goods 00000000, not derived from
                 // an amount paid. A return turns the sign of its quantity, so 1 at -1.5 becomes
                 // gl_sl=-1.0 with gl_zje=1.5. All stock columns of that row stay 0, as these
                 // goods have no stock.
                 t.book("CT26121010001", header(), {boxes(1, 20), bananas(2, 5), {.goods = "00000000", .quantity = 1, .price = -1.5}});
             },
             {
              "gl_flag='ct' gl_djh='CT26121010001' gl_kdrq='2026-12-10' g_sn='G1' g_name='苹果' g_jm='PG' dw_name='个' "
              "gl_dj=10.0 gl_sl=-2.0 gl_dzl=0.9 gl_zje=-20.34 gl_je=-18.0 gl_tax=13.0 gl_taxdj=10.17 gl_taxje=-2.34 "
              "gl_lsj=0.0 gl_lr=0.0 gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=10.0 gl_sqje=100.0 gl_pjjj=9.83 "
              "gl_kc=8.0 gl_kczje=78.64 gl_note='单据备注' gl_bz='整箱' u_name='默认员工' a_name='admin' ck_sn='100001' ck_name='主仓库' "
              "ghs_sn='100001' ghs_name='普通供货商' gg_name='大' color_name='红' gl_sysl=-1.0 gl_fdmc='' gl_dqkc=0.0 "
              "t_scrq='2026-11-01' gl_phys_delta=-2.0 gl_book_delta=-2.0 gl_sold_delta=0.0",
              "gl_flag='ct' gl_djh='CT26121010001' gl_kdrq='2026-12-10' g_sn='G2' g_name='香蕉' g_jm='' dw_name='个' gl_dj=5.0 "
              "gl_sl=-2.0 gl_dzl=1.0 gl_zje=-10.0 gl_je=-10.0 gl_tax=0.0 gl_taxdj=5.0 gl_taxje=0.0 gl_lsj=0.0 gl_lr=0.0 "
              "gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=20.0 gl_sqje=100.0 gl_pjjj=5.0 gl_kc=18.0 gl_kczje=90.0 "
              "gl_note='单据备注' gl_bz='散装' u_name='默认员工' a_name='admin' ck_sn='100001' ck_name='主仓库' ghs_sn='100001' "
              "ghs_name='普通供货商' gl_sysl=-2.0 gl_fdmc='' gl_dqkc=0.0 t_scrq='2026-11-01' gl_phys_delta=-2.0 gl_book_delta=-2.0 "
              "gl_sold_delta=0.0",
              "gl_flag='ct' gl_djh='CT26121010001' gl_kdrq='2026-12-10' g_sn='00000000' g_name='优惠商品' g_jm='YHSP' dw_name='' "
              "gl_dj=-1.5 gl_sl=-1.0 gl_dzl=1.0 gl_zje=1.5 gl_je=1.5 gl_tax=0.0 gl_taxdj=-1.5 gl_taxje=0.0 gl_lsj=0.0 "
              "gl_lr=0.0 gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=0.0 gl_sqje=0.0 gl_pjjj=0.0 gl_kc=0.0 gl_kczje=0.0 "
              "gl_note='单据备注' gl_bz='' u_name='默认员工' a_name='admin' ck_sn='100001' ck_name='主仓库' ghs_sn='100001' "
              "ghs_name='普通供货商' gg_name='' color_name='' gl_sysl=-1.0 gl_fdmc='' gl_dqkc=0.0 t_scrq='' gl_phys_delta=0.0 "
              "gl_book_delta=0.0 gl_sold_delta=0.0"}},
    RowsCase{"sale_with_a_gift_and_a_balancing_line", nullptr,
             [](LedgerRowsTest& t) {
                 // The gift keeps the price of 8 on its line, yet the row must show price and
                 // amount 0. The cost of 5 still counts, so gl_lr is -5.
                 DocumentLine gift = bananas(1, 8);
                 gift.gift = true;
                 // The bananas sold and the banana given away stay separate rows, and the second
                 // starts where the first ended: 20 to 17, then 17 to 16. For the boxes the profit
                 // is the amount before tax less cost, 54 - 4 x 10 = 14. The balancing line lowers
                 // the profit by its full 5.02.
                 t.book("XS26121010001", paidShort(80), {boxes(2, 30), bananas(3, 8, 5), gift});
             },
             {
              "gl_flag='xs' gl_djh='XS26121010001' gl_kdrq='2026-12-10' g_sn='G1' g_name='苹果' g_jm='PG' dw_name='个' "
              "gl_dj=15.0 gl_cbj=10.0 gl_zcb=40.0 gl_sl=4.0 gl_dzl=0.9 gl_zje=61.02 gl_je=54.0 gl_tax=13.0 gl_taxdj=16.95 "
              "gl_taxje=7.02 gl_lsj=0.0 gl_lr=14.0 gl_qxsl=0.0 gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=10.0 "
              "gl_sqje=100.0 gl_pjjj=10.0 gl_kc=6.0 gl_kczje=60.0 gl_note='单据备注' gl_bz='整箱' u_name='默认员工' a_name='admin' "
              "ck_sn='100001' ck_name='主仓库' ghs_sn='100001' ghs_name='普通客户' gg_name='大' color_name='红' gl_sysl=2.0 id2=1 "
              "gl_djh2='' gl_fdmc='' gl_dqkc=0.0 t_scrq='2026-11-01' gl_phys_delta=-4.0 gl_book_delta=-4.0 gl_sold_delta=4.0",
              "gl_flag='xs' gl_djh='XS26121010001' gl_kdrq='2026-12-10' g_sn='G2' g_name='香蕉' g_jm='' dw_name='个' gl_dj=8.0 "
              "gl_cbj=5.0 gl_zcb=15.0 gl_sl=3.0 gl_dzl=1.0 gl_zje=24.0 gl_je=24.0 gl_tax=0.0 gl_taxdj=8.0 gl_taxje=0.0 "
              "gl_lsj=0.0 gl_lr=9.0 gl_qxsl=0.0 gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=20.0 gl_sqje=100.0 "
              "gl_pjjj=5.0 gl_kc=17.0 gl_kczje=85.0 gl_note='单据备注' gl_bz='散装' u_name='默认员工' a_name='admin' ck_sn='100001' "
              "ck_name='主仓库' ghs_sn='100001' ghs_name='普通客户' gl_sysl=3.0 id2=2 gl_djh2='' gl_fdmc='' gl_dqkc=0.0 "
              "t_scrq='2026-11-01' gl_phys_delta=-3.0 gl_book_delta=-3.0 gl_sold_delta=3.0",
              "gl_flag='xs' gl_djh='XS26121010001' gl_kdrq='2026-12-10' g_sn='G2' g_name='香蕉(赠品)' g_jm='' dw_name='个' "
              "gl_dj=0.0 gl_cbj=5.0 gl_zcb=5.0 gl_sl=1.0 gl_dzl=1.0 gl_zje=0.0 gl_je=0.0 gl_tax=0.0 gl_taxdj=0.0 gl_taxje=0.0 "
              "gl_lsj=0.0 gl_lr=-5.0 gl_qxsl=0.0 gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=17.0 gl_sqje=85.0 "
              "gl_pjjj=5.0 gl_kc=16.0 gl_kczje=80.0 gl_note='单据备注' gl_bz='散装' u_name='默认员工' a_name='admin' ck_sn='100001' "
              "ck_name='主仓库' ghs_sn='100001' ghs_name='普通客户' gl_sysl=1.0 id2=3 gl_djh2='' gl_fdmc='' gl_dqkc=0.0 "
              "t_scrq='2026-11-01' gl_phys_delta=-1.0 gl_book_delta=-1.0 gl_sold_delta=1.0",
              "gl_flag='xs' gl_djh='XS26121010001' gl_kdrq='2026-12-10' g_sn='00000000' g_name='优惠商品' g_jm='YHSP' dw_name='' "
              "gl_dj=0.0 gl_cbj=0.0 gl_zcb=0.0 gl_sl=0.0 gl_dzl=1.0 gl_zje=-5.02000000000001 gl_je=-5.02000000000001 "
              "gl_tax=0.0 gl_taxdj=0.0 gl_taxje=0.0 gl_lsj=0.0 gl_lr=-5.02000000000001 gl_qxsl=0.0 gl_checker='admin' "
              "gl_chkrq='2026-12-10' gl_sqsl=0.0 gl_sqje=0.0 gl_pjjj=0.0 gl_kc=0.0 gl_kczje=0.0 gl_note='单据备注' u_name='默认员工' "
              "a_name='admin' ck_sn='100001' ck_name='主仓库' ghs_sn='100001' ghs_name='普通客户' gg_name='' color_name='' "
              "gl_sysl=0.0 id2=4 gl_djh2='' gl_fdmc='' gl_dqkc=0.0 gl_phys_delta=0.0 gl_book_delta=0.0 gl_sold_delta=0.0"}},
    RowsCase{"customer_return", nullptr, [](LedgerRowsTest& t) { t.book("XT26121010001", header(), {boxes(1, 30), bananas(2, 8, 5)}); }, {
              "gl_flag='xt' gl_djh='XT26121010001' gl_kdrq='2026-12-10' g_sn='G1' g_name='苹果' g_jm='PG' dw_name='个' "
              "gl_dj=15.0 gl_cbj=10.0 gl_zcb=-20.0 gl_sl=-2.0 gl_dzl=0.9 gl_zje=-30.51 gl_je=-27.0 gl_tax=13.0 gl_taxdj=16.95 "
              "gl_taxje=-3.51 gl_lsj=0.0 gl_lr=-7.0 gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=10.0 gl_sqje=100.0 "
              "gl_pjjj=10.0 gl_kc=12.0 gl_kczje=120.0 gl_note='单据备注' gl_bz='整箱' u_name='默认员工' a_name='admin' ck_sn='100001' "
              "ck_name='主仓库' ghs_sn='100001' ghs_name='普通客户' gg_name='大' color_name='红' gl_sysl=1.0 gl_fdmc='' gl_dqkc=0.0 "
              "t_scrq='2026-11-01' gl_phys_delta=2.0 gl_book_delta=2.0 gl_sold_delta=-2.0",
              "gl_flag='xt' gl_djh='XT26121010001' gl_kdrq='2026-12-10' g_sn='G2' g_name='香蕉' g_jm='' dw_name='个' gl_dj=8.0 "
              "gl_cbj=5.0 gl_zcb=-10.0 gl_sl=-2.0 gl_dzl=1.0 gl_zje=-16.0 gl_je=-16.0 gl_tax=0.0 gl_taxdj=8.0 gl_taxje=0.0 "
              "gl_lsj=0.0 gl_lr=-6.0 gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=20.0 gl_sqje=100.0 gl_pjjj=5.0 "
              "gl_kc=22.0 gl_kczje=110.0 gl_note='单据备注' gl_bz='散装' u_name='默认员工' a_name='admin' ck_sn='100001' ck_name='主仓库' "
              "ghs_sn='100001' ghs_name='普通客户' gl_sysl=2.0 gl_fdmc='' gl_dqkc=0.0 t_scrq='2026-11-01' gl_phys_delta=2.0 "
              "gl_book_delta=2.0 gl_sold_delta=-2.0"}},
    RowsCase{"exchange", exchangeLines, [](LedgerRowsTest& t) { t.audit("XH26121010001"); }, {
              "gl_flag='xs' gl_djh='XH26121010001' gl_kdrq='2026-12-10' g_sn='G1' g_name='苹果' g_jm='PG' dw_name='个' "
              "gl_dj=10.0 gl_cbj=6.0 gl_zcb=12.0 gl_sl=2.0 gl_dzl=1.0 gl_zje=20.0 gl_je=20.0 gl_tax=0.0 gl_taxdj=10.0 "
              "gl_taxje=0.0 gl_lsj=0.0 gl_lr=8.0 gl_qxsl=0.0 gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=10.0 "
              "gl_sqje=100.0 gl_pjjj=10.0 gl_kc=8.0 gl_kczje=80.0 gl_note='换货' gl_bz='换' u_name='默认员工' a_name='admin' "
              "ck_sn='100001' ck_name='主仓库' ghs_sn='100001' ghs_name='普通客户' gg_name='大' color_name='红' gl_sysl=2.0 id2=1 "
              "gl_djh2='XD1' gl_fdmc='' gl_dqkc=0.0 gl_phys_delta=-2.0 gl_book_delta=-2.0 gl_sold_delta=2.0",
              "gl_flag='xs' gl_djh='XH26121010001' gl_kdrq='2026-12-10' g_sn='G2' g_name='香蕉' g_jm='' dw_name='个' gl_dj=6.0 "
              "gl_cbj=5.0 gl_zcb=5.0 gl_sl=1.0 gl_dzl=1.0 gl_zje=6.0 gl_je=6.0 gl_tax=0.0 gl_taxdj=6.0 gl_taxje=0.0 "
              "gl_lsj=0.0 gl_lr=1.0 gl_qxsl=0.0 gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=20.0 gl_sqje=100.0 "
              "gl_pjjj=5.0 gl_kc=19.0 gl_kczje=95.0 gl_note='换货' gl_bz='换' u_name='默认员工' a_name='admin' ck_sn='100001' "
              "ck_name='主仓库' ghs_sn='100001' ghs_name='普通客户' gl_sysl=1.0 id2=2 gl_djh2='XD1' gl_fdmc='' gl_dqkc=0.0 "
              "gl_phys_delta=-1.0 gl_book_delta=-1.0 gl_sold_delta=1.0",
              "gl_flag='xs' gl_djh='XH26121010001' gl_kdrq='2026-12-10' g_sn='G1' g_name='苹果' g_jm='PG' dw_name='个' gl_dj=8.0 "
              "gl_cbj=6.0 gl_zcb=-6.0 gl_sl=-1.0 gl_dzl=1.0 gl_zje=-8.0 gl_je=-8.0 gl_tax=0.0 gl_taxdj=8.0 gl_taxje=0.0 "
              "gl_lsj=0.0 gl_lr=-2.0 gl_qxsl=0.0 gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=8.0 gl_sqje=80.0 "
              "gl_pjjj=10.0 gl_kc=9.0 gl_kczje=90.0 gl_note='换货' gl_bz='换' u_name='默认员工' a_name='admin' ck_sn='100001' "
              "ck_name='主仓库' ghs_sn='100001' ghs_name='普通客户' gg_name='大' color_name='红' gl_sysl=-1.0 id2=1 gl_djh2='XD1' "
              "gl_fdmc='' gl_dqkc=0.0 gl_phys_delta=1.0 gl_book_delta=1.0 gl_sold_delta=-1.0"}},
    RowsCase{"gift_exchange", nullptr, giftExchange, {
              "gl_flag='dh' gl_djh='DH26121010001' gl_kdrq='2026-12-10' g_sn='G2' g_name='香蕉' g_jm='' dw_name='个' gl_dj=5.0 "
              "gl_sl=2.0 gl_dzl=1.0 gl_zje=10.0 gl_je=10.0 gl_tax=0.0 gl_taxdj=5.0 gl_taxje=0.0 gl_lsj=0.0 gl_lr=0.0 "
              "gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=20.0 gl_sqje=100.0 gl_pjjj=5.0 gl_kc=18.0 gl_kczje=90.0 "
              "gl_note='兑换' gl_bz='' u_name='默认员工' a_name='admin' ck_sn='100001' ck_name='主仓库' ghs_sn='000002' ghs_name='会员甲' "
              "gl_sysl=2.0 id2=0 gl_fdmc='' gl_dqkc=0.0 t_scrq='' gl_phys_delta=-2.0 gl_book_delta=-2.0 gl_sold_delta=0.0",
              "gl_flag='dh' gl_djh='DH26121010001' gl_kdrq='2026-12-10' g_sn='G1' g_name='苹果' g_jm='PG' dw_name='个' "
              "gl_dj=10.0 gl_sl=1.0 gl_dzl=1.0 gl_zje=10.0 gl_je=10.0 gl_tax=0.0 gl_taxdj=10.0 gl_taxje=0.0 gl_lsj=0.0 "
              "gl_lr=0.0 gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=10.0 gl_sqje=100.0 gl_pjjj=10.0 gl_kc=9.0 "
              "gl_kczje=90.0 gl_note='兑换' gl_bz='' u_name='默认员工' a_name='admin' ck_sn='100001' ck_name='主仓库' ghs_sn='000002' "
              "ghs_name='会员甲' gg_name='大' color_name='红' gl_sysl=1.0 id2=0 gl_fdmc='' gl_dqkc=0.0 t_scrq='' "
              "gl_phys_delta=-1.0 gl_book_delta=-1.0 gl_sold_delta=0.0"}},
    RowsCase{"receipt_rest_cancelled",
             [](LedgerRowsTest& t) {
                 // Set before the receipt is booked. With it on, cancelling lowers only the book
                 // stock: the expected rows have gl_book_delta=-6.0 and -4.0 but
                 // gl_phys_delta=0.0.
                 t.setSetting("cs_sprk=1");
                 // Raises the books to 16 apples and 24 bananas, which is where the cancelling
                 // rows start. They return the full 6 and 4. The apples go back at 9, the price
                 // after the discount (10 x 0.9), and no longer at 10.
                 t.book("CJ26121010001", header(), {boxes(3, 20), bananas(4, 5.5)});
             },
             [](LedgerRowsTest& t) { EXPECT_EQ(cancelReceiptRest(t.db(), t.s, "CJ26121010001").lines, 2); }, {
              "gl_flag='ct' gl_djh='CT26121010001' gl_kdrq='2026-12-10' g_sn='G1' g_name='苹果' g_jm='PG' dw_name='个' gl_dj=9.0 "
              "gl_sl=-6.0 gl_dzl=0.9 gl_zje=-6.102000000000001023e+01 gl_je=-54.0 gl_tax=13.0 "
              "gl_taxdj=1.01700000000000017057e+01 gl_taxje=-7.02000000000000401456e+00 gl_lsj=0.0 gl_lr=0.0 "
              "gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=16.0 gl_sqje=154.08 gl_pjjj=9.46 gl_kc=10.0 gl_kczje=94.6 "
              "gl_note='单据CJ26121010001取消入库' u_name='默认员工' a_name='admin' ck_sn='100001' ck_name='主仓库' ghs_sn='100001' "
              "ghs_name='普通供货商' gg_name='大' color_name='红' gl_sysl=-3.0 id2=1 gl_fdmc='' gl_dqkc=0.0 t_scrq='2026-11-01' "
              "gl_phys_delta=0.0 gl_book_delta=-6.0 gl_sold_delta=0.0",
              "gl_flag='ct' gl_djh='CT26121010001' gl_kdrq='2026-12-10' g_sn='G2' g_name='香蕉' g_jm='' dw_name='个' gl_dj=5.5 "
              "gl_sl=-4.0 gl_dzl=1.0 gl_zje=-22.0 gl_je=-22.0 gl_tax=0.0 gl_taxdj=5.5 gl_taxje=0.0 gl_lsj=0.0 gl_lr=0.0 "
              "gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=24.0 gl_sqje=121.92 gl_pjjj=5.14 gl_kc=20.0 gl_kczje=102.8 "
              "gl_note='单据CJ26121010001取消入库' u_name='默认员工' a_name='admin' ck_sn='100001' ck_name='主仓库' ghs_sn='100001' "
              "ghs_name='普通供货商' gl_sysl=-4.0 id2=2 gl_fdmc='' gl_dqkc=0.0 t_scrq='2026-11-01' gl_phys_delta=0.0 "
              "gl_book_delta=-4.0 gl_sold_delta=0.0"}},
    RowsCase{"sale_rest_cancelled",
             [](LedgerRowsTest& t) {
                 // Set before the sale is booked, as in the receipt case. Cancelling then returns
                 // goods to the book stock and takes them off the quantity sold, with the physical
                 // change at 0.
                 t.setSetting("cs_spck=1");
                 t.book("XS26121010001", header(), {boxes(2, 30), bananas(3, 8, 5)});
                 // Records by hand that 1 of the 3 bananas has already gone out. Just the other 2
                 // can be cancelled, so that row has gl_sl=-2.0 and gl_zje=-16.0. The apples have
                 // nothing taken out and come back in full, 2 boxes or 4 units.
                 execSql(t.db(), "UPDATE qvd_lsxssp SET ls_cksl=1 WHERE gl_djh='XS26121010001' AND g_sn='G2'");
             },
             [](LedgerRowsTest& t) { EXPECT_EQ(cancelSalesRest(t.db(), t.s, "XS26121010001").lines, 2); }, {
              "gl_flag='xt' gl_djh='XT26121010001' gl_kdrq='2026-12-10' g_sn='G1' g_name='苹果' g_jm='PG' dw_name='个' "
              "gl_dj=15.0 gl_cbj=10.0 gl_zcb=-40.0 gl_sl=-4.0 gl_dzl=0.9 gl_zje=-6.10199999999999960226e+01 gl_je=-54.0 "
              "gl_tax=13.0 gl_taxdj=16.95 gl_taxje=-7.8 gl_lsj=0.0 gl_lr=-14.0 gl_checker='admin' gl_chkrq='2026-12-10' "
              "gl_sqsl=6.0 gl_sqje=60.0 gl_pjjj=10.0 gl_kc=10.0 gl_kczje=100.0 gl_note='单据XS26121010001取消出库' u_name='默认员工' "
              "a_name='admin' ck_sn='100001' ck_name='主仓库' ghs_sn='100001' ghs_name='普通客户' gg_name='大' color_name='红' "
              "gl_sysl=2.0 id2=1 gl_fdmc='' gl_dqkc=0.0 t_scrq='2026-11-01' gl_phys_delta=0.0 gl_book_delta=4.0 "
              "gl_sold_delta=-4.0",
              "gl_flag='xt' gl_djh='XT26121010001' gl_kdrq='2026-12-10' g_sn='G2' g_name='香蕉' g_jm='' dw_name='个' gl_dj=8.0 "
              "gl_cbj=5.0 gl_zcb=-10.0 gl_sl=-2.0 gl_dzl=1.0 gl_zje=-16.0 gl_je=-16.0 gl_tax=0.0 gl_taxdj=8.0 gl_taxje=0.0 "
              "gl_lsj=0.0 gl_lr=-6.0 gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=17.0 gl_sqje=85.0 gl_pjjj=5.0 "
              "gl_kc=19.0 gl_kczje=95.0 gl_note='单据XS26121010001取消出库' u_name='默认员工' a_name='admin' ck_sn='100001' "
              "ck_name='主仓库' ghs_sn='100001' ghs_name='普通客户' gl_sysl=2.0 id2=2 gl_fdmc='' gl_dqkc=0.0 t_scrq='2026-11-01' "
              "gl_phys_delta=0.0 gl_book_delta=2.0 gl_sold_delta=-2.0"}},
    RowsCase{"stock_synchronised", stockDrift, synchronise, {
              "gl_flag='qc' gl_djh='' gl_kdrq='2026-12-10' g_sn='G1' g_name='苹果' g_jm='PG' dw_name='个' gl_dj=10.0 gl_sl=2.0 "
              "gl_dzl=1.0 gl_zje=20.0 gl_je=20.0 gl_tax=0.0 gl_taxdj=10.0 gl_taxje=0.0 gl_lsj=0.0 gl_lr=0.0 gl_checker='' "
              "gl_chkrq='2026-12-10' gl_sqsl=10.0 gl_sqje=100.0 gl_pjjj=10.0 gl_kc=12.0 gl_kczje=120.0 gl_note='库存同步' "
              "u_name='' a_name='admin' ck_sn='100001' ck_name='主仓库' ghs_sn='' ghs_name='同步' gg_name='大' color_name='红' "
              "gl_sysl=2.0 gl_fdmc='' gl_dqkc=0.0 gl_phys_delta=2.0 gl_book_delta=2.0 gl_sold_delta=0.0"}},
    RowsCase{"book_stock_synchronised",
             [](LedgerRowsTest& t) {
                 // The same drift as in the case before, with this setting on. The one column that
                 // changes is gl_phys_delta, 0 instead of 2: the correction then concerns the book
                 // stock alone.
                 t.setSetting("cs_spck=1");
                 stockDrift(t);
             },
             synchronise, {
              "gl_flag='qc' gl_djh='' gl_kdrq='2026-12-10' g_sn='G1' g_name='苹果' g_jm='PG' dw_name='个' gl_dj=10.0 gl_sl=2.0 "
              "gl_dzl=1.0 gl_zje=20.0 gl_je=20.0 gl_tax=0.0 gl_taxdj=10.0 gl_taxje=0.0 gl_lsj=0.0 gl_lr=0.0 gl_checker='' "
              "gl_chkrq='2026-12-10' gl_sqsl=10.0 gl_sqje=100.0 gl_pjjj=10.0 gl_kc=12.0 gl_kczje=120.0 gl_note='库存同步' "
              "u_name='' a_name='admin' ck_sn='100001' ck_name='主仓库' ghs_sn='' ghs_name='同步' gg_name='大' color_name='红' "
              "gl_sysl=2.0 gl_fdmc='' gl_dqkc=0.0 gl_phys_delta=0.0 gl_book_delta=2.0 gl_sold_delta=0.0"}},
    RowsCase{"opening_stock", nullptr,
             [](LedgerRowsTest& t) {
                 // The value is 7 x 4.5 = 31.5, and the cost given becomes the average, as the
                 // warehouse held none of these goods. The row has no document number, and its
                 // date gl_kdrq is 2021-01-01, not the clock's day, which appears only as the
                 // audit date.
                 EXPECT_TRUE(addOpeningStock(t.db(), t.s, {.goodsNo = "G3", .warehouse = "100002", .quantity = 7, .cost = 4.5}).written);
             },
             {
              "gl_flag='qc' gl_djh='' gl_kdrq='2021-01-01' g_sn='G3' g_name='礼盒' dw_name='个' gl_dj=4.5 gl_sl=7.0 gl_dzl=1.0 "
              "gl_zje=31.5 gl_je=31.5 gl_tax=0.0 gl_taxdj=4.5 gl_taxje=0.0 gl_lsj=0.0 gl_lr=0.0 gl_checker='admin' "
              "gl_chkrq='2026-12-10' gl_sqsl=0.0 gl_sqje=0.0 gl_pjjj=4.5 gl_kc=7.0 gl_kczje=31.5 u_name='默认员工' a_name='admin' "
              "ck_sn='100002' ck_name='二号库' ghs_sn='' ghs_name='期初建账' gl_sysl=7.0 gl_fdmc='' gl_dqkc=0.0 gl_phys_delta=7.0 "
              "gl_book_delta=7.0 gl_sold_delta=0.0"}},
    RowsCase{"receipt_from_a_customer_with_a_write_off", [](LedgerRowsTest& t) { t.accountDoc("SK26121010001", 100, 0.5); },
             [](LedgerRowsTest& t) { t.audit("SK26121010001"); }, {
              "gl_flag='xs' gl_djh='YS26121010001' gl_kdrq='2026-12-10' g_sn='00000000' g_name='优惠商品' g_jm='YHSP' dw_name='' "
              "gl_dj=0.0 gl_cbj=0.0 gl_zcb=0.0 gl_sl=0.0 gl_dzl=1.0 gl_zje=-0.5 gl_je=-0.5 gl_tax=0.0 gl_taxdj=0.0 "
              "gl_taxje=0.0 gl_lsj=0.0 gl_lr=-0.5 gl_qxsl=0.0 gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=0.0 "
              "gl_sqje=0.0 gl_pjjj=0.0 gl_kc=0.0 gl_kczje=0.0 gl_note='收款单抹零登记：SK26121010001' gl_bz='' u_name='默认员工' "
              "a_name='admin' ck_sn='100001' ck_name='主仓库' ghs_sn='100001' ghs_name='普通客户' gg_name='' color_name='' "
              "gl_sysl=0.0 id2=2 gl_djh2='SK26121010001' gl_fdmc='' gl_dqkc=0.0 gl_phys_delta=0.0 gl_book_delta=0.0 "
              "gl_sold_delta=0.0"}},
    RowsCase{"transfer_in_boxes", nullptr,
             [](LedgerRowsTest& t) {
                 // A transfer needs a second warehouse, so the shared header is copied and
                 // completed: warehouse is where the goods leave, warehouseIn where they arrive.
                 DocumentHeader h = header();
                 h.warehouseIn = "100002";
                 // One line gives two rows, the arrival first. 2 boxes of 2 make +4 in 100002,
                 // from 0 to 4, and -4 in 100001, from 10 to 6. The price per unit is 20 / 2 = 10,
                 // whereas gl_taxdj keeps the 20 per box. gl_sysl is 2 on both rows, without a
                 // sign, and the line's remark is not carried over.
                 t.book("DB26121010001", h, {{.goods = "G1", .quantity = 2, .price = 20, .factor = 2, .unit = "箱", .remark = "调", .batch = "2026-11-01"}});
             },
             {
              "gl_flag='db' gl_djh='DB26121010001' gl_kdrq='2026-12-10' g_sn='G1' g_name='苹果' g_jm='PG' dw_name='个' "
              "gl_dj=10.0 gl_sl=4.0 gl_dzl=1.0 gl_zje=40.0 gl_je=40.0 gl_tax=0.0 gl_taxdj=20.0 gl_taxje=0.0 gl_lsj=0.0 "
              "gl_lr=0.0 gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=0.0 gl_sqje=0.0 gl_pjjj=10.0 gl_kc=4.0 "
              "gl_kczje=40.0 gl_note='单据备注' gl_bz='' u_name='默认员工' a_name='admin' ck_sn='100002' ck_name='二号库' ghs_sn='' "
              "ghs_name='调拨入库' gg_name='大' color_name='红' gl_sysl=2.0 id2=0 gl_fdmc='' gl_dqkc=0.0 t_scrq='2026-11-01' "
              "gl_phys_delta=4.0 gl_book_delta=4.0 gl_sold_delta=0.0",
              "gl_flag='db' gl_djh='DB26121010001' gl_kdrq='2026-12-10' g_sn='G1' g_name='苹果' g_jm='PG' dw_name='个' "
              "gl_dj=10.0 gl_sl=-4.0 gl_dzl=1.0 gl_zje=-40.0 gl_je=-40.0 gl_tax=0.0 gl_taxdj=20.0 gl_taxje=0.0 gl_lsj=0.0 "
              "gl_lr=0.0 gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=10.0 gl_sqje=100.0 gl_pjjj=10.0 gl_kc=6.0 "
              "gl_kczje=60.0 gl_note='单据备注' gl_bz='' u_name='默认员工' a_name='admin' ck_sn='100001' ck_name='主仓库' ghs_sn='' "
              "ghs_name='调拨出库' gg_name='大' color_name='红' gl_sysl=2.0 id2=0 gl_fdmc='' gl_dqkc=0.0 t_scrq='2026-11-01' "
              "gl_phys_delta=-4.0 gl_book_delta=-4.0 gl_sold_delta=0.0"}},
    RowsCase{"loss", nullptr, [](LedgerRowsTest& t) { t.book("BS26121010001", header(), {costed("G1", 2, 10), costed("G2", 1, 5)}); }, {
              "gl_flag='bs' gl_djh='BS26121010001' gl_kdrq='2026-12-10' g_sn='G1' g_name='苹果' g_jm='PG' dw_name='个' "
              "gl_dj=10.0 gl_sl=-2.0 gl_dzl=1.0 gl_zje=-20.0 gl_je=-20.0 gl_tax=0.0 gl_taxdj=10.0 gl_taxje=0.0 gl_lsj=0.0 "
              "gl_lr=0.0 gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=10.0 gl_sqje=100.0 gl_pjjj=10.0 gl_kc=8.0 "
              "gl_kczje=80.0 gl_note='单据备注' gl_bz='备注G1' u_name='默认员工' a_name='admin' ck_sn='100001' ck_name='主仓库' ghs_sn='' "
              "ghs_name='商品报损' gg_name='大' color_name='红' gl_sysl=2.0 id2=0 gl_fdmc='' gl_dqkc=0.0 t_scrq='2026-11-01' "
              "gl_phys_delta=-2.0 gl_book_delta=-2.0 gl_sold_delta=0.0",
              "gl_flag='bs' gl_djh='BS26121010001' gl_kdrq='2026-12-10' g_sn='G2' g_name='香蕉' g_jm='' dw_name='个' gl_dj=5.0 "
              "gl_sl=-1.0 gl_dzl=1.0 gl_zje=-5.0 gl_je=-5.0 gl_tax=0.0 gl_taxdj=5.0 gl_taxje=0.0 gl_lsj=0.0 gl_lr=0.0 "
              "gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=20.0 gl_sqje=100.0 gl_pjjj=5.0 gl_kc=19.0 gl_kczje=95.0 "
              "gl_note='单据备注' gl_bz='备注G2' u_name='默认员工' a_name='admin' ck_sn='100001' ck_name='主仓库' ghs_sn='' "
              "ghs_name='商品报损' gl_sysl=1.0 id2=0 gl_fdmc='' gl_dqkc=0.0 t_scrq='2026-11-01' gl_phys_delta=-1.0 "
              "gl_book_delta=-1.0 gl_sold_delta=0.0"}},
    RowsCase{"overflow", nullptr, [](LedgerRowsTest& t) { t.book("BY26121010001", header(), {costed("G2", 3, 5.5)}); }, {
              "gl_flag='by' gl_djh='BY26121010001' gl_kdrq='2026-12-10' g_sn='G2' g_name='香蕉' g_jm='' dw_name='个' gl_dj=5.5 "
              "gl_sl=3.0 gl_dzl=1.0 gl_zje=16.5 gl_je=16.5 gl_tax=0.0 gl_taxdj=5.5 gl_taxje=0.0 gl_lsj=0.0 gl_lr=0.0 "
              "gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=20.0 gl_sqje=100.0 gl_pjjj=5.0 gl_kc=23.0 gl_kczje=115.0 "
              "gl_note='单据备注' gl_bz='备注G2' u_name='默认员工' a_name='admin' ck_sn='100001' ck_name='主仓库' ghs_sn='' "
              "ghs_name='商品报溢' gl_sysl=3.0 id2=0 gl_fdmc='' gl_dqkc=0.0 t_scrq='2026-11-01' gl_phys_delta=3.0 "
              "gl_book_delta=3.0 gl_sold_delta=0.0"}},
    RowsCase{"split_into_another_warehouse", nullptr,
             [](LedgerRowsTest& t) { t.book("CF26121010001", partsHeader("G1", 2, 10), {costed("G2", 4, 5.25, "100002")}); }, {
              "gl_flag='cf' gl_djh='CF26121010001' gl_kdrq='2026-12-10' g_sn='G1' g_name='苹果' g_jm='PG' dw_name='个' "
              "gl_dj=10.0 gl_sl=-2.0 gl_dzl=1.0 gl_zje=-20.0 gl_je=-20.0 gl_tax=0.0 gl_taxdj=10.0 gl_taxje=0.0 gl_lsj=0.0 "
              "gl_lr=0.0 gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=10.0 gl_sqje=100.0 gl_pjjj=10.0 gl_kc=8.0 "
              "gl_kczje=80.0 gl_note='单据备注' gl_bz='' u_name='默认员工' a_name='admin' ck_sn='100001' ck_name='主仓库' ghs_sn='' "
              "ghs_name='被拆分出库' gg_name='大' color_name='红' gl_sysl=2.0 id2=0 gl_fdmc='' gl_dqkc=0.0 t_scrq='2026-11-01' "
              "gl_phys_delta=-2.0 gl_book_delta=-2.0 gl_sold_delta=0.0",
              "gl_flag='cf' gl_djh='CF26121010001' gl_kdrq='2026-12-10' g_sn='G2' g_name='香蕉' g_jm='' dw_name='个' gl_dj=5.25 "
              "gl_sl=4.0 gl_dzl=1.0 gl_zje=21.0 gl_je=21.0 gl_tax=0.0 gl_taxdj=5.25 gl_taxje=0.0 gl_lsj=0.0 gl_lr=0.0 "
              "gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=0.0 gl_sqje=0.0 gl_pjjj=5.25 gl_kc=4.0 gl_kczje=21.0 "
              "gl_note='单据备注' gl_bz='' u_name='默认员工' a_name='admin' ck_sn='100002' ck_name='二号库' ghs_sn='' ghs_name='拆分入库' "
              "gl_sysl=4.0 id2=0 gl_fdmc='' gl_dqkc=0.0 t_scrq='2026-11-01' gl_phys_delta=4.0 gl_book_delta=4.0 "
              "gl_sold_delta=0.0"}},
    RowsCase{"bundle", nullptr,
             [](LedgerRowsTest& t) { t.book("KB26121010001", partsHeader("G3", 1, 21), {costed("G1", 1, 10), costed("G2", 2, 5)}); }, {
              "gl_flag='kb' gl_djh='KB26121010001' gl_kdrq='2026-12-10' g_sn='G3' g_name='礼盒' dw_name='个' gl_dj=21.0 "
              "gl_sl=1.0 gl_dzl=1.0 gl_zje=21.0 gl_je=21.0 gl_tax=0.0 gl_taxdj=21.0 gl_taxje=0.0 gl_lsj=0.0 gl_lr=0.0 "
              "gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=0.0 gl_sqje=0.0 gl_pjjj=21.0 gl_kc=1.0 gl_kczje=21.0 "
              "gl_note='单据备注' gl_bz='' u_name='默认员工' a_name='admin' ck_sn='100001' ck_name='主仓库' ghs_sn='' ghs_name='捆绑入库' "
              "gl_sysl=1.0 id2=0 gl_fdmc='' gl_dqkc=0.0 t_scrq='2026-11-01' gl_phys_delta=1.0 gl_book_delta=1.0 "
              "gl_sold_delta=0.0",
              "gl_flag='kb' gl_djh='KB26121010001' gl_kdrq='2026-12-10' g_sn='G1' g_name='苹果' g_jm='PG' dw_name='个' "
              "gl_dj=10.0 gl_sl=-1.0 gl_dzl=1.0 gl_zje=-10.0 gl_je=-10.0 gl_tax=0.0 gl_taxdj=10.0 gl_taxje=0.0 gl_lsj=0.0 "
              "gl_lr=0.0 gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=10.0 gl_sqje=100.0 gl_pjjj=10.0 gl_kc=9.0 "
              "gl_kczje=90.0 gl_note='单据备注' gl_bz='' u_name='默认员工' a_name='admin' ck_sn='100001' ck_name='主仓库' ghs_sn='' "
              "ghs_name='被捆绑出库' gg_name='大' color_name='红' gl_sysl=1.0 id2=0 gl_fdmc='' gl_dqkc=0.0 t_scrq='2026-11-01' "
              "gl_phys_delta=-1.0 gl_book_delta=-1.0 gl_sold_delta=0.0",
              "gl_flag='kb' gl_djh='KB26121010001' gl_kdrq='2026-12-10' g_sn='G2' g_name='香蕉' g_jm='' dw_name='个' gl_dj=5.0 "
              "gl_sl=-2.0 gl_dzl=1.0 gl_zje=-10.0 gl_je=-10.0 gl_tax=0.0 gl_taxdj=5.0 gl_taxje=0.0 gl_lsj=0.0 gl_lr=0.0 "
              "gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=20.0 gl_sqje=100.0 gl_pjjj=5.0 gl_kc=18.0 gl_kczje=90.0 "
              "gl_note='单据备注' gl_bz='' u_name='默认员工' a_name='admin' ck_sn='100001' ck_name='主仓库' ghs_sn='' ghs_name='被捆绑出库' "
              "gl_sysl=2.0 id2=0 gl_fdmc='' gl_dqkc=0.0 t_scrq='2026-11-01' gl_phys_delta=-2.0 gl_book_delta=-2.0 "
              "gl_sold_delta=0.0"}},
    RowsCase{"stocktake_of_one_goods_on_two_shelves", nullptr,
             [](LedgerRowsTest& t) {
                 // The quantities are what was counted, not what changed. G1 stands on two
                 // shelves, and its counts are added before the comparison: 8 + 1 = 9 against 10
                 // gives one row of -1, where line by line it would be -2 and -9. G2 has 21
                 // against 20 and gives +1. gl_sysl holds the count itself, and with a cost of -1
                 // the difference is valued at the stock's average.
                 t.save("PD26121010001", header(), {costed("G1", 8, -1), costed("G2", 21, -1), costed("G1", 1, -1)});
                 t.audit("PD26121010001");
             },
             {
              "gl_flag='pd' gl_djh='PD26121010001' gl_kdrq='2026-12-10' g_sn='G1' g_name='苹果' g_jm='PG' dw_name='个' "
              "gl_dj=10.0 gl_sl=-1.0 gl_dzl=1.0 gl_zje=-10.0 gl_je=-10.0 gl_tax=0.0 gl_taxdj=10.0 gl_taxje=0.0 gl_lsj=0.0 "
              "gl_lr=0.0 gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=10.0 gl_sqje=100.0 gl_pjjj=10.0 gl_kc=9.0 "
              "gl_kczje=90.0 gl_note='单据备注' gl_bz='' u_name='默认员工' a_name='admin' ck_sn='100001' ck_name='主仓库' ghs_sn='' "
              "ghs_name='库存盘点' gg_name='大' color_name='红' gl_sysl=9.0 id2=1 gl_fdmc='' gl_dqkc=0.0 t_scrq='2026-11-01' "
              "gl_phys_delta=-1.0 gl_book_delta=-1.0 gl_sold_delta=0.0",
              "gl_flag='pd' gl_djh='PD26121010001' gl_kdrq='2026-12-10' g_sn='G2' g_name='香蕉' g_jm='' dw_name='个' gl_dj=5.0 "
              "gl_sl=1.0 gl_dzl=1.0 gl_zje=5.0 gl_je=5.0 gl_tax=0.0 gl_taxdj=5.0 gl_taxje=0.0 gl_lsj=0.0 gl_lr=0.0 "
              "gl_checker='admin' gl_chkrq='2026-12-10' gl_sqsl=20.0 gl_sqje=100.0 gl_pjjj=5.0 gl_kc=21.0 gl_kczje=105.0 "
              "gl_note='单据备注' gl_bz='' u_name='默认员工' a_name='admin' ck_sn='100001' ck_name='主仓库' ghs_sn='' ghs_name='库存盘点' "
              "gl_sysl=21.0 id2=2 gl_fdmc='' gl_dqkc=0.0 t_scrq='2026-11-01' gl_phys_delta=1.0 gl_book_delta=1.0 "
              "gl_sold_delta=0.0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The till's sales and returns carry its mark from their audit on; its purchases would not.
TEST_F(LedgerRowsTest, TheTillsSalesAndReturnsCarryItsMark)
{
    // Stays in force for the three documents that follow and is read while they are booked, so it
    // must be set before the first of them.
    s.ledgerOrigin = "99";
    // A purchase booked under the mark still gets an empty gl_fdmc.
    book("CJ26121010001", header(), {bananas(5, 4)});
    book("XS26121010001", header(), {bananas(2, 6)});
    book("XT26121010001", header(), {bananas(1, 6)});
    // Cleared so that the last sale shows the opposite: the mark follows the current origin and
    // does not stick to the kind of document.
    s.ledgerOrigin.clear();
    book("XS26121010002", header(), {bananas(1, 6)});
    // The condition on gl_djh leaves out rows without a document number, such as opening stock.
    // The inner query sorts by id so that the pairs appear in booking order. An unmarked row must
    // hold an empty string and not NULL, since joining NULL would make the whole pair NULL and
    // group_concat would skip it, losing "cj:" from the result.
    EXPECT_EQ(scalar("SELECT group_concat(gl_flag||':'||gl_fdmc, ' ') FROM (SELECT * FROM qvd_goodslist WHERE gl_djh<>'' ORDER BY id)"),
              "cj: xs:99 xt:99 xs:");
}

} // namespace
