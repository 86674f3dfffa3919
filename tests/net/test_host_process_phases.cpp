// kartoplan-host as a black box with the feature "phases": a presenter changes the current
// phase, a copy of ours that greeted with "phases" follows it phase by phase, and an older
// copy, which knows only the original words and takes each read as one message, shows each
// current phase's board; a late joiner gets every phase; bad requests change nothing.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <memory>
#include <string>

#include "protocol/greeting.h"
#include "support/host_process.h"
#include "support/older_copy.h"
#include "support/our_copy.h"
#include "support/raw_peer.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::WaitFor;

// Positions without their ids, then lines and text markers, as the scene shows them.
std::string Board(const ClientScene& scene) {
    std::string board;
    for (const PositionEntry& position : scene.Positions())
        board += position.name + "@" + std::to_string(position.x) + "," +
                 std::to_string(position.y) + " ";
    board += "|";
    for (const SceneLine& line : scene.Lines())
        board += line.entry ? line.entry->Format() : "?";
    board += "|";
    for (const SceneText& text : scene.Texts())
        board += text.entry ? text.entry->Format() : "?";
    return board;
}

constexpr std::string_view kSetup = "Erik@100,100 |100&100&300&120&1&|Rauch&400&400&460&380&3&";
constexpr std::string_view kExecute = "Anna@300,300 |5&5&50&50&3&|";

class HostProcessPhasesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("KARTOPLAN_SESSION_PASSWORD"));
        process_.setProcessEnvironment(environment);
        port_ = test::StartHost(process_, {});
        ASSERT_NE(port_, 0);
        // The presenter: the session's operator, greeting with "phases".
        op_ = std::make_unique<test::RawPeer>(port_);
        ASSERT_TRUE(op_->Join("Op"));
        ASSERT_TRUE(op_->Send(QByteArray::fromStdString(GreetingMessage())));
        ASSERT_TRUE(op_->Receives("phase_round&0&current&&&&&&&"));
        op_->Write("set_scene&de_dust");
        ASSERT_TRUE(op_->Send("add_object&100&100&Erik&CT&"));
        op_->Write("drawline&100&100&300&120&1&drawtext&Rauch&400&400&460&380&3&set_pointer&1&1&");
        ASSERT_TRUE(op_->Receives("set_pointer&1&1&"));
        ours_ = std::make_unique<test::OurCopy>(port_, "Ed");
        older_ = std::make_unique<test::OlderCopy>(port_, "Old");
        ASSERT_TRUE(WaitFor([&] {
            return ours_->state.host.Has(kPhasesFeature) &&
                   older_->state.scene.Pointer().has_value();
        }));
        ASSERT_TRUE(op_->Send("set_mode&Ed&editor&"));
        ASSERT_TRUE(WaitFor([&] { return ours_->state.CanEdit(); }));
        // A second phase, "Execute" at 1:25, with a board of its own. The older copy takes
        // each read as one message: each relay to it waits until it has shown the one before.
        const std::pair<const char*, std::string_view> steps[] = {
            {"phase_add&", kSetup},
            {"remove_all&", "||"},
            {"add_object&300&300&Anna&TT&", "Anna@300,300 ||"},
            {"drawline&5&5&50&50&3&", kExecute},
        };
        for (const auto& [step, board] : steps) {
            ASSERT_TRUE(op_->Send(step));
            ASSERT_TRUE(WaitFor([&] { return Board(older_->state.scene) == board; }))
                << step << ": " << Board(older_->state.scene);
        }
        op_->Write("phase_name&1&Execute&phase_time&1&1:25&");
        ASSERT_TRUE(WaitFor([&] {
            return ours_->state.round.Count() == 2 && ours_->state.round.At(1).name == "Execute" &&
                   ours_->state.round.At(1).roundSeconds == 85 &&
                   Board(ours_->state.scene) == kExecute;
        }));
    }
    void TearDown() override {
        process_.kill();
        process_.waitForFinished(5000);
    }
    // Both copies show the phase: ours as its current one, the older copy as its board.
    bool BothShow(std::size_t phase, std::string_view board) {
        return WaitFor([&] {
            return ours_->state.round.Current() == phase && Board(ours_->state.scene) == board &&
                   Board(older_->state.scene) == board;
        });
    }
    // The round as a copy that greets now receives it.
    std::string RoundOfALateJoiner() {
        test::RawPeer late(port_);
        if (!late.Join("Late") || !late.Send("hello&phases&") || !late.Receives("phase_round&"))
            return "<none>";
        // The round ends where a message after it would begin: ask for the positions.
        late.Send("get_objectlist&");
        if (!late.Receives("send_objectlist&"))
            return "<cut>";
        const QByteArray& all = late.Received();
        const qsizetype start = all.indexOf("phase_round&");
        return all.mid(start, all.indexOf("send_objectlist&") - start).toStdString();
    }

    QProcess process_;
    quint16 port_ = 0;
    std::unique_ptr<test::RawPeer> op_;
    std::unique_ptr<test::OurCopy> ours_;
    std::unique_ptr<test::OlderCopy> older_;
};

