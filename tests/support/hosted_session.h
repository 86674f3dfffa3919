#pragma once
// A SessionHost of its own for one test case, on a transport that keeps what it is given and a
// clock that stands still, with the logins its cases start from. Connections open at 1000 ms.
#include <string>
#include <string_view>
#include <utility>

#include "session/session_host.h"
#include "support/fake_clock.h"
#include "support/fake_host_transport.h"

namespace kartoplan::test {

// Where every test participant connects from.
inline constexpr std::string_view kPeerAddress = "127.0.0.1";

struct HostedSession {
    explicit HostedSession(HostSettings settings = {}, AdmissionLimits limits = {},
                           HostPictureLimits pictureLimits = {})
        : host(transport, clock, std::move(settings), limits, pictureLimits) {
        clock.ms = 1000;
    }

    // Connects id and logs it in under name; the first to log in becomes the operator. What
    // the host sent on the way is forgotten. Returns the name the host confirmed, or
    // "<refused>".
    std::string Join(ConnectionId id, std::string_view name, std::string_view password = {}) {
        host.OnConnected(id, kPeerAddress);
        host.OnMessage(id,
                       std::string("auth_beta4&").append(name).append("&").append(password) + "&");
        const auto texts = transport.To(id);
        transport.Forget();
        constexpr std::string_view kConfirmed = "session&";
        if (texts.size() != 2 || !texts[1].starts_with(kConfirmed))
            return "<refused>";
        // "session&<session name>&<name>&"
        std::string_view rest = std::string_view(texts[1]).substr(kConfirmed.size());
        rest.remove_prefix(rest.find('&') + 1);
        return std::string(rest.substr(0, rest.size() - 1));
    }
    void Send(ConnectionId id, std::string_view message) { host.OnMessage(id, message); }
    // Operator "Op" on connection 1, editor "Ed" on 2, user "Us" on 3, "No" of Role none on 4.
    void JoinOneOfEachRole() {
        Join(1, "Op");
        Join(2, "Ed");
        Join(3, "Us");
        Join(4, "No");
        Send(1, "set_mode&Ed&editor&");
        Send(1, "set_mode&Us&user&");
        transport.Forget();
    }

    FakeClock clock;
    FakeTransport transport;
    SessionHost host;
};

// The session most cases of one request start from: an operator on connection 1 and a guest of
// Role none on 2, both logged in, nothing sent to them remembered.
struct TwoParticipants : HostedSession {
    explicit TwoParticipants(std::string_view operatorName = "Op",
                             std::string_view guest = "Other") {
        Join(1, operatorName);
        Join(2, guest);
    }
};

}  // namespace kartoplan::test
