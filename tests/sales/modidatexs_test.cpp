/*
 * Tests the dialog that changes the date, customer, warehouse, charges and invoice of a saved
 * sale. Each test saves the sale `editedSale`, changes it through edit() and reads the header, the
 * lines and linked rows back from the database. edit() returns the number the sale has afterwards,
 * or an empty string if the change was refused. Settings and stock rows have to be in place before
 * edit() is called, and the texts shown to the user are collected in `messages`.
 */
#include "tests/sales/sales_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/kinds.h"
#include "sales/modidatexs.h"
#include "tests/support/named.h"
#include "ui/currencyedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tarv;
using sales::TF_ModiDateXs;

namespace {

// The number holds the day, 261210, and ends in a count within that day. Moved to the 11th the
// sale becomes XS26121110001, and as the second of the 15th XS26121510002.
const QString editedSale = QStringLiteral("XS26121010001");

class ModiDateXsTest : public test::SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        // The 15th is five days after the sale's own date, so an entry started today takes numbers
        // of another day.
        s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(9, 0));
        // The second warehouse gets no stock here; tests that need some add the rows themselves.
        addWarehouse("100002", "二号仓");
        execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_forbid) VALUES ('100002', '华联超市', 0)");
    }

    // Opens the editor the pending tab opens; `work` changes it (shown), then F5 saves (or Esc).
    QString edit(const std::function<void(TF_ModiDateXs&)>& work, int key = Qt::Key_F5)
    {
        // The handler has to be set first, because editHeader() below opens the dialog and waits
        // for it.
        dialogs.drive([&](QDialog& d) {
            auto& dialog = dynamic_cast<TF_ModiDateXs&>(d);
            // Shown before `work` runs, since isVisible() is false for every control of a hidden
            // dialog.
            dialog.show();
            work(dialog);
            QTest::keyClick(&dialog, Qt::Key(key));
            const int result = dialog.result();
            dialog.hide();
            return result;
        });
        auto* editor = forms->form<TF_ModiDateXs>(QStringLiteral("TF_ModiDateXs"));
        return editor ? editor->editHeader(QStringLiteral("spxs"), editedSale) : QString();
    }

    // A code that is not in the box gives index -1, which leaves nothing selected.
    static void choose(QComboBox* box, const QString& code) { box->setCurrentIndex(box->findData(code)); }
    // The columns go into the statement as text, so a test can pass a whole SQL expression; the
    // number is bound.
    QString saleHeader(const QString& number, const char* columns)
    {
        return row(QStringLiteral("SELECT %1 FROM qvd_lsxsd WHERE gl_djh=?").arg(QLatin1String(columns)), {number});
    }
    // Counts the lines of every operator, since a_name is not part of the condition.
    int lines(const QString& number) { return row("SELECT count(*) FROM qvd_lsxssp WHERE gl_djh=?", {number}).toInt(); }
};

// Saved with its time, the sale keeps its number and only its day when only the customer changes.
TEST_F(ModiDateXsTest, ChangingOnlyTheCustomerKeepsTheNumberAndTheDay)
{
    setSetting("cs_cs014='1'");
    // The sale is saved with 09:30:00. After the edit the date column holds the day alone, while
    // number and warehouse are unchanged.
    salesDoc(editedSale, {{"G1", 2, 15}}, {.date = "2026-12-10 09:30:00"});
    ASSERT_EQ(saleHeader(editedSale, "ls_xsrq"), "2026-12-10 09:30:00");
    EXPECT_EQ(edit([](TF_ModiDateXs& d) {
        EXPECT_EQ(d.objectName(), "TF_ModiDateXs");
        EXPECT_EQ(d.windowTitle(), "修改开单日期");
        EXPECT_EQ(d.gldjh->text(), editedSale);
        EXPECT_EQ(d.comGhs->objectName(), "comKh");
        choose(d.comGhs, "100002");
    }), editedSale);
    EXPECT_EQ(saleHeader(editedSale, "kh_sn||'|'||ls_xsrq||'|'||ck_sn"), "100002|2026-12-10|100001");
    EXPECT_EQ(lines(editedSale), 1);
}

