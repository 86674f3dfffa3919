#pragma once
// A round as an animated GIF (--export-gif, "Plan exportieren..."): the map with a caption strip
// beneath it naming the phase and its round time; each phase held 2 s, the glides between them
// at 15 frames a second over half a second: the positions and the pointer glide, the lines and
// text markers that come and go fade as a dissolve by rows (GlidePictures), so that each of
// their pixels is stored once; then it starts again. Every frame after the first holds only the
// rectangle that changed, its unchanged pixels transparent. The frames of one glide and the
// phase it ends in share a palette (median cut, ColourPalette) made once from all their changed
// pixels, each frame carrying it as its own.

#include <QByteArray>
#include <cstddef>
#include <optional>

#include "map/ui/round_pictures.h"

namespace kartoplan {

inline constexpr int kGifHoldCentiseconds = 200;
inline constexpr int kGifGlideFrames = 7;  // between two held phases: 0.5 s at 15 a second
inline constexpr int kGifCaptionHeight = 24;

// At most this many bytes a phase, 3 × the scenario JPEG's size: a round whose glides would pass
// it (each change touching most of the map) is made again with its phases held, without glides.
std::size_t GifBoundBytes(std::size_t jpegBytes, std::size_t phases);

// None when the encoder failed (out of memory).
std::optional<QByteArray> RoundGif(const Round& round, const RoundPictures& pictures,
                                   std::size_t maxBytes);

}  // namespace kartoplan
