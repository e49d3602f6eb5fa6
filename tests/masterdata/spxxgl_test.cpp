// The goods list: what it lists, what its commands change, and the window driven by its widgets.
#include "tests/masterdata/masterdata_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/batches.h"
#include "masterdata/goodslist.h"
#include "masterdata/masterdata.h"
#include "masterdata/spxxgl.h"
#include "masterdata/spxxgl_pic.h"
#include "tests/support/catalogue.h"
#include "ui/grid/grid.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/listkit/keybox.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace tarv::test {

using namespace masterdata;

namespace {

// Goods for the list tests, on top of G1 and G2 from the base fixture. G3 (梨) sits alone in the
// subclass 1000100 with a barcode and a stock of 7. G4 (旧货) stays in class 1000 and is forbidden.
// Each test therefore can tell class, key and forbidden state apart by which numbers come back.
class GoodsListTest : public MasterdataFixture {
protected:
    // The base set-up has to run first, because the rows added here join the goods and classes it
    // leaves in the database.
    void SetUp() override
    {
        MasterdataFixture::SetUp();
        // The class has key 3 and code 1000100, which extends the code 1000. The statements are
        // asked by code, the window's class tree by key, so tests use both values for the same
        // class.
        execSql(db(), "INSERT INTO qvd_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name, gc_jm) VALUES (3,2,3,'1000100','水果','SG')");
        addGoods("G3", "梨");
        execSql(db(), "UPDATE qvd_goods SET gc_sn='1000100', g_sptm='690123', g_kc=7 WHERE g_sn='G3'");
        addGoods("G4", "旧货");
        // The stock of 100 makes a mistake visible: a total that counted this forbidden goods
        // would be 137 and not 37.
        execSql(db(), "UPDATE qvd_goods SET g_jy=1, g_kc=100 WHERE g_sn='G4'");
    }

    // Runs the statement the list is built from and keeps the row order, so comparing the result
    // checks the sorting as well as the selection.
    QStringList listed(const GoodsListQuery& q)
    {
        const auto statement = goodsListStatement(db(), s, q);
        QStringList out;
        foundation::RowSet rs = foundation::openSelect(db(), statement.text, statement.values);
        while (rs.next()) out << rs.text(QStringLiteral("g_sn"));
        return out;
    }

    // Does the same for the price label statement, where a key and a class code are given
    // separately.
    QStringList labelled(const QString& key, const QString& classCode)
    {
        const auto statement = priceLabelsStatement(db(), QStringLiteral("小店"), key, classCode);
        QStringList out;
        foundation::RowSet rs = foundation::openSelect(db(), statement.text, statement.values);
        while (rs.next()) out << rs.text(QStringLiteral("g_sn"));
        return out;
    }