TEST_F(ModiDateXsTest, ANewDateRenumbersTheSaleWithEveryOperatorsLines)
{
    salesDoc(editedSale, {{"G1", 2, 15}, {"G2", 1, 8}});
    // A line of another operator under the same number, which must move along with the two saved
    // above.
    execSql(db(), "INSERT INTO qvd_lsxssp (gl_djh, a_name, g_sn, ls_sl, ls_zsl, ls_zje) VALUES (?, '李四', 'G2', 1, 1, 8)", {editedSale});
    const QString moved = QStringLiteral("XS26121110001");
    EXPECT_EQ(edit([&](TF_ModiDateXs& d) {
        d.dateCg->setDate(QDate(2026, 12, 11));
        // The dialog shows the new number as soon as the date is set, before anything is saved.
        EXPECT_EQ(d.gldjh->text(), moved);
    }), moved);
    EXPECT_EQ(saleHeader(moved, "ls_xsrq||'|'||ls_status"), "2026-12-11|0");
    // 2 + 1 lines under the new number and none left under the old one.
    EXPECT_EQ(lines(moved), 3);
    EXPECT_EQ(lines(editedSale), 0);
}

// The first tab's unsaved lines hold their number against the redated sale; renewed afterwards,
// they move to the number the first tab takes anew.
TEST_F(ModiDateXsTest, TheFirstTabsOwnLinesMoveToItsRenewedNumber)
{
    salesDoc(editedSale, {{"G1", 2, 15}});
    foundation::DocumentEntry entry(db(), s, *foundation::findKind(QStringLiteral("XS")));
    entry.start("2026-12-15");
    const QString entryNumber = entry.number();
    ASSERT_EQ(entryNumber, "XS26121510001");
    // The entry's line is in the table under XS26121510001 though no header is saved, so the
    // redated sale must take 0002.
    entry.appendLine({.goods = "G2", .quantity = 1, .price = 8});
    const QString moved = edit([](TF_ModiDateXs& d) { d.dateCg->setDate(QDate(2026, 12, 15)); });
    EXPECT_EQ(moved, "XS26121510002");
    // After renewing, the entry has a number that differs from the sale's, and each keeps its own
    // goods: G2 with the entry, G1 with the sale.
    entry.renew();
    EXPECT_NE(entry.number(), moved);
    EXPECT_EQ(row("SELECT group_concat(g_sn) FROM qvd_lsxssp WHERE gl_djh=?", {entry.number()}), "G2");
    EXPECT_EQ(row("SELECT group_concat(g_sn) FROM qvd_lsxssp WHERE gl_djh=?", {moved}), "G1");
    EXPECT_EQ(entry.ownLineCount(), 1);
}

// A warehouse without a stock row of one of the goods is refused whatever the negative-stock
// setting, even when only the customer changes; the balancing line of no goods does not count.
TEST_F(ModiDateXsTest, AWarehouseWithoutTheGoodsIsRefusedEvenWithNegativeStockAllowed)
{
    setSetting("cs_kc='1', cs_xsjgts='1'");
    // 2 x 15 = 30 with 25 paid and settlement 0 gives the sale a balancing line with the goods
    // number 00000000, as the next check makes sure.
    salesDoc(editedSale, {{"G1", 2, 15}}, {.paid = 25, .settlement = 0});
    ASSERT_EQ(row("SELECT count(*) FROM qvd_lsxssp WHERE gl_djh=? AND g_sn='00000000'", {editedSale}), "1");
    // The new warehouse has G2 only, so the sale's G1 has no stock row there.
    addStockRow("G2", "100002", 5, 5);
    const QString before = snapshot();
    EXPECT_EQ(edit([](TF_ModiDateXs& d) { choose(d.comCk2, "100002"); }), "");
    EXPECT_EQ(messages.notices, QStringList{"当前仓库中不存在商品：“G1”，不能更换仓库！"});
    // A refusal must leave the database exactly as it was.
    EXPECT_EQ(snapshot(), before);

    // The sale stays in its own warehouse, where G1 has a row. The balancing line has none and
    // must not stop the change.
    EXPECT_EQ(edit([](TF_ModiDateXs& d) { choose(d.comGhs, "100002"); }), editedSale);
    EXPECT_EQ(saleHeader(editedSale, "kh_sn"), "100002");
}

