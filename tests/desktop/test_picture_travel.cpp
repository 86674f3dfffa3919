// Two program copies in one process with pools of their own: the hosting copy has a scenario
// the joining one lacks; loading it makes the picture travel through the real host, and the
// joiner shows it to the pixel like the host and keeps it in its picture cache, not its pool,
// where a rejoin finds it without asking again.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <optional>

#include "app/session_window.h"
#include "pictures/transfer_encoding.h"
#include "platform/ui/ui_fonts.h"
#include "support/controls.h"
#include "support/jpeg_writer.h"
#include "support/map_probe.h"
#include "support/program_copy.h"
#include "support/user_data_folder.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

// Runs a hosting and a joining program copy against each other over a real local connection and
// follows one picture from the host's pool to the joiner's screen, pool and trace. The pools
// differ in the one file that SetUp writes for the host. The test waits for each stage before it
// starts the next: users listed, host recognised, scenario and picture shown. A third copy with an
// empty pool then replays the trace, which leaves the trace as the source of its picture.
const QString kPassword = QStringLiteral("geheim");

// Encodes a board of 32 x 24 pixel fields, 28 by 28 of them on 896 x 672. The result has to be the
// same on each call, because one call writes the host's file and another is compared with what the
// joiner stored.
QByteArray Stripes() {
    const auto bytes = test::EncodeJpeg(896, 672, [](int x, int y) {
        return static_cast<uint32_t>(((x / 32 + y / 24) % 2) ? 0x2040C0 : 0xE0C020);
    });
    // QByteArray copies the bytes here, so the local buffer may go out of scope.
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

// A file that cannot be opened gives an empty array, which differs from the encoded picture and so
// fails the comparison.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PictureTravelTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { InstallUiFonts(); }

    void SetUp() override {
        hostData_ = std::make_unique<test::UserDataFolder>();
        hostPool_ = hostData_->Pool();
        ASSERT_TRUE(QDir().mkpath(hostPool_));
        QFile file(hostPool_ + QStringLiteral("de_kugel.jpg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Stripes());
        file.close();
        host_ = std::make_unique<test::Copy>();
        guestData_ = std::make_unique<test::UserDataFolder>();
        guestPool_ = guestData_->Pool();
        guestCache_ = guestData_->Cache();
        guest_ = std::make_unique<test::Copy>();
    }
    void TearDown() override {
        guest_.reset();
        host_.reset();
        guestData_.reset();
        hostData_.reset();
    }

    std::unique_ptr<test::UserDataFolder> hostData_;
    std::unique_ptr<test::UserDataFolder> guestData_;
    QString hostPool_;
    QString guestPool_;
    QString guestCache_;
    std::unique_ptr<test::Copy> host_;
    std::unique_ptr<test::Copy> guest_;
};

// The joiner records a LogTrace meanwhile: a copy with an empty pool replays it with the
// picture, for that replay only.
TEST_F(PictureTravelTest, TheJoinerGetsTheHostsPictureAndShowsItLikeTheHost) {
    QTemporaryDir traces;
    const std::string trace =
        QFile::encodeName(traces.filePath(QStringLiteral("k.ltr"))).toStdString();
    guest_->session.SetTracePathDialogs([&](QWidget*) { return std::optional(trace); }, {});
    host_->session.HostOnPort(
        {QStringLiteral("Planung"), kPassword, QStringLiteral("Anna"), QStringLiteral("0")}, 0);
    ASSERT_TRUE(test::WaitFor([&] { return host_->Users() == QStringList{"@Anna"}; }));
    const quint16 port = host_->session.Session().Port();
    guest_->session.JoinWith(
        {QStringLiteral("localhost"), QString::number(port), kPassword, QStringLiteral("Bert")});
    ASSERT_TRUE(test::WaitFor([&] {
        return guest_->Users() == QStringList{"@Anna", "Bert"} &&
               guest_->session.State().host.kind == HostFeatures::Kind::Ours &&
               host_->session.State().host.kind == HostFeatures::Kind::Ours;
    }));
    ASSERT_FALSE(QFile::exists(guestPool_ + QStringLiteral("de_kugel.jpg")));
    guest_->window.Command(CommandId::StartLog)->trigger();

    host_->session.LoadSceneFile(hostPool_ + QStringLiteral("de_kugel.jpg"));
    ASSERT_TRUE(test::WaitFor([&] {
        return guest_->session.State().scene.Scenario() == "de_kugel" &&
               test::PictureShown(guest_->session.Map()) &&
               test::PictureShown(host_->session.Map()) &&
               test::Find<QLabel>(guest_->session.Map(), "pictureProgress")->isHidden();
    }));
    EXPECT_TRUE(guest_->Logged(QStringLiteral("** Szenario \"de_kugel\" vom Host übernommen.")));
    EXPECT_FALSE(guest_->Logged(QStringLiteral("Szenario-Datei nicht gefunden")));
    EXPECT_EQ(guest_->MapPixels(), host_->MapPixels());
    EXPECT_EQ(ReadFile(guestCache_ + QStringLiteral("de_kugel.jpg")), Stripes());
    EXPECT_FALSE(QFile::exists(guestPool_ + QStringLiteral("de_kugel.jpg")));
    guest_->window.Command(CommandId::StopLog)->trigger();
    const QImage shown = guest_->MapPixels();

    // The joiner starts anew (its folders are still the environment's) and joins again.
    guest_->window.mnQuitSessionClick();
    ASSERT_TRUE(test::WaitFor([&] { return !guest_->session.ClientActive(); }));
    guest_ = std::make_unique<test::Copy>();
    guest_->session.JoinWith(
        {QStringLiteral("localhost"), QString::number(port), kPassword, QStringLiteral("Bert")});
    ASSERT_TRUE(test::WaitFor([&] {
        return guest_->session.State().scene.Scenario() == "de_kugel" &&
               test::PictureShown(guest_->session.Map()) &&
               guest_->Users() == QStringList{"@Anna", "Bert"};
    }));
    // A picture from the host is shown only with the line that says so.
    EXPECT_FALSE(guest_->Logged(QStringLiteral("vom Host übernommen")));
    EXPECT_EQ(guest_->MapPixels(), shown);

    test::UserDataFolder emptyData;
    test::Copy viewer;
    viewer.session.SetTracePathDialogs({}, [&](QWidget*) { return std::optional(trace); });
    // The replay runs inside the command; its pauses run what waits on a 0 ms timer.
    std::optional<QImage> replayed;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!replayed && viewer.session.State().scene.Scenario() == "de_kugel" &&
            test::PictureShown(viewer.session.Map()))
            replayed = viewer.MapPixels();
    });
    probe.start(0);
    viewer.window.Command(CommandId::OpenLog)->trigger();
    probe.stop();
    ASSERT_TRUE(replayed);
    EXPECT_EQ(*replayed, shown);
    EXPECT_TRUE(viewer.Logged(QStringLiteral("aus der Aufzeichnung gezeigt")));
    EXPECT_FALSE(QFile::exists(emptyData.Pool() + QStringLiteral("de_kugel.jpg")));
}

