#include "tests/support/paydouble.h"

#include "foundation/services/payment.h"
#include "tests/support/loopback.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace tarv::test {

struct PaymentDouble::Tls {
    SSL_CTX* ctx = nullptr;
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    ~Tls()
    {
        SSL_CTX_free(ctx);
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

namespace {

void need(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(std::string("payment double: ") + what);
}

// A certificate for 127.0.0.1 signed by its own key: what the client's CA file trusts.
void makeCertificate(PaymentDouble* /*owner*/, EVP_PKEY*& key, X509*& cert)
{
    key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    need(key, "key");
    cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
        need(ext, "extension");
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    need(X509_sign(cert, key, EVP_sha256()) > 0, "sign");
}

QByteArray pem(X509* cert)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    QByteArray out(data, n);
    BIO_free(bio);
    return out;
}

std::map<QString, QString> xmlFields(QByteArray body)
{
    if (body.startsWith("\xEF\xBB\xBF")) body = body.mid(3);
    std::map<QString, QString> out;
    QXmlStreamReader r(body);
    int depth = 0;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement && ++depth == 2) {
            const QString name = r.name().toString();
            out[name] = r.readElementText();
            --depth;
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return out;
}

QString signOf(const std::map<QString, QString>& fields, const QString& key)
{
    QStringList list;
    for (const auto& [n, v] : fields)
        if (n != QLatin1String("sign") && !v.isEmpty()) list << n + QLatin1Char('=') + v;
    return foundation::paySignature(list, key);
}

QByteArray replyXml(std::map<QString, QString> fields, const QString& key)
{
    if (!key.isEmpty()) fields[QStringLiteral("sign")] = signOf(fields, key);
    QString xml = QStringLiteral("<xml>");
    for (const auto& [n, v] : fields) xml += QStringLiteral("<%1><![CDATA[%2]]></%1>").arg(n, v);
    return (xml + QStringLiteral("</xml>")).toUtf8();
}

QByteArray header(const QByteArray& head, const char* name)
{
    for (const QByteArray& line : head.split('\n'))
        if (line.toLower().startsWith(name)) return line.mid(qstrlen(name)).trimmed();
    return {};
}

} // namespace

PaymentDouble::PaymentDouble(const QString& apiKey, PayScenario scenario, int port)
    : apiKey_(apiKey), scenario_(scenario), tls_(std::make_unique<Tls>())
{
    makeCertificate(this, tls_->key, tls_->cert);
    tls_->ctx = SSL_CTX_new(TLS_server_method());
    need(tls_->ctx && SSL_CTX_use_certificate(tls_->ctx, tls_->cert) == 1 && SSL_CTX_use_PrivateKey(tls_->ctx, tls_->key) == 1, "context");
    const Loopback l = listenOnLoopback(port, 16);
    listener_ = l.listener;
    port_ = l.port;
    stop_[0] = l.stop[0];
    stop_[1] = l.stop[1];
    caFile_ = QDir::temp().filePath(QStringLiteral("tarv-paydouble-%1-%2.pem").arg(::getpid()).arg(port_));
    QFile f(caFile_);
    need(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(pem(tls_->cert)) > 0, "CA file");
    f.close();
    thread_ = std::thread([this] { run(); });
}

PaymentDouble::~PaymentDouble()
{
    (void)!::write(stop_[1], "x", 1);
    thread_.join();
    Loopback l{listener_, port_, {stop_[0], stop_[1]}};
    closeLoopback(l);
    QFile::remove(caFile_);
}

QString PaymentDouble::url() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(port_);
}

void PaymentDouble::setScenario(PayScenario s)
{
    std::lock_guard lock(mutex_);
    scenario_ = s;
}

std::vector<PayRequestSeen> PaymentDouble::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void PaymentDouble::run()
{
    acceptUntilStopped(listener_, stop_[0], [this](int fd) { serve(fd); });
}

void PaymentDouble::serve(int fd)
{
    timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(tls_->ctx);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) != 1) {
        SSL_free(ssl);
        ERR_clear_error();
        return;
    }
    QByteArray data;
    qsizetype headEnd = -1, length = 0;
    while (headEnd < 0 || data.size() < headEnd + 4 + length) {
        char buf[8192];
        const int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0) break;
        data.append(buf, n);
        if (headEnd < 0 && (headEnd = data.indexOf("\r\n\r\n")) >= 0) length = header(data.left(headEnd), "content-length:").toLongLong();
    }
    if (headEnd >= 0) {
        PayRequestSeen r;
        const QByteArray head = data.left(headEnd);
        r.path = head.left(head.indexOf('\r')).split(' ').value(1);
        r.contentType = header(head, "content-type:");
        r.contentEncoding = header(head, "content-encoding:");
        r.body = data.mid(headEnd + 4, length);
        r.fields = xmlFields(r.body);
        r.signedOk = r.fields.count(QStringLiteral("sign")) && r.fields[QStringLiteral("sign")] == signOf(r.fields, apiKey_);
        bool close = false;
        const QByteArray body = answer(r, close);
        if (!close) {
            const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=UTF-8\r\nContent-Length: " + QByteArray::number(body.size())
                                     + "\r\nConnection: close\r\n\r\n" + body;
            SSL_write(ssl, reply.constData(), int(reply.size()));
        }
    }
    SSL_shutdown(ssl);
    SSL_free(ssl);
    ERR_clear_error();
}

