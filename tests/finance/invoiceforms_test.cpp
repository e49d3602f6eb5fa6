/*
 * Tests the sales and purchase invoice forms through mouse clicks, keys and scripted dialogs. Both
 * are the same register class opened under different form names, with a waiting list on the first
 * tab and a ledger on the second. The tests follow an entry from the waiting list through its
 * audit into the ledger, where registering an invoice on a document lowers the running balances.
 * Dialog handlers and answers to questions have to be queued before the click that needs them.
 * Other tests cover printing, recomputation and the actions refused on a summary view.
 */
#include "finance/finance.h"
#include "finance/invoiceforms.h"
#include "foundation/db/dbo.h"
#include "shell/formregistry.h"
#include "tests/support/document_builders.h"
#include "tests/support/named.h"
#include "tests/support/scripted.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using finance::InvoiceDialog;
using finance::InvoiceRegister;

class InvoiceFormsTest : public test::DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // The fixed day shows up in generated numbers: an entry made on 2026-12-15 is expected as
        // CP26121510001.
        s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
        // With cs_shdj at 0 a saved entry waits for its audit, and with cs_kp at 1 the audit of a
        // receipt brings it into the invoice ledger.
        setSetting("cs_shdj='0', cs_kp=1");
        reloadSettings();
        finance::registerFinanceForms();
        forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
    }
    void TearDown() override
    {
        // The registry was built on the fixture's data and session, so it goes before the base
        // class tears those down.
        forms.reset();
        DocumentFixture::TearDown();
    }

    // Sets w for the helpers and tests, and throws when the name is unknown or belongs to another
    // kind of form.
    InvoiceRegister& open(const QString& formClass)
    {
        w = forms->form<InvoiceRegister>(formClass);
        if (!w) throw std::runtime_error("not registered");
        w->show();
        return *w;
    }
    // Typing into the box opens the chooser, and F5 takes the match and closes it. A failed ASSERT
    // leaves this helper but not the calling test.
    void pickPartner(ui::KeyBox* box, const QString& typed)
    {
        QTest::keyClicks(box, typed);
        ASSERT_TRUE(w->chooser->isVisible());
        QTest::keyClick(box, Qt::Key_F5);
        ASSERT_FALSE(w->chooser->isVisible());
    }

    std::unique_ptr<shell::FormRegistry> forms;
    InvoiceRegister* w = nullptr;
};

// One form with the three dialogs that belong to it and its two captions; name becomes the suffix
// of the test.
struct InvoiceFormCase {
    const char* name;
    const char* form;
    const char* dialogs[3];
    const char* caption;
    const char* ledgerCaption;
};
TARV_PRINTS_AS_NAME(InvoiceFormCase)

class InvoiceForms : public InvoiceFormsTest, public ::testing::WithParamInterface<InvoiceFormCase> {};

TEST_P(InvoiceForms, AreRegisteredUnderTheirNamesAndOpenOnTheWaitingList)
{
    const InvoiceFormCase& c = GetParam();
    InvoiceRegister& f = open(c.form);
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(f.cxPage->tabText(1), QString::fromUtf8(c.ledgerCaption));
    EXPECT_EQ(f.cxPage->currentIndex(), 0);
    // Each dialog must be obtainable from the registry under its own name, not just the main form.
    for (const char* d : c.dialogs) EXPECT_NE(forms->form(d), nullptr) << d;
    EXPECT_EQ(f.cxGrid3View->footerText("gl_djh"), "记录数：0");
}

