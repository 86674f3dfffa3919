#pragma once
// TLS for the loopback benchmarks: participants that speak the protocol over TLS as our client
// does, on non-blocking sockets with OpenSSL, taking the host's certificate unchecked (the
// benchmark measures the host, not the trust).

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>

#include <string>
#include <string_view>
#include <vector>

#include "loopback_bench.h"

namespace kartoplan::bench {

// A connection: the socket, and its TLS session when it has one.
struct Link {
    int fd = -1;
    SSL* ssl = nullptr;
};

inline SSL_CTX* ClientContext() {
    static SSL_CTX* context = [] {
        SSL_CTX* made = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_min_proto_version(made, TLS1_2_VERSION);
        SSL_CTX_set_verify(made, SSL_VERIFY_NONE, nullptr);
        SSL_CTX_set_mode(made, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        return made;
    }();
    return context;
}

// Waits for what the last TLS call asked for.
inline void AwaitTls(const Link& link, int result) {
    const int error = SSL_get_error(link.ssl, result);
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
        const char* reason = ERR_reason_error_string(ERR_get_error());
        Fail("TLS failed (error " + std::to_string(error) + "): " + (reason ? reason : "-"));
    }
    pollfd p{link.fd, static_cast<short>(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
    poll(&p, 1, 1000);
}

inline Link ConnectLink(int port, bool tls, int receiveBuffer = 0) {
    Link link{ConnectLoopback(port, receiveBuffer), nullptr};
    if (!tls)
        return link;
    link.ssl = SSL_new(ClientContext());
    SSL_set_fd(link.ssl, link.fd);
    for (int result; (result = SSL_connect(link.ssl)) != 1;)
        AwaitTls(link, result);
    return link;
}

inline void CloseLink(Link& link) {
    if (link.ssl != nullptr)
        SSL_free(link.ssl);
    close(link.fd);
    link = {};
}

inline void SendAll(const Link& link, std::string_view bytes) {
    if (link.ssl == nullptr) {
        SendAll(link.fd, bytes);
        return;
    }
    while (!bytes.empty()) {
        const int n = SSL_write(link.ssl, bytes.data(), static_cast<int>(bytes.size()));
        if (n > 0)
            bytes.remove_prefix(static_cast<size_t>(n));
        else
            AwaitTls(link, n);
    }
}

// What one read gives: at most `size` bytes, 0 when nothing waits (or the peer closed).
inline size_t ReadSome(const Link& link, char* buffer, size_t size) {
    if (link.ssl == nullptr) {
        const ssize_t n = recv(link.fd, buffer, size, 0);
        return n > 0 ? static_cast<size_t>(n) : 0;
    }
    const int n = SSL_read(link.ssl, buffer, static_cast<int>(size));
    if (n > 0)
        return static_cast<size_t>(n);
    ERR_clear_error();
    return 0;
}

inline size_t Discard(const Link& link) {
    static thread_local char buffer[1 << 16];
    size_t total = 0;
    for (size_t n; (n = ReadSome(link, buffer, sizeof buffer)) > 0;)
        total += n;
    return total;
}

inline void ReadUntil(const Link& link, std::string_view marker) {
    std::string got;
    char buffer[4096];
    const auto start = Clock::now();
    while (got.find(marker) == std::string::npos) {
        if (SecondsSince(start) > 10)
            Fail("timed out waiting for " + std::string(marker));
        if (link.ssl == nullptr || SSL_pending(link.ssl) == 0)
            WaitReadable(link.fd, 100);
        got.append(buffer, ReadSome(link, buffer, sizeof buffer));
    }
}

inline int DescriptorOf(const Link& link) {
    return link.fd;
}

// Reads from the link until exactly `bytes` have arrived.
inline void ReceiveBytes(const Link& link, size_t bytes) {
    static std::vector<char> buffer(1 << 16);
    for (size_t got = 0; got < bytes;) {
        if ((link.ssl == nullptr || SSL_pending(link.ssl) == 0) && !WaitReadable(link.fd, 10000))
            Fail("answer timed out");
        got += ReadSome(link, buffer.data(), std::min(buffer.size(), bytes - got));
    }
}

// n participants of a kartoplan session, over TLS or not; the first is the operator.
inline std::vector<Link> JoinLinks(int port, int n, bool tls, int first = 0) {
    return JoinEach(n, first, [&] { return ConnectLink(port, tls); });
}

}  // namespace kartoplan::bench
