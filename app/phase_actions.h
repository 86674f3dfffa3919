#pragma once
// Every command on the phases of the round goes through here, from the strip, the menu
// "Phasen" and the keys: it edits the client's round and runs "Abspielen". Any command stops a
// running play. In a session whose host keeps phases (LivePhases::Active) each command is a
// request to the host instead, and the round changes with its relay.

#include <QObject>
#include <QTimer>
#include <cstddef>
#include <optional>
#include <string>

#include "map/client_round.h"

namespace kartoplan {

class LivePhases;

class PhaseActions final : public QObject {
    Q_OBJECT
  public:
    explicit PhaseActions(ClientRound& round, QObject* parent = nullptr);

    const ClientRound& Round() const { return round_; }
    // The session's requests, used while it is Active().
    void SetLive(LivePhases* live) { live_ = live; }
    // The phase on the screen: the one looked at on its own ("Eigene Ansicht"), else the
    // current one.
    std::size_t Viewed() const;

    // Each false when the round refused (no such phase, a bound reached, nothing to change).
    bool Show(std::size_t index);
    bool Previous();
    bool Next();
    // A copy of the current phase after it, which becomes current.
    bool Add();
    bool Remove(std::size_t index);
    bool Move(std::size_t from, std::size_t to);
    // Windows-1252, within the round's bounds.
    bool Rename(std::size_t index, std::string name);
    bool SetTime(std::size_t index, std::optional<int> roundSeconds);
    bool SetNote(std::size_t index, std::string note);

    // "Abspielen": from the current phase (from the first when the last is current) on to the
    // last, each held as long as the round clock runs to the next phase's time, 3 s where
    // either has none. In a session only the presenter plays, showing each phase for
    // everyone. Stop: also any command above, or the user's hand on the board.
    void Play();
    void Stop();
    bool Playing() const { return playing_; }

  signals:
    void PlayingChanged(bool playing);
    // In a session: a look of one's own began, went to another phase or ended.
    void ViewChanged();

  private:
    bool InSession() const;
    void Hold(std::size_t index);
    void PlayStep();

    ClientRound& round_;
    LivePhases* live_ = nullptr;
    // The phase a play shows now; in a session the relay follows the request.
    std::size_t playingAt_ = 0;
    QTimer play_;
    bool playing_ = false;
};

}  // namespace kartoplan
