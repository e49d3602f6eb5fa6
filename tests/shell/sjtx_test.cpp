// Today's reminders: which event reminders a period lists, the stock alarm, the expiry and the
// receivables lists, the reminder dialogs, and when the window pops up by itself.
#include "foundation/db/dbo.h"
#include "shell/mainform.h"
#include "shell/rjbz.h"
#include "shell/sjtx.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace tarv::test {

using namespace shell;
using foundation::execSql;

namespace {

// Weekly reminders depend on the weekday: in the reminder texts Monday is 1, so this day is 3.
const QDate wednesday(2026, 3, 4);

// Shares a fixed clock and two goods, apples with the short code PG and bananas with XJ, so that a
// search can be tried by name, number or code. Helpers read the statements directly, without the
// window, or open the window on the same data.
class SjtxTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        s.clock.fixed = QDateTime(wednesday, QTime(9, 0));
        addGoods("10000001", "苹果");
        addGoods("10000002", "香蕉");
        execSql(db(), "UPDATE qvd_goods SET g_jm='PG' WHERE g_sn='10000001'");
        execSql(db(), "UPDATE qvd_goods SET g_jm='XJ' WHERE g_sn='10000002'");
    }

    // The form of `when` depends on `kind`: a date for 1 (once), dailyWhen for 2, a text such as
    // 每周1,3 for 3 (weekly) and 每月05日 for 4 (monthly). `to` is an operator's number, or -1 for the
    // whole staff.
    void addReminder(const char* goods, int kind, const char* when, const char* note, const char* to = "-1")
    {
        execSql(db(), "INSERT INTO qvd_tx (g_sn, tx_dx, tx_fs, tx_sj, tx_note, tx_tjsj, a_name, tx_lb) "
                      "VALUES (?, ?, ?, ?, ?, '2026-01-01', 'admin', 0)",
                {goods, to, kind, QString::fromUtf8(when), QString::fromUtf8(note)});
    }

    // Runs a statement with its bound values and returns one field in row order, so callers can
    // check the sorting as well as the content.
    template <class Statement>
    QStringList column(const Statement& list, const char* field)
    {
        foundation::RowSet rs = foundation::openSelect(db(), list.text, list.values);
        QStringList out;
        while (rs.next()) out << rs.text(field);
        return out;
    }

    // Returns the notes as a set, because the event cases check which reminders are listed and not
    // their order. A reminder listed twice would not show up here.
    std::set<QString> events(const QDate& today, const QDate& from, const QDate& to, const QString& text = {})
    {
        const QStringList notes = column(eventReminderStatement(from, to, today, text), "tx_note");
        return {notes.begin(), notes.end()};
    }

    // Tests close the window with reject() and may show() the same object again, which reads the
    // data anew.
    TF_Sjtx& shownWindow()
    {
        auto* w = forms->form<TF_Sjtx>("TF_Sjtx");
        w->show();
        return *w;
    }
};

// ---- event reminders ----------------------------------------------------------------------

struct EventCase {
    const char* name;
    // Today is given apart from the period because a short period lists weekly and monthly
    // reminders by today's date, while a long one takes them all.
    QDate today, from, to;
    const char* text;
    std::set<QString> listed;
};
TARV_PRINTS_AS_NAME(EventCase)

class EventListTest : public SjtxTest, public ::testing::WithParamInterface<EventCase> {};

