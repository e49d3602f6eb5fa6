#include "tests/stock/stock_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/counts.h"
#include "foundation/services/lookups.h"
#include "stock/kcpd_add.h"
#include "stock/kcpd_sele.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using ui::LineMode;
using namespace Qt::StringLiterals;

// The stocktake's picker and count dialog on the new document of warehouse 100001, where G1 苹果
// counts 10 at 10 and G2 香蕉 20 at 5 (batch 2026-11-01).
class KcpdLinesTest : public test::StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        kind = findKind(u"PD"_s);
        ASSERT_NE(kind, nullptr);
        picker = std::make_unique<stock::TF_Kcpd_Add>(context());
        editor = std::make_unique<stock::TF_Kcpd_Sele>(context());
        picker->setLineDialog([this](LineMode mode, const QString& goods, qint64 id, const ui::LineTarget& t) {
            return editor->edit(mode, goods, id, t);
        });
        entry = std::make_unique<DocumentEntry>(db(), s, *kind);
        entry->start(s.clock.today());
        // One driver for both: the picker runs `inPicker`, the count dialog takes `count`.
        dialogs.drive([this](QDialog& d) {
            if (auto* p = qobject_cast<ui::GoodsPicker*>(&d)) {
                p->show();
                if (inPicker) inPicker(*p);
                return p->result();
            }
            if (auto* e = dynamic_cast<ui::CostLineDialog*>(&d)) {
                proposed << e->tsl->value();
                if (!count) return int(QDialog::Rejected);
                e->tsl->setValue(*count);
                e->btnOKClick();
                return e->result();
            }
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        picker.reset();
        editor.reset();
        entry.reset();
        StockFixture::TearDown();
    }

    ui::LineTarget newTarget() { return {.kind = kind, .entry = entry.get(), .warehouse = u"100001"_s}; }
    int pick(std::function<void(ui::GoodsPicker&)> inside, const ui::LineTarget& t)
    {
        inPicker = std::move(inside);
        return picker->pick(t);
    }
    int pick(std::function<void(ui::GoodsPicker&)> inside) { return pick(std::move(inside), newTarget()); }
    static void pickRow(ui::GoodsPicker& p, const char* goods)
    {
        ASSERT_TRUE(p.cxGrid1->locate(u"g_sn"_s, QString::fromLatin1(goods)));
        p.btnAdd->click();
    }
    // A goods with a stock row in 100001.
    void stockedGoods(const QString& sn, double qty, double cost, double bookStock)
    {
        addGoods(sn, sn);
        execSql(db(), "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) VALUES (?, '100001', ?, ?, ?, 0)",
                {sn, qty, bookStock, cost});
    }
    qint64 line(const QString& number, const QString& goods, double count, double stock, double cost, const char* by = "admin")
    {
        execSql(db(), "INSERT INTO qvd_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, kc_zsl, pd_dj, pd_zje, a_name, t_scrq) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '')",
                {number, goods, count, stock, stock, cost, cost * (count - stock), QString::fromLatin1(by)});
        return scalar("SELECT last_insert_rowid()").toLongLong();
    }
    QString lines(const QString& number)
    {
        return scalar("SELECT group_concat(g_sn||' '||pd_sl||'/'||kc_sl||'/'||kc_zsl||' @'||pd_dj||'='||pd_zje||' '||t_scrq||' '||a_name, ', ') "
                      "FROM (SELECT * FROM qvd_kcpdsp WHERE gl_djh=? ORDER BY id)",
                      {number});
    }
    QString staged()
    {
        return scalar("SELECT group_concat(g_sn||' '||ts_sl||'/'||ts_dj||'/'||ts_je||' @'||ts_dzl||'='||ts_zje||' '||t_scrq, ', ') "
                      "FROM (SELECT * FROM qvd_tempspxf WHERE a_name='admin' ORDER BY id)");
    }

    const DocumentKind* kind = nullptr;
    std::unique_ptr<stock::TF_Kcpd_Add> picker;
    std::unique_ptr<stock::TF_Kcpd_Sele> editor;
    std::unique_ptr<DocumentEntry> entry;
    std::function<void(ui::GoodsPicker&)> inPicker;
    std::optional<double> count; // the count dialog's answer; none: it is closed
    QList<double> proposed;      // what the count dialog proposed, in order
};

