/*
 * Follows stock transfers through their window, from entering lines to audit and cancel. One long
 * test walks a single transfer through scans, picker, line dialog, save, pending tab, audit and
 * query, and each step relies on the state left by the one before. Shorter tests cover lines of
 * another operator under the same number, printing before the save, the bound operator's query and
 * the price columns. Dialogs and answers are scripted ahead of the click that needs them, and
 * results are read both from the grids and from the tables.
 */
#include "tests/stock/stock_fixture.h"

#include "foundation/db/dbo.h"
#include "platform/report/report.h"
#include "shell/modidate.h"
#include "stock/kcdb.h"
#include "stock/kcdb_add.h"
#include "stock/kcdb_sele.h"
#include "tests/support/scripted.h"
#include "ui/currencyedit.h"
#include "ui/document/goodspicker.h"
#include "ui/document/linedialog.h"
#include "ui/document/pendingtab.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using stock::TF_Kcdb;
using namespace Qt::StringLiterals;

// G1 苹果 30 at 10 in 100001 with a carton of 12; G2 香蕉 20 at 5; G3 梨 0.5; G4 桃 none.
class KcdbTest : public test::StockFixture {
protected:
    // All goods, stock and settings are in place before the window is created and shown.
    void SetUp() override
    {
        StockFixture::SetUp();
        s.canSeeCostPrice = true;
        execSql(db(), "UPDATE qvd_kcsp SET kc_sl=30, kc_zsl=30 WHERE g_sn='G1'");
        execSql(db(), "UPDATE qvd_goods SET g_sptm='690001', g_jj=8, g_sj=15 WHERE g_sn='G1'");
        execSql(db(), "UPDATE qvd_goods SET g_sptm='690002', g_jj=4, g_sj=7 WHERE g_sn='G2'");
        // The carton has a barcode and prices of its own and holds 12 pieces, so a scan of 690012
        // tests the conversion into the main unit.
        execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_jj, g_sj) VALUES ('G1', '箱', '690012', 12, 90, 170)");
        addGoods("G3", "梨", 2);
        addGoods("G4", "桃", 3);
        // Gives G3 the code 690003 and G4 690004, in line with the codes of the first two.
        execSql(db(), "UPDATE qvd_goods SET g_sptm='69000'||substr(g_sn,2) WHERE g_sn IN ('G3','G4')");
        addStockRow("G3", "100001", 0.5, 2);
        addStockRow("G4", "100001", 0, 3);
        // Brings the book stock level with the stock for every row, including those just added, so
        // that both quantities give the same answer at the start.
        execSql(db(), "UPDATE qvd_kcsp SET kc_zsl=kc_sl");
        // Several units are on, negative stock is refused, and the price source is the cost. Tests
        // change the last two through setSetting() while the window is open.
        setSetting("cs_fzdw='1', cs_possk='1', cs_kc='0', cs_shdj='0', cs_dbdj='0'");
        w = forms->form<TF_Kcdb>(QStringLiteral("TF_Kcdb"));
        ASSERT_NE(w, nullptr);
        w->show();
    }

    // Return is what submits the code. The box is emptied when a scan succeeds and keeps the text
    // when nothing is found.
    void scan(const QString& code)
    {
        w->tSptm->setFocus();
        w->tSptm->setText(code);
        QTest::keyClick(w->tSptm, Qt::Key_Return);
    }
    // Can be switched in the middle of a test: the window, the picker and the line dialog ask for
    // the setting at each check.
    void negativeStock(bool allowed) { setSetting(allowed ? "cs_kc='1'" : "cs_kc='0'"); }
    // The picker of the window's F2, driven by `inside`; left as `inside` leaves it.
    void pick(const std::function<void(ui::GoodsPicker&)>& inside)
    {
        // The driver runs inside btnAddOldClick(). Any other dialog is rejected, so a wrong one
        // cannot hang the test, and the picker's own result is passed on to the window.
        dialogs.drive([&](QDialog& d) {
            auto* p = qobject_cast<ui::GoodsPicker*>(&d);
            if (!p) return int(QDialog::Rejected);
            p->show();
            inside(*p);
            return p->result();
        });
        w->btnAddOldClick();
    }
    // Adds every listed row in one go, which is what makes the question about short goods come
    // once for several of them.
    static void addAll(ui::GoodsPicker& p)
    {
        p.cxGrid1->view()->setFocus();
        p.cxGrid1->selectAll();
        p.btnAdd->click();
    }
    // Joins goods and quantity per row in grid order. Going through a double drops trailing zeros,
    // so 30.0 reads as 30.
    static QString listed(ui::Grid& g, const char* quantity)
    {
        QStringList out;
        for (int r = 0; r < g.rowCount(); ++r)
            out << g.row(r).text(QStringLiteral("g_sn")) + u' ' + QString::number(g.row(r).value(QString::fromLatin1(quantity)).toDouble());
        return out.join(u',');
    }
    // The picker keeps its chosen goods in a table shared by the operators, hence the filter on
    // the name; the id gives the order of adding.
    QString staged() { return scalar("SELECT group_concat(g_sn, ',') FROM (SELECT g_sn FROM qvd_tempspxf2 WHERE a_name=? ORDER BY id)", {s.operatorName}); }
    QString lines(const QString& number)
    {
        return scalar("SELECT group_concat(g_sn||' '||db_sl||dw_name||'/'||db_zsl||'@'||db_dj, ', ') FROM "
                      "(SELECT * FROM qvd_dbsp WHERE gl_djh=? ORDER BY id)",
                      {number});
    }
    // The pattern on g_sn keeps the list to the goods of these tests, and the sorting makes it
    // independent of the order in which rows arose.
    QString stock(const char* warehouse)
    {
        return scalar("SELECT group_concat(g_sn||' '||kc_zsl, ', ') FROM (SELECT * FROM qvd_kcsp WHERE ck_sn=? AND g_sn LIKE 'G%' ORDER BY g_sn)",
                      {QString::fromLatin1(warehouse)});
    }
    // Expects the one given notice and no other, so a save that goes on to its next check after a
    // refusal is caught.
    void refusedSave(const QString& text)
    {
        messages.notices.clear();
        w->btnOKClick();
        EXPECT_EQ(messages.notices, QStringList{text});
    }

    TF_Kcdb* w = nullptr;
};

