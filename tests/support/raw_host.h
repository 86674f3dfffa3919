#pragma once
// A host speaking the protocol on a raw socket, as a host built elsewhere (or a hostile one)
// would: it greets every connection and answers each request whose command word it knows
// with the bytes the test gave, in one write each.
#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <map>
#include <string>

#include "protocol/message_codec.h"
#include "protocol/message_framer.h"

namespace kartoplan::test {

class RawHost {
  public:
    // The reply to a request, by its command word; nothing is sent for words not listed.
    std::map<std::string, QByteArray, std::less<>> replies;
    std::vector<std::string> requests;  // every request received, in order

    RawHost() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            client_ = server_.nextPendingConnection();
            QObject::connect(client_, &QTcpSocket::readyRead, [this] { Read(); });
            client_->write("auth_beta4&");
        });
    }
    quint16 Port() const { return server_.serverPort(); }
    void Write(const QByteArray& bytes) {
        if (client_ != nullptr)
            client_->write(bytes);
    }
    // The usual answers of a session "S" with one scenario and the given user list.
    void AnswerJoin(const QByteArray& name, const QByteArray& userList,
                    const QByteArray& scenario = "de_dust") {
        replies["auth_beta4"] = "session&S&" + name + "&";
        replies["enter"] = "enter&[01.01.2027 20:00:00] ** " + name + " hat die Session betreten.";
        replies["get_userlist"] = "send_userlist&" + userList;
        replies["get_scene"] = "set_scene&" + scenario;
        replies["get_objectlist"] = "send_objectlist&";
        replies["get_lineslist"] = "send_lineslist&";
        replies["get_textlist"] = "send_textlist&";
    }

  private:
    void Read() {
        const QByteArray bytes = client_->readAll();
        const bool withinLimit = framer_.Feed(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), 0,
            [this](std::string_view message) {
                requests.emplace_back(message);
                const auto found = replies.find(SplitCommand(message).command);
                if (found != replies.end())
                    client_->write(found->second);
            });
        // As a host would: a client that sends more than the framer holds is dropped.
        if (!withinLimit)
            client_->abort();
    }

    QTcpServer server_;
    QTcpSocket* client_ = nullptr;
    MessageFramer framer_{Direction::ToHost, std::size_t{1} << 20};
};

}  // namespace kartoplan::test
