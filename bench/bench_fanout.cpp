// Relay fan-out of kartoplan-host against the minimal relay (the floor, bench/minimal_relay.cpp)
// and Redis pub/sub, measured in the same run with the same client code: deliveries per second
// at saturation, latency at a fixed rate, the snapshot answer for the most lines a session holds
// against LRANGE, and the memory of idle participants. Each host binary given runs twice: with
// participants that greet as our client does (their writes gathered) and with participants that
// speak the original protocol (a write per message). Only ratios of one run mean anything on a
// shared machine. See bench/README.md.
//
// All servers get the same load: one publishing connection and N receiving ones. Every
// delivery has a fixed length per server, so receivers cut the stream by counting bytes, check
// each delivery's first bytes and read its sequence number at a fixed offset. Receivers are
// spread over several threads, each with its own epoll set, so that the client is not what
// limits the rate; the servers' own CPU use is printed beside the rates to show it.

#include <signal.h>
#include <sys/epoll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "loopback_bench.h"
#include "protocol/field_limits.h"
#include "tls_bench.h"

namespace {

using namespace kartoplan::bench;

// ---- What differs between the two servers: the bytes of one publication and one delivery.

// The payload: set_pointer&SSSSSSS&1&, the sequence number at 12.
constexpr size_t kSeqDigits = 7;
constexpr size_t kPayloadLength = 22;

struct Wire {
    std::string publishHead, publishTail;    // around the payload
    std::string deliveryHead, deliveryTail;  // around the payload
    size_t DeliveryLength() const {
        return deliveryHead.size() + kPayloadLength + deliveryTail.size();
    }
    size_t SeqOffset() const { return deliveryHead.size() + 12; }
    void AppendPublish(std::string& out, long seq) const {
        char payload[32];
        std::snprintf(payload, sizeof payload, "set_pointer&%07ld&1&", seq % 10000000);
        out += publishHead;
        out += payload;
        out += publishTail;
    }
};

Wire KartoplanWire() {
    return {"", "", "", ""};
}

Wire RedisWire() {
    return {"*3\r\n$7\r\nPUBLISH\r\n$5\r\nboard\r\n$22\r\n", "\r\n",
            "*3\r\n$7\r\nmessage\r\n$5\r\nboard\r\n$22\r\n", "\r\n"};
}

// One receiving connection: where it stands in its stream of fixed-length deliveries.
struct Receiver {
    Link link;
    size_t at = 0;        // bytes of the current delivery seen
    std::string partial;  // the current delivery's bytes when it spans two reads
};

// Receiving threads, each with an epoll set over its share of the receivers. A phase runs
// until Stop(); counts are published per thread after every batch of reads.
class ReceiverPool {
  public:
    ReceiverPool(std::vector<Receiver>& receivers, const Wire& wire, int threads)
        : receivers_(receivers), wire_(wire), threads_(std::max(1, threads)) {
        for (auto& r : receivers_)
            r.partial.resize(wire_.DeliveryLength());
    }

