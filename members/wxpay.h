#pragma once
// The WeChat Pay merchant requests as the collection dialog sends them and its replies as it
// reads them, without widgets or network: the fields of a micropay and of an order query, their
// signature and body, and what a reply says once its signature was checked.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace tarv::members {

struct PayMerchant {
    QString appId, merchantId, apiKey;
    QString shopName; // in front of the order description
};

// The amount in whole fen: yuan and fen as written, any smaller fraction dropped (19.99 → "1999",
// 10.005 → "1000").
QString totalFeeOf(double yuan);

// The payment code as the service issues it: its digits, nothing else, at most with the blanks a
// typist leaves around them (sent as typed). Anything more could carry "&name=value" pairs into
// the signed text, which an endpoint without the key would hand back as a signed reply.
inline constexpr int paymentCodeDigits = 18;
bool paymentCodeSendable(const QString& code);
inline constexpr auto paymentCodeRefusedText = "授权码应为18位数字，请重新扫描！";

struct PayRequest {
    QStringList fields; // "name=value" in body order, `sign` last; empty values left out
    QString sign;
    QString body;
};
PayRequest micropayRequest(const PayMerchant& m, const QString& authCode, const QString& docNo, double yuan, const QString& nonce);
PayRequest orderQueryRequest(const PayMerchant& m, const QString& docNo, const QString& nonce);

struct PayReply {
    bool parsed = false;    // an XML document with a root element
    // return_code SUCCESS and the sign of the other elements matches, and is not the request's
    // own sign handed back
    bool signedOk = false;
    QMap<QString, QString> values; // the root's child elements by name
    QString value(const char* name) const { return values.value(QLatin1String(name)); }
};
PayReply readPayReply(const QByteArray& xml, const QString& apiKey, const QString& requestSign);

// The order a request was about: a reply counts only for its number and fee.
struct PayOrder {
    QString docNo;
    QString fee; // in fen, as totalFeeOf gives it
};

// How far a reply may be believed for the order.
enum class ReplyStanding {
    Unreadable, // no XML
    Unsigned,   // return_code not SUCCESS: the service's refusal carries no signature
    Forged,     // the signature fails, or is the request's own
    OtherOrder, // signed, but about another order number or another fee
    Verified,
};
ReplyStanding replyStanding(const PayReply& r, bool query, const PayOrder& order);

inline constexpr auto replyUnreadableText = "支付平台返回的信息无法识别！";
inline constexpr auto replyForgedText = "支付平台返回的信息签名验证失败，本次收款未确认！";
inline constexpr auto replyOtherOrderText = "支付平台返回的单号或金额与本次收款不符，本次收款未确认！";
// Words nobody signed, shown as such.
QString unconfirmedText(const QString& text);

// The message of a reply: of the collection, and of the order query.
QString micropayMessage(const PayReply& r, const PayOrder& order);
QString orderQueryMessage(const PayReply& r, const PayOrder& order);
// The amount in yuan the service confirmed as paid for the order: a verified SUCCESS collect, or
// a verified order query whose trade state is SUCCESS; else 0.
double confirmedYuan(const PayReply& r, bool query, const PayOrder& order);

} // namespace tarv::members
