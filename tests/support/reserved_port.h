#pragma once
// A loopback port kept for one test case while it lives, for a program that is told its port
// instead of choosing one (the discovery port, a host started again on its port). Test cases
// run side by side, and a port merely free a moment ago may be handed to another case's
// socket before the program binds it. So the system chooses the port, as for any socket bound
// to port 0, and the socket stays bound to it, marked reusable after the bind: the system gives
// it to no other socket of port 0 (nor to one that connects), while the case's own program may
// bind it, as a TCP listener or as a UDP socket that shares its address, as hosts answering
// discovery queries do. The UDP socket is connected to itself, so that it takes none of the
// datagrams sent to the program beside it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QtGlobal>

namespace kartoplan::test {

class ReservedPort {
  public:
    enum class Protocol { Tcp, Udp };

    explicit ReservedPort(Protocol protocol)
        : fd_(::socket(AF_INET,
                       (protocol == Protocol::Tcp ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        auto* any = reinterpret_cast<sockaddr*>(&address);
        if (fd_ < 0 || ::bind(fd_, any, sizeof address) != 0 ||
            ::getsockname(fd_, any, &length) != 0 || !Share(true) ||
            (protocol == Protocol::Udp && ::connect(fd_, any, sizeof address) != 0)) {
            return;
        }
        port_ = ntohs(address.sin_port);
    }
    ~ReservedPort() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ReservedPort(const ReservedPort&) = delete;
    ReservedPort& operator=(const ReservedPort&) = delete;

    // The port, or 0 when none could be reserved.
    quint16 Port() const { return port_; }
    // Keeps the port to itself from now on: a program binding it fails as at a port taken.
    bool Unshare() { return Share(false); }

  private:
    bool Share(bool shared) {
        const int reuse = shared ? 1 : 0;
        return ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) == 0;
    }

    int fd_;
    quint16 port_ = 0;
};

}  // namespace kartoplan::test
