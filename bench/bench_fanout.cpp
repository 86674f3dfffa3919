// Relay fan-out of kartoplan-host against Redis pub/sub, measured in the same run with the same
// client code: deliveries per second at saturation, latency at a fixed rate, the snapshot answer
// for 100,000 stored lines against LRANGE, and the memory of idle participants.
// Only ratios of one run mean anything on a shared machine. See bench/README.md.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "bench_fanout: %s\n", what.c_str());
    std::exit(1);
}

// A child process started from argv, stopped with SIGTERM when this object goes.
class Child {
public:
    explicit Child(std::vector<std::string> argv, bool captureStdout) {
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int pipeFds[2] = {-1, -1};
        if (captureStdout) {
            if (pipe(pipeFds) != 0) Fail("pipe");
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
        if (stdout_ >= 0) close(stdout_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    std::string ReadLine() {
        std::string line;
        char c = 0;
        while (read(stdout_, &c, 1) == 1 && c != '\n') line.push_back(c);
        return line;
    }
    long RssKiB() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string key;
        while (status >> key) {
            if (key == "VmRSS:") {
                long kib = 0;
                status >> kib;
                return kib;
            }
        }
        return 0;
    }

private:
    pid_t pid_ = -1;
    int stdout_ = -1;
};

int FreePort() {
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

int ConnectLoopback(int port) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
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
        usleep(10000);  // the server process is still starting; not a test, no event to wait on
    }
    Fail("cannot connect to port " + std::to_string(port));
}

void SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            fd_set set;
            FD_ZERO(&set);
            FD_SET(fd, &set);
            select(fd + 1, nullptr, &set, nullptr, nullptr);
        } else {
            Fail("send failed");
        }
    }
}

// Counts occurrences of a marker in a stream that arrives in pieces, and reads the fixed-width
// sequence number that follows each occurrence.
class MarkerScanner {
public:
    MarkerScanner(std::string marker, size_t digits) : marker_(std::move(marker)), digits_(digits) {}

    template <typename OnSeq>
    void Feed(std::string_view data, OnSeq&& onSeq) {
        carry_.append(data);
        size_t pos = 0;
        const size_t need = marker_.size() + digits_;
        while (true) {
            const size_t hit = carry_.find(marker_, pos);
            if (hit == std::string::npos) {
                pos = carry_.size() > need ? carry_.size() - need : 0;
                break;
            }
            if (hit + need > carry_.size()) {
                pos = hit;
                break;
            }
            long seq = 0;
            for (size_t i = 0; i < digits_; ++i) seq = seq * 10 + (carry_[hit + marker_.size() + i] - '0');
            onSeq(seq);
            pos = hit + need;
        }
        carry_.erase(0, pos);
    }

private:
    std::string marker_;
    size_t digits_;
    std::string carry_;
};

struct Receiver {
    int fd;
    MarkerScanner scanner;
};

// Drains every receiver until `done` or the deadline; calls onSeq for each delivery.
class Drain {
public:
    explicit Drain(std::vector<Receiver>& receivers) : receivers_(receivers) {
        epoll_ = epoll_create1(0);
        for (size_t i = 0; i < receivers_.size(); ++i) {
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.u64 = i;
            epoll_ctl(epoll_, EPOLL_CTL_ADD, receivers_[i].fd, &ev);
        }
        buffer_.resize(1 << 20);
    }
    ~Drain() { close(epoll_); }

    // One pass: waits at most timeoutMs for data; gives the bytes read.
    template <typename OnSeq>
    size_t Poll(int timeoutMs, OnSeq&& onSeq) {
        epoll_event events[256];
        const int n = epoll_wait(epoll_, events, 256, timeoutMs);
        size_t total = 0;
        for (int i = 0; i < n; ++i) {
            Receiver& r = receivers_[events[i].data.u64];
            while (true) {
                const ssize_t got = recv(r.fd, buffer_.data(), buffer_.size(), 0);
                if (got <= 0) break;
                total += static_cast<size_t>(got);
                r.scanner.Feed(std::string_view(buffer_.data(), static_cast<size_t>(got)), onSeq);
            }
        }
        return total;
    }

private:
    std::vector<Receiver>& receivers_;
    std::string buffer_;
    int epoll_ = -1;
};

