/*
 * Tests the yearly settlement, which deletes documents up to a chosen date and keeps a summary of
 * them. Each test starts with two audited receipts, one from 2025 and one from 2026, and a clock
 * fixed in December 2026, so the default date takes in exactly the first. The form asks, writes a
 * backup if the box is ticked, then settles, and the tests read the tables, the backup files and
 * the messages afterwards.
 */
#include "foundation/db/backup.h"
#include "foundation/db/dbo.h"
#include "shell/nzjs.h"
#include "shell/xtwh.h"
#include "tests/shell/shell_fixture.h"
#include "ui/grid/grid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tarv;

namespace {

class NzjsTest : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Fixes the proposed date, the latest date allowed and the time in the backup's file name.
        s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5));
        // An audited receipt of last year and one of this year.
        for (const auto& [number, date] : {std::pair{"CJ25120110001", "2025-12-01"}, {"CJ26030110001", "2026-03-01"}}) {
            // Amount 50 and quantity 4 come back in the summary row, so both are plain values that
            // are easy to recognise.
            foundation::execSql(db(), "INSERT INTO qvd_jhd (j_sn, j_jhrq, j_yfje, j_status) VALUES (?, ?, 50, 1)", {number, date});
            foundation::execSql(db(), "INSERT INTO qvd_jhsp (j_sn, g_sn, jh_sl) VALUES (?, 'G1', 4)", {number});
        }
    }

    // Clicks the hub's button and returns the form it showed, or null if another dialog came up.
    // The driver rejects the dialog at once, so the caller gets a closed form and has to show it
    // again.
    shell::TF_Nzjs* openFromHub()
    {
        auto* hub = forms->form<shell::TF_Xtwh>("TF_Xtwh");
        shell::TF_Nzjs* shown = nullptr;
        dialogs.drive([&](QDialog& d) {
            shown = qobject_cast<shell::TF_Nzjs*>(&d);
            return QDialog::Rejected;
        });
        hub->findChild<QPushButton*>("btnNzjs")->click();
        return shown;
    }

    // Matches on the settlement mark in the name, so other files in the folder are not counted.
    QStringList backups() const { return QDir(home()).entryList({"*(数据结算)*.DAT"}); }
};

TEST_F(NzjsTest, OpensFromTheHubOnTheEndOfLastYear)
{
    shell::TF_Nzjs* form = openFromHub();
    ASSERT_NE(form, nullptr);
    form->show();
    EXPECT_EQ(form->windowTitle(), "数据结算");
    // The clock says 2026-12-15, so the end of the previous year is 2025-12-31.
    EXPECT_EQ(form->dateJs->date(), QDate(2025, 12, 31));
    EXPECT_EQ(form->labDele->text(), "将删除： 2025-12-31 及该日期之前的全部数据！");
    form->dateJs->setDate(QDate(2026, 6, 30));
    EXPECT_EQ(form->labDele->text(), "将删除： 2026-06-30 及该日期之前的全部数据！");
    EXPECT_TRUE(form->chkBackup->isChecked());
}

// The date decides what is deleted: the typed date is the one asked about and settled, and one
// after today is refused with the box showing the date it still holds.
TEST_F(NzjsTest, TheTypedDateIsTheOneSettledAndTheBoxShowsIt)
{
    shell::TF_Nzjs form(context());
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.dateJs->setFocus();
    // Typing starts in the year section; the eight digits then run on through month and day
    // without separators.
    form.dateJs->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(form.dateJs, "20261130");
    EXPECT_EQ(form.dateJs->date(), QDate(2026, 11, 30));
    EXPECT_EQ(form.dateJs->text(), "2026-11-30");
    EXPECT_EQ(form.labDele->text(), "将删除： 2026-11-30 及该日期之前的全部数据！");

    // One day after the fixed today, the nearest date that must be refused.
    QTest::keyClicks(form.dateJs, "2026-12-16");
    EXPECT_EQ(form.dateJs->date(), QDate(2026, 11, 30));
    EXPECT_EQ(form.dateJs->text(), "2026-11-30");

    messages.no();
    form.btn_OK->click();
    ASSERT_EQ(messages.questions.size(), 1);
    // The question has to name the date the box shows, because that is what the operator agrees
    // to.
    EXPECT_TRUE(messages.questions[0].contains("结算日期【2026-11-30】")) << messages.questions[0].toStdString();
}

