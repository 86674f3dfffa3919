// kartoplan-host serving a scenario's facts (NAME.kmap) from its --scenarios folders and from an
// operator's upload, only to copies that greeted with "facts", and refusing what it must not
// serve, through the built program and raw peers on loopback.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "map/scenario_facts.h"
#include "pictures/transfer_encoding.h"
#include "protocol/greeting.h"
#include "session/host_facts.h"
#include "support/host_process_case.h"

namespace kartoplan {
namespace {

using Peer = test::RawPeer;

QByteArray Bytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}

QByteArray ReadShipped(const QString& file) {
    QFile read(qEnvironmentVariable("KARTOPLAN_SOURCE_DIR") + "/data/Szenarios/" + file);
    return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The facts in the last send_facts of `name` a peer received, read for the picture `sha`.
std::optional<ScenarioFacts> FactsIn(const QByteArray& received, const QByteArray& name,
                                     const std::string& sha) {
    const QByteArray head = "send_facts&" + name + "&" + Bytes(sha) + "&";
    const qsizetype start = received.lastIndexOf(head);
    if (start < 0)
        return std::nullopt;
    const QByteArray data = received.mid(start + head.size()).split('&').value(0);
    const auto file = DecodeBase64(data.toStdString(), kMaxFactsFileBytes);
    if (!file)
        return std::nullopt;
    FactsRead read = ParseScenarioFacts(*file, sha);
    return read.Ok() ? std::optional(std::move(read.value())) : std::nullopt;
}

class HostFactsProcessTest : public test::HostProcessCase {
  protected:
    void SetUp() override {
        ASSERT_FALSE(picture_.isEmpty());
        ASSERT_FALSE(kmap_.isEmpty());
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(Write(folder_.filePath(QStringLiteral("de_dust.jpg")), picture_));
        ASSERT_TRUE(Write(folder_.filePath(QStringLiteral("de_dust.kmap")), kmap_));
    }
    // "Op" greets as this program does, "Alt" as a copy that knows no facts; "Jo" never greets.
    bool Start(QStringList arguments = {}) {
        arguments << QStringLiteral("--scenarios") << folder_.path();
        return StartJoined({"Op", "Alt", "Jo"}, arguments) && Greet(Joined(0), GreetingMessage()) &&
               Greet(Joined(1), "hello&plans,pictures,edit,phases&");
    }
    static bool Greet(Peer& peer, const std::string& greeting) {
        return peer.Send(Bytes(greeting)) && peer.Receives("hello&");
    }
    // Sends the messages, then waits until the host has answered all of them: it answers in
    // order, and the user list comes last.
    static bool Asks(Peer& peer, std::initializer_list<QByteArray> messages) {
        peer.Forget();
        for (const QByteArray& message : messages) {
            if (!peer.Send(message))
                return false;
        }
        return peer.Send("get_userlist&") && peer.Receives("send_userlist&");
    }
    QByteArray Request(const QByteArray& name) const {
        return "get_facts&" + name + "&" + Bytes(sha_) + "&";
    }

    QTemporaryDir folder_;
    const QByteArray picture_ = ReadShipped(QStringLiteral("de_dust.jpg"));
    const QByteArray kmap_ = ReadShipped(QStringLiteral("de_dust.kmap"));
    const std::string sha_ = Sha256Hex(picture_.toStdString());
};

TEST_F(HostFactsProcessTest, ServesTheFactsOfItsFoldersOnlyToCopiesThatGreetedWithFacts) {
    ASSERT_TRUE(Start());
    Peer &ours = Joined(0), &older = Joined(1), &original = Joined(2);
    const FactsRead shipped = ParseScenarioFacts(kmap_.toStdString(), sha_);
    ASSERT_TRUE(shipped.Ok());
    ASSERT_TRUE(shipped.value().scale.has_value());

    ASSERT_TRUE(Asks(ours, {Request("de_dust")}));
    EXPECT_EQ(FactsIn(ours.Received(), "de_dust", sha_), shipped.value());
    // Facts of another picture of that name, or of a scenario without facts: none, said so.
    const std::string other = Sha256Hex("another picture");
    ASSERT_TRUE(Asks(ours, {"get_facts&de_dust&" + Bytes(other) + "&", Request("de_aztec")}));
    EXPECT_TRUE(ours.Received().contains("send_facts&de_dust&" + Bytes(other) + "&&"));
    EXPECT_TRUE(ours.Received().contains("send_facts&de_aztec&" + Bytes(sha_) + "&&"));

    // Neither an older copy of ours nor one of the original program ever gets a facts message.
    for (Peer* peer : {&older, &original}) {
        ASSERT_TRUE(Asks(*peer, {Request("de_dust")}));
        EXPECT_FALSE(peer->Received().contains("send_facts&"));
        EXPECT_FALSE(peer->Received().contains("facts_state&"));
    }
}

// A shared map folder holding facts no participant may get: a link out of the folder, a file
// beyond the facts' limit, facts of another picture. Each request gets the answer for none,
// and the host's log says which file it refused.
TEST_F(HostFactsProcessTest, ServesNothingButFactsOfThePictureBeneathItsFolders) {
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    ASSERT_TRUE(Write(outside.filePath(QStringLiteral("elsewhere.kmap")), kmap_));
    const QString shared = folder_.filePath(QString());
    ASSERT_TRUE(
        QFile::link(outside.filePath(QStringLiteral("elsewhere.kmap")), shared + "/linked.kmap"));
    QByteArray large = kmap_;
    while (large.size() <= qsizetype(kMaxFactsFileBytes))
        large += "callout Weit&1&1&\r\n";
    ASSERT_TRUE(Write(shared + "/large.kmap", large));
    QByteArray other = kmap_;
    other.replace(Bytes(sha_), Bytes(Sha256Hex("another picture")));
    ASSERT_TRUE(Write(shared + "/other.kmap", other));

    test::HostErrorLog log(process_);
    ASSERT_TRUE(Start());
    Peer& ours = Joined(0);
    for (const QByteArray name : {"linked", "large", "other"}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(Asks(ours, {Request(name)}));
        EXPECT_TRUE(ours.Received().contains("send_facts&" + name + "&" + Bytes(sha_) + "&&"));
        EXPECT_TRUE(log.Shows("scenario facts " + (shared + "/" + name + ".kmap").toUtf8() + " "));
    }
}

// An operator's upload is served to the others; one that breaks the rules is refused, and one
// of anyone else, or of a copy without the feature, is ignored.
TEST_F(HostFactsProcessTest, ServesAnOperatorsUploadAndRefusesABadOne) {
    ASSERT_TRUE(Start());
    Peer &op = Joined(0), &older = Joined(1);
    const std::string file = kmap_.toStdString();
    const QByteArray put = "put_facts&Mein Platz&" + Bytes(sha_) + "&";
    const QByteArray state = "facts_state&Mein Platz&" + Bytes(sha_) + "&";

    Peer newcomer(Port());
    ASSERT_TRUE(newcomer.Join("Neu") && Greet(newcomer, GreetingMessage()));
    ASSERT_TRUE(Asks(older, {put + Bytes(EncodeBase64(file)) + "&"}));
    EXPECT_FALSE(older.Received().contains("facts_state&"));
    ASSERT_TRUE(Asks(newcomer, {put + Bytes(EncodeBase64(file)) + "&", Request("Mein Platz")}));
    EXPECT_FALSE(newcomer.Received().contains("facts_state&")) << "not an operator";
    EXPECT_TRUE(newcomer.Received().contains("send_facts&Mein Platz&" + Bytes(sha_) + "&&"));

    struct Case {
        const char* what;
        QByteArray data;
    };
    QByteArray otherPicture = kmap_;
    otherPicture.replace(Bytes(sha_), Bytes(Sha256Hex("another picture")));
    const std::string tooLarge(HostFacts::kMaxUploadedFactsBytes + 1, 'x');
    const Case bad[] = {
        {"no Base64", "not base64!"},
        {"empty", ""},
        {"no facts", Bytes(EncodeBase64("KARTOPLAN-MAP 1\r\nscale 4&\r\n"))},
        {"another picture", Bytes(EncodeBase64(otherPicture.toStdString()))},
        {"too large", Bytes(EncodeBase64(tooLarge))},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Asks(op, {put + c.data + "&"}));
        EXPECT_TRUE(op.Received().contains(state + "bad&"));
    }
    ASSERT_TRUE(Asks(op, {"put_facts&a/b&" + Bytes(sha_) + "&" + Bytes(EncodeBase64(file)) + "&"}));
    EXPECT_TRUE(op.Received().contains("facts_state&a/b&" + Bytes(sha_) + "&refused&"));

    ASSERT_TRUE(Asks(op, {put + Bytes(EncodeBase64(file)) + "&"}));
    EXPECT_TRUE(op.Received().contains(state + "stored&"));
    Peer later(Port());
    ASSERT_TRUE(later.Join("Spaet") && Greet(later, GreetingMessage()));
    ASSERT_TRUE(Asks(later, {Request("Mein Platz")}));
    EXPECT_EQ(FactsIn(later.Received(), "Mein Platz", sha_),
              ParseScenarioFacts(file, sha_).value());
}

}  // namespace
}  // namespace kartoplan