std::string ReadUntil(int fd, std::string_view marker) {
    std::string got;
    char buffer[4096];
    const auto start = Clock::now();
    while (got.find(marker) == std::string::npos) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) got.append(buffer, static_cast<size_t>(n));
        if (SecondsSince(start) > 10) Fail("timed out waiting for " + std::string(marker));
        if (n <= 0) usleep(200);  // polling a handshake of a benchmark peer
    }
    return got;
}

// Opens n participants of a kartoplan session; the first is the operator.
std::vector<int> JoinParticipants(int port, int n) {
    std::vector<int> fds;
    for (int i = 0; i < n; ++i) {
        const int fd = ConnectLoopback(port);
        ReadUntil(fd, "auth_beta4&");
        const std::string name = "p" + std::to_string(i);
        SendAll(fd, "auth_beta4&" + name + "&&");
        ReadUntil(fd, "&" + name + "&");
        SendAll(fd, "enter&");
        fds.push_back(fd);
    }
    return fds;
}

void DrainQuietly(const std::vector<int>& fds, int quietMs) {
    std::vector<Receiver> receivers;
    for (int fd : fds) receivers.push_back({fd, MarkerScanner("\x01", 0)});
    Drain drain(receivers);
    while (drain.Poll(quietMs, [](long) {}) > 0) {
    }
}

struct Target {
    std::string name;
    int port;
    std::vector<int> receivers;                       // sockets that get every delivery
    int publisher;                                    // socket that sends
    std::function<std::string(long seq)> message;     // one publication
    std::string marker;                               // what each delivery contains
};

struct FanoutResult {
    double deliveriesPerSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
};

constexpr size_t kSeqDigits = 7;

std::string Seq(long seq) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%07ld", seq);
    return digits;
}

double Saturation(Target& t, double seconds) {
    std::vector<Receiver> receivers;
    for (int fd : t.receivers) receivers.push_back({fd, MarkerScanner(t.marker, kSeqDigits)});
    Drain drain(receivers);
    const long n = static_cast<long>(t.receivers.size());
    const long window = std::max<long>(64, 16384 / n);
    long sent = 0, delivered = 0;
    std::string batch;
    const auto start = Clock::now();
    long deliveredAtStart = -1;
    Clock::time_point measureStart;
    while (SecondsSince(start) < seconds + 0.5) {
        if (deliveredAtStart < 0 && SecondsSince(start) >= 0.5) {
            deliveredAtStart = delivered;
            measureStart = Clock::now();
        }
        batch.clear();
        while ((sent + 1) * n - delivered <= window * n && batch.size() < 16384)
            batch += t.message(sent++ % 10000000);
        if (!batch.empty()) SendAll(t.publisher, batch);
        drain.Poll(1, [&](long) { ++delivered; });
    }
    return static_cast<double>(delivered - deliveredAtStart) / SecondsSince(measureStart);
}

FanoutResult FixedRate(Target& t, int rate, double seconds) {
    std::vector<Receiver> receivers;
    for (int fd : t.receivers) receivers.push_back({fd, MarkerScanner(t.marker, kSeqDigits)});
    Drain drain(receivers);
    std::vector<Clock::time_point> sentAt;
    std::vector<double> latencies;
    const long total = static_cast<long>(rate * seconds);
    sentAt.reserve(static_cast<size_t>(total));
    const auto start = Clock::now();
    const auto interval = std::chrono::duration<double>(1.0 / rate);
    const size_t expected = static_cast<size_t>(total) * t.receivers.size();
    while (latencies.size() < expected && SecondsSince(start) < seconds + 5) {
        const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                     interval * static_cast<double>(sentAt.size()));
        if (static_cast<long>(sentAt.size()) < total && Clock::now() >= due) {
            sentAt.push_back(Clock::now());
            SendAll(t.publisher, t.message(static_cast<long>(sentAt.size()) - 1));
        }
        drain.Poll(0, [&](long seq) {
            if (seq < static_cast<long>(sentAt.size()))
                latencies.push_back(std::chrono::duration<double, std::milli>(
                                        Clock::now() - sentAt[static_cast<size_t>(seq)])
                                        .count());
        });
    }
    std::sort(latencies.begin(), latencies.end());
    FanoutResult r;
    if (!latencies.empty()) {
        r.p50Ms = latencies[latencies.size() / 2];
        r.p99Ms = latencies[latencies.size() * 99 / 100];
    }
    return r;
}