TEST_F(KcpdLinesTest, APickedGoodsProposesItsStockAndAnUnchangedCountWritesNoDifference)
{
    stockedGoods(u"G3"_s, 12, 4, 11);
    execSql(db(), "INSERT INTO qvd_tkc (g_sn, ck_sn, t_scrq, t_jhrq, t_ph, t_sl) VALUES ('G3', '100001', '2026-10-01', '', '', 5), "
                  "('G3', '100001', '2026-12-01', '', '', 0)");
    const QString number = entry->number();
    count = 12;
    const int copied = pick([&](ui::GoodsPicker& p) {
        EXPECT_EQ(p.windowTitle(), "盘点商品添加");
        EXPECT_EQ(p.cxGrid1->rowCount(), 3);
        EXPECT_EQ(p.cxGrid1->row(0).text("g_sn") + p.cxGrid1->row(1).text("g_sn") + p.cxGrid1->row(2).text("g_sn"), "G1G2G3");
        pickRow(p, "G3");
        EXPECT_EQ(editor->windowTitle(), "盘点商品设置");
        EXPECT_EQ(editor->lblQuantity->text(), "盘点数量：");
        EXPECT_FALSE(editor->tnote->isVisibleTo(editor.get()));
        EXPECT_EQ(editor->gkc->text().toDouble(), 12);
        ASSERT_EQ(p.cxGrid3->rowCount(), 1);
        EXPECT_EQ(p.cxGrid3->row(0).number("ts_dj"), 12);

        // Staged once: the second pick is refused without the dialog.
        const int shown = int(dialogs.shown.size());
        pickRow(p, "G3");
        EXPECT_EQ(messages.notices, QStringList{"该商品已加入，不能重复加入！"});
        EXPECT_EQ(int(dialogs.shown.size()), shown);
        p.btnOKClick();
    });
    EXPECT_EQ(proposed, QList<double>{12});
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(entry->number(), number);
    EXPECT_EQ(lines(number), "G3 12.0/12.0/11.0 @4.0=0.0 2026-12-01 admin") << "the newest batch whatever its stock";
    EXPECT_EQ(staged(), "");

    // Counted again through the dialog, it stays the one line of the operator.
    count = 9;
    EXPECT_EQ(pick([&](ui::GoodsPicker& p) {
                  pickRow(p, "G3");
                  p.btnOKClick();
              }),
              0);
    EXPECT_EQ(lines(number), "G3 12.0/12.0/11.0 @4.0=0.0 2026-12-01 admin");
}

TEST_F(KcpdLinesTest, GoodsPickedTogetherAreCountedAtTheirStockAndTheTakenOnesToldOnce)
{
    const QString number = entry->number();
    for (int i = 1; i <= 10; ++i) {
        const QString sn = u"H%1"_s.arg(i, 2, 10, QLatin1Char('0'));
        stockedGoods(sn, i, 1, i);
        // Lines of the number, whoever entered them.
        line(number, sn, i, i, 1, i % 2 ? "admin" : "other");
    }
    pick([&](ui::GoodsPicker& p) {
        ASSERT_EQ(p.cxGrid1->rowCount(), 12);
        p.cxGrid1->view()->setFocus();
        p.cxGrid1->selectAll();
        p.btnAdd->click();
        EXPECT_EQ(messages.notices, QStringList{QString::fromUtf8(countRepeatedText)});
        EXPECT_EQ(staged(), "G1 10.0/10.0/10.0 @10.0=0.0 2026-11-01, G2 20.0/20.0/20.0 @5.0=0.0 2026-11-01");
        EXPECT_EQ(p.cxGrid3->rowCount(), 2);

        // Once more: now every one is taken, told once again, nothing staged twice.
        messages.notices.clear();
        p.btnAdd->click();
        EXPECT_EQ(messages.notices, QStringList{QString::fromUtf8(countRepeatedText)});
        EXPECT_EQ(p.cxGrid3->rowCount(), 2);

        // A double click's pick of one taken goods also goes without the dialog.
        messages.notices.clear();
        ASSERT_TRUE(p.cxGrid1->locate(u"g_sn"_s, u"H03"_s));
        p.autoSelect();
        EXPECT_EQ(messages.notices, QStringList{QString::fromUtf8(countRepeatedText)});
        messages.no();
        p.btnCancelClick();
    });
    EXPECT_TRUE(proposed.isEmpty());
    EXPECT_EQ(messages.questions, QStringList{"当前单据还未保存，是否保存？"});
    EXPECT_EQ(staged(), "");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_kcpdsp WHERE gl_djh=?", {number}), "10");
}