    // latency: when set, each delivery's latency is taken against the moment its
    // sequence number was due (start + seq / rate).
    void Start(bool latency, Clock::time_point start, double rate) {
        stop_ = false;
        slots_ = std::make_unique<Slot[]>(static_cast<size_t>(threads_));
        for (int t = 0; t < threads_; ++t) {
            workers_.emplace_back([this, t, latency, start, rate] {
                Run(slots_[static_cast<size_t>(t)], t, latency, start, rate);
            });
        }
    }
    long Delivered() const {
        long sum = 0;
        for (int t = 0; t < threads_; ++t)
            sum += slots_[static_cast<size_t>(t)].delivered.load(std::memory_order_relaxed);
        return sum;
    }
    // Stops the threads once `expected` deliveries have arrived (or fails after a while).
    std::vector<double> Stop(long expected) {
        const auto start = Clock::now();
        while (Delivered() < expected) {
            if (SecondsSince(start) > 30) {
                Fail("deliveries missing: " + std::to_string(expected - Delivered()) + " of " +
                     std::to_string(expected));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        stop_ = true;
        for (auto& w : workers_)
            w.join();
        workers_.clear();
        if (Delivered() != expected)
            Fail("more deliveries than sent");
        std::vector<double> all;
        for (int t = 0; t < threads_; ++t) {
            auto& l = slots_[static_cast<size_t>(t)].latencies;
            all.insert(all.end(), l.begin(), l.end());
        }
        return all;
    }

  private:
    struct alignas(64) Slot {
        std::atomic<long> delivered{0};
        std::vector<double> latencies;
    };

    void Run(Slot& slot, int t, bool latency, Clock::time_point start, double rate) {
        const int ep = epoll_create1(0);
        for (size_t i = static_cast<size_t>(t); i < receivers_.size();
             i += static_cast<size_t>(threads_)) {
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.u64 = i;
            epoll_ctl(ep, EPOLL_CTL_ADD, receivers_[i].link.fd, &ev);
        }
        std::vector<char> buffer(1 << 18);
        const size_t length = wire_.DeliveryLength();
        const size_t seqAt = wire_.SeqOffset();
        const std::string_view head = wire_.deliveryHead.empty()
                                          ? std::string_view("set_pointer&")
                                          : std::string_view(wire_.deliveryHead);
        long delivered = 0;
        epoll_event events[256];
        while (!stop_.load(std::memory_order_relaxed)) {
            const int n = epoll_wait(ep, events, 256, 1);
            for (int e = 0; e < n; ++e) {
                Receiver& r = receivers_[events[e].data.u64];
                // A plain socket is read once per wake-up; TLS until its records are read.
                for (bool more = true; more; more = r.link.ssl != nullptr) {
                    const size_t got = ReadSome(r.link, buffer.data(), buffer.size());
                    if (got == 0)
                        break;
                    const auto now = Clock::now();
                    const char* p = buffer.data();
                    size_t left = static_cast<size_t>(got);
                    while (left > 0) {
                        const char* frame = nullptr;
                        if (r.at == 0 && left >= length) {
                            frame = p;
                            p += length;
                            left -= length;
                        } else {
                            const size_t take = std::min(left, length - r.at);
                            std::memcpy(r.partial.data() + r.at, p, take);
                            r.at += take;
                            p += take;
                            left -= take;
                            if (r.at < length)
                                break;
                            r.at = 0;
                            frame = r.partial.data();
                        }
                        if (std::memcmp(frame, head.data(), head.size()) != 0)
                            Fail("a delivery out of step: " + std::string(frame, length));
                        ++delivered;
                        if (latency) {
                            long seq = 0;
                            for (size_t d = 0; d < kSeqDigits; ++d)
                                seq = seq * 10 + (frame[seqAt + d] - '0');
                            const auto due =
                                start +
                                std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(static_cast<double>(seq) / rate));
                            slot.latencies.push_back(
                                std::chrono::duration<double, std::milli>(now - due).count());
                        }
                    }
                }
            }
            slot.delivered.store(delivered, std::memory_order_relaxed);
        }
        close(ep);
    }

    std::vector<Receiver>& receivers_;
    const Wire& wire_;
    int threads_;
    std::atomic<bool> stop_{false};
    std::unique_ptr<Slot[]> slots_;
    std::vector<std::thread> workers_;
};

// What the latency phase gathered of one server: the latency of every delivery against the
// moment its message was due (so a late send counts as late), and the server's CPU time.
struct Latency {
    std::vector<double> ms;
    double serverCpuSeconds = 0;
    double seconds = 0;
};

double Percentile(std::vector<double>& values, double p) {
    if (values.empty())
        return 0;
    const size_t k =
        std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

double Median(std::vector<double> values) {
    return Percentile(values, 0.5);
}

// Each round's figures of one server; the medians over rounds are reported.
struct Rounds {
    std::vector<double> deliveriesPerSecond, cpu;  // saturation
    std::vector<double> p50, p99, latencyCpu;      // at 2,000 messages/s
};

// One server under test with its connections.
struct Target {
    std::string name;
    std::unique_ptr<Child> process;
    Wire wire;
    Link publisher;
    std::vector<Receiver> receivers;
    Rounds rounds;
};

struct Saturation {
    double deliveriesPerSecond = 0;
    double serverCpu = 0;  // share of one core during the measurement
};

// The publisher keeps at most `window` messages in flight per receiver and sends them in
// batches of up to 256; receivers count what arrives.
Saturation MeasureSaturation(Target& t, int threads, double seconds) {
    const long n = static_cast<long>(t.receivers.size());
    const long window = std::max<long>(2048, 131072 / n);
    ReceiverPool pool(t.receivers, t.wire, threads);
    pool.Start(false, Clock::now(), 1);
    long sent = 0;
    std::string batch;
    const auto start = Clock::now();
    bool measuring = false;
    long deliveredAtStart = 0;
    double cpuAtStart = 0;
    Clock::time_point measureStart;
    Saturation result;
    while (true) {
        const double elapsed = SecondsSince(start);
        if (!measuring && elapsed >= 0.3) {
            measuring = true;
            deliveredAtStart = pool.Delivered();
            cpuAtStart = t.process->CpuSeconds();
            measureStart = Clock::now();
        }
        if (measuring && elapsed >= 0.3 + seconds) {
            const double span = SecondsSince(measureStart);
            result.deliveriesPerSecond =
                static_cast<double>(pool.Delivered() - deliveredAtStart) / span;
            result.serverCpu = (t.process->CpuSeconds() - cpuAtStart) / span;
            break;
        }
        const long inFlight = sent - pool.Delivered() / n;
        if (inFlight < window) {
            batch.clear();
            for (long i = 0; i < std::min<long>(256, window - inFlight); ++i)
                t.wire.AppendPublish(batch, sent++);
            SendAll(t.publisher, batch);
        } else {
            std::this_thread::yield();
        }
        Discard(t.publisher);
    }
    pool.Stop(sent * n);
    Discard(t.publisher);
    return result;
}

// Sends `rate` messages per second for `seconds`, each at its due time.
Latency MeasureLatency(Target& t, int threads, int rate, double seconds) {
    const long n = static_cast<long>(t.receivers.size());
    const long total = static_cast<long>(rate * seconds);
    // The sequence number says when a message was due.
    const auto start = Clock::now() + std::chrono::milliseconds(20);
    ReceiverPool pool(t.receivers, t.wire, threads);
    pool.Start(true, start, rate);
    const double cpuAtStart = t.process->CpuSeconds();
    std::string message;
    for (long i = 0; i < total; ++i) {
        const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(static_cast<double>(i) / rate));
        while (Clock::now() < due) {
            Discard(t.publisher);
        }
        message.clear();
        t.wire.AppendPublish(message, i);
        SendAll(t.publisher, message);
    }
    Latency result;
    result.ms = pool.Stop(total * n);
    result.serverCpuSeconds = t.process->CpuSeconds() - cpuAtStart;
    result.seconds = SecondsSince(start);
    Discard(t.publisher);
    return result;
}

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
    std::vector<std::string> hosts;  // kartoplan-host binaries, each measured
    std::vector<bool> greetings = {true, false};
    std::string floor;                         // the minimal relay; "none" leaves it out
    std::string tlsFloor;                      // the minimal TLS relay
    std::string redisServer = "redis-server";  // "none" leaves Redis out
    std::vector<int> participants = {1, 8, 32, 128, 512};
    double seconds = 1.0;
    int rounds = 5;
    int latencyRounds = 10;
    double latencySeconds = 0.3;
    int threads = 4;
    int lines = static_cast<int>(kartoplan::kMaxSceneLines);  // the most a session holds
    int idle = 512;
    bool tls = true;  // each host also over TLS, with participants that greet
};

std::vector<int> ParseList(const std::string& value) {
    std::vector<int> out;
    size_t pos = 0;
    while (pos < value.size()) {
        const size_t comma = value.find(',', pos);
        out.push_back(std::stoi(value.substr(pos, comma - pos)));
        pos = comma == std::string::npos ? value.size() : comma + 1;
    }
    return out;
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--help" || i + 1 >= argc) {
            std::printf(
                "bench_fanout [--host PATH]... [--greeting both|yes|no] [--floor PATH|none]\n"
                "             [--redis PATH|none] [--participants 1,8,32,128,512] [--seconds 1]\n"
                "             [--rounds 5]"
                "             [--latency-seconds 0.3] [--latency-rounds 10] [--threads 4]\n"
                "             [--lines 20000] [--idle 512] [--tls yes|no]\n");
            std::exit(key == "--help" ? 0 : 2);
        }
        const std::string value = argv[i + 1];
        if (key == "--host")
            o.hosts.push_back(value);
        else if (key == "--greeting" && (value == "both" || value == "yes" || value == "no"))
            o.greetings = value == "both" ? std::vector<bool>{true, false}
                                          : std::vector<bool>{value == "yes"};
        else if (key == "--floor")
            o.floor = value;
        else if (key == "--redis")
            o.redisServer = value;
        else if (key == "--seconds")
            o.seconds = std::stod(value);
        else if (key == "--rounds")
            o.rounds = std::stoi(value);
        else if (key == "--latency-rounds")
            o.latencyRounds = std::stoi(value);
        else if (key == "--latency-seconds")
            o.latencySeconds = std::stod(value);
        else if (key == "--threads")
            o.threads = std::stoi(value);
        else if (key == "--lines")
            o.lines = std::stoi(value);
        else if (key == "--idle")
            o.idle = std::stoi(value);
        else if (key == "--participants")
            o.participants = ParseList(value);
        else if (key == "--tls" && (value == "yes" || value == "no"))
            o.tls = value == "yes";
        else
            Fail("unknown option " + key);
    }
    const std::string self = argv[0];
    const std::string here = self.substr(0, self.rfind('/') + 1);
    if (o.hosts.empty())
        o.hosts.push_back(here + "../kartoplan-host");
    if (o.floor.empty())
        o.floor = here + "minimal_relay";
    o.tlsFloor = here + "minimal_tls_relay";
    return o;
}

