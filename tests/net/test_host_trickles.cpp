// A participant that trickles a message, through the host on real sockets with the host's
// clock injected: a message not complete 30 s after the read with its first byte cuts its
// connection off, while one that ends in time is relayed and the next gets 30 s of its own.

#include <gtest/gtest.h>

#include <QHostAddress>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/tcp_host_server.h"
#include "support/fake_clock.h"
#include "support/raw_peer.h"

namespace kartoplan {
namespace {

using Peer = test::RawPeer;

class HostTricklesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_.SetEventSink([this](const HostEvent& event) { events_.push_back(event.text); });
        const auto listening = server_.Listen(QHostAddress::LocalHost, 0);
        ASSERT_TRUE(listening.Ok()) << listening.problem().toStdString();
        watcher_ = std::make_unique<Peer>(server_.Port());
        ASSERT_TRUE(watcher_->Join("Watcher"));
    }
    // The bytes a peer wrote before have been read by the host: the watcher's round trip after
    // them comes back only after the turn that read them.
    void Settle() {
        watcher_->Forget();
        ASSERT_TRUE(watcher_->Send("get_userlist&"));
        ASSERT_TRUE(watcher_->Receives("send_userlist&"));
    }
    bool Logged(const std::string& text) const {
        for (const std::string& event : events_) {
            if (event.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    test::FakeClock clock_;
    TcpHostServer server_{clock_, {}, {}};
    std::unique_ptr<Peer> watcher_;  // joined first, so it hears every relay
    std::vector<std::string> events_;
};

TEST_F(HostTricklesTest, AMessageNotCompleteWithinThirtySecondsCutsItsConnectionOff) {
    Peer slow(server_.Port());
    ASSERT_TRUE(slow.Join("Slow"));
    const struct {
        int64_t atMs;
        QByteArray bytes;
    } steps[] = {{1000, "drawline&1&"}, {20000, "2&"}, {30999, "3&"}};
    for (const auto& step : steps) {
        clock_.ms = step.atMs;
        slow.Write(step.bytes);
        Settle();
        EXPECT_FALSE(slow.HasClosed()) << step.atMs;
    }
    clock_.ms = 31000;
    slow.Write("4&");
    EXPECT_TRUE(slow.IsClosed());
    EXPECT_TRUE(Logged("cut off: a message not complete within 30 s of its first byte"));
    EXPECT_FALSE(watcher_->Received().contains("drawline&1&2&3&4&"));
}

TEST_F(HostTricklesTest, EachMessageHasThirtySecondsFromItsOwnFirstByte) {
    Peer steady(server_.Port());
    ASSERT_TRUE(steady.Join("Steady"));
    ASSERT_TRUE(watcher_->Send("set_mode&Steady&editor&"));
    ASSERT_TRUE(steady.Receives("Steady zum Editor."));
    const struct {
        int64_t atMs;
        QByteArray bytes;
        QByteArray relayed;  // what the watcher receives after it, if anything
    } steps[] = {
        {0, "drawline&1&2&3&4&", {}},
        // The first ends at the last moment; the second begins in the same read.
        {29999, "1&drawline&5&", "drawline&1&2&3&4&1&"},
        {59998, "6&7&8&", {}},
        {59999, "2&", "drawline&5&6&7&8&2&"},
    };
    for (const auto& step : steps) {
        clock_.ms = step.atMs;
        steady.Write(step.bytes);
        Settle();
        if (!step.relayed.isEmpty()) {
            EXPECT_TRUE(watcher_->Receives(step.relayed)) << step.atMs;
        }
        EXPECT_FALSE(steady.HasClosed()) << step.atMs;
    }
    EXPECT_FALSE(Logged("cut off"));
}

}  // namespace
}  // namespace kartoplan
