/*
 * Plays the server side of SMTP on one background thread and records what clients say. run()
 * accepts a connection and gives it to serve(), which reads commands through readLine(), answers
 * each, and stores the outcome through update() in the session entry made for that connection.
 * Only sessions_ is shared with the test's thread, under mutex_; pending_ and held_ belong to the
 * server's thread while it runs. A byte on stop_[1] wakes the thread so that the destructor can
 * join it.
 */
#include "tests/support/smtpserver.h"

#include "tests/support/loopback.h"
#include "tests/support/tlspeer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace tarv::test {

namespace {

void say(PeerLink& link, const std::string& s)
{
    link.write(QByteArray::fromStdString(s));
}

std::string unbase64(const std::string& s)
{
    return QByteArray::fromBase64(QByteArray::fromStdString(s)).toStdString();
}

} // namespace

// tls_ is initialised from opt_, not from the moved-from parameter; this relies on opt_ being
// declared before tls_ in the class.
FakeSmtpServer::FakeSmtpServer(SmtpServerOptions o)
    : opt_(std::move(o)), tls_(opt_.startTls ? std::make_unique<TlsIdentity>(QStringLiteral("smtpserver")) : nullptr)
{
    const Loopback l = listenOnLoopback();
    listener_ = l.listener;
    port_ = l.port;
    stop_[0] = l.stop[0];
    stop_[1] = l.stop[1];
    thread_ = std::thread([this] { run(); });
}

FakeSmtpServer::~FakeSmtpServer()
{
    (void)!::write(stop_[1], "x", 1);
    // The join comes before any close: until then the thread may still poll these descriptors or
    // append to held_, which has no lock.
    thread_.join();
    for (int fd : held_) ::close(fd);
    ::close(listener_);
    ::close(stop_[0]);
    ::close(stop_[1]);
}

QString FakeSmtpServer::caFile() const
{
    return tls_ ? tls_->caFile() : QString();
}

std::vector<SmtpSession> FakeSmtpServer::sessions() const
{
    std::lock_guard lock(mutex_);
    return sessions_;
}

// Waits for fd to be readable; false when the server is being stopped.
bool FakeSmtpServer::wait(int fd)
{
    // The stop descriptor is polled along with fd and there is no timeout, so a stop request is
    // what ends an idle wait. The byte is not read here, so it stays readable for later calls.
    // When both are ready, stopping wins.
    pollfd p[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    ::poll(p, 2, -1);
    return !(p[1].revents & POLLIN);
}

void FakeSmtpServer::run()
{
    while (wait(listener_)) {
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) continue;
        if (opt_.silent) {
            // Kept open so that the client sees a connection that never answers, not one that was
            // closed. No session is recorded for it; the destructor closes the descriptor.
            held_.push_back(fd);
            continue;
        }
        serve(fd);
        ::close(fd);
    }
}

// Takes one line, without its CRLF, out of pending_ and reads more only when no full line is
// there. A read may bring half a line or several: after "NOOP\r\nQU" the first call returns "NOOP"
// and "QU" waits for its rest. Returns false when the link ends or the server is stopping, and an
// unfinished line is then not delivered.
bool FakeSmtpServer::readLine(PeerLink& link, std::string& line)
{
    for (;;) {
        const auto eol = pending_.find("\r\n");
        if (eol != std::string::npos) {
            line = pending_.substr(0, eol);
            pending_.erase(0, eol + 2);
            return true;
        }
        if (link.wait(-1) != PeerWait::Ready) return false;
        char buf[4096];
        const qsizetype n = link.read(buf, sizeof buf);
        if (n <= 0) return false;
        pending_.append(buf, size_t(n));
    }
}

// Runs f on session i under the lock. The mutex is not recursive, so f must not call sessions() or
// update(). Sessions are addressed by index because a reference would not survive the vector
// growing.
template <typename F> void FakeSmtpServer::update(size_t i, F f)
{
    std::lock_guard lock(mutex_);
    f(sessions_[i]);
}

