#include "members/wxpay.h"

#include "foundation/services/payment.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace tarv::test {
namespace {

using namespace members;

const PayMerchant merchant{QStringLiteral("wx1234"), QStringLiteral("1900000109"), QStringLiteral("KEY123"), QStringLiteral("小店")};

QString md5Upper(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

TEST(WxPay, TotalFeeTakesYuanAndFenAsWritten)
{
    const std::pair<double, const char*> cases[] = {{19.99, "1999"}, {10.005, "1000"}, {0.01, "1"}, {0.07, "7"},
                                                    {1234.56, "123456"}, {100, "10000"}, {0.009, "0"}};
    for (const auto& [yuan, fen] : cases) EXPECT_EQ(totalFeeOf(yuan), QLatin1String(fen)) << yuan;
}

TEST(WxPay, MicropaySignsTheFieldsByNameAndSendsThemInBodyOrder)
{
    const PayRequest r = micropayRequest(merchant, QStringLiteral(" 134567 "), QStringLiteral("XS26121510001"), 19.99,
                                         QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEF"));
    const QString signedText = QStringLiteral("appid=wx1234&auth_code= 134567 &body=小店POS销售收款&mch_id=1900000109&"
                                              "nonce_str=abcdefghijklmnopqrstuvwxyzABCDEF&out_trade_no=XS26121510001&"
                                              "spbill_create_ip=127.0.0.1&total_fee=1999&key=KEY123");
    EXPECT_EQ(r.sign, md5Upper(signedText));
    EXPECT_EQ(r.body, QStringLiteral("<xml> <appid><![CDATA[wx1234]]></appid><auth_code><![CDATA[ 134567 ]]></auth_code>"
                                     "<body><![CDATA[小店POS销售收款]]></body><mch_id><![CDATA[1900000109]]></mch_id>"
                                     "<nonce_str><![CDATA[abcdefghijklmnopqrstuvwxyzABCDEF]]></nonce_str>"
                                     "<spbill_create_ip><![CDATA[127.0.0.1]]></spbill_create_ip>"
                                     "<out_trade_no><![CDATA[XS26121510001]]></out_trade_no><total_fee><![CDATA[1999]]></total_fee>"
                                     "<sign><![CDATA[")
                          + r.sign + QStringLiteral("]]></sign></xml>"));
}

TEST(WxPay, AnUnsetAppIdIsLeftOutOfSignatureAndBody)
{
    PayMerchant m = merchant;
    m.appId.clear();
    const PayRequest r = orderQueryRequest(m, QStringLiteral("XS1"), QStringLiteral("N"));
    EXPECT_EQ(r.sign, md5Upper(QStringLiteral("mch_id=1900000109&nonce_str=N&out_trade_no=XS1&key=KEY123")));
    EXPECT_FALSE(r.body.contains(QLatin1String("appid")));
    EXPECT_TRUE(r.body.startsWith(QLatin1String("<xml> <mch_id>")));
}

TEST(WxPay, PaymentCodesThatWouldBreakTheBodyAreNotSent)
{
    EXPECT_TRUE(paymentCodeSendable(QStringLiteral("134567890123456789")));
    EXPECT_TRUE(paymentCodeSendable(QStringLiteral(" 13 ")));
    for (const QString& bad : {QStringLiteral("13]]><x>"), QStringLiteral("13\n45"), QStringLiteral("13\t"), QString(QChar(0x7f))})
        EXPECT_FALSE(paymentCodeSendable(bad)) << bad.toStdString();
}

// A reply the service signed: its non-empty elements other than sign, sorted, with the key.
QByteArray signedReply(std::vector<std::pair<QString, QString>> elements, const QString& key = QStringLiteral("KEY123"))
{
    QStringList fields;
    for (const auto& [n, v] : elements)
        if (!v.isEmpty()) fields << n + QLatin1Char('=') + v;
    elements.emplace_back(QStringLiteral("sign"), foundation::paySignature(fields, key));
    QString xml = QStringLiteral("<xml>\n");
    for (const auto& [n, v] : elements) xml += QStringLiteral("<%1><![CDATA[%2]]></%1>\n").arg(n, v);
    return (xml + QStringLiteral("</xml>")).toUtf8();
}

struct ReplyCase {
    const char* name;
    QByteArray xml;
    bool query;
    QString message;
    double confirmed;
};

TEST(WxPay, RepliesDecideTheMessageAndTheConfirmedAmountOnlyWhenSigned)
{
    const QString doc = QStringLiteral("XS1");
    const auto ok = [&](const QString& result, const QString& extraName = {}, const QString& extra = {}) {
        std::vector<std::pair<QString, QString>> e{{QStringLiteral("return_code"), QStringLiteral("SUCCESS")},
                                                   {QStringLiteral("return_msg"), QStringLiteral("OK")},
                                                   {QStringLiteral("result_code"), result},
                                                   {QStringLiteral("err_code_des"), result == u"SUCCESS" ? QString() : QStringLiteral("需要用户输入支付密码")},
                                                   {QStringLiteral("out_trade_no"), doc},
                                                   {QStringLiteral("total_fee"), QStringLiteral("1999")},
                                                   {QStringLiteral("attach"), QString()}};
        if (!extraName.isEmpty()) e.emplace_back(extraName, extra);
        return e;
    };
    QByteArray forged = signedReply(ok(QStringLiteral("SUCCESS")), QStringLiteral("OTHER"));
    const ReplyCase cases[] = {
        {"paid", signedReply(ok(QStringLiteral("SUCCESS"))), false, QStringLiteral("支付成功"), 19.99},
        {"userpaying", signedReply(ok(QStringLiteral("FAIL"), QStringLiteral("err_code"), QStringLiteral("USERPAYING"))), false,
         QStringLiteral("需要用户输入支付密码"), 0},
        {"refused", "<xml><return_code>FAIL</return_code><return_msg>签名错误</return_msg></xml>", false, QStringLiteral("签名错误"), 0},
        {"forged", forged, false, QString::fromUtf8(replyForgedText), 0},
        {"unsigned", "<xml><return_code>SUCCESS</return_code><result_code>SUCCESS</result_code><total_fee>1</total_fee></xml>", false,
         QString::fromUtf8(replyForgedText), 0},
        {"no answer", QByteArray(), false, QString::fromUtf8(replyUnreadableText), 0},
        {"query paid", signedReply(ok(QStringLiteral("SUCCESS"), QStringLiteral("trade_state"), QStringLiteral("SUCCESS"))), true,
         QStringLiteral("SUCCESS—支付成功 付款金额：1999 分"), 19.99},
        {"query paying", signedReply(ok(QStringLiteral("SUCCESS"), QStringLiteral("trade_state"), QStringLiteral("USERPAYING"))), true,
         QStringLiteral("USERPAYING—用户支付中 付款金额：1999 分"), 0},
        {"query unknown state", signedReply(ok(QStringLiteral("FAIL"), QStringLiteral("trade_state"), QStringLiteral("ODD"))), true,
         QStringLiteral("需要用户输入支付密码 付款金额：1999 分"), 0},
        {"query forged", signedReply(ok(QStringLiteral("SUCCESS"), QStringLiteral("trade_state"), QStringLiteral("SUCCESS")), QStringLiteral("X")),
         true, QString::fromUtf8(replyForgedText), 0},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PayReply r = readPayReply(c.xml, QStringLiteral("KEY123"));
        EXPECT_EQ(c.query ? orderQueryMessage(r) : micropayMessage(r), c.message);
        EXPECT_DOUBLE_EQ(confirmedYuan(r, c.query, doc), c.confirmed);
        EXPECT_DOUBLE_EQ(confirmedYuan(r, c.query, QStringLiteral("XS2")), 0); // another document's payment
    }
}

} // namespace
} // namespace tarv::test