TEST_F(NzjsTest, SettlesAfterTheBackupAndListsTheSummary)
{
    shell::TF_Nzjs form(context());
    form.show();
    messages.yes();
    form.btn_OK->click();

    ASSERT_EQ(backups().size(), 1);
    const QString backup = home() + "/" + backups().first();
    // The name ends in the fixed clock's date and time, 2026-12-15 09:30:05.
    EXPECT_EQ(backups().first(), "超市Tarvane(数据结算)26_12_15_09_30_05.DAT");
    EXPECT_EQ(foundation::checkAccountSetFile(backup), "");
    // The copy still holds what the settlement deleted.
    foundation::Db copy("nzjs_copy");
    // Opened under its own connection name, so the fixture's database stays connected.
    copy.connect(backup);
    EXPECT_EQ(foundation::getScalar(copy, "SELECT count(*) FROM qvd_jhd"), "2");
    copy.disconnect();

    EXPECT_EQ(messages.notices, (QStringList{"备份成功！备份文件保存在：" + backup, "结算完成！"}));
    // Only the receipt dated after 2025-12-31 is left.
    EXPECT_EQ(scalar("SELECT group_concat(j_sn) FROM qvd_jhd"), "CJ26030110001");
    EXPECT_EQ(form.cxGrid1->rowCount(), 1);
    // The deleted receipt lives on as one row: 1 document, quantity 4, amount 50.
    EXPECT_EQ(scalar("SELECT nj_year||'/'||nj_xm||'/'||nj_ds||'/'||nj_sl||'/'||nj_je FROM qvd_nj"), "2025-12-31/采购进货单/1/4.0/50.0");
    EXPECT_TRUE(form.btn_OK->isEnabled());
}

TEST_F(NzjsTest, TheSettlementBackupIsTheOwnersAlone)
{
    // The umask most desktops run with: a file would be readable by everyone.
    const mode_t umaskBefore = ::umask(022);
    shell::TF_Nzjs form(context());
    form.show();
    messages.yes();
    form.btn_OK->click();
    ::umask(umaskBefore);

    // Checked once the umask is back, because a failed ASSERT leaves the test at once and the
    // umask belongs to the whole process.
    ASSERT_EQ(backups().size(), 1);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(home() + "/" + backups().first()).constData(), &st), 0);
    // Under umask 022 a file created with the usual 0666 would end up as 0644, so 0600 has to be
    // set on purpose.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(NzjsTest, ASettledDateIsAskedAgainAndNoStops)
{
    shell::TF_Nzjs form(context());
    form.show();
    // Without the backup the completion message is the only notice, and no file may appear.
    form.chkBackup->setChecked(false);
    messages.yes();
    form.btn_OK->click();
    ASSERT_EQ(messages.notices, QStringList{"结算完成！"});
    EXPECT_TRUE(backups().isEmpty());

    // Cleared so that the checks below see the second run alone.
    messages.notices.clear();
    messages.questions.clear();
    messages.no();
    form.btn_OK->click();
    EXPECT_EQ(messages.questions, QStringList{"2025-12-31日期已经结算过了，还要重新结算吗？"});
    EXPECT_TRUE(messages.notices.isEmpty());
    // Still the one summary row of the first run.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_nj"), "1");
}

TEST_F(NzjsTest, AFailedSettlementSaysSoAndChangesNothing)
{
    shell::TF_Nzjs form(context());
    form.show();
    form.chkBackup->setChecked(false);
    // The trigger makes the database refuse the delete, so the settlement fails midway.
    foundation::execSql(db(), "CREATE TRIGGER boom BEFORE DELETE ON qvd_jhd BEGIN SELECT RAISE(ABORT, 'boom'); END");
    messages.yes();
    form.btn_OK->click();
    ASSERT_EQ(messages.notices.size(), 1);
    EXPECT_TRUE(messages.notices.first().startsWith("数据结算没有完成，数据没有任何改变。")) << messages.notices.first().toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_jhd"), "2");
    // No summary row may remain either, which shows that the whole settlement was undone and not
    // just the delete.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_nj"), "0");
    // The button must be usable again after a failure, so the operator can try once more.
    EXPECT_TRUE(form.btn_OK->isEnabled());
}

} // namespace
