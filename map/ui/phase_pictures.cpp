/*
 * Caches small board pictures under a 64-bit key computed from the board's content. KeyOf makes
 * the key, Kept looks it up, Draw renders and stores, and KeepOnly prunes what the caller no
 * longer lists. The key covers the board alone, so after a change of backdrop or show settings the
 * kept pictures must be cleared to be drawn anew.
 */
#include "map/ui/phase_pictures.h"

#include <QSet>
#include <string_view>

#include "map/ui/map_items.h"

namespace kartoplan {
namespace {

// FNV-1a over the entries' fields, each field closed by a byte no number or text ends with.
class BoardHash {
  public:
    // The closing byte keeps the texts "ab", "c" apart from "a", "bc".
    void Add(std::string_view text) {
        for (const char c : text)
            Byte(static_cast<unsigned char>(c));
        Byte(0xFF);
    }
    // Four bytes, lowest first: 258 goes in as 2, 1, 0, 0. The fixed length makes a closing byte
    // needless.
    void Add(int number) {
        const auto bits = static_cast<std::uint32_t>(number);
        for (int shift = 0; shift < 32; shift += 8)
            Byte(static_cast<unsigned char>(bits >> shift));
    }
    std::uint64_t Value() const { return value_; }

  private:
    void Byte(unsigned char byte) {
        value_ ^= byte;
        value_ *= 0x100000001B3ull;
    }
    std::uint64_t value_ = 0xCBF29CE484222325ull;
};

}  // namespace

QSize PhasePictures::Size() {
    return {kMapWidth / 7, kMapHeight / 7};
}

// Entries are hashed in list order, so the same entries in another order count as another board.
std::uint64_t PhasePictures::KeyOf(const Plan& board) {
    BoardHash hash;
    for (const PositionEntry& p : board.positions) {
        hash.Add(p.x);
        hash.Add(p.y);
        hash.Add(p.name);
        hash.Add(p.team);
    }
    // Marks where the next list begins, so that entries of one list do not run into those of
    // another.
    hash.Add("lines");
    for (const LineEntry& l : board.lines) {
        for (const int n : {l.x1, l.y1, l.x2, l.y2})
            hash.Add(n);
        hash.Add(l.kind);
    }
    hash.Add("texts");
    for (const TextEntry& t : board.texts) {
        hash.Add(t.text);
        for (const int n : {t.x1, t.y1, t.x2, t.y2})
            hash.Add(n);
        hash.Add(t.kind);
    }
    if (board.pointer) {
        hash.Add(board.pointer->x);
        hash.Add(board.pointer->y);
    }
    return hash.Value();
}

QImage PhasePictures::Reduced(const QImage& board) {
    return board.scaled(Size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage PhasePictures::Draw(std::uint64_t key, const Plan& board, const DecodedPicture& backdrop,
                           ShowSettings show) {
    QImage picture = Reduced(BoardPicture(board, backdrop, show));
    Keep(key, picture);
    return picture;
}

void PhasePictures::KeepOnly(const QList<std::uint64_t>& keys) {
    const QSet<std::uint64_t> used(keys.begin(), keys.end());
    // erase already returns the following entry, so the iterator is stepped only past a kept one.
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (used.contains(it.key()))
            ++it;
        else
            it = kept_.erase(it);
    }
}

}  // namespace kartoplan
