// Joins under a flood: an attacker on 127.0.0.2 keeps opening connections that never log in, as
// fast as the host lets it, while legitimate participants join one after another from
// 127.0.0.1. Counts the joins that succeed and how long they take: for the host under test
// with and without the flood, and, given --before, for a host built from older code, all in
// the same run. See bench/README.md.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kAttackerAddress = "127.0.0.2";
constexpr const char* kParticipantAddress = "127.0.0.1";

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "bench_join_flood: %s\n", what.c_str());
    std::exit(1);
}

sockaddr_in Address(const char* dotted, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, dotted, &address.sin_addr);
    return address;
}

// A non-blocking connection from `from` to the host on 127.0.0.1, under way; -1 when the
// system has no socket or port to give.
int StartConnect(const char* from, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // The source port is chosen at connect, for this destination: one address that reconnects
    // as fast as it can runs through the ports quickly otherwise.
    const int one = 1;
    setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
    const sockaddr_in local = Address(from, 0);
    const sockaddr_in remote = Address(kParticipantAddress, port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        (connect(fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0 &&
         errno != EINPROGRESS)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Keeps `count` connections from the attacker's address open or opening, never sends a byte,
// and opens the next one as soon as the host closes one. An attempt the host has neither
// greeted nor closed after kPatienceMs is given up and replaced: one whose SYN the kernel
// dropped waits for its retransmission, and one the kernel answered with a SYN cookie but then
// dropped never hears anything at all.
class Attacker {
  public:
    Attacker(int port, int count) : thread_([this, port, count] { Run(port, count); }) {}
    ~Attacker() {
        stop_ = true;
        thread_.join();
    }
    Attacker(const Attacker&) = delete;
    Attacker& operator=(const Attacker&) = delete;

    long Attempts() const { return attempts_.load(); }
    // Connections the host greeted and still keeps.
    long Held() const { return held_.load(); }

  private:
    static constexpr int kPatienceMs = 250;

    enum class State : char { Closed, Opening, Greeted };
    struct Slot {
        State state = State::Closed;
        Clock::time_point opened;
    };

    void Run(int port, int count) {
        const int ep = epoll_create1(0);
        std::vector<Slot> sockets;  // by descriptor
        int open = 0;
        const auto drop = [&](int fd) {
            Slot& slot = sockets[static_cast<std::size_t>(fd)];
            if (slot.state == State::Greeted)
                held_.fetch_sub(1, std::memory_order_relaxed);
            slot.state = State::Closed;
            close(fd);
            --open;
        };
        auto lastSweep = Clock::now();
        while (!stop_.load(std::memory_order_relaxed)) {
            while (open < count) {
                const int fd = StartConnect(kAttackerAddress, port);
                if (fd < 0)
                    break;
                if (static_cast<std::size_t>(fd) >= sockets.size())
                    sockets.resize(static_cast<std::size_t>(fd) + 1);
                sockets[static_cast<std::size_t>(fd)] = {State::Opening, Clock::now()};
                epoll_event event{};
                event.events = EPOLLIN | EPOLLRDHUP;
                event.data.fd = fd;
                epoll_ctl(ep, EPOLL_CTL_ADD, fd, &event);
                ++open;
                attempts_.fetch_add(1, std::memory_order_relaxed);
            }
            epoll_event events[256];
            const int n = epoll_wait(ep, events, 256, 10);
            for (int e = 0; e < n; ++e) {
                const int fd = events[e].data.fd;
                Slot& slot = sockets[static_cast<std::size_t>(fd)];
                char buffer[256];
                const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
                if (got > 0) {
                    if (slot.state == State::Opening)
                        held_.fetch_add(1, std::memory_order_relaxed);
                    slot.state = State::Greeted;
                } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                    drop(fd);  // closed by the host, or never let in
                }
            }
            if (MsSince(lastSweep) >= 10) {
                lastSweep = Clock::now();
                for (std::size_t fd = 0; fd < sockets.size(); ++fd) {
                    const Slot& slot = sockets[fd];
                    if (slot.state == State::Opening && MsSince(slot.opened) >= kPatienceMs)
                        drop(static_cast<int>(fd));
                }
            }
        }
        for (std::size_t fd = 0; fd < sockets.size(); ++fd) {
            if (sockets[fd].state != State::Closed)
                close(static_cast<int>(fd));
        }
        close(ep);
    }

    std::atomic<bool> stop_{false};
    std::atomic<long> attempts_{0};
    std::atomic<long> held_{0};
    std::thread thread_;
};

// Reads fd until `marker` has arrived; false when the host closes first or the deadline passes.
bool ReadUntil(int fd, std::string_view marker, std::string& got, Clock::time_point deadline) {
    char buffer[4096];
    while (got.find(marker) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            return false;
        if (n > 0)
            got.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

bool SendSmall(int fd, std::string_view message) {
    return send(fd, message.data(), message.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(message.size());
}

// One participant's join, as the program does it, up to the host's announcement of the entry.
// The time it took, or a negative number when it failed; a joined connection stays open.
double Join(int port, int index, int timeoutMs, std::vector<int>& joined) {
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    const std::string name = "j" + std::to_string(index);
    std::string got;
    const int fd = StartConnect(kParticipantAddress, port);
    if (fd < 0)
        Fail("no socket for a participant");
    const bool ok = ReadUntil(fd, "auth_beta4&", got, deadline) &&
                    SendSmall(fd, "auth_beta4&" + name + "&&") &&
                    ReadUntil(fd, "&" + name + "&", got, deadline) && SendSmall(fd, "enter&") &&
                    ReadUntil(fd, name + " hat die Session betreten.", got, deadline);
    if (!ok) {
        close(fd);
        return -1;
    }
    joined.push_back(fd);
    return MsSince(start);
}

struct Options {
    QString host;
    QString before;  // empty: no host from older code
    int joins = 90;
    int spacingMs = 100;
    int attackers = 1500;
    int headStartMs = 1000;
    int joinTimeoutMs = 5000;
};

struct Result {
    int succeeded = 0;
    std::vector<double> joinMs;  // of the joins that succeeded, sorted
    double attemptsPerSecond = 0;
    long held = 0;  // the attacker's connections the host kept at the end
};

Result Measure(const QString& program, const Options& o, bool flood) {
    QProcess host;
    host.setStandardErrorFile(QProcess::nullDevice());
    host.start(program, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--bind"),
                         QStringLiteral("127.0.0.1")});
    if (!host.waitForReadyRead(5000))
        Fail("no answer from " + program.toStdString());
    const QByteArray line = host.readLine().trimmed();
    if (!line.startsWith("listening on port "))
        Fail("the host said: " + line.toStdString());
    const int port = line.mid(18).toInt();

    Result result;
    std::vector<int> joined;
    {
        std::unique_ptr<Attacker> attacker;
        if (flood) {
            attacker = std::make_unique<Attacker>(port, o.attackers);
            std::this_thread::sleep_for(std::chrono::milliseconds(o.headStartMs));
        }
        const long attemptsBefore = attacker ? attacker->Attempts() : 0;
        const auto start = Clock::now();
        for (int i = 0; i < o.joins; ++i) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(i * o.spacingMs));
            const double ms = Join(port, i, o.joinTimeoutMs, joined);
            if (ms >= 0) {
                ++result.succeeded;
                result.joinMs.push_back(ms);
            }
        }
        if (attacker) {
            result.attemptsPerSecond = static_cast<double>(attacker->Attempts() - attemptsBefore) /
                                       (MsSince(start) / 1000);
            result.held = attacker->Held();
        }
    }
    for (const int fd : joined)
        close(fd);
    host.terminate();
    host.waitForFinished(5000);
    std::sort(result.joinMs.begin(), result.joinMs.end());
    return result;
}

double Quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty())
        return 0;
    return sorted[std::min(sorted.size() - 1,
                           static_cast<std::size_t>(q * static_cast<double>(sorted.size())))];
}