// In the chosen warehouse the sale must not take more than is there: refused, or asked when
// negative stock is allowed.
TEST_F(ModiDateXsTest, AShortageInTheChosenWarehouseIsRefusedOrAsked)
{
    salesDoc(editedSale, {{"G1", 2, 15}});
    // One piece is there and the sale takes two: the row exists, so it is the quantity that fails.
    addStockRow("G1", "100002", 1, 10);
    setSetting("cs_kc='0'");
    EXPECT_EQ(edit([](TF_ModiDateXs& d) { choose(d.comCk2, "100002"); }), "");
    EXPECT_EQ(messages.notices, QStringList{"该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能销售！"});
    EXPECT_EQ(saleHeader(editedSale, "ck_sn"), "100001");

    setSetting("cs_kc='1'");
    // The answers are used in order: the first attempt is declined and changes nothing, the second
    // is accepted and moves the sale.
    messages.no().yes();
    EXPECT_EQ(edit([](TF_ModiDateXs& d) { choose(d.comCk2, "100002"); }), "");
    EXPECT_EQ(saleHeader(editedSale, "ck_sn"), "100001");
    EXPECT_EQ(edit([](TF_ModiDateXs& d) { choose(d.comCk2, "100002"); }), editedSale);
    // One question for each of the two attempts; the refusal under cs_kc='0' asked nothing.
    EXPECT_EQ(messages.questions, QStringList(2, "该单据中至少一种商品库存不足，\r\n\r\n“G1”：销售将会出现负库存，是否继续？"));
    EXPECT_EQ(saleHeader(editedSale, "ck_sn"), "100002");
}

TEST_F(ModiDateXsTest, TheInvoiceChargesAndContractFollowTheChange)
{
    // These settings are on so that the freight and invoice controls are visible in the dialog.
    setSetting("cs_kddy='1', cs_kp='1'");
    salesDoc(editedSale, {{"G1", 2, 15}}, {.freight = 8, .freightPayer = "我方付运费"});
    // The contract and the sale name each other, so the contract must follow both the new customer
    // and the new number.
    execSql(db(), "INSERT INTO qvd_htgl (ht_sn, ghs_sn, gl_djh) VALUES ('100001', '100001', ?)", {editedSale});
    execSql(db(), "UPDATE qvd_lsxsd SET ht_sn='100001' WHERE gl_djh=?", {editedSale});
    const QString moved = QStringLiteral("XS26121110001");
    EXPECT_EQ(edit([](TF_ModiDateXs& d) {
        EXPECT_TRUE(d.tyf->isVisible());
        EXPECT_TRUE(d.tfpno->isVisible());
        // Checked because the sale was saved with 我方付运费; clearing it below stores 对方付运费.
        EXPECT_TRUE(d.chkYf->isChecked());
        d.dateCg->setDate(QDate(2026, 12, 11));
        choose(d.comGhs, "100002");
        d.tyf->setText("5");
        d.tbzf->setText("2");
        d.chkYf->setChecked(false);
        // The blanks around the invoice number must be gone once it is saved.
        d.tfpno->setText(" FP-9 ");
        d.tfpje->setText("30");
    }), moved);
    EXPECT_EQ(saleHeader(moved, "printf('%g|%g|%s|%s|%g', ls_yf, ls_bzf, ls_yffs, ls_fpno, ls_fpje)"), "5|2|对方付运费|FP-9|30");
    EXPECT_EQ(row("SELECT ghs_sn||'/'||gl_djh FROM qvd_htgl WHERE ht_sn='100001'"), "100002/" + moved);
}

} // namespace
