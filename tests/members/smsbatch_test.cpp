/*
 * Drives the batch form, its page of sent messages, the settings form and the functions beneath
 * them against a fake gateway. The checks compare the posts that arrived, the notices shown and
 * two tables: qvd_sms with one header for a batch, and qvd_smshy with one row for each recipient,
 * tied to the header by gl_djh. Recipients are added first, the text is typed, and the OK click
 * saves and sends. A row without a time in sms_rq is still to be sent. The forms use the fixture's
 * data module and session, so they must be gone before the base fixture is taken down.
 */
#include "tests/members/members_fixture.h"

#include "foundation/services/settings.h"
#include "masterdata/masterdata.h"
#include "members/members.h"
#include "members/sms.h"
#include "members/smsbatch.h"
#include "platform/secrets/secrets.h"
#include "shell/formregistry.h"
#include "tests/support/smsgateway.h"
#include "ui/dateedit.h"
#include "ui/grid/grid.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace tarv::test {
namespace {

using namespace members;

class SmsBatchTest : public MembersFixture {
protected:
    void SetUp() override
    {
        MembersFixture::SetUp();
        smsOn();
        gatewayAt(gateway.port());
        // The mobiles are short and distinct, so that a test can make the gateway refuse just one
        // member. Only A has a balance, 12.5, which shows up in the filled-in texts.
        a = addMember(QStringLiteral("A"), QStringLiteral("100001"), 12.5, QStringLiteral("131"));
        b = addMember(QStringLiteral("B"), QStringLiteral("100001"), 0, QStringLiteral("132"));
        c = addMember(QStringLiteral("C"), QStringLiteral("100001"), 0, QStringLiteral("133"));
        masterdata::registerMasterdataForms();
        registerMemberForms();
        forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
        execSql(db(), QStringLiteral("INSERT INTO qvd_smscs (sms_sign, sms_user, sms_pwd) VALUES ('小店', 'shop', 'pw')"));
    }
    void TearDown() override
    {
        // The registry was built on the data module and session of the base class, so it goes
        // first, while both still exist.
        forms.reset();
        MembersFixture::TearDown();
    }
    int unsent(const QString& number)
    {
        // The coalesce lets a row with NULL in sms_rq count as unsent just like one with an empty
        // string.
        return count(QStringLiteral("qvd_smshy"), QStringLiteral("gl_djh=? AND coalesce(sms_rq,'')=''"), {number});
    }

