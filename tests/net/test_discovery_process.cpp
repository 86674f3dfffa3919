// kartoplan-host answering queries for sessions on the local network, as a black box: the
// built program on a free discovery port, asked over 127.0.0.1 only.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "session/discovery.h"
#include "support/discovery_asker.h"
#include "support/host_process.h"
#include "support/raw_peer.h"
#include "support/reserved_port.h"

namespace kartoplan {
namespace {

using test::DiscoveryAsker;

// An invalid datagram carries no data and gives the empty string, so a comparison with an expected
// answer fails and the flood test can tell that nothing came.
std::string Bytes(const QNetworkDatagram& datagram) {
    return datagram.data().toStdString();
}

// The inodes of the UDP sockets of the machine, from the kernel's table.
QSet<QString> UdpSocketInodes() {
    // Stays empty when the table cannot be read; UdpSocketsOf then counts 0. This table lists IPv4
    // sockets only.
    QSet<QString> inodes;
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly))
        return inodes;
    table.readLine();  // the heading
    while (!table.atEnd()) {
        const QStringList fields =
            QString::fromLatin1(table.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Split at runs of spaces, a row has the inode as its tenth field. Shorter rows are
        // skipped, which keeps the index in range.
        if (fields.size() > 9)
            inodes.insert(fields[9]);
    }
    return inodes;
}

// How many UDP sockets the process holds.
int UdpSocketsOf(const QProcess& process) {
    const QSet<QString> udp = UdpSocketInodes();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(process.processId()));
    int count = 0;
    // The links of sockets point to no existing file, and QDir lists such broken links only when
    // System is asked for.
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System)) {
        // Qt makes the target an absolute path, so only the part after the last slash is the
        // kernel's text. For "socket:[4711]", mid(8) leaves "4711]" and chopped(1) leaves "4711",
        // the form the inodes have in the table.
        const QString target = fd.symLinkTarget().section(QLatin1Char('/'), -1);
        if (target.startsWith(QLatin1String("socket:[")) && udp.contains(target.mid(8).chopped(1)))
            ++count;
    }
    return count;
}

class DiscoveryProcessTest : public ::testing::Test {
  protected:
    // Port 0 means that none could be reserved; the fatal assertion here keeps the test body from
    // running.
    void SetUp() override { ASSERT_NE(discoveryPort_, 0); }

    // Starts a host answering on the test's discovery port; returns its TCP port, or 0.
    quint16 StartHost(QStringList arguments = {}, const QByteArray& password = {}) {
        // Hosts stay in hosts_ in the order they were started, so hosts_[0] is the first one, and
        // they live until the test ends.
        auto& host = hosts_.emplace_back(std::make_unique<test::HostProcess>());
        QProcessEnvironment environment = host->processEnvironment();
        // Set even when the password is empty, so a value already in the environment is replaced.
        environment.insert(QStringLiteral("KARTOPLAN_SESSION_PASSWORD"),
                           QString::fromLatin1(password));
        host->setProcessEnvironment(environment);
        if (!arguments.contains(QStringLiteral("--no-discovery")))
            arguments << QStringLiteral("--discovery-port") << QString::number(discoveryPort_);
        return host->Start(arguments);
    }

    // The order of the members matters: discoveryPort_ is read from discovery_, and hosts_,
    // declared last, is destroyed first, while the port is still reserved.
    test::ReservedPort discovery_{test::ReservedPort::Protocol::Udp};
    quint16 discoveryPort_ = discovery_.Port();
    std::vector<std::unique_ptr<test::HostProcess>> hosts_;
};

