/*
 * Checks the system settings against a test database: loading, validating, saving and resetting
 * them, then the form and the test mail that use them. Some tests change a loaded settings value
 * and pass it to the save function, while others drive the form's widgets and handlers; results
 * are mostly read back by SQL. Answers to questions are queued in messages before the call that
 * asks, and the questions and notices raised are read from it afterwards. The cached settings s
 * are reloaded by hand after a direct save or reset, but must already be current after a save
 * through the form.
 */
#include "foundation/db/dbo.h"
#include "foundation/posting/accounts.h"
#include "foundation/services/oplog.h"
#include "foundation/services/settings.h"
#include "platform/secrets/secrets.h"
#include "shell/mainform.h"
#include "shell/xtcs.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named.h"
#include "tests/support/smtpserver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tarv;
using foundation::execSql;

namespace {

class XtcsTest : public test::ShellFixture {
protected:
    // An UPDATE touches only rows that already exist, so the base set-up has to run before the two
    // statements here.
    void SetUp() override
    {
        ShellFixture::SetUp();
        // A stamp the upgrade left and a mark of the last report: both must be seen to survive or change.
        execSql(db(), "UPDATE qvd_xtcs SET cs_employdate='2021-06-01', cs_tmscff=1, cs_posblur=1");
        // A date that is not empty tells the two outcomes apart: a refused save leaves it, a
        // completed one clears it.
        execSql(db(), "UPDATE qvd_email SET e_date='2026-03-01'");
    }

    // Starting from the stored values lets a test change only the fields it is about and keep the
    // rest as the database has them.
    shell::SystemSettings loaded() { return shell::loadSystemSettings(db()); }

    // Goes straight to the save function without a form, so a refusal comes back in the outcome
    // and not as a notice.
    shell::SettingsSaveOutcome save(const shell::SystemSettings& v)
    {
        ui::MessagePrompter ask;
        return shell::saveSystemSettings(db(), v, ask);
    }

    // Showing the form again after a close loads the stored values afresh, so edits dropped with
    // Escape do not come back. Tests that reopen it take the returned pointer anew.
    shell::TF_Xtcs* openForm()
    {
        auto* form = forms->form<shell::TF_Xtcs>("TF_Xtcs");
        form->show();
        return form;
    }

    // Uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns a
    // value. A wrong name is therefore recorded and null is returned, so a caller that must go on
    // needs its own ASSERT.
    template <class W> W* child(QWidget* form, const char* name)
    {
        W* w = form->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // A line counts as finished once received plus jh_qxsl reaches the ordered quantity. With
    // jh_qxsl at 0, a line of 4 with 1 received is 3 short; the second reset test closes such a
    // line by setting jh_qxsl to 3.
    void addReceiptLine(const char* number, double qty, double received)
    {
        execSql(db(), "INSERT INTO qvd_jhsp (j_sn, g_sn, jh_sl, jh_rksl, jh_qxsl) VALUES (?, 'G1', ?, ?, 0)", {number, qty, received});
    }
    // The sales counterpart uses goods G2 where receipts use G1, so a refusal text shows which
    // table it was built from.
    void addSalesLine(const char* number, double qty, double issued)
    {
        execSql(db(), "INSERT INTO qvd_lsxssp (gl_djh, g_sn, ls_sl, ls_cksl, ls_qxsl) VALUES (?, 'G2', ?, ?, 0)", {number, qty, issued});
    }
};

// ---------------------------------------------------------------- refusals

struct SettingsRefusalCase {
    const char* name;
    // Makes a single change to settings that already hold a complete mailbox, so the refusal can
    // be put down to that change.
    std::function<void(shell::SystemSettings&)> spoil;
    // Held as UTF-8 and compared whole, line breaks included; a change of wording in the program
    // has to be repeated here.
    const char* message;
};
TARV_PRINTS_AS_NAME(SettingsRefusalCase)

class XtcsRefusal : public XtcsTest, public ::testing::WithParamInterface<SettingsRefusalCase> {};

// A refusal must leave no partial write. Three values act as probes: cs_xsws would become 4
// instead of 2, e_lx would become 1 instead of 0, and e_date would be cleared.
TEST_P(XtcsRefusal, IsShownAndNothingIsWritten)
{
    shell::SystemSettings v = loaded();
    v.e_lx = 1;
    v.e_email = "owner@example.com";
    v.e_smtp = "smtp.example.com";
    v.e_sqpwd = "code";
    v.set("cs_xsws", 4);
    // Runs last so that it can overwrite the mailbox fields filled in just above.
    GetParam().spoil(v);

    const shell::SettingsSaveOutcome r = save(v);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.refusal, QString::fromUtf8(GetParam().message));
    EXPECT_EQ(scalar("SELECT cs_xsws FROM qvd_xtcs"), "2");
    EXPECT_EQ(scalar("SELECT e_date FROM qvd_email"), "2026-03-01");
    EXPECT_EQ(scalar("SELECT e_lx FROM qvd_email"), "0");
}

// Text made only of spaces counts as blank. The address with a line break still has its @ and its
// dot, so only the line-break check can refuse it; in a mail, the part after the break would start
// a header of its own. An empty server gets the message about missing input and "smtp" the one
// about a wrong server, so the blank check has to come before the dot check.
INSTANTIATE_TEST_SUITE_P(
    Xtcs, XtcsRefusal,
    ::testing::Values(
        SettingsRefusalCase{"company_name_blank", [](auto& v) { v.c_name = "  "; }, "公司信息必须填写！"},
        SettingsRefusalCase{"short_name_blank", [](auto& v) { v.c_jc.clear(); }, "公司信息必须填写！"},
        SettingsRefusalCase{"scale_decimals_above_three", [](auto& v) { v.pos_djws = 4; },
                    "POS金额小数位数、POS单价小数位数、\r\n\r\nPOS重量小数位数，不能超过3位"},
        SettingsRefusalCase{"equal_prefixes", [](auto& v) { v.pos_jsqz = v.pos_jzqz; }, "计重前缀和计数前缀不能相同！"},
        SettingsRefusalCase{"address_blank", [](auto& v) { v.e_email = " "; }, "邮箱地址必须输入！"},
        SettingsRefusalCase{"address_without_at", [](auto& v) { v.e_email = "owner.example.com"; }, "邮箱地址不对，请重新输入！"},
        SettingsRefusalCase{"address_without_dot", [](auto& v) { v.e_email = "owner@example"; }, "邮箱地址不对，请重新输入！"},
        SettingsRefusalCase{"address_with_line_break", [](auto& v) { v.e_email = "owner@example.com\r\nBcc: x@evil.test"; },
                    "邮箱完整地址中不能有换行！"},
        SettingsRefusalCase{"server_with_line_break", [](auto& v) { v.e_smtp = "smtp.example.com\nx"; }, "SMTP邮件服务器中不能有换行！"},
        SettingsRefusalCase{"own_mailbox_without_server", [](auto& v) { v.e_smtp.clear(); }, "SMTP邮件服务器和邮箱授权密码必须输入！"},
        SettingsRefusalCase{"own_mailbox_without_code", [](auto& v) { v.e_sqpwd = " "; }, "SMTP邮件服务器和邮箱授权密码必须输入！"},
        SettingsRefusalCase{"server_without_dot", [](auto& v) { v.e_smtp = "smtp"; }, "SMTP邮件服务器不正确，请重新输入！"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- goods-in and goods-out

struct SwitchCase {
    const char* name;
    // Serves both as the column name in SQL and as the key given to SystemSettings::set.
    const char* column;
    // Also decides whether addUnfinished writes receipt lines or sales lines.
    const char* table;
    // The quantity column that a save with the switch off fills up.
    const char* received;
    const char* refusal;
};
TARV_PRINTS_AS_NAME(SwitchCase)

class XtcsStockSwitch : public XtcsTest, public ::testing::WithParamInterface<SwitchCase> {
protected:
    // The first line is complete at 5 of 5 and the second stands at 1 of 4. The refusal must pass
    // over the first and name the second, and the order matters because receivedOfLast reads the
    // newest row.
    void addUnfinished()
    {
        // Converted to a QString so that the texts are compared; == on two char pointers would
        // compare addresses.
        if (QString::fromLatin1(GetParam().table) == "qvd_jhsp") {
            addReceiptLine("CJ26030110001", 5, 5);
            addReceiptLine("CJ26030110002", 4, 1);
        } else {
            addSalesLine("XS26030110001", 5, 5);
            addSalesLine("XS26030110002", 4, 1);
        }
    }
    // Table and column names cannot be bound as SQL parameters, so they are put into the text;
    // they come from the constants of the case. The highest id is the unfinished line.
    QString receivedOfLast()
    {
        return scalar(QStringLiteral("SELECT %1 FROM %2 ORDER BY id DESC LIMIT 1").arg(GetParam().received, GetParam().table));
    }
};

// The switch is stored as 1 before loading, so the save sees a change from 1 to 0. That change is
// refused while a line is open, and the received quantity has to stay at 1 instead of being filled
// up.
TEST_P(XtcsStockSwitch, OffWithAnUnfinishedLineIsRefusedWhenItWasOn)
{
    setSetting(QStringLiteral("%1=1").arg(GetParam().column));
    addUnfinished();
    shell::SystemSettings v = loaded();
    v.set(GetParam().column, 0);

    const shell::SettingsSaveOutcome r = save(v);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.refusal, QString::fromUtf8(GetParam().refusal));
    EXPECT_EQ(receivedOfLast(), "1");
}

// Here the stored switch is already 0, so nothing is being turned off and the open line is no
// obstacle. The save completes it instead: received goes from 1 to the ordered 4.
TEST_P(XtcsStockSwitch, OffAtOpeningCompletesTheLinesAndSaves)
{
    addUnfinished();
    shell::SystemSettings v = loaded();
    const shell::SettingsSaveOutcome r = save(v);
    EXPECT_TRUE(r.saved) << r.refusal.toStdString();
    EXPECT_EQ(receivedOfLast(), "4");
}

// Answering no must leave the form open, the box unticked and the stored value at 0, so the
// operator can carry on editing. Answering yes on a second try saves and closes.
TEST_P(XtcsStockSwitch, SwitchingOnAsksAndNoUnticksTheBox)
{
    shell::TF_Xtcs* form = openForm();
    QCheckBox* box = form->findChild<QCheckBox*>(GetParam().column == QLatin1String("cs_sprk") ? "chkSprk" : "chkSpck");
    ASSERT_NE(box, nullptr);
    box->setChecked(true);
    // Queued before the click because the handler asks its question while it is running.
    messages.no();
    form->btnOKClick();
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions[0].startsWith("正常情况不需要【启用商品"));
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM qvd_xtcs").arg(GetParam().column)), "0");

    // The refusal took the tick away, so it has to be set again; otherwise the second save would
    // have no switching-on to ask about.
    box->setChecked(true);
    messages.yes();
    form->btnOKClick();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM qvd_xtcs").arg(GetParam().column)), "1");
}

// The document and goods numbers in the expected texts are those of the second line in
// addUnfinished, so the two places have to change together.
INSTANTIATE_TEST_SUITE_P(
    Xtcs, XtcsStockSwitch,
    ::testing::Values(SwitchCase{"goods_in", "cs_sprk", "qvd_jhsp", "jh_rksl",
                                 "至少有一种商品没有完成入库，\r\n\r\n单据号：CJ26030110002，商品编号：G1\r\n\r\n不能取消商品入库功能！"},
                      SwitchCase{"goods_out", "cs_spck", "qvd_lsxssp", "ls_cksl",
                                 "至少有一种商品没有完成出库，\r\n\r\n单据号：XS26030110002，商品编号：G2\r\n\r\n不能取消商品出库功能！"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- what a save writes

TEST_F(XtcsTest, SaveAppliesTheSwitchRulesAndKeepsTheHiddenColumns)
{
    shell::SystemSettings v = loaded();
    // Holds outer spaces and angle brackets together: the spaces must be trimmed and the brackets
    // go through the text clean-up, which is why the expected value is computed with the same
    // function.
    v.c_name = "  天河<超市>  ";
    v.set("cs_xsws", 3);
    // The next lines pair a switch at 0 with a value that depends on it: cs_jhzk with cs_zdzk,
    // cs_hs with cs_tax, cs_fzdw with cs_cs003. The save must store 0 for the dependents, so 0.8,
    // 13 and 1 are all lost, while cs_cgyh keeps its 1.
    v.set("cs_jhzk", 0);
    v.set("cs_zdzk", 0.8);
    v.set("cs_hs", 0);
    v.set("cs_tax", 13.0);
    v.set("cs_fzdw", 0);
    v.set("cs_cs003", 1);
    v.set("cs_cgyh", 1);
    v.set("cs_hbfh", " $ ");
    // Lands in qvd_tarvtill, so this one save is checked across four tables.
    v.pos_tmlx = 3;
    ASSERT_TRUE(save(v).saved);

    EXPECT_EQ(scalar("SELECT cs_xsws FROM qvd_xtcs"), "3");
    EXPECT_EQ(scalar("SELECT cs_zdzk FROM qvd_xtcs"), "0");
    EXPECT_EQ(scalar("SELECT cs_tax FROM qvd_xtcs"), "0");
    EXPECT_EQ(scalar("SELECT cs_cs003 FROM qvd_xtcs"), "0");
    EXPECT_EQ(scalar("SELECT cs_cgyh FROM qvd_xtcs"), "1");
    EXPECT_EQ(scalar("SELECT cs_hbfh FROM qvd_xtcs"), "$");
    EXPECT_EQ(scalar("SELECT c_name FROM qvd_company"), foundation::sanitizeTextLight("天河<超市>"));
    EXPECT_EQ(scalar("SELECT pos_tmlx FROM qvd_tarvtill"), "3");
    // What the form does not show stays as it was, in the one row.
    EXPECT_EQ(scalar("SELECT cs_tmscff FROM qvd_xtcs"), "1");
    EXPECT_EQ(scalar("SELECT cs_posblur FROM qvd_xtcs"), "1");
    EXPECT_EQ(scalar("SELECT cs_employdate FROM qvd_xtcs"), "2021-06-01");
    // The save must change the existing row; a second one would make the single-row reads
    // ambiguous.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_xtcs"), "1");
    // Every save makes yesterday's report due again.
    EXPECT_EQ(scalar("SELECT e_date FROM qvd_email"), "");

    reloadSettings();
    EXPECT_EQ(s.amountDecimals, 3);
    EXPECT_EQ(s.operatorWarehouseBound, "1");
}

struct SendCase {
    const char* name;
    // 0 is no mailbox, 1 the shop's own with its server and code, 2 the public one; the same
    // numbers are the positions in the form's comLx box.
    int kind;
    bool attach;
    const char* smtp;
    const char* send;
};
TARV_PRINTS_AS_NAME(SendCase)

class XtcsReportOn : public XtcsTest, public ::testing::WithParamInterface<SendCase> {};

// e_send becomes 1 only when a mailbox is chosen and an attachment is ticked. Without a mailbox
// the tick itself is dropped too: kind 0 with attach true stores e_fj4 as 0.
TEST_P(XtcsReportOn, OnlyWithAMailboxAndSomethingToSend)
{
    shell::SystemSettings v = loaded();
    v.e_lx = GetParam().kind;
    v.e_email = "owner@example.com";
    v.e_smtp = GetParam().smtp;
    v.e_sqpwd = "code";
    // Only the last of the four flags is set, so a save that looked at just the first ones would
    // fail the case.
    v.e_fj = {false, false, false, GetParam().attach};
    ASSERT_TRUE(save(v).saved);
    EXPECT_EQ(scalar("SELECT e_send FROM qvd_email"), GetParam().send);
    EXPECT_EQ(scalar("SELECT e_fj4 FROM qvd_email"), GetParam().kind != 0 && GetParam().attach ? "1" : "0");
}

// The public cases save with an empty server, which shows that the server is demanded for the own
// mailbox only.
INSTANTIATE_TEST_SUITE_P(Xtcs, XtcsReportOn,
                         ::testing::Values(SendCase{"public_without_attachment", 2, false, "", "0"},
                                           SendCase{"public_with_attachment", 2, true, "", "1"},
                                           SendCase{"own_with_attachment", 1, true, "smtp.example.com", "1"},
                                           SendCase{"none_with_attachment", 0, true, "", "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- secrets

TEST_F(XtcsTest, SecretsAreStoredEncryptedAndABlankBoxKeepsThem)
{
    // Opened on the key file that belongs to this database, since reveal has to undo what the save
    // sealed with that same key.
    const platform::SecretBox secrets(foundation::secretKeyFileFor(db()));
    shell::SystemSettings v = loaded();
    v.cs_key = "Merchant-Key-42";
    v.e_lx = 1;
    v.e_email = "owner@example.com";
    v.e_smtp = "smtp.example.com";
    v.e_sqpwd = "Auth-Code-7788";
    ASSERT_TRUE(save(v).saved);

    // Kept to compare with later: after a save with blank boxes the stored text must be identical,
    // not merely decrypt to the same value.
    const QString storedKey = scalar("SELECT cs_key FROM qvd_xtcs");
    const QString storedCode = scalar("SELECT e_sqpwd FROM qvd_email");
    EXPECT_FALSE(storedKey.contains("Merchant-Key-42"));
    EXPECT_FALSE(storedCode.contains("Auth-Code-7788"));
    EXPECT_EQ(secrets.reveal(storedKey), "Merchant-Key-42");
    EXPECT_EQ(secrets.reveal(storedCode), "Auth-Code-7788");
    reloadSettings();
    EXPECT_EQ(s.payApiKey, "Merchant-Key-42");

    // The form shows neither; saved with the boxes blank, both stay as they were.
    shell::TF_Xtcs* form = openForm();
    QLineEdit* tkey = child<QLineEdit>(form, "tkey");
    QLineEdit* tsqpwd = child<QLineEdit>(form, "tsqpwd");
    EXPECT_EQ(tkey->echoMode(), QLineEdit::Password);
    EXPECT_EQ(tsqpwd->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(tkey->text().isEmpty());
    EXPECT_TRUE(tsqpwd->text().isEmpty());
    EXPECT_FALSE(tsqpwd->placeholderText().isEmpty());
    // The own mailbox is still chosen and its code box is blank, yet the save passes because a
    // code is already stored.
    form->btnOKClick();
    EXPECT_TRUE(messages.notices.isEmpty()) << messages.notices.join("|").toStdString();
    EXPECT_EQ(scalar("SELECT cs_key FROM qvd_xtcs"), storedKey);
    EXPECT_EQ(scalar("SELECT e_sqpwd FROM qvd_email"), storedCode);
}

// A merchant key an older release kept in the clear, then replaced by the form: sealed by a
// save, or dropped by the reset to the defaults.
struct ClearKeyReplacement {
    const char* name;
    // A member pointer lets one test body drive either button's handler.
    void (shell::TF_Xtcs::*click)();
    bool inDatabaseFile; // checkpointed before it was replaced, or still in the write-ahead log only
};
TARV_PRINTS_AS_NAME(ClearKeyReplacement)

class XtcsClearKey : public XtcsTest, public ::testing::WithParamInterface<ClearKeyReplacement> {
};

// Overwriting a row is not enough, since SQLite can leave old bytes in unused space of the
// database file or in earlier frames of the write-ahead log. The test therefore searches the raw
// files and not only the column.
TEST_P(XtcsClearKey, ReplacedClearKeyIsInNeitherFile)
{
    const ClearKeyReplacement& c = GetParam();
    const QByteArray clear = "Clear-Merchant-Key-27182";
    // Written by SQL because a save through the program would encrypt it.
    setSetting(QStringLiteral("cs_key='%1'").arg(QLatin1String(clear)));
    // Rows stored after it keep the old value's place from being reused at once.
    execSql(db(), "INSERT INTO qvd_log (log_time, a_name, log_note) VALUES ('2026-03-01 10:00:00', 'x', ?)", {QString(400, 'n')});
    // This checkpoint copies the logged pages into the database file and cuts the log to zero
    // length. Without it the key stays in the log, which is the other half of the cases.
    if (c.inDatabaseFile) foundation::getScalar(db(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    // Proves that the search can find the key at all; otherwise the last check could pass without
    // meaning anything.
    ASSERT_TRUE(dbFilesHold(clear));

    shell::TF_Xtcs* form = openForm();
    // The reset asks for confirmation before it does anything.
    messages.yes();
    (form->*c.click)();

    EXPECT_NE(scalar("SELECT cs_key FROM qvd_xtcs"), QString::fromLatin1(clear));
    EXPECT_FALSE(dbFilesHold(clear));
}

INSTANTIATE_TEST_SUITE_P(Xtcs, XtcsClearKey, ::testing::Values(
    ClearKeyReplacement{"SaveSealsItInTheFile", &shell::TF_Xtcs::btnOKClick, true},
    ClearKeyReplacement{"SaveSealsItInTheLog", &shell::TF_Xtcs::btnOKClick, false},
    ClearKeyReplacement{"ResetDropsItInTheFile", &shell::TF_Xtcs::btnDefaultClick, true},
    ClearKeyReplacement{"ResetDropsItInTheLog", &shell::TF_Xtcs::btnDefaultClick, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The public mailbox lives in a file beside the settings tables. A load with nothing saved yields
// the built-in code and must leave a readable file in which that code does not appear in plain
// text.
TEST_F(XtcsTest, PublicMailboxCodeDefaultsToTheBuiltInOneStoredEncrypted)
{
    const shell::PublicMailbox m = shell::loadPublicMailbox(db());
    EXPECT_EQ(m.authCode, "TMQKZAVYDCXRUWGN");
    QFile file(shell::publicMailboxFile(db()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("TMQKZAVYDCXRUWGN"));

    // The three values are address, server and code, in that order.
    shell::savePublicMailbox(db(), {"public@example.com", "smtp.example.com", "Other-Code"});
    EXPECT_EQ(shell::loadPublicMailbox(db()).authCode, "Other-Code");
    EXPECT_EQ(shell::loadPublicMailbox(db()).address, "public@example.com");
}

// ---------------------------------------------------------------- reset

TEST_F(XtcsTest, ResetRestoresTheSeedRowsButKeepsTheStamp)
{
    // One value is moved away from its default in each of the three tables the reset must restore.
    setSetting("cs_xsws=4, cs_key='x'");
    execSql(db(), "UPDATE qvd_email SET e_lx=2, e_email='owner@example.com'");
    execSql(db(), "UPDATE qvd_tarvtill SET pos_jzqz='21'");
    // Fully received at 5 of 5, so it does not block the reset and can show that documents are
    // left alone.
    addReceiptLine("CJ26030110001", 5, 5);

    messages.yes();
    ui::MessagePrompter ask;
    const shell::ResetOutcome r = shell::resetSystemSettings(db(), ask);
    ASSERT_TRUE(r.reset);
    EXPECT_EQ(messages.questions, QStringList{"您的操作要恢复系统默认设置，确认吗？"});

    reloadSettings();
    EXPECT_EQ(s.amountDecimals, 2);
    EXPECT_EQ(s.payApiKey, "");
    EXPECT_EQ(scalar("SELECT cs_employdate FROM qvd_xtcs"), "2021-06-01");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_xtcs"), "1");
    EXPECT_EQ(scalar("SELECT e_lx FROM qvd_email"), "0");
    EXPECT_EQ(scalar("SELECT pos_jzqz FROM qvd_tarvtill"), "24");
    // Documents are not settings.
    EXPECT_EQ(scalar("SELECT jh_rksl FROM qvd_jhsp"), "5");
}

// The check for open receipts comes before the question: with 1 of 4 received the reset is refused
// and nothing is asked.
TEST_F(XtcsTest, ResetRefusedWhileALineIsNotTakenInAndAskedOnlyOtherwise)
{
    addReceiptLine("CJ26030110002", 4, 1);
    setSetting("cs_xsws=4");
    ui::MessagePrompter ask;
    const shell::ResetOutcome r = shell::resetSystemSettings(db(), ask);
    EXPECT_FALSE(r.reset);
    EXPECT_TRUE(r.refusal.startsWith("至少有一种商品没有完成入库，"));
    EXPECT_TRUE(messages.questions.isEmpty());

    // Now 1 received plus 3 here makes the ordered 4, so the line no longer blocks and the
    // question is reached; answering no must leave cs_xsws at 4.
    execSql(db(), "UPDATE qvd_jhsp SET jh_qxsl=3");
    messages.no();
    EXPECT_FALSE(shell::resetSystemSettings(db(), ask).reset);
    EXPECT_EQ(scalar("SELECT cs_xsws FROM qvd_xtcs"), "4");
}

// ---------------------------------------------------------------- the form

TEST_F(XtcsTest, WarehouseBindingBoxesCoupleButNotWhileLoading)
{
    // Stored as an older version could leave them: the wider binding without the operator's.
    setSetting("cs_shtc=1, cs_cgyh=0");
    // Loading has to show the stored pair as it is, 1 and 0; coupling at this point would alter a
    // setting the operator had not touched.
    shell::TF_Xtcs* form = openForm();
    EXPECT_TRUE(form->chkShtc->isChecked());
    EXPECT_FALSE(form->chkCgyh->isChecked());

    // Cleared first because setChecked with the state a box already has emits no toggled signal,
    // and the coupling would not run.
    form->chkShtc->setChecked(false);
    form->chkShtc->setChecked(true);
    EXPECT_TRUE(form->chkCgyh->isChecked());
    // The wider binding needs the operator's, so clearing the latter clears both. Ticking it again
    // brings back only itself.
    form->chkCgyh->setChecked(false);
    EXPECT_FALSE(form->chkShtc->isChecked());
    form->chkCgyh->setChecked(true);
    EXPECT_FALSE(form->chkShtc->isChecked());
}

TEST_F(XtcsTest, KeysSaveOrCloseAndThePublicMailboxHidesTheServer)
{
    shell::TF_Xtcs* form = openForm();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "系统设置");
    QComboBox* comLx = child<QComboBox>(form, "comLx");
    comLx->setCurrentIndex(2);
    // isHidden reports whether the widget itself was hidden, whatever the visibility of its
    // parents, so the check does not depend on which part of the form is showing.
    EXPECT_TRUE(form->tsmtp->isHidden());
    EXPECT_TRUE(form->tsqpwd->isHidden());
    comLx->setCurrentIndex(0);
    EXPECT_FALSE(form->tsmtp->isHidden());

    child<QLineEdit>(form, "tXsws")->setText("3");
    // Escape closes without saving, so the typed 3 must reach neither the table nor the reopened
    // form.
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(scalar("SELECT cs_xsws FROM qvd_xtcs"), "2");

    form = openForm();
    EXPECT_EQ(child<QLineEdit>(form, "tXsws")->text(), "2");
    child<QLineEdit>(form, "tXsws")->setText("3");
    QTest::keyClick(form, Qt::Key_F5);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(scalar("SELECT cs_xsws FROM qvd_xtcs"), "3");
    // No reload comes before this: saving through the form refreshes s itself.
    EXPECT_EQ(s.amountDecimals, 3);
}

// Each tender gets the account chosen for it from the cash and bank accounts; none chosen, and
// the tender goes to 现金.
TEST_F(XtcsTest, EachTenderIsBookedToTheAccountChosenForIt)
{
    using foundation::posting::Tender;
    shell::TF_Xtcs* form = openForm();
    // Listed in the order in which the columns are joined in the SELECT further down: card,
    // WeChat, Alipay, cash.
    const struct {
        const char* box;
        const char* caption;
        const char* column;
    } boxes[] = {{"comZhyhk", "银行卡收款账户：", "cs_zhyhk"},
                 {"comZhwx", "微信收款账户：", "cs_zhwx"},
                 {"comZhzfb", "支付宝收款账户：", "cs_zhzfb"},
                 {"comZhxj", "现金收款账户：", "cs_zhxj"}};
    for (const auto& b : boxes) {
        QComboBox* box = child<QComboBox>(form, b.box);
        ASSERT_NE(box, nullptr);
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        // The empty first entry stands for no choice, which is why index 0 is expected before
        // anything is picked.
        EXPECT_EQ(items, (QStringList{"", "现金", "工行帐号", "建行帐号"})) << b.box;
        EXPECT_EQ(box->currentIndex(), 0) << b.box;
        bool captioned = false;
        for (QLabel* l : form->findChildren<QLabel*>()) captioned = captioned || l->text() == QString::fromUtf8(b.caption);
        EXPECT_TRUE(captioned) << b.caption;
    }
    child<QComboBox>(form, "comZhwx")->setCurrentText("工行帐号");
    child<QComboBox>(form, "comZhyhk")->setCurrentText("建行帐号");
    QTest::keyClick(form, Qt::Key_F5);
    EXPECT_FALSE(form->isVisible());
    // The two trailing slashes come from the empty Alipay and cash columns. They must hold empty
    // text and not NULL, since || with a NULL operand yields NULL for the whole expression.
    EXPECT_EQ(scalar("SELECT cs_zhyhk||'/'||cs_zhwx||'/'||cs_zhzfb||'/'||cs_zhxj FROM qvd_xtcs"), "建行帐号/工行帐号//");
    EXPECT_EQ(s.wechatTenderAccount, "工行帐号");
    EXPECT_EQ(foundation::posting::tenderAccount(db(), s, Tender::WeChat), "工行帐号");
    EXPECT_EQ(foundation::posting::tenderAccount(db(), s, Tender::Card), "建行帐号");
    EXPECT_EQ(foundation::posting::tenderAccount(db(), s, Tender::Alipay), "现金");
    EXPECT_EQ(foundation::posting::tenderAccount(db(), s, Tender::Cash), "现金");

    // An account gone since is named no more: the box shows none and the tender goes to 现金.
    execSql(db(), "DELETE FROM qvd_yhzh WHERE yh_name='建行帐号'");
    // s was not reloaded and still carries the deleted name, so the fallback has to come from
    // looking the account up in the database.
    EXPECT_EQ(foundation::posting::tenderAccount(db(), s, Tender::Card), "现金");
    form = openForm();
    EXPECT_EQ(child<QComboBox>(form, "comZhwx")->currentText(), "工行帐号");
    EXPECT_EQ(child<QComboBox>(form, "comZhyhk")->currentIndex(), 0);
    form->btnCancelClick();
}

TEST_F(XtcsTest, OnlyTheAdministratorSeesPaymentAndMailAndOthersKeepThem)
{
    execSql(db(), "UPDATE qvd_email SET e_lx=2, e_email='owner@example.com', e_fj1=1");
    // Set before the form opens, so that it opens for an operator who is not the administrator.
    s.operatorRoleNo = "100002";
    shell::TF_Xtcs* form = openForm();
    EXPECT_TRUE(form->RzGroupBox_EMail->isHidden());
    EXPECT_TRUE(form->RzGroupBox_Wx->isHidden());
    form->btnOKClick();
    EXPECT_FALSE(form->isVisible());
    // The hidden mail fields go through the save unchanged, and e_send is worked out from them:
    // kind 2 with an attachment gives the final 1.
    EXPECT_EQ(scalar("SELECT e_lx || e_email || e_fj1 || e_send FROM qvd_email"), "2owner@example.com11");
    EXPECT_EQ(scalar("SELECT e_date FROM qvd_email"), "");
}

TEST_F(XtcsTest, ASaveSwitchingTheReportOffStopsTheMainWindowsTimerAtOnce)
{
    // A chosen mailbox, an attachment, e_send at 1 and an empty date together make a report due,
    // which is what starts the timer.
    execSql(db(), "UPDATE qvd_email SET e_lx=2, e_email='owner@example.com', e_fj1=1, e_send=1, e_date=''");
    shell::TF_MainForm main(*dm, s);
    main.FormActivate();
    ASSERT_TRUE(main.Timeremail->isActive());

    // Taken from this window's own forms and not the fixture's, so that the save reaches the
    // window whose timer is checked.
    auto* form = main.forms().form<shell::TF_Xtcs>("TF_Xtcs");
    form->show();
    form->comLx->setCurrentIndex(0);
    form->btnOKClick();
    EXPECT_EQ(s.emailReportDue, "0");
    EXPECT_FALSE(main.Timeremail->isActive());
}

// ---------------------------------------------------------------- test mail

struct MailCase {
    const char* name;
    // Chosen through comLx: 1 sends with what is typed in the form, 2 with the saved public
    // mailbox.
    int kind;
    const char* typedCode;  // empty: the stored one
    const char* serverUser; // whom the server lets in
    const char* notice;     // how the notice begins
    const char* sender;     // MAIL FROM seen by the server; empty: nothing sent
    const char* shown = ""; // what else the notice says when nothing was sent
    bool offersTls = true;  // the server offers STARTTLS
    // Empty means that the public mailbox has no code, so the mail is sent without logging in.
    const char* publicCode = "Auth-Code-7788";
};
TARV_PRINTS_AS_NAME(MailCase)

class XtcsTestMail : public XtcsTest, public ::testing::WithParamInterface<MailCase> {};

TEST_P(XtcsTestMail, GoesThroughTheTypedOrPublicMailbox)
{
    const MailCase& c = GetParam();
    // The server asks for a login in every case but one: kind 2 with an empty public code.
    test::FakeSmtpServer server({.user = c.serverUser, .startTls = c.offersTls, .requireAuth = *c.publicCode != 0 || c.kind != 2});
    const QString host = QStringLiteral("127.0.0.1:%1").arg(server.port());
    shell::savePublicMailbox(db(), {"public@example.com", host, c.publicCode});
    {
        // Names the certificate authority file of the test server, so that its certificate can be
        // verified. The inner block matters: QSettings writes pending changes when it is
        // destroyed, which must happen before the form sends.
        QSettings ini(shell::publicMailboxFile(db()), QSettings::IniFormat);
        ini.setValue("mail/cafile", server.caFile());
    }
    const platform::SecretBox secrets(foundation::secretKeyFileFor(db()));
    // The code to fall back on when the box is left blank, sealed as a save would store it.
    execSql(db(), "UPDATE qvd_email SET e_sqpwd=?", {secrets.protect("Auth-Code-7788")});

    shell::TF_Xtcs* form = openForm();
    form->comLx->setCurrentIndex(c.kind);
    // Filled in for the public mailbox as well, where the typed mailbox must not be used as
    // sender: those cases expect the public address in MAIL FROM.
    form->tsmtp->setText(host);
    form->temail->setText("shop@example.com");
    form->tsqpwd->setText(c.typedCode);
    form->findChild<QPushButton*>("btnEmail")->click();

    ASSERT_EQ(messages.notices.size(), 1);
    EXPECT_TRUE(messages.notices[0].startsWith(c.notice)) << messages.notices[0].toStdString();
    const std::vector<test::SmtpSession> sessions = server.sessions();
    // One click makes exactly one connection, even when the login fails; a refused code is not
    // tried again.
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].mailFrom, c.sender);
    // A code never crosses the network unencrypted.
    for (const std::string& command : sessions[0].commands)
        if (command.rfind("AUTH", 0) == 0) {
            EXPECT_TRUE(sessions[0].tls) << command;
        }
    if (*c.sender) {
        // The mail goes to the typed address in both kinds, so the operator receives it even when
        // the public mailbox sends.
        EXPECT_EQ(sessions[0].rcpt, std::vector<std::string>{"shop@example.com"});
        EXPECT_NE(sessions[0].data.find("X-Priority: 1"), std::string::npos);
    } else {
        // The server's own refusal or the program's words, never the code.
        EXPECT_TRUE(messages.notices[0].contains(c.shown)) << messages.notices[0].toStdString();
        // Looks for the typed code and the stored one. An empty code is skipped because every
        // string contains the empty string.
        for (const char* code : {c.typedCode, "Auth-Code-7788"})
            if (*code) {
                EXPECT_FALSE(messages.notices[0].contains(code));
            }
    }
    // Nothing of the test reaches the settings row.
    EXPECT_EQ(scalar("SELECT e_lx FROM qvd_email"), "0");
}

// The two cases without STARTTLS that have a code must fail before any login, with the program's
// own explanation. The last case has no TLS either but succeeds, because there is no code to
// protect.
INSTANTIATE_TEST_SUITE_P(
    Xtcs, XtcsTestMail,
    ::testing::Values(MailCase{"own_mailbox", 1, "Auth-Code-7788", "shop@example.com", "邮件发送成功！", "shop@example.com"},
                      MailCase{"stored_code_when_box_blank", 1, "", "shop@example.com", "邮件发送成功！", "shop@example.com"},
                      MailCase{"wrong_code_shows_the_refusal", 1, "Wrong-Code-1", "shop@example.com", "邮件发送失败！", "", "535 5.7.8"},
                      MailCase{"public_mailbox", 2, "", "public@example.com", "邮件发送成功！", "public@example.com"},
                      MailCase{"code_kept_from_a_server_without_starttls", 1, "Auth-Code-7788", "shop@example.com",
                               "邮件发送失败！", "", "邮箱授权密码没有发送", false},
                      MailCase{"public_code_kept_from_a_server_without_starttls", 2, "", "public@example.com", "邮件发送失败！", "",
                               "邮箱授权密码没有发送", false},
                      MailCase{"no_code_no_login", 2, "", "public@example.com", "邮件发送成功！", "public@example.com", "", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The typed values pass the same server check as a save, so "smtp" without a dot is reported as a
// notice before any mail is attempted.
TEST_F(XtcsTest, TestMailChecksTheTypedMailboxFirst)
{
    shell::TF_Xtcs* form = openForm();
    form->comLx->setCurrentIndex(1);
    form->temail->setText("shop@example.com");
    form->tsmtp->setText("smtp");
    form->tsqpwd->setText("code");
    form->findChild<QPushButton*>("btnEmail")->click();
    EXPECT_EQ(messages.notices, QStringList{"SMTP邮件服务器不正确，请重新输入！"});

    // Notices pile up, so the list is emptied before the second click; with no mailbox chosen the
    // button must stay silent.
    messages.notices.clear();
    form->comLx->setCurrentIndex(0);
    form->findChild<QPushButton*>("btnEmail")->click();
    EXPECT_TRUE(messages.notices.isEmpty());
}

} // namespace
