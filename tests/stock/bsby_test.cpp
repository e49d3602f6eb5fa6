/*
 * Drives the entry window for stock losses and overflows from picking goods to audit, cancellation
 * and printing. The kind box decides the number prefix, the captions and the table pair, BS with
 * qvd_bsd and qvd_bssp or BY with qvd_byd and qvd_bysp. Picked goods become lines under the
 * window's current number; saving turns them into a pending document, and the audit then changes
 * stock and books the cost difference. Dialogs are answered by callbacks registered before the
 * click that opens them, and results are read back by SQL. Numbers follow the real current date,
 * not a fixed clock.
 */
#include "tests/stock/stock_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/services/rounding.h"
#include "platform/report/report.h"
#include "shell/modidate.h"
#include "stock/bsby.h"
#include "tests/support/named.h"
#include "ui/currencyedit.h"
#include "ui/document/costlinedialog.h"
#include "ui/document/goodspicker.h"
#include "ui/document/pendingtab.h"
#include "ui/grid/grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using stock::TF_Bsby;
using namespace Qt::StringLiterals;

// G1 苹果 10 at 10 and G2 香蕉 20 at 5 in 100001, both of the batch of 2026-11-01.
class BsbyTest : public test::StockFixture {
protected:
    // The cost right is granted before the window is created, since the window decides by it which
    // columns to show.
    void SetUp() override
    {
        StockFixture::SetUp();
        s.canSeeCostPrice = true;
        setSetting("cs_shdj='0'");
        w = forms->form<TF_Bsby>(QStringLiteral("TF_Bsby"));
        ASSERT_NE(w, nullptr);
        w->show();
    }

    // The part of a document number before its counter: on 4 March 2026 day("BS") is "BS260304",
    // and the first number of that day is "BS26030410001".
    static QString day(const char* prefix) { return QString::fromLatin1(prefix) + QDate::currentDate().toString("yyMMdd"); }
    // The picker of the window's F2, driven by `inside`.
    void pick(const std::function<void(ui::GoodsPicker&)>& inside)
    {
        // Registered before the click below, which opens the picker and returns after it closes. A
        // dialog of another class is rejected, so the test fails instead of hanging on it.
        dialogs.drive([&](QDialog& d) {
            auto* p = qobject_cast<ui::GoodsPicker*>(&d);
            if (!p) return int(QDialog::Rejected);
            p->show();
            inside(*p);
            return p->result();
        });
        w->btnAddOldClick();
    }
    // Each listed goods once at the default quantity, then OK.
    static void takeAll(ui::GoodsPicker& p)
    {
        // With several rows selected, adding stages them at once without the quantity editor, so
        // no answer has to be registered for it.
        p.cxGrid1->view()->setFocus();
        p.cxGrid1->selectAll();
        p.btnAdd->click();
        p.btnOKClick();
    }
    // The editor of a staged or a written line: quantity and remark, then OK.
    void answerEditor(double quantity, const QString& remark = {})
    {
        // The callback runs after this function has returned, so quantity and remark are captured
        // by value. Inside pick() it answers the editor opened from the picker.
        dialogs.drive([=](QDialog& d) {
            auto* e = dynamic_cast<ui::CostLineDialog*>(&d);
            if (!e) return int(QDialog::Rejected);
            e->tsl->setValue(quantity);
            e->tnote->setText(remark);
            e->btnOKClick();
            return e->result();
        });
    }
    QString lines(const char* table, const char* p, const QString& number)
    {
        return scalar(QStringLiteral("SELECT group_concat(g_sn||' '||%2_sl||'@'||%2_dj||'='||%2_zje||'/'||coalesce(t_scrq,''), ', ') FROM "
                                     "(SELECT * FROM %1 WHERE gl_djh=? ORDER BY id)")
                          .arg(QLatin1String(table), QLatin1String(p)),
                      {number});
    }
    // Shows both quantity columns of each stock row, so a change that reaches just one of them is
    // noticed.
    QString stock()
    {
        return scalar("SELECT group_concat(g_sn||' '||kc_sl||'/'||kc_zsl, ', ') FROM (SELECT * FROM qvd_kcsp WHERE ck_sn='100001' AND g_sn LIKE 'G%' ORDER BY g_sn)");
    }