// All cases share these eleven reminders and differ only in dates and search text. The notes
// double as identifiers, so a failure names the reminder that is missing or surplus.
TEST_P(EventListTest, ListsByKindPeriodAndText)
{
    addReminder("10000001", 1, "2026-03-04", "once04");
    // No case expects this one: the periods that could match apples end by 6 March, and the one
    // running to 31 March searches for bananas.
    addReminder("10000001", 1, "2026-03-10", "once10");
    addReminder("10000001", 2, dailyWhen, "daily");
    addReminder("10000001", 3, "每周1,3", "mon-wed");
    addReminder("10000001", 4, "每月05日", "fifth");
    addReminder("10000002", 1, "2026-03-04", "banana-once");
    addReminder("10000002", 2, dailyWhen, "banana-daily");
    addReminder("10000002", 3, "每周3", "banana-weekly");
    addReminder("10000002", 4, "每月15日", "banana-monthly");
    // No operator has the number 100009, so this reminder stays out of every list, while the next
    // one, addressed to the existing 100001, is listed.
    addReminder("10000002", 2, dailyWhen, "gone-operator", "100009");
    addReminder("10000002", 2, dailyWhen, "to-admin", "100001");
    const EventCase& c = GetParam();
    EXPECT_EQ(events(c.today, c.from, c.to, QString::fromUtf8(c.text)), c.listed);
}

