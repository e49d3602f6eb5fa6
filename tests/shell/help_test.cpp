// The tip of the day and the help hub: which tip each day starts with, paging round, the start-up
// switch however the window is left, and the hub's local help page and its buttons.
#include "tests/shell/shell_fixture.h"

#include "foundation/db/dbo.h"
#include "shell/mryt.h"
#include "shell/rjbz.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace tarv::test {

using namespace shell;

namespace {

class HelpTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        s.clock.fixed = QDateTime(QDate(2026, 3, 9), QTime(9, 0));
        tipIds = scalar("SELECT group_concat(id) FROM (SELECT id FROM qvd_mryt ORDER BY id)").split(',');
    }
    // The shown tip's position among the tips, 1-based.
    int shownTip(TF_Mryt& form) { return int(tipIds.indexOf(QString::number(form.shownId()))) + 1; }
    int activate()
    {
        auto* form = forms->form<TF_Mryt>("TF_Mryt");
        form->FormActivate();
        return shownTip(*form);
    }
    QStringList tipIds;
};

TEST_F(HelpTest, EachDayStartsWithTheNextTipInTurn)
{
    ASSERT_GE(tipIds.size(), 3);
    // The first tip's date is neither empty nor today: the second is shown, then the third, then
    // the second again, since the tip shown last goes to the end of the turn.
    EXPECT_EQ(activate(), 2);
    EXPECT_EQ(activate(), 3);
    EXPECT_EQ(activate(), 2);
    EXPECT_EQ(scalar("SELECT group_concat(mr_state, '') FROM (SELECT mr_state FROM qvd_mryt ORDER BY id LIMIT 3)"), "010");
    EXPECT_EQ(scalar("SELECT mr_rq FROM qvd_mryt WHERE id=?", {tipIds[1]}), "2026-03-09");
    // A tip marked today with an empty-dated one before it: the first in the order stays.
    execSql(db(), "UPDATE qvd_mryt SET mr_rq='' WHERE id=?", {tipIds[0]});
    EXPECT_EQ(activate(), 1);
}

TEST_F(HelpTest, PagingWrapsRoundBothWays)
{
    auto* form = forms->form<TF_Mryt>("TF_Mryt");
    form->FormActivate();
    form->btnPriorClick();
    EXPECT_EQ(shownTip(*form), 1);
    form->btnPriorClick();
    EXPECT_EQ(shownTip(*form), int(tipIds.size()));
    form->btnNextClick();
    EXPECT_EQ(shownTip(*form), 1);
    EXPECT_EQ(form->labTip->text(), scalar("SELECT mr_ts FROM qvd_mryt WHERE id=?", {tipIds[0]}));
}

TEST_F(HelpTest, TheStartSwitchFollowsTheBoxHoweverTheWindowIsLeft)
{
    auto* form = forms->form<TF_Mryt>("TF_Mryt");
    for (const auto& [leave, expected] : {std::pair{0, "0"}, std::pair{1, "1"}, std::pair{2, "0"}}) {
        form->show();
        EXPECT_EQ(form->chkStart->isChecked(), scalar("SELECT t_mryt FROM qvd_txdisp") == "1");
        form->chkStart->setChecked(expected == std::string("1"));
        if (leave == 0) QTest::keyClick(form, Qt::Key_Escape);
        else if (leave == 1) QTest::mouseClick(form->btnExit, Qt::LeftButton);
        else form->close();
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(scalar("SELECT t_mryt FROM qvd_txdisp"), expected) << leave;
    }
}

TEST_F(HelpTest, TheHubShowsTheLocalHelpPageAgainEachTime)
{
    auto* hub = forms->form<TF_Rjbz>("TF_Rjbz");
    QFile::remove(dm->folder().file("readme.htm"));
    hub->show();
    EXPECT_TRUE(hub->Web1->toPlainText().contains("找不到帮助文件"));
    EXPECT_FALSE(hub->PageControl1->isTabVisible(1));
    hub->close();

    QFile page(dm->folder().file("readme.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><p>本店帮助</p></body></html>");
    page.close();
    hub->PageControl1->setCurrentIndex(1);
    hub->show();
    EXPECT_EQ(hub->PageControl1->currentIndex(), 0);
    EXPECT_TRUE(hub->Web1->toPlainText().contains("本店帮助"));
    EXPECT_TRUE(hub->btn_Sjtx->isVisible());
    // Support would be the maker's web site, which there is none of.
    EXPECT_FALSE(hub->btn_Jszc->isVisible());

    int shown = 0;
    dialogs.drive([&](QDialog& d) {
        if (d.objectName() == "TF_Mryt" || d.objectName() == "TF_About") ++shown;
        if (auto* about = dynamic_cast<TF_About*>(&d)) {
            about->show();
            EXPECT_FALSE(about->homeUrl->isVisible());
        }
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(hub->btn_Mryt, Qt::LeftButton);
    QTest::mouseClick(hub->btn_About, Qt::LeftButton);
    EXPECT_EQ(shown, 2);
    QTest::keyClick(hub, Qt::Key_Escape);
    EXPECT_FALSE(hub->isVisible());
}

} // namespace
} // namespace tarv::test
