// kartoplan-host serving scenario pictures: from its --scenarios folders and from an
// operator's upload, and refusing what it must not serve, through the built program and raw
// peers on loopback.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "pictures/picture_transfer.h"
#include "protocol/greeting.h"
#include "support/host_process_case.h"
#include "support/progressive_jpeg.h"

namespace kartoplan {
namespace {

using Peer = test::RawPeer;

QByteArray Bytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}

// Gives an empty array when the file cannot be opened, which is also what happens if
// KARTOPLAN_SOURCE_DIR is unset and the path starts at the root. Both tests assert that it is not
// empty first, because PictureIn reports failure as an empty array too and the two would compare
// equal.
QByteArray ReadDust() {
    QFile file(qEnvironmentVariable("KARTOPLAN_SOURCE_DIR") + "/data/Szenarios/de_dust.jpg");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The picture in the answer a peer received last, checked against its own hash.
QByteArray PictureIn(const QByteArray& received, const QByteArray& name) {
    const QByteArray head = "send_picture&" + name + "&";
    const qsizetype start = received.lastIndexOf(head);
    if (start < 0)
        return {};
    // What follows the head is hash, Base64 text and a closing separator, so "H&B&" splits into
    // "H", "B" and "". An answer without a picture leaves "&&", which splits into three empty
    // fields; it passes the size check and fails at the hash, since the hex form of a SHA-256 is
    // never empty.
    const QList<QByteArray> fields = received.mid(start + head.size()).split('&');
    if (fields.size() < 2)
        return {};
    const auto file = DecodeBase64(fields[1].toStdString(), kMaxPictureBytes);
    if (!file || Sha256Hex(*file) != fields[0].toStdString())
        return {};
    return QByteArray::fromStdString(*file);
}

class HostPicturesProcessTest : public test::HostProcessCase {
  protected:
    // Starts the host with the operator "Op", who greeted as a copy of this program does, and
    // "Jo", who never greets.
    bool StartWithGreetedOperator() {
        return StartJoined({"Op", "Jo"}) && Joined(0).Send(Bytes(GreetingMessage())) &&
               Joined(0).Receives("hello&");
    }

    const QByteArray dust_ = ReadDust();
};

TEST_F(HostPicturesProcessTest, ServesAPictureOfItsScenarioFoldersByteForByte) {
    ASSERT_FALSE(dust_.isEmpty());
    QTemporaryDir empty, folder;
    ASSERT_TRUE(empty.isValid() && folder.isValid());
    QFile copy(folder.filePath(QStringLiteral("de_dust.jpg")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly) && copy.write(dust_) == dust_.size());
    copy.close();
    ASSERT_TRUE(StartJoined({"Anna", "Bob"}, {QStringLiteral("--scenarios"), empty.path(),
                                              QStringLiteral("--scenarios"), folder.path()}));
    Peer &asker = Joined(0), &original = Joined(1);
    ASSERT_TRUE(asker.Send("get_picture&de_dust&"));
    const std::string file = dust_.toStdString();
    ASSERT_TRUE(asker.ReceivesLast(
        Bytes(SendPictureMessage("de_dust", Sha256Hex(file), EncodeBase64(file)))));
    EXPECT_EQ(PictureIn(asker.Received(), "de_dust"), dust_);
    ASSERT_TRUE(asker.Send("get_picture&de_aztec&"));
    EXPECT_TRUE(asker.ReceivesLast("send_picture&de_aztec&&&"));

    // The other participant, which never asked, got none of it.
    ASSERT_TRUE(original.Send("get_userlist&"));
    ASSERT_TRUE(original.Receives("send_userlist&@Anna&Bob&"));
    EXPECT_FALSE(original.Received().contains("send_picture&"));
}

TEST_F(HostPicturesProcessTest, OperatorUploadIsServedToAnotherParticipant) {
    ASSERT_FALSE(dust_.isEmpty());
    ASSERT_TRUE(StartWithGreetedOperator());
    Peer &operatorPeer = Joined(0), &joiner = Joined(1);
    ASSERT_TRUE(joiner.Send("get_picture&Mein Platz&"));
    ASSERT_TRUE(joiner.ReceivesLast("send_picture&Mein Platz&&&"));

    const std::string file = dust_.toStdString();
    const QByteArray sha = Bytes(Sha256Hex(file));
    const QByteArray state = "picture_state&Mein Platz&" + sha + "&";
    ASSERT_TRUE(operatorPeer.Send("put_picture&Mein Platz&" + sha + "&" +
                                  QByteArray::number(dust_.size()) + "&"));
    ASSERT_TRUE(operatorPeer.Receives(state + "send&"));
    const std::string data = EncodeBase64(file);
    for (std::size_t at = 0; at < data.size(); at += kPicturePartChars) {
        ASSERT_TRUE(operatorPeer.Send("picture_part&Mein Platz&" +
                                      Bytes(data.substr(at, kPicturePartChars)) + "&"));
        const bool last = at + kPicturePartChars >= data.size();
        const auto received =
            QByteArray::number(static_cast<qulonglong>((at + kPicturePartChars) / 4 * 3));
        ASSERT_TRUE(operatorPeer.Receives(state + (last ? "stored" : received) + "&"));
    }

    // The same participant asked before and is not answered again; a newcomer is.
    Peer newcomer(Port());
    ASSERT_TRUE(newcomer.Join("Neu"));
    ASSERT_TRUE(newcomer.Send("get_picture&Mein Platz&"));
    ASSERT_TRUE(
        newcomer.ReceivesLast(Bytes(SendPictureMessage("Mein Platz", sha.toStdString(), data))));
    EXPECT_EQ(PictureIn(newcomer.Received(), "Mein Platz"), dust_);
    EXPECT_FALSE(joiner.Received().contains("picture_state&"));
}

QByteArray Bytes(const std::vector<unsigned char>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

// A shared map folder holding what no participant may get: the host's environment, files
// elsewhere, bytes that are no picture and pictures too costly to decode. Each request gets the
// answer for a picture the host does not have, and the host's log says which file it refused;
// a good picture of a folder after it is not served in its place.
TEST_F(HostPicturesProcessTest, ServesNothingButPicturesBeneathItsFolders) {
    ASSERT_FALSE(dust_.isEmpty());
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath(QStringLiteral("shared")) && dir.mkpath(QStringLiteral("later")));
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QString shared = root.filePath(QStringLiteral("shared/"));
    ASSERT_TRUE(write(root.filePath(QStringLiteral("outside.jpg")), dust_));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/environ"), shared + "env.jpg"));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("outside.jpg")), shared + "outside.jpg"));
    ASSERT_TRUE(write(shared + "text.jpg", "PASSWORD=secret\n"));
    ASSERT_TRUE(write(shared + "empty.jpg", {}));
    ASSERT_TRUE(write(shared + "large.jpg", dust_ + QByteArray(int(kMaxPictureBytes), '\0')));
    ASSERT_TRUE(write(shared + "bomb.jpg", Bytes(test::ProgressiveJpeg(4096, 4096, 500))));
    ASSERT_TRUE(write(shared + "slow.jpg", Bytes(test::ProgressiveJpeg(1792, 1344, 33))));
    const QStringList names = {"env", "outside", "text", "empty", "large", "bomb", "slow"};
    for (const QString& name : names)
        ASSERT_TRUE(write(root.filePath("later/" + name + ".jpg"), dust_));
    test::HostErrorLog log(process_);
    ASSERT_TRUE(
        StartJoined({"Anna"}, {QStringLiteral("--scenarios"), shared, QStringLiteral("--scenarios"),
                               root.filePath(QStringLiteral("later"))}));
    Peer& asker = Joined(0);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray wire = name.toUtf8();
        ASSERT_TRUE(asker.Send("get_picture&" + wire + "&"));
        EXPECT_TRUE(asker.ReceivesLast("send_picture&" + wire + "&&&"));
        EXPECT_TRUE(log.Shows("scenario picture " + (shared + name + ".jpg").toUtf8() + " "));
    }
}

// An operator's upload of a picture too costly to decode is bad, and nobody is served it.
TEST_F(HostPicturesProcessTest, RefusesAnUploadedBomb) {
    ASSERT_TRUE(StartWithGreetedOperator());
    Peer &operatorPeer = Joined(0), &joiner = Joined(1);

    const auto bomb = test::ProgressiveJpeg(4096, 4096, 500);
    const std::string file(bomb.begin(), bomb.end());
    const QByteArray sha = Bytes(Sha256Hex(file));
    ASSERT_TRUE(operatorPeer.Send("put_picture&Bombe&" + sha + "&" +
                                  QByteArray::number(static_cast<qulonglong>(file.size())) + "&"));
    ASSERT_TRUE(operatorPeer.Receives("picture_state&Bombe&" + sha + "&send&"));
    const std::string data = EncodeBase64(file);
    for (std::size_t at = 0; at < data.size(); at += kPicturePartChars)
        ASSERT_TRUE(operatorPeer.Send("picture_part&Bombe&" +
                                      Bytes(data.substr(at, kPicturePartChars)) + "&"));
    EXPECT_TRUE(operatorPeer.Receives("picture_state&Bombe&" + sha + "&bad&"));
    ASSERT_TRUE(joiner.Send("get_picture&Bombe&"));
    EXPECT_TRUE(joiner.ReceivesLast("send_picture&Bombe&&&"));
}

}  // namespace
}  // namespace kartoplan
