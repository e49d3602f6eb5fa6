/*
 * Composes a MIME mail and hands it to an SMTP server through libcurl, blocking until the server
 * has answered or the transfer fails. sendMail turns addresses, host and attachments into checked
 * wire forms first, and the builders rely on that: they put their input into header lines without
 * looking for line breaks again. The finished mail sits in memory and readMessage feeds it to curl
 * piece by piece. Meanwhile watchReplies remembers the server's last line, which is quoted, with
 * the password masked, when the send is refused.
 */
#include "platform/net/smtp.h"

#include "platform/net/curl_p.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tarv::platform {

using namespace net_detail;

// Keeps only the path. The file is read by ready() during sendMail, so it must still exist then.
MailAttachment MailAttachment::file(const QString& path, const QString& name)
{
    MailAttachment a;
    a.filePath = path;
    a.name = name.isEmpty() ? QFileInfo(path).fileName() : name;
    return a;
}

MailAttachment MailAttachment::data(const QString& name, const QByteArray& bytes, const QString& contentType)
{
    MailAttachment a;
    a.name = name;
    a.bytes = bytes;
    a.contentType = contentType;
    return a;
}

namespace {

MailResult failed(MailFailure kind, const QString& error)
{
    return MailResult{false, kind, error};
}

// Also true for a NUL character, which would cut short the C strings handed to curl. A CR or LF
// would start a new line in the mail header or the SMTP dialogue.
bool hasLineBreak(const QString& s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')) || s.contains(QChar(0));
}

// ACE form of a host or mail domain: dot-separated labels of letters, digits and hyphens.
std::optional<QByteArray> aceDomain(const QString& domain)
{
    if (domain.isEmpty() || hasLineBreak(domain)) return std::nullopt;
    // "bücher.example" becomes "xn--bcher-kva.example". A domain that cannot be converted comes
    // back empty and is refused.
    const QByteArray ace = QUrl::toAce(domain);
    if (ace.isEmpty() || ace.startsWith('.') || ace.endsWith('.') || ace.contains("..")) return std::nullopt;
    // The result goes into the server URL as well as into addresses, so characters that would end
    // the host there, such as "/", "@" or ":", must not get through.
    for (const char c : ace) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
                        || c == '.';
        if (!ok) return std::nullopt;
    }
    return ace;
}

// local@domain as it goes into MAIL FROM / RCPT TO and the headers. Quoted local parts, comments,
// angle brackets and spaces are refused rather than interpreted: nobody types them into a
// settings field, and each is a way to address someone else than the one shown.
std::optional<QByteArray> wireAddress(const QString& address)
{
    if (hasLineBreak(address)) return std::nullopt;
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    // Refuses a missing "@" (-1), an empty local part (0) and a second "@": in "a@b@c" the last
    // one is at 3 and the first at 1.
    if (at <= 0 || at != address.indexOf(QLatin1Char('@'))) return std::nullopt;
    const QString local = address.left(at);
    if (local.startsWith(QLatin1Char('.')) || local.endsWith(QLatin1Char('.')) || local.contains(QLatin1String("..")))
        return std::nullopt;
    static const char specials[] = "()<>[]:;@\\,\"";
    QByteArray wire;
    for (const QChar ch : local) {
        const char16_t u = ch.unicode();
        // The range test comes first: it leaves 0x21 to 0x7e, so the cast to char loses nothing
        // and strchr is never asked for 0, which it would find at the end of the string.
        if (u <= 0x20 || u >= 0x7f || std::strchr(specials, char(u))) return std::nullopt;
        wire += char(u);
    }
    const auto domain = aceDomain(address.mid(at + 1));
    if (!domain) return std::nullopt;
    return wire + '@' + *domain;
}

std::optional<QByteArray> urlHost(const QString& host)
{
    if (hasLineBreak(host)) return std::nullopt;
    QString h = host.trimmed();
    // Brackets are taken off and put back below, so "::1" and "[::1]" give the same host. A colon
    // is taken as the mark of an IPv6 address, which is why "mail.example.com:25" is refused at
    // its first letter; the port has its own field.
    if (h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']'))) h = h.mid(1, h.size() - 2);
    if (h.contains(QLatin1Char(':'))) {
        for (const QChar ch : h)
            if (!ch.isDigit() && !QStringLiteral("abcdefABCDEF:.").contains(ch)) return std::nullopt;
        return "[" + h.toLatin1() + "]";
    }
    return aceDomain(h);
}