TEST_F(KcdbTest, ATransferGoesFromScansAndThePickerThroughThePendingTabToItsAuditAndCancel)
{
    EXPECT_EQ(w->windowTitle(), "库存调拨");
    EXPECT_EQ(w->comCk->currentText(), "主仓库");
    EXPECT_EQ(w->comCk2->currentText(), "门店") << "the second warehouse is proposed";
    refusedSave("没有调拨商品，不能保存！");

    // Scans: the part before a full-width comma; goods without stock are not found; the repeat
    // raises the line; a short goods is refused, or asked about with negative stock allowed.
    scan("690002，5");
    EXPECT_EQ(w->tSptm->text(), "");
    messages.notices.clear();
    scan("999，1");
    EXPECT_EQ(w->tSptm->text(), "999");
    scan("690004");
    // Two notices, one for the unknown 999 and one for G4, which exists but has no stock.
    EXPECT_EQ(messages.notices, QStringList(2, "当前仓库中没有找到与该条码匹配的商品，请检查！"));
    scan("690002");
    scan("690012");
    messages.notices.clear();
    scan("690003");
    EXPECT_EQ(messages.notices, QStringList{"库存数量小于出库数量，不能出库！"});
    negativeStock(true);
    messages.no();
    scan("690003");
    EXPECT_EQ(messages.questions, QStringList{"库存数量小于出库数量，调拨后将产生负库存，继续调拨吗?"});
    const QString number = w->jsn->text();
    // 690002 was scanned twice, and the 5 after the comma did not count, so the line stands at 2.
    // The carton costs 12 × 10 = 120. G3 is absent: it was refused once and then declined.
    EXPECT_EQ(lines(number), "G2 2.0个/2.0@5.0, G1 1.0箱/12.0@120.0");
    // With lines in the document the out-warehouse is locked, since their stock checks and costs
    // belong to it.
    EXPECT_FALSE(w->comCk->isEnabled());

    // The picker lists the out-warehouse's stock rows, none and less than one too; less than one
    // piece is asked about once per add, and refused without negative stock.
    pick([&](ui::GoodsPicker& p) {
        EXPECT_EQ(listed(*p.cxGrid1, "kc_sl"), "G1 30,G2 20,G3 0.5,G4 0");
        messages.questions.clear();
        // G3 with 0.5 and G4 with 0 are both short of one piece, yet a single Yes is enough for
        // the two. The next Yes is for deleteAll().
        messages.yes();
        addAll(p);
        EXPECT_EQ(staged(), "G1,G2,G3,G4");
        messages.yes();
        p.deleteAll();
        messages.no();
        addAll(p);
        EXPECT_EQ(staged(), "G1,G2") << "No skips the short goods and the one after it";
        // The picker's other questions fall into the same list, so the text is counted: once for
        // the add answered Yes, once for the one answered No.
        EXPECT_EQ(messages.questions.count(u"调拨数量不能大于库存数量，调拨后将产生负库存，继续调拨吗?"_s), 2);
        messages.yes();
        p.deleteAll();
        negativeStock(false);
        messages.notices.clear();
        addAll(p);
        EXPECT_EQ(messages.notices, QStringList{"调拨数量不能大于库存数量，重新输入！"});
        EXPECT_EQ(staged(), "G1,G2");
        p.btnOKClick();
    });
    // Goods from the picker become new lines of one piece each and are not merged with the scanned
    // ones, unlike a repeated scan.
    EXPECT_EQ(lines(number), "G2 2.0个/2.0@5.0, G1 1.0箱/12.0@120.0, G1 1.0个/1.0@10.0, G2 1.0个/1.0@5.0");

    // Three cartons of 12 against 30 pieces: refused, then asked.
    ASSERT_TRUE(w->cxGridView->locate(QStringLiteral("dw_name"), QStringLiteral("箱")));
    dialogs.drive([&](QDialog& d) {
        auto* line = qobject_cast<ui::LineDialog*>(&d);
        if (!line) return int(QDialog::Rejected);
        line->show();
        EXPECT_EQ(line->comDw->currentText(), "箱");
        // 3 cartons are 36 pieces against a stock of 30. The refusal has to leave the dialog open,
        // because the same entry is then accepted once negative stock is allowed.
        line->tsl->setValue(3);
        messages.notices.clear();
        line->btnOKClick();
        EXPECT_EQ(messages.notices, QStringList{"调拨数量不能大于库存数量，重新输入！"});
        EXPECT_TRUE(line->isVisible());
        negativeStock(true);
        messages.yes();
        line->btnOKClick();
        return line->result();
    });
    w->btnModiClick();
    EXPECT_EQ(lines(number), "G2 2.0个/2.0@5.0, G1 3.0箱/36.0@120.0, G1 1.0个/1.0@10.0, G2 1.0个/1.0@5.0");

    // The save's refusals in their order.
    negativeStock(false);
    // Each refusal is provoked by one box and put right before the next, so every notice names the
    // first check that still fails.
    w->comUser->setCurrentIndex(-1);
    refusedSave("请选择经办人！");
    w->comUser->setCurrentIndex(0);
    w->comCk->setCurrentIndex(-1);
    refusedSave("请选择调出仓库！");
    w->comCk->setCurrentIndex(0);
    w->comCk2->setCurrentIndex(-1);
    refusedSave("请选择调入仓库！");
    w->comCk2->setCurrentIndex(0);
    refusedSave("调出仓库与调入仓库不能相同！");
    w->comCk2->setCurrentIndex(1);
    messages.notices.clear();
    w->btnOKClick();
    ASSERT_EQ(messages.notices.size(), 1);
    // The save checks the goods over all their lines: 36 + 1 = 37 of G1 exceed 30, while 3 of G2
    // fit into 20. Nothing may have been stored after this refusal.
    EXPECT_TRUE(messages.notices[0].contains(u"“G1”"_s)) << messages.notices[0].toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_kcdbd"), "0");
    negativeStock(true);
    messages.yes().yes();
    w->tnote->setText(QStringLiteral("到门店"));
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_TRUE(messages.questions.last().startsWith(u"单据保存后处于“未审核”状态"_s));
    EXPECT_EQ(scalar("SELECT ck_out||'/'||ck_in||'/'||db_status||'/'||db_note||'/'||a_name FROM qvd_kcdbd WHERE gl_djh=?", {number}),
              "100001/100002/0/到门店/admin");
    EXPECT_EQ(w->cxGridView->rowCount(), 0);
    EXPECT_TRUE(w->comCk->isEnabled());
    EXPECT_EQ(w->comCk2->currentText(), "门店") << "the in-warehouse is kept for the next transfer";

    // Pending: the date moves the transfer and its lines to that day's number.
    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->pending->currentNumber(), number);
    QStringList menu;
    // The name prefix picks the entries of the document list and leaves out those of the line
    // list; hidden ones don't count.
    for (QAction* a : w->pending->findChildren<QAction*>())
        if (a->objectName().startsWith("N_") && !a->objectName().startsWith("N_Line") && a->isVisible())
            menu << a->text();
    EXPECT_EQ(menu, (QStringList{"审核单据(&Y)", "删除单据(&Z)"})) << "the list's menu audits and deletes only";
    const QDate yesterday = QDate::currentDate().addDays(-1);
    dialogs.drive([&](QDialog& d) {
        auto* editor = qobject_cast<shell::TF_ModiDate*>(&d);
        if (!editor) return int(QDialog::Rejected);
        editor->dateCg->setDate(yesterday);
        editor->btnSaveClick();
        return int(QDialog::Accepted);
    });
    w->pending->btn_DateClick();
    // A number is made of the kind, the day and a running number that starts at 10001, so the
    // first transfer moved to yesterday gets exactly this one.
    const QString moved = "DB" + yesterday.toString("yyMMdd") + "10001";
    EXPECT_EQ(w->pending->currentNumber(), moved);
    EXPECT_EQ(scalar("SELECT db_dbrq FROM qvd_kcdbd WHERE gl_djh=?", {moved}), yesterday.toString(Qt::ISODate));
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_dbsp WHERE gl_djh=?", {moved}), "4");

    // The audit moves the base quantities out of one warehouse into the other.
    messages.questions.clear();
    messages.yes().yes();
    w->pending->checkOneClick();
    EXPECT_EQ(messages.questions.first(), "您确定要审核当前选中的单据吗！");
    EXPECT_EQ(scalar("SELECT db_status||'/'||db_checker FROM qvd_kcdbd WHERE gl_djh=?", {moved}), "1/admin");
    // G1 loses 37 of 30 and G2 3 of 20. The cartons are booked as pieces, so no unit appears in
    // the stock.
    EXPECT_EQ(stock("100001"), "G1 -7.0, G2 17.0, G3 0.5, G4 0.0");
    EXPECT_EQ(stock("100002"), "G1 37.0, G2 3.0");
    EXPECT_EQ(w->pending->currentNumber(), "");

    // The picker of a transfer out of the other warehouse lists what arrived there.
    w->cxPage->setCurrentIndex(0);
    w->comCk->setCurrentIndex(1);
    pick([&](ui::GoodsPicker& p) {
        EXPECT_EQ(listed(*p.cxGrid1, "kc_sl"), "G2 3,G1 37") << "in the order the stock rows were made";
        p.reject();
    });

    // The cancel only from the documents' view.
    w->cxPage->setCurrentIndex(2);
    w->query->period->choose(ui::Period::AllTime);
    w->query->setView(1);
    // Four lines give three rows: G2 in pieces is added up to one row, while G1 stays split into
    // cartons and pieces.
    ASSERT_EQ(w->query->listGrid(1)->rowCount(), 3) << "per goods and unit";
    messages.notices.clear();
    w->query->cancelClick();
    EXPECT_EQ(messages.notices, QStringList{"取消审核操作只能在“单据表”进行。"});
    w->query->setView(0);
    ASSERT_EQ(w->query->currentNumber(), moved);
    EXPECT_EQ(w->query->detailGrid(0)->rowCount(), 4);
    messages.yes();
    w->query->cancelClick();
    EXPECT_EQ(scalar("SELECT db_status FROM qvd_kcdbd WHERE gl_djh=?", {moved}), "0");
    // The cancel books everything back. The rows that arose in 100002 remain with a quantity of 0
    // instead of being deleted.
    EXPECT_EQ(stock("100001"), "G1 30.0, G2 20.0, G3 0.5, G4 0.0");
    EXPECT_EQ(stock("100002"), "G1 0.0, G2 0.0");
    EXPECT_EQ(w->query->listGrid(0)->rowCount(), 0);
}