    TF_Bsby* w = nullptr;
};

TEST_F(BsbyTest, ALossAndAnOverflowGoFromThePickerThroughThePendingTabToTheirAudit)
{
    ASSERT_EQ(w->jsn->text(), day("BS") + "10001");
    EXPECT_EQ(w->LabelTitle->text(), "商品报损");

    // The kind box renumbers and recaptions while there are no lines.
    w->comDjlx->setCurrentIndex(1);
    EXPECT_EQ(w->jsn->text(), day("BY") + "10001");
    EXPECT_EQ(w->LabelTitle->text(), "商品报溢");
    EXPECT_EQ(w->LabelRq->text(), "报溢日期：");
    w->comDjlx->setCurrentIndex(0);
    EXPECT_EQ(w->jsn->text(), day("BS") + "10001");
    EXPECT_EQ(w->LabelRq->text(), "报损日期：");

    // Both goods at the warehouse's cost of the moment of OK, from the oldest batch in stock.
    pick([&](ui::GoodsPicker& p) {
        EXPECT_EQ(p.windowTitle(), "增加商品(商品报损)");
        EXPECT_EQ(p.cxGrid1->rowCount(), 2);
        p.cxGrid1->view()->setFocus();
        p.cxGrid1->selectAll();
        p.btnAdd->click();
        // The cost moves from 10 to 12 after the goods are staged and before OK. The line below
        // stores 12, so the cost is read at OK.
        execSql(db(), "UPDATE qvd_kcsp SET kc_cbj=12 WHERE g_sn='G1'");
        p.btnOKClick();
    });
    const QString loss = w->jsn->text();
    EXPECT_EQ(lines("qvd_bssp", "bs", loss), "G1 1.0@12.0=12.0/2026-11-01, G2 1.0@5.0=5.0/2026-11-01");
    // Lines are tied to the table pair of their kind and to their warehouse, so both boxes are
    // locked while there are lines.
    EXPECT_FALSE(w->comDjlx->isEnabled());
    EXPECT_FALSE(w->comCk->isEnabled());
    // The stock cost moves away again. The edited line must give 3 x 12 = 36 from its stored price
    // and not 297 from the new one.
    execSql(db(), "UPDATE qvd_kcsp SET kc_cbj=99 WHERE g_sn='G1'");

    // The editor refuses none, takes a negative quantity, and the amount follows the stored cost.
    w->cxGridView->setCurrentRow(0);
    dialogs.drive([&](QDialog& d) {
        auto* e = dynamic_cast<ui::CostLineDialog*>(&d);
        if (!e) return int(QDialog::Rejected);
        EXPECT_EQ(e->windowTitle(), "商品信息(商品报损)");
        EXPECT_EQ(e->gkc->text().toDouble(), 10);
        e->tsl->setValue(0);
        messages.notices.clear();
        // A refused quantity leaves the editor open, so the same dialog can go on to take 3.
        e->btnOKClick();
        EXPECT_EQ(messages.notices, QStringList{"数量不能为0，重新输入！"});
        e->tsl->setValue(3);
        e->tnote->setText(u"碎了"_s);
        e->btnOKClick();
        return e->result();
    });
    w->btnModiClick();
    EXPECT_EQ(lines("qvd_bssp", "bs", loss), "G1 3.0@12.0=36.0/2026-11-01, G2 1.0@5.0=5.0/2026-11-01");

    messages.yes();
    w->btnOKClick();
    // The document is saved with status 0, which keeps it pending until its audit.
    EXPECT_EQ(scalar("SELECT ck_sn||'/'||bs_status||'/'||a_name FROM qvd_bsd WHERE gl_djh=?", {loss}), "100001/0/admin");
    EXPECT_TRUE(w->comDjlx->isEnabled());

    // An overflow: one goods through the editor, saved into its own table; the next is a loss.
    w->comDjlx->setCurrentIndex(1);
    // The number is kept before saving, because afterwards the window moves on to a new document.
    const QString overflow = w->jsn->text();
    pick([&](ui::GoodsPicker& p) {
        EXPECT_EQ(p.windowTitle(), "增加商品(商品报溢)");
        // A single current row makes the add button open the editor, so its answer is registered
        // before the click. Row 1 is G2.
        p.cxGrid1->setCurrentRow(1);
        answerEditor(4, u"盘盈"_s);
        p.btnAdd->click();
        p.btnOKClick();
    });
    EXPECT_EQ(scalar("SELECT group_concat(by_note) FROM qvd_bysp WHERE gl_djh=?", {overflow}), "盘盈");
    EXPECT_EQ(lines("qvd_bysp", "by", overflow), "G2 4.0@5.0=20.0/2026-11-01");
    messages.yes();
    w->btnOKClick();
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_byd WHERE gl_djh=?", {overflow}), "1");
    // After a save the window returns to the loss kind, whatever was saved.
    EXPECT_EQ(w->comDjlx->currentIndex(), 0);
    EXPECT_TRUE(w->jsn->text().startsWith(day("BS")));

    // Pending: both kinds in one list; each audited by its own rule.
    w->cxPage->setCurrentIndex(1);
    ui::Grid* list = w->pending->findChild<ui::Grid*>(QStringLiteral("cxGrid2View"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->row(0).text("djlx") + "," + list->row(1).text("djlx"), "商品报损,商品报溢");
    for (int i = 0; i < 2; ++i) {
        // An audited document leaves the list, so the next one moves up to row 0 on the second
        // pass. Each audit needs two confirmations.
        list->setCurrentRow(0);
        messages.yes().yes();
        w->pending->checkOneClick();
    }
    EXPECT_EQ(list->rowCount(), 0);
    // G1 is 10 - 3 = 7; G2 is 20 - 1 + 4 = 23. The goods' own totals must agree, which the next
    // check reads.
    EXPECT_EQ(stock(), "G1 7.0/7.0, G2 23.0/23.0");
    EXPECT_EQ(scalar("SELECT group_concat(g_sn||' '||g_kc) FROM (SELECT * FROM qvd_goods WHERE g_sn LIKE 'G%' ORDER BY g_sn)"), "G1 7.0,G2 23.0");
    // The loss costs 3 x 12 + 1 x 5 = 41 and is booked as a negative expense; the overflow brings
    // 4 x 5 = 20 and is booked as income.
    EXPECT_EQ(scalar("SELECT group_concat(fy_lx||' '||fy_je||' '||fy_note, ', ') FROM (SELECT * FROM qvd_yyfy ORDER BY id)"),
              "费用 -41.0 报损单" + loss + "成本差额, 收入 20.0 报溢单" + overflow + "成本差额");

    // The stored overflow prints as one; the loss is cancelled from the query back into the pending list.
    platform::report::Report stored;
    // The entry page now stands on a new loss, so the overflow title has to come from the stored
    // document and its number.
    ASSERT_TRUE(w->setPrinPara(stored, overflow, 2));
    EXPECT_EQ(stored.variable("title"), "商品报溢单");
    w->cxPage->setCurrentIndex(2);
    ASSERT_EQ(w->query->currentNumber(), loss);
    messages.yes();
    w->query->cancelClick();
    EXPECT_EQ(scalar("SELECT bs_status FROM qvd_bsd WHERE gl_djh=?", {loss}), "0");
    // Cancelling gives back the loss alone: 7 + 3 = 10 and 23 + 1 = 24. The overflow stays in
    // stock, and the booking of the loss is removed.
    EXPECT_EQ(stock(), "G1 10.0/10.0, G2 24.0/24.0");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_yyfy WHERE gl_djh=?", {loss}), "0");
    w->query->comType->setCurrentIndex(1);
    EXPECT_EQ(w->query->currentNumber(), overflow);
    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(w->pending->currentNumber(), loss);
}

TEST_F(BsbyTest, APickerStagesTheSameGoodsTwiceAndTakesTheBatchByTheKind)
{
    // G1 gets a newer batch with no stock, which separates the two rules: a loss must pass it
    // over, an overflow must take it. G2 loses its batches, so its lines carry no date.
    execSql(db(), "INSERT INTO qvd_tkc (g_sn, ck_sn, t_scrq, t_jhrq, t_ph, t_sl) VALUES ('G1', '100001', '2026-12-01', '2026-12-01', '', 0)");
    execSql(db(), "DELETE FROM qvd_tkc WHERE g_sn='G2'");
    for (int kind = 0; kind < 2; ++kind) {
        w->comDjlx->setCurrentIndex(kind);
        pick([&](ui::GoodsPicker& p) {
            // Row 0 is staged twice and must stay two lines of 2 each, not be merged into one of
            // 4.
            for (int row : {0, 0, 1}) {
                p.cxGrid1->setCurrentRow(row);
                answerEditor(2);
                p.btnAdd->click();
            }
            p.btnOKClick();
        });
        const QString number = w->jsn->text();
        if (kind == 0)
            EXPECT_EQ(lines("qvd_bssp", "bs", number), "G1 2.0@10.0=20.0/2026-11-01, G1 2.0@10.0=20.0/2026-11-01, G2 2.0@5.0=10.0/")
                << "the oldest batch still in stock; none without batches";
        else
            EXPECT_EQ(lines("qvd_bysp", "by", number), "G1 2.0@10.0=20.0/2026-12-01, G1 2.0@10.0=20.0/2026-12-01, G2 2.0@5.0=10.0/")
                << "the newest batch whatever its stock";
        // The lines are deleted and the grid and totals refreshed, so the next round starts
        // without lines, the state in which changing the kind renumbers the document.
        w->entry().deleteOwnLines();
        w->openGridViewData();
        w->updateBottomJe();
    }
}

// The save's refusals in their order, its log rows, and the pending delete's.
TEST_F(BsbyTest, TheSaveRefusesInOrderAndTheLogNamesTheKind)
{
    // Old notices are cleared first, so the comparison proves that the click raised this one
    // message and no further one.
    const auto refused = [&](const QString& text) {
        messages.notices.clear();
        w->btnOKClick();
        EXPECT_EQ(messages.notices, QStringList{text});
    };
    refused(u"请选择商品！"_s);
    pick(takeAll);
    // Index -1 leaves the box without a choice. It is set back before the warehouse box is
    // emptied, so one thing is missing at a time.
    w->comUser->setCurrentIndex(-1);
    refused(u"请选择经办人！"_s);
    w->comUser->setCurrentIndex(0);
    w->comCk->setCurrentIndex(-1);
    refused(u"请选择仓库！"_s);
    w->comCk->setCurrentIndex(0);
    const QString loss = w->jsn->text();
    messages.yes();
    w->btnOKClick();
    w->comDjlx->setCurrentIndex(1);
    pick(takeAll);
    const QString overflow = w->jsn->text();
    messages.yes();
    w->btnOKClick();
    // The filter limits the log to rows about these two kinds, read in the order they were
    // written.
    EXPECT_EQ(scalar("SELECT group_concat(log_note, '|') FROM (SELECT * FROM qvd_log WHERE log_note LIKE '%商品报%' ORDER BY id)"),
              "增加未审核商品报损单" + loss + "，共2种商品|增加未审核商品报溢单" + overflow + "，共2种商品");

    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->pending->currentNumber(), loss);
    messages.yes();
    w->pending->btn_DeleClick();
    // The overflow moves up to be the current row once the loss is gone; the deletion must also
    // take the lines of the loss with it.
    EXPECT_EQ(w->pending->currentNumber(), overflow);
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_bssp WHERE gl_djh=?", {loss}), "0");
    EXPECT_EQ(scalar("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1"), "删除商品报损单：" + loss);
}

