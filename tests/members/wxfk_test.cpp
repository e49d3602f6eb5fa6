/*
 * Drives the payment window and its log list by keys and fields, with a test double answering for
 * the payment service. The document number and amount go in through the session fields, the window
 * sends the customer's code, and the outcome comes back in three places: a notice, the session's
 * formResult and a row in qvd_wxfk. formResult serves both ways, holding the amount due before and
 * the amount confirmed after, or 0. The gateway file must name the double before a payment is
 * sent.
 */
#include "tests/members/members_fixture.h"

#include "members/members.h"
#include "members/sms_send.h"
#include "members/wxfk.h"
#include "shell/formregistry.h"
#include "tests/support/paydouble.h"
#include "ui/grid/grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace tarv::test {
namespace {

using namespace members;

class WxfkTest : public MembersFixture {
protected:
    void SetUp() override
    {
        MembersFixture::SetUp();
        s.payAppId = QStringLiteral("wx1234");
        s.payMerchantId = QStringLiteral("1900000109");
        // Must equal the key the double below is built with, since both sides sign with it.
        s.payApiKey = QStringLiteral("KEY123");
        s.companyShortName = QStringLiteral("小店");
        registerMemberForms();
        forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
        // The file's place is derived from the database, so this needs the base SetUp done.
        QSettings ini(smsGatewayFile(db()), QSettings::IniFormat);
        ini.setValue(QStringLiteral("wxpay/url"), service.url());
        ini.setValue(QStringLiteral("wxpay/cafile"), service.caFile());
        // Writes the settings out to the file at once, so that they can be read through another
        // QSettings object.
        ini.sync();
    }
    void TearDown() override
    {
        // The registry was built on the data module and the session of the base fixture, so it
        // goes before the base is torn down.
        forms.reset();
        MembersFixture::TearDown();
    }
    // Sets the session as a caller would for a sale of 19.99. It must run again for each payment,
    // because the last one left its own result in formResult.
    TF_Wxfk& open()
    {
        s.formPayDocNo = QStringLiteral("XS26121510001");
        s.formResult = QStringLiteral("19.99");
        auto* d = forms->form<TF_Wxfk>(QStringLiteral("TF_Wxfk"));
        d->show();
        return *d;
    }
    // F5 sends the payment for the code typed. The key is sent to the window itself, not to the
    // edit.
    void collect(TF_Wxfk& d, Qt::Key key = Qt::Key_F5, const QString& code = QStringLiteral("134567890123456789"))
    {
        d.tsqm->setText(code);
        QTest::keyClick(&d, key);
    }