    // The commands take row ids while the tests speak in goods numbers. Text that is no number
    // converts to 0, so a mistyped goods number does not fail here but in the check that follows.
    qint64 idOf(const QString& goodsNo) { return scalar("SELECT id FROM qvd_goods WHERE g_sn=?", {goodsNo}).toLongLong(); }
    QString forbidden(const QString& goodsNo) { return scalar("SELECT g_jy FROM qvd_goods WHERE g_sn=?", {goodsNo}); }
};

TEST_F(GoodsListTest, ForbiddenGoodsAndTheBuiltInOneAreListedOnlyOnRequest)
{
    // An empty query holds back G4 and also 00000000, since the built-in goods is itself marked
    // forbidden.
    EXPECT_EQ(listed({}), (QStringList{"G1", "G2", "G3"}));
    EXPECT_EQ(listed({.showForbidden = true}), (QStringList{"00000000", "G1", "G2", "G3", "G4"}));
    // The key is text to find, never a pattern.
    EXPECT_EQ(listed({.key = "6901"}), (QStringList{"G3"}));
    // As a wildcard this key would bring back G1, G2 and G3. None of them contains a percent sign,
    // so the list must be empty.
    EXPECT_TRUE(listed({.key = "%"}).isEmpty());
    EXPECT_EQ(listed({.classCode = "1000100"}), (QStringList{"G3"}));
}

TEST_F(GoodsListTest, FooterTotalCountsGoodsNotForbiddenOfTheClassAndKey)
{
    // G1 10 and G2 20 of the default class, G3 7 below it; G4 is forbidden.
    EXPECT_DOUBLE_EQ(goodsStockTotal(db(), {}, {}), 37);
    EXPECT_DOUBLE_EQ(goodsStockTotal(db(), "1000100", {}), 7);
    EXPECT_DOUBLE_EQ(goodsStockTotal(db(), {}, "苹"), 10);
    // Class and key must both hold: G1 matches 苹 but belongs to class 1000, and G3 is in the class
    // but is named 梨, which leaves 0.
    EXPECT_DOUBLE_EQ(goodsStockTotal(db(), "1000100", "苹"), 0);
}

// Deleting one goods is stricter than deleting a batch. G3, which has stock but no business, is
// refused by the first and removed by the second, while G1 with its receipt is refused by both.
TEST_F(GoodsListTest, DeleteRefusesBusinessAndStockWhileBatchDeleteTakesOpeningStockAlong)
{
    purchaseReceipt("CJ26121010001", {{"G1", 1, 10}});
    execSql(db(), "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) VALUES ('G3','100001',7,7,2)");
    // A line flagged qc with an empty document number does not count as business: the refusal for
    // G3 below names its stock, and the batch takes this line away with the goods.
    execSql(db(), "INSERT INTO qvd_goodslist (gl_flag, gl_djh, g_sn, ck_sn, gl_sl) VALUES ('qc','', 'G3','100001',7)");
    addGoods("G5", "新货");
    execSql(db(), "INSERT INTO qvd_goodstm (g_sn, g_sptm) VALUES ('G5','77')");

    EXPECT_EQ(goodsDeleteRefusal(db(), "00000000"), "该商品为系统内置商品，不能删除！");
    EXPECT_EQ(goodsDeleteRefusal(db(), "G1"), "该商品已发生过业务，单据号：CJ26121010001 不能删除！");
    EXPECT_EQ(goodsDeleteRefusal(db(), "G3"), "该商品已在仓库中存在，不能删除！");
    // An empty refusal means the goods may be deleted. The extra barcode row of G5 is no obstacle.
    EXPECT_EQ(goodsDeleteRefusal(db(), "G5"), "");

    // A refused goods does not stop the batch: G5 comes after 00000000 and is still deleted. Of
    // four goods two go, and the other two are reported in the order they were passed.
    const BatchDeleteResult r = batchDeleteGoods(db(), dm->folder(), {{"G1", "苹果"}, {"G3", "梨"}, {"00000000", "优惠商品"}, {"G5", "新货"}});
    EXPECT_EQ(r.deleted, 2);
    EXPECT_EQ(r.lines, (QStringList{"商品编号：G1 商品名称：苹果  已发生过业务，单据号：CJ26121010001 不能删除！",
                                    "商品编号：00000000 商品名称：优惠商品  为系统内置商品，不能删除！"}));
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goods WHERE g_sn IN ('G3','G5')"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_kcsp WHERE g_sn='G3'"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodslist WHERE g_sn='G3'"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodstm WHERE g_sn='G5'"), "0");
}

TEST_F(GoodsListTest, BatchDeleteTakesTheOpeningStockOutOfTheMonthTotals)
{
    execSql(db(), "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) VALUES ('G3','100001',7,7,2)");
    const QString month = QDate::currentDate().toString("yyyy-MM");
    // The stock row of G3 must exist before the totals are made, otherwise its 7 would be missing
    // from them and there would be nothing to take out again. The month's rows are ensured first,
    // then filled.
    bracketed([&] {
        foundation::ensureMonthlyStockRows(db(), month);
        foundation::updateMonthlyStockTotals(db(), "100001", month);
    });
    // The total covers the whole warehouse, so the test keeps the earlier value and checks the
    // difference, not a fixed number.
    const double before = scalar("SELECT js_sl FROM qvd_kcjs WHERE js_rq=? AND ck_sn='100001'", {month}).toDouble();

    batchDeleteGoods(db(), dm->folder(), {{"G3", "梨"}});
    EXPECT_DOUBLE_EQ(scalar("SELECT js_sl FROM qvd_kcjs WHERE js_rq=? AND ck_sn='100001'", {month}).toDouble(), before - 7);
}

