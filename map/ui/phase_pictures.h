#pragma once
// The small pictures of the phases on the strip. A phase not on the view is drawn from its
// board once and kept while some phase holds that board (phases reordered, copied or shown in
// turn draw nothing again); the phase on the view is taken from the view itself, at most a few
// times a second while it is edited.

#include <QHash>
#include <QImage>
#include <cstdint>

#include "map/plan.h"
#include "map/ui/board_picture.h"

namespace kartoplan {

class PhasePictures {
  public:
    // The size every picture has; the strip shows it smaller, so it stays sharp on a dense
    // screen too.
    static QSize Size();

    // The same for equal boards, and all but always different for different ones.
    static std::uint64_t KeyOf(const Plan& board);
    // A small picture of a board at the map's size.
    static QImage Reduced(const QImage& board);

    // A kept picture, null when there is none for this board.
    QImage Kept(std::uint64_t key) const { return kept_.value(key); }
    void Keep(std::uint64_t key, QImage picture) { kept_.insert(key, std::move(picture)); }
    // Draws the board on the scenario's picture and keeps it.
    QImage Draw(std::uint64_t key, const Plan& board, const DecodedPicture& backdrop,
                ShowSettings show);
    // Drops every picture whose key is not among these.
    void KeepOnly(const QList<std::uint64_t>& keys);
    void Clear() { kept_.clear(); }

  private:
    QHash<std::uint64_t, QImage> kept_;
};

}  // namespace kartoplan
