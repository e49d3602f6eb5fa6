/*
 * Runs the dialog that changes a stored purchase document's date, warehouse and charges, and
 * checks what it writes back. Each test stores a document, then calls edit(), which registers a
 * callback and runs editHeader(); the callback changes the open dialog and presses a key. The
 * number returned by editHeader(), the header and line rows, and the recorded messages are then
 * compared. An empty number means that nothing was saved.
 */
#include "tests/purchasing/purchasing_fixture.h"

#include "purchasing/cgd_modi.h"
#include "purchasing/modidatejh.h"
#include "tests/support/named.h"
#include "ui/currencyedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tarv;
using purchasing::TF_ModiDateJh;

namespace {

// The number carries its date: 261210 is 10 December 2026 and 10001 the serial, so a new date
// calls for a new number.
const QString receipt = QStringLiteral("CJ26121010001");

class ModiDateJhTest : public test::PurchasingFixture {
protected:
    void SetUp() override
    {
        PurchasingFixture::SetUp();
        // With today fixed on 15 December, moving to the 11th or 12th raises no question, while
        // the 20th lies ahead and has to be confirmed.
        s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(9, 0));
        addWarehouse("100002", "二号仓");
    }

    // Opens the editor on the document; `work` changes it (shown), then F5 saves (or Esc).
    QString edit(const QString& kind, const QString& number, const std::function<void(TF_ModiDateJh&)>& work,
                 int key = Qt::Key_F5)
    {
        // The callback must be registered before editHeader() runs, since that call opens the
        // dialog. The cast to a reference throws if some other dialog turns up, so a wrong window
        // cannot pass unnoticed. The dialog's result after the key press is handed back as the
        // outcome.
        dialogs.drive([&](QDialog& d) {
            auto& dialog = dynamic_cast<TF_ModiDateJh&>(d);
            dialog.show();
            work(dialog);
            QTest::keyClick(&dialog, Qt::Key(key));
            const int result = dialog.result();
            dialog.hide();
            return result;
        });
        TF_ModiDateJh dialog(context());
        // Gives the number the document has after saving, or an empty string after Esc or a
        // refused change.
        return dialog.editHeader(kind, number);
    }

    // The code is the item's data, not its text; the box shows the warehouse name.
    static void chooseWarehouse(TF_ModiDateJh& d, const QString& code) { d.comCk2->setCurrentIndex(d.comCk2->findData(code)); }
    static void setDate(TF_ModiDateJh& d, int day) { d.dateCg->setDate(QDate(2026, 12, day)); }