TEST_F(GoodsListTest, NewGoodsLeftWithoutSavingHandsNothingBackToAPurchaseWindow)
{
    // The handler answers the dialog in place of a user. Rejecting it must leave both the returned
    // number and the session's formGoodsNo empty.
    dialogs.drive([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_EQ(openNewGoodsForPurchase(*forms), "");
    EXPECT_EQ(s.formGoodsNo, "");
}

// The number "../x", joined to the picture folder as it stands, would point one level up. The file
// x.jpg in the data folder is there to show that no such path is followed.
TEST_F(GoodsListTest, DeletingAGoodsRemovesItsPictureButNeverAFileOutsideThePictureFolder)
{
    addGoods("../x", "怪名");
    const QString picture = *goodsPictureFile(dm->folder(), "G3");
    // Opening a file for writing creates the file but not its folder, so the folder is made first.
    QDir().mkpath(QFileInfo(picture).path());
    // The temporary QFile leaves an empty file behind and closes it at the end of the statement,
    // so no handle is open when the picture is deleted.
    QFile(picture).open(QIODevice::WriteOnly);
    QFile outside(dm->folder().file("x.jpg"));
    outside.open(QIODevice::WriteOnly);
    outside.close();

    deleteGoods(db(), dm->folder(), "G3");
    // Leaving the outside file alone must not keep the goods: its row is gone afterwards like that
    // of G3.
    deleteGoods(db(), dm->folder(), "../x");
    EXPECT_FALSE(QFile::exists(picture));
    EXPECT_TRUE(QFile::exists(outside.fileName()));
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goods WHERE g_sn IN ('G3','../x')"), "0");
}

TEST_F(GoodsListTest, ForbidFlipsAndBatchForbidSwapsEachGoodsButTheBuiltInOneStaysForbidden)
{
    setGoodsForbidden(db(), idOf("G1"), true);
    EXPECT_EQ(forbidden("G1"), "1");
    setGoodsForbidden(db(), idOf("G1"), false);
    EXPECT_EQ(forbidden("G1"), "0");
    setGoodsForbidden(db(), idOf("00000000"), false);
    EXPECT_EQ(forbidden("00000000"), "1");

    // The swap turns each goods from its own state, not to one common value: G1 goes from 0 to 1
    // and G4 from 1 to 0 in the same call. 00000000 stays at 1.
    swapGoodsForbidden(db(), {idOf("G1"), idOf("G4"), idOf("00000000")});
    EXPECT_EQ(forbidden("G1"), "1");
    EXPECT_EQ(forbidden("G4"), "0");
    EXPECT_EQ(forbidden("00000000"), "1");
}

TEST_F(GoodsListTest, ClassChangeFixedCostAndShortCodeTouchOnlyTheSelection)
{
    // Only the class code is passed, yet both gc_sn and gc_cid have to change. The 3 expected
    // below is the gc_cid of the class row added in SetUp.
    changeGoodsClass(db(), {idOf("G1"), idOf("G2")}, "1000100");
    EXPECT_EQ(scalar("SELECT group_concat(g_sn || ':' || gc_sn || ':' || gc_cid, ' ') FROM (SELECT * FROM qvd_goods WHERE g_sn IN ('G1','G2') ORDER BY g_sn)"),
              "G1:1000100:3 G2:1000100:3");
    EXPECT_EQ(setGoodsFixedCost(db(), {idOf("G1"), idOf("G3")}, true), 2);
    // Counting over the whole table proves that no goods outside the selection was marked.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goods WHERE g_gdcbj=1"), "2");
    // The short code is stored trimmed and in capitals, so "  pg " becomes PG.
    setGoodsShortCode(db(), idOf("G1"), "  pg ");
    EXPECT_EQ(scalar("SELECT g_jm FROM qvd_goods WHERE g_sn='G1'"), "PG");
}

TEST_F(GoodsListTest, AllPriceLabelsFollowTheKeyElseExactlyTheClass)
{
    // Unlike the goods list, the labels include the forbidden G4. The built-in goods is left out.
    EXPECT_EQ(labelled({}, {}), (QStringList{"G1", "G2", "G3", "G4"}));
    // The class is compared whole, not as a prefix: G3 in 1000100 is not part of 1000.
    EXPECT_EQ(labelled({}, "1000"), (QStringList{"G1", "G2", "G4"}));
    EXPECT_EQ(labelled({}, "1000100"), (QStringList{"G3"}));
    // A key sets the class aside: 梨 finds G3 although that goods is not in class 1000.
    EXPECT_EQ(labelled("梨", "1000"), (QStringList{"G3"}));
}

// ---- the window ----------------------------------------------------------------------------

class GoodsListWindowTest : public GoodsListTest {
protected:
    // Opens the window through the form registry. Tests that depend on cs_hcj or on extra goods
    // write them before calling this.
    TF_Spxxgl& window()
    {
        auto* w = forms->form<TF_Spxxgl>(QStringLiteral("TF_Spxxgl"));
        w->show();
        return *w;
    }
    // Reads the grid and not the database, so it sees what filter and paging leave on show.
    QStringList shownGoods(TF_Spxxgl& w)
    {
        QStringList out;
        for (int r = 0; r < w.cxGrid->rowCount(); ++r) out << w.cxGrid->row(r).text(QStringLiteral("g_sn"));
        return out;
    }
    // Qt emits aboutToShow just before a menu opens. Emitting it by hand lets the window bring its
    // items up to date without a popup, so fetch the action again before checking its state after
    // a change.
    QAction* menuAction(TF_Spxxgl& w, const char* name)
    {
        emit w.PopupMenu1->aboutToShow();
        return w.PopupMenu1->findChild<QAction*>(QString::fromLatin1(name));
    }
};

TEST_F(GoodsListWindowTest, TypingFiltersTheListAndTheFooterFollows)
{
    setSetting("cs_hcj='0'");
    TF_Spxxgl& w = window();
    EXPECT_EQ(shownGoods(w), (QStringList{"G1", "G2", "G3"}));
    QTest::keyClicks(w.tkey, "6901");
    EXPECT_EQ(shownGoods(w), (QStringList{"G3"}));
    EXPECT_EQ(w.cxGrid->footerText("g_kc"), "7.00");
    w.tkey->clear();
    // QLineEdit emits textEdited for user input only, not for clear() or setText(), so the test
    // sends it itself.
    emit w.tkey->textEdited({});
    w.tvClass->selectKey(3);
    EXPECT_EQ(shownGoods(w), (QStringList{"G3"}));
    w.tvClass->selectKey(1);
    EXPECT_EQ(shownGoods(w).size(), 3);
}

TEST_F(GoodsListWindowTest, SearchOnEnterAsksTheDatabase)
{
    setSetting("cs_hcj='1'");
    TF_Spxxgl& w = window();
    w.tkey->setText(QStringLiteral("香"));
    emit w.tkey->textEdited(w.tkey->text());
    // With cs_hcj at 1 an edit alone leaves the three goods standing; the search runs on Return.
    EXPECT_EQ(shownGoods(w).size(), 3);
    QTest::keyClick(w.tkey, Qt::Key_Return);
    EXPECT_EQ(shownGoods(w), (QStringList{"G2"}));
}

TEST_F(GoodsListWindowTest, SearchOnEnterShowsAShortKeysFirstPageBeforeTheRest)
{
    setSetting("cs_hcj='1'");
    foundation::Transaction t(db());
    // The numbers are padded to three digits so that text order equals counting order, which the
    // expected first page relies on.
    for (int n = 0; n < 150; ++n) addGoods(QStringLiteral("P%1").arg(n, 3, 10, QLatin1Char('0')), QStringLiteral("苹果%1").arg(n));
    t.commit();
    TF_Spxxgl& w = window();
    QCoreApplication::processEvents();
    w.tkey->setText(QStringLiteral("苹"));
    QTest::keyClick(w.tkey, Qt::Key_Return);
    // The first page holds 100 rows: G1 and then P000 to P098. The rest arrives once events are
    // processed, making 151 with all 150 added goods and G1.
    QStringList first{"G1"};
    for (int n = 0; n < 99; ++n) first << QStringLiteral("P%1").arg(n, 3, 10, QLatin1Char('0'));
    EXPECT_EQ(shownGoods(w), first);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownGoods(w).size(), 151);
    // Three characters and more are read whole at once.
    w.tkey->setText(QStringLiteral("苹果1"));
    QTest::keyClick(w.tkey, Qt::Key_Return);
    // 苹果1 matches the names ending in 1, in 10 to 19 and in 100 to 149: 1 + 10 + 50 = 61. No
    // events are processed in between, so a second page would be missed.
    EXPECT_EQ(shownGoods(w).size(), 61);
}

// Enough goods for the search index to be asked: typing shows what the grid's own filter shows.
TEST_F(GoodsListWindowTest, TypingInALargeCatalogueShowsWhatLookingAtEveryGoodsShows)
{
    setSetting("cs_hcj='0'");
    addCatalogue(db(), 2500);
    TF_Spxxgl& w = window();
    QCoreApplication::processEvents();
    ASSERT_GT(w.cxGrid->rowCount(), 2500);
    for (const char* typed : {"商品12", "sp99", "6910", "GG-9", "0002", "品123号", "蓝", "69123", "nothing"}) {
        SCOPED_TRACE(typed);
        w.tkey->setText(QString::fromUtf8(typed));
        emit w.tkey->textEdited(w.tkey->text());
        // The result has to be kept before setFilter, which replaces the rows on show with those
        // to compare against.
        const QStringList found = shownGoods(w);
        // The plain filter is the yardstick. It gets the text in capitals, so a lower-case key
        // such as sp99 must find the same goods through typing.
        w.cxGrid->setFilter(QString::fromUtf8(typed).toUpper(), goodsSearchFields);
        EXPECT_EQ(found, shownGoods(w));
        w.tkey->clear();
        emit w.tkey->textEdited({});
    }
}

TEST_F(GoodsListWindowTest, PasteWaitsForACopyAndForbidShowsTheForbiddenGoods)
{
    TF_Spxxgl& w = window();
    EXPECT_FALSE(menuAction(w, "mPaste")->isEnabled());
    menuAction(w, "mCopy")->trigger();
    EXPECT_TRUE(menuAction(w, "mPaste")->isEnabled());

    ASSERT_TRUE(w.cxGrid->locate("g_sn", "G2"));
    QAction* forbid = menuAction(w, "mForbid");
    EXPECT_FALSE(forbid->isChecked());
    forbid->trigger();
    EXPECT_EQ(forbidden("G2"), "1");
    // Forbidding a goods ticks the box for forbidden goods, so G2 stays on show and can be
    // released again. G4 appears along with it.
    EXPECT_TRUE(w.chkJy->isChecked());
    EXPECT_TRUE(shownGoods(w).contains("G4"));
    // The rows have changed since the last locate, so G2 is made current again before the menu
    // acts on it.
    ASSERT_TRUE(w.cxGrid->locate("g_sn", "G2"));
    menuAction(w, "mForbid")->trigger();
    EXPECT_EQ(forbidden("G2"), "0");
}

TEST_F(GoodsListWindowTest, PasteOpensTheNewGoodsDialogAsACopyOnce)
{
    TF_Spxxgl& w = window();
    ASSERT_TRUE(w.cxGrid->locate("g_sn", "G3"));
    menuAction(w, "mCopy")->trigger();
    QString name, number;
    // The fields are read while the dialog is open, then it is rejected. Even a cancelled paste
    // uses up the copy, as the disabled menu item shows at the end.
    dialogs.drive([&](QDialog& d) {
        if (auto* edit = d.findChild<QLineEdit*>("g_name")) name = edit->text();
        if (auto* edit = d.findChild<QLineEdit*>("g_sn")) number = edit->text();
        return int(QDialog::Rejected);
    });
    menuAction(w, "mPaste")->trigger();
    EXPECT_EQ(name, "梨");
    EXPECT_EQ(number, "30000001"); // the next number of the copied goods' class
    EXPECT_FALSE(menuAction(w, "mPaste")->isEnabled());
}

TEST_F(GoodsListWindowTest, AddingNeedsAWarehouse)
{
    // Without a warehouse the click ends in a notice, and no dialog handler is needed here.
    execSql(db(), "DELETE FROM qvd_ckxx");
    TF_Spxxgl& w = window();
    w.btnAddClick();
    EXPECT_EQ(messages.notices, QStringList{"请先添加仓库信息！"});
}

} // namespace

} // namespace tarv::test
