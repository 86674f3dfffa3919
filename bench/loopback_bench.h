#pragma once
// What the benchmarks that drive servers over loopback share: child processes, plain
// non-blocking sockets, kartoplan participants and a scene's line entries.

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace kartoplan::bench {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
    std::exit(1);
}

// A child process started from argv, stopped with SIGTERM when this object goes.
class Child {
  public:
    Child(std::vector<std::string> argv, bool captureStdout) {
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int pipeFds[2] = {-1, -1};
        if (captureStdout) {
            if (pipe(pipeFds) != 0)
                Fail("pipe");
            posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
            posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        }
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0)
            Fail("cannot start " + argv[0]);
        posix_spawn_file_actions_destroy(&actions);
        if (captureStdout) {
            close(pipeFds[1]);
            stdout_ = pipeFds[0];
        }
    }
    ~Child() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        if (stdout_ >= 0)
            close(stdout_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    std::string ReadLine() {
        std::string line;
        char c = 0;
        while (read(stdout_, &c, 1) == 1 && c != '\n')
            line.push_back(c);
        return line;
    }
    // A line of /proc/PID/status in KiB: "VmRSS:" now, "VmHWM:" the most it ever held.
    long StatusKiB(const std::string& wanted) const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string key;
        while (status >> key) {
            if (key == wanted) {
                long kib = 0;
                status >> kib;
                return kib;
            }
        }
        return 0;
    }
    pid_t Pid() const { return pid_; }
    // User plus system CPU time so far, in seconds.
    double CpuSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text;
        std::getline(stat, text);
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string skip;
        for (int i = 0; i < 11; ++i)
            fields >> skip;  // state .. cmajflt
        long utime = 0, stime = 0;
        fields >> utime >> stime;
        return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

  private:
    pid_t pid_ = -1;
    int stdout_ = -1;
};

inline int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

inline bool WaitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) > 0;
}

// receiveBuffer, when set, fixes the socket's receive buffer before the connect, so that the
// kernel holds no more than that for a peer that never reads.
inline int ConnectLoopback(int port, int receiveBuffer = 0) {
    for (int attempt = 0; attempt < 500; ++attempt) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0)
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            const int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            return fd;
        }
        close(fd);
        // The server process is still starting and has no socket yet to wait on.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Fail("cannot connect to port " + std::to_string(port));
}

inline void SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, 1000);
        } else {
            Fail("send failed");
        }
    }
}

// Discards whatever is waiting on fd; gives the bytes read.
inline size_t Discard(int fd) {
    static thread_local char buffer[1 << 16];
    size_t total = 0;
    while (true) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return total;
        total += static_cast<size_t>(n);
    }
}

inline std::string ReadUntil(int fd, std::string_view marker) {
    std::string got;
    char buffer[4096];
    const auto start = Clock::now();
    while (got.find(marker) == std::string::npos) {
        if (SecondsSince(start) > 10)
            Fail("timed out waiting for " + std::string(marker));
        if (!WaitReadable(fd, 100))
            continue;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n > 0)
            got.append(buffer, static_cast<size_t>(n));
        else if (n == 0)
            Fail("connection closed waiting for " + std::string(marker));
    }
    return got;
}

// Reads from fd until exactly `bytes` have arrived; gives the seconds since start.
inline double ReceiveBytes(int fd, size_t bytes, Clock::time_point start) {
    static std::vector<char> buffer(4 << 20);
    size_t got = 0;
    while (got < bytes) {
        if (!WaitReadable(fd, 10000))
            Fail("answer timed out");
        const ssize_t n = recv(fd, buffer.data(), std::min(buffer.size(), bytes - got), 0);
        if (n <= 0 && errno != EAGAIN)
            Fail("answer cut short");
        if (n > 0)
            got += static_cast<size_t>(n);
    }
    return SecondsSince(start);
}

inline int DescriptorOf(int fd) {
    return fd;
}

// Waits until every peer (a socket, or a TLS link whose Discard and DescriptorOf stand beside
// it) has been quiet for quietMs, discarding what comes.
// Sockets unless told: a braced list of descriptors deduces nothing.
template <typename Peer = int>
void DrainQuietly(const std::vector<Peer>& peers, int quietMs) {
    for (bool any = true; any;) {
        any = false;
        std::vector<pollfd> set;
        for (const Peer& peer : peers)
            set.push_back({DescriptorOf(peer), POLLIN, 0});
        if (poll(set.data(), set.size(), quietMs) > 0) {
            for (const Peer& peer : peers)
                any |= Discard(peer) > 0;
        }
    }
}

// Logs a fresh connection in as participant `name` and enters (a socket, or a TLS link whose
// ReadUntil and SendAll stand beside it).
template <typename Peer>
void EnterAs(const Peer& peer, const std::string& name) {
    ReadUntil(peer, "auth_beta4&");
    SendAll(peer, "auth_beta4&" + name + "&&");
    ReadUntil(peer, "&" + name + "&");
    SendAll(peer, "enter&");
}

// n participants p<first>, p<first+1>, ... each opened by connect() and entered.
template <typename Connect>
auto JoinEach(int n, int first, Connect connect) {
    std::vector<decltype(connect())> peers;
    for (int i = 0; i < n; ++i) {
        const auto peer = connect();
        EnterAs(peer, "p" + std::to_string(first + i));
        peers.push_back(peer);
    }
    return peers;
}

// Opens n participants of a kartoplan session; the first is the operator.
inline std::vector<int> JoinParticipants(int port, int n, int first = 0, int receiveBuffer = 0) {
    return JoinEach(n, first, [&] { return ConnectLoopback(port, receiveBuffer); });
}

inline std::string LineEntry(int i) {
    return std::to_string(100 + i % 796) + "&" + std::to_string(100 + i / 796 % 572) + "&" +
           std::to_string(400 + i % 400) + "&" + std::to_string(300 + i % 300) + "&" +
           std::to_string(1 + i % 6) + "&";
}

inline void PrintMachine() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line, model;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("model name", 0) == 0) {
            model = line.substr(line.find(':') + 2);
            break;
        }
    }
    std::printf("Machine: %ld cores, %s\n\n", sysconf(_SC_NPROCESSORS_ONLN), model.c_str());
}

// Hundreds of connections need more descriptors than the default soft limit.
inline void RaiseFileLimit() {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
}

}  // namespace kartoplan::bench
