/*
 * Tests gift exchanges from the booking functions up to the gift window. A fixture puts two goods
 * on the gift list and books exchanges through the real booking, so that deleting a line can be
 * checked against points, stock, ledger and expense together. Further tests run the statements
 * behind the lists directly, and the last ones drive the window and its dialog over the same data.
 * Expected figures build on the fixture's starting stock and its 500 points.
 */
#include "tests/stock/stock_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/posting/giftexchange.h"
#include "foundation/posting/giftreturn.h"
#include "foundation/posting/ledger.h"
#include "stock/zpgl.h"
#include "stock/zpgl_query.h"
#include "ui/grid/grid.h"
#include "ui/listkit/periodbox.h"
#include "tests/support/scripted.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace tarv::test {

using namespace foundation;

namespace {

// G1 (10 at 10) at 50 points and G2 (20 at 5) at 10 points on the gift list; member card 0001
// with 500 points.
class GiftLinesTest : public StockFixture {
protected:
    // Stock may not go negative here, so an exchange has to fit the 10 of G1 and 20 of G2. Both
    // goods start as chosen gifts with g_sy=1; tests of the gift list itself set that back first.
    void SetUp() override
    {
        StockFixture::SetUp();
        s.allowNegativeStock = QStringLiteral("0");
        execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_iszp=1, g_sy=1, g_zpjf=CASE g_sn WHEN 'G1' THEN 50 ELSE 10 END"));
        execSql(db(), QStringLiteral("INSERT INTO qvd_hyxx (hy_sn, hy_bh, hy_name, hl_sn, hy_jf, hy_zjf, hy_status) "
                                     "VALUES ('100002', '0001', '张三', '100001', 500, 500, 1)"));
    }