// Starts a server that prints "listening on port N" first; gives N.
int StartListening(std::vector<std::string> argv, std::unique_ptr<Child>& child) {
    const std::string name = argv.front();
    child = std::make_unique<Child>(std::move(argv), true);
    const std::string line = child->ReadLine();
    if (line.rfind("listening on port ", 0) != 0)
        Fail(name + " said: " + line);
    return std::stoi(line.substr(18));
}

// Where the hosts over TLS keep their self-signed certificate: a folder of the run's own.
const std::string& TlsStateFolder() {
    static const std::string state = [] {
        char folder[] = "/tmp/bench_fanout_tls.XXXXXX";
        if (mkdtemp(folder) == nullptr)
            Fail("cannot make a state folder");
        return std::string(folder);
    }();
    return state;
}

int StartHost(const std::string& binary, std::unique_ptr<Child>& child, bool tls = false) {
    std::vector<std::string> argv{binary, "--port", "0", "--bind", "127.0.0.1", "--no-discovery"};
    if (tls)
        argv.insert(argv.end(), {"--tls-self-signed", "--state-dir", TlsStateFolder()});
    return StartListening(std::move(argv), child);
}

int StartRedis(const Options& o, std::unique_ptr<Child>& child) {
    const int port = FreePort();
    child = std::make_unique<Child>(
        std::vector<std::string>{o.redisServer, "--port", std::to_string(port), "--bind",
                                 "127.0.0.1", "--save", "", "--appendonly", "no",
                                 "--client-output-buffer-limit", "pubsub", "0", "0", "0"},
        false);
    close(ConnectLoopback(port));
    return port;
}