// Closing with No and saving touch the operator's own lines of the number only.
TEST_F(KcdbTest, AnotherOperatorsLinesUnderTheNumberStayWhereTheyAre)
{
    const QString number = w->jsn->text();
    // Puts another operator's line under the number this window has already proposed, as happens
    // when two of them start from the same one.
    execSql(db(), "INSERT INTO qvd_dbsp (gl_djh, g_sn, db_sl, db_zsl, db_dj, a_name) VALUES (?, 'G2', 1, 1, 5, 'other')", {number});
    scan("690001");
    EXPECT_EQ(w->cxGridView->rowCount(), 1) << "the grid shows the operator's own lines";
    messages.no();
    w->btnCancelClick();
    EXPECT_EQ(messages.questions, QStringList{"当前单据还未保存，是否保存？"});
    EXPECT_EQ(scalar("SELECT group_concat(a_name) FROM qvd_dbsp WHERE gl_djh=?", {number}), "other");

    // The window is opened again and activated, so that it begins a fresh entry after it was
    // closed without saving.
    w->show();
    w->FormActivate();
    scan("690001");
    messages.yes();
    w->btnOKClick();
    const QString saved = scalar("SELECT gl_djh FROM qvd_kcdbd");
    // The save takes a new number instead of mixing the two operators' lines, and carries only the
    // operator's own line over to it.
    EXPECT_NE(saved, number) << "the number was taken by the other operator's lines";
    EXPECT_EQ(scalar("SELECT group_concat(g_sn) FROM qvd_dbsp WHERE gl_djh=?", {saved}), "G1");
    EXPECT_EQ(scalar("SELECT group_concat(a_name) FROM qvd_dbsp WHERE gl_djh=?", {number}), "other");
}

