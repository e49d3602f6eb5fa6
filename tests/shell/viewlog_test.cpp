#include "shell/desk.h"
#include "shell/viewlog.h"
#include "shell/xtwh.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tarv;

namespace {

// Serves the log tests as well as the hub tests, which need the same switch to a clerk with few
// rights.
class ViewLogFixture : public test::ShellFixture {
protected:
    // Times are text such as 2026-03-09 00:00:00, where alphabetical order is also order in time.
    void addLog(const QString& time, const QString& name, const QString& note)
    {
        foundation::execSql(db(), QStringLiteral("INSERT INTO qvd_log (log_time, a_name, log_note) VALUES (?, ?, ?)"),
                            {time, name, note});
    }
    static QString at(const QDate& day, const char* time)
    {
        // Keeps the day and clock time in the form addLog expects, for tests that count from
        // today.
        return day.toString(QStringLiteral("yyyy-MM-dd ")) + QString::fromLatin1(time);
    }
    // Counts the whole table, whatever period or text a form is showing.
    int logRows() { return scalar(QStringLiteral("SELECT count(*) FROM qvd_log")).toInt(); }
    // The notes the list statement finds, in the order listed.
    QString found(const char* from, const char* to, const QString& text)
    {
        // Runs the statement without a form, so a failure here points at the SQL and not at the
        // fields that feed it.
        const foundation::SqlCondition list = shell::logListStatement(QDate::fromString(QString::fromLatin1(from), Qt::ISODate),
                                                                      QDate::fromString(QString::fromLatin1(to), Qt::ISODate), text);
        foundation::RowSet rs = foundation::openSelect(db(), list.text, list.values);
        QStringList notes;
        while (rs.next()) notes << rs.text(QStringLiteral("log_note"));
        return notes.join(u'|');
    }
    // A clerk's role holding exactly these qtcz rights.
    void beClerk(std::initializer_list<int> rights)
    {
        // The role is stored in the database, while the operator is changed just in the session;
        // forms created afterwards see both.
        setRole(QStringLiteral("200001"), QStringLiteral("qtcz"), rights);
        s.operatorRoleNo = QStringLiteral("200001");
        s.operatorNo = QStringLiteral("200009");
        s.operatorName = QStringLiteral("小王");
    }
};

struct SearchCase {
    const char* name;
    const char* from;
    const char* to;
    const char* text;
    const char* notes; // found, newest first
};
TARV_PRINTS_AS_NAME(SearchCase)

class ViewLogSearchTest : public ViewLogFixture, public ::testing::WithParamInterface<SearchCase> {
protected:
    void SetUp() override
    {
        ViewLogFixture::SetUp();
        // The rows sit on the edges of 9 and 10 March: one second before the first day, its first
        // second, the last second of the second day, and the midnight after it. An error of one
        // second at either end changes the result.
        addLog(QStringLiteral("2026-03-08 23:59:59"), QStringLiteral("admin"), QStringLiteral("day before"));
        addLog(QStringLiteral("2026-03-09 00:00:00"), QStringLiteral("张三"), QStringLiteral("保存采购进货单CJ001"));
        addLog(QStringLiteral("2026-03-10 12:00:00"), QStringLiteral("admin"), QStringLiteral("审核销售单XS002 by 张三"));
        addLog(QStringLiteral("2026-03-10 23:59:59"), QStringLiteral("李四"), QStringLiteral("Login"));
        addLog(QStringLiteral("2026-03-11 00:00:00"), QStringLiteral("张三"), QStringLiteral("day after"));
    }
};

TEST_P(ViewLogSearchTest, PeriodAndTextChooseTheRows)
{
    const SearchCase& c = GetParam();
    EXPECT_EQ(found(c.from, c.to, QString::fromUtf8(c.text)), QString::fromUtf8(c.notes));
}

// 张三 is found as operator in one row and inside the note of another. CJ_01 would match CJ001 if
// the underscore kept its LIKE meaning, so finding nothing shows it is escaped. The quoted text
// finds nothing for a similar reason: it is searched for as it stands and never becomes part of
// the statement.
INSTANTIATE_TEST_SUITE_P(ViewLog, ViewLogSearchTest, ::testing::Values(
    SearchCase{"whole_first_and_last_day", "2026-03-09", "2026-03-10", "", "Login|审核销售单XS002 by 张三|保存采购进货单CJ001"},
    SearchCase{"one_day", "2026-03-10", "2026-03-10", "", "Login|审核销售单XS002 by 张三"},
    SearchCase{"operator_or_note", "2026-03-09", "2026-03-10", "张三", "审核销售单XS002 by 张三|保存采购进货单CJ001"},
    SearchCase{"note_letter_case_ignored", "2026-03-09", "2026-03-10", "login", "Login"},
    SearchCase{"text_trimmed", "2026-03-09", "2026-03-10", "  CJ001 ", "保存采购进货单CJ001"},
    SearchCase{"underscore_is_no_wildcard", "2026-03-09", "2026-03-10", "CJ_01", ""},
    SearchCase{"quote_stays_a_value", "2000-01-01", "9999-12-31", "' OR 1=1 --", ""},
    SearchCase{"all_time", "2000-01-01", "9999-12-31", "day", "day after|day before"}),
    [](const auto& info) { return std::string(info.param.name); });

using ViewLogFormTest = ViewLogFixture;

TEST_F(ViewLogFormTest, OpensOnThisMonthAndSearchesByMenuAndKeys)
{
    const QDate today = QDate::currentDate();
    // Ten days before the first of the month is at least ten days ago on any date, so this row
    // stays out of both this month and the last seven days.
    addLog(at(QDate(today.year(), today.month(), 1).addDays(-10), "23:59:59"), QStringLiteral("admin"), QStringLiteral("last month"));
    // The first second that LastSevenDays still covers; the row after it lies one second earlier
    // and must be left out.
    addLog(at(today.addDays(-7), "00:00:00"), QStringLiteral("admin"), QStringLiteral("seven days ago"));
    addLog(at(today.addDays(-8), "23:59:59"), QStringLiteral("admin"), QStringLiteral("eight days ago"));
    addLog(at(today, "08:00:00"), QStringLiteral("张三"), QStringLiteral("today"));

    shell::TF_ViewLog form(context());
    // Showing the form has to empty this field; otherwise the first list would be filtered by an
    // old text.
    form.tkey->setText(QStringLiteral("left from before"));
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("查看日志"));
    EXPECT_EQ(form.period->from(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(form.period->to(), today);
    EXPECT_TRUE(form.tkey->text().isEmpty());
    // The number depends on the day the test runs: on the 3rd only today's row is in this month,
    // on the 20th three rows are. The bare date sorts before the same date with a time, so
    // midnight of the first is counted.
    const int thisMonth = scalar(QStringLiteral("SELECT count(*) FROM qvd_log WHERE log_time>=?"),
                                 {QDate(today.year(), today.month(), 1).toString(Qt::ISODate)}).toInt();
    EXPECT_EQ(form.cxGrid1->rowCount(), thisMonth);
    EXPECT_EQ(form.cxGrid1->footerText(QStringLiteral("log_time")), QStringLiteral("记录数：") + QString::number(thisMonth));
    EXPECT_FALSE(form.btnClear->isHidden());

    // Choosing a period searches at once, with no key or button needed.
    form.period->choose(ui::Period::LastSevenDays);
    EXPECT_EQ(form.cxGrid1->rowCount(), 2);
    EXPECT_EQ(form.cxGrid1->row(0).text(QStringLiteral("log_note")), QStringLiteral("today"));
    EXPECT_EQ(form.cxGrid1->row(1).text(QStringLiteral("log_note")), QStringLiteral("seven days ago"));

    form.period->choose(ui::Period::AllTime);
    EXPECT_EQ(form.cxGrid1->rowCount(), 4);
    // Setting the text alone does not search; F2 does, and so does Return below. 张三 is found here
    // as the operator.
    form.tkey->setText(QStringLiteral("张三"));
    QTest::keyClick(form.tkey, Qt::Key_F2);
    EXPECT_EQ(form.cxGrid1->rowCount(), 1);
    form.tkey->setText(QStringLiteral("days ago"));
    QTest::keyClick(form.tkey, Qt::Key_Return);
    EXPECT_EQ(form.cxGrid1->rowCount(), 2);

    QTest::keyClick(form.tkey, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

struct ClearCase {
    const char* name;
    bool right;        // qtcz 14
    bool narrowPeriod; // a day with one of the rows, else a day with none
    const char* text;  // searched before the clear
    // Queued before the clear, in the order the questions come; empty where no question is
    // expected.
    std::vector<ui::Answer> answers;
    const char* notice;   // nullptr: none
    const char* question; // nullptr: none
    int rowsLeft;
};
TARV_PRINTS_AS_NAME(ClearCase)

class ViewLogClearTest : public ViewLogFixture, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ViewLogClearTest, ClearsTheWholeLogOrNothing)
{
    const ClearCase& c = GetParam();
    addLog(QStringLiteral("2026-03-09 10:00:00"), QStringLiteral("admin"), QStringLiteral("保存"));
    addLog(QStringLiteral("2026-03-10 10:00:00"), QStringLiteral("张三"), QStringLiteral("审核"));
    // Lies outside any period used here, so it disappears only if the clear ignores the period.
    addLog(QStringLiteral("2025-01-01 10:00:00"), QStringLiteral("张三"), QStringLiteral("登录"));
    // Both clerks hold right 13, so right 14 alone makes the difference.
    if (c.right) beClerk({13, 14});
    else beClerk({13});
    for (ui::Answer a : c.answers) messages.answer(a);

    shell::TF_ViewLog form(context());
    form.show();
    EXPECT_EQ(form.btnClear->isHidden(), !c.right);
    // The 10th has the row noted 审核, the 11th has none, which gives an empty list over a table
    // that is not empty.
    const QDate day(2026, 3, c.narrowPeriod ? 10 : 11);
    form.period->setRange({day, day});
    form.tkey->setText(QString::fromUtf8(c.text));
    // Fills the list before the clear, because the clear looks at what is listed to decide whether
    // there is anything to do.
    form.search();

    // Without the right the button is hidden; its handler still refuses.
    form.btnClearClick();
    EXPECT_EQ(messages.notices, c.notice ? QStringList{QString::fromUtf8(c.notice)} : QStringList{});
    EXPECT_EQ(messages.questions, c.question ? QStringList{QString::fromUtf8(c.question)} : QStringList{});
    EXPECT_EQ(logRows(), c.rowsLeft);
    // No search follows the clear in this test, so the form itself must have refreshed its list.
    if (c.rowsLeft == 0) {
        EXPECT_EQ(form.cxGrid1->rowCount(), 0);
    }
}

const char* clearQuestion = "将清除所有日志，并不能恢复，确认清除吗？";

// In the last case the list shows one row of three, yet a yes removes all three. With an empty
// list nothing is asked and the three rows stay, although the right is there.
INSTANTIATE_TEST_SUITE_P(ViewLog, ViewLogClearTest, ::testing::Values(
    ClearCase{"without_right_refused", false, true, "", {}, "您没有权限进行清除日志！", nullptr, 3},
    ClearCase{"empty_list_does_nothing", true, false, "", {}, nullptr, nullptr, 3},
    ClearCase{"no_keeps_the_log", true, true, "", {ui::Answer::No}, nullptr, clearQuestion, 3},
    ClearCase{"narrow_period_and_text_still_clear_all", true, true, "张三", {ui::Answer::Yes}, nullptr, clearQuestion, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The hub's buttons: a stand-in dialog under the form's class shows whether the button opened it.
struct HubCase {
    const char* name;
    const char* control;
    const char* role;            // "100001" or a clerk's role holding `rights`
    std::vector<int> rights;     // qtcz; {0}: every right
    bool warehouseBound;         // operators bound to warehouses, and no warehouse lists this one
    const char* notice;          // nullptr: the form opens
};
TARV_PRINTS_AS_NAME(HubCase)

class XtwhGateTest : public ViewLogFixture, public ::testing::WithParamInterface<HubCase> {
protected:
    void TearDown() override
    {
        // The shell's own forms come back; the others were never registered.
        if (!standIn_.isEmpty()) shell::FormRegistry::remove(standIn_);
        shell::registerShellForms();
        ViewLogFixture::TearDown();
    }
    QString standIn_;
};

const char* adminOnly = "只有系统管理员才能使用此功能！";

TEST_P(XtwhGateTest, RefusesOrOpensTheForm)
{
    const HubCase& c = GetParam();
    const shell::HubEntry* entry = shell::findHubEntry(QString::fromLatin1(c.control));
    ASSERT_NE(entry, nullptr);
    standIn_ = QString::fromLatin1(entry->form);
    // The name is copied into the factory, which therefore does not depend on the test object. It
    // also becomes the object name, the string expected in dialogs.shown when the form opens.
    shell::FormRegistry::add(standIn_, [name = standIn_](const shell::FormContext& fc) -> QDialog* {
        auto* d = new QDialog(fc.parent);
        d->setObjectName(name);
        return d;
    });
    // For role 100001 the session is left as the fixture set it up, and no rights are written at
    // all.
    if (QString::fromLatin1(c.role) != QLatin1String("100001")) {
        setRole(QStringLiteral("200001"), QStringLiteral("qtcz"), {});
        // One character per right, with right p at index p - 1: {13} sets index 12. A 0 in the
        // list fills the whole string with ones. It is written straight to the role row, over the
        // empty rights setRole stored.
        QString rights(64, u'0');
        for (int p : c.rights) {
            if (p == 0) rights.fill(u'1');
            else rights[p - 1] = u'1';
        }
        foundation::execSql(db(), QStringLiteral("UPDATE qvd_role SET qtcz=? WHERE r_sn='200001'"), {rights});
        s.operatorRoleNo = QStringLiteral("200001");
        s.operatorNo = QStringLiteral("200009");
    }
    if (c.warehouseBound) s.operatorWarehouseBound = QStringLiteral("1");
    // Closes whatever opens at once; the test only needs to know that it opened.
    dialogs.drive([](QDialog&) { return QDialog::Accepted; });

    auto* hub = forms->form<shell::TF_Xtwh>(QStringLiteral("TF_Xtwh"));
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->windowTitle(), QStringLiteral("系统维护"));
    // Entries of the branch menu are actions, the others push buttons, so they are found and
    // triggered in different ways.
    if (entry->branchMenu) {
        auto* action = hub->findChild<QAction*>(QString::fromLatin1(c.control));
        ASSERT_NE(action, nullptr);
        // Enabled even for a clerk who will be refused: the hub checks the right on the click and
        // explains with a notice. A disabled entry means its form is not registered.
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
    } else {
        auto* button = hub->findChild<QPushButton*>(QString::fromLatin1(c.control));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(entry->caption));
        EXPECT_TRUE(button->isEnabled());
        button->click();
    }

    if (c.notice) {
        EXPECT_EQ(messages.notices, QStringList{QString::fromUtf8(c.notice)});
        EXPECT_TRUE(dialogs.shown.isEmpty());
    } else {
        EXPECT_TRUE(messages.notices.isEmpty());
        EXPECT_EQ(dialogs.shown, QStringList{standIn_});
    }
}

// Backup hangs on right 12 alone: the clerk with 13 and 15 to 18 is refused, the one with just 12
// gets in. Labels are refused even with every right when the operator is bound to warehouses but
// listed in none. The entries for the administrator ignore rights altogether and go by the role,
// while password and skin open for a clerk with no rights and no warehouse.
INSTANTIATE_TEST_SUITE_P(Xtwh, XtwhGateTest, ::testing::Values(
    HubCase{"backup_refused", "btnBackup", "200001", {13, 15, 16, 17, 18}, false, "您没有权限进行备份/恢复数据库！"},
    HubCase{"backup_opens", "btnBackup", "200001", {12}, false, nullptr},
    HubCase{"report_design_refused", "btnBbsj", "200001", {12}, false, "您没有权限进行报表设计！"},
    HubCase{"log_refused", "btnViewLog", "200001", {14}, false, "您没有权限进行查看日志！"},
    HubCase{"log_opens", "btnViewLog", "200001", {13}, false, nullptr},
    HubCase{"opening_stock_refused", "btnQcjz", "200001", {}, false, "您没有权限进行期初建账！"},
    HubCase{"account_sets_refused", "btnZtgl", "200001", {}, false, "您没有权限进行帐套管理！"},
    HubCase{"labels_refused", "btnTmdy", "200001", {}, false, "您没有权限进行条码打印！"},
    HubCase{"labels_refused_when_bound_to_no_warehouse", "btnTmdy", "200001", {0}, true, "您没有权限进行条码打印！"},
    HubCase{"clearing_admin_only_despite_every_right", "btnSjql", "200001", {0}, false, adminOnly},
    HubCase{"settlement_admin_only_despite_every_right", "btnNzjs", "200001", {0}, false, adminOnly},
    HubCase{"roles_admin_only_despite_every_right", "btnRole", "200001", {0}, false, adminOnly},
    HubCase{"branch_export_admin_only", "actFdExport", "200001", {0}, false, adminOnly},
    HubCase{"clearing_opens_for_administrator_role", "btnSjql", "100001", {}, false, nullptr},
    HubCase{"branch_name_opens_for_administrator_role", "actFdsz", "100001", {}, false, nullptr},
    HubCase{"account_sets_open_for_administrator_role", "btnZtgl", "100001", {}, false, nullptr},
    HubCase{"password_opens_without_rights", "btnPwdModi", "200001", {}, true, nullptr},
    HubCase{"skin_opens_without_rights", "btnSkin", "200001", {}, true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

using XtwhTest = ViewLogFixture;

TEST_F(XtwhTest, ButtonWaitsForItsFormAndBranchMenuStaysHidden)
{
    shell::FormRegistry::remove(QStringLiteral("TF_Backup"));
    shell::TF_Xtwh hub(context());
    auto* backup = hub.findChild<QPushButton*>(QStringLiteral("btnBackup"));
    ASSERT_NE(backup, nullptr);
    EXPECT_FALSE(backup->isEnabled());
    // Qt ignores click() on a disabled button, so neither a notice nor a dialog may appear.
    backup->click();
    EXPECT_TRUE(messages.notices.isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // The form is registered after the hub was built. The button becomes usable because showing
    // the hub looks at the registry again.
    shell::FormRegistry::add(QStringLiteral("TF_Backup"), [](const shell::FormContext& fc) -> QDialog* { return new QDialog(fc.parent); });
    hub.show();
    EXPECT_TRUE(backup->isEnabled());
    shell::FormRegistry::remove(QStringLiteral("TF_Backup"));

    // isHidden() is asked after show(), so it tells that this button was hidden on purpose and not
    // merely because its window was not visible yet.
    EXPECT_TRUE(hub.btnFdgl->isHidden());
    EXPECT_EQ(hub.btnFdgl->text(), QStringLiteral("分店管理"));
}

} // namespace