    FakeSmsGateway gateway;
    QString a, b, c;
    std::unique_ptr<shell::FormRegistry> forms;
};

TEST_F(SmsBatchTest, ABatchWithOneFailureCountsNamesAndKeepsTheFailedRecipient)
{
    gateway.failPhone(QStringLiteral("132"));
    auto* w = forms->form<TF_Sms>(QStringLiteral("TF_Sms"));
    w->show();
    const QString number = w->jsn->text();
    // The recipients are added under no number and stand under the form's number once the batch is
    // saved. They go in as C, A, B, yet the first post below is A's, so the sending order is not
    // the order of adding.
    addRecipients(db(), s, {}, {c, a, b});
    // Placeholders match in either case, so {HYNAME} is filled in. {czje} has no value in a batch
    // and stays in the text as typed.
    w->tnote->setPlainText(QStringLiteral("{HYNAME}您好，余额{czkje}，{czje}"));
    w->btnOKClick();
    ASSERT_EQ(gateway.posts().size(), 3u);
    EXPECT_EQ(gateway.posts()[0].field(QStringLiteral("msg")), QStringLiteral("会员A您好，余额12.5，{czje}【小店】"));
    // A refusal does not end the batch: A and C are sent, B is named with its mobile, and B's row
    // alone stays in the grid under the same number.
    EXPECT_EQ(messages.notices.last(), QStringLiteral("短信发送成功，共2个会员\r\n\r\n发送失败1个会员：会员B(132)\r\n\r\n未发送的会员留在当前短信单中。"));
    EXPECT_EQ(unsent(number), 1);
    EXPECT_EQ(w->cxGridView->rowCount(), 1);
    EXPECT_EQ(w->jsn->text(), number);
    EXPECT_EQ(scalar(QStringLiteral("SELECT sms_note FROM qvd_smshy WHERE hy_sn=?"), {a}), QStringLiteral("会员A您好，余额12.5，{czje}【小店】"));

    // Sent again once the gateway takes it: the header stays one, the form starts a new number.
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_mobile='134' WHERE hy_sn=?"), {b});
    // The recipient row holds its own copy of the mobile, so it is changed along with the member.
    // The gateway still refuses 132, and 134 gets past that.
    execSql(db(), QStringLiteral("UPDATE qvd_smshy SET hy_mobile='134' WHERE hy_sn=?"), {b});
    w->btnOKClick();
    EXPECT_EQ(unsent(number), 0);
    EXPECT_EQ(count(QStringLiteral("qvd_sms"), QStringLiteral("gl_djh=?"), {number}), 1);
    EXPECT_NE(w->jsn->text(), number);
    w->hide();
}

// A member's own name or card that reads like a placeholder is sent as it is, never filled in.
TEST_F(SmsBatchTest, ANameThatReadsLikeAPlaceholderIsSentAsItIs)
{
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_name='{hybh}' WHERE hy_sn=?"), {a});
    execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_name='{CZKJE}', hy_bh='{HyName}' WHERE hy_sn=?"), {b});
    auto* w = forms->form<TF_Sms>(QStringLiteral("TF_Sms"));
    w->show();
    addRecipients(db(), s, {}, {a, b});
    w->tnote->setPlainText(QStringLiteral("{hyname}/{hybh}/{czkje}"));
    w->btnOKClick();
    QStringList sent;
    for (const auto& post : gateway.posts()) sent << post.field(QStringLiteral("msg"));
    // Values put into the text must not be searched for placeholders again. Replacing one
    // placeholder after another over the whole text would turn A's name {hybh} into A and send
    // A/A/12.5.
    EXPECT_EQ(sent, (QStringList{QStringLiteral("{hybh}/A/12.5【小店】"), QStringLiteral("{CZKJE}/{HyName}/0【小店】")}));
    w->hide();
}

TEST_F(SmsBatchTest, RefusalsWriteNothing)
{
    const QString number = nextBatchNumber(db(), s.clock.date());
    // The number has no recipients yet, and that is refused before the text is looked at, since
    // the text x would pass.
    EXPECT_EQ(prepareBatch(db(), s, number, s.clock.date(), QStringLiteral("x")).refusal, QStringLiteral("单据中会员信息，不能保存！"));
    addRecipients(db(), s, number, {a});
    // The greeting alone, with blanks around it, counts as no text. The next call adds words after
    // the same greeting and is accepted.
    EXPECT_EQ(prepareBatch(db(), s, number, s.clock.date(), QStringLiteral(" 尊敬的{hyname}您好： ")).refusal, QStringLiteral("请输入短信内容！"));
    EXPECT_TRUE(prepareBatch(db(), s, number, s.clock.date(), QStringLiteral("尊敬的{hyname}您好：周末有活动")).ok());
    // The accepted call has just written a header. It is removed so that the count of 0 at the end
    // speaks for the refusal that follows.
    execSql(db(), QStringLiteral("DELETE FROM qvd_sms"));
    s.smsOnMemberEvents = QStringLiteral("0");
    EXPECT_EQ(prepareBatch(db(), s, number, s.clock.date(), QStringLiteral("活动")).refusal,
              QStringLiteral("系统设置中没有开启“会员充值、消费时自动发短信”，短信没有发送！"));
    EXPECT_EQ(count(QStringLiteral("qvd_sms")), 0);
    // Preparing a batch only writes rows, so even the accepted call has posted nothing.
    EXPECT_TRUE(gateway.posts().empty());
}

TEST_F(SmsBatchTest, RenumberingKeepsTheRecipientsAndTheLastDeletionTakesTheHeader)
{
    const QString number = nextBatchNumber(db(), s.clock.date());
    addRecipients(db(), s, number, {a, b});
    ASSERT_TRUE(prepareBatch(db(), s, number, s.clock.date(), QStringLiteral("活动")).ok());
    // The new number takes its date part from the given day, 2026-12-20 giving SM261220, and the
    // header and both recipient rows must move to it together.
    const QString moved = renumberBatch(db(), s, number, QDate(2026, 12, 20));
    EXPECT_TRUE(moved.startsWith(QStringLiteral("SM261220")));
    EXPECT_EQ(count(QStringLiteral("qvd_smshy"), QStringLiteral("gl_djh=?"), {moved}), 2);
    EXPECT_EQ(count(QStringLiteral("qvd_sms"), QStringLiteral("gl_djh=?"), {moved}), 1);
    const QString first = scalar(QStringLiteral("SELECT min(id) FROM qvd_smshy"));
    // One of the two recipients is left after this, so the header stays. Deleting the second row
    // removes the header too, and no header is left without recipients.
    deleteSentRow(db(), first.toLongLong());
    EXPECT_EQ(count(QStringLiteral("qvd_sms")), 1);
    deleteSentRow(db(), scalar(QStringLiteral("SELECT min(id) FROM qvd_smshy")).toLongLong());
    EXPECT_EQ(count(QStringLiteral("qvd_sms")), 0);
}

TEST_F(SmsBatchTest, AResendCopiesTheStoredTextUnderANewNumber)
{
    // The row has a time in sms_rq and so counts as sent, which puts it on the page of sent
    // messages. Its text already ends with the signature.
    execSql(db(), QStringLiteral("INSERT INTO qvd_smshy (gl_djh, hy_sn, hy_mobile, sms_rq, sms_note, a_name)"
                                 " VALUES ('SM26121010001', ?, '131', '2026-12-10 09:00:00', '旧短信【小店】', 'admin')"),
                  {a});
    auto* w = forms->form<TF_Sms>(QStringLiteral("TF_Sms"));
    w->show();
    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->cxGrid2View->rowCount(), 1);
    // The resend asks for confirmation, so the answer is set before each click.
    messages.yes();
    w->btnResendClick();
    ASSERT_EQ(gateway.posts().size(), 1u);
    // The stored text goes out unchanged: no second signature is added and no placeholder is
    // filled in.
    EXPECT_EQ(gateway.posts()[0].field(QStringLiteral("msg")), QStringLiteral("旧短信【小店】"));
    EXPECT_EQ(messages.notices.last(), QStringLiteral("短信发送成功！"));
    EXPECT_EQ(count(QStringLiteral("qvd_smshy"), QStringLiteral("gl_djh LIKE 'SM261215%' AND sms_note='旧短信【小店】'")), 1);