TEST_F(DiscoveryProcessTest, AnswersWithTheSessionAsItIs) {
    const quint16 port =
        StartHost({QStringLiteral("--session"), QString::fromUtf8("K\xC3\xA4se")}, "geheim");
    ASSERT_NE(port, 0);
    DiscoveryAsker asker;
    asker.Ask(discoveryPort_);
    QNetworkDatagram answer = asker.NextAnswer();
    const std::string echo = std::string(DiscoveryAsker::kNonce) + "&";
    // The name went in as UTF-8 and comes back as Latin-1, with one byte E4 for the two bytes C3
    // A4. After the TCP port come the number of users, 1 for a password, 1 for TLS, and the nonce
    // of the query.
    EXPECT_EQ(Bytes(answer),
              "kartoplan_session&K\xE4se&" + std::to_string(port) + "&0&1&0&" + echo);
    EXPECT_EQ(answer.senderAddress(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(answer.senderPort(), discoveryPort_);

    test::RawPeer anna(port);
    ASSERT_TRUE(anna.Join("Anna", "geheim"));
    asker.Ask(discoveryPort_);
    EXPECT_EQ(Bytes(asker.NextAnswer()),
              "kartoplan_session&K\xE4se&" + std::to_string(port) + "&1&1&0&" + echo);
    // An earlier finder's query, padded with zero bytes, is answered as before.
    std::string earlier("kartoplan_discover&");
    earlier.resize(kMaxDiscoveryDatagram, '\0');
    // This query carries no nonce, so the answer ends after the TLS field.
    asker.Ask(discoveryPort_, earlier);
    EXPECT_EQ(Bytes(asker.NextAnswer()),
              "kartoplan_session&K\xE4se&" + std::to_string(port) + "&1&1&0&");
}

TEST_F(DiscoveryProcessTest, AHostServingTlsSaysSo) {
    QTemporaryDir state;
    const quint16 port = StartHost(
        {QStringLiteral("--tls-self-signed"), QStringLiteral("--state-dir"), state.path()});
    ASSERT_NE(port, 0);
    DiscoveryAsker asker;
    asker.Ask(discoveryPort_);
    // Without --session the default name is sent; the empty password gives 0 and TLS gives 1.
    EXPECT_EQ(Bytes(asker.NextAnswer()), "kartoplan_session&Tactical Ops Server&" +
                                             std::to_string(port) + "&0&0&1&" +
                                             std::string(DiscoveryAsker::kNonce) + "&");
}

TEST_F(DiscoveryProcessTest, IgnoresWhatIsNoFullQuery) {
    const quint16 port = StartHost();
    ASSERT_NE(port, 0);
    const std::string plain =
        "kartoplan_session&Tactical Ops Server&" + std::to_string(port) + "&0&0&0&";
    const std::string answer = plain + std::string(DiscoveryAsker::kNonce) + "&";
    // In order: the bare query word, a query one byte shorter than the answer without its nonce,
    // another kind of message, and one byte more than the largest datagram. With a five-digit
    // port, plain has 50 bytes, and the second entry has 19 + 30 = 49. In the last, replace swaps
    // 19 bytes for 19, so the length stays over the limit.
    const std::string ignored[] = {
        "kartoplan_discover&",
        std::string("kartoplan_discover&").append(plain.size() - 20, ' '),
        "auth_beta4&Anna&&",
        std::string(kMaxDiscoveryDatagram + 1, 'k').replace(0, 19, "kartoplan_discover&"),
    };
    int asker = 2;
    for (const auto& datagram : ignored) {
        // Each from its own address, followed by a full query: the full query's answer comes
        // first only when the host sent nothing for the datagram before it.
        DiscoveryAsker from(QHostAddress(QStringLiteral("127.0.0.%1").arg(asker++)));
        from.Ask(discoveryPort_, datagram);
        from.Ask(discoveryPort_);
        EXPECT_EQ(Bytes(from.NextAnswer()), answer) << datagram.substr(0, 30);
        // The answer above belongs to the full query; nothing may follow it, or the ignored
        // datagram was answered late.
        EXPECT_EQ(from.TakeAll(), 0);
    }
}

TEST_F(DiscoveryProcessTest, AnswersFourTimesASecondToOneAsker) {
    ASSERT_NE(StartHost(), 0);
    DiscoveryAsker flooding(QHostAddress(QStringLiteral("127.0.0.2")));
    DiscoveryAsker other(QHostAddress(QStringLiteral("127.0.0.3")));
    for (int i = 0; i < 10; ++i)
        flooding.Ask(discoveryPort_);
    // The host reads in order: once the other asker has its answer, the flood has had its own.
    other.Ask(discoveryPort_);
    ASSERT_FALSE(Bytes(other.NextAnswer()).empty());
    // The ten queries go out back to back, so four are answered and six dropped. The other asker's
    // answer shows that the limit is kept for each asker.
    EXPECT_EQ(flooding.TakeAll(), 4);
}

TEST_F(DiscoveryProcessTest, TwoHostsShareThePort) {
    const quint16 first = StartHost({QStringLiteral("--session"), QStringLiteral("Erste")});
    const quint16 second = StartHost({QStringLiteral("--session"), QStringLiteral("Zweite")});
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    // A host also starts when it cannot have the port, so only the socket count shows that both
    // really share it.
    EXPECT_EQ(UdpSocketsOf(*hosts_[0]), 1);
    EXPECT_EQ(UdpSocketsOf(*hosts_[1]), 1);

    // A query to one address reaches one of the sharers; once it is gone the other answers.
    DiscoveryAsker asker;
    asker.Ask(discoveryPort_);
    const auto answered = ParseDiscoveryAnswer(Bytes(asker.NextAnswer()), DiscoveryAsker::kNonce);
    ASSERT_TRUE(answered);
    ASSERT_TRUE(answered->port == first || answered->port == second);
    // Both answer from the same UDP port; the TCP port in the answer tells which host it was.
    const std::size_t gone = answered->port == first ? 0 : 1;
    hosts_[gone]->kill();
    // Once the process has ended its socket is closed, so the next query cannot be delivered to
    // it.
    ASSERT_TRUE(hosts_[gone]->waitForFinished(5000));

    asker.Ask(discoveryPort_);
    const auto other = ParseDiscoveryAnswer(Bytes(asker.NextAnswer()), DiscoveryAsker::kNonce);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->port, gone == 0 ? second : first);
    EXPECT_EQ(other->name, gone == 0 ? "Zweite" : "Erste");
}

TEST_F(DiscoveryProcessTest, APortTakenOnlyCostsTheListing) {
    // The reservation now keeps the port for itself, and the host cannot bind it.
    ASSERT_TRUE(discovery_.Unshare());
    const quint16 port = StartHost();
    ASSERT_NE(port, 0);
    QProcess& host = *hosts_[0];
    // canReadLine and readLine look at the current read channel, and the message goes to standard
    // error.
    host.setReadChannel(QProcess::StandardError);
    ASSERT_TRUE(test::WaitFor([&] { return host.canReadLine(); }));
    const QString line = QString::fromLocal8Bit(host.readLine());
    EXPECT_TRUE(line.startsWith(
        QStringLiteral("kartoplan-host: cannot answer on discovery port %1 (").arg(discoveryPort_)))
        << line.toStdString();
    // The reason between the parentheses is not compared, only the text on both sides of it.
    EXPECT_TRUE(
        line.endsWith(QStringLiteral("); the session is not listed on the local network\n")))
        << line.toStdString();
    test::RawPeer anna(port);
    EXPECT_TRUE(anna.Join("Anna"));
}

TEST_F(DiscoveryProcessTest, NoDiscoveryHoldsNoUdpSocket) {
    ASSERT_NE(StartHost({QStringLiteral("--no-discovery")}), 0);
    // The same count gives 1 for a listed host in TwoHostsShareThePort.
    EXPECT_EQ(UdpSocketsOf(*hosts_[0]), 0);
}

}  // namespace
}  // namespace kartoplan