bool isPlainAscii(const QString& s)
{
    // The tab and DEL count as not plain, and an empty text counts as plain.
    for (const QChar ch : s)
        if (ch.unicode() < 0x20 || ch.unicode() > 0x7e) return false;
    return true;
}

// RFC 2047 encoded words, each under 76 characters and holding whole UTF-8 sequences, joined by
// folding white space (which a reader drops between encoded words).
QByteArray encodedWords(const QString& text)
{
    QList<QByteArray> words;
    QByteArray chunk;
    const auto flush = [&] {
        if (!chunk.isEmpty()) words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one unit, since half of it has no UTF-8 form. The loop's
        // own ++i accounts for one of the two, hence n - 1 below.
        qsizetype n = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray bytes = text.mid(i, n).toUtf8();
        i += n - 1;
        // 39 bytes become 52 base64 characters, and the 12 of "=?UTF-8?B?" and "?=" make 64. For
        // Chinese text at 3 bytes a character, 13 characters fill a word and the 14th starts the
        // next one.
        if (chunk.size() + bytes.size() > 39) flush(); // an encoded word stays within 76 columns
        chunk += bytes;
    }
    flush();
    return words.join("\r\n ");
}

QByteArray headerText(const QString& text)
{
    // Long plain text is encoded too, because encodedWords folds it into short lines while this
    // branch writes a single one, and mail lines are limited to 998 characters.
    if (isPlainAscii(text) && text.size() < 900) return text.toLatin1();
    return encodedWords(text);
}

QByteArray displayName(const QString& name)
{
    if (isPlainAscii(name)) {
        QByteArray q = name.toLatin1();
        // Backslashes first: the other way round, the backslash just put before a quote would
        // itself be doubled. The name A "B" becomes "A \"B\"".
        q.replace('\\', "\\\\").replace('"', "\\\"");
        return '"' + q + '"';
    }
    // Not put in quotes, because readers do not decode an encoded word inside a quoted string.
    return encodedWords(name);
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray b = data.toBase64();
    QByteArray out;
    // Room for the text and a CRLF per line, the last short line included: 200 characters make
    // lines of 76, 76 and 48, so 200 + 4 + 2 = 206.
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76) out += b.mid(i, 76) + "\r\n";
    return out;
}

// RFC 2231 filename*, cut into continuations so no header line grows long. A cut never falls
// inside a character: some readers decode each piece on its own.
QByteArray rfc2231FileName(const QString& name)
{
    static const char attrChars[] = "!#$&+-.^_`|~";
    QList<QByteArray> pieces;
    QByteArray piece = "UTF-8''";
    for (qsizetype i = 0; i < name.size(); ++i) {
        const qsizetype n = (name.at(i).isHighSurrogate() && i + 1 < name.size()) ? 2 : 1;
        QByteArray e;
        for (const char c : name.mid(i, n).toUtf8()) {
            const auto u = static_cast<unsigned char>(c);
            // The test of u keeps a zero byte away from strchr, which would match it with the
            // terminator.
            if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || (u && std::strchr(attrChars, u)))
                e += c;
            else
                e += '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        }
        i += n - 1;
        // The cut comes before the character that does not fit. "中" takes 9 characters as
        // %E4%B8%AD, so after the 7 of the charset prefix the first piece holds five of them (52),
        // and later pieces hold six (54).
        if (piece.size() + e.size() > 60) {
            pieces << piece;
            piece.clear();
        }
        piece += e;
    }
    pieces << piece;
    // A short name is written as a single filename*=. Longer ones become filename*0*=,
    // filename*1*= and so on, and only piece 0 carries the charset.
    if (pieces.size() == 1) return " filename*=" + pieces.first();
    QByteArray out;
    for (qsizetype i = 0; i < pieces.size(); ++i)
        out += (i ? ";\r\n filename*" : " filename*") + QByteArray::number(i) + "*=" + pieces.at(i);
    return out;
}

struct ReadyAttachment {
    QString name;
    QByteArray type;
    QByteArray bytes;
};

QByteArray textPart(const MailMessage& m)
{
    QString body = m.body;
    // All line ends are brought to LF and then to CRLF, the form MIME wants for text. CRLF has to
    // be replaced before the lone CR, or each would turn into two line breaks.
    body.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    body.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return QByteArray("Content-Type: ") + (m.html ? "text/html" : "text/plain") + "; charset=UTF-8\r\n"
           + "Content-Transfer-Encoding: base64\r\n\r\n" + base64Lines(body.toUtf8());
}

