// Host memory with participants that never read: each asks for the line list again and again,
// and the scene changes between the rounds, so every round's answer is a snapshot of its own;
// then (--relay-mib) the operator chats, and every chat line is relayed to each of them. The same
// load runs against each host binary given (the built one by default), one after the other in
// the same run, over plain TCP or (--tls) TLS; printed are the host's peak RSS (VmHWM) and how
// many participants it cut off. See bench/README.md.

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tls_bench.h"

namespace {

using namespace kartoplan::bench;

struct Options {
    std::vector<std::string> hosts;
    int participants = 1023;
    int lines = 10000;
    int asks = 19;
    int relayMib = 0;  // lines drawn after the asks, relayed to every reader
    bool tls = false;
    int budgetMib = 0;  // --max-output-mib for the host; 0: its default
};

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--help" || i + 1 >= argc) {
            std::printf(
                "bench_host_output [--host PATH]... [--participants 1023] [--lines 10000]\n"
                "                  [--asks 19] [--relay-mib 0] [--tls 0|1] [--max-output-mib N]\n");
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
        else if (key == "--relay-mib")
            o.relayMib = std::stoi(value);
        else if (key == "--tls")
            o.tls = value != "0";
        else if (key == "--max-output-mib")
            o.budgetMib = std::stoi(value);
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

// The descriptors the host has open: each connection it ends closes one. (The reader cannot
// tell: the host's kernel still holds what it had taken, and the end comes after it.)
int OpenDescriptors(pid_t pid) {
    int count = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

struct Outcome {
    long idleKiB = 0;  // RSS with the scene and everyone joined, before the asks
    long peakKiB = 0;  // VmHWM at the end
    int cutOff = 0;
    double seconds = 0;
};

// A short request of a reader the host may have cut off meanwhile: a failure is left alone.
void Ask(const Link& reader, std::string_view request) {
    if (reader.ssl == nullptr) {
        send(reader.fd, request.data(), request.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    } else if (SSL_write(reader.ssl, request.data(), static_cast<int>(request.size())) <= 0) {
        ERR_clear_error();
    }
}

// The operator's lines in batches of about 60 KB, each read back as its relay before the next.
void Draw(const Link& op, int first, int count) {
    std::string batch;
    for (int i = first; i < first + count; ++i) {
        batch += "drawline&" + LineEntry(i);
        if (batch.size() > 60000 || i + 1 == first + count) {
            SendAll(op, batch);
            ReceiveBytes(op, batch.size());
            batch.clear();
        }
    }
}

// Chat lines of about 1 KB from the operator, `bytes` in all, relayed to everyone (the scene's
// lists are bounded, the chat is not); each batch is read back before the next.
void Chat(const Link& op, long bytes) {
    const std::string text(1000, 'x');
    for (long sent = 0, n = 0; sent < bytes; ++n) {
        std::string batch;
        for (int i = 0; i < 60; ++i)
            batch += "chat&p0&" + text + "m" + std::to_string(n * 60 + i) + "&";
        SendAll(op, batch);
        ReadUntil(op, "m" + std::to_string(n * 60 + 59) + "&");
        sent += static_cast<long>(batch.size());
    }
}

Outcome Run(const std::string& hostBinary, const Options& o) {
    std::vector<std::string> arguments{hostBinary,
                                       "--port",
                                       "0",
                                       "--bind",
                                       "127.0.0.1",
                                       "--max-connections",
                                       std::to_string(o.participants + 1)};
    char state[] = "/tmp/bench_host_output.XXXXXX";
    if (o.tls) {
        if (mkdtemp(state) == nullptr)
            Fail("cannot make a state folder");
        arguments.insert(arguments.end(), {"--tls-self-signed", "--state-dir", state});
    }
    if (o.budgetMib > 0)
        arguments.insert(arguments.end(), {"--max-output-mib", std::to_string(o.budgetMib)});
    Child host(arguments, true);
    const std::string line = host.ReadLine();
    if (line.rfind("listening on port ", 0) != 0)
        Fail(hostBinary + " said: " + line);
    const int port = std::stoi(line.substr(18));

    Link op = JoinLinks(port, 1, o.tls).front();
    DrainQuietly(std::vector<Link>{op}, 200);
    Draw(op, 0, o.lines);

    auto readers = JoinEach(o.participants, 1, [&] { return ConnectLink(port, o.tls, 4096); });
    WaitUntilIdle(host);
    DrainQuietly(std::vector<Link>{op}, 100);
    Outcome outcome;
    outcome.idleKiB = host.StatusKiB("VmRSS:");
    const int descriptors = OpenDescriptors(host.Pid());

    const auto start = Clock::now();
    for (int ask = 0; ask < o.asks; ++ask) {
        Draw(op, o.lines + ask, 1);
        for (const Link& reader : readers)
            Ask(reader, "get_lineslist&");
        WaitUntilIdle(host);
        DrainQuietly(std::vector<Link>{op}, 10);
    }
    Chat(op, static_cast<long>(o.relayMib) * 1024 * 1024);
    WaitUntilIdle(host);
    outcome.seconds = SecondsSince(start);
    outcome.peakKiB = host.StatusKiB("VmHWM:");
    outcome.cutOff = descriptors - OpenDescriptors(host.Pid());
    for (Link& reader : readers)
        CloseLink(reader);
    CloseLink(op);
    if (o.tls) {
        std::error_code ignored;
        std::filesystem::remove_all(state, ignored);
    }
    return outcome;
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    RaiseFileLimit();
    const Options o = ParseOptions(argc, argv);
    PrintMachine();
    std::printf(
        "%d participants that never read%s, %d asks each for a list of %d lines, the scene "
        "changed between the rounds, then %d MiB of chat relayed to each.\n\n",
        o.participants, o.tls ? " (TLS)" : "", o.asks, o.lines, o.relayMib);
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
