// Host memory with participants that never read: each asks for the line list again and again,
// and the scene changes between the rounds, so every round's answer is a snapshot of its own.
// The same load runs against each host binary given (the built one by default), one after the
// other in the same run; printed are the host's peak RSS (VmHWM) and how many participants it
// cut off. See bench/README.md.

#include <poll.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "loopback_bench.h"

namespace {

using namespace kartoplan::bench;

struct Options {
    std::vector<std::string> hosts;
    int participants = 1023;
    int lines = 10000;
    int asks = 19;
};

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--help" || i + 1 >= argc) {
            std::printf(
                "bench_host_output [--host PATH]... [--participants 1023] [--lines 10000]\n"
                "                  [--asks 19]\n");
            std::exit(key == "--help" ? 0 : 2);
        }
        const std::string value = argv[i + 1];
        if (key == "--host")
            o.hosts.push_back(value);
        else if (key == "--participants")
            o.participants = std::stoi(value);
        else if (key == "--lines")
            o.lines = std::stoi(value);
        else if (key == "--asks")
            o.asks = std::stoi(value);
        else
            Fail("unknown option " + key);
    }
    if (o.hosts.empty()) {
        const std::string self = argv[0];
        o.hosts.push_back(self.substr(0, self.rfind('/') + 1) + "../kartoplan-host");
    }
    return o;
}

// Waits until the host has used no CPU for a while: every request sent has been handled.
void WaitUntilIdle(const Child& host) {
    double before = host.CpuSeconds();
    while (true) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const double now = host.CpuSeconds();
        if (now - before < 0.005)
            return;
        before = now;
    }
}

// Has the host ended this connection? Pending bytes are left unread.
bool IsCutOff(int fd) {
    pollfd p{fd, POLLRDHUP, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

struct Outcome {
    long idleKiB = 0;  // RSS with the scene and everyone joined, before the asks
    long peakKiB = 0;  // VmHWM at the end
    int cutOff = 0;
    double seconds = 0;
};

Outcome Run(const std::string& hostBinary, const Options& o) {
    Child host({hostBinary, "--port", "0", "--bind", "127.0.0.1", "--max-connections",
                std::to_string(o.participants + 1)},
               true);
    const std::string line = host.ReadLine();
    if (line.rfind("listening on port ", 0) != 0)
        Fail(hostBinary + " said: " + line);
    const int port = std::stoi(line.substr(18));

    const int op = JoinParticipants(port, 1).front();
    DrainQuietly({op}, 200);
    std::string batch;
    for (int i = 0; i < o.lines; ++i) {
        batch += "drawline&" + LineEntry(i);
        if (batch.size() > 60000 || i + 1 == o.lines) {
            SendAll(op, batch);
            ReceiveBytes(op, batch.size(), Clock::now());
            batch.clear();
        }
    }

    const auto readers = JoinParticipants(port, o.participants, 1, 4096);
    WaitUntilIdle(host);
    DrainQuietly({op}, 100);
    Outcome outcome;
    outcome.idleKiB = host.StatusKiB("VmRSS:");

    const auto start = Clock::now();
    for (int ask = 0; ask < o.asks; ++ask) {
        const std::string change = "drawline&" + LineEntry(o.lines + ask);
        SendAll(op, change);
        ReceiveBytes(op, change.size(), Clock::now());
        for (const int fd : readers)
            SendAll(fd, "get_lineslist&");
        WaitUntilIdle(host);
        DrainQuietly({op}, 10);
    }
    outcome.seconds = SecondsSince(start);
    outcome.peakKiB = host.StatusKiB("VmHWM:");
    for (const int fd : readers)
        outcome.cutOff += IsCutOff(fd) ? 1 : 0;
    for (const int fd : readers)
        close(fd);
    close(op);
    return outcome;
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    RaiseFileLimit();
    const Options o = ParseOptions(argc, argv);
    PrintMachine();
    std::printf(
        "%d participants that never read, %d asks each for a list of %d lines, the scene "
        "changed between the rounds.\n\n",
        o.participants, o.asks, o.lines);
    std::printf("%-40s %12s %12s %14s %8s %7s\n", "host", "idle KiB", "peak KiB", "KiB/reader",
                "cut off", "s");
    std::vector<Outcome> outcomes;
    for (const std::string& host : o.hosts) {
        const Outcome r = Run(host, o);
        std::printf("%-40s %12ld %12ld %14.1f %8d %7.1f\n", host.c_str(), r.idleKiB, r.peakKiB,
                    static_cast<double>(r.peakKiB - r.idleKiB) / o.participants, r.cutOff,
                    r.seconds);
        std::fflush(stdout);
        outcomes.push_back(r);
    }
    for (std::size_t i = 1; i < outcomes.size(); ++i) {
        std::printf(
            "\npeak RSS, %s against %s: %.4f\n", o.hosts[i].c_str(), o.hosts[0].c_str(),
            static_cast<double>(outcomes[i].peakKiB) / static_cast<double>(outcomes[0].peakKiB));
    }
    return 0;
}
