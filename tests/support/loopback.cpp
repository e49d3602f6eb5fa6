/*
 * Opens a TCP listener on the loopback address and serves its connections one after another on the
 * calling thread. The caller owns the three descriptors in Loopback; a byte written to stop[1]
 * ends acceptUntilStopped, which polls stop[0] beside the listener. closeLoopback belongs after
 * that loop has returned, since the loop uses the descriptors until then.
 */
#include "tests/support/loopback.h"

#include <arpa/inet.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace tarv::test {

Loopback listenOnLoopback(int port, int backlog)
{
    Loopback l;
    l.listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(l.listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(l.listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(l.listener, backlog) != 0)
        throw std::runtime_error("cannot listen");
    // With port 0 the system picks the port at bind, so the real one is read back here.
    socklen_t len = sizeof a;
    ::getsockname(l.listener, reinterpret_cast<sockaddr*>(&a), &len);
    l.port = ntohs(a.sin_port);
    if (::pipe(l.stop) != 0) throw std::runtime_error("pipe");
    return l;
}

void closeLoopback(Loopback& l)
{
    ::close(l.listener);
    ::close(l.stop[0]);
    ::close(l.stop[1]);
}

void acceptUntilStopped(int listener, int stopRead, const std::function<void(int fd)>& serve)
{
    for (;;) {
        pollfd p[2] = {{listener, POLLIN, 0}, {stopRead, POLLIN, 0}};
        ::poll(p, 2, -1);
        // Checked before the listener, so a stop wins over waiting connections. The byte stays
        // unread, which keeps the pipe readable for others polling it.
        if (p[1].revents & POLLIN) return;
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0) continue;
        serve(fd);
        ::close(fd);
    }
}

} // namespace tarv::test
