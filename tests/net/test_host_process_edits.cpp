// kartoplan-host as a black box with the feature "edit": an editor of ours edits single lines
// and text markers, and an older copy, which takes each read as one message and knows only the
// original words, ends with the same board as the host.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "protocol/greeting.h"
#include "support/host_process_case.h"
#include "support/older_copy.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::WaitFor;

std::string Lines(const ClientScene& scene) {
    std::string lines;
    for (const SceneLine& line : scene.Lines())
        lines += line.entry ? line.entry->Format() : "?";
    return lines;
}

std::string Texts(const ClientScene& scene) {
    std::string texts;
    for (const SceneText& text : scene.Texts())
        texts += text.entry ? text.entry->Format() : "?";
    return texts;
}

class HostProcessEditsTest : public test::HostProcessCase {
  protected:
    void SetUp() override {
        ASSERT_TRUE(StartJoined({"Op"}));
        op_ = &Joined(0);
        ASSERT_TRUE(op_->Send("hello&plans,pictures,edit&"));
        ASSERT_TRUE(op_->Receives(QByteArray::fromStdString(GreetingMessage())));
        op_->Write("set_scene&de_dust");
        ASSERT_TRUE(op_->Send("drawline&100&100&300&120&1&"));
        for (const char* plan : {"drawline&120&300&500&320&2&", "drawline&600&200&700&500&6&",
                                 "drawtext&Rauch&400&400&460&380&3&",
                                 "drawtext&Flash&700&100&760&120&5&", "set_pointer&1&1&"})
            op_->Write(plan);
        ASSERT_TRUE(op_->Receives("set_pointer&1&1&"));
        older_ = std::make_unique<test::OlderCopy>(Port(), "Cleo");
        ASSERT_TRUE(WaitFor([&] { return older_->state.scene.Pointer().has_value(); }));
        ASSERT_EQ(Texts(older_->state.scene), "Rauch&400&400&460&380&3&Flash&700&100&760&120&5&");
    }
    // The host's lists, as the operator asks for them.
    std::string HostList(const char* ask, const QByteArray& answer) {
        op_->Forget();
        op_->Write(ask);
        if (!WaitFor([&] { return op_->Received().contains(answer); }))
            return "<no answer>";
        QByteArray list = op_->Received().mid(op_->Received().indexOf(answer) + answer.size());
        return list.toStdString();
    }
    bool OlderShows(const std::string& lines, const std::string& texts) {
        return WaitFor([&] {
            return Lines(older_->state.scene) == lines && Texts(older_->state.scene) == texts;
        });
    }

    test::RawPeer* op_ = nullptr;
    std::unique_ptr<test::OlderCopy> older_;
};

TEST_F(HostProcessEditsTest, AnOlderCopyEndsWithTheSameBoardAfterASequenceOfEdits) {
    // One at a time: a recolour, a drag of the end, a deletion of a marker.
    op_->Write("edit_line&1&120&300&500&320&2&120&300&500&320&4&");
    ASSERT_TRUE(op_->Receives("edit_line&1&120&300&500&320&4&"));
    op_->Write("edit_line&1&120&300&500&320&4&120&300&540&360&4&");
    op_->Write("delete_text&0&Rauch&400&400&460&380&3&");
    ASSERT_TRUE(op_->Receives("delete_text&0&"));
    const std::string lines = "100&100&300&120&1&120&300&540&360&4&600&200&700&500&6&";
    const std::string texts = "Flash&700&100&760&120&5&";
    EXPECT_TRUE(OlderShows(lines, texts))
        << Lines(older_->state.scene) << " / " << Texts(older_->state.scene);

    // Several in one write, and an undo as the request that reverses one of them: the older
    // copy's lists come once, read by read.
    op_->Write(
        "insert_text&0&Rauch&400&400&460&380&3&"
        "delete_line&0&100&100&300&120&1&"
        "insert_line&2&10&10&20&20&5&"
        "edit_text&1&Flash&700&100&760&120&5&Flash B&700&100&760&120&5&");
    const std::string batchLines = "120&300&540&360&4&600&200&700&500&6&10&10&20&20&5&";
    const std::string batchTexts = "Rauch&400&400&460&380&3&Flash B&700&100&760&120&5&";
    EXPECT_EQ(HostList("get_lineslist&", "send_lineslist&"), batchLines);
    EXPECT_TRUE(OlderShows(batchLines, batchTexts))
        << Lines(older_->state.scene) << " / " << Texts(older_->state.scene);
    for (const std::string& read : older_->reads) {
        EXPECT_FALSE(read.starts_with("edit_") || read.starts_with("delete_") ||
                     read.starts_with("insert_") || read.starts_with("hello&"))
            << read;
    }
}

// What a raw peer sends that names nothing, lies out of range, names a changed entry, floods,
// or comes without the edit right: ignored, lists intact, every board alike.
TEST_F(HostProcessEditsTest, BadEditsLeaveEveryBoardAsItWas) {
    test::RawPeer guest(Port());
    ASSERT_TRUE(guest.Join("Gast"));
    ASSERT_TRUE(guest.Send("delete_line&0&100&100&300&120&1&"));  // Role none
    QByteArray flood;
    for (int i = 0; i < 500; ++i)
        flood += "edit_line&0&100&100&300&120&" + QByteArray(i % 2 ? "2" : "1") +
                 "&100&100&300&120&" + QByteArray(i % 2 ? "1" : "2") + "&";
    for (const char* bad :
         {"edit_line&7&1&1&1&1&1&2&2&2&2&2&", "delete_line&-1&100&100&300&120&1&",
          "delete_text&0&rauch&400&400&460&380&3&", "edit_line&0&100&100&300&121&1&1&1&1&1&1&",
          "insert_line&9&1&1&1&1&1&", "edit_line&x&", "delete_text&&&&&&&&&"})
        op_->Write(bad);
    op_->Write(flood);  // 64 a second are taken; the count is even either way
    const std::string lines = "100&100&300&120&1&120&300&500&320&2&600&200&700&500&6&";
    const std::string texts = "Rauch&400&400&460&380&3&Flash&700&100&760&120&5&";
    EXPECT_EQ(HostList("get_textlist&", "send_textlist&"), texts);
    const std::string host = HostList("get_lineslist&", "send_lineslist&");
    EXPECT_TRUE(host == lines || host == "100&100&300&120&2&120&300&500&320&2&600&200&700&500&6&")
        << host;
    EXPECT_TRUE(OlderShows(host, texts)) << Lines(older_->state.scene);
}

}  // namespace
}  // namespace kartoplan
