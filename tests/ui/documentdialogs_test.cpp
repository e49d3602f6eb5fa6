/*
 * Drives the audit confirmation and the header editor over one saved sale to a customer, and
 * checks both what they show and what they leave in the database. The fixture saves a sale of 2 G1
 * to customer 100002. Each test hands dialogs.drive a callback before the call that opens the
 * dialog; the callback looks at the fields, presses the button and passes the dialog's result
 * back, and after that the call returns and the test reads the rows.
 */
#include "tests/support/document_builders.h"

#include "foundation/documents/kinds.h"
#include "ui/document/auditconfirmation.h"
#include "ui/document/headereditor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

#include <gtest/gtest.h>

using namespace tarv;
using foundation::execSql;

namespace {

const QString sale = QStringLiteral("XS26121010001");

// A sale to a customer: the document dialogs read and write the customer side's own tables and
// columns.
class CustomerDocumentDialogsTest : public test::DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(9, 0));
        execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_forbid) VALUES ('100002', '华联超市', 0)");
        execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_forbid) VALUES ('100003', '停用客户', 1)");
        test::DocOptions o;
        o.party = QStringLiteral("100002");
        salesDoc(sale, {{"G1", 2, 15}}, o);
    }
    const foundation::DocumentKind& saleKind() { return *foundation::findKind(QStringLiteral("XS")); }
};

TEST_F(CustomerDocumentDialogsTest, TheAuditConfirmationShowsTheCustomerAndBooksTheSale)
{
    const ui::AuditConfirmationTexts texts{.formName = "SaleCheck", .party = "客      户：", .payable = "应收金额：",
                                           .paid = "实收金额：", .account = "收款账户：", .settlementKind = "xs"};
    ui::AuditConfirmation check(db(), s, saleKind(), texts);
    dialogs.drive([&](QDialog&) {
        EXPECT_EQ(check.labSn->text(), sale);
        EXPECT_EQ(check.labDate->text(), "2026-12-10");
        EXPECT_EQ(check.labGhs->text(), "华联超市");
        EXPECT_GE(check.comJsfs->findText("余款记入应收帐"), 0);
        check.btnOKClick();
        return check.result();
    });
    EXPECT_TRUE(check.check(sale));
    EXPECT_EQ(dialogs.shown, QStringList{"SaleCheck"});
    EXPECT_EQ(row("SELECT ls_status FROM qvd_lsxsd WHERE gl_djh=?", {sale}), "1");
    // G1 stands at 8 once the sale's 2 have left warehouse 100001.
    EXPECT_EQ(row("SELECT kc_zsl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'").toDouble(), 8);
}

TEST_F(CustomerDocumentDialogsTest, TheHeaderEditorOffersTheCustomersAndMovesTheSaleWithItsLines)
{
    const ui::HeaderEditorShape shape{.formName = "SaleModi", .warehouse = "出货仓库：", .party = "客户名称：",
                                      .staff = "经办人：", .staffFlag = "u_xs", .invoice = true, .writes = true};
    ui::HeaderEditor editor(db(), s, shape);
    // The number holds the prefix, the date as yyMMdd and a counter, so a sale moved from
    // 2026-12-10 to 2026-12-11 needs a new one: XS261210 with 10001 becomes XS261211 with 10001.
    const QString moved = QStringLiteral("XS26121110001");
    dialogs.drive([&](QDialog&) {
        EXPECT_EQ(editor.comGhs->currentText(), "华联超市");
        EXPECT_LT(editor.comGhs->findData("100003"), 0) << "a partner no longer dealt with is not offered";
        // findData looks up the customer's code, not the name shown; for a code not in the box it
        // gives -1, which would clear the selection.
        editor.comGhs->setCurrentIndex(editor.comGhs->findData("100001"));
        editor.dateCg->setDate(QDate(2026, 12, 11));
        EXPECT_EQ(editor.gldjh->text(), moved);
        editor.btnSaveClick();
        return editor.result();
    });
    EXPECT_EQ(editor.edit(saleKind(), sale), moved);
    EXPECT_EQ(row("SELECT kh_sn||'|'||ls_xsrq||'|'||ls_status FROM qvd_lsxsd WHERE gl_djh=?", {moved}), "100001|2026-12-11|0");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_lsxssp WHERE gl_djh=?", {moved}), "1");
    // The line has to follow its sale to the new number: one row there, none left under the old
    // one.
    EXPECT_EQ(row("SELECT count(*) FROM qvd_lsxssp WHERE gl_djh=?", {sale}), "0");
}

} // namespace
