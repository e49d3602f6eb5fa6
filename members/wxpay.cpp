/*
 * Builds signed WeChat Pay micropay and order query requests and judges the replies to them. A
 * request passes through setFields and signedRequest, and its sign has to be kept, because
 * readPayReply takes it back to check the answer. The parsed reply then goes, with the PayOrder it
 * should match, to the message functions and confirmedYuan. These all ask replyStanding first, so
 * the text shown and the amount credited rest on the same verdict. No state is kept between calls.
 */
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

// The collect went through, or the order asked after is paid.
bool saysPaid(const PayReply& r, bool query)
{
    // For a query, result_code speaks only of the query itself, so trade_state has to say SUCCESS
    // as well: result_code SUCCESS with trade_state NOTPAY is an unpaid order.
    return isSuccess(r.value("result_code")) && (!query || r.value("trade_state") == QLatin1String("SUCCESS"));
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
    // The sign is computed before it joins the list, since it must not cover itself. Adding a
    // field after this step would send something the signature does not cover.
    r.sign = paySignature(fields, apiKey);
    fields << QStringLiteral("sign=") + r.sign;
    r.body = buildXmlBody(fields);
    r.fields = fields;
    return r;
}

} // namespace

QString totalFeeOf(double yuan)
{
    // Written as a negation so that NaN, which fails every comparison, ends here along with zero
    // and negative amounts.
    if (!(yuan > 0)) return QStringLiteral("0");
    // Through the decimal text, so that 19.99 is not 1998.999… fen.
    const QString text = QString::number(yuan, 'f', 6);
    // 19.99 becomes "19.990000", which splits into "19" and "99" and gives 19 * 100 + 99 = 1999.
    // Six decimals are always written, so the two fen digits are there even for a whole amount: 5
    // gives "5.000000" and 500.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString whole = text.left(dot);
    const QString fen = text.mid(dot + 1, 2);
    const qlonglong value = whole.toLongLong() * 100 + fen.toLongLong();
    return QString::number(value);
}

bool paymentCodeSendable(const QString& code)
{
    // Narrows a window over the code without changing it. A code typed with one blank at each end
    // has 20 characters, from = 1 and to = 19, which leaves the 18 wanted. A text of blanks alone
    // shrinks to length 0 and is refused.
    qsizetype from = 0, to = code.size();
    while (from < to && code.at(from) == QLatin1Char(' ')) ++from;
    while (to > from && code.at(to - 1) == QLatin1Char(' ')) --to;
    if (to - from != paymentCodeDigits) return false;
    // Compared with '0' and '9' directly, because QChar::isDigit would also accept the digits of
    // other scripts.
    for (qsizetype i = from; i < to; ++i)
        if (code.at(i) < QLatin1Char('0') || code.at(i) > QLatin1Char('9')) return false;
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

PayReply readPayReply(const QByteArray& xml, const QString& apiKey, const QString& requestSign)
{
    PayReply r;
    QXmlStreamReader reader(xml);
    int depth = 0;
    QString name;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType t = reader.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            // Depth 1 is the root and depth 2 its children. readElementText reads past the child's
            // end tag, so the loop never sees that EndElement and the depth is taken back by hand;
            // otherwise the next sibling would count as depth 3 and be skipped. A name that occurs
            // twice keeps its last value.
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
    // A document that breaks off halfway has already filled some values; they are dropped so that
    // no caller reads half a reply.
    if (!r.parsed) {
        r.values.clear();
        return r;
    }
    // Leaves signedOk false but keeps the values, because distrustText still quotes return_msg
    // from such a reply.
    if (!isSuccess(r.value("return_code"))) return r;
    QStringList signedFields;
    for (auto it = r.values.cbegin(); it != r.values.cend(); ++it)
        if (it.key() != QLatin1String("sign") && !it.value().isEmpty()) signedFields << it.key() + QLatin1Char('=') + it.value();
    const QString sign = r.value("sign");
    // The request's own sign verifies only when the reply's elements re-split the request's signed
    // text: a reflection by someone without the key, never the service's answer.
    r.signedOk = !sign.isEmpty() && sign != requestSign && paySignature(signedFields, apiKey) == sign;
    return r;
}

ReplyStanding replyStanding(const PayReply& r, bool query, const PayOrder& order)
{
    // The order of the tests matters: each one relies on those before it, and the order number and
    // fee are compared only once the signature has vouched for them.
    if (!r.parsed) return ReplyStanding::Unreadable;
    if (!isSuccess(r.value("return_code"))) return ReplyStanding::Unsigned;
    if (!r.signedOk) return ReplyStanding::Forged;
    // A reply that names an order or a fee must name ours; one that says paid must name both.
    const bool paid = saysPaid(r, query);
    const QString trade = r.value("out_trade_no");
    const QString fee = r.value("total_fee");
    // A NOTPAY reply without total_fee passes, as it claims no payment. A paid reply without it
    // compares "" with, say, "1999" and is refused. The fee is compared as text, so order.fee must
    // have the form totalFeeOf produces.
    if ((paid || !trade.isEmpty()) && trade != order.docNo) return ReplyStanding::OtherOrder;
    if ((paid || !fee.isEmpty()) && fee != order.fee) return ReplyStanding::OtherOrder;
    return ReplyStanding::Verified;
}

QString unconfirmedText(const QString& text)
{
    return QStringLiteral("支付平台返回：") + text + QStringLiteral("（未确认）");
}

namespace {

// The message of every reply that is not verified; empty for a verified one.
QString distrustText(const PayReply& r, ReplyStanding standing)
{
    switch (standing) {
    case ReplyStanding::Unreadable: return QString::fromUtf8(replyUnreadableText);
    case ReplyStanding::Unsigned: return unconfirmedText(r.value("return_msg"));
    case ReplyStanding::Forged: return QString::fromUtf8(replyForgedText);
    case ReplyStanding::OtherOrder: return QString::fromUtf8(replyOtherOrderText);
    case ReplyStanding::Verified: break;
    }
    return {};
}

} // namespace

QString micropayMessage(const PayReply& r, const PayOrder& order)
{
    const ReplyStanding standing = replyStanding(r, false, order);
    if (standing != ReplyStanding::Verified) return distrustText(r, standing);
    if (!isSuccess(r.value("result_code"))) return r.value("err_code_des");
    return QStringLiteral("支付成功");
}

QString orderQueryMessage(const PayReply& r, const PayOrder& order)
{
    const ReplyStanding standing = replyStanding(r, true, order);
    if (standing != ReplyStanding::Verified) return distrustText(r, standing);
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
        // A state that is not in the table leaves the message as it was: err_code_des after a
        // failed query, otherwise empty. A paid order of 1999 fen reads "SUCCESS—支付成功 付款金额：1999
        // 分".
        message = states.value(state, message);
        message += QStringLiteral(" 付款金额：") + r.value("total_fee") + QStringLiteral(" 分");
    }
    return message;
}

double confirmedYuan(const PayReply& r, bool query, const PayOrder& order)
{
    if (replyStanding(r, query, order) != ReplyStanding::Verified || !saysPaid(r, query)) return 0;
    bool ok = false;
    // Text that is not a number clears ok and yields 0, the same answer as for an unconfirmed
    // payment. Dividing by 100.0 keeps the fen: 1999 gives 19.99, where an integer division would
    // give 19.
    const qlonglong fen = r.value("total_fee").toLongLong(&ok);
    return ok && fen > 0 ? fen / 100.0 : 0;
}

} // namespace tarv::members
