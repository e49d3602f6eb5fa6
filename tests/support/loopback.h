#pragma once
// The listening socket of the stand-in servers: 127.0.0.1, the port given (0: one of the
// system's choosing), with a stop pipe for the serving thread.

#include <functional>

namespace tarv::test {

struct Loopback {
    int listener = -1;
    int port = 0;
    int stop[2] = {-1, -1};
};

// Throws std::runtime_error when it cannot listen.
Loopback listenOnLoopback(int port = 0, int backlog = 8);
void closeLoopback(Loopback& l);

// The serving thread's loop: each connection in turn to `serve`, then closed, until the stop
// pipe is written.
void acceptUntilStopped(int listener, int stopRead, const std::function<void(int fd)>& serve);

} // namespace tarv::test