// The print before the save takes the boxes: a transfer has no party to look up.
TEST_F(KcdbTest, ThePrintOfTheBoxesNamesBothWarehouses)
{
    scan("690001");
    w->comCk2->setCurrentIndex(1);
    w->tnote->setText(QStringLiteral("到门店"));
    platform::report::Report r;
    // Nothing has been saved yet, so the warehouses and the note can only come from the boxes on
    // the window.
    ASSERT_TRUE(w->setPrinPara(r, w->jsn->text(), 1));
    EXPECT_EQ(r.variable("ckOut"), w->comCk->currentText());
    EXPECT_EQ(r.variable("ckIn"), "门店");
    EXPECT_EQ(r.variable("Note"), "到门店");
    EXPECT_EQ(r.variable("ghsLxr"), "");
    EXPECT_EQ(r.variable("yf"), "壹拾伍元整") << "a piece of G1 at its sale price of 15, as the stored transfer prints";
}

// An operator bound to his warehouses finds the transfers into or out of one of them, in every view.
TEST_F(KcdbTest, ABoundOperatorsQueryHoldsTheTransfersOfHisWarehousesOnly)
{
    addWarehouse("100003", "三号库");
    // Only 100002 names operator 100007; the other warehouses name 100001 alone.
    execSql(db(), "UPDATE qvd_ckxx SET ck_asn=CASE ck_sn WHEN '100002' THEN '100001,100007,' ELSE '100001,' END");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // DB1 goes into his warehouse and DB2 out of it, so both must be found. DB3 passes between the
    // two others and must not be.
    for (const auto& [number, out, in, goods] : {std::tuple{"DB1", "100001", "100002", "G1"}, std::tuple{"DB2", "100002", "100003", "G2"},
                                                 std::tuple{"DB3", "100001", "100003", "G3"}}) {
        execSql(db(), "INSERT INTO qvd_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, u_sn, a_name) VALUES (?, ?, ?, ?, 1, '100001', 'admin')",
                {number, out, in, today});
        execSql(db(), "INSERT INTO qvd_dbsp (gl_djh, g_sn, dw_name, db_sl, db_zsl, db_dj, db_zje, a_name) VALUES (?, ?, '个', 2, 2, 5, 10, 'admin')",
                {number, goods});
    }
    s.operatorNo = QStringLiteral("100007");
    s.operatorRoleNo = QStringLiteral("100002");
    s.operatorWarehouseBound = QStringLiteral("1");

    w->cxPage->setCurrentIndex(2);
    w->query->period->choose(ui::Period::AllTime);
    // Switches the view before reading, so each call returns the rows searched with the rights
    // that hold at that moment.
    const auto column = [&](int view, const char* field) {
        w->query->setView(view);
        QStringList values;
        ui::Grid& g = *w->query->listGrid(view);
        for (int r = 0; r < g.rowCount(); ++r) values << g.row(r).text(QString::fromLatin1(field));
        return values.join(',');
    };
    EXPECT_EQ(column(0, "gl_djh"), "DB2,DB1");
    EXPECT_EQ(column(1, "g_sn"), "G1,G2");
    EXPECT_EQ(column(2, "gl_djh"), "DB2,DB1");

    s.operatorWarehouseBound = QStringLiteral("0");
    // The unbound operator gets G3 as well, which proves that DB3 was left out by the binding and
    // not by the period or the status.
    EXPECT_EQ(column(1, "g_sn"), "G1,G2,G3");
}