// Reads from fd until `bytes` have arrived; gives the seconds since start.
double ReceiveBytes(int fd, size_t bytes, Clock::time_point start) {
    std::vector<char> buffer(1 << 20);
    size_t got = 0;
    while (got < bytes) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        timeval tv{10, 0};
        if (select(fd + 1, &set, nullptr, nullptr, &tv) <= 0) Fail("snapshot timed out");
        while (true) {
            const ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
    }
    return SecondsSince(start);
}

std::string LineEntry(int i) {
    return std::to_string(100 + i % 796) + "&" + std::to_string(100 + i / 796 % 572) + "&" +
           std::to_string(400 + i % 400) + "&" + std::to_string(300 + i % 300) + "&" +
           std::to_string(1 + i % 6) + "&";
}

void DrainFor(int fd, size_t bytes) { ReceiveBytes(fd, bytes, Clock::now()); }

std::string RespCommand(std::initializer_list<std::string_view> parts) {
    std::string out = "*" + std::to_string(parts.size()) + "\r\n";
    for (auto p : parts) {
        out += "$" + std::to_string(p.size()) + "\r\n";
        out.append(p);
        out += "\r\n";
    }
    return out;
}

struct Options {
    std::string hostBinary;
    std::string redisServer = "redis-server";
    std::vector<int> participants = {1, 8, 32, 128, 512};
    double seconds = 3.0;
    int lines = 100000;
};

Options ParseOptions(int argc, char** argv) {
    Options o;
    std::string self = argv[0];
    o.hostBinary = self.substr(0, self.rfind('/') + 1) + "../kartoplan-host";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--host") o.hostBinary = value;
        else if (key == "--redis") o.redisServer = value;
        else if (key == "--seconds") o.seconds = std::stod(value);
        else if (key == "--lines") o.lines = std::stoi(value);
        else if (key == "--participants") {
            o.participants.clear();
            size_t pos = 0;
            while (pos < value.size()) {
                const size_t comma = value.find(',', pos);
                o.participants.push_back(std::stoi(value.substr(pos, comma - pos)));
                pos = comma == std::string::npos ? value.size() : comma + 1;
            }
        } else Fail("unknown option " + key);
    }
    return o;
}

int StartHost(const Options& o, std::unique_ptr<Child>& child) {
    child = std::make_unique<Child>(
        std::vector<std::string>{o.hostBinary, "--port", "0", "--bind", "127.0.0.1"}, true);
    const std::string line = child->ReadLine();
    if (line.rfind("listening on port ", 0) != 0) Fail("kartoplan-host said: " + line);
    return std::stoi(line.substr(18));
}