void Print(const char* what, const Result& r, const Options& o) {
    std::printf("%-28s %3d of %-3d %9.2f %9.2f %9.2f %12.0f %6ld\n", what, r.succeeded, o.joins,
                Quantile(r.joinMs, 0.5), Quantile(r.joinMs, 0.9),
                r.joinMs.empty() ? 0.0 : r.joinMs.back(), r.attemptsPerSecond, r.held);
    std::fflush(stdout);
}

Options ParseOptions(const QStringList& arguments) {
    Options o;
    o.host = QCoreApplication::applicationDirPath() + QStringLiteral("/../kartoplan-host");
    for (int i = 1; i < arguments.size(); i += 2) {
        const QString key = arguments[i];
        if (key == QLatin1String("--help") || i + 1 >= arguments.size()) {
            std::printf(
                "bench_join_flood [--host PATH] [--before PATH] [--joins 90] [--spacing-ms 100]\n"
                "                 [--attackers 1500] [--head-start-ms 1000] "
                "[--join-timeout-ms 5000]\n");
            std::exit(key == QLatin1String("--help") ? 0 : 2);
        }
        const QString value = arguments[i + 1];
        if (key == QLatin1String("--host"))
            o.host = value;
        else if (key == QLatin1String("--before"))
            o.before = value;
        else if (key == QLatin1String("--joins"))
            o.joins = value.toInt();
        else if (key == QLatin1String("--spacing-ms"))
            o.spacingMs = value.toInt();
        else if (key == QLatin1String("--attackers"))
            o.attackers = value.toInt();
        else if (key == QLatin1String("--head-start-ms"))
            o.headStartMs = value.toInt();
        else if (key == QLatin1String("--join-timeout-ms"))
            o.joinTimeoutMs = value.toInt();
        else
            Fail("unknown option " + key.toStdString());
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The attacker's connections and the host's (which inherits the limit) need descriptors.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    const Options o = ParseOptions(QCoreApplication::arguments());

    std::printf(
        "%d joins from %s, one every %d ms (timeout %d ms each); the attacker keeps %d\n"
        "connections from %s open or opening, with a head start of %d ms.\n\n",
        o.joins, kParticipantAddress, o.spacingMs, o.joinTimeoutMs, o.attackers, kAttackerAddress,
        o.headStartMs);
    std::printf("%-28s %10s %9s %9s %9s %12s %6s\n", "host", "joined", "p50 ms", "p90 ms", "max ms",
                "attempts/s", "held");
    if (!o.before.isEmpty())
        Print("before, flooded", Measure(o.before, o, true), o);
    Print("this build, flooded", Measure(o.host, o, true), o);
    Print("this build, no flood", Measure(o.host, o, false), o);
    return 0;
}
