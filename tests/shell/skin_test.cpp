/*
 * Checks what logging in and confirming the skin chooser leave in qvd_skin for admin, and which
 * skin the application then wears. A test seeds the table through storeAdminRows(), drives the
 * dialogs with simulated clicks and keys, and reads the result back through adminRows(). Both
 * parameterised suites log in three times, so a login that added a row would show up as a longer
 * list.
 */
#include "foundation/db/dbo.h"
#include "shell/login.h"
#include "shell/skin.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace tarv;
using foundation::execSql;

namespace {

class SkinTest : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // loginChain() hands out one shared object, so the chain is copied here and put back in
        // TearDown(); otherwise the empty upgradeSchema would stay in place for later tests.
        saved = shell::loginChain();
        shell::loginChain().upgradeSchema = [](foundation::Db&, const foundation::Session&) {};
        setPassword(QStringLiteral("admin"), QStringLiteral("pw"));
    }
    void TearDown() override
    {
        shell::loginChain() = saved;
        ShellFixture::TearDown();
    }

    // The administrator's rows as they are stored, NULL shown as "NULL".
    QStringList adminRows()
    {
        QStringList rows;
        foundation::RowSet rs = foundation::openSelect(
            db(), QStringLiteral("SELECT skin_name FROM qvd_skin WHERE a_name='admin' ORDER BY id"));
        while (rs.next()) rows << (rs.value(0).isNull() ? QStringLiteral("NULL") : rs.value(0).toString());
        return rows;
    }

    // Clears the administrator's rows first, so he then has just the given ones, inserted in list
    // order. nullopt becomes an empty QVariant for a NULL skin_name, and an empty list leaves him
    // without a row.
    void storeAdminRows(const QList<std::optional<QString>>& rows)
    {
        execSql(db(), QStringLiteral("DELETE FROM qvd_skin WHERE a_name='admin'"));
        for (const auto& skin : rows)
            execSql(db(), QStringLiteral("INSERT INTO qvd_skin (skin_name, a_name) VALUES (?, 'admin')"),
                    {skin ? QVariant(*skin) : QVariant()});
    }

    // Shows the dialog without exec(), so the key events are handled inside this call and result()
    // can be read at once. A failed ASSERT leaves only this helper; the calling test goes on.
    void logIn()
    {
        shell::TF_Login login(context());
        login.show();
        login.comAdmin->setCurrentIndex(login.comAdmin->findText(QStringLiteral("admin")));
        QTest::keyClicks(login.tpwd, QStringLiteral("pw"));
        QTest::keyClick(login.tpwd, Qt::Key_F5);
        ASSERT_EQ(login.result(), QDialog::Accepted);
    }

    // Tests set a skin through one call and read it through another, so form() has to return the
    // same TF_Skin throughout a test.
    shell::TF_Skin& chooser() { return *forms->form<shell::TF_Skin>(QStringLiteral("TF_Skin")); }

    shell::LoginChain saved;
};

struct SkinChooserCase {
    const char* name;
    QList<std::optional<QString>> stored; // the administrator's rows before
    const char* inForce;                  // the skin applied before he opens the chooser; nullptr: none yet
    const char* chosen;                   // what the chooser shows, and what confirming stores
};
TARV_PRINTS_AS_NAME(SkinChooserCase)

class SkinChooserTest : public SkinTest, public ::testing::WithParamInterface<SkinChooserCase> {};

TEST_P(SkinChooserTest, ConfirmStoresARealSkinInHisOneRow)
{
    const SkinChooserCase& c = GetParam();
    storeAdminRows(c.stored);
    if (c.inForce) chooser().ChangeSkin(QString::fromLatin1(c.inForce));

    chooser().show();
    EXPECT_EQ(chooser().comSkin->currentText(), QString::fromLatin1(c.chosen));
    QTest::mouseClick(chooser().btnOK, Qt::LeftButton);
    EXPECT_EQ(chooser().result(), QDialog::Accepted);
    EXPECT_EQ(adminRows(), QStringList{QString::fromLatin1(c.chosen)});

    for (int i = 0; i < 3; ++i) logIn();
    EXPECT_EQ(adminRows(), QStringList{QString::fromLatin1(c.chosen)});
    EXPECT_EQ(chooser().currentSkin(), QString::fromLatin1(c.chosen));
}

// An unknown name and a NULL end differently: with Blue in force, Office2019Colorful resolves to
// Blue, but NULL resolves to iMaginary. The name field becomes the test's suffix, so it may hold
// only letters, digits and underscores and must be unique in the suite.
INSTANTIATE_TEST_SUITE_P(Skins, SkinChooserTest, ::testing::Values(
    SkinChooserCase{"known_name", {QStringLiteral("Office2010Silver")}, "Blue", "Office2010Silver"},
    SkinChooserCase{"unknown_name_keeps_the_skin_in_force", {QStringLiteral("Office2019Colorful")}, "Blue", "Blue"},
    SkinChooserCase{"unknown_name_before_any_skin_takes_the_default", {QStringLiteral("Office2019Colorful")}, nullptr,
                "iMaginary"},
    SkinChooserCase{"stored_null_takes_the_default", {std::nullopt}, "Blue", "iMaginary"},
    SkinChooserCase{"null_row_and_a_later_one_fold_into_one", {std::nullopt, QStringLiteral("Black")}, "Blue", "Black"},
    SkinChooserCase{"no_row_yet", {}, "Blue", "iMaginary"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LoginCase {
    const char* name;
    QList<std::optional<QString>> stored;
    QStringList rows; // after three logins
};
TARV_PRINTS_AS_NAME(LoginCase)

class SkinLoginTest : public SkinTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(SkinLoginTest, LoginsKeepOneRow)
{
    storeAdminRows(GetParam().stored);
    for (int i = 0; i < 3; ++i) logIn();
    EXPECT_EQ(adminRows(), GetParam().rows);
}

// Unlike confirming the chooser, logging in leaves an unknown name in the table as it is, while
// NULL and empty entries turn into iMaginary. The rows NULL, iMaginary, NULL shrink to one
// iMaginary.
INSTANTIATE_TEST_SUITE_P(Skins, SkinLoginTest, ::testing::Values(
    LoginCase{"stored_null", {std::nullopt}, {"iMaginary"}},
    LoginCase{"stored_empty", {QString()}, {"iMaginary"}},
    LoginCase{"null_rows_left_by_earlier_logins", {std::nullopt, QStringLiteral("iMaginary"), std::nullopt},
              {"iMaginary"}},
    LoginCase{"unknown_name_is_kept", {QStringLiteral("Office2019Colorful")}, {"Office2019Colorful"}},
    LoginCase{"known_name", {QStringLiteral("Black")}, {"Black"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkinTest, LoginWithAnUnknownStoredNameKeepsTheLookInForce)
{
    storeAdminRows({QStringLiteral("Office2019Colorful")});
    chooser().ChangeSkin(QStringLiteral("Blue"));
    // Taken after Blue is applied, so this is the sheet the login has to leave alone.
    const QString look = qApp->styleSheet();
    logIn();
    EXPECT_EQ(chooser().currentSkin(), QStringLiteral("Blue"));
    EXPECT_EQ(qApp->styleSheet(), look);
}

} // namespace
