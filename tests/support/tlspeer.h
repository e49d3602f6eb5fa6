#pragma once
// TLS for the stand-in servers. A certificate for 127.0.0.1 is made at start and signed by its
// own key; its CA file is what the client is told to trust, so the program verifies a stand-in
// exactly as it would the real peer. PeerLink is one accepted connection, in the clear or, once
// upgraded, over TLS, read with a wait that also ends when the server is being stopped.

#include <QByteArray>
#include <QString>

#include <memory>

struct ssl_ctx_st;
struct ssl_st;

namespace tarv::test {

class TlsIdentity {
public:
    // `name` goes into the CA file's name in the temporary folder.
    explicit TlsIdentity(const QString& name);
    ~TlsIdentity();
    TlsIdentity(const TlsIdentity&) = delete;
    TlsIdentity& operator=(const TlsIdentity&) = delete;

    ssl_ctx_st* context() const;
    QString caFile() const { return caFile_; }

private:
    struct Keys;
    std::unique_ptr<Keys> keys_;
    QString caFile_;
};

enum class PeerWait { Ready, Quiet, Stopping };

class PeerLink {
public:
    // `stopFd`: the read end of the server's stop pipe.
    PeerLink(int fd, int stopFd);
    ~PeerLink();
    PeerLink(const PeerLink&) = delete;
    PeerLink& operator=(const PeerLink&) = delete;

    // The server's side of the handshake; false when the client gave up or did not trust us.
    bool startTls(const TlsIdentity& identity);
    bool tls() const { return ssl_ != nullptr; }

    // Bytes to read (or the client's end), nothing within `ms` (-1: no limit), or the stop pipe.
    PeerWait wait(int ms);
    // What is there, at most `size`; 0 at the client's end or on an error.
    qsizetype read(char* buffer, qsizetype size);
    bool write(const QByteArray& bytes);

private:
    int fd_;
    int stopFd_;
    ssl_st* ssl_ = nullptr;
};

// One HTTP request as a stand-in reads it: the head up to the empty line and a body of its
// Content-Length. Incomplete when the client stopped sending for `quietMs` or hung up.
struct HttpRequestBytes {
    QByteArray head;
    QByteArray body;
    bool complete = false;
    // The value of the head's line that starts with `name` (lower case, with its colon).
    QByteArray header(const char* name) const;
};
HttpRequestBytes readHttpRequest(PeerLink& link, int quietMs = 5000);

} // namespace tarv::test
