/*
 * Posts text messages to the SMS gateway as HTTP forms. loadSmsGateway turns the ini file into an
 * SmsGateway; TF_Sms_Send copies it together with the session's account and switch, and sendSms
 * checks these copies before it builds a request. postAutomaticSms chains the three and posts from
 * a worker thread, so whatever comes from the database or the session has to be read before that
 * thread starts.
 */
#include "members/sms_send.h"

#include "platform/net/http.h"

#include <QFileInfo>
#include <QSettings>
#include <QtConcurrent/QtConcurrentRun>

namespace tarv::members {

namespace {

// Where the gateway is reached unless data/smsgateway.ini says otherwise.
constexpr auto defaultGatewayHost = "127.0.0.1";

} // namespace

QString smsGatewayFile(const Db& db)
{
    return QFileInfo(db.path()).absolutePath() + QStringLiteral("/smsgateway.ini");
}

SmsGateway loadSmsGateway(const Db& db)
{
    QSettings ini(smsGatewayFile(db), QSettings::IniFormat);
    // The test is for the host key, not for the file: a file without it gets both values written.
    // A host key that is present but blank is left as it is, and sendSms then answers Failed.
    if (!ini.contains(QStringLiteral("gateway/host"))) {
        ini.setValue(QStringLiteral("gateway/host"), QString::fromLatin1(defaultGatewayHost));
        ini.setValue(QStringLiteral("gateway/scheme"), QStringLiteral("http"));
        ini.sync();
    }
    SmsGateway g;
    g.scheme = ini.value(QStringLiteral("gateway/scheme"), QStringLiteral("http")).toString().trimmed().toLower();
    // The default above applies only when the key is absent; a key with a blank value ends up
    // here.
    if (g.scheme.isEmpty()) g.scheme = QStringLiteral("http");
    g.caFile = ini.value(QStringLiteral("gateway/cafile")).toString().trimmed();
    g.host = ini.value(QStringLiteral("gateway/host")).toString().trimmed();
    g.port = ini.value(QStringLiteral("gateway/port"), 8500).toInt();
    // Text that is not a number reads as 0 and becomes 1 second; 300 becomes 120.
    g.timeoutSeconds = std::clamp(ini.value(QStringLiteral("gateway/timeout"), 15).toInt(), 1, 120);
    return g;
}

TF_Sms_Send::TF_Sms_Send(const Session& s, SmsGateway gateway)
    : user_(s.smsUser), password_(s.smsPassword), on_(foundation::isOn(s.smsOnMemberEvents)), gateway_(std::move(gateway))
{
}

bool TF_Sms_Send::sending() const
{
    return on_ && !user_.isEmpty() && !password_.isEmpty();
}

SmsSent TF_Sms_Send::sendSms(const QString& message, const QString& mobile, const std::function<bool()>& cancelled) const
{
    // Tested before the address, so a switched-off sender reports NotSending even when the host is
    // unusable.
    if (!sending() || mobile.isEmpty()) return SmsSent::NotSending;
    // The host names a machine and nothing else: no scheme, path or credentials slip into the address.
    const QString host = gateway_.host;
    if (host.isEmpty() || host.contains(QLatin1Char('/')) || host.contains(QLatin1Char('@')) || host.contains(QLatin1Char('?')) ||
        host.contains(QLatin1Char('#')) || host.contains(QLatin1Char(' ')))
        return SmsSent::Failed;
    if (gateway_.scheme != QLatin1String("http") && gateway_.scheme != QLatin1String("https")) return SmsSent::Failed;
    platform::HttpPost post;
    post.url = QStringLiteral("%1://%2:%3/shortMessage?").arg(gateway_.scheme, host).arg(gateway_.port);
    post.timeoutSeconds = gateway_.timeoutSeconds;
    if (!gateway_.plain()) post.caFile = gateway_.caFile;
    post.body = platform::formBody({{QStringLiteral("username"), user_},
                                    {QStringLiteral("passwd"), password_},
                                    {QStringLiteral("phone"), mobile},
                                    {QStringLiteral("msg"), message},
                                    {QStringLiteral("needstatus"), QStringLiteral("true")},
                                    {QStringLiteral("port"), QString()},
                                    {QStringLiteral("sendtime"), QString()}});
    return platform::httpPost(post, cancelled).ok ? SmsSent::Sent : SmsSent::Failed;
}

void postAutomaticSms(const Db& db, const Session& s, const std::vector<OutgoingSms>& messages)
{
    if (messages.empty()) return;
    const TF_Sms_Send sender(s, loadSmsGateway(db));
    if (!sender.sending()) return;
    (void)QtConcurrent::run([sender, messages] {
        // Messages go out one after another, and a failed one does not stop those behind it.
        for (const OutgoingSms& m : messages) sender.sendSms(m.text, m.mobile);
    });
}

} // namespace tarv::members
