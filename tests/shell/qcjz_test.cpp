/*
 * Checks opening stock entry at two levels: the foundation functions that add, modify, delete and
 * batch-enter it, and the windows that call them. The fixture seeds three goods and one stock row,
 * and its query helpers turn database rows into short texts, so that one comparison covers several
 * columns. Between them the tests compare stock row, goods figures, ledger row and month totals,
 * with the month also recomputed from the stock rows. The form tests run nested dialogs through a
 * single dialogs.drive callback, which tells them apart by object name.
 */
#include "foundation/posting/openingstock.h"
#include "shell/qcjz.h"
#include "shell/xtwh.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarv;
using foundation::execSql;

namespace {

const QString W = QStringLiteral("100001");

// Starting point of the tests: G1 has price 3, a note and 4 in g_kc but no row in this warehouse;
// G2 has a row of 5 at 2; G3 has price 1.5 and no row. So the warehouse begins with quantity 5 and
// value 10, the part of the month totals that does not come from G1.
class QcjzFixture : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // month() reads js_rq '2026-03', so the clock must stand in that month for the entries to
        // be found there.
        s.clock.fixed = QDateTime(QDate(2026, 3, 10), QTime(9, 0));
        addGoods(QStringLiteral("G1"), QStringLiteral("苹果"));
        addGoods(QStringLiteral("G2"), QStringLiteral("香蕉"));
        addGoods(QStringLiteral("G3"), QStringLiteral("梨"));
        execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_jj=3, g_bz='首批' WHERE g_sn='G1'"));
        execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_jj=1.5 WHERE g_sn='G3'"));
        // G1 holds 4 elsewhere; G2 is in the warehouse already.
        execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_kc=4 WHERE g_sn='G1'"));
        addStockRow(QStringLiteral("G2"), W, 5, 2);
    }

    static foundation::OpeningEntry entry(const char* goods, double q, double c)
    {
        return {.goodsNo = QString::fromLatin1(goods), .warehouse = W, .quantity = q, .cost = c};
    }
    // %g drops trailing zeros, so 10.0 reads as 10 and 2.50 as 2.5. A missing row is compared as
    // an empty text.
    QString stock(const char* goods)
    {
        return scalar(QStringLiteral("SELECT printf('%g/%g/%g', kc_sl, kc_zsl, kc_cbj) FROM qvd_kcsp WHERE g_sn=? AND ck_sn=?"),
                      {QString::fromLatin1(goods), W});
    }
    QString goodsFigures(const char* goods)
    {
        return scalar(QStringLiteral("SELECT printf('%g/%g/%g/%g', g_kc, g_jj, g_scjj, g_pjjj) FROM qvd_goods WHERE g_sn=?"),
                      {QString::fromLatin1(goods)});
    }
    QString openingRow(const char* goods)
    {
        // Takes in each ledger row of the goods in the warehouse, whatever its kind, in id order
        // and joined by ';', so a second row left by a modification would show up in the
        // comparison. In SQL a NULL operand makes the whole || text NULL, and group_concat then
        // passes over that row.
        return scalar(QStringLiteral(
                          "SELECT group_concat(r, ';') FROM (SELECT gl_flag||'|'||gl_djh||'|'||gl_kdrq||'|'||ghs_name||'|'||"
                          "printf('%g|%g|%g|%g|%g|%g|%g|%g|%g|%g', gl_sl, gl_dj, gl_zje, gl_kczje, gl_je, gl_kc, gl_pjjj, "
                          "gl_taxdj, gl_sysl, gl_phys_delta)||'|'||gl_note AS r FROM qvd_goodslist WHERE g_sn=? AND ck_sn=? ORDER BY id)"),
                      {QString::fromLatin1(goods), W});
    }
    // js_sl/js_zje/js_cgsl/js_cgje of the month.
    QString month()
    {
        return scalar(QStringLiteral("SELECT printf('%g/%g/%g/%g', js_sl, js_zje, js_cgsl, js_cgje) FROM qvd_kcjs "
                                     "WHERE js_rq='2026-03' AND ck_sn=?"),
                      {W});
    }
    // The month totals, as the stock rows of the warehouse add up.
    QString stockSums()
    {
        // coalesce turns the sums of a warehouse without rows into 0. The last two figures are
        // fixed at 0 because opening stock is not expected in js_cgsl and js_cgje. With G2 at 5 x
        // 2 and G1 at 10 x 2.5 the text is 15/35/0/0.
        return scalar(QStringLiteral("SELECT printf('%g/%g/0/0', coalesce(sum(kc_sl),0), coalesce(sum(kc_sl*kc_cbj),0)) "
                                     "FROM qvd_kcsp WHERE ck_sn=?"),
                      {W});
    }
    void carryForward(const char* goods, double q, double c)
    {
        // Writes the stock row and a 'qc' ledger row directly, past addOpeningStock. The document
        // number is empty, as it is for an opening entry, so the wording in ghs_name and gl_note
        // is what sets this row apart.
        addStockRow(QString::fromLatin1(goods), W, q, c);
        execSql(db(), QStringLiteral("INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_kc, gl_pjjj, "
                                     "ghs_name, gl_note) VALUES ('qc', '', '2025-12-31', ?, ?, ?, ?, ?, '数据结算结转', '数据结算结转')"),
                {QString::fromLatin1(goods), W, q, q, c});
    }
};