    // Table and column names cannot be bound as parameters, so they are spliced into the SQL and
    // must be literals from the tests. The number is bound.
    int lines(const char* table, const char* column, const QString& number)
    {
        return row(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?").arg(QLatin1String(table), QLatin1String(column)), {number}).toInt();
    }
    // `columns` is one SQL expression; several columns are joined inside it with || or printf, so
    // that a single value comes back.
    QString receiptHeader(const QString& number, const char* columns)
    {
        return row(QStringLiteral("SELECT %1 FROM qvd_jhd WHERE j_sn=?").arg(QLatin1String(columns)), {number});
    }
};

TEST_F(ModiDateJhTest, ChangingOnlyTheWarehouseKeepsTheNumber)
{
    purchaseReceipt(receipt, {{"G1", 2, 10}, {"G2", 1, 5}});
    EXPECT_EQ(edit("cgjh", receipt, [](TF_ModiDateJh& d) {
        EXPECT_EQ(d.windowTitle(), "修改开单日期");
        EXPECT_EQ(d.gldjh->text(), receipt);
        chooseWarehouse(d, "100002");
    }), receipt);
    EXPECT_EQ(receiptHeader(receipt, "ck_sn||'|'||j_jhrq"), "100002|2026-12-10");
    EXPECT_EQ(lines("qvd_jhsp", "j_sn", receipt), 2);
}

TEST_F(ModiDateJhTest, ANewDateGivesTheNextFreeNumberOverTheLinesAndMovesEveryLine)
{
    purchaseReceipt(receipt, {{"G1", 2, 10}, {"G2", 1, 5}});
    // Another operator's receipt of the 11th, not saved yet, holds the day's first number.
    execSql(db(), "INSERT INTO qvd_jhsp (j_sn, a_name, g_sn, jh_sl) VALUES ('CJ26121110001', 'other', 'G1', 1)");
    // The other operator's row exists in the line table without a header. A search over headers
    // alone would hand out CJ26121110001 again and mix both operators' lines under one number, so
    // serial 10002 is expected.
    const QString moved = QStringLiteral("CJ26121110002");
    EXPECT_EQ(edit("cgjh", receipt, [&](TF_ModiDateJh& d) {
        setDate(d, 11);
        EXPECT_EQ(d.gldjh->text(), moved);
    }), moved);
    EXPECT_EQ(receiptHeader(moved, "j_jhrq"), "2026-12-11");
    EXPECT_EQ(lines("qvd_jhd", "j_sn", receipt), 0);
    EXPECT_EQ(lines("qvd_jhsp", "j_sn", receipt), 0);
    // Two lines, not three: the other operator's row keeps its own number.
    EXPECT_EQ(lines("qvd_jhsp", "j_sn", moved), 2);
    EXPECT_TRUE(messages.questions.isEmpty());
}

TEST_F(ModiDateJhTest, BackToTheLoadedDateRestoresTheNumberAndAFutureDateIsAsked)
{
    purchaseReceipt(receipt, {{"G1", 2, 10}});
    // Answers are used in order: the first question gets No, the second Yes.
    messages.no().yes();
    EXPECT_EQ(edit("cgjh", receipt, [](TF_ModiDateJh& d) {
        setDate(d, 12);
        EXPECT_EQ(d.gldjh->text(), "CJ26121210001");
        // A fresh search for the 10th would find 10001 taken by this very receipt, so the loaded
        // number has to be put back rather than computed.
        setDate(d, 10);
        EXPECT_EQ(d.gldjh->text(), receipt);
        setDate(d, 20); // No: the loaded date again
        EXPECT_EQ(d.dateCg->date(), QDate(2026, 12, 10));
        EXPECT_EQ(d.gldjh->text(), receipt);
        // The No above set the date back to the 10th, so this is a real change again and asks a
        // second time.
        setDate(d, 20); // Yes
        EXPECT_EQ(d.gldjh->text(), "CJ26122010001");
    }, Qt::Key_Escape), "");
    EXPECT_EQ(messages.questions.size(), 2);
    EXPECT_EQ(messages.questions.value(0),
              "您选择的日期：2026-12-20，\r\n\r\n大于计算机的当前日期：2026-12-15，\r\n\r\n确认继续吗？");
    EXPECT_EQ(receiptHeader(receipt, "j_jhrq"), "2026-12-10"); // Esc saved nothing
}

// `payer` is the text expected in j_yffs. It is empty when both charges are zero, even with the
// box for our own cost ticked.
struct FreightCase {
    const char* name;
    double freight, packing;
    bool ourCost;
    const char* payer;
};
TARV_PRINTS_AS_NAME(FreightCase)

class ModiDateJhFreightTest : public ModiDateJhTest, public ::testing::WithParamInterface<FreightCase> {};

TEST_P(ModiDateJhFreightTest, WhoPaysTheFreightFollowsTheCharges)
{
    const FreightCase& c = GetParam();
    setSetting("cs_kddy='1', cs_kp='1'");
    // The receipt starts with freight 8 paid by us, so each case has to overwrite stored values.
    purchaseReceipt(receipt, {{"G1", 2, 10}}, {.freight = 8, .freightPayer = "我方付运费"});
    edit("cgjh", receipt, [&](TF_ModiDateJh& d) {
        EXPECT_TRUE(d.tyf->isVisible());
        EXPECT_TRUE(d.chkYf->isChecked());
        d.tyf->setText(QString::number(c.freight));
        d.tbzf->setText(QString::number(c.packing));
        d.chkYf->setChecked(c.ourCost);
        // The blanks around the invoice number are expected to be gone in the stored value.
        d.tfpno->setText(" FP-1 ");
        d.tfpje->setText("20");
    });
    // The %g format writes 5 rather than 5.0, matching QString::number. The second case gives
    // "5|0|对方付运费|FP-1|20".
    EXPECT_EQ(receiptHeader(receipt, "printf('%g|%g|%s|%s|%g', j_yf, j_bzf, j_yffs, j_fpno, j_fpje)").split(u'|'),
              QStringList({QString::number(c.freight), QString::number(c.packing), QString::fromUtf8(c.payer), "FP-1", "20"}));
}

INSTANTIATE_TEST_SUITE_P(Charges, ModiDateJhFreightTest,
                         ::testing::Values(FreightCase{"none_pays_nobody", 0, 0, true, ""},
                                           FreightCase{"freight_paid_by_them", 5, 0, false, "对方付运费"},
                                           FreightCase{"packaging_paid_by_us", 0, 3, true, "我方付运费"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModiDateJhTest, AReturnMovesWithItsDateAndIsRefusedAWarehouseWithoutItsGoods)
{
    const QString ret = QStringLiteral("CT26121010001");
    purchaseReturn(ret, {{"G1", 2, 10}});
    // The refused change must leave the whole database as it was, so it is compared as a snapshot
    // and not just by the return's header.
    const QString before = snapshot();
    EXPECT_EQ(edit("cgth", ret, [](TF_ModiDateJh& d) {
        EXPECT_FALSE(d.tyf->isVisible());
        chooseWarehouse(d, "100002");
    }), "");
    EXPECT_EQ(messages.notices, QStringList{"当前仓库中不存在商品：“G1”，不能更换仓库！"});
    EXPECT_EQ(snapshot(), before);

    // The same return is still editable after the refusal. Its lines are keyed by gl_djh and must
    // move along with the header.
    EXPECT_EQ(edit("cgth", ret, [](TF_ModiDateJh& d) { setDate(d, 11); }), "CT26121110001");
    EXPECT_EQ(row("SELECT th_thrq FROM qvd_thd WHERE gl_djh='CT26121110001'"), "2026-12-11");
    EXPECT_EQ(lines("qvd_thsp", "gl_djh", "CT26121110001"), 1);
    EXPECT_EQ(lines("qvd_thsp", "gl_djh", ret), 0);
}

// Bound to warehouses, an operator outside the administrators' role is offered only the
// warehouses that list him, by the order's editor as by the receipt's.
TEST_F(ModiDateJhTest, ABoundOperatorIsOfferedOnlyTheWarehousesThatListHim)
{
    purchaseReceipt(receipt, {{"G1", 2, 10}});
    const QString order = QStringLiteral("CD26121010001");
    save(order, {{"G1", 2, 10}});
    // The other warehouses now list just 100009, while 100002 keeps the list it was created with,
    // so one name remains on offer.
    execSql(db(), "UPDATE qvd_ckxx SET ck_asn='100009,' WHERE ck_sn<>'100002'");
    s.operatorWarehouseBound = QStringLiteral("1");
    s.operatorRoleNo = QStringLiteral("100002");
    const auto offered = [](const QComboBox& box) {
        QStringList names;
        for (int i = 0; i < box.count(); ++i) names << box.itemText(i);
        return names;
    };
    edit("cgjh", receipt, [&](TF_ModiDateJh& d) { EXPECT_EQ(offered(*d.comCk2), QStringList{"二号仓"}); }, Qt::Key_Escape);
    // The order's editor is another class, so it needs its own callback. Returning Rejected ends
    // it without a save, hence the empty number below.
    dialogs.drive([&](QDialog& d) {
        EXPECT_EQ(offered(*dynamic_cast<purchasing::TF_Cgd_Modi&>(d).comCk2), QStringList{"二号仓"});
        return int(QDialog::Rejected);
    });
    purchasing::TF_Cgd_Modi editor(context());
    EXPECT_EQ(editor.editHeader(order), "");
}

} // namespace