// The facts beside the host's picture follow it: the joiner, which has none, asks once the
// picture is shown and keeps them beside the received picture.
TEST_F(PictureTravelTest, TheFactsBesideTheHostsPictureFollowIt) {
    const QByteArray sha = QByteArray::fromStdString(Sha256Hex(Stripes().toStdString()));
    const QByteArray kmap = "KARTOPLAN-MAP 1\r\npicture " + sha + "&\r\nscale 2.5&\r\n";
    QFile file(hostPool_ + QStringLiteral("de_kugel.kmap"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(kmap) == kmap.size());
    file.close();
    host_->session.HostOnPort(
        {QStringLiteral("Planung"), kPassword, QStringLiteral("Anna"), QStringLiteral("0")}, 0);
    ASSERT_TRUE(test::WaitFor([&] { return host_->Users() == QStringList{"@Anna"}; }));
    guest_->session.JoinWith({QStringLiteral("localhost"),
                              QString::number(host_->session.Session().Port()), kPassword,
                              QStringLiteral("Bert")});
    ASSERT_TRUE(test::WaitFor([&] {
        return guest_->Users() == QStringList{"@Anna", "Bert"} &&
               guest_->session.State().host.kind == HostFeatures::Kind::Ours;
    }));
    host_->session.LoadSceneFile(hostPool_ + QStringLiteral("de_kugel.jpg"));
    ASSERT_TRUE(test::WaitFor([&] { return guest_->session.State().facts.has_value(); }));
    EXPECT_EQ(guest_->session.State().facts->scale, 2.5);
    EXPECT_EQ(ReadFile(guestCache_ + QStringLiteral("de_kugel.kmap")), kmap);
    EXPECT_FALSE(QFile::exists(guestPool_ + QStringLiteral("de_kugel.kmap")));
}

}  // namespace
}  // namespace kartoplan