    // Books one exchange through the real booking: `pieces` picks of each goods.
    QString exchange(const std::vector<std::pair<QString, int>>& pieces)
    {
        // Each pick adds one piece, so {G1, 2} calls addGift twice and costs 2 x 50 = 100 points.
        // An empty string from addGift means that the pick was accepted. Member and warehouse are
        // given for the picks and again for the booking. The returned number is the key to
        // everything the exchange booked.
        DocumentEntry e(db(), s, giftExchangeKind());
        e.start(s.clock.today());
        for (const auto& [goods, n] : pieces)
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(addGift(e, db(), s, {.goods = goods, .warehouse = QStringLiteral("100001"), .member = QStringLiteral("0001")}),
                          QString());
        SameAnswer yes{true};
        EXPECT_EQ(bookGiftExchange(db(), s, e, {.memberCard = QStringLiteral("0001"), .warehouse = QStringLiteral("100001")}, yes).outcome,
                  Outcome::Done);
        return e.number();
    }
    // The id of the gift line, which is what deleteGiftLine takes. Once the line is gone this
    // gives 0.
    qint64 lineOf(const QString& number, const QString& goods)
    {
        return scalar(QStringLiteral("SELECT id FROM qvd_dhzp WHERE gl_djh=? AND g_sn=?"), {number, goods}).toLongLong();
    }
    // A receipt after the exchange, so that the running columns have a later row to get right.
    void laterReceipt()
    {
        // Dated after the exchange, so that its running columns depend on the exchange row before
        // it.
        execSql(db(), QStringLiteral("INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj) "
                                     "VALUES ('cj', 'JH1', '2026-12-20', 'G1', '100001', 10, 160, 16)"));
        // Has to follow the insert directly, because last_insert_rowid() names the row inserted
        // last. Only the ledger is recomputed here, so the two statements below raise the
        // warehouse and goods stock by the same 10.
        bracketed([&] { recomputeGoodsLedger(db(), s, scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong()); });
        execSql(db(), QStringLiteral("UPDATE qvd_kcsp SET kc_sl=kc_sl+10, kc_zsl=kc_zsl+10 WHERE g_sn='G1' AND ck_sn='100001'"));
        execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_kc=g_kc+10 WHERE g_sn='G1'"));
    }
    // Shows the ledger of G1 in date order as flag:quantity/average price/value, followed by the
    // warehouse's two stock figures. One string thus reveals a wrong row, a wrong order or a wrong
    // running value.
    QString running()
    {
        return scalar(QStringLiteral("SELECT group_concat(gl_flag||':'||gl_kc||'/'||gl_pjjj||'/'||gl_kczje, ' ') FROM "
                                     "(SELECT * FROM qvd_goodslist WHERE g_sn='G1' ORDER BY gl_kdrq, id)"))
               + scalar(QStringLiteral("SELECT ' '||kc_sl||'/'||kc_zsl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'"));
    }
    // The points are found by card number 0001, so this works only while the member keeps that
    // number.
    QString points() { return scalar(QStringLiteral("SELECT hy_jf FROM qvd_hyxx WHERE hy_bh='0001'")); }
};

TEST_F(GiftLinesTest, DeletingTheOnlyLineUndoesTheWholeExchange)
{
    // Taken before the exchange, to be compared with the stock after the deletion.
    const QString beforeGoods = scalar(QStringLiteral("SELECT g_kc FROM qvd_goods WHERE g_sn='G1'"));
    const QString no = exchange({{QStringLiteral("G1"), 2}});
    // 500 - 2 x 50 points.
    ASSERT_EQ(points(), QStringLiteral("400"));
    ASSERT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qvd_yyfy WHERE gl_djh=?"), {no}), QStringLiteral("1"));
    laterReceipt();
    // The exchange leaves 8 pieces worth 80. The receipt adds 10 for 160, which makes 18 worth
    // 240; the average is rounded to 13.33, and 18 x 13.33 gives the 239.94.
    ASSERT_EQ(running(), QStringLiteral("qc:10.0/10.0/100.0 dh:8.0/10.0/80.0 cj:18.0/13.33/239.94 18.0/18.0"));

    ASSERT_TRUE(deleteGiftLine(db(), s, lineOf(no, QStringLiteral("G1"))));

    EXPECT_EQ(points(), QStringLiteral("500"));
    // The exchange's 2 pieces are back, and the 10 more come from the later receipt.
    EXPECT_EQ(scalar(QStringLiteral("SELECT g_kc FROM qvd_goods WHERE g_sn='G1'")).toDouble(), beforeGoods.toDouble() + 10);
    // With its last line gone, an exchange keeps neither header nor expense.
    for (const char* table : {"qvd_dhd", "qvd_dhzp", "qvd_yyfy"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE gl_djh=?").arg(QLatin1String(table)), {no}), QStringLiteral("0")) << table;
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qvd_goodslist WHERE gl_djh=?"), {no}), QStringLiteral("0"));
    // The later row must be computed anew as well: 100 + 160 = 260 over 20 pieces gives an average
    // of 13.
    EXPECT_EQ(running(), QStringLiteral("qc:10.0/10.0/100.0 cj:20.0/13.0/260.0 20.0/20.0"));
    // The line no longer exists, so its id reads as 0, and deleting it again must report false.
    EXPECT_FALSE(deleteGiftLine(db(), s, lineOf(no, QStringLiteral("G1"))));
}

TEST_F(GiftLinesTest, DeletingOneOfTwoLinesKeepsTheOtherWithItsCost)
{
    // The expense is the cost of the goods given away, 2 x 10 + 3 x 5 = 35, booked as a negative
    // amount. Its note carries the number of pieces, 5.
    const QString no = exchange({{QStringLiteral("G1"), 2}, {QStringLiteral("G2"), 3}});
    ASSERT_EQ(scalar(QStringLiteral("SELECT fy_je||' '||fy_note FROM qvd_yyfy WHERE gl_djh=?"), {no}),
              QStringLiteral("-35.0 兑换赠品数量 5 的成本费用"));

    ASSERT_TRUE(deleteGiftLine(db(), s, lineOf(no, QStringLiteral("G1"))));

    // The header is reduced to what the remaining line holds, 3 pieces for 30 points. The member
    // gets back 100 of the 130 points spent and stands at 470.
    EXPECT_EQ(scalar(QStringLiteral("SELECT dh_sl||'/'||dh_jf FROM qvd_dhd WHERE gl_djh=?"), {no}), QStringLiteral("3.0/30.0"));
    EXPECT_EQ(points(), QStringLiteral("470"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(g_sn) FROM qvd_dhzp WHERE gl_djh=?"), {no}), QStringLiteral("G2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(g_sn||':'||gl_sl) FROM qvd_goodslist WHERE gl_djh=?"), {no}), QStringLiteral("G2:3.0"));
    // The expense is rewritten, amount and note, for the 3 pieces of G2 at 5 each.
    EXPECT_EQ(scalar(QStringLiteral("SELECT fy_je||' '||fy_note FROM qvd_yyfy WHERE gl_djh=?"), {no}),
              QStringLiteral("-15.0 兑换赠品数量 3 的成本费用"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT kc_sl||'/'||kc_zsl FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'")), QStringLiteral("10.0/10.0"));

    // Deleting the second line now empties the exchange. The counts below run over whole tables,
    // which works because this test books a single exchange.
    ASSERT_TRUE(deleteGiftLine(db(), s, lineOf(no, QStringLiteral("G2"))));
    EXPECT_EQ(points(), QStringLiteral("500"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT (SELECT count(*) FROM qvd_dhd)+(SELECT count(*) FROM qvd_yyfy)+"
                                    "(SELECT count(*) FROM qvd_goodslist WHERE gl_flag='dh')")),
              QStringLiteral("0"));
}

// The goods keys of each list, one per row.
QString listed(Db& db, const SqlCondition& q)
{
    // The rows are kept in the order of the statement, so the comparisons check its sorting too.
    // No rows give an empty string.
    QStringList out;
    RowSet r = openSelect(db, q.text, q.values);
    while (r.next()) out << r.text(QStringLiteral("g_sn"));
    return out.join(QLatin1Char(','));
}

TEST_F(GiftLinesTest, GiftSettingsDecideBothLists)
{
    // Both goods leave the chosen list first. The three added goods must stay out of both lists
    // for different reasons: G3 is no gift goods, G4 is disabled by g_jy, and 00000000 is left out
    // although its g_iszp is 1.
    execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_sy=0, g_zpjf=0"));
    addGoods(QStringLiteral("G3"), QStringLiteral("不送"));
    addGoods(QStringLiteral("G4"), QStringLiteral("停用"));
    addGoods(QStringLiteral("00000000"), QStringLiteral("平衡"));
    execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_iszp=1 WHERE g_sn IN ('G4','00000000')"));
    execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_iszp=0 WHERE g_sn='G3'"));
    execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_jy=1 WHERE g_sn='G4'"));
    // Each step changes the state left by the one before, so the order cannot be altered. A gift
    // at 0 points still counts as chosen, which means that the lists go by the mark and not by the
    // points.
    const struct {
        const char* step;
        std::function<void()> change;
        const char* available;
        const char* chosen;
    } steps[] = {
        {"start", [] {}, "G1,G2", ""},
        {"G1 at 0 points", [&] { stock::setGiftPoints(db(), QStringLiteral("G1"), 0, true); }, "G2", "G1"},
        {"G2 at 20", [&] { stock::setGiftPoints(db(), QStringLiteral("G2"), 20, true); }, "", "G1,G2"},
        {"G2 changed to 30", [&] { stock::setGiftPoints(db(), QStringLiteral("G2"), 30, false); }, "", "G1,G2"},
        {"G2 withdrawn", [&] { stock::withdrawGift(db(), QStringLiteral("G2")); }, "G2", "G1"},
    };
    for (const auto& st : steps) {
        st.change();
        EXPECT_EQ(listed(db(), stock::availableGiftsStatement()), QLatin1String(st.available)) << st.step;
        EXPECT_EQ(listed(db(), stock::chosenGiftsStatement()), QLatin1String(st.chosen)) << st.step;
    }
    // Joining with || in SQL turns a stored real number into text with its decimal, 0.0, whereas
    // the column read by itself arrives as 0. The same difference shows between the other expected
    // values of this file.
    EXPECT_EQ(scalar(QStringLiteral("SELECT g_zpjf||'/'||g_sy FROM qvd_goods WHERE g_sn='G2'")), QStringLiteral("0.0/0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT g_zpjf FROM qvd_goods WHERE g_sn='G1'")), QStringLiteral("0"));
}

TEST_F(GiftLinesTest, AWithdrawnGiftKeepsItsExchangesListed)
{
    // The exchange is booked while G2 is still a gift, and the withdrawal must not touch what has
    // been booked.
    exchange({{QStringLiteral("G2"), 1}});
    stock::withdrawGift(db(), QStringLiteral("G2"));
    EXPECT_EQ(listed(db(), stock::giftExchangeStatement({.from = QStringLiteral("2026-12-01"), .to = QStringLiteral("2026-12-31 23:59:59")})),
              QStringLiteral("G2"));
}

TEST_F(GiftLinesTest, ExchangeListFilters)
{
    // With this code the key pg can match G1 only through g_jm, which also shows that case does
    // not matter.
    execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_jm='PGX' WHERE g_sn='G1'"));
    exchange({{QStringLiteral("G1"), 1}});
    exchange({{QStringLiteral("G2"), 1}});
    const QString today = s.clock.today();
    // The upper bound is compared as text with a time, so a bare date ends at midnight and misses
    // the day's exchanges. Where both are found, the newer G2 comes first.
    const struct {
        stock::GiftExchangeFilter f;
        const char* goods;
    } cases[] = {
        {{.from = today, .to = today}, ""}, // the day's exchanges are later than midnight
        {{.from = today, .to = today + QStringLiteral(" 23:59:59")}, "G2,G1"},
        {{.from = QStringLiteral("2000-01-01"), .to = QStringLiteral("2026-12-14 23:59:59")}, ""},
        {{.from = today, .to = today + QStringLiteral(" 23:59:59"), .memberKey = QStringLiteral("000")}, "G2,G1"},
        {{.from = today, .to = today + QStringLiteral(" 23:59:59"), .memberKey = QStringLiteral("张")}, "G2,G1"},
        {{.from = today, .to = today + QStringLiteral(" 23:59:59"), .memberKey = QStringLiteral("李")}, ""},
        {{.from = today, .to = today + QStringLiteral(" 23:59:59"), .goodsKey = QStringLiteral("G2")}, "G2"},
        {{.from = today, .to = today + QStringLiteral(" 23:59:59"), .goodsKey = QStringLiteral("苹")}, "G1"},
        {{.from = today, .to = today + QStringLiteral(" 23:59:59"), .goodsKey = QStringLiteral("pg")}, "G1"},
        {{.from = today, .to = today + QStringLiteral(" 23:59:59"), .goodsKey = QStringLiteral("%")}, ""},
        {{.from = today, .to = today + QStringLiteral(" 23:59:59"), .memberKey = QStringLiteral("' OR 1=1 --")}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listed(db(), stock::giftExchangeStatement(c.f)), QLatin1String(c.goods)) << (c.f.to + c.f.memberKey + c.f.goodsKey).toStdString();
}


// Rows of a grid, one field each, as shown.
QString shownColumn(const ui::Grid& g, const char* field)
{
    QStringList out;
    for (int i = 0; i < g.rowCount(); ++i) out << g.row(i).text(QString::fromLatin1(field));
    return out.join(QLatin1Char(','));
}

class ZpglFormTest : public GiftLinesTest {
protected:
    // Shows the window from the registry. Data meant for its first listing has to be booked before
    // this call.
    stock::TF_Zpgl* shown()
    {
        auto* w = forms->form<stock::TF_Zpgl>(QStringLiteral("TF_Zpgl"));
        w->show();
        return w;
    }
};

TEST_F(ZpglFormTest, ListsDeletesAndRerunsAfterANewExchange)
{
    const QString first = exchange({{QStringLiteral("G1"), 2}});
    stock::TF_Zpgl* w = shown();
    // The period starts on the first day of the clock's month, so the exchange just booked is
    // listed without any search.
    EXPECT_EQ(w->period->from(), QDate(s.clock.date().year(), s.clock.date().month(), 1));
    EXPECT_EQ(shownColumn(*w->cxGrid1View, "gl_djh"), first);
    EXPECT_EQ(shownColumn(*w->cxGrid1View, "hy_name") + shownColumn(*w->cxGrid1View, "ck_name"), QStringLiteral("张三") + scalar(QStringLiteral("SELECT ck_name FROM qvd_ckxx WHERE ck_sn='100001'")));

    // 兑换赠品 shows the exchange form and lists what it booked.
    shell::FormRegistry::add(QStringLiteral("TF_Dhzp"), [](const shell::FormContext& c) { return new QDialog(c.parent); });
    QString second;
    {
        // The exchange is booked while the dialog is open, so the window can show it only by
        // running its list again afterwards. The inner block ends the scripted dialog before the
        // messages are scripted.
        ScriptedModal modal([&](QDialog&) {
            second = exchange({{QStringLiteral("G2"), 1}});
            return int(QDialog::Accepted);
        });
        w->btnDhzpClick();
    }
    shell::FormRegistry::remove(QStringLiteral("TF_Dhzp"));
    EXPECT_EQ(shownColumn(*w->cxGrid1View, "gl_djh"), second + QLatin1Char(',') + first);

    ScriptedMessages m;
    // The answers are used in order: the first deletion is declined and the second confirmed.
    m.no().yes();
    // The newer exchange is on top, so the older one has to be made current before it can be
    // deleted.
    w->cxGrid1View->locate(QStringLiteral("gl_djh"), first);
    w->btnDele6Click();
    EXPECT_EQ(w->cxGrid1View->rowCount(), 2);
    w->btnDele6Click();
    EXPECT_EQ(m.questions, QStringList(2, QStringLiteral("您确定要删除该兑换商品信息吗！")));
    EXPECT_EQ(shownColumn(*w->cxGrid1View, "gl_djh"), second);
    // The 100 points of the deleted exchange are back and the 10 of the second stay spent: 500 -
    // 10 = 490.
    EXPECT_EQ(points(), QStringLiteral("490"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT g_kc FROM qvd_goods WHERE g_sn='G1'")), QStringLiteral("10"));
}

TEST_F(ZpglFormTest, TheMemberBoxFindsACardAsItWasRegistered)
{
    // The exchange comes before the renumbering, because exchange() books under card 0001.
    const QString number = exchange({{QStringLiteral("G1"), 1}});
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_bh='VIP-001' WHERE hy_bh='0001'"));
    stock::TF_Zpgl* w = shown();
    // The key is typed and not set with setText(), so that whatever the box does to single
    // keystrokes, capitals and hyphen included, takes part in the test.
    QTest::keyClicks(w->tKey, QStringLiteral("VIP-001"));
    w->btnSearch1Click();
    EXPECT_EQ(shownColumn(*w->cxGrid1View, "gl_djh"), number);
}

TEST_F(ZpglFormTest, TheGiftListFromItsTab)
{
    execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_sy=0, g_zpjf=0"));
    execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_jm='ABX' WHERE g_sn='G2'"));
    stock::TF_Zpgl* w = shown();
    w->cxTab->setCurrentIndex(1);
    EXPECT_EQ(shownColumn(*w->cxGrid3View, "g_sn"), QStringLiteral("G1,G2"));
    // The list follows the text as it changes, without a search button. The lower-case key finds
    // the code ABX.
    w->tKey3->setText(QStringLiteral("ab"));
    EXPECT_EQ(shownColumn(*w->cxGrid3View, "g_sn"), QStringLiteral("G2"));

    ScriptedMessages m;
    ScriptedModal modal;
    // The dialog reads its purpose from the session's formMode. A negative number brings a notice
    // and leaves it open, while 0 is accepted as a price in points.
    modal.driveShown<stock::TF_Zpgl_Sele>([&](stock::TF_Zpgl_Sele& d) {
        EXPECT_EQ(d.info[0]->text() + d.info[1]->text(), QStringLiteral("G2香蕉"));
        EXPECT_EQ(s.formMode, QStringLiteral("add"));
        d.tjf->setText(QStringLiteral("-1"));
        d.btnOKClick();
        EXPECT_TRUE(d.isVisible());
        d.tjf->setText(QStringLiteral("0"));
        d.btnOKClick();
    });
    w->btnZpAddClick();
    EXPECT_EQ(m.notices, QStringList{QStringLiteral("积分不能为负数！")});
    // The mode must be cleared again once the dialog has closed.
    EXPECT_EQ(s.formMode, QString());
    EXPECT_EQ(shownColumn(*w->cxGrid4View, "g_sn") + '/' + shownColumn(*w->cxGrid4View, "g_zpjf"), QStringLiteral("G2/0"));
    // The filter ab is still in the box. G2 has moved to the chosen list, and G1 is available but
    // does not match, so nothing is shown.
    EXPECT_EQ(shownColumn(*w->cxGrid3View, "g_sn"), QString());

    // Opened for a gift already chosen, the same dialog changes its points and leaves the mark
    // g_sy at 1.
    modal.driveShown<stock::TF_Zpgl_Sele>([&](stock::TF_Zpgl_Sele& d) {
        EXPECT_EQ(s.formMode, QStringLiteral("modi"));
        d.tjf->setText(QStringLiteral("40"));
        d.btnOKClick();
    });
    w->btnZpModiClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT g_zpjf||'/'||g_sy FROM qvd_goods WHERE g_sn='G2'")), QStringLiteral("40.0/1"));

    m.yes();
    w->btnZpDeleClick();
    EXPECT_EQ(m.questions, QStringList{QStringLiteral("您确定要撤销该赠品信息吗！")});
    EXPECT_EQ(w->cxGrid4View->rowCount(), 0);
    // Without the filter both goods are available again, which shows that the withdrawn G2 has
    // returned.
    w->tKey3->clear();
    EXPECT_EQ(shownColumn(*w->cxGrid3View, "g_sn"), QStringLiteral("G1,G2"));
}

} // namespace

} // namespace tarv::test
