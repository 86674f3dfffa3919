#pragma once
// The edits of the session window: the selection of a line or text marker on the map, and undo
// and redo of this user's own changes (EditHistory), for an editor whose host greeted with the
// feature "edit". The map tools send their requests through here, so the history hears of
// every change this user makes.

#include <QObject>
#include <QTimer>
#include <functional>
#include <string_view>

#include "map/edit_history.h"
#include "protocol/clock.h"
#include "session/client_state.h"

namespace kartoplan {

class ItemEditor;
class MapView;
class SessionController;
class TfrmMain;

class BoardEdits final : public QObject {
    Q_OBJECT
  public:
    // say: a line of the chat log.
    BoardEdits(TfrmMain& window, const ClientState& state, SessionController& session, MapView& map,
               const Clock& clock, std::function<void(std::string_view)> say,
               QObject* parent = nullptr);

    ItemEditor& Editor() { return *editor_; }
    // The host greeted with "edit": single items may be edited, undone and redone.
    bool HostEdits() const;
    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }

    // A request of the map tools or of the selection.
    void Send(std::string_view request);
    // Every message of the host, once the dispatcher applied it.
    void Applied(Command command, std::string_view message);
    void Undo();
    void Redo();
    // The local reset: a session's history ends with it.
    void Reset();

  signals:
    // What the commands' enabling reads may differ: the history, the selection, the host.
    void Changed();

  private:
    bool MayEdit() const;
    void WatchRelays();

    TfrmMain& window_;
    const ClientState& state_;
    SessionController& session_;
    const Clock& clock_;
    EditHistory history_;
    ItemEditor* editor_;
    QTimer relayWatch_;
};

}  // namespace kartoplan