// The template puts the name between quotes, so a name with a quote or backslash goes through
// encodedWords, whose output contains neither. The type must come without parameters, as ready()
// leaves it, because name= is appended to it.
QByteArray attachmentPart(const ReadyAttachment& a)
{
    // Both forms of the name: RFC 2231 for readers that follow the standard, an encoded word in
    // name= for the many webmail readers that only look there.
    const QByteArray quoted = isPlainAscii(a.name) && !a.name.contains(QLatin1Char('"'))
                                  && !a.name.contains(QLatin1Char('\\'))
                                  ? a.name.toLatin1()
                                  : encodedWords(a.name);
    return "Content-Type: " + a.type + ";\r\n name=\"" + quoted + "\"\r\n"
           + "Content-Transfer-Encoding: base64\r\n"
           + "Content-Disposition: attachment;\r\n filename=\"" + quoted + "\";\r\n" + rfc2231FileName(a.name)
           + "\r\n\r\n" + base64Lines(a.bytes);
}

QByteArray buildMessage(const MailMessage& m, const QByteArray& from, const QList<QByteArray>& to,
                        const std::vector<ReadyAttachment>& attachments)
{
    // `from` has been through wireAddress, so it holds exactly one "@" and the domain is never
    // empty.
    const QByteArray domain = from.mid(from.indexOf('@') + 1);
    QByteArray h;
    h += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    h += "From: " + (m.fromName.isEmpty() ? from : displayName(m.fromName) + " <" + from + ">") + "\r\n";
    h += "To: " + to.join(",\r\n ") + "\r\n";
    h += "Subject: " + headerText(m.subject) + "\r\n";
    h += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" + domain + ">\r\n";
    h += "MIME-Version: 1.0\r\n";
    if (m.highPriority) h += "X-Priority: 1\r\nImportance: High\r\n";
    // The header block has no blank line yet: textPart begins with its own Content-Type header,
    // which here belongs to the mail itself, and brings the blank line with it.
    if (attachments.empty()) return h + textPart(m);

    // Base64 never holds "=_", so the boundary cannot turn up inside a part.
    const QByteArray boundary = "=_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    h += "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n\r\n";
    h += "This is a multi-part message in MIME format.\r\n";
    h += "--" + boundary + "\r\n" + textPart(m);
    for (const ReadyAttachment& a : attachments) h += "--" + boundary + "\r\n" + attachmentPart(a);
    // The trailing "--" marks the last boundary. Every part ends in CRLF, through base64Lines or
    // its blank line, so each boundary starts a line of its own.
    h += "--" + boundary + "--\r\n";
    return h;
}

// Fills `problem` whenever it returns nothing, and sendMail shows that text as the error.
std::optional<ReadyAttachment> ready(const MailAttachment& a, QString& problem)
{
    ReadyAttachment r;
    r.name = a.name.isEmpty() && !a.filePath.isEmpty() ? QFileInfo(a.filePath).fileName() : a.name;
    // Cuts off folders in either notation: "C:\tmp\a.pdf" gives "a.pdf". A name that ends in a
    // separator becomes empty and is refused.
    r.name = r.name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    if (r.name.isEmpty() || hasLineBreak(r.name)) {
        problem = QStringLiteral("附件名称无效");
        return std::nullopt;
    }
    // A path takes precedence over bytes when both are set. The file is loaded whole, as its
    // base64 form is built in memory anyway.
    if (a.filePath.isEmpty()) {
        r.bytes = a.bytes;
    } else {
        QFile f(a.filePath);
        if (!f.open(QIODevice::ReadOnly)) {
            problem = QStringLiteral("无法读取附件：") + a.filePath;
            return std::nullopt;
        }
        r.bytes = f.readAll();
    }
    QString type = a.contentType;
    // Judged by the file name alone, without looking at the content.
    if (type.isEmpty()) type = QMimeDatabase().mimeTypeForFile(r.name, QMimeDatabase::MatchExtension).name();
    // "text/csv; charset=x" falls back to application/octet-stream, since attachmentPart adds its
    // own parameters after the type.
    if (hasLineBreak(type) || !isPlainAscii(type) || type.contains(QLatin1Char(';')) || type.contains(QLatin1Char('"')))
        type = QStringLiteral("application/octet-stream");
    r.type = type.toLatin1();
    return r;
}