void FakeSmtpServer::serve(int fd)
{
    PeerLink link(fd, stop_[0]);
    // Bytes left over from the previous client must not be read as this one's first command.
    pending_.clear();
    size_t me;
    {
        std::lock_guard lock(mutex_);
        me = sessions_.size();
        // Entered on connect, so a client that leaves without a command still shows up as an empty
        // session.
        sessions_.emplace_back();
    }
    const auto next = [&] {
        std::string l;
        // A lost connection yields an empty answer here; the main loop then ends at its own next
        // readLine().
        return readLine(link, l) ? l : std::string();
    };
    bool authenticated = false;
    say(link, "220 fake.test ESMTP\r\n");
    std::string line;
    while (readLine(link, line)) {
        // Verbs match in any letter case: "ehlo host" gives the verb "EHLO" and the argument
        // "host". The argument keeps its case.
        const std::string verb = QString::fromStdString(line.substr(0, line.find(' '))).toUpper().toStdString();
        const std::string arg = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
        if (verb == "EHLO") {
            update(me, [](SmtpSession& s) { s.commands.push_back("EHLO"); });
            // Offered only while the link is in the clear, so the EHLO a client repeats after the
            // handshake no longer lists it.
            const std::string startTls = tls_ && !link.tls() ? "250-STARTTLS\r\n" : "";
            say(link, "250-fake.test\r\n" + startTls + "250-AUTH " + opt_.mechanisms + "\r\n250 8BITMIME\r\n");
        } else if (verb == "STARTTLS" && tls_ && !link.tls()) {
            update(me, [](SmtpSession& s) { s.commands.push_back("STARTTLS"); });
            say(link, "220 2.0.0 Ready to start TLS\r\n");
            // What was sent before the handshake must not count after it.
            pending_.clear();
            if (!link.startTls(*tls_)) return;
            update(me, [](SmtpSession& s) { s.tls = true; });
        } else if (verb == "AUTH") {
            const std::string mech = arg.substr(0, arg.find(' '));
            std::string initial = arg.find(' ') == std::string::npos ? "" : arg.substr(arg.find(' ') + 1);
            update(me, [&](SmtpSession& s) { s.commands.push_back("AUTH " + mech); });
            std::string user, password;
            if (mech == "PLAIN" && opt_.mechanisms.find("PLAIN") != std::string::npos) {
                // The credentials may come on the AUTH line itself or as the answer to a 334
                // challenge; both ways meet in initial.
                if (initial.empty()) {
                    say(link, "334 \r\n");
                    initial = next();
                }
                // The decoded PLAIN answer has three parts divided by zero bytes: identity, user,
                // password. "\0ann\0pw" splits into "", "ann" and "pw", and the first part is
                // ignored. With any other number of parts user and password stay empty.
                const QList<QByteArray> f = QByteArray::fromStdString(unbase64(initial)).split('\0');
                if (f.size() == 3) user = f[1].toStdString(), password = f[2].toStdString();
            } else if (mech == "LOGIN") {
                if (initial.empty()) {
                    say(link, "334 VXNlcm5hbWU6\r\n");
                    initial = next();
                }
                user = unbase64(initial);
                say(link, "334 UGFzc3dvcmQ6\r\n");
                password = unbase64(next());
            } else {
                say(link, "504 5.5.4 Unrecognized authentication type\r\n");
                // The connection stays open, so the client can try another mechanism.
                continue;
            }
            // Every attempt replaces the result, so a failed login after a good one leaves the
            // session unauthenticated.
            authenticated = user == opt_.user && password == opt_.password;
            update(me, [&](SmtpSession& s) { s.authenticated = authenticated; });
            say(link, authenticated ? "235 2.7.0 Authentication successful\r\n"
                                  : "535 5.7.8 Error: authentication failed\r\n");
        } else if (verb == "MAIL" || verb == "RCPT") {
            // Noted before the login check, so refused commands appear in the record too.
            update(me, [&](SmtpSession& s) { s.commands.push_back(verb); });
            if (!authenticated && opt_.requireAuth) {
                say(link, "530 5.7.0 Authentication required\r\n");
                continue;
            }
            // "FROM:<a@b> SIZE=10" gives "a@b". With no brackets both positions are npos, the sums
            // wrap to 0 and npos, and the whole argument is taken.
            const auto lt = arg.find('<'), gt = arg.find('>');
            const std::string address = arg.substr(lt + 1, gt - lt - 1);
            update(me, [&](SmtpSession& s) { verb == "MAIL" ? void(s.mailFrom = address) : s.rcpt.push_back(address); });
            say(link, "250 2.1.0 Ok\r\n");
        } else if (verb == "DATA") {
            update(me, [](SmtpSession& s) { s.commands.push_back("DATA"); });
            say(link, "354 End data with <CR><LF>.<CR><LF>\r\n");
            std::string data, l;
            while (readLine(link, l)) {
                if (l == ".") break;
                // A lone dot ends the message; on other lines one leading dot is the sender's
                // stuffing and is dropped, so "..x" becomes ".x".
                data += (l.rfind(".", 0) == 0 ? l.substr(1) : l) + "\r\n";
            }
            // Stored before the 250, so a client that has seen the reply finds the message in
            // sessions(). A second message on the same connection replaces data, while rcpt keeps
            // growing.
            update(me, [&](SmtpSession& s) { s.data = data; });
            say(link, "250 2.0.0 Ok: queued\r\n");
        } else if (verb == "QUIT") {
            say(link, "221 2.0.0 Bye\r\n");
            return;
        } else {
            // STARTTLS also lands here, and gets the 502, when it is not on offer or the link is
            // already encrypted.
            update(me, [&](SmtpSession& s) { s.commands.push_back(verb); });
            say(link, verb == "NOOP" || verb == "RSET" ? "250 2.0.0 Ok\r\n" : "502 5.5.2 Error: command not recognized\r\n");
        }
    }
}

} // namespace tarv::test
