#pragma once
// One copy per user and display takes the join links and the files a later start is given:
// such a start hands its link or file to the copy that already runs, over a local socket, and
// ends. The socket lives in $XDG_RUNTIME_DIR, else in a folder of the user's own in the
// temporary folder; KARTOPLAN_INSTANCE_SOCKET names another (tests use their own). Both ends
// talk only to a peer of the same user: another user's socket, or another user's start, is
// never handed anything and hands nothing.
//
// The exchange is one line each way: "join LINK\n" or "open PATH\n" (UTF-8, at most
// kMaxHandoverLine bytes, the path absolute) and the answer "ok\n". The running copy reads at
// most that much and waits at most kHandoverSilenceMs for it; anything else closes the
// connection.

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace kartoplan {

inline constexpr int kMaxHandoverLine = 2048;
inline constexpr int kHandoverSilenceMs = 2000;
// Connections read at once; a flood of local connections costs no more.
inline constexpr int kMaxHandoverConnections = 4;

// The socket's name for this user and display; empty when no folder for it can be trusted
// ($XDG_RUNTIME_DIR unusable and the temporary folder's own folder not made, a link, another
// user's or open to others): then nothing is handed over, and refusal says why.
QString InstanceSocketName(QString* refusal = nullptr);

// What a start hands over.
enum class Handover { Link, File };

// True when a running copy of this user took the link or file; false when none answers, the
// one that answers belongs to another user, or the file's path does not fit in a line (this
// start then becomes a copy of its own). Blocks for at most a few seconds.
bool HandOver(const QString& socketName, Handover what, const QString& text);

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
    void FileReceived(const QString& path);

  private:
    void Accept();
    void Read(QLocalSocket* socket);

    QLocalServer* server_;
    int open_ = 0;
};

}  // namespace kartoplan
