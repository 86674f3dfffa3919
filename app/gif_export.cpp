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

// The map with the caption strip beneath it.
QImage Captioned(const QImage& map, const QString& caption) {
    QImage frame(kMapWidth, kMapHeight + kGifCaptionHeight, QImage::Format_RGB32);
    frame.fill(Qt::black);
    QPainter painter(&frame);
    painter.drawImage(0, 0, map);
    painter.setPen(Qt::white);
    painter.setFont(DocumentFont(11, true));
    painter.drawText(QRect(8, kMapHeight, kMapWidth - 16, kGifCaptionHeight),
                     Qt::AlignVCenter | Qt::AlignLeft, caption);
    return frame;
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

    // The frame shown for `centiseconds`, stored as what changed against the previous one.
    void Add(const QImage& frame, int centiseconds) {
        if (!ok_)
            return;
        const int width = frame.width();
        const int height = frame.height();
        QRect changed = previous_.isNull() ? frame.rect() : QRect();
        std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(frame.constScanLine(y));
            std::copy(row, row + width, pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
        }
        std::vector<uint8_t> differs(pixels.size(), 1);
        if (!previous_.isNull()) {
            int left = width, top = height, right = -1, bottom = -1;
            for (int y = 0; y < height; ++y) {
                const auto* before = reinterpret_cast<const uint32_t*>(previous_.constScanLine(y));
                for (int x = 0; x < width; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * width + x;
                    differs[i] = ((pixels[i] ^ before[x]) & 0xFFFFFF) != 0;
                    if (differs[i]) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            // A frame like the one before still holds its time: one transparent pixel.
            changed =
                right < 0 ? QRect(0, 0, 1, 1) : QRect(QPoint(left, top), QPoint(right, bottom));
        }
        const ColourPalette palette(pixels, differs, kTransparent);
        ColorMapObject* map = GifMakeMapObject(256, nullptr);
        if (!map) {
            ok_ = false;
            return;
        }
        for (int i = 0; i < 256; ++i) {
            const uint32_t colour =
                i < static_cast<int>(palette.Colours().size()) ? palette.Colours()[i] : 0;
            map->Colors[i] = {static_cast<GifByteType>(colour >> 16),
                              static_cast<GifByteType>(colour >> 8),
                              static_cast<GifByteType>(colour)};
        }
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = centiseconds;
        control.TransparentColor = previous_.isNull() ? NO_TRANSPARENT_COLOR : kTransparent;
        GifByteType extension[4];
        const auto length = EGifGCBToExtension(&control, extension);
        ok_ = EGifPutExtension(gif_.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length),
                               extension) == GIF_OK &&
              EGifPutImageDesc(gif_.get(), changed.left(), changed.top(), changed.width(),
                               changed.height(), false, map) == GIF_OK;
        GifFreeMapObject(map);
        std::vector<GifPixelType> line(static_cast<std::size_t>(changed.width()));
        for (int y = changed.top(); ok_ && y <= changed.bottom(); ++y) {
            for (int x = changed.left(); x <= changed.right(); ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * width + x;
                line[static_cast<std::size_t>(x - changed.left())] =
                    differs[i] ? palette.IndexOf(pixels[i]) : kTransparent;
            }
            ok_ = EGifPutLine(gif_.get(), line.data(), changed.width()) == GIF_OK;
        }
        previous_ = frame;
    }

    bool Finish() {
        GifFileType* gif = gif_.release();
        int error = 0;
        const bool closed = gif && EGifCloseFile(gif, &error) == GIF_OK;
        return ok_ && closed;
    }

  private:
    std::unique_ptr<GifFileType, Closer> gif_;
    QImage previous_;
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
        const QString caption = PhaseCaption(round.phases[i], i);
        writer.Add(Captioned(pictures.Phase(i), caption), kGifHoldCentiseconds);
        if (i + 1 == round.phases.size())
            break;
        const PhaseGlide glide(round.phases[i].board, round.phases[i + 1].board);
        for (int k = 1; k <= kGifGlideFrames; ++k)
            writer.Add(Captioned(pictures.Glide(glide, k / 7.5), caption), kGlideDelays[k - 1]);
    }
    if (!writer.Finish())
        return std::nullopt;
    return bytes;
}

}  // namespace kartoplan