    // Declared before the registry, so it is destroyed after it and outlives the windows.
    PaymentDouble service{QStringLiteral("KEY123")};
    std::unique_ptr<shell::FormRegistry> forms;
};

struct ScenarioCase {
    const char* name;
    PayScenario scenario;
    const char* message;
    const char* result;
    const char* logged = "";    // err_code of its log row; nullptr: nothing sent, nothing logged
    const char* tradeType = ""; // only what the service verifiably said
    const char* code = "134567890123456789";
};

// Runs the scenarios one after another on the same log and the same double, so the counts of rows
// and requests add up. A reply with a wrong signature, another order or another fee must leave the
// result at 0, even when its words speak of success.
TEST_F(WxfkTest, EachScenarioShowsItsMessageAndHandsBackOnlyWhatWasConfirmed)
{
    const ScenarioCase cases[] = {
        {"success", PayScenario::Success, "支付成功", "19.99", "", "weixin.micropay"},
        {"user paying", PayScenario::UserPayingThenSuccess, "需要用户输入支付密码", "0", "USERPAYING"},
        {"failure", PayScenario::Failure, "二维码已过期，请用户在微信上刷新后再试", "0", "AUTHCODEEXPIRE"},
        {"wrong signature", PayScenario::WrongSignature, replyForgedText, "0", "SIGNERROR"},
        {"unsigned words of success", PayScenario::UnsignedSuccessText, "支付平台返回：支付成功（未确认）", "0", "FAIL"},
        {"another order", PayScenario::OtherOrder, replyOtherOrderText, "0", "ORDERMISMATCH"},
        {"another fee", PayScenario::OtherFee, replyOtherOrderText, "0", "ORDERMISMATCH"},
        {"code carrying reply fields", PayScenario::Reflect, paymentCodeRefusedText, "0", nullptr, "",
         "1&result_code=SUCCESS&return_code=SUCCESS&s="},
    };
    int rows = 0;
    std::size_t sent = 0;
    for (const ScenarioCase& c : cases) {
        SCOPED_TRACE(c.name);
        service.setScenario(c.scenario);
        // Cleared for each case so that the list can be compared whole: one notice and no more.
        messages.notices.clear();
        TF_Wxfk& d = open();
        collect(d, Qt::Key_F5, QString::fromUtf8(c.code));
        EXPECT_EQ(messages.notices, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(s.formResult, QLatin1String(c.result));
        if (c.logged) {
            ++sent;
            EXPECT_TRUE(d.rfk->toPlainText().startsWith(QStringLiteral("<xml> <appid>")));
            // An SQL concatenation with a null part is null as a whole, hence the coalesce. An
            // empty trade type leaves the slash at the end, as in USERPAYING/.
            EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(err_code,'')||'/'||coalesce(trade_type,'') FROM qvd_wxfk ORDER BY id DESC LIMIT 1")),
                      QLatin1String(c.logged) + QLatin1Char('/') + QLatin1String(c.tradeType));
        }
        // The counter moves just for the cases that are logged; the refused code must leave the
        // table as it was.
        EXPECT_EQ(count(QStringLiteral("qvd_wxfk")), c.logged ? ++rows : rows);
        EXPECT_EQ(service.requests().size(), sent);
        d.reject();
    }
    const std::vector<PayRequestSeen> seen = service.requests();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].path, "/pay/micropay");
    EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded; charset=UTF-8");
    EXPECT_EQ(seen[0].contentEncoding, "UTF-8");
    // The body begins with the three bytes of a UTF-8 byte order mark, ahead of the XML.
    EXPECT_TRUE(seen[0].body.startsWith("\xEF\xBB\xBF<xml> "));
    EXPECT_TRUE(seen[0].signedOk);
    // The fee is sent in cents and must be rounded: 19.99 * 100 in doubles falls just below 1999,
    // and cutting it off would give 1998.
    EXPECT_EQ(seen[0].fields.at(QStringLiteral("total_fee")), QStringLiteral("1999"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT gl_djh||'/'||auth_code||'/'||CAST(total_fee AS INTEGER)||'/'||trade_type||'/'||transaction_id||'/'||wx_flag||'/'||a_name||'/'||mch_id "
                                    "FROM qvd_wxfk ORDER BY id LIMIT 1")),
              QStringLiteral("XS26121510001/134567890123456789/1999/weixin.micropay/4200XS26121510001/收款/admin/1900000109"));
}

