// The price, discount and stock-limit dialogs of the goods list: what each one leaves in the
// goods rows and in the price-change log.
#include "tests/masterdata/masterdata_fixture.h"

#include "foundation/db/dbo.h"
#include "masterdata/spxxgl.h"
#include "masterdata/spxxgl_dxdz.h"
#include "masterdata/spxxgl_pfj.h"
#include "masterdata/spxxgl_tj.h"
#include "masterdata/spxxgl_zdkc.h"
#include "masterdata/spxxgl_zk.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/goodsclasstree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace tarv::test {

using namespace masterdata;

namespace {

// The working day of these tests. SetUp puts the clock on it and savePriceChange is handed it
// directly, so the "2026-12-15" in the expected log lines holds on whatever day the tests run.
const QDate today(2026, 12, 15);

class PriceToolsTest : public MasterdataFixture {
protected:
    void SetUp() override
    {
        // The base call comes first because G1 and G2 are its rows; the updates below would find
        // nothing to change without them.
        MasterdataFixture::SetUp();
        // The hour is there to be dropped: the price dialog's period still starts at "2026-12-15
        // 00:00:00", not at ten o'clock.
        s.clock.fixed = QDateTime(today, QTime(10, 0));
        // G1 and G2 in the default class 1000, G3 in its sub-class 1000100.
        execSql(db(), "INSERT INTO qvd_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name, gc_jm) VALUES (3,2,3,'1000100','水果','SG')");
        addGoods("G3", "梨");
        // G3 tells the class scopes apart: whether its row changes shows whether a call on the
        // default class also took in the sub-class.
        execSql(db(), "UPDATE qvd_goods SET gc_sn='1000100' WHERE g_sn='G3'");
        // One common starting point: sale price 10, discount 1, no offer, no minimum stock. As the
        // three rows agree, ofTheThree shows at once which goods a call has changed.
        execSql(db(), "UPDATE qvd_goods SET g_jj=8, g_sj=10, g_dzll=1, g_tjsp=0, g_tj=0, g_hyj=0, g_tjqx=0, g_dxdz=0, "
                      "g_zdkc=0, g_sj1=0 WHERE g_sn IN ('G1','G2','G3')");
        // With purchase prices of 8, 5 and 20, a price computed from them shows which goods it
        // came from: a factor of 1.2 would give 9.6, 6 and 24.
        execSql(db(), "UPDATE qvd_goods SET g_jj=5 WHERE g_sn='G2'");
        execSql(db(), "UPDATE qvd_goods SET g_jj=20 WHERE g_sn='G3'");
    }

    // The column text is put into the statement as it stands and only the goods number is bound.
    // That is why a caller may also pass an SQL expression, such as several columns joined with
    // ||.
    QString goods(const QString& goodsNo, const char* column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM qvd_goods WHERE g_sn=?").arg(QLatin1String(column)), {goodsNo});
    }
    // The values come in the fixed order G1, G2, G3, so "1,0.9,1" means that G2 alone differs.
    QString ofTheThree(const char* column)
    {
        QStringList out;
        for (const char* sn : {"G1", "G2", "G3"}) out << goods(QString::fromLatin1(sn), column);
        return out.join(QLatin1Char(','));
    }
    // Lines come in id order, with number, day, text and operator joined by "|". Comparing the
    // whole list with one expected line also proves that no second line was written.
    QStringList logLines()
    {
        QStringList out;
        foundation::RowSet rs = foundation::openSelect(db(), "SELECT g_sn, tj_rq, tj_nr, a_name FROM qvd_sptjb ORDER BY id");
        while (rs.next()) out << rs.text("g_sn") + "|" + rs.text("tj_rq") + "|" + rs.text("tj_nr") + "|" + rs.text("a_name");
        return out;
    }
    // Tests start from the values in the database and alter single fields, so a difference found
    // by savePriceChange is one the test has made.
    PriceValues stored(const QString& goodsNo) { return readPriceValues(db(), goodsNo).value(); }

    TF_Spxxgl& listWindow()
    {
        auto* w = forms->form<TF_Spxxgl>(QStringLiteral("TF_Spxxgl"));
        w->show();
        return *w;
    }