// A price source and a cost right, followed by what each grid and dialog must then show.
struct ShownCase {
    const char* name;
    const char* source; // transferPriceSource
    bool cost;          // canSeeCostPrice
    // Shown in every line grid, the picker's list, its chosen list and the line dialog.
    bool price, salePrice, amount, listCost, listSalePrice, listPurchasePrice, stagedPrice, stagedSalePrice;
    const char* line; // a scanned piece of G1: price / sale price / amount
};

class KcdbShownTest : public KcdbTest, public ::testing::WithParamInterface<ShownCase> {
protected:
    // A column the rights leave out is not in the grid at all.
    static bool shown(const ui::Grid& g, const char* field)
    {
        const QString f = QString::fromLatin1(field);
        return g.columnOrder().contains(f) && !g.isColumnHidden(f);
    }
};

TEST_P(KcdbShownTest, ThePriceSourceChoosesThePriceColumnsOfEveryGrid)
{
    const ShownCase& c = GetParam();
    setSetting(QStringLiteral("cs_dbdj='%1'").arg(QLatin1String(c.source)));
    s.canSeeCostPrice = c.cost;
    // The window was opened by the set-up under the old setting and right; activating it makes it
    // apply the new ones before the scan.
    w->FormActivate();
    scan("690001");
    EXPECT_EQ(scalar("SELECT db_dj||'/'||db_sj||'/'||db_zje FROM qvd_dbsp WHERE gl_djh=?", {w->jsn->text()}), c.line);

    std::vector<ui::Grid*> grids = {w->cxGridView, w->query->detailGrid(0), w->query->detailGrid(1), w->query->listGrid(2)};
    // The grid is found by its object name. If it is missing, it is simply not added, and the
    // count below reports it.
    if (auto* pendingLines = w->pending->findChild<ui::Grid*>(QStringLiteral("cxGrid3View"))) grids.push_back(pendingLines);
    ASSERT_EQ(grids.size(), 5u);
    for (ui::Grid* g : grids) {
        SCOPED_TRACE(g->objectName().toStdString());
        EXPECT_EQ(shown(*g, "db_dj"), c.price);
        EXPECT_EQ(shown(*g, "db_sj"), c.salePrice);
        EXPECT_EQ(shown(*g, "db_zje"), c.amount);
    }
    pick([&](ui::GoodsPicker& p) {
        EXPECT_EQ(shown(*p.cxGrid1, "kc_cbj"), c.listCost);
        EXPECT_EQ(shown(*p.cxGrid1, "g_sj"), c.listSalePrice);
        EXPECT_EQ(shown(*p.cxGrid1, "g_jj"), c.listPurchasePrice);
        EXPECT_EQ(shown(*p.cxGrid3, "ts_dj"), c.stagedPrice);
        EXPECT_EQ(shown(*p.cxGrid3, "ts_lsj"), c.stagedSalePrice);
        p.reject();
    });
    dialogs.drive([&](QDialog& d) {
        auto* line = qobject_cast<ui::LineDialog*>(&d);
        if (!line) return int(QDialog::Rejected);
        line->show();
        // isVisibleTo() asks whether the field would be seen in its dialog, whatever the state of
        // the dialog's own parents.
        EXPECT_EQ(line->tdj->isVisibleTo(line), c.price);
        EXPECT_EQ(line->tgsj->isVisibleTo(line), c.salePrice);
        EXPECT_EQ(line->comDw->isVisibleTo(line), true) << "several units are on";
        return int(QDialog::Rejected);
    });
    // Opens the dialog on the current line, which is why a piece was scanned before.
    w->btnModiClick();
}

// Each line is one piece, so the amount equals the price used: the cost of 10, the sale price of
// 15 or the purchase price of 8. With the sale price as source db_dj still holds the cost of 10
// and only the amount follows db_sj. The unseen cases store the same figures as the seen ones,
// since the right affects the columns and not the data.
INSTANTIATE_TEST_SUITE_P(
    Sources, KcdbShownTest,
    ::testing::Values(
        // At cost: the stock row's cost in the lists; prices and amounts need the cost right.
        ShownCase{"cost", "0", true, true, false, true, true, false, false, true, false, "10.0/15.0/10.0"},
        ShownCase{"cost_unseen", "0", false, false, false, false, false, false, false, false, false, "10.0/15.0/10.0"},
        // At the preset sale price: the sale price everywhere, the amount at it.
        ShownCase{"sale", "1", true, false, true, true, false, true, false, false, true, "10.0/15.0/15.0"},
        ShownCase{"sale_unseen", "1", false, false, true, false, false, true, false, false, true, "10.0/15.0/15.0"},
        // At the preset purchase price: the goods' purchase price in the lists.
        ShownCase{"purchase", "2", true, true, false, true, false, false, true, true, false, "8.0/15.0/8.0"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