QByteArray PaymentDouble::answer(const PayRequestSeen& r, bool& close)
{
    std::lock_guard lock(mutex_);
    requests_.push_back(r);
    const QString order = r.fields.count(QStringLiteral("out_trade_no")) ? r.fields.at(QStringLiteral("out_trade_no")) : QString();
    const auto field = [&](const char* n) {
        const auto it = r.fields.find(QLatin1String(n));
        return it == r.fields.end() ? QString() : it->second;
    };
    if (scenario_ == PayScenario::NoAnswer) {
        close = true;
        return {};
    }
    if (!r.signedOk)
        return replyXml({{QStringLiteral("return_code"), QStringLiteral("FAIL")}, {QStringLiteral("return_msg"), QStringLiteral("签名错误")}}, {});
    std::map<QString, QString> f{{QStringLiteral("return_code"), QStringLiteral("SUCCESS")},
                                 {QStringLiteral("return_msg"), QStringLiteral("OK")},
                                 {QStringLiteral("appid"), field("appid")},
                                 {QStringLiteral("mch_id"), field("mch_id")},
                                 {QStringLiteral("nonce_str"), QStringLiteral("d0ub1e")},
                                 {QStringLiteral("out_trade_no"), order}};
    const QString key = scenario_ == PayScenario::WrongSignature ? QStringLiteral("not-the-key") : apiKey_;
    const auto paid = [&] {
        f[QStringLiteral("result_code")] = QStringLiteral("SUCCESS");
        f[QStringLiteral("trade_type")] = QStringLiteral("MICROPAY");
        f[QStringLiteral("transaction_id")] = QStringLiteral("4200") + order;
        f[QStringLiteral("total_fee")] = fees_[order];
        f[QStringLiteral("time_end")] = QStringLiteral("20261215100000");
    };
    if (r.path == "/pay/micropay") {
        fees_[order] = field("total_fee");
        switch (scenario_) {
        case PayScenario::Success:
        case PayScenario::WrongSignature:
            orders_[order] = QStringLiteral("SUCCESS");
            paid();
            break;
        case PayScenario::UserPayingThenSuccess:
            orders_[order] = QStringLiteral("USERPAYING");
            f[QStringLiteral("result_code")] = QStringLiteral("FAIL");
            f[QStringLiteral("err_code")] = QStringLiteral("USERPAYING");
            f[QStringLiteral("err_code_des")] = QStringLiteral("需要用户输入支付密码");
            break;
        default:
            orders_[order] = QStringLiteral("PAYERROR");
            f[QStringLiteral("result_code")] = QStringLiteral("FAIL");
            f[QStringLiteral("err_code")] = QStringLiteral("AUTHCODEEXPIRE");
            f[QStringLiteral("err_code_des")] = QStringLiteral("二维码已过期，请用户在微信上刷新后再试");
        }
        return replyXml(f, key);
    }
    if (r.path == "/pay/orderquery") {
        const auto it = orders_.find(order);
        if (it == orders_.end()) {
            f[QStringLiteral("result_code")] = QStringLiteral("FAIL");
            f[QStringLiteral("err_code")] = QStringLiteral("ORDERNOTEXIST");
            f[QStringLiteral("err_code_des")] = QStringLiteral("此交易订单号不存在");
            return replyXml(f, key);
        }
        // The customer has confirmed by the time anybody asks.
        if (it->second == u"USERPAYING") it->second = QStringLiteral("SUCCESS");
        if (it->second == u"SUCCESS") paid();
        else f[QStringLiteral("result_code")] = QStringLiteral("SUCCESS");
        f[QStringLiteral("trade_state")] = it->second;
        f[QStringLiteral("total_fee")] = fees_[order];
        return replyXml(f, key);
    }
    return replyXml({{QStringLiteral("return_code"), QStringLiteral("FAIL")}, {QStringLiteral("return_msg"), QStringLiteral("未知接口")}}, {});
}

} // namespace tarv::test