int StartRedis(const Options& o, std::unique_ptr<Child>& child) {
    const int port = FreePort();
    child = std::make_unique<Child>(
        std::vector<std::string>{o.redisServer, "--port", std::to_string(port), "--bind",
                                 "127.0.0.1", "--save", "", "--appendonly", "no",
                                 "--client-output-buffer-limit", "pubsub", "0", "0", "0"},
        false);
    const int probe = ConnectLoopback(port);
    close(probe);
    return port;
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    const Options o = ParseOptions(argc, argv);

    std::printf("%-6s %-12s %14s %14s %7s %10s %10s %10s %10s %7s\n", "N", "", "kartoplan/s",
                "redis/s", "ratio", "k p50 ms", "k p99 ms", "r p50 ms", "r p99 ms", "p99x");
    for (const int n : o.participants) {
        std::unique_ptr<Child> host, redis;
        const int hostPort = StartHost(o, host);
        const int redisPort = StartRedis(o, redis);

        Target k{"kartoplan", hostPort, JoinParticipants(hostPort, n), -1,
                 [](long seq) { return "set_pointer&" + Seq(seq) + "&1&"; }, "set_pointer&"};
        k.publisher = k.receivers.front();
        DrainQuietly(k.receivers, 200);

        Target r{"redis", redisPort, {}, ConnectLoopback(redisPort),
                 [](long seq) {
                     return RespCommand({"PUBLISH", "board", "set_pointer&" + Seq(seq) + "&1&"});
                 },
                 "set_pointer&"};
        for (int i = 0; i < n; ++i) {
            const int fd = ConnectLoopback(redisPort);
            SendAll(fd, RespCommand({"SUBSCRIBE", "board"}));
            ReadUntil(fd, ":1\r\n");
            r.receivers.push_back(fd);
        }
        // Replies to PUBLISH come back to the publisher; drain them alongside.
        r.receivers.push_back(r.publisher);

        const double kRate = Saturation(k, o.seconds);
        const double rRate = Saturation(r, o.seconds);
        std::vector<int> rSubscribers(r.receivers.begin(), r.receivers.end() - 1);
        r.receivers = rSubscribers;
        const FanoutResult kLat = FixedRate(k, 2000, 2.0);
        const FanoutResult rLat = FixedRate(r, 2000, 2.0);
        std::printf("%-6d %-12s %14.0f %14.0f %7.2f %10.3f %10.3f %10.3f %10.3f %7.2f\n", n,
                    "fan-out", kRate, rRate, kRate / rRate, kLat.p50Ms, kLat.p99Ms, rLat.p50Ms,
                    rLat.p99Ms, rLat.p99Ms > 0 ? kLat.p99Ms / rLat.p99Ms : 0.0);
        std::fflush(stdout);
        for (int fd : k.receivers) close(fd);
        for (int fd : r.receivers) close(fd);
        close(r.publisher);
    }

    // Snapshot: the whole send_lineslist of `lines` stored lines against LRANGE of the same list.
    {
        std::unique_ptr<Child> host, redis;
        const int hostPort = StartHost(o, host);
        const int redisPort = StartRedis(o, redis);
        const int op = JoinParticipants(hostPort, 1).front();
        DrainQuietly({op}, 200);
        std::string batch;
        size_t relayed = 0, listBytes = std::string_view("send_lineslist&").size();
        std::string redisBatch;
        size_t lrangeBytes = 0;
        const int redisFd = ConnectLoopback(redisPort);
        for (int i = 0; i < o.lines; ++i) {
            const std::string entry = LineEntry(i);
            batch += "drawline&" + entry;
            relayed += 9 + entry.size();
            listBytes += entry.size();
            redisBatch += RespCommand({"RPUSH", "lines", entry});
            lrangeBytes += 1 + std::to_string(entry.size()).size() + 2 + entry.size() + 2;
            if (batch.size() > 60000) {
                SendAll(op, batch);
                batch.clear();
            }
        }
        SendAll(op, batch);
        DrainFor(op, relayed);
        SendAll(redisFd, redisBatch);
        size_t rpushReplies = 0;
        for (int i = 1; i <= o.lines; ++i) rpushReplies += 3 + std::to_string(i).size();
        DrainFor(redisFd, rpushReplies);
        lrangeBytes += 1 + std::to_string(o.lines).size() + 2;

        double kBest = 1e9, rBest = 1e9;
        for (int round = 0; round < 5; ++round) {
            auto start = Clock::now();
            SendAll(op, "get_lineslist&");
            kBest = std::min(kBest, ReceiveBytes(op, listBytes, start));
            start = Clock::now();
            SendAll(redisFd, RespCommand({"LRANGE", "lines", "0", "-1"}));
            rBest = std::min(rBest, ReceiveBytes(redisFd, lrangeBytes, start));
        }
        std::printf("\nsnapshot of %d lines (%zu bytes): kartoplan %.2f ms, redis LRANGE %.2f ms, "
                    "ratio %.2f\n",
                    o.lines, listBytes, kBest * 1000, rBest * 1000, kBest / rBest);
        close(op);
        close(redisFd);
    }

    // Memory of idle participants.
    {
        std::unique_ptr<Child> host;
        const int hostPort = StartHost(o, host);
        const int idle = 512;
        const long before = host->RssKiB();
        const auto fds = JoinParticipants(hostPort, idle);
        DrainQuietly(fds, 300);
        const long after = host->RssKiB();
        std::printf("idle participants: %d, host RSS %ld KiB -> %ld KiB, %.1f KiB each\n", idle,
                    before, after, static_cast<double>(after - before) / idle);
        for (int fd : fds) close(fd);
    }
    return 0;
}
