/*
 * Sends real messages through sendMail() to a FakeSmtpServer on the local host and compares what
 * the server recorded with what was asked for. serverAt() and dailyReport() supply a working
 * account and message, and each test then changes the one thing it is about. The recorded sessions
 * give the commands, the envelope and the raw message, which the small MIME reader below takes
 * apart without help from the code under test. Failures are checked by their MailFailure kind and
 * by how far the conversation got, since a refusal must come before the login or the message
 * leaves the client.
 */
#include "platform/net/smtp.h"
#include "tests/support/named.h"
#include "tests/support/smtpserver.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

using namespace tarv::platform;
using tarv::test::FakeSmtpServer;
using tarv::test::SmtpSession;

namespace {

// Enough MIME to read back what a mail reader would show.
struct MimePart {
    std::map<QString, QString> headers; // lower-case name → unfolded value
    // Kept as it was transmitted, so callers still have to undo the transfer encoding.
    QByteArray body;

    // The name must be given in lower case, as parsePart() stores it. A missing header reads as an
    // empty string.
    QString header(const char* name) const
    {
        const auto it = headers.find(QString::fromLatin1(name));
        return it == headers.end() ? QString() : it->second;
    }
    QString param(const char* header, const char* name) const
    {
        // The name must follow the start or a semicolon, so asking for name does not match inside
        // filename. Values without quotes are not found.
        const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1=\"([^\"]*)\"").arg(QLatin1String(name)));
        return re.match(this->header(header)).captured(1);
    }
};

// Expects CRLF line ends and an empty line between headers and body. If a header occurs twice, the
// later one wins.
MimePart parsePart(const QByteArray& raw)
{
    MimePart p;
    const qsizetype split = raw.indexOf("\r\n\r\n");
    QByteArray head = raw.left(split);
    p.body = raw.mid(split + 4);
    // Folded lines are joined before the split into lines; otherwise a continuation would be taken
    // for a header of its own or be lost.
    head.replace("\r\n ", " ").replace("\r\n\t", " ");
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            p.headers[QString::fromLatin1(line.left(colon)).toLower()] = QString::fromLatin1(line.mid(colon + 1).trimmed());
    }
    return p;
}

// Splits a multipart body at its boundary lines. Text before the first boundary and after the
// closing one is ignored, and a last part without a closing boundary is dropped, so the caller's
// count of parts would expose it.
std::vector<MimePart> subParts(const MimePart& top)
{
    const QByteArray boundary = "--" + top.param("content-type", "boundary").toLatin1();
    std::vector<MimePart> parts;
    const QList<QByteArray> pieces = top.body.split('\n');
    QByteArray current;
    bool inside = false;
    for (const QByteArray& l : pieces) {
        const QByteArray line = l.endsWith('\r') ? l.chopped(1) : l;
        if (line == boundary || line == boundary + "--") {
            // A boundary line ends the part being collected. At the first boundary nothing has
            // been collected yet, so nothing is stored.
            if (inside) parts.push_back(parsePart(current));
            current.clear();
            inside = line == boundary;
            continue;
        }
        // The CRLF removed for the comparison is put back, because parsePart() looks for the CRLF
        // pair that ends the headers.
        if (inside) current += line + "\r\n";
    }
    return parts;
}

// UTF-8 "B" encoded words; white space between two of them is not part of the text.
QString decodeWords(const QString& value)
{
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?="),
                                         QRegularExpression::CaseInsensitiveOption);
    // Bytes are collected and decoded as UTF-8 once at the end, so a character whose bytes were
    // split between two encoded words still comes out whole.
    QByteArray out;
    qsizetype pos = 0;
    bool afterWord = false;
    for (auto it = word.globalMatch(value); it.hasNext();) {
        const auto m = it.next();
        const QString between = value.mid(pos, m.capturedStart() - pos);
        // The space between two encoded words is dropped, while other text stays. In a From header
        // the space and the bracketed address after the last word are added by the line behind the
        // loop.
        if (!(afterWord && between.trimmed().isEmpty())) out += between.toUtf8();
        out += QByteArray::fromBase64(m.captured(1).toLatin1());
        pos = m.capturedEnd();
        afterWord = true;
    }
    out += value.mid(pos).toUtf8();
    return QString::fromUtf8(out);
}