std::vector<Receiver> AsReceivers(const std::vector<Link>& links) {
    std::vector<Receiver> out;
    for (const Link& link : links) {
        Receiver r;
        r.link = link;
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<Link> Plain(const std::vector<int>& fds) {
    std::vector<Link> links;
    for (const int fd : fds)
        links.push_back({fd, nullptr});
    return links;
}

void CloseAll(Target& t) {
    for (auto& r : t.receivers)
        CloseLink(r.link);
    CloseLink(t.publisher);
}

// Each participant greets, as our client does once its join is done.
void Greet(const std::vector<Link>& links) {
    for (const Link& link : links)
        SendAll(link, "hello&plans&");
}

std::string HostLabel(const Options& o, size_t host, bool greeted, bool tls) {
    return (o.hosts.size() > 1 ? "k" + std::to_string(host + 1) + " " : std::string("k ")) +
           (tls       ? "tls"
            : greeted ? "greeted"
                      : "plain");
}

// A figure against the same figure of another server of the run, or blanks without one.
std::string RatioText(double value, const Target* base, double (*figure)(const Target&)) {
    if (base == nullptr)
        return "      ";
    char text[16];
    std::snprintf(text, sizeof text, " %5.2f", value / figure(*base));
    return text;
}

double MedianRate(const Target& t) {
    return Median(t.rounds.deliveriesPerSecond);
}
double MedianP99(const Target& t) {
    return Median(t.rounds.p99);
}

void RunFanout(const Options& o) {
    std::printf(
        "Fan-out of set_pointer: medians of %d rounds of %.1f s at saturation (deliveries/s,\n"
        "server CPU as a share of one core) and of %d rounds of %.1f s at 2,000 messages/s\n"
        "(p50 and p99 of each round), the servers taking turns in every round. k greeted:\n"
        "participants that greet; k plain: participants that speak the original protocol;\n"
        "floor: the minimal relay. /floor and /redis: the figure against theirs.\n",
        o.rounds, o.seconds, o.latencyRounds, o.latencySeconds);
    for (size_t h = 0; h < o.hosts.size() && o.hosts.size() > 1; ++h)
        std::printf("k%zu: %s\n", h + 1, o.hosts[h].c_str());
    std::printf("\n%5s %-12s %11s %5s %6s %6s | %8s %8s %5s %6s %6s\n", "N", "server",
                "deliveries/s", "cpu", "/floor", "/redis", "p50 ms", "p99 ms", "cpu", "/floor",
                "/redis");
    const bool withFloor = o.floor != "none";
    const bool withRedis = o.redisServer != "none";
    for (const int n : o.participants) {
        std::vector<Target> targets;
        // No target moves: the figures point at the floors'.
        targets.reserve(o.hosts.size() * (o.greetings.size() + 1) + 3);
        struct Kind {
            bool greeted;
            bool tls;
        };
        std::vector<Kind> kinds;
        for (const bool greeted : o.greetings)
            kinds.push_back({greeted, false});
        if (o.tls)
            kinds.push_back({true, true});  // our client greets, over TLS too
        for (size_t h = 0; h < o.hosts.size(); ++h) {
            for (const Kind kind : kinds) {
                Target& k = targets.emplace_back();
                k.name = HostLabel(o, h, kind.greeted, kind.tls);
                k.wire = KartoplanWire();
                const int port = StartHost(o.hosts[h], k.process, kind.tls);
                const auto joined = JoinLinks(port, n + 1, kind.tls);
                if (kind.greeted)
                    Greet(joined);
                k.publisher = joined.front();
                DrainQuietly(joined, 200);
                k.receivers = AsReceivers({joined.begin() + 1, joined.end()});
            }
        }
        const Target* floor = nullptr;
        if (withFloor) {
            // The floor has no login: its participants only connect.
            Target& f = targets.emplace_back();
            f.name = "floor";
            f.wire = KartoplanWire();
            const int port = StartListening({o.floor, "0"}, f.process);
            f.publisher = {ConnectLoopback(port), nullptr};
            std::vector<int> receivers;
            for (int i = 0; i < n; ++i)
                receivers.push_back(ConnectLoopback(port));
            f.receivers = AsReceivers(Plain(receivers));
            floor = &f;
        }
        const Target* tlsFloor = nullptr;
        if (withFloor && o.tls) {
            // The same fan-out through the simplest relay Qt's TLS makes: the floor over TLS.
            Target& f = targets.emplace_back();
            f.name = "floor tls";
            f.wire = KartoplanWire();
            const int port =
                StartListening({o.tlsFloor, TlsStateFolder() + "/tls-identity.pem"}, f.process);
            f.publisher = ConnectLink(port, true);
            std::vector<Link> receivers;
            for (int i = 0; i < n; ++i)
                receivers.push_back(ConnectLink(port, true));
            f.receivers = AsReceivers(receivers);
            tlsFloor = &f;
        }
        const Target* redis = nullptr;
        if (withRedis) {
            Target& r = targets.emplace_back();
            r.name = "redis";
            r.wire = RedisWire();
            const int redisPort = StartRedis(o, r.process);
            r.publisher = {ConnectLoopback(redisPort), nullptr};
            std::vector<int> subscribers;
            for (int i = 0; i < n; ++i) {
                const int fd = ConnectLoopback(redisPort);
                SendAll(fd, RespCommand({"SUBSCRIBE", "board"}));
                ReadUntil(fd, ":1\r\n");
                subscribers.push_back(fd);
            }
            r.receivers = AsReceivers(Plain(subscribers));
            redis = &r;
        }

        const int threads = std::min(o.threads, n);
        for (int round = 0; round < o.rounds; ++round) {
            for (Target& t : targets) {
                const Saturation s = MeasureSaturation(t, threads, o.seconds);
                t.rounds.deliveriesPerSecond.push_back(s.deliveriesPerSecond);
                t.rounds.cpu.push_back(s.serverCpu);
            }
        }
        for (int round = 0; round < o.latencyRounds; ++round) {
            for (Target& t : targets) {
                Latency l = MeasureLatency(t, threads, 2000, o.latencySeconds);
                t.rounds.p50.push_back(Percentile(l.ms, 0.50));
                t.rounds.p99.push_back(Percentile(l.ms, 0.99));
                t.rounds.latencyCpu.push_back(l.serverCpuSeconds / l.seconds);
            }
        }
        for (Target& t : targets) {
            const double rate = MedianRate(t);
            const double p99 = MedianP99(t);
            std::printf("%5d %-12s %11.0f %4.0f%%%s%s | %8.3f %8.3f %4.0f%%%s%s\n", n,
                        t.name.c_str(), rate, Median(t.rounds.cpu) * 100,
                        RatioText(rate, floor, MedianRate).c_str(),
                        RatioText(rate, redis, MedianRate).c_str(), Median(t.rounds.p50), p99,
                        Median(t.rounds.latencyCpu) * 100, RatioText(p99, floor, MedianP99).c_str(),
                        RatioText(p99, redis, MedianP99).c_str());
        }
        for (size_t h = 0; o.tls && h < o.hosts.size(); ++h) {
            const auto named = [&](const std::string& name) -> const Target* {
                for (const Target& t : targets) {
                    if (t.name == name)
                        return &t;
                }
                return nullptr;
            };
            const Target* plain = named(HostLabel(o, h, true, false));
            const Target* tls = named(HostLabel(o, h, true, true));
            if (plain != nullptr && tls != nullptr) {
                std::printf("%5d %s / %s: deliveries/s %.2f, p99 %.2f\n", n, tls->name.c_str(),
                            plain->name.c_str(), MedianRate(*tls) / MedianRate(*plain),
                            MedianP99(*tls) / MedianP99(*plain));
            }
            if (floor != nullptr && tlsFloor != nullptr) {
                std::printf("%5d floor tls / floor: deliveries/s %.2f; %s / floor tls: %.2f\n", n,
                            MedianRate(*tlsFloor) / MedianRate(*floor),
                            tls != nullptr ? tls->name.c_str() : "-",
                            tls != nullptr ? MedianRate(*tls) / MedianRate(*tlsFloor) : 0.0);
            }
        }
        std::fflush(stdout);
        for (Target& t : targets)
            CloseAll(t);
    }
}

// The memory of `idle` TLS connections to the simplest TLS relay Qt Network makes, each greeted
// and greeting: what a TLS participant costs at least.
double TlsFloorKiB(const Options& o) {
    std::unique_ptr<Child> server;
    const int port =
        StartListening({o.tlsFloor, TlsStateFolder() + "/tls-identity.pem", "--greet"}, server);
    Link first = ConnectLink(port, true);
    ReadUntil(first, "auth_beta4&");
    const long before = server->StatusKiB("VmRSS:");
    std::vector<Link> links;
    for (int i = 0; i < o.idle; ++i) {
        links.push_back(ConnectLink(port, true));
        ReadUntil(links.back(), "auth_beta4&");
        SendAll(links.back(), "hello&plans&");
    }
    DrainQuietly(links, 300);
    const double each = static_cast<double>(server->StatusKiB("VmRSS:") - before) / o.idle;
    for (Link& link : links)
        CloseLink(link);
    CloseLink(first);
    return each;
}

// The host's memory per idle participant, plain and over TLS, in the same run: the RSS before
// and after `idle` participants of ours joined (and greeted) a session without a scene.
void RunIdleMemory(const Options& o, const std::string& hostBinary, const std::string& label) {
    double plainKiB = 0;
    for (const bool tls : {false, true}) {
        std::unique_ptr<Child> host;
        const int port = StartHost(hostBinary, host, tls);
        std::vector<Link> op = JoinLinks(port, 1, tls);
        DrainQuietly(op, 200);
        const long before = host->StatusKiB("VmRSS:");
        std::vector<Link> links = JoinLinks(port, o.idle, tls, 1);
        Greet(links);
        DrainQuietly(links, 300);
        DrainQuietly(op, 50);
        const long joined = host->StatusKiB("VmRSS:");
        const double each = static_cast<double>(joined - before) / o.idle;
        std::printf(
            "%s %s: idle participants: %d; host RSS %ld KiB before, %ld KiB joined "
            "(%.1f KiB each)%s\n",
            label.c_str(), tls ? "tls" : "plain", o.idle, before, joined, each,
            tls ? (" against plain " + std::to_string(each / plainKiB).substr(0, 4)).c_str() : "");
        plainKiB = each;
        for (Link& link : links)
            CloseLink(link);
        CloseLink(op.front());
    }
    std::printf("floor tls: %d idle connections to the minimal TLS relay: %.1f KiB each\n", o.idle,
                TlsFloorKiB(o));
}

// The whole send_lineslist of `lines` stored lines against LRANGE over the same entries, then
// the memory of idle participants, with and without a fetched snapshot behind them.
void RunSnapshotAndMemory(const Options& o, const std::string& hostBinary,
                          const std::string& label) {
    std::unique_ptr<Child> host, redis;
    const int hostPort = StartHost(hostBinary, host);
    const int redisPort = StartRedis(o, redis);
    const int op = JoinParticipants(hostPort, 1).front();
    DrainQuietly(std::vector<int>{op}, 200);
    const int redisFd = ConnectLoopback(redisPort);

    std::string batch, redisBatch;
    size_t relayed = 0, rpushReplies = 0;
    size_t listBytes = std::string_view("send_lineslist&").size();
    size_t lrangeBytes = 1 + std::to_string(o.lines).size() + 2;
    for (int i = 0; i < o.lines; ++i) {
        const std::string entry = LineEntry(i);
        batch += "drawline&" + entry;
        relayed += 9 + entry.size();
        listBytes += entry.size();
        redisBatch += RespCommand({"RPUSH", "lines", entry});
        rpushReplies += 3 + std::to_string(i + 1).size();
        lrangeBytes += 1 + std::to_string(entry.size()).size() + 2 + entry.size() + 2;
        if (batch.size() > 60000) {
            SendAll(op, batch);
            ReceiveBytes(op, relayed, Clock::now());
            relayed = 0;
            batch.clear();
        }
    }
    SendAll(op, batch);
    ReceiveBytes(op, relayed, Clock::now());
    SendAll(redisFd, redisBatch);
    ReceiveBytes(redisFd, rpushReplies, Clock::now());

    const int rcvbuf = 8 << 20;
    setsockopt(op, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
    setsockopt(redisFd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
    std::vector<double> kTimes, rTimes;
    const std::string lrange = RespCommand({"LRANGE", "lines", "0", "-1"});
    for (int round = 0; round < 9; ++round) {
        auto start = Clock::now();
        SendAll(op, "get_lineslist&");
        kTimes.push_back(ReceiveBytes(op, listBytes, start) * 1000);
        start = Clock::now();
        SendAll(redisFd, lrange);
        rTimes.push_back(ReceiveBytes(redisFd, lrangeBytes, start) * 1000);
    }
    std::sort(kTimes.begin(), kTimes.end());
    std::sort(rTimes.begin(), rTimes.end());
    std::printf(
        "\n%s: snapshot of %d lines (send_lineslist %zu bytes, LRANGE answer %zu bytes), "
        "9 rounds:\n  kartoplan best %.2f ms, median %.2f ms; redis LRANGE best %.2f ms, "
        "median %.2f ms; ratio best %.2f, median %.2f\n",
        label.c_str(), o.lines, listBytes, lrangeBytes, kTimes.front(), kTimes[4], rTimes.front(),
        rTimes[4], kTimes.front() / rTimes.front(), kTimes[4] / rTimes[4]);
    close(redisFd);
    redis.reset();

    // Idle participants in a session holding those lines; then each fetches the snapshot once.
    const long before = host->StatusKiB("VmRSS:");
    const auto fds = JoinParticipants(hostPort, o.idle, 1);
    DrainQuietly(fds, 300);
    DrainQuietly(std::vector<int>{op}, 50);
    const long joined = host->StatusKiB("VmRSS:");
    for (size_t i = 0; i < fds.size(); i += 32) {
        const size_t end = std::min(fds.size(), i + 32);
        for (size_t j = i; j < end; ++j)
            SendAll(fds[j], "get_lineslist&");
        for (size_t j = i; j < end; ++j)
            ReceiveBytes(fds[j], listBytes, Clock::now());
    }
    DrainQuietly(fds, 300);
    const long fetched = host->StatusKiB("VmRSS:");
    std::printf(
        "%s: idle participants: %d; host RSS %ld KiB before, %ld KiB joined (%.1f KiB each), "
        "%ld KiB after each fetched the snapshot (%.1f KiB each)\n",
        label.c_str(), o.idle, before, joined, static_cast<double>(joined - before) / o.idle,
        fetched, static_cast<double>(fetched - before) / o.idle);
    for (int fd : fds)
        close(fd);
    close(op);
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    RaiseFileLimit();
    const Options o = ParseOptions(argc, argv);
    PrintMachine();
    if (!o.participants.empty())
        RunFanout(o);
    // The snapshot is compared with LRANGE: without Redis it is left out.
    for (size_t h = 0; h < o.hosts.size() && o.lines > 0 && o.redisServer != "none"; ++h)
        RunSnapshotAndMemory(o, o.hosts[h], o.hosts.size() > 1 ? "k" + std::to_string(h + 1) : "k");
    for (size_t h = 0; o.tls && o.idle > 0 && h < o.hosts.size(); ++h)
        RunIdleMemory(o, o.hosts[h], o.hosts.size() > 1 ? "k" + std::to_string(h + 1) : "k");
    return 0;
}