    gateway.failPhone(QStringLiteral("131"));
    messages.yes();
    w->btnResendClick();
    EXPECT_EQ(messages.notices.last(), QStringLiteral("短信发送失败！"));
    // The two rows are the seeded one and the copy made by the successful resend. The failed
    // resend leaves no row behind.
    EXPECT_EQ(count(QStringLiteral("qvd_smshy")), 2);
    w->cxPage->setCurrentIndex(0);
    w->hide();
}

// The number the form shows is only the next free one: a resend made meanwhile takes it, and the
// batch takes the next one when it is saved.
TEST_F(SmsBatchTest, AResendAndTheBatchesAfterItGetNumbersOfTheirOwn)
{
    execSql(db(), QStringLiteral("INSERT INTO qvd_smshy (gl_djh, hy_sn, hy_mobile, sms_rq, sms_note, a_name)"
                                 " VALUES ('SM26121010001', ?, '131', '2026-12-10 09:00:00', '旧短信【小店】', 'admin')"),
                  {a});
    auto* w = forms->form<TF_Sms>(QStringLiteral("TF_Sms"));
    w->show();
    const QString first = w->jsn->text();
    // The number is SM, the day as 261215 and a counter that starts at 10001 for the day. The
    // seeded row of 10 December does not move it on.
    EXPECT_EQ(first, QStringLiteral("SM26121510001"));

    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->cxGrid2View->rowCount(), 1);
    messages.yes();
    w->btnResendClick();
    EXPECT_EQ(count(QStringLiteral("qvd_smshy"), QStringLiteral("gl_djh=?"), {first}), 1);
    // The resend has taken the number the form was showing, so the form must move on or the next
    // batch would share it.
    EXPECT_EQ(w->jsn->text(), QStringLiteral("SM26121510002"));
    w->cxPage->setCurrentIndex(0);

    QStringList batches;
    for (const QString& member : {b, c}) {
        SCOPED_TRACE(member.toStdString());
        w->btnAddOldClick();
        ASSERT_TRUE(w->cxGridGhsView->locate(QStringLiteral("hy_sn"), member));
        w->btnGhsOKClick();
        // Just one row in the second round too: a batch sent in full leaves no recipients behind
        // for the next one.
        ASSERT_EQ(w->cxGridView->rowCount(), 1);
        // Read before the click, because a batch sent in full moves the form on to the next
        // number.
        const QString shown = w->jsn->text();
        w->tnote->setPlainText(QStringLiteral("周末有活动"));
        w->btnOKClick();
        ASSERT_EQ(messages.notices.last(), QStringLiteral("短信发送成功，共1个会员"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT gl_djh FROM qvd_smshy WHERE hy_sn=? AND sms_note LIKE '周末%'"), {member}), shown);
        EXPECT_EQ(count(QStringLiteral("qvd_smshy"), QStringLiteral("gl_djh=?"), {shown}), 1);
        batches << shown;
    }
    EXPECT_EQ(batches, (QStringList{QStringLiteral("SM26121510002"), QStringLiteral("SM26121510003")}));
    // The resend under SM26121510001 has recipient rows but no header, so qvd_sms lists only the
    // two batches.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(gl_djh) FROM (SELECT gl_djh FROM qvd_sms ORDER BY id)")),
              QStringLiteral("SM26121510002,SM26121510003"));
    EXPECT_EQ(w->jsn->text(), QStringLiteral("SM26121510004"));
    w->hide();
}

