/*
 * Encodes a round as an animated GIF in memory. Encoded renders the phases and glides and passes
 * them in groups to GifWriter, which compares each frame with the one before, makes one palette
 * for the group and then stores the changed pixels. The LZW codes come from GifLzw, while giflib
 * writes the blocks around them and sends its output through Append into the byte array. RoundGif
 * encodes a second time without glides when the first result is too large.
 */
#include "app/gif_export.h"

#include <gif_lib.h>

#include <QPainter>
#include <memory>
#include <vector>

#include "app/colour_palette.h"
#include "app/gif_lzw.h"
#include "app/round_caption.h"
#include "map/ui/map_items.h"
#include "platform/ui/ui_fonts.h"

namespace kartoplan {
namespace {

constexpr int kTransparent = 255;  // the index no palette colour takes

// Output callback of giflib: UserData is the byte array given to EGifOpen, and returning the full
// length reports a complete write.
int Append(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

// Closes the encoder when a writer is dropped before Finish has taken it over.
struct Closer {
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};

// The caption strip beneath the map.
QImage CaptionStrip(const QString& caption) {
    // Four bytes a pixel, as Gather reads the rows of strip and map alike as uint32_t.
    QImage strip(kMapWidth, kGifCaptionHeight, QImage::Format_RGB32);
    strip.fill(Qt::black);
    QPainter painter(&strip);
    painter.setPen(Qt::white);
    painter.setFont(DocumentFont(11, true));
    painter.drawText(QRect(8, 0, kMapWidth - 16, kGifCaptionHeight),
                     Qt::AlignVCenter | Qt::AlignLeft, caption);
    return strip;
}

// One frame of a group, before it is stored.
struct GifFrame {
    QImage map;
    // Not owned: the strip must outlive the AddGroup call.
    const QImage* caption;
    int centiseconds;
};

// Groups are added in playing order, then Finish is called once; nothing may be added after it,
// since it gives up gif_. The first failure clears ok_, which stops further output and makes
// Finish return false. The byte array must outlive the writer.
class GifWriter {
  public:
    explicit GifWriter(QByteArray& bytes) {
        int error = 0;
        gif_.reset(EGifOpen(&bytes, Append, &error));
        // No global colour map is given, so each frame has to bring its own.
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

    // Frames that share one palette (a glide and the phase it ends in), each stored as what
    // changed against the frame before: the palette is made once from all their changed pixels.
    void AddGroup(const std::vector<GifFrame>& frames) {
        if (!ok_)
            return;
        changes_.resize(frames.size());
        // Two passes are needed because the palette must know the colours of the whole group
        // before the first frame can be indexed. The swap makes this frame the reference for the
        // next one, also across groups.
        for (std::size_t f = 0; f < frames.size(); ++f) {
            Gather(frames[f]);
            Compare(changes_[f]);
            palette_.Count(changes_[f].colours);
            std::swap(previous_, current_);
        }
        palette_.Make(kTransparent);
        for (std::size_t f = 0; ok_ && f < frames.size(); ++f)
            Put(changes_[f], frames[f].centiseconds);
    }

    // Releasing first keeps Closer from closing the same encoder again. The bytes are complete
    // only after this close has succeeded.
    bool Finish() {
        GifFileType* gif = gif_.release();
        int error = 0;
        const bool closed = gif && EGifCloseFile(gif, &error) == GIF_OK;
        return ok_ && closed;
    }

  private:
    static constexpr int kWidth = kMapWidth;
    static constexpr int kHeight = kMapHeight + kGifCaptionHeight;

    struct Change {
        std::vector<uint32_t> at;       // the pixels that differ from the frame before
        std::vector<uint32_t> colours;  // theirs, in the same order
        QRect rect;                     // around them
        bool transparent = false;       // false for the first frame, which is whole
    };

    void Gather(const GifFrame& frame) {
        current_.resize(static_cast<std::size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                y < kMapHeight ? frame.map.constScanLine(y)
                               : frame.caption->constScanLine(y - kMapHeight));
            std::copy(row, row + kWidth,
                      current_.begin() + static_cast<std::ptrdiff_t>(y) * kWidth);
        }
    }

    // Lists the changed pixels by their index in the whole picture, y * kWidth + x, and finds the
    // rectangle around them. With no frame before, every pixel counts as changed.
    void Compare(Change& change) const {
        change.at.clear();
        change.colours.clear();
        change.transparent = !previous_.empty();
        int left = kWidth, top = kHeight, right = -1, bottom = -1;
        for (int y = 0; y < kHeight; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * kWidth;
            const uint32_t* now = current_.data() + row;
            const uint32_t* before = change.transparent ? previous_.data() + row : now;
            // Most rows of a glide's frame are those of the frame before.
            if (change.transparent && std::equal(now, now + kWidth, before))
                continue;
            const std::size_t count = change.at.size();
            for (int x = 0; x < kWidth; ++x) {
                // The top byte of a pixel is not colour and is masked out, so a row differing only
                // there adds nothing.
                if (!change.transparent || ((now[x] ^ before[x]) & 0xFFFFFF) != 0) {
                    change.at.push_back(static_cast<uint32_t>(row + x));
                    change.colours.push_back(now[x]);
                }
            }
            // Pixels were added from left to right, so the row's first and last entries are its
            // outermost changes: with changes at x = 10, 25 and 40 the row spans 10 to 40, a width
            // of 31.
            if (change.at.size() > count) {
                left = std::min(left, static_cast<int>(change.at[count] - row));
                right = std::max(right, static_cast<int>(change.at.back() - row));
                top = std::min(top, y);
                bottom = y;
            }
        }
        // A frame like the one before still holds its time: one transparent pixel.
        change.rect =
            right < 0 ? QRect(0, 0, 1, 1) : QRect(QPoint(left, top), QPoint(right, bottom));
    }

    void Put(const Change& change, int centiseconds) {
        ColorMapObject* map = GifMakeMapObject(256, nullptr);
        if (!map) {
            ok_ = false;
            return;
        }
        const std::vector<uint32_t>& colours = palette_.Colours();
        // Entries beyond the palette's colours are filled with black, as the map has a fixed 256
        // entries.
        for (int i = 0; i < 256; ++i) {
            const uint32_t colour = i < static_cast<int>(colours.size()) ? colours[i] : 0;
            map->Colors[i] = {static_cast<GifByteType>(colour >> 16),
                              static_cast<GifByteType>(colour >> 8),
                              static_cast<GifByteType>(colour)};
        }
        GraphicsControlBlock control{};
        // The frame stays on screen when its time is over; the transparent pixels of the next one
        // rely on that to show the older picture.
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = centiseconds;
        control.TransparentColor = change.transparent ? kTransparent : NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const auto length = EGifGCBToExtension(&control, extension);
        const QRect& r = change.rect;
        // Plain assignment loses no earlier failure, because AddGroup calls Put only while ok_
        // holds.
        ok_ = EGifPutExtension(gif_.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length),
                               extension) == GIF_OK &&
              EGifPutImageDesc(gif_.get(), r.left(), r.top(), r.width(), r.height(), false, map) ==
                  GIF_OK;
        GifFreeMapObject(map);
        // Starts all transparent, then sets the changed pixels, moved from picture to rectangle
        // coordinates: x = 40 in a rectangle starting at 10 goes to column 30.
        indices_.assign(static_cast<std::size_t>(r.width()) * r.height(), kTransparent);
        for (std::size_t k = 0; k < change.at.size(); ++k) {
            const auto x = static_cast<int>(change.at[k] % kWidth) - r.left();
            const auto y = static_cast<int>(change.at[k] / kWidth) - r.top();
            indices_[static_cast<std::size_t>(y) * r.width() + x] =
                palette_.IndexOf(change.colours[k]);
        }
        const std::vector<uint8_t>& code = lzw_.Code(indices_);
        // Sub-blocks of at most 255 bytes, each after its length.
        GifByteType block[256];
        // 600 bytes of code become blocks of 255, 255 and 90. The code is never empty, as it holds
        // at least the clear and end codes, so EGifPutCode with the code size always comes before
        // EGifPutCodeNext.
        for (std::size_t at = 0; ok_ && at < code.size(); at += 255) {
            const std::size_t size = std::min<std::size_t>(255, code.size() - at);
            block[0] = static_cast<GifByteType>(size);
            std::copy_n(code.begin() + static_cast<std::ptrdiff_t>(at), size, block + 1);
            ok_ = (at == 0 ? EGifPutCode(gif_.get(), 8, block)
                           : EGifPutCodeNext(gif_.get(), block)) == GIF_OK;
        }
        // The null block writes the terminator that ends the image data.
        ok_ = ok_ && EGifPutCodeNext(gif_.get(), nullptr) == GIF_OK;
    }

    std::unique_ptr<GifFileType, Closer> gif_;
    std::vector<uint32_t> current_;
    std::vector<uint32_t> previous_;  // empty before the first frame
    std::vector<Change> changes_;
    std::vector<uint8_t> indices_;
    ColourPalette palette_;
    // Must be the index Put fills with, since the coder takes its shortcut on runs of it.
    GifLzw lzw_{kTransparent};
    bool ok_ = false;
};

// Needs at least one phase. The first is a group of its own, made as a glide from the phase to
// itself; each later group leads from the phase before to the next hold.
std::optional<QByteArray> Encoded(const Round& round, const RoundPictures& pictures, bool glides) {
    QByteArray bytes;
    GifWriter writer(bytes);
    // The glide's frames fall every 1/15 s after the hold; their delays round 0.5 s to 47 cs,
    // the rest of the last interval being the next hold's start.
    static constexpr int kGlideDelays[kGifGlideFrames] = {7, 7, 6, 7, 7, 6, 7};
    QImage items = pictures.Items(0);
    QImage caption = CaptionStrip(PhaseCaption(round.phases[0], 0));
    const Plan& first = round.phases[0].board;
    writer.AddGroup(
        {{GlidePictures(items, items, first, first).At(1), &caption, kGifHoldCentiseconds}});
    for (std::size_t i = 1; i < round.phases.size(); ++i) {
        const QImage nextItems = pictures.Items(i);
        const QImage nextCaption = CaptionStrip(PhaseCaption(round.phases[i], i));
        const GlidePictures glide(items, nextItems, round.phases[i - 1].board,
                                  round.phases[i].board);
        std::vector<GifFrame> frames;
        if (glides) {
            // Half a second at 15 frames a second is 7.5 steps, so k = 1 shows the glide at about
            // 0.13 and k = 7 at about 0.93; the held frame below completes it at 1. The caption
            // stays that of the phase being left until then.
            for (int k = 1; k <= kGifGlideFrames; ++k)
                frames.push_back({glide.At(k / 7.5), &caption, kGlideDelays[k - 1]});
        }
        frames.push_back({glide.At(1), &nextCaption, kGifHoldCentiseconds});
        writer.AddGroup(frames);
        items = nextItems;
        caption = nextCaption;
    }
    if (!writer.Finish())
        return std::nullopt;
    return bytes;
}

}  // namespace

std::size_t GifBoundBytes(std::size_t jpegBytes, std::size_t phases) {
    // For a JPEG of 200,000 bytes and 4 phases this gives 2,400,000 bytes.
    return 3 * jpegBytes * phases;
}

std::optional<QByteArray> RoundGif(const Round& round, const RoundPictures& pictures,
                                   std::size_t maxBytes) {
    std::optional<QByteArray> bytes = Encoded(round, pictures, true);
    // A single phase has no glides to drop, so it is not encoded again. The second result is
    // returned without being measured against maxBytes, and a failed first attempt is not
    // repeated.
    if (bytes && static_cast<std::size_t>(bytes->size()) > maxBytes && round.phases.size() > 1)
        bytes = Encoded(round, pictures, false);
    return bytes;
}

}  // namespace kartoplan
