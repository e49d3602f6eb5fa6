#pragma once
// 短信发送: the sender every SMS of the program goes through. It posts one message to the SMS
// gateway (host:port/shortMessage?, a form post) and says whether the gateway took it. The
// gateway's host (and, for a stand-in, its port) is kept in data/smsgateway.ini beside the
// account sets, with the scheme: plain http unless the gateway speaks https, whose certificate
// is then verified. The account and password come from the SMS settings.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"
#include "members/topups.h"

#include <functional>

namespace tarv::members {

struct SmsGateway {
    QString scheme = QStringLiteral("http"); // or https; anything else sends nothing
    QString host;
    int port = 8500;
    int timeoutSeconds = 15;
    QString caFile; // https: the authority of a gateway with its own; empty: the system's
    // The password would cross the network readable by anyone on the way.
    bool plain() const { return scheme == QLatin1String("http"); }
};

QString smsGatewayFile(const Db& db);
// The file's values; written with the default host when it is missing.
SmsGateway loadSmsGateway(const Db& db);

enum class SmsSent {
    Sent,       // the gateway answered 2xx
    NotSending, // switched off, or no account, password or mobile: nothing left the program
    Failed,     // no connection, a refusal or a time-out
};

class TF_Sms_Send {
public:
    // Takes the settings as they are now, so it can post from another thread.
    TF_Sms_Send(const Session& s, SmsGateway gateway);

    SmsSent sendSms(const QString& message, const QString& mobile, const std::function<bool()>& cancelled = {}) const;
    // Whether a message may leave the program at all.
    bool sending() const;

private:
    QString user_, password_;
    bool on_ = false;
    SmsGateway gateway_;
};

// Posts the messages on a worker thread; the form goes on at once and hears nothing back (the
// rows of qvd_smshy were written with the top-up).
void postAutomaticSms(const Db& db, const Session& s, const std::vector<OutgoingSms>& messages);

} // namespace tarv::members
