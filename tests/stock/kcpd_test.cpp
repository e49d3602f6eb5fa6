/*
 * Drives the stocktake window TF_Kcpd over a test database, from counting and saving through the
 * audit to its cancel. The fixture writes counted lines, pending headers and ledger sales straight
 * into the tables, lets the window reload, and the tests then call the window's own handlers and
 * read the tables back. Entry, pending list and query list are pages 0, 1 and 2 of one window, and
 * a document moves through them in that order. Answers to message boxes must be queued before the
 * handler that asks, and dates are reckoned from the window's date field so that they hold on
 * whatever day the tests run.
 */
#include "tests/stock/stock_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "stock/kcpd.h"
#include "ui/currencyedit.h"
#include "ui/document/costlinedialog.h"
#include "ui/document/goodspicker.h"
#include "ui/document/stockquery.h"
#include "ui/document/pendingtab.h"
#include "ui/grid/grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using stock::TF_Kcpd;

// G1 苹果 10 at 10 and G2 香蕉 20 at 5 in 100001; the window on its new stocktake of today.
class KcpdTest : public test::StockFixture {
public:
    // Audit on save is switched off before the window is made, so a saved stocktake stays pending
    // unless a test turns the setting on.
    void SetUp() override
    {
        StockFixture::SetUp();
        s.canSeeCostPrice = true;
        setSetting("cs_shdj='0'");
        w = forms->form<TF_Kcpd>(QStringLiteral("TF_Kcpd"));
        ASSERT_NE(w, nullptr);
        w->show();
    }

    QString today() const { return w->dateCg->date().toString(QStringLiteral("yyyy-MM-dd")); }
    // Negative days give earlier dates; the audit-all test uses -1 for yesterday.
    QString dayAfter(int days) const { return w->dateCg->date().addDays(days).toString(QStringLiteral("yyyy-MM-dd")); }
    // A counted line under `number` as the picker writes it: the book stock and cost beside the count.
    void count(const QString& number, const char* goods, double counted, const char* warehouse = "100001", const char* by = "admin")
    {
        // Selecting from a single dummy row with a LEFT JOIN writes the line even when the
        // warehouse has no stock row, with book stock and cost as 0. The amount is cost times the
        // difference: G1 at 10, counted 8 of 10, gives 10*(8-10)=-20. The count is bound twice,
        // once for itself and once for the amount.
        execSql(db(),
                "INSERT INTO qvd_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, kc_zsl, pd_dj, pd_zje, a_name, t_scrq) "
                "SELECT ?, ?, ?, coalesce(k.kc_sl,0), coalesce(k.kc_zsl,0), coalesce(k.kc_cbj,0), coalesce(k.kc_cbj,0)*(?-coalesce(k.kc_sl,0)), ?, '' "
                "FROM (SELECT 1) LEFT JOIN qvd_kcsp k ON k.g_sn=? AND k.ck_sn=?",
                {number, QString::fromLatin1(goods), counted, counted, QString::fromLatin1(by), QString::fromLatin1(goods), QString::fromLatin1(warehouse)});
    }
    void countHere(const char* goods, double counted, const char* by = "admin")
    {
        // The line goes under the number the window currently shows, behind the window's back, so
        // grid and totals have to be refreshed by hand before the save.
        count(w->jsn->text(), goods, counted, "100001", by);
        w->openGridViewData();
        w->updateBottomJe();
    }
    // A pending stocktake of the warehouse on `day`.
    void pendingHeader(const QString& number, const QString& day, const char* warehouse = "100001")
    {
        // Writes only the header, with status 0 and totals of 0. Tests that audit the document add
        // its lines with count().
        execSql(db(),
                "INSERT INTO qvd_kcpd (gl_djh, pd_sl, kc_sl, pd_rq, pd_note, pd_status, pd_checker, pd_chkrq, ck_sn, u_sn, a_name) "
                "VALUES (?, 0, 0, ?, '', 0, '', '', ?, '100001', 'admin')",
                {number, day, QString::fromLatin1(warehouse)});
    }
    void sale(const char* goods, const char* warehouse, const QString& when)
    {
        // One piece out, as a bare ledger row without a sales document. The number is fixed so
        // that the clean-up can delete it and the refusal text can be checked for it; what makes
        // the sale later is `when`, not the number.
        execSql(db(), "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, gl_sl, ck_sn) VALUES ('xs', 'XS9912310001', ?, ?, -1, ?)",
                {when, QString::fromLatin1(goods), QString::fromLatin1(warehouse)});
    }

