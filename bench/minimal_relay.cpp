// The floor for the host's fan-out: the simplest relay of set_pointer that can be written. One
// thread, one epoll set, non-blocking sockets; a message ends at the third '&' (set_pointer's
// last field), each message is appended to every connection's output, the sender's included,
// and each connection's output is written once per loop turn. No login, no Roles, no framing of
// other messages: bench_fanout connects to it and sends set_pointer only.
//
//   minimal_relay [PORT]   listens on 127.0.0.1 (0: any free port), prints
//                          "listening on port N" and runs until SIGTERM.
//
// Bounds, so that a peer cannot make it grow without end: a connection that sends 4 KiB without
// a message end, or holds more than 16 MiB it does not take, is closed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxPartial = 4 * 1024;
constexpr std::size_t kMaxUnsent = 16 * 1024 * 1024;
constexpr int kFieldsOfMessage = 3;  // set_pointer&X&Y&

struct Connection {
    int fd = -1;
    std::string partial;  // the start of a message whose end has not come yet
    int ampersands = 0;   // in partial
    std::string output;
    std::size_t written = 0;  // of output
    bool watchingOutput = false;
};

struct Relay {
    int epoll = -1;
    int listener = -1;
    std::vector<std::unique_ptr<Connection>> connections;
    std::string turn;  // the messages received in this loop turn, in order

    void Watch(Connection& c, bool output) {
        epoll_event ev{};
        ev.events = EPOLLIN | (output ? EPOLLOUT : 0u);
        ev.data.ptr = &c;
        epoll_ctl(epoll, EPOLL_CTL_MOD, c.fd, &ev);
        c.watchingOutput = output;
    }

    void Accept() {
        while (true) {
            const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
            if (fd < 0)
                return;
            const int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            auto c = std::make_unique<Connection>();
            c->fd = fd;
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.ptr = c.get();
            epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &ev);
            connections.push_back(std::move(c));
        }
    }

    // Cuts what arrived into messages for this turn; false when the peer is gone or over bounds.
    bool Read(Connection& c) {
        char buffer[64 * 1024];
        const ssize_t got = recv(c.fd, buffer, sizeof buffer, 0);
        if (got == 0 || (got < 0 && errno != EAGAIN))
            return false;
        std::size_t start = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(got); ++i) {
            if (buffer[i] != '&' || ++c.ampersands < kFieldsOfMessage)
                continue;
            turn.append(c.partial);
            turn.append(buffer + start, i + 1 - start);
            c.partial.clear();
            c.ampersands = 0;
            start = i + 1;
        }
        c.partial.append(buffer + start, static_cast<std::size_t>(got) - start);
        return c.partial.size() <= kMaxPartial;
    }

    // One send of what the connection holds; false when the peer is gone or over bounds.
    bool Write(Connection& c) {
        if (c.written < c.output.size()) {
            const ssize_t n =
                send(c.fd, c.output.data() + c.written, c.output.size() - c.written, MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN)
                return false;
            if (n > 0)
                c.written += static_cast<std::size_t>(n);
        }
        if (c.written == c.output.size()) {
            c.output.clear();
            c.written = 0;
        }
        const bool waiting = !c.output.empty();
        if (waiting != c.watchingOutput)
            Watch(c, waiting);
        return c.output.size() - c.written <= kMaxUnsent;
    }

    void Close(Connection* gone) {
        close(gone->fd);
        for (auto& c : connections) {
            if (c.get() == gone) {
                c = std::move(connections.back());
                connections.pop_back();
                return;
            }
        }
    }

    void Run() {
        epoll_event events[256];
        std::vector<Connection*> gone;
        while (true) {
            const int n = epoll_wait(epoll, events, 256, -1);
            gone.clear();
            for (int e = 0; e < n; ++e) {
                if (events[e].data.ptr == nullptr) {
                    Accept();
                    continue;
                }
                auto* c = static_cast<Connection*>(events[e].data.ptr);
                if ((events[e].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) && !Read(*c))
                    gone.push_back(c);
            }
            for (Connection* c : gone)
                Close(c);
            gone.clear();
            for (auto& c : connections) {
                c->output.append(turn);
                if (!c->output.empty() && !Write(*c))
                    gone.push_back(c.get());
            }
            turn.clear();
            for (Connection* c : gone)
                Close(c);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    Relay relay;
    relay.listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    const int one = 1;
    setsockopt(relay.listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(argc > 1 ? std::atoi(argv[1]) : 0));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (bind(relay.listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(relay.listener, 1024) != 0 ||
        getsockname(relay.listener, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        std::perror("minimal_relay: cannot listen");
        return 1;
    }
    relay.epoll = epoll_create1(0);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.ptr = nullptr;
    epoll_ctl(relay.epoll, EPOLL_CTL_ADD, relay.listener, &ev);
    std::printf("listening on port %d\n", ntohs(addr.sin_port));
    std::fflush(stdout);
    relay.Run();
}
