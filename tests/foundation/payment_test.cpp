/*
 * Checks the helpers that prepare a payment request: name=value strings are joined, wrapped as XML
 * or signed, a nonce is drawn, and a body is written to a temporary file. The tests share no state
 * and compare against exact text or bytes, except for the random nonce, where only shape and
 * difference can be checked.
 */
#include "foundation/services/payment.h"
#include "tests/support/printers.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarv::foundation;

namespace {

TEST(Payment, JoinedParameters)
{
    EXPECT_EQ(joinParams({"appid=a", "body=b"}), "appid=a&body=b");
    EXPECT_EQ(joinParams({"x=1"}), "x=1");
    EXPECT_EQ(joinParams({"a=b=c"}), "a=b=c");
    EXPECT_EQ(joinParams({}), "");
}

TEST(Payment, XmlBody)
{
    EXPECT_EQ(buildXmlBody({"total_fee=1"}), "<xml> <total_fee><![CDATA[1]]></total_fee></xml>");
    // Only the first equals sign separates name from value, so a=b=c gives element a holding b=c.
    EXPECT_EQ(buildXmlBody({"a=b=c", "body=苹果"}), "<xml> <a><![CDATA[b=c]]></a><body><![CDATA[苹果]]></body></xml>");
    // The value still reads back whole from the two sections.
    EXPECT_EQ(buildXmlBody({"body=x]]>y"}), "<xml> <body><![CDATA[x]]]]><![CDATA[>y]]></body></xml>");
}

TEST(Payment, SignatureOfAKnownRequest)
{
    // md5sum of "appid=…&body=test&device_info=1000&mch_id=10000100&nonce_str=…&key=…".
    const QStringList params{"mch_id=10000100", "nonce_str=ibuaiVcKdpRxkhJA", "body=test",
                             "appid=wxd930ea5d5a258f4f", "device_info=1000"};
    // The parameters are passed unsorted, while the digest belongs to the string in name order
    // with the key last, so sorting is part of signing. The result is upper-case hex.
    EXPECT_EQ(paySignature(params, "192006250b4c09247ec02edce69f6a2d"), "9A0A8659F005D6984697E2CA0A9CF3B7");
}

TEST(Payment, NoncesAreDrawnFreshFromTheAlphabet)
{
    static const QRegularExpression shape("^[0-9a-zA-Z]{32}$");
    const QString a = makeNonceStr();
    const QString b = makeNonceStr();
    EXPECT_TRUE(shape.match(a).hasMatch()) << a.toStdString();
    EXPECT_TRUE(shape.match(b).hasMatch()) << b.toStdString();
    EXPECT_NE(a, b);
}

TEST(Payment, BodyFileIsUtf8WithByteOrderMark)
{
    QTemporaryDir dir;
    // This subfolder does not exist yet, so the first write has to create it.
    const QString tmp = dir.filePath("tmp");
    auto read = [&](const QString& name) {
        QFile f(tmp + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    };

    ASSERT_TRUE(writeUtf8TempFile(tmp, "empty.xml", ""));
    EXPECT_EQ(read("empty.xml"), QByteArray("\xEF\xBB\xBF"));

    ASSERT_TRUE(writeUtf8TempFile(tmp, "pay.xml", "a longer first body"));
    // This body is two bytes shorter than the first, so a file not truncated on rewriting would
    // keep a tail and fail the comparison.
    ASSERT_TRUE(writeUtf8TempFile(tmp, "pay.xml", "<xml>苹果</xml>"));
    EXPECT_EQ(read("pay.xml"), QByteArray("\xEF\xBB\xBF") + QString("<xml>苹果</xml>").toUtf8());

    EXPECT_FALSE(writeUtf8TempFile(tmp, "../outside.xml", "x"));
    EXPECT_FALSE(QFile::exists(dir.filePath("outside.xml")));
}

} // namespace