// The boundary cases count the days between the two dates. From 27 February to 6 March is 7, which
// takes in every weekly reminder; from 28 February it is 6, and Friday 6 March alone decides, so
// mon-wed drops out. Monthly reminders need more than 30: 3 February gives 31 and lists the fifth,
// 4 February gives 30 and does not. In the search for "mon", banana-monthly matches too but is not
// due until the 15th.
INSTANTIATE_TEST_SUITE_P(Sjtx, EventListTest, ::testing::Values(
    EventCase{"wednesday_today", wednesday, wednesday, wednesday, "苹果", {"once04", "daily", "mon-wed"}},
    EventCase{"thursday_the_fifth", QDate(2026, 3, 5), QDate(2026, 3, 5), QDate(2026, 3, 5), "PG", {"daily", "fifth"}},
    EventCase{"seven_days_cover_every_weekday", QDate(2026, 3, 6), QDate(2026, 2, 27), QDate(2026, 3, 6), "10000001",
              {"once04", "daily", "mon-wed"}},
    EventCase{"six_days_do_not", QDate(2026, 3, 6), QDate(2026, 2, 28), QDate(2026, 3, 6), "10000001", {"once04", "daily"}},
    EventCase{"over_thirty_days_cover_every_day", QDate(2026, 3, 6), QDate(2026, 2, 3), QDate(2026, 3, 6), "苹果",
              {"once04", "daily", "mon-wed", "fifth"}},
    EventCase{"thirty_days_do_not", QDate(2026, 3, 6), QDate(2026, 2, 4), QDate(2026, 3, 6), "苹果", {"once04", "daily", "mon-wed"}},
    EventCase{"text_filters_every_kind", QDate(2026, 3, 6), QDate(2026, 1, 1), QDate(2026, 3, 31), "香蕉",
              {"banana-once", "banana-daily", "banana-weekly", "banana-monthly", "to-admin"}},
    EventCase{"text_matches_the_content", wednesday, wednesday, wednesday, "mon", {"mon-wed"}},
    EventCase{"no_text_lists_every_goods", wednesday, wednesday, wednesday, "",
              {"once04", "daily", "mon-wed", "banana-once", "banana-daily", "banana-weekly", "to-admin"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SjtxWhen, WeeklyAndMonthlyTexts)
{
    // The days come out in ascending order whatever order they are given in, and no day at all
    // gives an empty text. Days of the month are padded to two digits, so 5 becomes 05.
    EXPECT_EQ(weeklyWhen({5, 1, 3}), QStringLiteral("每周1,3,5"));
    EXPECT_EQ(weeklyWhen({}), QString());
    EXPECT_EQ(weekdaysOf(QStringLiteral("每周2,7")), (std::set<int>{2, 7}));
    EXPECT_EQ(monthlyWhen(5), QStringLiteral("每月05日"));
    EXPECT_EQ(monthlyWhen(31), QStringLiteral("每月31日"));
}

// ---- stock alarm and expiry ---------------------------------------------------------------

struct StockCase {
    const char* name;
    // -1 stands for all warehouses together.
    const char* warehouse;
    const char* text;
    // Compared as a list, so the order of the rows counts.
    QStringList listed;
};
TARV_PRINTS_AS_NAME(StockCase)

class StockAlarmTest : public SjtxTest, public ::testing::WithParamInterface<StockCase> {};

// Goods are listed when their stock is below the minimum, here 5 for all of them. Disabled goods
// and the number 00000000 must stay out however low they are.
TEST_P(StockAlarmTest, ListsGoodsBelowTheirMinimum)
{
    addWarehouse("100002", "二号仓");
    addGoods("10000003", "停用梨");
    addGoods("00000000", "非商品");
    execSql(db(), "UPDATE qvd_goods SET g_zdkc=5");
    // The total over all warehouses is taken from g_kc, not summed from the stock rows: apples
    // have 3 here but 3 + 4 = 7 in the rows, and are still expected as short.
    execSql(db(), "UPDATE qvd_goods SET g_kc=3 WHERE g_sn='10000001'");
    execSql(db(), "UPDATE qvd_goods SET g_kc=9 WHERE g_sn='10000002'");
    execSql(db(), "UPDATE qvd_goods SET g_kc=1, g_jy=1 WHERE g_sn='10000003'");
    addStockRow("10000001", "100001", 3);
    addStockRow("10000002", "100001", 6);
    addStockRow("10000002", "100002", 2);
    addStockRow("10000001", "100002", 4);
    addStockRow("10000003", "100002", 0);
    addStockRow("00000000", "100002", 0);
    const StockCase& c = GetParam();
    EXPECT_EQ(column(stockAlarmStatement(c.warehouse, QString::fromUtf8(c.text)), "g_sn"), c.listed);
}

// Warehouse 100002 holds 2 bananas and 4 apples, both below 5, so bananas come first. In 100001
// only the 3 apples are short, since 6 bananas are enough. The search for xj finds the code XJ, so
// case does not matter.
INSTANTIATE_TEST_SUITE_P(Sjtx, StockAlarmTest, ::testing::Values(
    StockCase{"all_warehouses_by_total_stock", "-1", "", {"10000001"}},
    StockCase{"one_warehouse_by_its_stock_lowest_first", "100002", "", {"10000002", "10000001"}},
    StockCase{"text_on_the_short_code", "100002", "xj", {"10000002"}},
    StockCase{"warehouse_without_shortage", "100001", "", {"10000001"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ExpiryCase {
    const char* name;
    // Kept as the text typed into the window, because turning it into a number is part of what is
    // tested.
    const char* days;
    QStringList listed; // t_ph of the batches
};
TARV_PRINTS_AS_NAME(ExpiryCase)

class ExpiryTest : public SjtxTest, public ::testing::WithParamInterface<ExpiryCase> {};

// A batch expires on its production date plus the goods' shelf life, and is listed when that day
// comes before today plus the given days. Batches that are sold out, have no production date or
// belong to goods without a shelf life are left out.
TEST_P(ExpiryTest, ListsBatchesExpiringWithinTheDays)
{
    execSql(db(), "UPDATE qvd_goods SET g_bzq=10 WHERE g_sn='10000001'");
    const auto batch = [&](const char* goods, const char* made, double qty, const char* tag) {
        execSql(db(), "INSERT INTO qvd_tkc (g_sn, t_scrq, t_sl, t_ph, ck_sn, t_jhrq) VALUES (?, ?, ?, ?, '100001', '')",
                {goods, made, qty, tag});
    };
    batch("10000001", "2026-03-01", 4, "in-a-week");   // expires 2026-03-11
    batch("10000001", "2026-01-01", 2, "expired");     // expired 2026-01-11
    batch("10000001", "2026-03-04", 1, "in-ten-days"); // expires 2026-03-14
    batch("10000001", "2026-01-01", 0, "sold-out");
    batch("10000001", "", 5, "no-date");
    batch("10000002", "2020-01-01", 5, "no-shelf-life");
    const ExpiryCase& c = GetParam();
    const auto list = expiryStatement("-1", {}, expiryDays(QString::fromUtf8(c.days)), wednesday);
    foundation::RowSet rs = foundation::openSelect(db(), list.text, list.values);
    // Each listed row is traced back to its batch by id, and t_ph then tells which one it was.
    QStringList tags;
    while (rs.next()) tags << scalar("SELECT t_ph FROM qvd_tkc WHERE id=?", {rs.value("id")});
    EXPECT_EQ(tags, c.listed);
}

// The batch that expires on 11 March marks the limit: 4 March plus 7 is the 11th itself, which is
// not yet enough, and plus 8 is the 12th, which lists it. An already expired batch is listed for
// any number here, and the order follows entry, not expiry.
INSTANTIATE_TEST_SUITE_P(Sjtx, ExpiryTest, ::testing::Values(
    ExpiryCase{"empty_counts_as_one_day", "", {"expired"}},
    ExpiryCase{"seven_days_not_yet", "7", {"expired"}},
    ExpiryCase{"eight_days", "8", {"in-a-week", "expired"}},
    ExpiryCase{"thirty_days", "30", {"in-a-week", "expired", "in-ten-days"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BoundCase {
    const char* name;
    // The value of cs_cgyh: "1" ties operators to their warehouses, "0" does not.
    const char* bound;
    const char* role;
    QStringList captions;
};
TARV_PRINTS_AS_NAME(BoundCase)

class WarehouseListTest : public SjtxTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(WarehouseListTest, FollowsTheOperatorsBinding)
{
    addWarehouse("100002", "二号仓");
    // The column lists operator numbers, each followed by a comma. The operator of this test,
    // 100002, is not among them.
    execSql(db(), "UPDATE qvd_ckxx SET ck_asn='100003,' WHERE ck_sn='100002'");
    const BoundCase& c = GetParam();
    setSetting(QStringLiteral("cs_cgyh='%1'").arg(c.bound));
    s.operatorNo = QStringLiteral("100002");
    s.operatorRoleNo = QString::fromUtf8(c.role);
    QStringList captions;
    for (const ui::ComboItem& item : reminderWarehouseItems(db(), s)) captions << item.text;
    EXPECT_EQ(captions, c.captions);
}

// The binding spares role 100001. A bound operator without a warehouse gets an empty list, without
// even the entry for all warehouses, which would otherwise show the stock of the whole shop.
INSTANTIATE_TEST_SUITE_P(Sjtx, WarehouseListTest, ::testing::Values(
    BoundCase{"unbound", "0", "100002", {"所有仓库", "主仓库", "二号仓"}},
    BoundCase{"administrator", "1", "100001", {"所有仓库", "主仓库", "二号仓"}},
    BoundCase{"bound_operator_of_no_warehouse", "1", "100002", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SjtxTest, ABoundOperatorWithoutWarehousesSeesEmptyStockTabs)
{
    // Both lists would have rows for an unbound operator: goods below their minimum and a batch
    // long expired. Empty grids therefore come from the binding and not from missing data.
    execSql(db(), "UPDATE qvd_goods SET g_zdkc=5, g_bzq=10");
    execSql(db(), "INSERT INTO qvd_tkc (g_sn, t_scrq, t_sl, ck_sn) VALUES ('10000001', '2026-01-01', 3, '100001')");
    addOperator("100002", "小王", "100002", "");
    setRole("100002", "wlzk", {});
    setSetting("cs_cgyh='1'");
    s.operatorNo = QStringLiteral("100002");
    s.operatorName = QStringLiteral("小王");
    s.operatorRoleNo = QStringLiteral("100002");
    // The session and the setting have to be in place before this, since showing the window fills
    // its boxes and grids.
    TF_Sjtx& w = shownWindow();
    EXPECT_EQ(w.comCk2->count(), 0);
    EXPECT_EQ(w.comCkBzq->count(), 0);
    EXPECT_EQ(w.cxGrid2->rowCount(), 0);
    EXPECT_EQ(w.cxGridBzq->rowCount(), 0);
    EXPECT_FALSE(w.PageControl1->isTabVisible(TF_Sjtx::DebtTab)) << "no right to the receivables";
    EXPECT_EQ(w.labKc->text(), QStringLiteral("0 条"));
    w.reject();
}

// ---- receivables --------------------------------------------------------------------------

TEST_F(SjtxTest, ReceivablesListEachCustomersLastRowWhenItOwes)
{
    // Each customer added below stands for one rule of the list, and the names say which.
    const auto customer = [&](const char* sn, const char* name, int forbidden = 0) {
        execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_forbid, ck_sn) VALUES (?, ?, ?, '-1')", {sn, name, forbidden});
    };
    const auto row = [&](const char* kh, const char* date, double balance, const char* staff = "100001") {
        execSql(db(), "INSERT INTO qvd_ysyfk (k_type, k_ghskh, k_rq, k_ljje, u_sn, gl_djh) VALUES ('kh', ?, ?, ?, ?, 'XS1')",
                {kh, date, balance, staff});
    };
    customer("200001", "已结清");
    row("200001", "2026-03-01", 100);
    // The latest balance is 0, so this customer owes nothing, whatever stood there the day before.
    row("200001", "2026-03-02", 0);
    customer("200002", "同日两笔");
    row("200002", "2026-03-01", 50);
    // On the same date the row entered later counts, so 80 is expected and not 50.
    row("200002", "2026-03-01", 80);
    customer("200003", "补录旧账");
    execSql(db(), "UPDATE qvd_khxx SET kh_jm='BLJZ' WHERE kh_sn='200003'");
    row("200003", "2026-03-05", 30);
    // Entered last but dated earlier: the date goes before the order of entry, so the balance
    // stays at 30.
    row("200003", "2026-03-01", 0);
    customer("200004", "无经办人");
    // No operator has the number 199999, and the row is not expected in the list.
    row("200004", "2026-03-01", 40, "199999");
    customer("200005", "禁用客户", 1);
    row("200005", "2026-03-01", 60);
    // A supplier's row under a customer's number. With its later date it would make the settled
    // 200001 a debtor if k_type were ignored.
    execSql(db(), "INSERT INTO qvd_ysyfk (k_type, k_ghskh, k_rq, k_ljje, u_sn) VALUES ('gys', '200001', '2026-03-09', 70, '100001')");

    EXPECT_EQ(column(receivablesStatement(s, std::nullopt), "kh_name"), (QStringList{"同日两笔", "补录旧账"}));
    EXPECT_EQ(column(receivablesStatement(s, std::nullopt), "k_ljje"), (QStringList{"80", "30"}));
    EXPECT_EQ(column(receivablesStatement(s, QStringLiteral("200003")), "kh_name"), QStringList{"补录旧账"});

    TF_Sjtx& w = shownWindow();
    w.PageControl1->setCurrentIndex(TF_Sjtx::DebtTab);
    EXPECT_EQ(w.cxGrid1->rowCount(), 2);
    EXPECT_EQ(w.labQk->text(), QStringLiteral("2 条"));
    // The lower-case start of the short code BLJZ is enough to open the panel with the one match.
    QTest::keyClicks(w.tkh, "blj");
    EXPECT_TRUE(w.panelKh->isVisible());
    EXPECT_EQ(w.gridKh->rowCount(), 1);
    // While the panel is open, F5 takes the customer: it closes the panel, fills in the name,
    // keeps the number in the session and narrows the list to that customer.
    QTest::keyClick(w.tkh, Qt::Key_F5);
    EXPECT_FALSE(w.panelKh->isVisible());
    EXPECT_EQ(w.tkh->text(), QStringLiteral("补录旧账"));
    EXPECT_EQ(s.formCustomerNo, QStringLiteral("200003"));
    EXPECT_EQ(w.cxGrid1->rowCount(), 1);
    w.tkh->setText(QStringLiteral("全部客户"));
    w.searchDebts();
    EXPECT_EQ(w.cxGrid1->rowCount(), 2) << "全部客户 names no customer";
    w.showCustomerPanel();
    QTest::keyClick(w.tkh, Qt::Key_Escape);
    EXPECT_FALSE(w.panelKh->isVisible());
    EXPECT_TRUE(w.isVisible()) << "Esc hides only the panel";
    w.chkAllKh->click();
    EXPECT_TRUE(w.tkh->text().isEmpty());
    EXPECT_EQ(w.cxGrid1->rowCount(), 2);
    w.reject();
}

// ---- the window ---------------------------------------------------------------------------

TEST_F(SjtxTest, ActivationShowsTheFirstTabWithRowsAmongExpiryEventsAndStock)
{
    // The three parts of this test add rows to one more tab each time, always one that goes before
    // those already filled: stock, then events, then expiry.
    execSql(db(), "UPDATE qvd_goods SET g_zdkc=5 WHERE g_sn='10000001'");
    TF_Sjtx& w = shownWindow();
    EXPECT_EQ(w.PageControl1->currentIndex(), TF_Sjtx::StockTab);
    EXPECT_EQ(w.labKc->text(), QStringLiteral("1 条"));
    EXPECT_EQ(w.labTx->text(), QStringLiteral("0 条"));
    // The receivables are not counted on opening, so their label stays empty rather than showing
    // 0.
    EXPECT_TRUE(w.labQk->text().isEmpty());
    w.reject();

    addReminder("10000001", 2, dailyWhen, "daily");
    // Showing the window again is what makes it count the new rows and choose the tab anew.
    w.show();
    EXPECT_EQ(w.PageControl1->currentIndex(), TF_Sjtx::EventTab);
    EXPECT_EQ(w.labTx->text(), QStringLiteral("1 条"));
    w.reject();

    execSql(db(), "UPDATE qvd_goods SET g_bzq=10");
    execSql(db(), "INSERT INTO qvd_tkc (g_sn, t_scrq, t_sl, ck_sn) VALUES ('10000001', '2026-01-01', 3, '100001')");
    w.show();
    EXPECT_EQ(w.PageControl1->currentIndex(), TF_Sjtx::ExpiryTab);
    EXPECT_EQ(w.labGq->text(), QStringLiteral("1 条"));
    EXPECT_EQ(w.tday->text(), QStringLiteral("30"));
    w.reject();
}

TEST_F(SjtxTest, DeleteAsksFirstAndPrintPreviews)
{
    addReminder("10000001", 2, dailyWhen, "keep");
    TF_Sjtx& w = shownWindow();
    // An answer is queued for each question. The third click below queues none, because with an
    // empty list no question may come up.
    messages.no();
    w.findChild<QPushButton*>("btnDele")->click();
    EXPECT_EQ(messages.questions, QStringList{"您确定要删除该提醒信息吗！"});
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_tx"), "1");
    messages.yes();
    w.findChild<QPushButton*>("btnDele")->click();
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_tx"), "0");
    EXPECT_EQ(w.cxGrid3->rowCount(), 0);
    w.findChild<QPushButton*>("btnDele")->click();
    EXPECT_EQ(messages.questions.size(), 2) << "nothing to delete, nothing asked";
    addReminder("10000001", 2, dailyWhen, "new");
    QTest::keyClick(w.cxGrid3->view(), Qt::Key_F2);
    EXPECT_EQ(w.cxGrid3->rowCount(), 1) << "F2 searches the tab shown";

    execSql(db(), "UPDATE qvd_goods SET g_zdkc=5 WHERE g_sn='10000001'");
    w.searchStock();
    // The preview is turned away as soon as it opens; the test only needs to know that it was
    // asked for.
    dialogs.drive([](QDialog&) { return int(QDialog::Rejected); });
    w.findChild<QPushButton*>("btnPrint2")->click();
    w.findChild<QPushButton*>("btnPrintBzq")->click(); // no batches: no print
    EXPECT_EQ(dialogs.shown, QStringList{"reportPreview"});
    w.reject();
}

struct PopupCase {
    const char* name;
    const char* switchValue;
    bool shown;
};
TARV_PRINTS_AS_NAME(PopupCase)

class PopupTest : public SjtxTest, public ::testing::WithParamInterface<PopupCase> {};

// The timer's handler is called directly, so nothing has to wait. The switch reads the other way
// round from its name in the cases: "0" lets the window open, "1" keeps it away.
TEST_P(PopupTest, TheMainWindowsTimerOpensTheWindowWhenTheSwitchAllows)
{
    execSql(db(), "UPDATE qvd_txdisp SET t_mryt='0', t_sjtx=?", {GetParam().switchValue});
    TF_MainForm main(*dm, s);
    main.Timer1Timer();
    EXPECT_EQ(dialogs.shown.contains("TF_Sjtx"), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Sjtx, PopupTest, ::testing::Values(PopupCase{"seed_shows", "0", true},
                                                            PopupCase{"ticked_stays_away", "1", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SjtxTest, TickingTheBoxStopsThePopupButTheHelpHubStillOpensIt)
{
    TF_Sjtx& w = shownWindow();
    EXPECT_FALSE(w.chkNoPopup->isChecked());
    w.chkNoPopup->setChecked(true);
    // Esc closes the window, and the closing itself stores the tick; there is no separate save.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(remindersSuppressedAtStart(db()));

    auto* hub = forms->form<TF_Rjbz>("TF_Rjbz");
    hub->show();
    EXPECT_TRUE(hub->btn_Sjtx->isVisible());
    bool ticked = false;
    // This runs while the click on the hub's button is still being handled, so `ticked` is set by
    // the time mouseClick returns.
    dialogs.drive([&](QDialog& d) {
        auto& shown = dynamic_cast<TF_Sjtx&>(d);
        shown.show();
        ticked = shown.chkNoPopup->isChecked();
        shown.chkNoPopup->setChecked(false);
        shown.reject();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(hub->btn_Sjtx, Qt::LeftButton);
    EXPECT_TRUE(ticked);
    EXPECT_FALSE(remindersSuppressedAtStart(db())) << "the switch is written on every close";
    hub->close();
}

// ---- the reminder dialogs -----------------------------------------------------------------

struct ReminderRefusalCase {
    const char* name;
    const char* goods;
    const char* note;
    // Empty when the reminder is to be saved.
    const char* refusal;
};
TARV_PRINTS_AS_NAME(ReminderRefusalCase)

class ReminderRefusalTest : public SjtxTest, public ::testing::WithParamInterface<ReminderRefusalCase> {};

// Goods and content that consist only of blanks or line breaks count as missing. With both
// missing, only the goods are complained about, and a refused reminder must leave no row behind.
TEST_P(ReminderRefusalTest, RefusesWithoutGoodsOrContent)
{
    const ReminderRefusalCase& c = GetParam();
    const ReminderSave r = saveReminder(db(), s, {.goodsNo = c.goods, .note = QString::fromUtf8(c.note),
                                                  .kind = ReminderKind::Daily, .addressee = "-1", .when = dailyWhen});
    EXPECT_EQ(r.refusal, QString::fromUtf8(c.refusal));
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_tx"), *c.refusal ? "0" : "1");
}

INSTANTIATE_TEST_SUITE_P(Sjtx, ReminderRefusalTest, ::testing::Values(
    ReminderRefusalCase{"no_goods", "  ", "补货", "提醒商品必须填写！"},
    ReminderRefusalCase{"no_content", "10000001", " \n ", "提醒内容必须填写！"},
    ReminderRefusalCase{"goods_checked_first", "", "", "提醒商品必须填写！"},
    ReminderRefusalCase{"saved", "10000001", "补货", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SjtxTest, AddThenModifyThroughTheDialogs)
{
    TF_Sjtx& w = shownWindow();
    // Works the dialog as a user would, with two attempts to save too early before the one that
    // succeeds.
    dialogs.drive([&](QDialog& d) {
        auto& add = dynamic_cast<TF_Sjtxgl_Add&>(d);
        add.show();
        EXPECT_EQ(add.comFs->currentText(), QStringLiteral("提醒一次"));
        EXPECT_EQ(add.comDx->currentText(), QStringLiteral("全体人员"));
        EXPECT_FALSE(add.tdate->isHidden());
        // With nothing filled in, F5 tries to save and is refused for the goods. The same key
        // pressed in the goods box below takes the found row instead, and the next F5 is refused
        // for the content.
        QTest::keyClick(&add, Qt::Key_F5);
        QTest::keyClicks(add.tgoods, "XJ");
        EXPECT_TRUE(add.panelGoods->isVisible());
        EXPECT_EQ(add.gridGoods->rowCount(), 1);
        QTest::keyClick(add.tgoods, Qt::Key_F5);
        EXPECT_EQ(add.tgoods->text(), QStringLiteral("香蕉"));
        QTest::keyClick(&add, Qt::Key_F5);
        add.tnote->setPlainText(QStringLiteral("周一周三补货"));
        // The index is one below the stored kind, so 2 is weekly, stored as 3. The date box gives
        // way to the weekday boxes.
        add.comFs->setCurrentIndex(2);
        EXPECT_TRUE(add.tdate->isHidden());
        EXPECT_FALSE(add.weekBox->isHidden());
        // Wednesday is ticked before Monday, yet the stored text must read 每周1,3.
        add.chkWeek[2]->setChecked(true);
        add.chkWeek[0]->setChecked(true);
        QTest::keyClick(&add, Qt::Key_F5);
        return add.result();
    });
    w.findChild<QPushButton*>("btnAdd")->click();
    EXPECT_EQ(messages.notices, (QStringList{"提醒商品必须填写！", "提醒内容必须填写！"}));
    EXPECT_EQ(scalar("SELECT g_sn||'|'||tx_dx||'|'||tx_fs||'|'||tx_sj||'|'||tx_note||'|'||tx_tjsj||'|'||a_name||'|'||tx_lb FROM qvd_tx"),
              "10000002|-1|3|每周1,3|周一周三补货|2026-03-04|admin|0");
    ASSERT_EQ(w.cxGrid3->rowCount(), 1) << "a Wednesday lists the Monday and Wednesday reminder";

    // Another day and another operator show what a change rewrites: the operator's name becomes
    // the new one, while the entry date stays 2026-03-04. The 5th is also the day on which the
    // changed reminder falls due.
    s.clock.fixed = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    s.operatorName = QStringLiteral("店长");
    dialogs.drive([&](QDialog& d) {
        auto& modi = dynamic_cast<TF_Sjtxgl_Modi&>(d);
        modi.show();
        EXPECT_EQ(modi.tgoods->text(), QStringLiteral("香蕉"));
        EXPECT_EQ(modi.comFs->currentText(), QStringLiteral("每周提醒"));
        EXPECT_TRUE(modi.chkWeek[0]->isChecked());
        EXPECT_FALSE(modi.chkWeek[1]->isChecked());
        EXPECT_TRUE(modi.chkWeek[2]->isChecked());
        modi.comFs->setCurrentIndex(3);
        // The days start at index 0, so 4 selects the 5th.
        modi.comDay->setCurrentIndex(4);
        modi.findChild<QPushButton*>("btnOK")->click();
        return modi.result();
    });
    w.findChild<QPushButton*>("btnModi")->click();
    EXPECT_EQ(scalar("SELECT tx_fs||'|'||tx_sj||'|'||tx_tjsj||'|'||a_name FROM qvd_tx"), "4|每月05日|2026-03-04|店长");

    // The third round checks that the monthly day is read back into the dialog, and that Esc
    // leaves the reminder in place.
    dialogs.drive([&](QDialog& d) {
        auto& modi = dynamic_cast<TF_Sjtxgl_Modi&>(d);
        modi.show();
        EXPECT_EQ(modi.comDay->currentText(), QStringLiteral("05"));
        EXPECT_FALSE(modi.dayBox->isHidden());
        QTest::keyClick(&modi, Qt::Key_Escape);
        return modi.result();
    });
    w.btnModiClick();
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_tx"), "1");
    w.reject();
}

} // namespace
} // namespace tarv::test
