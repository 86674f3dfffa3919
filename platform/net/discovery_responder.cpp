#include "platform/net/discovery_responder.h"

#include <QNetworkDatagram>

namespace kartoplan {
namespace {

// Datagrams handled in one turn of the event loop; the rest wait for the next.
constexpr int kDatagramsPerTurn = 64;

}  // namespace

DiscoveryResponder::DiscoveryResponder(const Clock& clock, std::function<SessionAdvert()> advert,
                                       QObject* parent)
    : QObject(parent), answerer_(clock), advert_(std::move(advert)) {
    connect(&socket_, &QUdpSocket::readyRead, this, &DiscoveryResponder::ReadPending);
}

Result<void, QString> DiscoveryResponder::Start(const QHostAddress& address, quint16 port) {
    socket_.close();
    if (!socket_.bind(address, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        return Failed{socket_.errorString()};
    return {};
}

void DiscoveryResponder::ReadPending() {
    for (int i = 0; i < kDatagramsPerTurn && socket_.hasPendingDatagrams(); ++i) {
        // One byte more than a query may have tells a longer datagram, which is none.
        const QNetworkDatagram datagram = socket_.receiveDatagram(kMaxDiscoveryDatagram + 1);
        bool isIpv4 = false;
        const quint32 sender = datagram.senderAddress().toIPv4Address(&isIpv4);
        // Senders without an IPv4 form are skipped, as are datagrams without a known port, which
        // Qt reports as -1.
        if (!isIpv4 || datagram.senderPort() <= 0)
            continue;
        // The view passed to AnswerTo points into these bytes, so they must live until it returns.
        // advert_ runs for every datagram that gets this far, answered or not.
        const QByteArray& bytes = datagram.data();
        const auto answer =
            answerer_.AnswerTo(std::string_view(bytes.constData(), bytes.size()),
                               QHostAddress(sender).toString().toStdString(), advert_());
        if (answer) {
            socket_.writeDatagram(answer->data(), static_cast<qint64>(answer->size()),
                                  datagram.senderAddress(),
                                  static_cast<quint16>(datagram.senderPort()));
        }
    }
}

}  // namespace kartoplan
