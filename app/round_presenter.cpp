#include "app/round_presenter.h"

#include "map/ui/map_area.h"
#include "map/ui/map_view.h"
#include "map/ui/phase_strip.h"
#include "platform/text/qt_text.h"

namespace kartoplan {
namespace {

// Edits of the board show on its small picture at most this often.
constexpr int kLivePictureMs = 300;

// What the glide needs of a board: positions and pointer (lines and text markers cross-fade
// as pictures).
Plan MarkersOf(const ClientScene& scene) {
    Plan plan;
    plan.positions = scene.Positions();
    plan.pointer = scene.Pointer();
    return plan;
}

QString TimeOf(const Phase& phase) {
    return phase.roundSeconds ? QString::fromStdString(FormatRoundTime(*phase.roundSeconds))
                              : QString();
}

}  // namespace

RoundPresenter::RoundPresenter(const ClientRound& round, const ClientScene& scene, MapView& view,
                               MapArea& area, PhaseStrip& strip, QObject* parent)
    : QObject(parent), round_(round), scene_(scene), view_(view), area_(area), strip_(strip) {
    // After the scene presenter's paint of the same turn, so the view shows the new board.
    refresh_.setSingleShot(true);
    refresh_.setInterval(0);
    connect(&refresh_, &QTimer::timeout, this, &RoundPresenter::Refresh);
    livePicture_.setSingleShot(true);
    livePicture_.setInterval(kLivePictureMs);
    connect(&livePicture_, &QTimer::timeout, this, &RoundPresenter::TakeLivePicture);
    drawing_.setSingleShot(true);
    drawing_.setInterval(0);
    connect(&drawing_, &QTimer::timeout, this, &RoundPresenter::DrawNextPicture);
    connect(&view_, &MapView::PictureShownChanged, this, &RoundPresenter::BoardChanged);
    strip_.hide();
}

void RoundPresenter::SetShowSettings(ShowSettings show) {
    show_ = show;
    pictures_.Clear();
    refresh_.start();
}

void RoundPresenter::SetBoardShown(bool shown, bool filling) {
    if (shown == boardShown_)
        return;
    boardShown_ = shown;
    strip_.setVisible(shown);
    refresh_.start();
    // The board may have come before the strip showed; its picture follows once it is painted.
    if (shown) {
        livePicture_.start();
        pictureFollows_ = filling;
    }
}

void RoundPresenter::SetLookedAt(std::optional<std::size_t> looked) {
    if (looked == looked_)
        return;
    looked_ = looked;
    refresh_.start();
}

void RoundPresenter::PhaseLeaving() {
    // The strip's picture of the phase is up to date unless an edit waits for it.
    const bool fresh = !livePicture_.isActive() && !liveSmall_.isNull();
    leaving_ = Leaving{round_.Current(), MarkersOf(scene_), view_.Canvas().Shown(),
                       fresh ? liveSmall_ : PhasePictures::Reduced(view_.PictureAtMapSize())};
}

void RoundPresenter::RoundChanged() {
    if (leaving_ && leaving_->index != round_.Current() && leaving_->index < round_.Count()) {
        // The phase that left keeps the picture it had; no need to draw it again.
        pictures_.Keep(PhasePictures::KeyOf(round_.At(leaving_->index).board), leaving_->small);
        if (animate_)
            view_.StartGlide(leaving_->markers, MarkersOf(scene_), leaving_->picture);
        if (round_.Current() < keys_.size())
            arrived_ = keys_[round_.Current()];
    }
    leaving_.reset();
    refresh_.start();
    emit RoundShown();
}

void RoundPresenter::BoardChanged() {
    if (boardShown_ && !livePicture_.isActive())
        livePicture_.start();
}

void RoundPresenter::Refresh() {
    const std::size_t shown = looked_ && *looked_ < round_.Count() ? *looked_ : round_.Current();
    const Phase& current = round_.At(shown);
    area_.ShowRoundTime(boardShown_ ? TimeOf(current) : QString());
    if (!boardShown_)
        return;
    std::vector<PhaseChip> chips;
    QList<std::uint64_t> keys;
    undrawn_.clear();
    keys_.assign(round_.Count(), 0);
    // A phase that came from the strip brings its picture along.
    const QImage arrived = arrived_ ? pictures_.Kept(*arrived_) : QImage();
    arrived_.reset();
    for (std::size_t i = 0; i < round_.Count(); ++i)
        chips.push_back({FromWire(PhaseTitle(round_.At(i), i)), TimeOf(round_.At(i))});
    strip_.ShowPhases(chips, static_cast<int>(shown));
    for (std::size_t i = 0; i < round_.Count(); ++i) {
        if (i == round_.Current())
            continue;
        const std::uint64_t key = PhasePictures::KeyOf(round_.At(i).board);
        keys.push_back(key);
        keys_[i] = key;
        const QImage kept = pictures_.Kept(key);
        if (kept.isNull())
            undrawn_.push_back(i);
        else
            strip_.ShowPicture(static_cast<int>(i), kept);
    }
    pictures_.KeepOnly(keys);
    if (arrived.isNull()) {
        if (!pictureFollows_)
            TakeLivePicture();
    } else {
        // The scene's changes of the phase change itself need no picture taken.
        livePicture_.stop();
        pictureFollows_ = false;
        liveSmall_ = arrived;
        strip_.ShowPicture(static_cast<int>(round_.Current()), arrived);
    }
    strip_.ShowNote(FromWire(current.note));
    if (!undrawn_.empty())
        drawing_.start();
}

void RoundPresenter::TakeLivePicture() {
    livePicture_.stop();
    pictureFollows_ = false;
    // Until the scenario's picture shows, the view has none to give; it is taken when it does.
    if (!boardShown_ || !view_.PictureShown())
        return;
    liveSmall_ = PhasePictures::Reduced(view_.PictureAtMapSize());
    strip_.ShowPicture(static_cast<int>(round_.Current()), liveSmall_);
}

// One picture per turn of the event loop, so the window answers while a round of large boards
// is drawn.
void RoundPresenter::DrawNextPicture() {
    while (!undrawn_.empty()) {
        const std::size_t index = undrawn_.back();
        undrawn_.pop_back();
        if (index >= round_.Count() || index == round_.Current())
            continue;
        const Plan board = round_.BoardOf(index);
        strip_.ShowPicture(static_cast<int>(index), pictures_.Draw(PhasePictures::KeyOf(board),
                                                                   board, scene_.Picture(), show_));
        break;
    }
    if (!undrawn_.empty())
        drawing_.start();
}

}  // namespace kartoplan