// filename*=UTF-8''… or its numbered pieces filename*0*=, filename*1*=, … put back together.
QString extendedFileName(const MimePart& part)
{
    static const QRegularExpression piece(QStringLiteral("filename\\*(\\d*)\\*?=([^;\\s]+)"));
    // The map orders the pieces by number, so piece 10 follows piece 9. An unnumbered filename*=
    // has an empty number, which toInt() reads as 0.
    std::map<int, QString> pieces;
    for (auto it = piece.globalMatch(part.header("content-disposition")); it.hasNext();) {
        const auto m = it.next();
        pieces[m.captured(1).toInt()] = m.captured(2);
    }
    QString joined;
    for (const auto& [index, text] : pieces) joined += text;
    if (!joined.startsWith(QStringLiteral("UTF-8''"))) return {};
    // The charset prefix is seven characters long and stands in front of the first piece alone.
    // Percent decoding waits until the pieces are joined, so a character may be split between
    // them.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(joined.mid(7).toLatin1()));
}

// The login name equals the sender address of dailyReport(). The ten seconds keep a stuck
// conversation from hanging the test run.
MailServer serverAt(int port, const std::string& password = "Auth-Code-7788")
{
    MailServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.user = QStringLiteral("shop@example.com");
    s.password = QString::fromStdString(password);
    s.timeoutSeconds = 10;
    return s;
}

// Sender name, subject and body hold non-ASCII text, so they cannot pass as plain ASCII headers,
// and the body has a bare LF that must arrive as CRLF.
MailMessage dailyReport()
{
    MailMessage m;
    m.fromAddress = QStringLiteral("shop@example.com");
    m.fromName = QStringLiteral("天河店");
    m.to = QStringList{QStringLiteral("owner@example.com"), QStringLiteral("boss@example.org")};
    m.subject = QStringLiteral("2024-03-05 日数据报表（含附件，请查收）");
    m.body = QStringLiteral("2024-03-05 日数据报表，详见附件。\n第二行");
    m.highPriority = true;
    return m;
}

// Bytes a text-mode path would mangle: NUL, high bytes, bare CR and LF, a line holding one dot.
QByteArray awkwardBytes()
{
    // The length is spelled out because the literal contains a NUL, at which a plain char pointer
    // would end.
    QByteArray b("PK\x03\x04\x00\xff\xfe\r\n.\r\n..\n\r", 15);
    // Since 7 and 256 share no factor, any 256 steps in a row run through all byte values.
    for (int i = 0; i < 3000; ++i) b += char(i * 7);
    return b;
}

// offered is the list of mechanisms the server announces, and used is the command it must then
// have recorded.
struct AuthCase {
    const char* name;
    const char* offered;
    const char* used;
};
TARV_PRINTS_AS_NAME(AuthCase)

class SendMailAuth : public ::testing::TestWithParam<AuthCase> {};

