/*
 * Checks the requests sent for a code payment or an order query, and how the answers are judged.
 * Requests are built from one fixed merchant, and their signatures are compared with an MD5 worked
 * out here over the written-out text. Replies take the opposite path: a list of elements is signed
 * and turned into XML, read back by readPayReply, then passed with the expected order to the
 * message functions and to confirmedYuan. The reply table crosses signature, outcome, order number
 * and fee, so that money counts as confirmed when all four agree.
 */
#include "members/wxpay.h"

#include "foundation/services/payment.h"
#include "tests/support/paydouble.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace tarv::test {
namespace {

using namespace members;

// The requests are signed with this key, and signedReply and readPayReply are given the same text
// as literals further down, so a change here has to be made there too. The last field turns up in
// the request body as the start of 小店POS销售收款.
const PayMerchant merchant{QStringLiteral("wx1234"), QStringLiteral("1900000109"), QStringLiteral("KEY123"), QStringLiteral("小店")};

// Works out the expected signature without paySignature, so the request tests don't check that
// function against itself. The text is hashed as UTF-8, which matters for the Chinese body text,
// and the hex is raised to capitals because the comparison is case-sensitive.
QString md5Upper(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

TEST(WxPay, TotalFeeTakesYuanAndFenAsWritten)
{
    // Digits after the second decimal are dropped, not rounded: 0.009 gives 0. Cutting off the
    // binary product would not do either, since 19.99 * 100 comes out just under 1999 and would
    // lose a fen.
    const std::pair<double, const char*> cases[] = {{19.99, "1999"}, {10.005, "1000"}, {0.01, "1"}, {0.07, "7"},
                                                    {1234.56, "123456"}, {100, "10000"}, {0.009, "0"}};
    for (const auto& [yuan, fen] : cases) EXPECT_EQ(totalFeeOf(yuan), QLatin1String(fen)) << yuan;
}

// The two orders differ in one place: by name, out_trade_no comes before spbill_create_ip, while
// the body has them the other way round.
TEST(WxPay, MicropaySignsTheFieldsByNameAndSendsThemInBodyOrder)
{
    // The blanks around the code are kept in both the signed text and the body. Trimming just one
    // of them would make the signature disagree with what is sent.
    const PayRequest r = micropayRequest(merchant, QStringLiteral(" 134567 "), QStringLiteral("XS26121510001"), 19.99,
                                         QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEF"));
    // The values are signed raw, without their CDATA wrapping, and the key comes last, outside the
    // order by name.
    const QString signedText = QStringLiteral("appid=wx1234&auth_code= 134567 &body=小店POS销售收款&mch_id=1900000109&"
                                              "nonce_str=abcdefghijklmnopqrstuvwxyzABCDEF&out_trade_no=XS26121510001&"
                                              "spbill_create_ip=127.0.0.1&total_fee=1999&key=KEY123");
    EXPECT_EQ(r.sign, md5Upper(signedText));
    // The whole body is compared, so the blank after <xml> and the absence of any between elements
    // count as well. The signature has been checked just above and is simply inserted here.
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
    // An empty value must drop the field from both places: a signed "appid=" with no such element
    // in the body, or the reverse, would leave the two out of step.
    m.appId.clear();
    const PayRequest r = orderQueryRequest(m, QStringLiteral("XS1"), QStringLiteral("N"));
    EXPECT_EQ(r.sign, md5Upper(QStringLiteral("mch_id=1900000109&nonce_str=N&out_trade_no=XS1&key=KEY123")));
    EXPECT_FALSE(r.body.contains(QLatin1String("appid")));
    EXPECT_TRUE(r.body.startsWith(QLatin1String("<xml> <mch_id>")));
}

TEST(WxPay, OnlyThe18DigitsOfAPaymentCodeAreSent)
{
    // The refused codes fail for different reasons: 17 or 19 digits, a blank in the middle, or
    // characters that would break into the signed text (&) or the XML (]]>). "13456789012345678&"
    // has 18 characters but 17 digits, so length alone is no test. Tab and newline don't count as
    // blanks, and full-width digits are refused although Unicode classes them as digits.
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("134567890123456789"), true},
        {QStringLiteral(" 134567890123456789  "), true}, // blanks around are sent as typed
        {QStringLiteral("13456789012345678"), false},
        {QStringLiteral("1345678901234567890"), false},
        {QStringLiteral(" 13 "), false},
        {QStringLiteral("1&result_code=SUCCESS&return_code=SUCCESS&s="), false},
        {QStringLiteral("13456789012345678&"), false},
        {QStringLiteral("134567890]]><x>12"), false},
        {QStringLiteral("1345678901\n2345678"), false},
        {QStringLiteral("\t134567890123456789"), false},
        {QStringLiteral("１３４５６７８９０１２３４５６７８９"), false}, // full-width digits
        {QStringLiteral("134567 890123456789"), false},
    };
    for (const auto& [code, sendable] : cases) EXPECT_EQ(paymentCodeSendable(code), sendable) << code.toStdString();
}

// A reply the service signed: its non-empty elements other than sign, sorted, with the key.
QByteArray signedReply(std::vector<std::pair<QString, QString>> elements, const QString& key = QStringLiteral("KEY123"))
{
    QStringList fields;
    // An element with an empty value is left out of the signed fields but still written to the XML
    // below, so a reader has to skip it in the same way for the signatures to match.
    for (const auto& [n, v] : elements)
        if (!v.isEmpty()) fields << n + QLatin1Char('=') + v;
    // Added after the fields are collected, so the signature doesn't cover itself. Passing another
    // key gives a well-formed reply whose signature is wrong.
    elements.emplace_back(QStringLiteral("sign"), foundation::paySignature(fields, key));
    QString xml = QStringLiteral("<xml>\n");
    // The two-argument arg fills both places in one pass, so a value containing "%1" would stay as
    // it is.
    for (const auto& [n, v] : elements) xml += QStringLiteral("<%1><![CDATA[%2]]></%1>\n").arg(n, v);
    return (xml + QStringLiteral("</xml>")).toUtf8();
}

// One reply and what must come of it. query chooses between the order query and the micropay
// reading, and confirmed is in yuan, 0 when nothing may be booked.
struct ReplyCase {
    const char* name;
    QByteArray xml;
    bool query;
    QString message;
    double confirmed;
    // Signature of the request being answered; empty where the case doesn't depend on it.
    QString requestSign = {};
};

// The reply an endpoint without the key makes of a micropay whose code smuggles reply fields.
std::pair<QByteArray, QString> reflectedMicropay(const QString& code)
{
    const PayRequest r = micropayRequest(merchant, code, QStringLiteral("XS1"), 19.99, QStringLiteral("N"));
    std::map<QString, QString> fields;
    // Splits at the first = and keeps the rest whole, so a code such as "1&out_trade_no=XS1" stays
    // the value of its one field, smuggled text included.
    for (const QString& f : r.fields) fields[f.section(QLatin1Char('='), 0, 0)] = f.section(QLatin1Char('='), 1);
    return {reflectedReply(fields), r.sign};
}

TEST(WxPay, RepliesDecideTheMessageAndTheConfirmedAmountOnlyWhenSigned)
{
    const QString doc = QStringLiteral("XS1");
    // Elements of a reply to order XS1 over 1999 fen, not yet signed. On success err_code_des is
    // empty, as attach is in every case, so the skipping of empty values is exercised too.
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
    // This and the next helper change the elements before they are signed. The signature therefore
    // still holds, and such a reply can be turned down just for its order number or fee.
    const auto without = [&](std::vector<std::pair<QString, QString>> e, const char* name) {
        std::erase_if(e, [&](const auto& p) { return p.first == QLatin1String(name); });
        return e;
    };
    // Replaces the value of an element already in the list; a name that isn't there changes
    // nothing.
    const auto with = [&](std::vector<std::pair<QString, QString>> e, const char* name, const QString& value) {
        for (auto& [n, v] : e)
            if (n == QLatin1String(name)) v = value;
        return e;
    };
    const auto [reflected, requestSign] = reflectedMicropay(QStringLiteral("1&out_trade_no=XS1&result_code=SUCCESS&return_code=SUCCESS&s="));
    const QString other = QString::fromUtf8(replyOtherOrderText);
    const QString paidState = QStringLiteral("trade_state");
    // A fee in the reply is no proof of payment: "query paying" is signed and shows 1999 fen, yet
    // confirms 0, while "query paid" confirms 1999 / 100 = 19.99. Words from an unsigned refusal
    // are shown, but marked 未确认, even when they read 支付成功.
    const ReplyCase cases[] = {
        {"paid", signedReply(ok(QStringLiteral("SUCCESS"))), false, QStringLiteral("支付成功"), 19.99},
        {"userpaying", signedReply(ok(QStringLiteral("FAIL"), QStringLiteral("err_code"), QStringLiteral("USERPAYING"))), false,
         QStringLiteral("需要用户输入支付密码"), 0},
        {"refused", "<xml><return_code>FAIL</return_code><return_msg>签名错误</return_msg></xml>", false,
         QStringLiteral("支付平台返回：签名错误（未确认）"), 0},
        {"unsigned words of success", "<xml><return_code>FAIL</return_code><return_msg>支付成功</return_msg></xml>", false,
         QStringLiteral("支付平台返回：支付成功（未确认）"), 0},
        {"query refused", "<xml><return_code>FAIL</return_code><return_msg>支付成功</return_msg></xml>", true,
         QStringLiteral("支付平台返回：支付成功（未确认）"), 0},
        {"request reflected", reflected, false, QString::fromUtf8(replyForgedText), 0, requestSign},
        {"another order", signedReply(with(ok(QStringLiteral("SUCCESS")), "out_trade_no", QStringLiteral("XS9"))), false, other, 0},
        {"another fee", signedReply(with(ok(QStringLiteral("SUCCESS")), "total_fee", QStringLiteral("1"))), false, other, 0},
        {"paid without an order", signedReply(without(ok(QStringLiteral("SUCCESS")), "out_trade_no")), false, other, 0},
        {"paid without a fee", signedReply(without(ok(QStringLiteral("SUCCESS")), "total_fee")), false, other, 0},
        {"query of another order", signedReply(with(ok(QStringLiteral("SUCCESS"), paidState, QStringLiteral("SUCCESS")), "out_trade_no", QStringLiteral("XS9"))),
         true, other, 0},
        {"query paid another fee", signedReply(with(ok(QStringLiteral("SUCCESS"), paidState, QStringLiteral("SUCCESS")), "total_fee", QStringLiteral("999"))),
         true, other, 0},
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
        const PayReply r = readPayReply(c.xml, QStringLiteral("KEY123"), c.requestSign);
        const PayOrder order{doc, QStringLiteral("1999")};
        EXPECT_EQ(c.query ? orderQueryMessage(r, order) : micropayMessage(r, order), c.message);
        EXPECT_DOUBLE_EQ(confirmedYuan(r, c.query, order), c.confirmed);
        // These last two checks run for every case, the paid ones included: a valid signature must
        // not book a payment against a different order number or fee.
        EXPECT_DOUBLE_EQ(confirmedYuan(r, c.query, {QStringLiteral("XS2"), order.fee}), 0); // another document's payment
        EXPECT_DOUBLE_EQ(confirmedYuan(r, c.query, {doc, QStringLiteral("2000")}), 0);      // another amount asked
    }
}

} // namespace
} // namespace tarv::test