// 7 counted against 10 at 3.3333, wherever the count is written.
TEST_F(KcpdLinesTest, TheDifferenceAmountIsRoundedOnlyWithTotalsRoundedSeparately)
{
    stockedGoods(u"G3"_s, 10, 3.3333, 10);
    const struct {
        const char* separately;
        LineMode mode;
        const char* amount;
    } cases[] = {
        {"1", LineMode::AddStaged, "-10.0"},    {"0", LineMode::AddStaged, "-9.9999"},  {"1", LineMode::ModifyStaged, "-10.0"},
        {"0", LineMode::ModifyStaged, "-9.9999"}, {"1", LineMode::ModifyLine, "-10.0"}, {"0", LineMode::ModifyLine, "-9.9999"},
        {"1", LineMode::ModifyPending, "-10.0"}, {"0", LineMode::ModifyPending, "-9.9999"},
    };
    s.totalDecimals = u"2"_s;
    count = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.separately << " " << int(c.mode));
        s.roundTotalsSeparately = QString::fromLatin1(c.separately);
        clearTempLines(db(), s);
        execSql(db(), "DELETE FROM qvd_kcpdsp");
        qint64 id = 0;
        if (c.mode == LineMode::ModifyStaged) id = stageCount(db(), s, u"G3"_s, u"100001"_s, stockFigures(db(), u"G3"_s, u"100001"_s), 10);
        if (c.mode == LineMode::ModifyLine || c.mode == LineMode::ModifyPending) id = line(entry->number(), u"G3"_s, 10, 10, 3.3333);
        ASSERT_TRUE(editor->edit(c.mode, u"G3"_s, id, newTarget()));
        const bool staging = c.mode == LineMode::AddStaged || c.mode == LineMode::ModifyStaged;
        EXPECT_EQ(scalar(staging ? "SELECT group_concat(ts_sl||'='||ts_zje) FROM qvd_tempspxf" : "SELECT group_concat(pd_sl||'='||pd_zje) FROM qvd_kcpdsp"),
                  u"7.0="_s + QLatin1String(c.amount));
    }
}

TEST_F(KcpdLinesTest, ANegativeCountIsRefusedAndNoneIsTaken)
{
    count = -1;
    EXPECT_FALSE(editor->edit(LineMode::AddStaged, u"G2"_s, 0, newTarget()));
    EXPECT_EQ(messages.notices, QStringList{"数量不能为负数！"});
    EXPECT_EQ(staged(), "");
    count = 0;
    EXPECT_TRUE(editor->edit(LineMode::AddStaged, u"G2"_s, 0, newTarget()));
    EXPECT_EQ(staged(), "G2 0.0/20.0/20.0 @5.0=-100.0 2026-11-01");
}

TEST_F(KcpdLinesTest, APendingDocumentsTotalsFollowItsChangedAndAddedLines)
{
    const QString number = u"PD26121010001"_s;
    execSql(db(), "INSERT INTO qvd_kcpd (gl_djh, pd_sl, kc_sl, pd_rq, pd_note, pd_status, pd_checker, pd_chkrq, ck_sn, u_sn, a_name) "
                  "VALUES (?, 28, 30, '2026-12-10', '', 0, '', '', '100001', '100001', 'other')",
            {number});
    const qint64 g1 = line(number, u"G1"_s, 8, 10, 10, "other");
    line(number, u"G2"_s, 20, 20, 5, "other");
    const ui::LineTarget pending{.kind = kind, .pendingNumber = number, .warehouse = u"100001"_s};
    const auto totals = [&] { return scalar("SELECT pd_sl||'/'||kc_sl FROM qvd_kcpd WHERE gl_djh=?", {number}); };

    count = 5;
    EXPECT_TRUE(editor->edit(LineMode::ModifyPending, u"G1"_s, g1, pending));
    EXPECT_EQ(proposed, QList<double>{8}) << "the line's count";
    EXPECT_EQ(totals(), "25.0/30.0");
    EXPECT_EQ(scalar("SELECT pd_sl||'='||pd_zje||' '||a_name FROM qvd_kcpdsp WHERE id=?", {g1}), "5.0=-50.0 admin");

    stockedGoods(u"G3"_s, 7, 2, 7);
    EXPECT_EQ(pick(
                  [&](ui::GoodsPicker& p) {
                      ASSERT_TRUE(p.cxGrid1->locate(u"g_sn"_s, u"G3"_s));
                      p.autoSelect();
                      p.btnOKClick();
                  },
                  pending),
              1);
    EXPECT_EQ(totals(), "32.0/37.0");
}

TEST_F(KcpdLinesTest, AnotherOperatorsLinesUnderTheNumberMoveTheOperatorToAFreshOne)
{
    const QString taken = entry->number();
    line(taken, u"G2"_s, 20, 20, 5, "other");
    pick([&](ui::GoodsPicker& p) {
        ASSERT_TRUE(p.cxGrid1->locate(u"g_sn"_s, u"G1"_s));
        p.autoSelect();
        p.btnOKClick();
    });
    ASSERT_NE(entry->number(), taken);
    EXPECT_TRUE(entry->number().startsWith(u"PD"_s));
    EXPECT_EQ(lines(entry->number()), "G1 10.0/10.0/10.0 @10.0=0.0 2026-11-01 admin");
    EXPECT_EQ(lines(taken), "G2 20.0/20.0/20.0 @5.0=0.0  other");
}

} // namespace
