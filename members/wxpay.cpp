#include "members/wxpay.h"

#include "foundation/services/payment.h"

#include <QXmlStreamReader>

namespace tarv::members {

using foundation::buildXmlBody;
using foundation::paySignature;

namespace {

bool isSuccess(const QString& code)
{
    return code.compare(QLatin1String("SUCCESS"), Qt::CaseInsensitive) == 0;
}

// The fields that are set, "name=value", in the order given.
QStringList setFields(std::initializer_list<std::pair<const char*, QString>> fields)
{
    QStringList out;
    for (const auto& [name, value] : fields)
        if (!value.isEmpty()) out << QLatin1String(name) + QLatin1Char('=') + value;
    return out;
}

PayRequest signedRequest(QStringList fields, const QString& apiKey)
{
    PayRequest r;
    r.sign = paySignature(fields, apiKey);
    fields << QStringLiteral("sign=") + r.sign;
    r.body = buildXmlBody(fields);
    r.fields = fields;
    return r;
}

} // namespace

QString totalFeeOf(double yuan)
{
    if (!(yuan > 0)) return QStringLiteral("0");
    // Through the decimal text, so that 19.99 is not 1998.999… fen.
    const QString text = QString::number(yuan, 'f', 6);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString whole = text.left(dot);
    const QString fen = text.mid(dot + 1, 2);
    const qlonglong value = whole.toLongLong() * 100 + fen.toLongLong();
    return QString::number(value);
}

bool paymentCodeSendable(const QString& code)
{
    if (code.contains(QLatin1String("]]>"))) return false;
    for (const QChar c : code)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) return false;
    return true;
}

PayRequest micropayRequest(const PayMerchant& m, const QString& authCode, const QString& docNo, double yuan, const QString& nonce)
{
    // In the body's order; the signature sorts them by name.
    return signedRequest(setFields({{"appid", m.appId},
                                    {"auth_code", authCode},
                                    {"body", m.shopName + QStringLiteral("POS销售收款")},
                                    {"mch_id", m.merchantId},
                                    {"nonce_str", nonce},
                                    {"spbill_create_ip", QStringLiteral("127.0.0.1")},
                                    {"out_trade_no", docNo},
                                    {"total_fee", totalFeeOf(yuan)}}),
                         m.apiKey);
}

PayRequest orderQueryRequest(const PayMerchant& m, const QString& docNo, const QString& nonce)
{
    return signedRequest(setFields({{"appid", m.appId}, {"mch_id", m.merchantId}, {"nonce_str", nonce}, {"out_trade_no", docNo}}),
                         m.apiKey);
}

PayReply readPayReply(const QByteArray& xml, const QString& apiKey)
{
    PayReply r;
    QXmlStreamReader reader(xml);
    int depth = 0;
    QString name;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType t = reader.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2) {
                name = reader.name().toString();
                r.values.insert(name, reader.readElementText(QXmlStreamReader::IncludeChildElements));
                --depth;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    r.parsed = !reader.hasError() && !xml.trimmed().isEmpty();
    if (!r.parsed) {
        r.values.clear();
        return r;
    }
    if (!isSuccess(r.value("return_code"))) return r;
    QStringList signedFields;
    for (auto it = r.values.cbegin(); it != r.values.cend(); ++it)
        if (it.key() != QLatin1String("sign") && !it.value().isEmpty()) signedFields << it.key() + QLatin1Char('=') + it.value();
    const QString sign = r.value("sign");
    r.signedOk = !sign.isEmpty() && paySignature(signedFields, apiKey) == sign;
    return r;
}

QString micropayMessage(const PayReply& r)
{
    if (!r.parsed) return QString::fromUtf8(replyUnreadableText);
    if (!isSuccess(r.value("return_code"))) return r.value("return_msg");
    if (!r.signedOk) return QString::fromUtf8(replyForgedText);
    if (!isSuccess(r.value("result_code"))) return r.value("err_code_des");
    return QStringLiteral("支付成功");
}

QString orderQueryMessage(const PayReply& r)
{
    if (!r.parsed) return QString::fromUtf8(replyUnreadableText);
    // The reply of a request the service refused carries no state.
    if (!isSuccess(r.value("return_code"))) return r.value("return_msg");
    if (!r.signedOk) return QString::fromUtf8(replyForgedText);
    QString message;
    if (!isSuccess(r.value("result_code"))) message = r.value("err_code_des");
    const QString state = r.value("trade_state");
    if (!state.isEmpty()) {
        static const QMap<QString, QString> states = {
            {QStringLiteral("SUCCESS"), QStringLiteral("SUCCESS—支付成功")},
            {QStringLiteral("REFUND"), QStringLiteral("REFUND—转入退款")},
            {QStringLiteral("NOTPAY"), QStringLiteral("NOTPAY—未支付")},
            {QStringLiteral("CLOSED"), QStringLiteral("CLOSED—已关闭")},
            {QStringLiteral("REVOKED"), QStringLiteral("REVOKED—已撤销（刷卡支付）")},
            {QStringLiteral("USERPAYING"), QStringLiteral("USERPAYING—用户支付中")},
            {QStringLiteral("PAYERROR"), QStringLiteral("PAYERROR—支付失败(其他原因，如银行返回失败)")},
        };
        message = states.value(state, message);
        message += QStringLiteral(" 付款金额：") + r.value("total_fee") + QStringLiteral(" 分");
    }
    return message;
}

double confirmedYuan(const PayReply& r, bool query, const QString& docNo)
{
    if (!r.parsed || !r.signedOk || !isSuccess(r.value("result_code"))) return 0;
    if (query && r.value("trade_state") != QLatin1String("SUCCESS")) return 0;
    const QString trade = r.value("out_trade_no");
    if (!trade.isEmpty() && trade != docNo) return 0;
    bool ok = false;
    const qlonglong fen = r.value("total_fee").toLongLong(&ok);
    return ok && fen > 0 ? fen / 100.0 : 0;
}

} // namespace tarv::members
