// The hosting window serves the pictures of its two scenario folders and its picture cache to a
// participant that asks, the user's pool before the installed folder, the cache last.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "map/ui/map_view.h"
#include "pictures/picture_transfer.h"
#include "support/program_copy.h"
#include "support/raw_peer.h"
#include "support/user_data_folder.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Answer(const QByteArray& name, const QByteArray& file) {
    const std::string bytes = file.toStdString();
    return QByteArray::fromStdString(
        SendPictureMessage(name.toStdString(), Sha256Hex(bytes), EncodeBase64(bytes)));
}

TEST(HostingWindowPicturesTest, ServesThePoolBeforeTheInstalledFolderAndTheCacheLast) {
    const test::UserDataFolder data;  // before the copy, which finds its folders when made
    test::Copy host;
    ASSERT_TRUE(QDir().mkpath(data.Pool()));
    const QByteArray installed = ReadAll(AppFolder() + QStringLiteral("Szenarios/de_dust.jpg"));
    const QByteArray installedTraining =
        ReadAll(AppFolder() + QStringLiteral("Szenarios/training.jpg"));
    ASSERT_FALSE(installed.isEmpty());
    ASSERT_NE(installedTraining, installed);
    // The pool's "training" is another picture than the installed one of that name.
    QFile pool(data.Pool() + QStringLiteral("training.jpg"));
    ASSERT_TRUE(pool.open(QIODevice::WriteOnly) && pool.write(installed) == installed.size());
    pool.close();
    // A received "de_dust" stays hidden; a received picture of a name of its own is served.
    ASSERT_TRUE(QDir().mkpath(data.Cache()));
    for (const char* name : {"de_dust.jpg", "empfangen.jpg"}) {
        QFile cached(data.Cache() + QLatin1String(name));
        ASSERT_TRUE(cached.open(QIODevice::WriteOnly) &&
                    cached.write(installedTraining) == installedTraining.size());
    }

    host.session.HostOnPort(
        {QStringLiteral("Planung"), {}, QStringLiteral("Anna"), QStringLiteral("0")}, 0);
    ASSERT_TRUE(test::WaitFor([&] { return host.Users() == QStringList{"@Anna"}; }));
    test::RawPeer peer(host.session.Session().Port());
    ASSERT_TRUE(peer.Join("Bert"));
    ASSERT_TRUE(peer.Send("get_picture&de_dust&"));
    EXPECT_TRUE(peer.ReceivesLast(Answer("de_dust", installed)));
    ASSERT_TRUE(peer.Send("get_picture&training&"));
    EXPECT_TRUE(peer.ReceivesLast(Answer("training", installed)));
    ASSERT_TRUE(peer.Send("get_picture&empfangen&"));
    EXPECT_TRUE(peer.ReceivesLast(Answer("empfangen", installedTraining)));
    ASSERT_TRUE(peer.Send("get_picture&de_aztec&"));
    EXPECT_TRUE(peer.ReceivesLast("send_picture&de_aztec&&&"));
}

}  // namespace
}  // namespace kartoplan
