/*
 * Drives the receipt settings form by keyboard and compares the qvd_posprint table before and
 * after. The caller's name is put into the session before the form is opened, because it decides
 * whether printing after payment can be chosen. F5 saves and Escape leaves without saving.
 */
#include "tests/members/members_fixture.h"

#include "members/members.h"
#include "members/posprinset.h"
#include "shell/formregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace tarv::test {
namespace {

using namespace members;

class PosPrinSetTest : public MembersFixture {
protected:
    void SetUp() override
    {
        MembersFixture::SetUp();
        registerMemberForms();
        forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
    }
    void TearDown() override
    {
        // The forms go before the session and database they were built over.
        forms.reset();
        MembersFixture::TearDown();
    }
    TF_PosPrinSet& open(const char* caller)
    {
        // Set before the form is fetched and shown, so that the form sees it when it opens.
        s.formCaller = QLatin1String(caller);
        auto* d = forms->form<TF_PosPrinSet>(QStringLiteral("TF_PosPrinSet"));
        d->show();
        return *d;
    }
    std::unique_ptr<shell::FormRegistry> forms;
};

// A row from before the width was kept shows 58mm; the save leaves one row with what was shown.
TEST_F(PosPrinSetTest, AnEmptyWidthShows58mmAndASaveLeavesOneRow)
{
    foundation::execSql(db(), QStringLiteral("DELETE FROM qvd_posprint"));
    // Two equal rows without a width, with spaces in the title, so that one save has to fill, trim
    // and merge.
    for (int i = 0; i < 2; ++i)
        foundation::execSql(db(), QStringLiteral("INSERT INTO qvd_posprint (pp_zjdy, pp_bt1, pp_fs, pp_kd, pp_bzxx) VALUES (1, ' 小店 ', '2', NULL, 1)"));
    TF_PosPrinSet& d = open("posxs");
    EXPECT_EQ(d.comKd->currentText(), QStringLiteral("58mm"));
    EXPECT_TRUE(d.pp_zjdy->isEnabled());
    EXPECT_TRUE(d.pp_zjdy->isChecked());
    EXPECT_EQ(d.pp_fs->value(), 2);
    // The list index itself is stored, so the second entry is saved as pp_kd 1.
    d.comKd->setCurrentIndex(1);
    d.pp_jz1->setText(QStringLiteral(" 谢谢惠顾 "));
    QTest::keyClick(&d, Qt::Key_F5);
    EXPECT_EQ(messages.notices.value(0), QStringLiteral("保存成功！"));
    EXPECT_EQ(count(QStringLiteral("qvd_posprint")), 1);
    // Both texts come back trimmed. pp_khs and pp_dyfs were not inserted above, yet must hold 5
    // and 0; a NULL in any column would blank the whole string.
    EXPECT_EQ(scalar(QStringLiteral("SELECT pp_zjdy||'/'||pp_bt1||'/'||pp_jz1||'/'||pp_fs||'/'||pp_kd||'/'||pp_khs||'/'||pp_bzxx||'/'||pp_dyfs FROM qvd_posprint")),
              QStringLiteral("1/小店/谢谢惠顾/2/1/5/1/0"));
    const ReceiptSettings r = loadReceiptSettings(db());
    EXPECT_EQ(r.kd, 1);
}

TEST_F(PosPrinSetTest, OpenedFromTheMemberListThePrintAfterPaymentIsOff)
{
    // The ids are compared rather than the contents, so even replacing the rows with equal ones
    // would be noticed.
    const QString before = scalar(QStringLiteral("SELECT group_concat(id) FROM qvd_posprint"));
    TF_PosPrinSet& d = open("hygl");
    EXPECT_FALSE(d.pp_zjdy->isEnabled());
    EXPECT_EQ(d.pp_fs->maximum(), 9);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(id) FROM qvd_posprint")), before);
}

} // namespace
} // namespace tarv::test
