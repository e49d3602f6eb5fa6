#pragma once
// A small SMTP server on 127.0.0.1 for tests that send mail (EHLO, STARTTLS when asked to offer
// it, AUTH PLAIN/LOGIN, MAIL, RCPT, DATA, QUIT), one connection at a time, on a port of its own
// choosing. It records what each connection told it. A silent one accepts connections and never
// says a word.

#include <QString>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarv::test {

// What one client connection told the server.
struct SmtpSession {
    std::vector<std::string> commands; // "EHLO", "AUTH PLAIN", "MAIL", ...
    bool authenticated = false;
    bool tls = false; // upgraded by STARTTLS
    std::string mailFrom;
    std::vector<std::string> rcpt;
    std::string data; // the message after dot-unstuffing
};

struct SmtpServerOptions {
    std::string mechanisms = "PLAIN LOGIN";
    std::string user = "shop@example.com";
    std::string password = "Auth-Code-7788";
    bool silent = false;
    bool startTls = false; // offered, with a certificate caFile() vouches for
    bool requireAuth = true; // MAIL and RCPT refused before a login
};

class PeerLink;
class TlsIdentity;

class FakeSmtpServer {
public:
    explicit FakeSmtpServer(SmtpServerOptions o = {});
    ~FakeSmtpServer();
    FakeSmtpServer(const FakeSmtpServer&) = delete;
    FakeSmtpServer& operator=(const FakeSmtpServer&) = delete;

    int port() const { return port_; }
    QString caFile() const; // empty unless STARTTLS is offered
    std::vector<SmtpSession> sessions() const;

private:
    bool wait(int fd);
    void run();
    bool readLine(PeerLink& link, std::string& line);
    template <typename F> void update(size_t i, F f);
    void serve(int fd);

    SmtpServerOptions opt_;
    std::unique_ptr<TlsIdentity> tls_;
    int listener_ = -1;
    int port_ = 0;
    int stop_[2] = {-1, -1};
    std::thread thread_;
    std::vector<int> held_;
    std::string pending_;
    mutable std::mutex mutex_;
    std::vector<SmtpSession> sessions_;
};

} // namespace tarv::test