TEST_P(SendMailAuth, MessageArrivesWithSubjectBodyAndAttachmentsIntact)
{
    FakeSmtpServer server({GetParam().offered});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("入库日报.xls"));
    {
        // The inner block closes the file, and so flushes it, before sendMail() reads it by its
        // path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(awkwardBytes().left(700));
    }
    MailMessage m = dailyReport();
    // One attachment comes from memory and one from disk. The first has a long non-ASCII name,
    // which tests the splitting of names into several pieces.
    m.attachments.push_back(MailAttachment::data(QStringLiteral("商品销售汇总表（2024年3月5日）很长的文件名称.xls"), awkwardBytes()));
    m.attachments.push_back(MailAttachment::file(path));

    const MailResult r = sendMail(serverAt(server.port()), m);
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    const std::vector<SmtpSession> sessions = server.sessions();
    ASSERT_EQ(sessions.size(), 1u);
    const SmtpSession& s = sessions.front();
    EXPECT_TRUE(s.authenticated);
    // The server records the mechanism together with the command, so this tells AUTH PLAIN from
    // AUTH LOGIN.
    EXPECT_NE(std::find(s.commands.begin(), s.commands.end(), GetParam().used), s.commands.end());
    EXPECT_EQ(s.mailFrom, "shop@example.com");
    EXPECT_EQ(s.rcpt, (std::vector<std::string>{"owner@example.com", "boss@example.org"}));

    const MimePart top = parsePart(QByteArray::fromStdString(s.data));
    EXPECT_EQ(decodeWords(top.header("subject")), m.subject);
    EXPECT_EQ(decodeWords(top.header("from")), QStringLiteral("天河店 <shop@example.com>"));
    EXPECT_EQ(top.header("to"), QStringLiteral("owner@example.com, boss@example.org"));
    EXPECT_FALSE(top.header("date").isEmpty());
    EXPECT_TRUE(top.header("message-id").endsWith(QStringLiteral("@example.com>")));
    EXPECT_EQ(top.header("x-priority"), QStringLiteral("1"));

    const std::vector<MimePart> parts = subParts(top);
    // The text comes first and the attachments follow in the order they were added. Fatal, because
    // the parts are indexed below.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_TRUE(parts[0].header("content-type").startsWith(QStringLiteral("text/plain; charset=UTF-8")));
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(parts[0].body)),
              QStringLiteral("2024-03-05 日数据报表，详见附件。\r\n第二行"));
    EXPECT_EQ(decodeWords(parts[1].param("content-type", "name")), m.attachments[0].name);
    // The file name travels twice, as encoded words in a quoted parameter and in the extended
    // percent-encoded form, and both must give the same name.
    EXPECT_EQ(decodeWords(parts[1].param("content-disposition", "filename")), m.attachments[0].name);
    EXPECT_EQ(extendedFileName(parts[1]), m.attachments[0].name);
    EXPECT_EQ(QByteArray::fromBase64(parts[1].body), awkwardBytes());
    EXPECT_EQ(decodeWords(parts[2].param("content-type", "name")), QStringLiteral("入库日报.xls"));
    EXPECT_EQ(extendedFileName(parts[2]), QStringLiteral("入库日报.xls"));
    EXPECT_EQ(QByteArray::fromBase64(parts[2].body), awkwardBytes().left(700));
}

