#pragma once
// Shows the client's round on the window: the phase strip (titles, times, small pictures, the
// current phase's note), the round time over the map, and the glide on the map when another
// phase is shown. It only shows; the commands go through PhaseActions.

#include <QImage>
#include <QObject>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "map/client_round.h"
#include "map/ui/board_picture.h"
#include "map/ui/phase_pictures.h"

namespace kartoplan {

class MapArea;
class MapView;
class PhaseStrip;

class RoundPresenter final : public QObject, public RoundListener {
    Q_OBJECT
  public:
    RoundPresenter(const ClientRound& round, const ClientScene& scene, MapView& view, MapArea& area,
                   PhaseStrip& strip, QObject* parent = nullptr);

    // "Phasen animieren".
    void SetAnimate(bool animate) { animate_ = animate; }
    // What the pictures show, as the map does.
    void SetShowSettings(ShowSettings show);
    // The map shows a board: the strip and the round time show with it. While more of the
    // board is on its way (filling: a join's lists follow its scenario), the current phase's
    // picture waits for it, instead of being taken at the strip's first refresh.
    void SetBoardShown(bool shown, bool filling);
    // "Eigene Ansicht": the phase looked at is marked and its time and note show, not the
    // current one's; none: the live view.
    void SetLookedAt(std::optional<std::size_t> looked);

    void RoundChanged() override;
    void PhaseLeaving() override;
    // The board on the view changed: its small picture follows a moment later.
    void BoardChanged();

  signals:
    // The round changed (its phases, their order, fields or the current one).
    void RoundShown();

  private:
    void Refresh();
    void TakeLivePicture();
    void DrawNextPicture();

    const ClientRound& round_;
    const ClientScene& scene_;
    MapView& view_;
    MapArea& area_;
    PhaseStrip& strip_;
    PhasePictures pictures_;
    ShowSettings show_;
    bool animate_ = true;
    bool boardShown_ = false;
    std::optional<std::size_t> looked_;
    // The phase leaving the view, until the round says which one came.
    struct Leaving {
        std::size_t index;
        Plan markers;  // its positions and pointer
        QImage picture;
        QImage small;
    };
    std::optional<Leaving> leaving_;
    // The key of each phase's board at the last refresh (the current phase's unused), and of
    // the phase that came in the change since: its kept picture stands for the view's.
    std::vector<std::uint64_t> keys_;
    std::optional<std::uint64_t> arrived_;
    QImage liveSmall_;                  // the current phase's picture as last taken from the view
    bool pictureFollows_ = false;       // the board showed while filling: livePicture_ takes it
    std::vector<std::size_t> undrawn_;  // phases whose pictures are still to be drawn
    QTimer refresh_;
    QTimer livePicture_;
    QTimer drawing_;
};

}  // namespace kartoplan