TEST_F(SmsBatchTest, SettingsKeepThePasswordProtectedAndReloadTheSession)
{
    EXPECT_EQ(saveSmsSettings(db(), s, {QStringLiteral("店"), {}, QStringLiteral("x"), {}, {}}), QStringLiteral("用户名必须填写！"));
    // With a stored row an empty password would mean keeping the old one, as further down. Without
    // the row there is nothing to keep, and the save is refused.
    execSql(db(), QStringLiteral("DELETE FROM qvd_smscs"));
    EXPECT_EQ(saveSmsSettings(db(), s, {QStringLiteral("店"), QStringLiteral("u"), {}, {}, {}}), QStringLiteral("密码必须填写！"));
    ASSERT_EQ(saveSmsSettings(db(), s, {QStringLiteral("店"), QStringLiteral("u"), QStringLiteral("secret9"), QStringLiteral("充值{czje}"), {}}),
              QString());
    // The table holds the password only in protected form, while the session has it in the clear,
    // ready for sending.
    EXPECT_FALSE(scalar(QStringLiteral("SELECT sms_pwd FROM qvd_smscs")).contains(QStringLiteral("secret9")));
    EXPECT_EQ(s.smsPassword, QStringLiteral("secret9"));
    EXPECT_EQ(s.smsTopUpTemplate, QStringLiteral("充值{czje}"));
    // An empty password box keeps the stored one.
    ASSERT_EQ(saveSmsSettings(db(), s, {QStringLiteral("店"), QStringLiteral("u2"), {}, {}, {}}), QString());
    EXPECT_EQ(s.smsPassword, QStringLiteral("secret9"));
    // The last save left the template empty, and the settings then show the default text in its
    // place.
    EXPECT_EQ(smsSettingsShown(db(), s).topUpTemplate, defaultTopUpTemplate());
}

// The row of the fixture holds the password an older release stored in the clear.
TEST_F(SmsBatchTest, AClearPasswordIsEncryptedAtTheNextLoadOrSave)
{
    // Both ways must turn the clear password into a protected one and leave it readable in the
    // session. The ASSERT inside the lambda ends only the lambda, so the checks after step() run
    // even when the save is refused.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"load", [&] { foundation::loadSmsSettings(db(), s); }},
        {"save with the box left empty",
         [&] { ASSERT_EQ(saveSmsSettings(db(), s, {QStringLiteral("小店"), QStringLiteral("shop"), {}, {}, {}}), QString()); }},
    };
    for (const auto& [name, step] : cases) {
        SCOPED_TRACE(name);
        // The round before has encrypted the row, so it is put back in the clear. The session's
        // copy is emptied as well, so that pw can only come from the table.
        execSql(db(), QStringLiteral("UPDATE qvd_smscs SET sms_pwd='pw'"));
        s.smsPassword.clear();
        step();
        const QString stored = scalar(QStringLiteral("SELECT sms_pwd FROM qvd_smscs"));
        EXPECT_TRUE(platform::SecretBox::isProtected(stored)) << stored.toStdString();
        EXPECT_EQ(platform::SecretBox(foundation::secretKeyFileFor(db())).reveal(stored), QStringLiteral("pw"));
        EXPECT_EQ(s.smsPassword, QStringLiteral("pw"));
    }
}

TEST_F(SmsBatchTest, TheSettingsFormSaysWhenTheGatewayIsPlainHttp)
{
    // One form object serves both rounds, so the warning has to follow the file at each show and
    // not only when the form is created.
    auto* cs = forms->form<TF_Sms_Cs>(QStringLiteral("TF_Sms_Cs"));
    for (const char* scheme : {"http", "https"}) {
        SCOPED_TRACE(scheme);
        {
            QSettings ini(smsGatewayFile(db()), QSettings::IniFormat);
            ini.setValue(QStringLiteral("gateway/scheme"), QLatin1String(scheme));
        }
        cs->show();
        // Checked while the form is open, since a label in a hidden window is never visible. The
        // wording is the same in both rounds; only its visibility changes.
        EXPECT_EQ(cs->lblHttp->isVisible(), QLatin1String(scheme) == u"http");
        EXPECT_EQ(cs->lblHttp->text(), QStringLiteral("注意：短信网关使用不加密的HTTP连接，短信账号和密码将以明文传送。"));
        cs->hide();
    }
}

} // namespace
} // namespace tarv::test