// The first case offers LOGIN ahead of PLAIN and still expects PLAIN, so the choice does not
// follow the server's order.
INSTANTIATE_TEST_SUITE_P(SendMail, SendMailAuth,
                         ::testing::Values(AuthCase{"plain_when_offered", "LOGIN PLAIN", "AUTH PLAIN"},
                                           AuthCase{"login_when_only_one", "LOGIN", "AUTH LOGIN"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SendMail, WrongPasswordReportsTheRefusalAndNeverShowsThePassword)
{
    FakeSmtpServer server;
    const std::string wrong = "Wrong-Secret-1234";
    ::testing::internal::CaptureStderr();
    const MailResult r = sendMail(serverAt(server.port(), wrong), dailyReport());
    const std::string stderrText = ::testing::internal::GetCapturedStderr();

    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, MailFailure::Refused);
    EXPECT_TRUE(r.error.contains(QStringLiteral("535 5.7.8 Error: authentication failed"))) << r.error.toStdString();
    // The PLAIN token is an empty identity, the user and the password, parted by NULs. The length
    // 18 is one NUL, sixteen characters of user name and another NUL.
    const QByteArray plainToken = QByteArray("\0shop@example.com\0", 18) + QByteArray::fromStdString(wrong);
    // The password is looked for in the clear, in Base64 as AUTH LOGIN sends it, and inside the
    // PLAIN token. Finding any of these in the error text or on stderr fails the test.
    for (const std::string& secret : {wrong, QByteArray::fromStdString(wrong).toBase64().toStdString(),
                                      plainToken.toBase64().toStdString()}) {
        EXPECT_FALSE(r.error.contains(QString::fromStdString(secret)));
        EXPECT_EQ(stderrText.find(secret), std::string::npos);
    }
    const std::vector<SmtpSession> sessions = server.sessions();
    ASSERT_EQ(sessions.size(), 1u);
    // After the refused login the client must not go on to name a sender.
    EXPECT_EQ(std::count(sessions[0].commands.begin(), sessions[0].commands.end(), "MAIL"), 0);
}

TEST(SendMail, LineBreaksAndMalformedAddressesAreRefusedBeforeConnecting)
{
    FakeSmtpServer server;
    // spoil damages one field of an otherwise good server and message, so the refusal can have no
    // other cause.
    struct Bad {
        const char* name;
        std::function<void(MailServer&, MailMessage&)> spoil;
    };
    const std::vector<Bad> cases = {
        {"sender_with_crlf", [](auto&, auto& m) { m.fromAddress = QStringLiteral("shop@example.com\r\nRCPT TO:<x@evil.test>"); }},
        {"recipient_with_lf", [](auto&, auto& m) { m.to << QStringLiteral("owner@example.com\nBcc: x@evil.test"); }},
        {"subject_with_crlf", [](auto&, auto& m) { m.subject = QStringLiteral("日报\r\nBcc: x@evil.test"); }},
        {"subject_with_nul", [](auto&, auto& m) { m.subject = QStringLiteral("日报") + QChar(0) + QStringLiteral("x"); }},
        {"sender_name_with_cr", [](auto&, auto& m) { m.fromName = QStringLiteral("天河店\rBcc: x@evil.test"); }},
        {"host_with_lf", [](auto& s, auto&) { s.host = QStringLiteral("127.0.0.1\n"); }},
        {"recipient_in_brackets", [](auto&, auto& m) { m.to = QStringList{QStringLiteral("<owner@example.com>")}; }},
        {"recipient_with_space", [](auto&, auto& m) { m.to = QStringList{QStringLiteral("owner @example.com")}; }},
        {"recipient_without_domain", [](auto&, auto& m) { m.to = QStringList{QStringLiteral("owner@")}; }},
        {"no_recipient", [](auto&, auto& m) { m.to.clear(); }},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        MailServer s = serverAt(server.port());
        MailMessage m = dailyReport();
        c.spoil(s, m);
        const MailResult r = sendMail(s, m);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failure, MailFailure::InvalidInput);
    }
    // The server was there all along: the one good message is the only connection it saw.
    ASSERT_TRUE(sendMail(serverAt(server.port()), dailyReport()).ok);
    EXPECT_EQ(server.sessions().size(), 1u);
}

TEST(SendMail, RequiredStartTlsThatIsNotOfferedNeverSendsTheCredentials)
{
    FakeSmtpServer server;
    MailServer s = serverAt(server.port());
    // This mode insists on the upgrade, and the server does not offer it. The conversation must
    // end after EHLO, before a login or a message is sent.
    s.security = MailSecurity::StartTls;
    const MailResult r = sendMail(s, dailyReport());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, MailFailure::Security);
    const std::vector<SmtpSession> sessions = server.sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].commands, std::vector<std::string>{"EHLO"});
}

// A login goes out only over TLS; opportunistic TLS stays plain only for mail without one.
struct UpgradeCase {
    const char* name;
    bool offered;           // the server offers STARTTLS
    MailSecurity security;
    bool login;             // user and password given
    bool trusted;           // the client is told to trust the server's certificate
    MailFailure expected;   // None: sent
    bool overTls;           // the server saw the upgrade
};
TARV_PRINTS_AS_NAME(UpgradeCase)

