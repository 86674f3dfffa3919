#include "platform/net/session_finder.h"

#include <QNetworkDatagram>
#include <QRandomGenerator>

#include "session/discovery.h"

namespace kartoplan {
namespace {

// Answers read in one turn of the event loop; the rest wait for the next.
constexpr int kDatagramsPerTurn = 64;

}  // namespace

SessionFinder::SessionFinder(const Clock& clock, DiscoveryTarget target, QObject* parent)
    : QObject(parent), clock_(clock), target_(std::move(target)) {
    queryTimer_.setInterval(kQueryIntervalMs);
    connect(&queryTimer_, &QTimer::timeout, this, &SessionFinder::Ask);
    connect(&socket_, &QUdpSocket::readyRead, this, &SessionFinder::ReadPending);
}

void SessionFinder::Start() {
    if (target_.address.isNull() || queryTimer_.isActive())
        return;
    if (!socket_.bind(QHostAddress::AnyIPv4, 0))
        return;
    // Unguessable, so that an answer from someone who did not see the query is dropped.
    nonce_ = FormatDiscoveryNonce(QRandomGenerator::system()->generate64());
    queryTimer_.start();
    Ask();
}

void SessionFinder::Stop() {
    queryTimer_.stop();
    socket_.close();
    if (!found_.Entries().empty()) {
        found_.Clear();
        emit EntriesChanged();
    }
}

void SessionFinder::Ask() {
    const std::string query = MakeDiscoveryQuery(nonce_);
    // A failed send is tried again with the next round.
    socket_.writeDatagram(query.data(), static_cast<qint64>(query.size()), target_.address,
                          target_.port);
    if (found_.ForgetSilent(clock_.MonotonicMs()))
        emit EntriesChanged();
}

void SessionFinder::ReadPending() {
    bool changed = false;
    for (int i = 0; i < kDatagramsPerTurn && socket_.hasPendingDatagrams(); ++i) {
        const QNetworkDatagram datagram = socket_.receiveDatagram(kMaxDiscoveryDatagram + 1);
        bool isIpv4 = false;
        const quint32 sender = datagram.senderAddress().toIPv4Address(&isIpv4);
        if (!isIpv4)
            continue;
        const QByteArray& bytes = datagram.data();
        changed |= found_.Note(QHostAddress(sender).toString().toStdString(),
                               std::string_view(bytes.constData(), bytes.size()), nonce_,
                               clock_.MonotonicMs());
    }
    if (changed)
        emit EntriesChanged();
}

}  // namespace kartoplan