// ---- the work ---------------------------------------------------------------------------------

struct Step {
    const char* name;
    std::function<void(QcjzFixture&, foundation::Session&, foundation::Db&)> act;
    const char* stock;  // kc_sl/kc_zsl/kc_cbj
    const char* goods;  // g_kc/g_jj/g_scjj/g_pjjj
    const char* ledger; // the opening row
    const char* month;  // js_sl/js_zje/js_cgsl/js_cgje
};

using OpeningStockTest = QcjzFixture;

// Each step starts from what the one before left. Adding 10 at 2.5 takes g_kc from 4 to 14 and the
// month from 5/10 to 15/35. Modifying to 8 at 3 replaces the entry instead of adding to it: g_kc
// is 4 + 8 = 12, the month 5 + 8 = 13 and 10 + 24 = 34. Deleting removes the stock and ledger rows
// and gives g_kc back its 4, but the three price fields stay at 3.
TEST_F(OpeningStockTest, AddModifyDeleteKeepStockGoodsLedgerAndMonthInStep)
{
    const Step steps[] = {
        {"add_10_at_2_5", [](auto&, auto& s, auto& db) { ASSERT_TRUE(foundation::addOpeningStock(db, s, entry("G1", 10, 2.5)).written); },
         "10/10/2.5", "14/2.5/2.5/2.5", "qc||2021-01-01|期初建账|10|2.5|25|25|25|10|2.5|2.5|10|10|首批", "15/35/0/0"},
        {"modify_to_8_at_3", [](auto&, auto& s, auto& db) { ASSERT_TRUE(foundation::modifyOpeningStock(db, s, entry("G1", 8, 3)).written); },
         "8/8/3", "12/3/3/3", "qc||2021-01-01|期初建账|8|3|24|24|24|8|3|3|8|8|首批", "13/34/0/0"},
        {"delete", [](auto&, auto& s, auto& db) {
             EXPECT_EQ(foundation::deleteOpeningStock(db, s, W, {QStringLiteral("G1")}).deleted, 1);
         },
         "", "4/3/3/3", "", "5/10/0/0"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // An ASSERT inside a step returns from that lambda alone, so the comparisons below still
        // run after a failed write.
        step.act(*this, s, db());
        EXPECT_EQ(stock("G1"), QString::fromUtf8(step.stock));
        EXPECT_EQ(goodsFigures("G1"), QString::fromUtf8(step.goods));
        EXPECT_EQ(openingRow("G1"), QString::fromUtf8(step.ledger));
        EXPECT_EQ(month(), QString::fromUtf8(step.month));
        EXPECT_EQ(month(), stockSums());
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1")),
              QStringLiteral("删除期初建账商品数据商品编号：G1，商品名称：苹果，操作员：admin，仓库编号：100001，库存数量：8"));
}

// G2 has a stock row but no ledger row, so the stock row by itself is enough for the refusal.
// Nothing may be written then: its 5 at 2, the empty ledger and the zero goods figures stay.
TEST_F(OpeningStockTest, TheSameGoodsTwiceInAWarehouseIsRefused)
{
    const foundation::OpeningOutcome out = foundation::addOpeningStock(db(), s, entry("G2", 10, 2.5));
    EXPECT_EQ(out.refusal, QString::fromUtf8(foundation::openingTakenText));
    EXPECT_FALSE(out.written);
    EXPECT_EQ(stock("G2"), QStringLiteral("5/0/2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qvd_goodslist")), QStringLiteral("0"));
    EXPECT_EQ(goodsFigures("G2"), QStringLiteral("0/0/0/0"));
}