INSTANTIATE_TEST_SUITE_P(Invoices, InvoiceForms,
                         ::testing::Values(InvoiceFormCase{"sales", "TF_Fpxs", {"TF_Fpxs_Sele", "TF_Fpxs_Sele2", "TF_Fpxs_Js"}, "销售发票管理", "销售发票统计"},
                                           InvoiceFormCase{"purchase", "TF_Fpcg", {"TF_Fpcg_Sele", "TF_Fpcg_Sele2", "TF_Fpcg_Js"}, "进货发票管理", "进货发票统计"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InvoiceFormsTest, AnEntryIsAddedAuditedAndRegisteredAgainstAReceiptFromTheKeyboard)
{
    // Two pieces at 12 with nothing paid make a payable of 24, the figure the later amounts start
    // from.
    purchaseReceipt("CJ26121010001", {{"G1", 2, 12}}, {.paid = 0});
    test::YesToAll yes;
    ASSERT_TRUE(foundation::auditDocument(db(), s, "CJ26121010001", yes));
    open("TF_Fpcg");
    // No partner is chosen yet, so the click ends in a notice; no dialog handler is queued for it.
    QTest::mouseClick(w->btn_Add, Qt::LeftButton);
    EXPECT_EQ(messages.notices, QStringList{"请选择供货商！"});

    pickPartner(w->tkey21, "100001");
    dialogs.driveShown<InvoiceDialog>([](InvoiceDialog& d) {
        EXPECT_EQ(d.windowTitle(), "增加进货发票");
        // The balance still to be invoiced, taken from the audited receipt.
        EXPECT_EQ(d.yfye->text(), "24");
        QTest::keyClicks(d.tfpno, "NO-1");
        d.tkpje->setValue(10);
        QTest::keyClick(&d, Qt::Key_F5);
    });
    QTest::mouseClick(w->btn_Add, Qt::LeftButton);
    ASSERT_EQ(w->cxGrid3View->rowCount(), 1);
    EXPECT_EQ(w->cxGrid3View->row(0).text("gl_djh"), "CP26121510001");

    messages.yes();
    QTest::mouseClick(w->btn_Check, Qt::LeftButton);
    // The audited entry leaves the waiting list and is found as the second ledger row below.
    EXPECT_EQ(w->cxGrid3View->rowCount(), 0);

    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->cxGrid1View->rowCount(), 2);
    EXPECT_EQ(w->cxGrid1View->row(1).text("gl_djh"), "CP26121510001");
    // 24 for the receipt less the 10 invoiced by the entry leaves 14.
    EXPECT_DOUBLE_EQ(w->cxGrid1View->row(1).number("fp_ljje"), 14);

    // Row 1 is the entry itself. An invoice can be registered on the receipt in row 0, but not on
    // an entry.
    w->cxGrid1View->setCurrentRow(1);
    QTest::mouseClick(w->btn_Xgjj, Qt::LeftButton);
    EXPECT_EQ(messages.notices.last(), "只能登记采购单的发票信息！");
    w->cxGrid1View->setCurrentRow(0);
    dialogs.driveShown<InvoiceDialog>([](InvoiceDialog& d) {
        EXPECT_EQ(d.windowTitle(), "采购发票设置");
        // The dialog proposes the whole 24, which F5 accepts unchanged.
        EXPECT_DOUBLE_EQ(d.tkpje->value(), 24);
        QTest::keyClick(&d, Qt::Key_F5);
    });
    QTest::mouseClick(w->btn_Xgjj, Qt::LeftButton);
    // The selection is still on the receipt after the list has been refreshed.
    EXPECT_EQ(w->cxGrid1View->current().text("gl_djh"), "CJ26121010001");
    // The receipt is now fully invoiced, 24 - 24 = 0, so the entry's 10 takes the balance to -10.
    EXPECT_DOUBLE_EQ(w->cxGrid1View->row(1).number("fp_ljje"), -10);
}

// Each tab prints its detail and its summary, and the ledger shows the receipt on its template.
TEST_F(InvoiceFormsTest, BothTabsPrintBothViewsAndTheReceiptShowsAsADocument)
{
    purchaseReceipt("CJ26121010001", {{"G1", 2, 12}}, {.paid = 0});
    test::YesToAll yes;
    ASSERT_TRUE(foundation::auditDocument(db(), s, "CJ26121010001", yes));
    open("TF_Fpcg");
    pickPartner(w->tkey21, "100001");
    dialogs.driveShown<InvoiceDialog>([](InvoiceDialog& d) {
        d.tkpje->setValue(5);
        QTest::keyClick(&d, Qt::Key_F5);
    });
    QTest::mouseClick(w->btn_Add, Qt::LeftButton);
    // Forgets the entry dialog, so that the count at the end covers just the printing and the
    // document view.
    dialogs.shown.clear();
    for (int tab : {0, 1}) {
        w->cxPage->setCurrentIndex(tab);
        for (bool detail : {true, false}) {
            (tab == 0 ? (detail ? w->rMxb2 : w->rHzb2) : (detail ? w->rMxb : w->rHzb))->setChecked(true);
            QTest::mouseClick(tab == 0 ? w->btn_Prin2 : w->btn_Prin, Qt::LeftButton);
        }
    }
    // The loop ended on the summary, and the document view needs a receipt row of the detail.
    w->rMxb->setChecked(true);
    ASSERT_EQ(w->cxGrid1View->current().text("gl_djh"), "CJ26121010001");
    QTest::mouseClick(w->btn_ChaKan, Qt::LeftButton);
    // Two tabs with two views each give four, and the receipt shown as a document is the fifth.
    EXPECT_EQ(dialogs.shown.size(), 5);
    EXPECT_TRUE(messages.notices.isEmpty()) << messages.notices.join("|").toStdString();
}

TEST_F(InvoiceFormsTest, RecomputationTakesThePickedPartyOrEveryParty)
{
    // The second supplier is marked forbidden; a recomputation over every party has to reach it
    // too.
    execSql(db(), "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid) VALUES ('100002', '乙供货商', 'YGHS', 1)");
    // Both rows carry a wrong balance of 999 against a payable of 80, so a recomputed row is
    // recognised by its 80.
    for (const char* party : {"100001", "100002"})
        execSql(db(), "INSERT INTO qvd_fpdjb (gl_djh, fp_rq, fp_yfje, fp_kpje, fp_qcje, fp_ljje, fp_type, fp_ghskh, fp_check, u_sn) "
                      "VALUES ('CJ26121010001', '2026-12-10', 80, 0, 0, 999, 'ghs', ?, 1, '100001')",
                {party});
    // Joins the balances in order of party code, the first value being the one of 100001.
    const auto balances = [&] { return row("SELECT group_concat(printf('%g', fp_ljje), ',') FROM (SELECT fp_ljje FROM qvd_fpdjb ORDER BY fp_ghskh)"); };
    open("TF_Fpcg");
    w->cxPage->setCurrentIndex(1);
    pickPartner(w->ledgerName, "100001");
    const auto recompute = [&](const char* shownName) {
        dialogs.driveShown<finance::InvoiceRecomputeDialog>([shownName](finance::InvoiceRecomputeDialog& d) {
            EXPECT_EQ(d.ghsname->text(), QString::fromUtf8(shownName));
            EXPECT_EQ(d.ksrq->text(), "2026-12-01");
            QTest::keyClick(&d, Qt::Key_F5);
        });
        messages.yes();
        QTest::mouseClick(w->btn_Cxjs, Qt::LeftButton);
    };
    // With a party picked, just that one is repaired, and the other keeps its 999.
    recompute("普通供货商");
    EXPECT_EQ(balances(), "80,999");
    EXPECT_DOUBLE_EQ(w->cxGrid1View->row(0).number("fp_ljje"), 80);
    // An empty party box makes the recomputation run over every supplier, as the name in the
    // dialog then says.
    w->ledgerName->clear();
    recompute("所有供货商");
    EXPECT_EQ(balances(), "80,80");
    EXPECT_EQ(messages.notices, (QStringList{"重新计算完成！", "重新计算完成！"}));
}

// A button that works on single rows, the tab it sits on and the notice it gives on the summary
// view.
struct InvoiceSummaryCase {
    const char* name;
    int tab;
    const char* button;
    const char* refusal;
};
TARV_PRINTS_AS_NAME(InvoiceSummaryCase)

class SummaryRefusals : public InvoiceFormsTest, public ::testing::WithParamInterface<InvoiceSummaryCase> {};

TEST_P(SummaryRefusals, RowActionsOnlyRunOnTheDetail)
{
    const InvoiceSummaryCase& c = GetParam();
    open("TF_Fpxs");
    w->cxPage->setCurrentIndex(c.tab);
    (c.tab == 0 ? w->rHzb2 : w->rHzb)->setChecked(true);
    // The button is looked up by object name because it differs from case to case. The lists are
    // empty here, yet the notice is about the view and not about a missing row.
    QTest::mouseClick(w->findChild<QPushButton*>(c.button), Qt::LeftButton);
    EXPECT_EQ(messages.notices, QStringList{QString::fromUtf8(c.refusal)});
}

INSTANTIATE_TEST_SUITE_P(Invoices, SummaryRefusals,
                         ::testing::Values(InvoiceSummaryCase{"modify", 0, "btn_Modi", "修改操作只能在“明细表”进行。"},
                                           InvoiceSummaryCase{"delete", 0, "btn_Dele", "删除操作只能在“明细表”进行。"},
                                           InvoiceSummaryCase{"audit_all", 0, "btn_Check", "审核操作只能在“明细表”进行。"},
                                           InvoiceSummaryCase{"exclude", 1, "btn_UnChk", "排除发票只能在明细表进行！"},
                                           InvoiceSummaryCase{"register", 1, "btn_Xgjj", "发票登记只能在“明细表”进行！"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