// A move of a pending document to an earlier or the same day, with the counter its number must end
// in.
struct DateCase {
    const char* name;
    int daysBack;
    bool dayTaken; // another overflow holds that day's first number
    const char* counter; // of the number afterwards
};

class BsbyDateTest : public BsbyTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(BsbyDateTest, ThePendingDateChangeRenumbersByTheNewDay)
{
    const DateCase& c = GetParam();
    w->comDjlx->setCurrentIndex(1);
    pick(takeAll);
    const QString number = w->jsn->text();
    messages.yes();
    w->btnOKClick();
    const QDate date = QDate::currentDate().addDays(-c.daysBack);
    // The blocking document holds counter 10001 of the target day and has status 1, so it does not
    // show up in the pending list beside the one being moved.
    if (c.dayTaken)
        execSql(db(), "INSERT INTO qvd_byd (gl_djh, ck_sn, by_byrq, by_status, u_sn, a_name) VALUES (?, '100001', ?, 1, '100001', 'other')",
                {"BY" + date.toString("yyMMdd") + "10001", date.toString(Qt::ISODate)});
    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->pending->currentNumber(), number);
    dialogs.drive([&](QDialog& d) {
        auto* editor = qobject_cast<shell::TF_ModiDate*>(&d);
        if (!editor) return int(QDialog::Rejected);
        editor->dateCg->setDate(date);
        editor->btnSaveClick();
        return int(QDialog::Accepted);
    });
    w->pending->btn_DateClick();
    // The prefix follows the new day and the counter is the first free one: 10001, or 10002 when
    // that day's first is taken. With the same day the document keeps 10001, so its own number
    // does not count as taken.
    const QString moved = "BY" + date.toString("yyMMdd") + QString::fromLatin1(c.counter);
    EXPECT_EQ(w->pending->currentNumber(), moved);
    EXPECT_EQ(scalar("SELECT by_byrq FROM qvd_byd WHERE gl_djh=?", {moved}), date.toString(Qt::ISODate));
    // The two lines made by takeAll must follow the header to the new number.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_bysp WHERE gl_djh=? AND a_name='admin'", {moved}), "2");
}