// The read position in the mail. The bytes are not owned, so they and this object must outlive the
// transfer.
struct Upload {
    const QByteArray* data;
    qsizetype pos = 0;
};

size_t readMessage(char* buffer, size_t size, size_t count, void* userdata)
{
    auto* u = static_cast<Upload*>(userdata);
    // A mail of 10000 bytes read through a 4096-byte buffer goes out as 4096, 4096 and 1808. After
    // that n is 0, which tells curl that the data has ended.
    const auto n = std::min<qsizetype>(qsizetype(size * count), u->data->size() - u->pos);
    std::memcpy(buffer, u->data->constData() + u->pos, size_t(n));
    u->pos += n;
    return size_t(n);
}

// Only what the server says is kept, to quote its refusal. What we send (AUTH lines carry the
// credentials) is dropped here, and nothing is written anywhere.
struct ServerReplies {
    // Text received since the last line end; a reply may arrive in several chunks.
    std::string partial;
    // The latest complete line that is not empty, without its line end.
    std::string last;
};

int watchReplies(CURL*, curl_infotype type, char* data, size_t size, void* userdata)
{
    if (type != CURLINFO_HEADER_IN) return 0;
    auto* r = static_cast<ServerReplies*>(userdata);
    r->partial.append(data, std::min<size_t>(size, 4096));
    size_t eol;
    // "550 no s" followed by "uch user\r\n" yields the one line "550 no such user". Of a reply
    // with several lines the last one remains, cut to 300 bytes.
    while ((eol = r->partial.find('\n')) != std::string::npos) {
        std::string line = r->partial.substr(0, eol);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) r->last = line.substr(0, 300);
        r->partial.erase(0, eol + 1);
    }
    // What is left here has no line end, so without this limit a server that never sends one could
    // make the buffer grow without bound.
    if (r->partial.size() > 4096) r->partial.clear();
    return 0;
}

// Codes with a clear meaning decide first, whatever the server last answered. For the rest the
// reply code settles it: a send that broke off after a 550 is Refused, the same error with no
// reply is Network.
MailFailure classify(CURLcode code, long reply)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return MailFailure::Timeout;
    case CURLE_ABORTED_BY_CALLBACK: return MailFailure::Cancelled;
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return MailFailure::Security;
    case CURLE_LOGIN_DENIED: return MailFailure::Refused;
    default: return reply >= 400 ? MailFailure::Refused : MailFailure::Network;
    }
}

QString withoutSecret(QString text, const QString& user, const QString& password)
{
    // Replacing a text of one or two characters would star out ordinary letters all over the
    // message, and replacing an empty one would insert stars between all of them.
    if (password.size() < 3) return text;
    // The form AUTH PLAIN sends: NUL, user, NUL, password, in base64. AUTH LOGIN sends the
    // password's base64 alone, so both are masked besides the plain text; for "abc" the latter is
    // "YWJj".
    const QByteArray plain = QByteArray(1, '\0') + user.toUtf8() + '\0' + password.toUtf8();
    for (const QString& s : {password, QString::fromLatin1(password.toUtf8().toBase64()),
                             QString::fromLatin1(plain.toBase64())})
        text.replace(s, QStringLiteral("***"));
    return text;
}


} // namespace

