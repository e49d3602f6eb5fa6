/*
 * Checks the HTTP client against small servers on the loopback address, so no outside network is
 * needed. One part compares form encoding byte for byte; another posts to a fake SMS gateway and
 * looks at both the result and the request that arrived. The rest make the exchange go wrong with
 * a closed port, a listener that never replies and a peer that trickles bytes, and check that it
 * ends in time with the expected HttpFailure.
 */
#include "platform/net/http.h"
#include "tests/support/paydouble.h"
#include "tests/support/named.h"
#include "tests/support/smsgateway.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using namespace tarv;

struct EncodeCase {
    const char* name;
    const char* text;
    const char* encoded;
};

class FormEncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(FormEncodeTest, Bytes)
{
    EXPECT_EQ(platform::formEncode(QString::fromUtf8(GetParam().text)), QByteArray(GetParam().encoded));
}

// A blank becomes a plus, so a real plus has to be escaped as %2B. Chinese is escaped per UTF-8
// byte: 张 is E5 BC A0 and gives %E5%BC%A0.
INSTANTIATE_TEST_SUITE_P(Http, FormEncodeTest, ::testing::Values(
    EncodeCase{"kept", "aZ09*-._", "aZ09*-._"},
    EncodeCase{"blank", "a b", "a+b"},
    EncodeCase{"reserved", "&=+%~/?#!", "%26%3D%2B%25%7E%2F%3F%23%21"},
    EncodeCase{"chinese_upper_hex", "张【】", "%E5%BC%A0%E3%80%90%E3%80%91"},
    EncodeCase{"line_break", "a\r\n", "a%0D%0A"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Http, PostsTheBodyAndSaysWhetherTheReplyWas2xx)
{
    test::FakeSmsGateway gateway;
    gateway.failPhone(QStringLiteral("2"));
    const QString url = QStringLiteral("http://127.0.0.1:%1/shortMessage?").arg(gateway.port());
    const platform::HttpResult ok = platform::httpPost({.url = url, .body = platform::formBody({{QStringLiteral("phone"), QStringLiteral("1")}})});
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.status, 200);
    const platform::HttpResult refused = platform::httpPost({.url = url, .body = "phone=2"});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.failure, platform::HttpFailure::Refused);
    // The refused post counts too: it reached the gateway, and only the reply turned it down.
    ASSERT_EQ(gateway.posts().size(), 2u);
    EXPECT_EQ(gateway.posts()[0].requestLine, QByteArray("POST /shortMessage? HTTP/1.1"));
    EXPECT_EQ(gateway.posts()[0].contentType, QByteArray("application/x-www-form-urlencoded"));
    EXPECT_EQ(platform::httpPost({.url = QStringLiteral("file:///etc/passwd")}).failure, platform::HttpFailure::InvalidInput);
}

TEST(Http, NoServerAndASilentOneEndInTime)
{
    // A port nobody listens on.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroing leaves sin_port at 0, so bind picks a free port and getsockname reads it back.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len);
    const int freePort = ntohs(a.sin_port);
    ::close(probe);
    EXPECT_EQ(platform::httpPost({.url = QStringLiteral("http://127.0.0.1:%1/").arg(freePort)}).failure, platform::HttpFailure::Network);

    // Listens and never answers.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    // getsockname left the first port in here; 0 asks for a fresh one.
    a.sin_port = 0;
    ::bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(silent, 4);
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&a), &len);
    // The kernel completes connections from the listen backlog without an accept, so posts to this
    // port connect and then wait for a reply.
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(ntohs(a.sin_port));
    // Started before the first post, which takes about its one-second limit, so the 1500 ms mark
    // falls roughly half a second into the second post.
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(platform::httpPost({.url = url, .timeoutSeconds = 1}).failure, platform::HttpFailure::Timeout);
    EXPECT_EQ(platform::httpPost({.url = url, .timeoutSeconds = 30}, [&] { return t.elapsed() > 1500; }).failure,
              platform::HttpFailure::Cancelled);
    // Less than the second post's own 30 seconds, so a post that ignored the cancel would fail
    // here.
    EXPECT_LT(t.elapsed(), 20000);
    ::close(silent);
}

// A peer that keeps sending a byte now and then never trips the read limit; the overall limit,
// set or made of the connect and read limits, ends the exchange all the same.
struct TrickleCase {
    const char* name;
    int connectSeconds, readSeconds, totalSeconds;
};
TARV_PRINTS_AS_NAME(TrickleCase)

class TricklingPeer : public ::testing::TestWithParam<TrickleCase> {};

TEST_P(TricklingPeer, EndsAtTheOverallLimit)
{
    test::PaymentDouble peer(QStringLiteral("key"), test::PayScenario::Trickle);
    const TrickleCase& c = GetParam();
    const platform::HttpResult r = platform::httpPost({.url = peer.url() + QStringLiteral("/pay/micropay"),
                                                       .body = "<xml></xml>",
                                                       .timeoutSeconds = c.connectSeconds,
                                                       .readTimeoutSeconds = c.readSeconds,
                                                       .totalSeconds = c.totalSeconds,
                                                       .caFile = peer.caFile()});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, platform::HttpFailure::Timeout) << r.error.toStdString();
}

// In limit_given the two 30 second limits are too long to matter, which leaves the total of 1. In
// the other case a total of 0 means not set.
INSTANTIATE_TEST_SUITE_P(Http, TricklingPeer,
                         ::testing::Values(TrickleCase{"limit_given", 30, 30, 1}, TrickleCase{"connect_and_read_limits", 1, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