    TF_Kcpd* w = nullptr;
};

// Each refused case has neighbours that must pass, differing in one respect: the same day, another
// warehouse or another goods. Together they pin the rule to later days, the same warehouse and,
// for movements, the counted goods.
TEST_F(KcpdTest, TheSaveRefusesACountOverALaterCountOrLaterMovementsAndWithoutAHandler)
{
    struct Case {
        const char* what;
        std::function<void(KcpdTest&)> arrange;
        // False leaves the window without lines, which is the only way to reach the refusal of an
        // empty document.
        bool counts = true;
        QString refusal{}; // empty: saved
    };
    const QString day = today();
    const std::vector<Case> cases = {
        {"no lines", [](KcpdTest&) {}, false, "单据中没有业务发生，不能保存！"},
        {"a stocktake of the warehouse a day later", [](KcpdTest& t) { t.pendingHeader("PD9912310001", t.dayAfter(1)); }, true,
         "在【" + day + "】日期之后已有盘点单，不能再次盘点！"},
        {"one of the same day", [](KcpdTest& t) { t.pendingHeader("PD9912310001", t.today()); }},
        {"one of another warehouse a day later", [](KcpdTest& t) { t.pendingHeader("PD9912310001", t.dayAfter(1), "100002"); }},
        {"a later sale of the counted goods", [](KcpdTest& t) { t.sale("G1", "100001", t.dayAfter(1) + " 10:00:00"); }, true,
         "在【" + day + "】日期之后盘点的商品已发生业务，不能盘点！"},
        {"a later sale of another goods", [](KcpdTest& t) { t.sale("G2", "100001", t.dayAfter(1) + " 10:00:00"); }},
        {"a later sale in another warehouse", [](KcpdTest& t) { t.sale("G1", "100002", t.dayAfter(1) + " 10:00:00"); }},
        {"a sale later on the same day", [](KcpdTest& t) { t.sale("G1", "100001", t.today() + " 23:00:00"); }},
        {"no handler", [](KcpdTest& t) { t.w->comUser->setCurrentIndex(-1); }, true, "请选择经办人！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one window and one database. What the previous case saved or arranged is
        // removed first, and only then does FormActivate set the window up anew, so that it starts
        // from the cleared tables.
        execSql(db(), "DELETE FROM qvd_kcpd");
        execSql(db(), "DELETE FROM qvd_kcpdsp");
        execSql(db(), "DELETE FROM qvd_goodslist WHERE gl_djh='XS9912310001'");
        w->FormActivate();
        if (c.counts) countHere("G1", 8);
        c.arrange(*this);
        // Taken before the save, so the checks look up this document whatever number the window
        // shows afterwards.
        const QString number = w->jsn->text();
        messages.notices.clear();
        if (c.refusal.isEmpty()) messages.yes();
        w->btnOKClick();
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(messages.notices, QStringList{});
            // Status 0 means saved but not audited, with 8 counted against 10 in the books. SQLite
            // writes a real joined by || with its decimal, hence 8.0 and 10.0.
            EXPECT_EQ(scalar("SELECT pd_status||'/'||pd_sl||'/'||kc_sl FROM qvd_kcpd WHERE gl_djh=?", {number}), "0/8.0/10.0");
        } else {
            EXPECT_EQ(messages.notices, QStringList{c.refusal});
            // A refusal must come before anything is written: no header may exist under the
            // number.
            EXPECT_EQ(scalar("SELECT count(*) FROM qvd_kcpd WHERE gl_djh=?", {number}), "0");
        }
    }
}