INSTANTIATE_TEST_SUITE_P(Dates, BsbyDateTest,
                         ::testing::Values(DateCase{"another_day", 3, false, "10001"}, DateCase{"same_day", 0, false, "10001"},
                                           DateCase{"another_day_taken", 2, true, "10002"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without the cost right the line grids hide cost and amount, and the print takes the layout without them.
TEST_F(BsbyTest, WithoutTheCostRightCostAndAmountStayHidden)
{
    s.canSeeCostPrice = false;
    // The right is withdrawn after the window was opened, so activation has to be run again for
    // the grids to take it up.
    w->FormActivate();
    pick(takeAll);
    w->cxPage->setCurrentIndex(0);
    for (const char* field : {"dj", "zje"}) EXPECT_TRUE(w->cxGridView->isColumnHidden(QString::fromLatin1(field))) << field;
    EXPECT_FALSE(w->cxGridView->isColumnHidden(QStringLiteral("sl")));
    platform::report::Report r;
    ASSERT_TRUE(w->setPrinPara(r, w->jsn->text(), 1));
    EXPECT_EQ(r.variable("title"), "商品报损单");
    // Without the right the layout itself changes, so the cost columns are absent from the print
    // and not merely blank.
    EXPECT_TRUE(r.path().endsWith("bsby2.rpt.json")) << r.path().toStdString();
}

struct CostPatternCase {
    const char* name;
    int mode; // as setPrinPara takes it: 2 a stored document, else the page's
};
TARV_PRINTS_AS_NAME(CostPatternCase)

class BsbyCostPatternTest : public BsbyTest, public ::testing::WithParamInterface<CostPatternCase> {};

// Amounts in three places with totals in two: the lines' cost prices print in three.
TEST_P(BsbyCostPatternTest, TheLineCostsPrintInTheAmountPlaces)
{
    // Amounts and totals get different numbers of decimals, so a cost price printed with the
    // pattern for totals would show up as a mismatch.
    s.amountDecimals = 3;
    s.roundTotalsSeparately = QStringLiteral("1");
    s.totalDecimals = QStringLiteral("2");
    platform::report::Report r;
    // The window has no lines here; the layout loaded into the report is what gets examined.
    w->setPrinPara(r, w->jsn->text(), GetParam().mode);
    QStringList patterns;
    for (const platform::report::Band& band : r.layout().bands)
        for (const platform::report::Object& o : band.objects)
            if (o.text.contains(QStringLiteral("frxDBDataset1.dj]"))) patterns << o.pattern;
    // A list with one pattern also proves that the layout has exactly one object showing the line
    // price.
    EXPECT_EQ(patterns, QStringList{amountTotalDisplayPattern(3)});
}

INSTANTIATE_TEST_SUITE_P(Bsby, BsbyCostPatternTest,
                         ::testing::Values(CostPatternCase{"page", 1}, CostPatternCase{"stored", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