    // Works by key events so that the edit's own input handling takes part. Selecting the old text
    // first makes the first key replace it; otherwise the new digits would be added to the old
    // ones.
    static void retype(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

// ---- the change text -----------------------------------------------------------------------

struct TextCase {
    // Ends up in the generated test name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    // Applied to a copy of the starting values 8, 10 and 1. A field it leaves alone must not turn
    // up in the text.
    std::function<void(PriceValues&)> change;
    // Handed over as finished text, so "0.80" keeps its closing zero in the message, while prices
    // such as 8.5 are written without one.
    QString singleDiscount;
    QString text;
};

class PriceChangeTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(PriceChangeTextTest, NamesEveryChangeInItsOwnWords)
{
    PriceValues before;
    before.purchasePrice = 8;
    before.salePrice = 10;
    before.discount = 1;
    PriceValues after = before;
    GetParam().change(after);
    EXPECT_EQ(priceChangeText(before, after, GetParam().singleDiscount), GetParam().text);
}

// A clause ends with a semicolon, except the period clause, which ends with a full stop, and the
// single-discount text, which runs straight into the next clause. An empty expected text stands
// for no change at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, PriceChangeTextTest,
    ::testing::Values(
        TextCase{"nothing", [](PriceValues&) {}, {}, {}},
        TextCase{"sale_price", [](PriceValues& v) { v.salePrice = 12; }, {}, "\"预设售价\"由\"10\"调为\"12\";"},
        TextCase{"purchase_and_discount",
                 [](PriceValues& v) {
                     v.purchasePrice = 8.5;
                     v.discount = 0.95;
                 },
                 {}, "\"预设进价\"由\"8\"调为\"8.5\";\"折扣率\"由\"1\"调为\"0.95\";"},
        TextCase{"stop_use", [](PriceValues& v) { v.outOfUse = true; }, {}, "由\"使用\"调为\"停止使用\";"},
        TextCase{"special_with_member_price",
                 [](PriceValues& v) {
                     // The special price stays at 0 here, so the text has no clause for it and
                     // goes on with the member price.
                     v.special = true;
                     v.memberPrice = 5;
                 },
                 {}, "调为\"特价商品\";\"会员价\"由\"0\"调为\"5\";"},
        TextCase{"special_with_period",
                 [](PriceValues& v) {
                     v.special = v.period = true;
                     v.specialPrice = 9;
                     v.start = "2026-12-15 00:00:00";
                     v.end = "2026-12-31 23:59:00";
                 },
                 {},
                 "调为\"特价商品\";\"商品特价\"由\"0\"调为\"9\";调为\"有特价期限\";期限从\"2026-12-15 00:00:00\"至\"2026-12-31 23:59:00\"."},
        TextCase{"single_discount_first", [](PriceValues& v) { v.salePrice = 12; }, "0.80",
                 "商品单项打折，单项折扣调整为：0.80\"预设售价\"由\"10\"调为\"12\";"}),
    [](const auto& info) { return std::string(info.param.name); });

// Offer prices are named when a goods becomes special, not while it stays so: 9 to 7 gives an
// empty text. Ending the offer gives its one clause, although the two special prices still differ.
TEST(PriceChangeTextSpecial, PriceChangesOfAGoodsThatStaysSpecialAddNoText)
{
    PriceValues before;
    before.special = true;
    before.specialPrice = 9;
    PriceValues after = before;
    after.specialPrice = 7;
    EXPECT_EQ(priceChangeText(before, after, {}), "");
    after.special = false;
    EXPECT_EQ(priceChangeText(before, after, {}), "调为\"非特价商品\";");
    // Only the old state is marked as out of use; the copy in after was taken earlier and does not
    // have the mark. The pair therefore reads as a return to use, and that clause stands before
    // the offer clause.
    before.outOfUse = true;
    EXPECT_EQ(priceChangeText(before, after, {}), "由\"停止使用\"调为\"使用\";调为\"非特价商品\";");
}

// ---- saving the price dialog ---------------------------------------------------------------

TEST_F(PriceToolsTest, SavingWithoutAChangeWritesNoLogLine)
{
    EXPECT_TRUE(savePriceChange(db(), "G1", stored("G1"), {}, "admin", today).ok());
    EXPECT_TRUE(logLines().isEmpty());
    // The last and average purchase prices follow the preset one all the same.
    EXPECT_EQ(goods("G1", "g_scjj"), "8");
    EXPECT_EQ(goods("G1", "g_pjjj"), "8");
}

TEST_F(PriceToolsTest, ASalePriceChangeIsOneLogLine)
{
    PriceValues v = stored("G1");
    v.salePrice = 12;
    EXPECT_TRUE(savePriceChange(db(), "G1", v, {}, "admin", today).ok());
    EXPECT_EQ(goods("G1", "g_sj"), "12");
    EXPECT_EQ(logLines(), QStringList{"G1|2026-12-15|\"预设售价\"由\"10\"调为\"12\";|admin"});
}

// The first case breaks both rules, with discount 0 and no offer price, and gets the discount
// notice, so that check comes first. The offer rule looks at both prices: special 0 passes with
// member price 5, while 0 or -1 fails with member price 0.
TEST_F(PriceToolsTest, RefusalsWriteNothingAndASpecialOfferNeedsOneOfItsPrices)
{
    struct Case {
        double discount, special, member;
        QString refusal;
    } cases[] = {
        {0, 0, 0, "商品折扣必须大于0！"},
        {1, 0, 0, "商品特价不能为0或负数！"},
        {1, -1, 0, "商品特价不能为0或负数！"},
        {1, 0, 5, ""},
    };
    for (const Case& c : cases) {
        // The offer and the log are reset for each case, so the flag and the line count checked
        // below come from this save and not from an earlier one.
        execSql(db(), "UPDATE qvd_goods SET g_tjsp=0, g_tj=0, g_hyj=0 WHERE g_sn='G1'");
        execSql(db(), "DELETE FROM qvd_sptjb");
        PriceValues v = stored("G1");
        v.discount = c.discount;
        v.special = true;
        v.specialPrice = c.special;
        v.memberPrice = c.member;
        EXPECT_EQ(savePriceChange(db(), "G1", v, {}, "admin", today).refusal, c.refusal) << c.special << " " << c.member;
        EXPECT_EQ(goods("G1", "g_tjsp"), c.refusal.isEmpty() ? "1" : "0");
        EXPECT_EQ(logLines().size(), c.refusal.isEmpty() ? 1 : 0);
    }
    // The last case is the accepted one and nothing resets the row after it, so its member price
    // is still there.
    EXPECT_EQ(goods("G1", "g_hyj"), "5");
}

TEST_F(PriceToolsTest, AChangeTextLongerThanTheColumnIsStoredWholeWithTheGoods)
{
    PriceValues v = stored("G1");
    v.salePrice = 12;
    // The single-discount text is copied into the message, so 300 characters of it are enough to
    // pass 255. The save must neither cut the text nor lose the new sale price because of it.
    const PriceSaveResult out = savePriceChange(db(), "G1", v, QString(300, QLatin1Char('9')), "admin", today);
    ASSERT_TRUE(out.ok());
    EXPECT_GT(out.text.size(), 255);
    EXPECT_EQ(scalar("SELECT tj_nr FROM qvd_sptjb"), out.text);
    EXPECT_EQ(goods("G1", "g_sj"), "12");
}

// ---- the price dialog driven ---------------------------------------------------------------

TEST_F(PriceToolsTest, ThePriceDialogLogsStopUseAndAPeriodAndStoresThePeriodAsStamps)
{
    // The session's goods number is how the dialog learns which goods to load; it has to be set
    // before exec.
    s.formGoodsNo = "G1";
    // The disabled goods boxes last for one opening: they are still disabled inside the dialog and
    // enabled again once exec has returned.
    forms->form<TF_Spxxgl_Tj>("TF_Spxxgl_Tj")->setGoodsBoxesEnabled(false);
    // The callback is only registered here. It runs when exec opens the dialog, and the result it
    // returns is the one exec gives back.
    dialogs.drive([&](QDialog& dialog) {
        auto& d = dynamic_cast<TF_Spxxgl_Tj&>(dialog);
        d.show();
        EXPECT_FALSE(d.g_sn->isEnabled());
        EXPECT_EQ(d.g_name->text(), "苹果");
        EXPECT_FALSE(d.g_tj->isEnabled());
        d.chkJy->click();
        d.chkTj->click();
        EXPECT_DOUBLE_EQ(d.g_tj->value(), 10); // the sale price proposed
        EXPECT_FALSE(d.dateKs->isEnabled());
        d.chkTjqx->click();
        EXPECT_TRUE(d.dateKs->isEnabled());
        // Only the end date is set; the start stays on the clock's day. The dates are stored as
        // whole days, from 00:00:00 on the first to 23:59:00 on the last.
        d.dateJs->setDate(QDate(2026, 12, 31));
        QTest::keyClick(d.g_sj, Qt::Key_F5);
        return d.result();
    });
    EXPECT_EQ(forms->exec("TF_Spxxgl_Tj"), QDialog::Accepted);
    EXPECT_TRUE(forms->form<TF_Spxxgl_Tj>("TF_Spxxgl_Tj")->g_sn->isEnabled());
    // Ticking the offer proposed the sale price of 10 for the member price too, hence two price
    // clauses from one click. The sale price itself has not changed and is not named.
    EXPECT_EQ(logLines(), QStringList{"G1|2026-12-15|由\"使用\"调为\"停止使用\";调为\"特价商品\";\"商品特价\"由\"0\"调为\"10\";"
                                      "\"会员价\"由\"0\"调为\"10\";调为\"有特价期限\";期限从\"2026-12-15 00:00:00\"至\"2026-12-31 23:59:00\".|admin"});
    EXPECT_EQ(goods("G1", "g_jy"), "1");
    EXPECT_EQ(goods("G1", "g_ks"), "2026-12-15 00:00:00");
    EXPECT_EQ(goods("G1", "g_js"), "2026-12-31 23:59:00");

    // Opened again, the dialog shows the stored offer; Esc leaves everything as it is.
    dialogs.drive([&](QDialog& dialog) {
        auto& d = dynamic_cast<TF_Spxxgl_Tj&>(dialog);
        d.show();
        EXPECT_TRUE(d.chkTj->isChecked());
        EXPECT_TRUE(d.chkTjqx->isChecked());
        EXPECT_EQ(d.dateJs->date(), QDate(2026, 12, 31));
        EXPECT_DOUBLE_EQ(d.g_hyj->value(), 10);
        // The offer is unticked before Esc so that there is an edit to throw away; the stored flag
        // must still be 1 afterwards.
        d.chkTj->click();
        QTest::keyClick(d.g_sj, Qt::Key_Escape);
        return d.result();
    });
    EXPECT_EQ(forms->exec("TF_Spxxgl_Tj"), QDialog::Rejected);
    EXPECT_EQ(logLines().size(), 1);
    EXPECT_EQ(goods("G1", "g_tjsp"), "1");
}

TEST_F(PriceToolsTest, ThePriceDialogKeepsPricesFinerThanItsBoxesWhenLeftAlone)
{
    // As a batch of wholesale prices leaves them: more decimals than the boxes show.
    execSql(db(), "UPDATE qvd_goods SET g_sj=12.444, g_tjsp=1, g_tj=9.876, g_hyj=8.765 WHERE g_sn='G1'");
    s.formGoodsNo = "G1";
    dialogs.drive([&](QDialog& dialog) {
        auto& d = dynamic_cast<TF_Spxxgl_Tj&>(dialog);
        d.show();
        // F5 without an edit. If the rounded box values were taken as new prices, the save would
        // log changes nobody made and overwrite 12.444, 9.876 and 8.765.
        QTest::keyClick(d.g_sj, Qt::Key_F5);
        return d.result();
    });
    forms->exec("TF_Spxxgl_Tj");
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_EQ(goods("G1", "g_sj || ' ' || g_tj || ' ' || g_hyj"), "12.444 9.876 8.765");
}

TEST_F(PriceToolsTest, ThePriceDialogRefusesAZeroDiscountAndStaysOpen)
{
    s.formGoodsNo = "G1";
    dialogs.drive([&](QDialog& dialog) {
        auto& d = dynamic_cast<TF_Spxxgl_Tj&>(dialog);
        d.show();
        retype(d.g_dzll, "0");
        QTest::keyClick(d.g_dzll, Qt::Key_F5);
        EXPECT_TRUE(d.isVisible());
        // The refused save leaves the dialog open, so the callback hides it and supplies the
        // result itself.
        d.hide();
        return int(QDialog::Rejected);
    });
    forms->exec("TF_Spxxgl_Tj");
    EXPECT_EQ(messages.notices, QStringList{"商品折扣必须大于0！"});
    EXPECT_TRUE(logLines().isEmpty());
}

// ---- single-item discounts -----------------------------------------------------------------

class SingleDiscountTest : public PriceToolsTest {
protected:
    void SetUp() override
    {
        PriceToolsTest::SetUp();
        // An existing rate of 0.8 for class 100001 gives Esc something to restore; the other
        // classes have no row.
        execSql(db(), "INSERT INTO qvd_dxdz (g_sn, hl_sn, hl_dxzk) VALUES ('G1', '100001', 0.8)");
    }
    // group_concat would show a duplicate row as "0.8,0.8", and a class without a row gives an
    // empty text. COALESCE lets ordinary customers be found under "" even if their class number is
    // NULL.
    QString discountOf(const QString& classNo)
    {
        return scalar("SELECT group_concat(hl_dxzk) FROM qvd_dxdz WHERE g_sn='G1' AND COALESCE(hl_sn,'')=?", {classNo});
    }

