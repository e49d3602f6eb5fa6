#include "tests/support/smsgateway.h"

#include "tests/support/loopback.h"

#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>


namespace tarv::test {

namespace {

QString formDecode(QByteArray text)
{
    text.replace('+', ' ');
    return QUrl::fromPercentEncoding(text);
}

void reply(int fd, const std::string& status)
{
    const std::string body = status.substr(0, 3) == "200" ? "ok" : "failed";
    const std::string r = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
                          "\r\nConnection: close\r\n\r\n" + body;
    (void)!::send(fd, r.data(), r.size(), MSG_NOSIGNAL);
}

} // namespace

QString GatewayPost::field(const QString& name) const
{
    for (const auto& [n, v] : fields)
        if (n == name) return v;
    return {};
}

FakeSmsGateway::FakeSmsGateway(int port)
{
    const Loopback l = listenOnLoopback(port, 64);
    listener_ = l.listener;
    port_ = l.port;
    stop_[0] = l.stop[0];
    stop_[1] = l.stop[1];
    thread_ = std::thread([this] { run(); });
}

FakeSmsGateway::~FakeSmsGateway()
{
    (void)!::write(stop_[1], "x", 1);
    thread_.join();
    Loopback l{listener_, port_, {stop_[0], stop_[1]}};
    closeLoopback(l);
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

bool FakeSmsGateway::wait(int fd)
{
    pollfd p[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    ::poll(p, 2, 5000);
    return !(p[1].revents & POLLIN) && (p[0].revents & POLLIN);
}

void FakeSmsGateway::run()
{
    acceptUntilStopped(listener_, stop_[0], [this](int fd) { serve(fd); });
}

void FakeSmsGateway::serve(int fd)
{
    QByteArray data;
    qsizetype headEnd = -1;
    qsizetype length = 0;
    while (headEnd < 0 || data.size() < headEnd + 4 + length) {
        if (!wait(fd)) return;
        char buf[8192];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        data.append(buf, n);
        if (headEnd < 0 && (headEnd = data.indexOf("\r\n\r\n")) >= 0) {
            for (const QByteArray& line : data.left(headEnd).split('\n'))
                if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        }
    }
    GatewayPost post;
    const QList<QByteArray> head = data.left(headEnd).split('\n');
    post.requestLine = head.value(0).trimmed();
    for (const QByteArray& line : head)
        if (line.toLower().startsWith("content-type:")) post.contentType = line.mid(13).trimmed();
    post.body = data.mid(headEnd + 4, length);
    for (const QByteArray& pair : post.body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        post.fields.append({formDecode(pair.left(eq)), eq < 0 ? QString() : formDecode(pair.mid(eq + 1))});
    }
    bool accepted = true;
    {
        std::lock_guard lock(mutex_);
        accepted = !failing_.contains(post.field(QStringLiteral("phone")));
        posts_.push_back(post);
    }
    reply(fd, accepted ? "200 OK" : "500 Internal Server Error");
    if (onPost_) onPost_(post, accepted);
}

} // namespace tarv::test
