#pragma once
// One copy per user and display takes the join links: a start that carries a link hands it to
// the copy that already runs, over a local socket, and ends. The socket's name comes from the
// user and the display; KARTOPLAN_INSTANCE_SOCKET overrides it (tests use their own).
//
// The exchange is one line each way: "join LINK\n" (UTF-8, at most kMaxHandoverLine bytes)
// and the answer "ok\n". The running copy reads at most that much and waits at most
// kHandoverSilenceMs for it; anything else closes the connection.

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace kartoplan {

inline constexpr int kMaxHandoverLine = 2048;
inline constexpr int kHandoverSilenceMs = 2000;
// Connections read at once; a flood of local connections costs no more.
inline constexpr int kMaxHandoverConnections = 4;

QString InstanceSocketName();

// True when a running copy took the link; false when none answers (this start then becomes
// the copy that shows the link). Blocks for at most a few seconds.
bool HandLinkOver(const QString& socketName, const QString& link);

class LinkReceiver : public QObject {
    Q_OBJECT
  public:
    explicit LinkReceiver(QObject* parent = nullptr);
    ~LinkReceiver() override;

    // Takes the name unless a running copy holds it; a name left behind by a copy that
    // crashed is taken over. False when this copy does not listen.
    bool Listen(const QString& socketName);

  signals:
    void LinkReceived(const QString& link);

  private:
    void Accept();
    void Read(QLocalSocket* socket);

    QLocalServer* server_;
    int open_ = 0;
};

}  // namespace kartoplan