TEST_F(WxfkTest, UserPayingThenTheQueryFindsItPaid)
{
    service.setScenario(PayScenario::UserPayingThenSuccess);
    TF_Wxfk& d = open();
    collect(d);
    EXPECT_EQ(s.formResult, QStringLiteral("0"));
    // F6 asks about the order instead of paying again. The answer turns the result from 0 to 19.99
    // and is logged in a second row, marked as a query.
    QTest::keyClick(&d, Qt::Key_F6);
    EXPECT_EQ(messages.notices.value(1), QStringLiteral("SUCCESS—支付成功 付款金额：1999 分"));
    EXPECT_EQ(s.formResult, QStringLiteral("19.99"));
    EXPECT_EQ(count(QStringLiteral("qvd_wxfk")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT service||'/'||wx_flag||'/'||CAST(total_fee AS INTEGER) FROM qvd_wxfk ORDER BY id DESC LIMIT 1")),
              QStringLiteral("orderquery/查询/1999"));
}

TEST_F(WxfkTest, AReplyThatTricklesInEndsAtTheOverallLimit)
{
    QSettings ini(smsGatewayFile(db()), QSettings::IniFormat);
    // Adds the limit to the file SetUp has written, before the window is opened; the address and
    // certificate entries stay.
    ini.setValue(QStringLiteral("wxpay/timeout"), 1);
    ini.sync();
    service.setScenario(PayScenario::Trickle);
    TF_Wxfk& d = open();
    collect(d);
    // Two notices are due, the timeout and the unreadable reply. The attempt is logged as NOREPLY,
    // the same as when no answer comes.
    EXPECT_EQ(messages.notices, (QStringList{QStringLiteral("错误提示: 连接微信支付平台超时"), QString::fromUtf8(replyUnreadableText)}));
    EXPECT_EQ(s.formResult, QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT err_code FROM qvd_wxfk")), QStringLiteral("NOREPLY"));
}

TEST_F(WxfkTest, NoAnswerIsAnErrorAndNothingIsConfirmed)
{
    service.setScenario(PayScenario::NoAnswer);
    TF_Wxfk& d = open();
    collect(d);
    // Stops the test on any other count, since the entries are read by index next.
    ASSERT_EQ(messages.notices.size(), 2);
    EXPECT_TRUE(messages.notices[0].startsWith(QStringLiteral("错误提示: 无法连接微信支付平台")));
    EXPECT_EQ(messages.notices[1], QString::fromUtf8(replyUnreadableText));
    EXPECT_EQ(s.formResult, QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT err_code FROM qvd_wxfk")), QStringLiteral("NOREPLY"));
}

TEST_F(WxfkTest, NothingIsSentWithoutACodeAnAmountOrWithACodeThatBreaksTheBody)
{
    TF_Wxfk& d = open();
    d.tsqm->setText(QStringLiteral("   "));
    QTest::keyClick(&d, Qt::Key_F5);
    // The characters ]]> end a CDATA section in XML, so such a code could break out of its field
    // and is refused before sending.
    d.tsqm->setText(QStringLiteral("1]]><x>"));
    QTest::keyClick(&d, Qt::Key_F5);
    s.formResult = QStringLiteral("0");
    TF_Wxfk& zero = open();
    // The code is valid here, which leaves the amount as the one reason to refuse.
    zero.tzje->setText(QStringLiteral("0"));
    collect(zero);
    EXPECT_EQ(messages.notices, (QStringList{QStringLiteral("授权码不能为空！"), QString::fromUtf8(paymentCodeRefusedText),
                                             QStringLiteral("付款金额必须大于0！")}));
    EXPECT_TRUE(service.requests().empty());
    EXPECT_EQ(count(QStringLiteral("qvd_wxfk")), 0);
}

TEST_F(WxfkTest, TheLogFiltersByKindWithEmptyTradeTypesCountedAsWeChatAndKeepsTheWholeEndDay)
{
    // With the list covering 1 to 15 December, the first row lies in the last second of the range,
    // the second in its first, and the fourth one second before it; three remain.
    const std::pair<const char*, const char*> rows[] = {
        {"", "2026-12-15 23:59:59"}, {"weixin.micropay", "2026-12-01 00:00:00"}, {"alipay.trade", "2026-12-10 08:00:00"}, {"weixin.micropay", "2026-11-30 23:59:59"}};
    for (const auto& [type, time] : rows)
        foundation::execSql(db(), QStringLiteral("INSERT INTO qvd_wxfk (gl_djh, trade_type, wx_time, a_name, total_fee) VALUES ('XS1', ?, ?, 'admin', 150)"),
                            {QLatin1String(type), QLatin1String(time)});
    auto* list = forms->form<TF_Wxcx>(QStringLiteral("TF_Wxcx"));
    list->show();
    EXPECT_EQ(list->cxGrid1View->rowCount(), 3);
    // Fees are stored in cents and shown in yuan: 150 becomes 1.5.
    EXPECT_DOUBLE_EQ(list->cxGrid1View->current().number(QStringLiteral("xsje")), 1.5);
    // Kind 1 finds two rows, the micropay one and the one with an empty type; kind 2 finds the
    // Alipay row.
    const std::pair<int, int> kinds[] = {{1, 2}, {2, 1}};
    for (const auto& [kind, expected] : kinds) {
        list->comZffs->setCurrentIndex(kind);
        QTest::keyClick(list, Qt::Key_F2);
        EXPECT_EQ(list->cxGrid1View->rowCount(), expected) << kind;
    }
    // The yes must be lined up before the click, as the deletion asks first. One of the four
    // stored rows goes, and the one outside the period is still counted.
    messages.yes();
    list->btnDeleClick();
    EXPECT_EQ(count(QStringLiteral("qvd_wxfk")), 3);
}

} // namespace
} // namespace tarv::test