struct BusinessCase {
    const char* name;
    // Statements run in this order after the opening entry exists. For a receipt or sale the head
    // row carries the warehouse and the line row the goods, tied by the document number.
    std::vector<const char*> rows; // what touched G1 in a warehouse
    const char* number;            // named in the memo; nullptr: the entry is deleted
};
TARV_PRINTS_AS_NAME(BusinessCase)

class OpeningBusinessTest : public QcjzFixture, public ::testing::WithParamInterface<BusinessCase> {};

TEST_P(OpeningBusinessTest, ThoseTouchedByBusinessAreKeptAndNamed)
{
    const BusinessCase& c = GetParam();
    ASSERT_TRUE(foundation::addOpeningStock(db(), s, entry("G1", 10, 2.5)).written);
    for (const char* sql : c.rows) execSql(db(), QString::fromUtf8(sql));
    // Read after c.rows are in, because the 'bs' row belongs to the same goods and warehouse and
    // openingRow does not filter by kind.
    const QString before = openingRow("G1");

    const foundation::DeletionOutcome out = foundation::deleteOpeningStock(db(), s, W, {QStringLiteral("G1")});
    // The receipt in warehouse 200001 does not count against 100001, so the entry goes and the
    // memo stays empty.
    if (!c.number) {
        EXPECT_EQ(out.deleted, 1);
        EXPECT_TRUE(out.memo().isEmpty());
        EXPECT_EQ(stock("G1"), QString());
        return;
    }
    EXPECT_EQ(out.deleted, 0);
    EXPECT_EQ(out.memo(), QStringList{QStringLiteral("商品编号：G1 商品名称：苹果  已发生过业务，单据号：") + QString::fromUtf8(c.number) +
                                      QStringLiteral(" 不能删除！")});
    EXPECT_EQ(stock("G1"), QStringLiteral("10/10/2.5"));
    EXPECT_EQ(openingRow("G1"), before);
    EXPECT_EQ(month(), stockSums());
}

