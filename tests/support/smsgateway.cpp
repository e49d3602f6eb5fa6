/*
 * Serves a small HTTP or HTTPS endpoint from one background thread: the constructor opens the
 * loopback socket and starts run(), which hands accepted connections to serve() for one request
 * and one reply. The test's thread and the server's thread share posts_ and failing_, both guarded
 * by mutex_. Writing a byte to stop_[1] ends the loop, which lets the destructor join.
 */
#include "tests/support/smsgateway.h"

#include "tests/support/loopback.h"
#include "tests/support/tlspeer.h"

#include <QUrl>

#include <unistd.h>

namespace tarv::test {

namespace {

QString formDecode(QByteArray text)
{
    // Plus signs must go before percent decoding: "a%2Bb+c" becomes "a+b c", while the other order
    // would turn the encoded plus into a space too.
    text.replace('+', ' ');
    return QUrl::fromPercentEncoding(text);
}

void reply(PeerLink& link, const QByteArray& status)
{
    const QByteArray body = status.startsWith("200") ? "ok" : "failed";
    link.write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size())
               + "\r\nConnection: close\r\n\r\n" + body);
}

} // namespace

QString GatewayPost::field(const QString& name) const
{
    for (const auto& [n, v] : fields)
        if (n == name) return v;
    return {};
}

FakeSmsGateway::FakeSmsGateway(int port, bool https)
    : tls_(https ? std::make_unique<TlsIdentity>(QStringLiteral("smsgateway")) : nullptr)
{
    const Loopback l = listenOnLoopback(port, 64);
    listener_ = l.listener;
    port_ = l.port;
    stop_[0] = l.stop[0];
    stop_[1] = l.stop[1];
    // Started last, because run() reads the listener and stop descriptors at once.
    thread_ = std::thread([this] { run(); });
}

FakeSmsGateway::~FakeSmsGateway()
{
    (void)!::write(stop_[1], "x", 1);
    thread_.join();
    Loopback l{listener_, port_, {stop_[0], stop_[1]}};
    closeLoopback(l);
}

QString FakeSmsGateway::caFile() const
{
    return tls_ ? tls_->caFile() : QString();
}

void FakeSmsGateway::failPhone(const QString& phone)
{
    std::lock_guard lock(mutex_);
    failing_.insert(phone);
}

std::vector<GatewayPost> FakeSmsGateway::posts() const
{
    std::lock_guard lock(mutex_);
    return posts_;
}

void FakeSmsGateway::run()
{
    acceptUntilStopped(listener_, stop_[0], [this](int fd) { serve(fd); });
}

void FakeSmsGateway::serve(int fd)
{
    PeerLink link(fd, stop_[0]);
    if (tls_ && !link.startTls(*tls_)) return;
    const HttpRequestBytes request = readHttpRequest(link);
    if (!request.complete) return;
    GatewayPost post;
    post.requestLine = request.head.left(request.head.indexOf('\n')).trimmed();
    post.contentType = request.header("content-type:");
    post.body = request.body;
    // The raw separators are split before decoding, so a %26 or %3D inside a value stays part of
    // it. Only the first '=' divides a pair: "a=b=c" gives "a" and "b=c".
    for (const QByteArray& pair : post.body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        post.fields.append({formDecode(pair.left(eq)), eq < 0 ? QString() : formDecode(pair.mid(eq + 1))});
    }
    bool accepted = true;
    {
        // Recorded before the reply goes out, so a client that has its answer finds its post in
        // posts().
        std::lock_guard lock(mutex_);
        accepted = !failing_.contains(post.field(QStringLiteral("phone")));
        posts_.push_back(post);
    }
    reply(link, accepted ? "200 OK" : "500 Internal Server Error");
    // Runs outside the lock, so the callback may call posts() without deadlocking.
    if (onPost_) onPost_(post, accepted);
}

} // namespace tarv::test
