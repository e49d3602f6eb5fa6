/*
 * Makes a throwaway TLS identity for test servers and carries one accepted connection, plain or
 * encrypted. TlsIdentity builds key, certificate, server context and CA file in its constructor;
 * PeerLink takes the context in startTls, and from then on reads and writes go through the SSL
 * object instead of the bare socket. readHttpRequest uses only wait and read, so it works the same
 * either way. PeerLink closes neither of its descriptors.
 */
#include "tests/support/tlspeer.h"

#include <QDir>
#include <QFile>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <stdexcept>
#include <string>

namespace tarv::test {

// Sole owner of the three handles. OpenSSL's free functions accept null, so a constructor that
// throws halfway still releases what it had made.
struct TlsIdentity::Keys {
    SSL_CTX* ctx = nullptr;
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    ~Keys()
    {
        SSL_CTX_free(ctx);
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

namespace {

void need(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(std::string("TLS stand-in: ") + what);
}

// A certificate for 127.0.0.1 signed by its own key: what the client's CA file trusts.
void makeCertificate(EVP_PKEY*& key, X509*& cert)
{
    key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    need(key, "key");
    cert = X509_new();
    // Versions count from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago until a day ahead, in seconds.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    // Clients match an IP address against the alternative name, and CA:TRUE lets the certificate
    // vouch for itself.
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
        need(ext, "extension");
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers every field set above.
    need(X509_sign(cert, key, EVP_sha256()) > 0, "sign");
}

QByteArray pem(X509* cert)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    // The bytes belong to the BIO, so they are copied before it is freed.
    QByteArray out(data, n);
    BIO_free(bio);
    return out;
}

} // namespace

TlsIdentity::TlsIdentity(const QString& name) : keys_(std::make_unique<Keys>())
{
    // A client that hangs up in the middle of a reply must not end the test program: OpenSSL
    // writes to the socket without MSG_NOSIGNAL.
    std::signal(SIGPIPE, SIG_IGN);
    makeCertificate(keys_->key, keys_->cert);
    keys_->ctx = SSL_CTX_new(TLS_server_method());
    need(keys_->ctx && SSL_CTX_use_certificate(keys_->ctx, keys_->cert) == 1 && SSL_CTX_use_PrivateKey(keys_->ctx, keys_->key) == 1,
         "context");
    // Process id and counter keep parallel runs and several identities in one process from sharing
    // a file.
    static std::atomic<int> made = 0;
    caFile_ = QDir::temp().filePath(QStringLiteral("tarv-%1-%2-%3.pem").arg(name).arg(::getpid()).arg(++made));
    QFile f(caFile_);
    need(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(pem(keys_->cert)) > 0, "CA file");
}

TlsIdentity::~TlsIdentity()
{
    QFile::remove(caFile_);
}

ssl_ctx_st* TlsIdentity::context() const
{
    return keys_->ctx;
}

PeerLink::PeerLink(int fd, int stopFd) : fd_(fd), stopFd_(stopFd) {}

PeerLink::~PeerLink()
{
    if (ssl_) {
        // Writes to the socket, so the link must go before its owner closes the descriptor.
        SSL_shutdown(ssl_);
        SSL_free(ssl_);
        ERR_clear_error();
    }
}

bool PeerLink::startTls(const TlsIdentity& identity)
{
    // The handshake must not hang the server on a client that never sends its half.
    timeval limit{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ssl_ = SSL_new(identity.context());
    SSL_set_fd(ssl_, fd_);
    if (SSL_accept(ssl_) == 1) return true;
    // With ssl_ null again, tls() is false and the destructor attempts no shutdown.
    SSL_free(ssl_);
    ssl_ = nullptr;
    ERR_clear_error();
    return false;
}

PeerWait PeerLink::wait(int ms)
{
    // Decrypted bytes are invisible to poll: after reading 8192 of a 10000-byte record, 1808 wait
    // inside OpenSSL.
    if (ssl_ && SSL_pending(ssl_) > 0) return PeerWait::Ready;
    pollfd p[2] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    if (::poll(p, 2, ms) <= 0) return PeerWait::Quiet;
    // Checked first, so a stop wins over data waiting on the socket.
    if (p[1].revents & POLLIN) return PeerWait::Stopping;
    return PeerWait::Ready;
}

qsizetype PeerLink::read(char* buffer, qsizetype size)
{
    if (ssl_) {
        const int n = SSL_read(ssl_, buffer, int(size));
        if (n <= 0) ERR_clear_error();
        return n > 0 ? n : 0;
    }
    const ssize_t n = ::recv(fd_, buffer, size_t(size), 0);
    return n > 0 ? n : 0;
}

bool PeerLink::write(const QByteArray& bytes)
{
    if (ssl_) {
        const bool ok = SSL_write(ssl_, bytes.constData(), int(bytes.size())) == int(bytes.size());
        if (!ok) ERR_clear_error();
        return ok;
    }
    return ::send(fd_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

QByteArray HttpRequestBytes::header(const char* name) const
{
    // Splitting at the line feed leaves the carriage return for trimmed(): "Content-Length: 12\r"
    // yields "12".
    for (const QByteArray& line : head.split('\n'))
        if (line.toLower().startsWith(name)) return line.mid(qstrlen(name)).trimmed();
    return {};
}

HttpRequestBytes readHttpRequest(PeerLink& link, int quietMs)
{
    HttpRequestBytes r;
    QByteArray data;
    qsizetype headEnd = -1, length = 0;
    // The 4 is the blank-line separator: a 100-byte head announcing 20 bytes needs 124.
    while (headEnd < 0 || data.size() < headEnd + 4 + length) {
        // The limit starts anew with each wait, so it bounds a pause, not the whole request.
        if (link.wait(quietMs) != PeerWait::Ready) return r;
        char buf[8192];
        const qsizetype n = link.read(buf, sizeof buf);
        if (n <= 0) return r;
        data.append(buf, n);
        // Searching all the data finds a separator split between two reads. A missing length
        // converts to 0.
        if (headEnd < 0 && (headEnd = data.indexOf("\r\n\r\n")) >= 0) {
            r.head = data.left(headEnd);
            length = r.header("content-length:").toLongLong();
        }
    }
    r.body = data.mid(headEnd + 4, length);
    r.complete = true;
    return r;
}

} // namespace tarv::test