MailResult sendMail(const MailServer& server, const MailMessage& message, const std::function<bool()>& cancelled)
{
    const auto host = urlHost(server.host);
    if (!host) return failed(MailFailure::InvalidInput, QStringLiteral("邮件服务器地址无效"));
    if (hasLineBreak(server.user) || server.password.contains(QChar(0)))
        return failed(MailFailure::InvalidInput, QStringLiteral("邮箱用户名或密码含有无效字符"));
    const auto from = wireAddress(message.fromAddress);
    if (!from) return failed(MailFailure::InvalidInput, QStringLiteral("发件人地址无效"));
    if (hasLineBreak(message.fromName)) return failed(MailFailure::InvalidInput, QStringLiteral("发件人名称含有换行符"));
    if (message.to.isEmpty()) return failed(MailFailure::InvalidInput, QStringLiteral("没有收件人"));
    QList<QByteArray> to;
    for (qsizetype i = 0; i < message.to.size(); ++i) {
        const auto a = wireAddress(message.to.at(i));
        // Names the recipient by position, counted from 1, and gives up at the first bad one,
        // before anything has been sent.
        if (!a) return failed(MailFailure::InvalidInput, QStringLiteral("收件人地址无效（第%1个）").arg(i + 1));
        to << *a;
    }
    if (hasLineBreak(message.subject)) return failed(MailFailure::InvalidInput, QStringLiteral("邮件主题含有换行符"));
    std::vector<ReadyAttachment> attachments;
    for (const MailAttachment& a : message.attachments) {
        QString problem;
        auto r = ready(a, problem);
        if (!r) return failed(MailFailure::InvalidInput, problem);
        attachments.push_back(std::move(*r));
    }
    if (cancelled && cancelled()) return failed(MailFailure::Cancelled, QStringLiteral("已取消"));

    // Built in full before connecting, so no connection waits for it and its exact size can be
    // announced to curl.
    const QByteArray mail = buildMessage(message, *from, to, attachments);

    initCurl();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return failed(MailFailure::Network, QStringLiteral("无法初始化网络库"));
    CURL* c = curl.get();

    const bool implicitTls = server.security == MailSecurity::ImplicitTls;
    // Without a port of its own the server gets the usual one: 465 when TLS starts with the
    // connection, otherwise 25.
    const int port = server.port > 0 ? server.port : (implicitTls ? 465 : 25);
    const QByteArray url = QByteArray(implicitTls ? "smtps://" : "smtp://") + *host + ":" + QByteArray::number(port);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Opportunistic TLS only while nothing secret goes out: a password waits for the upgrade.
    const bool authenticates = !server.user.isEmpty();
    // TLS is required unless a case below relaxes it. StartTlsIfOffered becomes a mere try only
    // without a user name; with one, the send fails if the server offers no upgrade.
    long useSsl = CURLUSESSL_ALL;
    if (server.security == MailSecurity::None) useSsl = CURLUSESSL_NONE;
    else if (server.security == MailSecurity::StartTlsIfOffered && !authenticates) useSsl = CURLUSESSL_TRY;
    curl_easy_setopt(c, CURLOPT_USE_SSL, useSsl);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = QFile::encodeName(server.caFile);
    if (!caFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());

    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }

    // Each step waits at most the timeout: connecting, every server answer, and a stalled upload.
    const long timeout = std::max(1, server.timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    // Trips when less than 1 byte per second moves for `timeout` seconds. There is no limit on the
    // whole transfer, so a large mail on a slow line may take as long as it keeps moving.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeout);

    const QByteArray mailFrom = "<" + *from + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.constData());
    std::unique_ptr<curl_slist, ListDeleter> rcpt;
    for (const QByteArray& a : to) {
        // A failed append returns null and leaves the list as it was, still owned by rcpt, so
        // returning here frees it.
        curl_slist* head = curl_slist_append(rcpt.get(), ("<" + a + ">").constData());
        if (!head) return failed(MailFailure::Network, QStringLiteral("内存不足"));
        if (!rcpt) rcpt.reset(head); // later appends return the same head
    }
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

    Upload upload{&mail};
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(mail.size()));

    Cancel cancel{&cancelled};
    watchCancel(c, cancel);

    // Verbose only feeds the callback, which keeps the server's lines and nothing else; without a
    // callback curl would print the whole dialogue, credentials included, to stderr.
    ServerReplies replies;
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, watchReplies);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &replies);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    char errbuf[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);

    const CURLcode code = curl_easy_perform(c);
    // Read before the handle is freed: the code of the last server reply, or 0 if there was none.
    long reply = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
    // The handle goes before the buffers and callbacks it points at.
    curl.reset();
    if (code == CURLE_OK) return MailResult{true, MailFailure::None, {}};

    QString error = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(code));
    // The line is quoted only if it starts with the code curl reports, such as "550 5.1.1 User
    // unknown" for 550, so that an unrelated line is not passed off as the refusal.
    const QString last = QString::fromUtf8(replies.last.data(), qsizetype(replies.last.size()));
    if (reply >= 400 && last.startsWith(QString::number(reply)))
        error += QStringLiteral("；服务器答复：") + last;
    // The masking comes last, over the joined text, because a server's reply may echo what was
    // sent to it.
    return failed(classify(code, reply), withoutSecret(error, server.user, server.password));
}

} // namespace tarv::platform
