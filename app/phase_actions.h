#pragma once
// Every command on the phases of the round goes through here, from the strip, the menu
// "Phasen" and the keys: it edits the client's round and runs "Abspielen". Any command stops a
// running play. In a session the host is to decide instead; that branch belongs here too.

#include <QObject>
#include <QTimer>
#include <cstddef>
#include <optional>
#include <string>

#include "map/client_round.h"

namespace kartoplan {

class PhaseActions final : public QObject {
    Q_OBJECT
  public:
    explicit PhaseActions(ClientRound& round, QObject* parent = nullptr);

    const ClientRound& Round() const { return round_; }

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
    // either has none. Stop: also any command above, or the user's hand on the board.
    void Play();
    void Stop();
    bool Playing() const { return playing_; }

  signals:
    void PlayingChanged(bool playing);

  private:
    void HoldCurrent();
    void PlayStep();

    ClientRound& round_;
    QTimer play_;
    bool playing_ = false;
};

}  // namespace kartoplan