    // The price dialog's F3; in the list the discount of `classNo` set to `rate` (after trying
    // the single price 7) and the list left by `leaveKey`; then the price dialog saved.
    void setDiscountThroughThePriceDialog(const QString& classNo, const QString& rate, Qt::Key leaveKey)
    {
        s.formGoodsNo = "G1";
        // One callback serves three nested dialogs. F3 in the price dialog opens the list and F3
        // in the list opens the entry, each time entering this callback again; the casts pick the
        // branch. A keyClick returns when the inner dialog is done, so the price dialog's F5 comes
        // last.
        dialogs.drive([=, this](QDialog& dialog) {
            dialog.show();
            if (auto* tj = dynamic_cast<TF_Spxxgl_Tj*>(&dialog)) {
                QTest::keyClick(tj->g_sj, Qt::Key_F3);
                QTest::keyClick(tj->g_sj, Qt::Key_F5);
            } else if (auto* list = dynamic_cast<TF_Spxxgl_Dxdz*>(&dialog)) {
                EXPECT_EQ(list->labName->text(), "苹果");
                EXPECT_EQ(list->cxGrid->row(0).text("hl_name"), "普通顾客");
                EXPECT_TRUE(list->cxGrid->locate("hl_sn", classNo));
                QTest::keyClick(list, Qt::Key_F3);
                // The entry dialog has already written the new rate to the table while the list is
                // still open. Leaving the list with Esc must therefore undo a stored change, not
                // just drop an edit.
                EXPECT_EQ(discountOf(classNo), QString::number(rate.toDouble()));
                EXPECT_DOUBLE_EQ(list->cxGrid->current().number("sp_zzzk"), rate.toDouble());
                QTest::keyClick(list, leaveKey);
            } else if (auto* entry = dynamic_cast<TF_Spxxgl_Dxdz2*>(&dialog)) {
                EXPECT_TRUE(entry->chkDxdz->text().startsWith("对"));
                EXPECT_FALSE(entry->tzk->isEnabled());
                entry->chkDxdz->click();
                retype(entry->tdj, "7"); // the single price of a sale price of 10
                EXPECT_DOUBLE_EQ(entry->tzk->value(), 0.7);
                // Typing the rate afterwards replaces the 0.7 worked out from the single price, so
                // the value saved is the caller's.
                retype(entry->tzk, rate);
                QTest::keyClick(entry->tzk, Qt::Key_F5);
            }
            dialog.hide();
            return dialog.result();
        });
        forms->exec("TF_Spxxgl_Tj");
    }
};

TEST_F(SingleDiscountTest, LeavingWithEscPutsTheClassBack)
{
    setDiscountThroughThePriceDialog("100001", "0.7", Qt::Key_Escape);
    EXPECT_EQ(discountOf("100001"), "0.8");
    // The price dialog was still saved with F5 after the list was left. The goods must not be
    // marked and the log must stay empty, as no discount remained changed.
    EXPECT_EQ(goods("G1", "g_dxdz"), "0");
    EXPECT_TRUE(s.formCallerKind.isEmpty());
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(SingleDiscountTest, SavingMarksTheGoodsAndThePriceLogNamesTheDiscount)
{
    setDiscountThroughThePriceDialog("100001", "0.7", Qt::Key_F5);
    EXPECT_EQ(discountOf("100001"), "0.7");
    EXPECT_EQ(goods("G1", "g_dxdz"), "1");
    // No price changed, so the discount text is the whole message, with the rate written to two
    // decimals.
    EXPECT_EQ(logLines(), QStringList{"G1|2026-12-15|商品单项打折，单项折扣调整为：0.70|admin"});
}

TEST_F(SingleDiscountTest, AClassWithoutADiscountHasNoRowAgainAfterEsc)
{
    // Ordinary customers had no row before, so undoing means removing the new row rather than
    // writing back an old rate; the row of 100001 must survive that.
    setDiscountThroughThePriceDialog("", "0.6", Qt::Key_Escape);
    EXPECT_EQ(discountOf(""), "");
    EXPECT_EQ(discountOf("100001"), "0.8");
}

// ---- the discount questions ----------------------------------------------------------------

TEST_F(PriceToolsTest, TheSelectedGoodsDiscountChangesOnlyWithSave)
{
    execSql(db(), "UPDATE qvd_goods SET g_dzll=0.9 WHERE g_sn='G2'");
    TF_Spxxgl& w = listWindow();
    ASSERT_TRUE(w.cxGrid->locate("g_sn", "G2"));
    dialogs.drive([&](QDialog& d) {
        d.show();
        EXPECT_EQ(d.findChild<QLabel*>("labValue")->text(), "1");
        EXPECT_DOUBLE_EQ(d.findChild<ui::CurrencyEdit*>("tzk")->value(), 0.9);
        // Closing the window must count as leaving without saving, so the 0.9 stays.
        d.close(); // the window's close button
        return d.result();
    });
    w.btnZkClick();
    EXPECT_EQ(ofTheThree("g_dzll"), "1,0.9,1");

    ASSERT_TRUE(w.cxGrid->locate("g_sn", "G2"));
    dialogs.drive([&](QDialog& d) {
        d.show();
        auto* rate = d.findChild<ui::CurrencyEdit*>("tzk");
        // After the refused zero the dialog is still open, and the same edit takes 0.85 for a
        // second try. That leaves exactly one notice.
        retype(rate, "0");
        QTest::keyClick(rate, Qt::Key_F5);
        retype(rate, "0.85");
        QTest::keyClick(rate, Qt::Key_F5);
        return d.result();
    });
    w.btnZkClick();
    EXPECT_EQ(messages.notices, QStringList{"商品折扣必须大于0！"});
    EXPECT_EQ(ofTheThree("g_dzll"), "1,0.85,1");
}

TEST_F(PriceToolsTest, TheClassDiscountReachesTheSubClassesAndEscChangesNothing)
{
    TF_Spxxgl& w = listWindow();
    // Key 2 is the parent named in the row of sub-class 1000100, so G3 lies below the selected
    // class and must get the discount too.
    w.tvClass->selectKey(2);
    dialogs.drive([&](QDialog& d) {
        d.show();
        EXPECT_EQ(d.findChild<QLabel*>("labValue")->text(), "默认类别");
        QTest::keyClick(&d, Qt::Key_Escape);
        return d.result();
    });
    w.classDiscount();
    EXPECT_EQ(ofTheThree("g_dzll"), "1,1,1");
    dialogs.drive([&](QDialog& d) {
        d.show();
        retype(d.findChild<ui::CurrencyEdit*>("tzk"), "0.8");
        QTest::keyClick(&d, Qt::Key_F5);
        return d.result();
    });
    w.classDiscount();
    EXPECT_EQ(ofTheThree("g_dzll"), "0.8,0.8,0.8");
}

// ---- batch wholesale prices and minimum stock ----------------------------------------------

TEST_F(PriceToolsTest, WholesalePricesOfTheCurrentClassLeaveItsSubClassesAlone)
{
    TF_Spxxgl& w = listWindow();
    ASSERT_TRUE(w.cxGrid->locate("g_sn", "G1"));
    dialogs.drive([&](QDialog& dialog) {
        auto& d = dynamic_cast<TF_Spxxgl_Pfj&>(dialog);
        d.show();
        EXPECT_EQ(d.labClass->text(), "默认类别");
        EXPECT_EQ(d.comJb->currentText(), "一级批发价");
        d.comJb->setCurrentText("预设售价");
        d.comSource->setCurrentText("预设进价");
        // The factor is applied to the purchase price: 8 gives 9.6 and 5 gives 6. G3 would become
        // 24 if the sub-class were included, but keeps its 10.
        retype(d.txs, "1.2");
        EXPECT_EQ(d.comFw->currentText(), "当前类别");
        QTest::keyClick(d.txs, Qt::Key_F5);
        return d.result();
    });
    w.wholesalePrices();
    EXPECT_DOUBLE_EQ(goods("G1", "g_sj").toDouble(), 9.6);
    EXPECT_DOUBLE_EQ(goods("G2", "g_sj").toDouble(), 6);
    EXPECT_EQ(goods("G3", "g_sj"), "10");
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(PriceToolsTest, WholesalePricesByScopeAndColumn)
{
    struct Case {
        WholesaleDefinition d;
        // Source 0 is the sale price, so 10 times 0.5 gives 5 for the three goods. Source 7 is the
        // purchase price: 20 times 1.5 gives 30 for G3. Code "1000" does not take in "1000100",
        // which leaves G3 at 0.
        QString sj1; // g_sj1 of G1, G2, G3 afterwards
    } cases[] = {
        {{.target = 0, .source = 0, .factor = 0.5, .allGoods = true}, "5,5,5"},
        {{.target = 0, .source = 7, .factor = 1.5, .classCode = "1000100"}, "0,0,30"},
        {{.target = 0, .source = 7, .factor = 1, .classCode = "1000"}, "8,5,0"},
    };
    for (const Case& c : cases) {
        execSql(db(), "UPDATE qvd_goods SET g_sj1=0");
        defineWholesalePrices(db(), c.d);
        EXPECT_EQ(ofTheThree("g_sj1"), c.sj1);
    }
    // Target and source are numbered differently: 7 is a valid source above but lies outside the
    // targets.
    EXPECT_THROW(defineWholesalePrices(db(), {.target = 7}), std::out_of_range);
}

TEST_F(PriceToolsTest, MinimumStockOfTheSelectedGoodsAfterTheQuestion)
{
    TF_Spxxgl& w = listWindow();
    auto drive = [&](int value) {
        // The callback runs later, inside minimumStock, when this lambda has returned. The value
        // is therefore captured by copy; a reference to the parameter would dangle.
        dialogs.drive([&, value](QDialog& dialog) {
            auto& d = dynamic_cast<TF_Spxxgl_Zdkc&>(dialog);
            d.show();
            EXPECT_EQ(d.labCount->text(), "3");
            EXPECT_EQ(d.g_zdkc->value(), 0);
            d.g_zdkc->setValue(value);
            QTest::keyClick(d.g_zdkc, Qt::Key_F5);
            d.hide();
            return d.result();
        });
    };
    w.cxGrid->selectAll();
    drive(4);
    // Answering no after F5 must leave the stock limits alone and show no success notice, which
    // the single notice checked at the end confirms.
    messages.no();
    w.minimumStock();
    EXPECT_EQ(ofTheThree("g_zdkc"), "0,0,0");

    w.cxGrid->selectAll();
    drive(5);
    messages.yes();
    w.minimumStock();
    EXPECT_EQ(messages.questions.last(), "您确定要修改选中商品的最低库存吗！");
    EXPECT_EQ(messages.notices, QStringList{"成功修改：3  个商品信息。"});
    EXPECT_EQ(ofTheThree("g_zdkc"), "5,5,5");
    // This row is in the goods table too, but is not among the three goods counted by the dialog,
    // and selecting the whole grid must not change it.
    EXPECT_EQ(goods("00000000", "g_zdkc"), "0");
}

} // namespace

} // namespace tarv::test