class StartTlsUpgrade : public ::testing::TestWithParam<UpgradeCase> {};

TEST_P(StartTlsUpgrade, TheLoginNeverTravelsInTheClear)
{
    const UpgradeCase& c = GetParam();
    FakeSmtpServer server({.startTls = c.offered, .requireAuth = c.login});
    MailServer s = serverAt(server.port());
    s.security = c.security;
    // A login means both fields, so both are emptied for mail without one.
    if (!c.login) s.user.clear(), s.password.clear();
    // Without the server's CA file its certificate cannot be verified, and the client has to give
    // up during the upgrade.
    if (c.trusted) s.caFile = server.caFile();
    const MailResult r = sendMail(s, dailyReport());
    EXPECT_EQ(r.failure, c.expected) << r.error.toStdString();
    EXPECT_EQ(r.ok, c.expected == MailFailure::None);
    const std::vector<SmtpSession> sessions = server.sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].tls, c.overTls);
    for (const std::string& command : sessions[0].commands)
        if (command.rfind("AUTH", 0) == 0) {
            // Holds for each AUTH command recorded, also in the cases where sending fails later.
            EXPECT_TRUE(sessions[0].tls) << command;
        }
    EXPECT_EQ(sessions[0].authenticated, c.login && r.ok);
}

// With the same optional TLS mode and no offer from the server, mail with a login ends in a
// Security failure and mail without one is sent. The untrusted certificate counts as not upgraded,
// because the handshake does not complete.
INSTANTIATE_TEST_SUITE_P(
    SendMail, StartTlsUpgrade,
    ::testing::Values(UpgradeCase{"login_refused_without_starttls", false, MailSecurity::StartTlsIfOffered, true, true, MailFailure::Security, false},
                      UpgradeCase{"login_after_the_upgrade", true, MailSecurity::StartTlsIfOffered, true, true, MailFailure::None, true},
                      UpgradeCase{"no_login_plain_when_not_offered", false, MailSecurity::StartTlsIfOffered, false, true, MailFailure::None, false},
                      UpgradeCase{"no_login_upgraded_when_offered", true, MailSecurity::StartTlsIfOffered, false, true, MailFailure::None, true},
                      UpgradeCase{"untrusted_certificate", true, MailSecurity::StartTls, true, false, MailFailure::Security, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct SilentCase {
    const char* name;
    int timeoutSeconds;
    bool cancelWhileWaiting;
    MailFailure expected;
};
TARV_PRINTS_AS_NAME(SilentCase)

class SilentServer : public ::testing::TestWithParam<SilentCase> {};

TEST_P(SilentServer, SendingEnds)
{
    // The server takes the connection and then says nothing, so the client is left waiting for the
    // greeting.
    FakeSmtpServer server({.silent = true});
    MailServer s = serverAt(server.port());
    s.timeoutSeconds = GetParam().timeoutSeconds;
    // Atomic, so the count holds whichever thread asks the question.
    std::atomic<int> polls = 0;
    // The first question comes before connecting; later ones while waiting for the greeting.
    const auto cancelled = [&] { return GetParam().cancelWhileWaiting && ++polls > 1; };
    const MailResult r = sendMail(s, dailyReport(), cancelled);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, GetParam().expected) << r.error.toStdString();
}

// The cancelling case has a 60-second timeout, so a Cancelled result cannot be the timeout in
// disguise. The other case does not cancel at all and has to end by its one second.
INSTANTIATE_TEST_SUITE_P(SendMail, SilentServer,
                         ::testing::Values(SilentCase{"by_the_timeout", 1, false, MailFailure::Timeout},
                                           SilentCase{"by_cancelling", 60, true, MailFailure::Cancelled}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