INSTANTIATE_TEST_SUITE_P(Qcjz, OpeningBusinessTest, ::testing::Values(
    BusinessCase{"purchase_receipt", {"INSERT INTO qvd_jhd (j_sn, ck_sn) VALUES ('CJ26030910001', '100001')",
                                      "INSERT INTO qvd_jhsp (j_sn, g_sn) VALUES ('CJ26030910001', 'G1')"}, "CJ26030910001"},
    BusinessCase{"sale", {"INSERT INTO qvd_lsxsd (gl_djh, ck_sn) VALUES ('XS26030910004', '100001')",
                          "INSERT INTO qvd_lsxssp (gl_djh, g_sn) VALUES ('XS26030910004', 'G1')"}, "XS26030910004"},
    BusinessCase{"ledger_row_of_another_kind", {"INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl) "
                                                "VALUES ('bs', 'BS26030910002', '2026-03-09', 'G1', '100001', 1)"}, "BS26030910002"},
    BusinessCase{"receipt_in_another_warehouse", {"INSERT INTO qvd_jhd (j_sn, ck_sn) VALUES ('CJ26030910001', '200001')",
                                                  "INSERT INTO qvd_jhsp (j_sn, g_sn) VALUES ('CJ26030910001', 'G1')"}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The row has gl_flag 'qc' like an opening entry, yet modification and deletion must both refuse
// it. As its document number is empty, the memo gives the text 数据结算结转 in the place of the number.
TEST_F(OpeningStockTest, ASettlementsCarryForwardRowCountsAsBusinessAndIsNeverTouched)
{
    carryForward("G3", 7, 2);
    const auto row = [&] {
        return scalar(QStringLiteral("SELECT printf('%g/%g/%g', gl_sl, gl_kc, gl_pjjj)||'|'||ghs_name||'|'||gl_kdrq FROM qvd_goodslist "
                                     "WHERE g_sn='G3'"));
    };
    const QString before = row();
    ASSERT_EQ(before, QStringLiteral("7/7/2|数据结算结转|2025-12-31"));
    EXPECT_TRUE(foundation::hadBusiness(db(), QStringLiteral("G3"), W));

    EXPECT_EQ(foundation::modifyOpeningStock(db(), s, entry("G3", 1, 1)).refusal, QString::fromUtf8(foundation::openingLockedText));
    const foundation::DeletionOutcome out = foundation::deleteOpeningStock(db(), s, W, {QStringLiteral("G3")});
    EXPECT_EQ(out.deleted, 0);
    EXPECT_EQ(out.memo(), QStringList{QStringLiteral("商品编号：G3 商品名称：梨  已发生过业务，单据号：数据结算结转 不能删除！")});
    EXPECT_EQ(row(), before);
    EXPECT_EQ(stock("G3"), QStringLiteral("7/0/2"));

    const foundation::SqlCondition list = foundation::openingStockList(W);
    // The list comes as SQL text plus its bound values and is wrapped as a subquery. yw is 1 for
    // G3, which the carried row locks, and 0 for G2, which has stock but no ledger row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(g_sn||'='||yw) FROM (") + list.text + QLatin1Char(')'), list.values),
              QStringLiteral("G2=0,G3=1"));
}

// Rows named 期初结转 in ghs_name must be recognised as opening entries too, unlike 数据结算结转. If
// modification missed them, the ledger would keep 10 while the stock said 8; if deletion did, the
// ledger row would outlive its stock.
TEST_F(OpeningStockTest, AnOpeningRowOfAnOlderReleaseIsModifiedAndDeletedWithItsStock)
{
    ASSERT_TRUE(foundation::addOpeningStock(db(), s, entry("G1", 10, 2.5)).written);
    foundation::execSql(db(), QStringLiteral("UPDATE qvd_goodslist SET ghs_name='期初结转' WHERE g_sn='G1'"));
    ASSERT_TRUE(foundation::modifyOpeningStock(db(), s, entry("G1", 8, 3)).written);
    EXPECT_EQ(scalar(QStringLiteral("SELECT printf('%g/%g', gl_sl, gl_kc) FROM qvd_goodslist WHERE g_sn='G1'")), QStringLiteral("8/8"));
    EXPECT_EQ(foundation::deleteOpeningStock(db(), s, W, {QStringLiteral("G1")}).deleted, 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qvd_goodslist WHERE g_sn='G1'")), QStringLiteral("0"));
}

struct BatchCase {
    const char* name;
    foundation::BatchScope scope;
    int entered;
    const char* rows; // goods=quantity@cost of the warehouse's stock rows
};
TARV_PRINTS_AS_NAME(BatchCase)

class OpeningBatchTest : public QcjzFixture, public ::testing::WithParamInterface<BatchCase> {};

// G1, G3 and G4 have no stock row and are entered with quantity 1 at their g_jj of 3, 1.5 and 4,
// while G2 keeps its 5 at 2. For CurrentClass the goods number G1 selects the class; G4 is moved
// to class 2000 before the call and drops out, leaving 2.
TEST_P(OpeningBatchTest, EveryGoodsWithoutStockRowGetsTheQuantityAtItsPurchasePrice)
{
    const BatchCase& c = GetParam();
    addGoods(QStringLiteral("G4"), QStringLiteral("桃"));
    execSql(db(), QStringLiteral("UPDATE qvd_goods SET gc_sn='2000', g_jj=4 WHERE g_sn='G4'"));
    execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_jy=1 WHERE g_sn='G3'")); // disabled goods are entered too
    int calls = 0, lastDone = 0, lastTotal = 0;
    const int entered = foundation::batchOpeningStock(db(), s, {.warehouse = W, .quantity = 1, .scope = c.scope, .goodsNo = QStringLiteral("G1")},
                                                      [&](int done, int total) { ++calls, lastDone = done, lastTotal = total; });
    EXPECT_EQ(entered, c.entered);
    EXPECT_EQ(calls, c.entered);
    EXPECT_EQ(lastDone, lastTotal);
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(r) FROM (SELECT g_sn||'='||printf('%g@%g', kc_sl, kc_cbj) AS r FROM qvd_kcsp "
                                    "WHERE ck_sn=? AND g_sn<>'00000000' ORDER BY g_sn)"),
                     {W}),
              QString::fromUtf8(c.rows));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qvd_goodslist WHERE gl_flag='qc' AND gl_sl=1")), QString::number(c.entered));
    EXPECT_EQ(month(), stockSums());
}

INSTANTIATE_TEST_SUITE_P(Qcjz, OpeningBatchTest, ::testing::Values(
    BatchCase{"all_goods", foundation::BatchScope::AllGoods, 3, "G1=1@3,G2=5@2,G3=1@1.5,G4=1@4"},
    BatchCase{"class_of_the_focused_goods", foundation::BatchScope::CurrentClass, 2, "G1=1@3,G2=5@2,G3=1@1.5"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the form ---------------------------------------------------------------------------------

class QcjzFormTest : public QcjzFixture {
protected:
    // The window opened from the hub and F2 on G1: `add` fills the entry and confirms it,
    // `window` looks at the window after it.
    void enterG1(const std::function<void(shell::TF_Qcjz_Add&)>& add, const std::function<void(shell::TF_Qcjz&)>& window = {})
    {
        // One callback serves both dialogs and is entered a second time while the first call
        // waits: F2 opens the entry dialog, which runs add and F5 and returns, and then keyClick
        // comes back and window sees the result.
        dialogs.drive([&](QDialog& d) {
            if (d.objectName() == QLatin1String("TF_Qcjz_Add")) {
                auto& entry = dynamic_cast<shell::TF_Qcjz_Add&>(d);
                add(entry);
                QTest::keyClick(entry.tsl, Qt::Key_F5);
                return entry.result();
            }
            auto& f = dynamic_cast<shell::TF_Qcjz&>(d);
            f.show();
            EXPECT_TRUE(f.cxGrid2->locate(QStringLiteral("g_sn"), QStringLiteral("G1")));
            f.cxGrid2->view()->setFocus();
            QTest::keyClick(f.cxGrid2->view(), Qt::Key_F2);
            if (window) window(f);
            f.hide();
            return int(QDialog::Rejected);
        });
        auto* hub = forms->form<shell::TF_Xtwh>(QStringLiteral("TF_Xtwh"));
        ASSERT_NE(hub, nullptr);
        auto* button = hub->findChild<QPushButton*>(QStringLiteral("btnQcjz"));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        button->click();
    }
};

TEST_F(QcjzFormTest, TheHubOpensItAndF2EntersTheFocusedGoods)
{
    execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_jj=2.5 WHERE g_sn='G1'"));
    int stockRows = -1;
    QString addCaption, presetCost, stockColour, goodsColour;
    enterG1(
        [&](shell::TF_Qcjz_Add& add) {
            addCaption = add.windowTitle();
            presetCost = QString::number(add.tcbj->value());
            add.tsl->setValue(10);
        },
        [&](shell::TF_Qcjz& f) {
            stockRows = f.cxGrid1->rowCount();
            // Both grids are placed on G1 before current() is read. inck on the goods list is
            // expected to be nonzero once G1 has a stock row, and yw of 0 on the stock list means
            // no business yet.
            f.cxGrid1->locate(QStringLiteral("g_sn"), QStringLiteral("G1"));
            f.cxGrid2->locate(QStringLiteral("g_sn"), QStringLiteral("G1"));
            goodsColour = f.cxGrid2->current().number(QStringLiteral("inck")) != 0 ? QStringLiteral("red") : QString();
            stockColour = f.cxGrid1->current().number(QStringLiteral("yw")) != 0 ? QStringLiteral("green") : QStringLiteral("plain");
        });

    EXPECT_EQ(dialogs.shown, (QStringList{QStringLiteral("TF_Qcjz"), QStringLiteral("TF_Qcjz_Add")}));
    EXPECT_EQ(forms->existing(QStringLiteral("TF_Qcjz"))->windowTitle(), QStringLiteral("库存商品期初建帐"));
    EXPECT_EQ(addCaption, QStringLiteral("库存商品期初建帐"));
    EXPECT_EQ(presetCost, QStringLiteral("2.5"));
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(stockRows, 2); // G2 was there already
    EXPECT_EQ(stockColour, QStringLiteral("plain"));
    EXPECT_EQ(goodsColour, QStringLiteral("red"));
    EXPECT_EQ(stock("G1"), QStringLiteral("10/10/2.5"));
    EXPECT_EQ(month(), QStringLiteral("15/35/0/0"));
}

// Amounts in three places: the opening cost is shown and booked in three, not cut to two.
TEST_F(QcjzFormTest, TheOpeningCostKeepsTheAmountPlaces)
{
    s.amountDecimals = 3;
    // Separate two-place totals are switched on to prove that they leave the cost alone; rounded
    // by that setting, 1.875 would lose its third place.
    s.roundTotalsSeparately = QStringLiteral("1");
    s.totalDecimals = QStringLiteral("2");
    execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_jj=1.875 WHERE g_sn='G1'"));
    QString shown;
    enterG1([&](shell::TF_Qcjz_Add& add) {
        shown = add.tcbj->shownText();
        add.tsl->setValue(8);
    });
    EXPECT_EQ(shown, QStringLiteral("1.875"));
    EXPECT_EQ(stock("G1"), QStringLiteral("8/8/1.875"));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('/').toStdString();
}

TEST_F(QcjzFormTest, DeletingTheSelectionKeepsWhatHadBusinessInTheMemo)
{
    ASSERT_TRUE(foundation::addOpeningStock(db(), s, entry("G1", 10, 2.5)).written);
    execSql(db(), QStringLiteral("INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl) "
                                 "VALUES ('xs', 'XS26030910001', '2026-03-09', 'G2', '100001', 1)"));
    // The answer has to be ready before F5, since the question comes up inside the key press.
    messages.yes();
    int rowsAfter = -1;
    QString memo, count;
    dialogs.drive([&](QDialog& d) {
        if (d.objectName() == QLatin1String("TF_Qcjz_Dele")) {
            auto& dele = dynamic_cast<shell::TF_Qcjz_Dele&>(d);
            count = dele.labCount->text();
            QTest::keyClick(dele.btnDele, Qt::Key_F5);
            memo = dele.mResult->toPlainText();
            return int(QDialog::Rejected);
        }
        auto& f = dynamic_cast<shell::TF_Qcjz&>(d);
        f.show();
        f.cxGrid1->selectAll();
        f.PopupMenu1->findChild<QAction*>(QStringLiteral("mDele"))->trigger();
        // Reads 1 when the list was refreshed after the dialog closed: G1 is gone and G2, held by
        // its 'xs' row, remains.
        rowsAfter = f.cxGrid1->rowCount();
        f.hide();
        return int(QDialog::Rejected);
    });
    forms->exec(QStringLiteral("TF_Qcjz"));

    EXPECT_EQ(count, QStringLiteral("2"));
    EXPECT_EQ(messages.questions, QStringList{QString::fromUtf8(foundation::openingDeleteQuestion)});
    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("成功删除：1  个商品信息。")});
    EXPECT_EQ(memo, QStringLiteral("商品编号：G2 商品名称：香蕉  已发生过业务，单据号：XS26030910001 不能删除！"));
    EXPECT_EQ(rowsAfter, 1);
    EXPECT_EQ(stock("G1"), QString());
    EXPECT_EQ(month(), stockSums());
}

// Showing the window is enough to bring up the notice and TF_Ckgl; afterwards the window itself
// must be hidden.
TEST_F(QcjzFormTest, WithoutWarehouseItSaysSoAndOpensTheWarehouseForm)
{
    execSql(db(), QStringLiteral("DELETE FROM qvd_ckxx"));
    // A plain dialog is registered under the warehouse form's name; its object name is what
    // dialogs.shown is compared with. The registry is reached without an instance, so the entry
    // must be taken out again before the test ends.
    shell::FormRegistry::add(QStringLiteral("TF_Ckgl"), [](const shell::FormContext& fc) -> QDialog* {
        auto* d = new QDialog(fc.parent);
        d->setObjectName(QStringLiteral("TF_Ckgl"));
        return d;
    });
    dialogs.drive([](QDialog& d) {
        if (d.objectName() == QLatin1String("TF_Qcjz")) d.show();
        return int(QDialog::Rejected);
    });
    forms->exec(QStringLiteral("TF_Qcjz"));
    shell::FormRegistry::remove(QStringLiteral("TF_Ckgl"));

    EXPECT_EQ(messages.notices, QStringList{QString::fromUtf8(foundation::openingNoWarehouseText)});
    EXPECT_EQ(dialogs.shown, (QStringList{QStringLiteral("TF_Qcjz"), QStringLiteral("TF_Ckgl")}));
    EXPECT_FALSE(forms->existing(QStringLiteral("TF_Qcjz"))->isVisible());
}

} // namespace
