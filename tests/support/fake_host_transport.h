#pragma once
// A HostTransport that keeps what the host sends, closes and logs, for the host's tests.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "session/host_transport.h"

namespace kartoplan::test {

struct Sent {
    ConnectionId id;
    std::string text;
    bool operator==(const Sent&) const = default;
};

class FakeTransport final : public HostTransport {
  public:
    void Send(ConnectionId id, std::string_view head, const SharedText& body) override {
        sent.push_back({id, std::string(head).append(body ? *body : std::string())});
        if (holdBodies && body)
            held.push_back(body);
        if (onSend)
            onSend(id);
    }
    void Close(ConnectionId id) override { closed.push_back(id); }
    void GatherWrites(ConnectionId id) override { gathered.push_back(id); }
    void Log(std::string_view line) override { logged.emplace_back(line); }

    std::vector<std::string> To(ConnectionId id) const {
        std::vector<std::string> texts;
        for (const auto& s : sent) {
            if (s.id == id)
                texts.push_back(s.text);
        }
        return texts;
    }
    void Forget() {
        sent.clear();
        closed.clear();
    }

    std::vector<Sent> sent;
    std::vector<ConnectionId> closed;
    std::vector<ConnectionId> gathered;
    std::vector<std::string> logged;
    std::function<void(ConnectionId)> onSend;
    // Keeps the bodies as a transport does while they wait unsent; cleared when they go out.
    bool holdBodies = false;
    std::vector<SharedText> held;
};

}  // namespace kartoplan::test
