/*
 * Sends text messages to a fake gateway on a local port and checks the bytes that arrive, the
 * result each call reports and how the gateway's settings file is read. The fixture switches
 * sending on and points the program at the fake before a test runs. A message takes its account
 * from the session and its host, port and scheme from the file, so tests change one of the two and
 * send again. The count of posts shows whether a message reached the gateway or was held back
 * before it.
 */
#include "tests/members/members_fixture.h"

#include "members/sms_send.h"
#include "members/topups.h"
#include "tests/support/smsgateway.h"

#include <QSettings>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tarv::test {
namespace {

using namespace members;

class SmsSendTest : public MembersFixture {
protected:
    void SetUp() override
    {
        MembersFixture::SetUp();
        smsOn();
        gatewayAt(gateway.port());
    }
    // Built anew at each call from the session and the gateway file, so a change to either counts
    // from the next send.
    TF_Sms_Send sender() { return TF_Sms_Send(s, loadSmsGateway(db())); }

    FakeSmsGateway gateway;
};

TEST_F(SmsSendTest, TheGatewayReceivesTheExactBytes)
{
    s.smsUser = QStringLiteral("shop 1");
    s.smsPassword = QStringLiteral("p&w=1");
    // The space becomes +, the signs *-._ stay, ~ and ! become %7E and %21, and a Chinese
    // character becomes its three UTF-8 bytes. An unescaped & or = in the password would split the
    // form body.
    EXPECT_EQ(sender().sendSms(QStringLiteral("张三 您好*-._~!【小店】"), QStringLiteral("13800000000")), SmsSent::Sent);
    ASSERT_EQ(gateway.posts().size(), 1u);
    const GatewayPost p = gateway.posts()[0];
    EXPECT_EQ(p.requestLine, QByteArray("POST /shortMessage? HTTP/1.1"));
    EXPECT_EQ(p.body, QByteArray("username=shop+1&passwd=p%26w%3D1&phone=13800000000&msg=%E5%BC%A0%E4%B8%89+%E6%82%A8%E5%A5%BD*-._%7E%21"
                                 "%E3%80%90%E5%B0%8F%E5%BA%97%E3%80%91&needstatus=true&port=&sendtime="));
}

TEST_F(SmsSendTest, FailuresAndSilenceAreToldApart)
{
    gateway.failPhone(QStringLiteral("139"));
    EXPECT_EQ(sender().sendSms(QStringLiteral("x"), QStringLiteral("139")), SmsSent::Failed);
    EXPECT_EQ(sender().sendSms(QStringLiteral("x"), QString()), SmsSent::NotSending);
    s.smsOnMemberEvents = QStringLiteral("0");
    EXPECT_EQ(sender().sendSms(QStringLiteral("x"), QStringLiteral("138")), SmsSent::NotSending);
    s.smsOnMemberEvents = QStringLiteral("1");
    s.smsPassword.clear();
    EXPECT_EQ(sender().sendSms(QStringLiteral("x"), QStringLiteral("138")), SmsSent::NotSending);
    // The one post is the message to 139: the fake records what it refuses, and the three
    // NotSending calls never reached it.
    EXPECT_EQ(gateway.posts().size(), 1u);
}

TEST_F(SmsSendTest, TopUpMessageIsPostedAfterTheCommit)
{
    const QString m = addMember(QStringLiteral("B1"), QStringLiteral("100001"), 0, QStringLiteral("13900000000"));
    const TopUpOutcome r = topUpMember(db(), s, {.memberNo = m, .amount = 30, .tenders = {.cash = 30}});
    postAutomaticSms(db(), s, r.sms);
    // The message goes out on the global thread pool, so the posts may be read only once the pool
    // is idle.
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_EQ(gateway.posts().size(), 1u);
    EXPECT_EQ(gateway.posts()[0].field(QStringLiteral("msg")), QStringLiteral("会员B1充值30，余额30，积分1/1【小店】"));
    EXPECT_EQ(gateway.posts()[0].field(QStringLiteral("phone")), QStringLiteral("13900000000"));
}

TEST_F(SmsSendTest, TheGatewayFileIsWrittenWithTheDefaultHost)
{
    QFile::remove(smsGatewayFile(db()));
    const SmsGateway g = loadSmsGateway(db());
    EXPECT_EQ(g.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(g.port, 8500);
    EXPECT_TRUE(g.plain());
    EXPECT_TRUE(QFile::exists(smsGatewayFile(db())));
}

struct SchemeCase {
    const char* name;
    const char* scheme;
    bool overTls;  // the gateway speaks TLS
    bool trusted;  // the file names the gateway's authority
    SmsSent sent;
};

TEST_F(SmsSendTest, TheFileMayNameHttpsAndItsCertificateIsVerified)
{
    FakeSmsGateway tlsGateway(0, true);
    const SchemeCase cases[] = {
        {"https", "https", true, true, SmsSent::Sent},
        {"upper case", "HTTPS", true, true, SmsSent::Sent},
        {"https to an untrusted certificate", "https", true, false, SmsSent::Failed},
        {"plain http", "http", false, false, SmsSent::Sent},
        {"another scheme", "ftp", false, false, SmsSent::Failed},
    };
    // The gateways keep their posts from case to case, so these are running totals: 2 and 1 at the
    // end.
    std::size_t overTls = 0, plain = 0;
    for (const SchemeCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The block closes before the file is loaded because the destructor of QSettings
            // writes out pending values.
            QSettings ini(smsGatewayFile(db()), QSettings::IniFormat);
            ini.setValue(QStringLiteral("gateway/scheme"), QString::fromLatin1(c.scheme));
            ini.setValue(QStringLiteral("gateway/port"), c.overTls ? tlsGateway.port() : gateway.port());
            ini.setValue(QStringLiteral("gateway/cafile"), c.trusted ? tlsGateway.caFile() : QString());
        }
        EXPECT_EQ(loadSmsGateway(db()).plain(), QLatin1String(c.scheme) == u"http");
        EXPECT_EQ(sender().sendSms(QStringLiteral("x"), QStringLiteral("138")), c.sent);
        if (c.sent == SmsSent::Sent) ++(c.overTls ? overTls : plain);
        EXPECT_EQ(tlsGateway.posts().size(), overTls);
        EXPECT_EQ(gateway.posts().size(), plain);
    }
}

} // namespace
} // namespace tarv::test
