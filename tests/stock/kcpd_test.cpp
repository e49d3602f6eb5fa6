#include "tests/stock/stock_fixture.h"

#include "foundation/db/dbo.h"
#include "stock/kcpd.h"
#include "ui/document/pendingtab.h"
#include "ui/grid/grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using stock::TF_Kcpd;

// G1 苹果 10 at 10 and G2 香蕉 20 at 5 in 100001; the window on its new stocktake of today.
class KcpdTest : public test::StockFixture {
public:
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
    QString dayAfter(int days) const { return w->dateCg->date().addDays(days).toString(QStringLiteral("yyyy-MM-dd")); }
    // A counted line under `number` as the picker writes it: the book stock and cost beside the count.
    void count(const QString& number, const char* goods, double counted, const char* warehouse = "100001", const char* by = "admin")
    {
        execSql(db(),
                "INSERT INTO qvd_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, kc_zsl, pd_dj, pd_zje, a_name, t_scrq) "
                "SELECT ?, ?, ?, coalesce(k.kc_sl,0), coalesce(k.kc_zsl,0), coalesce(k.kc_cbj,0), coalesce(k.kc_cbj,0)*(?-coalesce(k.kc_sl,0)), ?, '' "
                "FROM (SELECT 1) LEFT JOIN qvd_kcsp k ON k.g_sn=? AND k.ck_sn=?",
                {number, QString::fromLatin1(goods), counted, counted, QString::fromLatin1(by), QString::fromLatin1(goods), QString::fromLatin1(warehouse)});
    }
    void countHere(const char* goods, double counted, const char* by = "admin")
    {
        count(w->jsn->text(), goods, counted, "100001", by);
        w->openGridViewData();
        w->updateBottomJe();
    }
    // A pending stocktake of the warehouse on `day`.
    void pendingHeader(const QString& number, const QString& day, const char* warehouse = "100001")
    {
        execSql(db(),
                "INSERT INTO qvd_kcpd (gl_djh, pd_sl, kc_sl, pd_rq, pd_note, pd_status, pd_checker, pd_chkrq, ck_sn, u_sn, a_name) "
                "VALUES (?, 0, 0, ?, '', 0, '', '', ?, '100001', 'admin')",
                {number, day, QString::fromLatin1(warehouse)});
    }
    void sale(const char* goods, const char* warehouse, const QString& when)
    {
        execSql(db(), "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, gl_sl, ck_sn) VALUES ('xs', 'XS9912310001', ?, ?, -1, ?)",
                {when, QString::fromLatin1(goods), QString::fromLatin1(warehouse)});
    }

    TF_Kcpd* w = nullptr;
};

TEST_F(KcpdTest, TheSaveRefusesACountOverALaterCountOrLaterMovementsAndWithoutAHandler)
{
    struct Case {
        const char* what;
        std::function<void(KcpdTest&)> arrange;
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
        execSql(db(), "DELETE FROM qvd_kcpd");
        execSql(db(), "DELETE FROM qvd_kcpdsp");
        execSql(db(), "DELETE FROM qvd_goodslist WHERE gl_djh='XS9912310001'");
        w->FormActivate();
        if (c.counts) countHere("G1", 8);
        c.arrange(*this);
        const QString number = w->jsn->text();
        messages.notices.clear();
        if (c.refusal.isEmpty()) messages.yes();
        w->btnOKClick();
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(messages.notices, QStringList{});
            EXPECT_EQ(scalar("SELECT pd_status||'/'||pd_sl||'/'||kc_sl FROM qvd_kcpd WHERE gl_djh=?", {number}), "0/8.0/10.0");
        } else {
            EXPECT_EQ(messages.notices, QStringList{c.refusal});
            EXPECT_EQ(scalar("SELECT count(*) FROM qvd_kcpd WHERE gl_djh=?", {number}), "0");
        }
    }
}

TEST_F(KcpdTest, TheTotalsCountEveryOperatorsLinesAndThePendingSaveIsLogged)
{
    countHere("G1", 8);
    countHere("G2", 21, "other");
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("tpdsl"))->text(), "29.00");
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("tkcsl"))->text(), "30.00");
    EXPECT_EQ(w->cxGridView->rowCount(), 1) << "the grid shows the operator's own lines";
    EXPECT_FALSE(w->comCk->isEnabled());

    execSql(db(), "DELETE FROM qvd_kcpdsp WHERE a_name='other'");
    const QString number = w->jsn->text();
    messages.yes();
    w->btnOKClick();
    EXPECT_EQ(scalar("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1"), "增加库存盘点单" + number + "，共1种商品");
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
    sale("G2", "100001", today() + " 09:00:00");

    w->cxPage->setCurrentIndex(1);
    messages.notices.clear();
    messages.yes();
    w->pending->btn_CheckClick();
    EXPECT_EQ(scalar("SELECT group_concat(gl_djh||':'||pd_status) FROM (SELECT * FROM qvd_kcpd ORDER BY gl_djh)"),
              numbers[0] + ":1," + numbers[1] + ":0," + numbers[2] + ":1");
    ASSERT_EQ(messages.notices.size(), 1);
    EXPECT_TRUE(messages.notices[0].contains("单号为：【XS9912310001】")) << messages.notices[0].toStdString();
    EXPECT_TRUE(messages.notices[0].contains(numbers[1] + " 已作废！"));
    // The count became the stock, the shortage an expense.
    EXPECT_EQ(scalar("SELECT kc_sl||'/'||kc_zsl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), "8.0/8.0");
    EXPECT_EQ(scalar("SELECT fy_lx||' '||fy_je FROM qvd_yyfy WHERE gl_djh=?", {numbers[0]}), "费用 -20.0");
}

} // namespace