TEST_F(HostProcessPhasesTest, ThePresenterChangesPhasesAndEveryCopyFollows) {
    op_->Write("phase_show&0&");
    EXPECT_TRUE(BothShow(0, kSetup))
        << Board(ours_->state.scene) << " / " << Board(older_->state.scene);
    // Changes in quick succession: the older copy ends with the last one's board.
    op_->Write("phase_show&1&");
    op_->Write("phase_show&0&");
    op_->Write("phase_show&1&");
    EXPECT_TRUE(BothShow(1, kExecute))
        << Board(ours_->state.scene) << " / " << Board(older_->state.scene);
    // The copy took the pointer along, and the older copy asked for it.
    EXPECT_TRUE(
        WaitFor([&] { return older_->state.scene.Pointer() == ours_->state.scene.Pointer(); }));
    // What our copy edits lands on the current phase, for everyone.
    ours_->dispatcher.QueuePhaseRequest("phase_name&1&Retake&");
    ours_->Send("drawtext&B&1&1&2&2&4&");
    const std::string withText = std::string(kExecute) + "B&1&1&2&2&4&";
    EXPECT_TRUE(BothShow(1, withText));
    EXPECT_TRUE(WaitFor([&] { return ours_->state.round.At(1).name == "Retake"; }));
    for (const std::string& read : older_->reads)
        EXPECT_FALSE(read.starts_with("phase_") || read.starts_with("hello&")) << read;

    // A copy of ours joining late gets every phase and follows from there.
    test::OurCopy late(port_, "Spaet");
    ASSERT_TRUE(WaitFor([&] { return late.state.round.Count() == 2; }));
    EXPECT_EQ(late.state.round.Current(), 1u);
    EXPECT_EQ(late.state.round.At(1).name, "Retake");
    EXPECT_EQ(late.state.round.BoardOf(0).positions.at(0).name, "Erik");
    EXPECT_EQ(Board(late.state.scene), withText);
    op_->Write("phase_show&0&");
    EXPECT_TRUE(WaitFor([&] { return Board(late.state.scene) == kSetup; }));
}

TEST_F(HostProcessPhasesTest, BadRequestsLeaveThePhasesAsTheyAre) {
    const std::string before = RoundOfALateJoiner();
    ASSERT_NE(before.find("Execute"), std::string::npos) << before;
    test::RawPeer guest(port_);
    ASSERT_TRUE(guest.Join("Gast"));
    ASSERT_TRUE(guest.Send("phase_add&"));  // Role none
    for (const char* bad : {"phase_show&0&", "phase_delete&2&", "phase_order&1&",
                            "phase_order&0,0&", "phase_name&9&x&", "phase_time&0&2:75&"})
        ours_->Send(bad);  // an editor may not change the current phase
    // Past the rate: ten requests a second are taken, the rest ignored and told once. Twenty
    // notes fill the interval the setup opened and, should it end within the flood, the next
    // one too, so the two requests after them are refused whatever the timing.
    QByteArray flood;
    for (int i = 0; i < 20; ++i)
        flood += "phase_note&0&same&";
    op_->Write(flood + "phase_name&0&Flood&phase_delete&0&");
    EXPECT_TRUE(op_->Receives("Phasen-Anfragen pro Sekunde"));
    std::string after = RoundOfALateJoiner();
    const std::string note = "0&phase&&&same&";
    ASSERT_NE(after.find(note), std::string::npos) << after;
    after.replace(after.find(note), note.size(), "0&phase&&&&");
    EXPECT_EQ(after, before);
    EXPECT_EQ(ours_->state.round.Count(), 2u);
    EXPECT_EQ(Board(older_->state.scene), kExecute);
}

}  // namespace
}  // namespace kartoplan