TEST_F(KcpdTest, TheTotalsCountEveryOperatorsLinesAndThePendingSaveIsLogged)
{
    countHere("G1", 8);
    // A second operator counts under the same number. The totals take in both, 8+21=29 counted and
    // 10+20=30 in the books, while the grid keeps to one operator.
    countHere("G2", 21, "other");
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("tpdsl"))->text(), "29.00");
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("tkcsl"))->text(), "30.00");
    EXPECT_EQ(w->cxGridView->rowCount(), 1) << "the grid shows the operator's own lines";
    // With lines present the warehouse is locked, since their book stock was read for that
    // warehouse.
    EXPECT_FALSE(w->comCk->isEnabled());

    // Only the operator's own line is left for the save, so the log speaks of one kind of goods.
    execSql(db(), "DELETE FROM qvd_kcpdsp WHERE a_name='other'");
    const QString number = w->jsn->text();
    messages.yes();
    w->btnOKClick();
    EXPECT_EQ(scalar("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1"), "增加库存盘点单" + number + "，共1种商品");
}

// With audit on save the question says so and the stock becomes the count at once.
TEST_F(KcpdTest, WithAuditOnSaveTheSaveAudits)
{
    setSetting("cs_shdj='1'");
    // The window is already open from SetUp, so it is activated again to start its document under
    // the changed setting.
    w->FormActivate();
    countHere("G1", 8);
    const QString number = w->jsn->text();
    messages.yes();
    w->btnOKClick();
    // Stops the test if no question came, because front() on an empty list is undefined.
    ASSERT_FALSE(messages.questions.isEmpty());
    EXPECT_TRUE(messages.questions.front().startsWith("单据保存后将直接审核")) << messages.questions.front().toStdString();
    EXPECT_EQ(scalar("SELECT pd_status FROM qvd_kcpd WHERE gl_djh=?", {number}), "1");
    EXPECT_EQ(scalar("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), "8");
}

TEST_F(KcpdTest, AuditAllAuditsAroundADocumentWithALaterMovementAndTellsItInOneBox)
{
    const QString yesterday = dayAfter(-1);
    const QStringList numbers{"PD9912300001", "PD9912300002", "PD9912300003"};
    pendingHeader(numbers[0], yesterday);
    count(numbers[0], "G1", 8);
    pendingHeader(numbers[1], yesterday);
    count(numbers[1], "G2", 18);
    pendingHeader(numbers[2], yesterday, "100002");
    count(numbers[2], "G1", 2, "100002");
    // Moves G2 in 100001 a day after the counts, which blocks only the second document. The first
    // counts G1 there, and the third is in warehouse 100002.
    sale("G2", "100001", today() + " 09:00:00");

    w->cxPage->setCurrentIndex(1);
    messages.notices.clear();
    messages.yes();
    w->pending->btn_CheckClick();
    // The refused document stands between two good ones, so the 1,0,1 shows that the run goes on
    // after a refusal. The ordered subquery keeps the numbers in a fixed sequence.
    EXPECT_EQ(scalar("SELECT group_concat(gl_djh||':'||pd_status) FROM (SELECT * FROM qvd_kcpd ORDER BY gl_djh)"),
              numbers[0] + ":1," + numbers[1] + ":0," + numbers[2] + ":1");
    // The single box must name both the movement in the way and the document left unaudited.
    ASSERT_EQ(messages.notices.size(), 1);
    EXPECT_TRUE(messages.notices[0].contains("单号为：【XS9912310001】")) << messages.notices[0].toStdString();
    EXPECT_TRUE(messages.notices[0].contains(numbers[1] + " 已作废！"));
    // The count became the stock, the shortage an expense.
    EXPECT_EQ(scalar("SELECT kc_sl||'/'||kc_zsl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), "8.0/8.0");
    // The shortage of 2 at a cost of 10 is booked as -20 under the stocktake's number.
    EXPECT_EQ(scalar("SELECT fy_lx||' '||fy_je FROM qvd_yyfy WHERE gl_djh=?", {numbers[0]}), "费用 -20.0");
}

TEST_F(KcpdTest, ACountGoesFromThePickerThroughItsAuditAndIsCancelledOnlyOnceTheLaterSaleIsGone)
{
    // G1 counted 8 of 10 through the count dialog, G2 taken at its stock by a multi-pick.
    dialogs.drive([&](QDialog& d) {
        // The same callback serves both dialogs: adding a single goods opens the count dialog
        // while the picker is still open, so this branch is still running when the next one is
        // entered.
        if (auto* p = qobject_cast<ui::GoodsPicker*>(&d)) {
            p->show();
            EXPECT_TRUE(p->cxGrid1->locate(QStringLiteral("g_sn"), QStringLiteral("G1")));
            p->btnAdd->click();
            p->cxGrid1->view()->setFocus();
            // Selects G1 again together with G2. G1 keeps its count of 8, and G2 is taken with its
            // book stock of 20 as the count.
            p->cxGrid1->selectAll();
            p->btnAdd->click();
            p->btnOKClick();
            return p->result();
        }
        if (auto* e = dynamic_cast<ui::CostLineDialog*>(&d)) {
            // The dialog proposes the book stock as the count, so an untouched line would mean no
            // difference.
            EXPECT_EQ(e->tsl->value(), 10);
            e->tsl->setValue(8);
            e->btnOKClick();
            return e->result();
        }
        // Rejects an unexpected dialog, so the test does not hang on it.
        return int(QDialog::Rejected);
    });
    messages.yes(); // the multi-pick tells G1 is taken already
    w->btnAddOldClick();
    const QString number = w->jsn->text();
    // G1 carries 10*(8-10)=-20; G2, counted as its stock of 20, carries 0. The order by id is the
    // order of picking.
    EXPECT_EQ(scalar("SELECT group_concat(g_sn||' '||pd_sl||'/'||kc_sl||'='||pd_zje) FROM (SELECT * FROM qvd_kcpdsp WHERE gl_djh=? ORDER BY id)", {number}),
              "G1 8.0/10.0=-20.0,G2 20.0/20.0=0.0");
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("tpdsl"))->text(), "28.00");

    messages.yes();
    w->btnOKClick();
    w->cxPage->setCurrentIndex(1);
    // The pending and query handlers act on the current row, so the right document has to be
    // current before they are called.
    ASSERT_EQ(w->pending->currentNumber(), number);
    messages.yes();
    w->pending->checkOneClick();
    EXPECT_EQ(scalar("SELECT pd_status FROM qvd_kcpd WHERE gl_djh=?", {number}), "1");
    EXPECT_EQ(scalar("SELECT group_concat(g_sn||' '||kc_sl) FROM (SELECT * FROM qvd_kcsp WHERE ck_sn='100001' AND g_sn LIKE 'G%' ORDER BY g_sn)"),
              "G1 8.0,G2 20.0");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goodslist WHERE gl_djh=?", {number}), "1") << "the unchanged count books nothing";
    EXPECT_EQ(scalar("SELECT fy_lx||' '||fy_je||' '||fy_note FROM qvd_yyfy WHERE gl_djh=?", {number}), "费用 -20.0 商品盘点单" + number + "成本差额");

    // A sale of G1 after the count holds the cancel back until the sale itself is cancelled.
    const QString later = save("XS" + w->dateCg->date().addDays(1).toString("yyMMdd") + "0001", {{.goods = "G1", .qty = 1, .price = 20}},
                               {.date = dayAfter(1)});
    ui::MessagePrompter ask;
    messages.yes().yes();
    ASSERT_TRUE(auditDocument(db(), s, later, ask));
    w->cxPage->setCurrentIndex(2);
    ASSERT_EQ(w->query->currentNumber(), number);
    messages.notices.clear();
    messages.yes();
    w->query->cancelClick();
    ASSERT_EQ(messages.notices.size(), 1);
    // The cancel is refused although it was confirmed, and the stocktake stays audited.
    EXPECT_TRUE(messages.notices[0].contains("不能撤销！")) << messages.notices[0].toStdString();
    EXPECT_EQ(scalar("SELECT pd_status FROM qvd_kcpd WHERE gl_djh=?", {number}), "1");

    messages.yes().yes();
    // Once the sale's audit is taken back nothing later stands in the way, and the same cancel now
    // succeeds. It must restore the stock of 10 from before the count and remove the expense row
    // as well.
    ASSERT_TRUE(cancelAudit(db(), s, later, ask));
    messages.yes();
    w->query->cancelClick();
    EXPECT_EQ(scalar("SELECT pd_status FROM qvd_kcpd WHERE gl_djh=?", {number}), "0");
    EXPECT_EQ(scalar("SELECT printf('%g', kc_sl) FROM qvd_kcsp WHERE ck_sn='100001' AND g_sn='G1'"), "10");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_yyfy WHERE gl_djh=?", {number}), "0");
}

} // namespace
