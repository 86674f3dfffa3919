#include "app/gif_export.h"

#include <gif_lib.h>

#include <QPainter>
#include <memory>
#include <vector>

#include "app/colour_palette.h"
#include "app/round_caption.h"
#include "map/ui/map_items.h"
#include "platform/ui/ui_fonts.h"

namespace kartoplan {
namespace {

constexpr int kTransparent = 255;  // the index no palette colour takes

int Append(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

struct Closer {
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};

// The caption strip beneath the map.
QImage CaptionStrip(const QString& caption) {
    QImage strip(kMapWidth, kGifCaptionHeight, QImage::Format_RGB32);
    strip.fill(Qt::black);
    QPainter painter(&strip);
    painter.setPen(Qt::white);
    painter.setFont(DocumentFont(11, true));
    painter.drawText(QRect(8, 0, kMapWidth - 16, kGifCaptionHeight),
                     Qt::AlignVCenter | Qt::AlignLeft, caption);
    return strip;
}

class GifWriter {
  public:
    explicit GifWriter(QByteArray& bytes) {
        int error = 0;
        gif_.reset(EGifOpen(&bytes, Append, &error));
        ok_ = gif_ && EGifPutScreenDesc(gif_.get(), kMapWidth, kMapHeight + kGifCaptionHeight, 8, 0,
                                        nullptr) == GIF_OK;
        // Played again and again.
        static const GifByteType kLoop[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        static const GifByteType kForever[] = {1, 0, 0};
        ok_ = ok_ && EGifPutExtensionLeader(gif_.get(), APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
              EGifPutExtensionBlock(gif_.get(), sizeof kLoop, kLoop) == GIF_OK &&
              EGifPutExtensionBlock(gif_.get(), sizeof kForever, kForever) == GIF_OK &&
              EGifPutExtensionTrailer(gif_.get()) == GIF_OK;
    }

    // The map above its caption, shown for `centiseconds`, stored as what changed against the
    // frame before.
    void Add(const QImage& map, const QImage& caption, int centiseconds) {
        if (!ok_)
            return;
        const bool first = previous_.empty();
        Gather(map, caption);
        QRect changed(0, 0, kWidth, kHeight);
        if (!first) {
            int left = kWidth, top = kHeight, right = -1, bottom = -1;
            for (int y = 0; y < kHeight; ++y) {
                const std::size_t row = static_cast<std::size_t>(y) * kWidth;
                uint8_t* differs = differs_.data() + row;
                const uint32_t* now = current_.data() + row;
                const uint32_t* before = previous_.data() + row;
                // Most rows of a glide's frame are those of the frame before.
                if (std::equal(now, now + kWidth, before)) {
                    std::fill(differs, differs + kWidth, uint8_t{0});
                    continue;
                }
                int rowLeft = kWidth, rowRight = -1;
                for (int x = 0; x < kWidth; ++x) {
                    differs[x] = ((now[x] ^ before[x]) & 0xFFFFFF) != 0;
                    if (differs[x]) {
                        rowLeft = std::min(rowLeft, x);
                        rowRight = x;
                    }
                }
                if (rowRight >= 0) {
                    left = std::min(left, rowLeft);
                    right = std::max(right, rowRight);
                    top = std::min(top, y);
                    bottom = y;
                }
            }
            // A frame like the one before still holds its time: one transparent pixel.
            changed =
                right < 0 ? QRect(0, 0, 1, 1) : QRect(QPoint(left, top), QPoint(right, bottom));
        }
        palette_.Make(current_, first ? std::span<const uint8_t>() : differs_, kTransparent);
        Put(changed, first, centiseconds);
        std::swap(previous_, current_);
    }

    bool Finish() {
        GifFileType* gif = gif_.release();
        int error = 0;
        const bool closed = gif && EGifCloseFile(gif, &error) == GIF_OK;
        return ok_ && closed;
    }

  private:
    static constexpr int kWidth = kMapWidth;
    static constexpr int kHeight = kMapHeight + kGifCaptionHeight;

    void Gather(const QImage& map, const QImage& caption) {
        current_.resize(static_cast<std::size_t>(kWidth) * kHeight);
        differs_.resize(current_.size(), 1);
        for (int y = 0; y < kHeight; ++y) {
            const QImage& from = y < kMapHeight ? map : caption;
            const auto* row = reinterpret_cast<const uint32_t*>(
                from.constScanLine(y < kMapHeight ? y : y - kMapHeight));
            std::copy(row, row + kWidth,
                      current_.begin() + static_cast<std::ptrdiff_t>(y) * kWidth);
        }
    }

    void Put(const QRect& changed, bool first, int centiseconds) {
        ColorMapObject* map = GifMakeMapObject(256, nullptr);
        if (!map) {
            ok_ = false;
            return;
        }
        const std::vector<uint32_t>& colours = palette_.Colours();
        for (int i = 0; i < 256; ++i) {
            const uint32_t colour = i < static_cast<int>(colours.size()) ? colours[i] : 0;
            map->Colors[i] = {static_cast<GifByteType>(colour >> 16),
                              static_cast<GifByteType>(colour >> 8),
                              static_cast<GifByteType>(colour)};
        }
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = centiseconds;
        control.TransparentColor = first ? NO_TRANSPARENT_COLOR : kTransparent;
        GifByteType extension[4];
        const auto length = EGifGCBToExtension(&control, extension);
        ok_ = EGifPutExtension(gif_.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length),
                               extension) == GIF_OK &&
              EGifPutImageDesc(gif_.get(), changed.left(), changed.top(), changed.width(),
                               changed.height(), false, map) == GIF_OK;
        GifFreeMapObject(map);
        std::vector<GifPixelType> line(static_cast<std::size_t>(changed.width()));
        for (int y = changed.top(); ok_ && y <= changed.bottom(); ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * kWidth;
            for (int x = changed.left(); x <= changed.right(); ++x) {
                const std::size_t i = row + x;
                line[static_cast<std::size_t>(x - changed.left())] =
                    differs_[i] ? palette_.IndexOf(current_[i]) : kTransparent;
            }
            ok_ = EGifPutLine(gif_.get(), line.data(), changed.width()) == GIF_OK;
        }
    }

    std::unique_ptr<GifFileType, Closer> gif_;
    std::vector<uint32_t> current_;
    std::vector<uint32_t> previous_;  // empty before the first frame
    std::vector<uint8_t> differs_;
    ColourPalette palette_;
    bool ok_ = false;
};

}  // namespace

std::optional<QByteArray> RoundGif(const Round& round, const RoundPictures& pictures) {
    QByteArray bytes;
    GifWriter writer(bytes);
    // The glide's frames fall every 1/15 s after the hold; their delays round 0.5 s to 47 cs,
    // the rest of the last interval being the next hold's start.
    static constexpr int kGlideDelays[kGifGlideFrames] = {7, 7, 6, 7, 7, 6, 7};
    for (std::size_t i = 0; i < round.phases.size(); ++i) {
        const QImage caption = CaptionStrip(PhaseCaption(round.phases[i], i));
        writer.Add(pictures.Phase(i), caption, kGifHoldCentiseconds);
        if (i + 1 == round.phases.size())
            break;
        const GlidePictures glide(pictures, round.phases[i].board, round.phases[i + 1].board);
        for (int k = 1; k <= kGifGlideFrames; ++k) {
            const double t = k / 7.5;
            writer.Add(glide.At(t, t < 0.5 ? 0 : 1), caption, kGlideDelays[k - 1]);
        }
    }
    if (!writer.Finish())
        return std::nullopt;
    return bytes;
}

}  // namespace kartoplan
