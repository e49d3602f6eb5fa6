#pragma once
// A stand-in for the SMS gateway: an HTTP server on 127.0.0.1 that records every POST (path,
// content type, body bytes and its decoded fields) and answers 200, or 500 for the phone numbers
// it was told to fail. One connection at a time, on a port of its own choosing or the one given;
// over TLS when asked, with a certificate its caFile() vouches for.
// tests/support/smsgateway_main.cpp runs it by hand on port 8500 and prints each post.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tarv::test {

struct GatewayPost {
    QByteArray requestLine; // "POST /shortMessage? HTTP/1.1"
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QString, QString>> fields; // decoded, in order
    QString field(const QString& name) const;
};

class TlsIdentity;

class FakeSmsGateway {
public:
    explicit FakeSmsGateway(int port = 0, bool https = false);
    ~FakeSmsGateway();
    FakeSmsGateway(const FakeSmsGateway&) = delete;
    FakeSmsGateway& operator=(const FakeSmsGateway&) = delete;

    int port() const { return port_; }
    // Empty in the clear.
    QString caFile() const;
    // Posts to this phone are answered 500 from now on.
    void failPhone(const QString& phone);
    std::vector<GatewayPost> posts() const;
    // Called on the server's thread after each post was recorded.
    void onPost(std::function<void(const GatewayPost&, bool accepted)> f) { onPost_ = std::move(f); }

private:
    void run();
    void serve(int fd);

    std::unique_ptr<TlsIdentity> tls_;
    int listener_ = -1;
    int port_ = 0;
    int stop_[2] = {-1, -1};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<GatewayPost> posts_;
    std::set<QString> failing_;
    std::function<void(const GatewayPost&, bool)> onPost_;
};

} // namespace tarv::test
