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

// A payment code that would end the body's CDATA section or carry control characters is not sent.
bool paymentCodeSendable(const QString& code);
inline constexpr auto paymentCodeRefusedText = "授权码中含有不能发送的字符，请重新扫描！";

struct PayRequest {
    QStringList fields; // "name=value" in body order, `sign` last; empty values left out
    QString sign;
    QString body;
};
PayRequest micropayRequest(const PayMerchant& m, const QString& authCode, const QString& docNo, double yuan, const QString& nonce);
PayRequest orderQueryRequest(const PayMerchant& m, const QString& docNo, const QString& nonce);

struct PayReply {
    bool parsed = false;    // an XML document with a root element
    bool signedOk = false;  // return_code SUCCESS and the sign of the other elements matches
    QMap<QString, QString> values; // the root's child elements by name
    QString value(const char* name) const { return values.value(QLatin1String(name)); }
};
PayReply readPayReply(const QByteArray& xml, const QString& apiKey);

inline constexpr auto replyUnreadableText = "支付平台返回的信息无法识别！";
inline constexpr auto replyForgedText = "支付平台返回的信息签名验证失败，本次收款未确认！";

// The message of a reply: of the collection, and of the order query.
QString micropayMessage(const PayReply& r);
QString orderQueryMessage(const PayReply& r);
// The amount in yuan the service confirmed as paid for `docNo`: a signed SUCCESS collect, or an
// order query whose trade state is SUCCESS; else 0.
double confirmedYuan(const PayReply& r, bool query, const QString& docNo);

} // namespace tarv::members
