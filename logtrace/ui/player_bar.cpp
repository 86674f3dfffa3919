/*
 * Builds the row of controls and turns clicks, slider moves and keys into signals. The way back
 * runs through Open, which sets the slider's range and the time stamps, and then ShowStep and
 * ShowHeld, which update the slider, the label and the play button. Step 0 lies before the first
 * chapter, so step n carries the stamp of chapter n - 1 in the span given to Open.
 */
#include "logtrace/ui/player_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProxyStyle>
#include <QShortcut>
#include <QSlider>
#include <QToolButton>
#include <algorithm>

#include "platform/text/qt_text.h"

namespace kartoplan {

namespace {

QToolButton* Button(QWidget* parent, const char* name, const QString& text, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(tip);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A click on the groove puts the slider where it was clicked instead of a page further.
class JumpToClickStyle final : public QProxyStyle {
  public:
    // Answers this one hint itself and passes the others on to the base style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

}  // namespace

PlayerBar::PlayerBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("playerBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    auto* back = Button(this, "playerBack", QStringLiteral("|◀"), tr("Schritt zurück"));
    play_ = Button(this, "playerPlay", QStringLiteral("❚❚"), tr("Anhalten / Abspielen"));
    // As wide for play as for hold, so that the bar does not shift when it changes.
    const int playWidth = play_->sizeHint().width();
    play_->setText(QStringLiteral("▶"));
    play_->setFixedWidth(std::max(playWidth, play_->sizeHint().width()));
    auto* forward = Button(this, "playerForward", QStringLiteral("▶|"), tr("Schritt vor"));
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("playerSlider"));
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setTickInterval(1);
    slider_->setPageStep(1);
    slider_->setFocusPolicy(Qt::NoFocus);
    auto* style = new JumpToClickStyle;
    // setStyle does not take ownership; as a child of the slider the style is deleted with it.
    style->setParent(slider_);
    slider_->setStyle(style);
    step_label_ = new QLabel(this);
    step_label_->setObjectName(QStringLiteral("playerStep"));
    speed_ = new QComboBox(this);
    speed_->setObjectName(QStringLiteral("playerSpeed"));
    speed_->setFocusPolicy(Qt::NoFocus);
    // The speed is stored beside its text, which is written in the locale's manner and would be
    // awkward to read back.
    for (double speed : PlayerControls::kSpeeds)
        speed_->addItem(QStringLiteral("%1 ×").arg(QLocale().toString(speed)), speed);
    // Selected before the signal is connected below, so building the bar emits no SpeedChosen.
    speed_->setCurrentIndex(1);
    auto* close = Button(this, "playerClose", QStringLiteral("✕"), tr("Wiedergabe beenden"));
    row->addWidget(back);
    row->addWidget(play_);
    row->addWidget(forward);
    row->addWidget(slider_, 1);
    row->addWidget(step_label_);
    row->addWidget(speed_);
    row->addWidget(close);

    connect(back, &QToolButton::clicked, this, &PlayerBar::StepBackClicked);
    connect(play_, &QToolButton::clicked, this, &PlayerBar::PlayPauseClicked);
    connect(forward, &QToolButton::clicked, this, &PlayerBar::StepForwardClicked);
    connect(close, &QToolButton::clicked, this, &PlayerBar::CloseClicked);
    // Only a released slider seeks: dragging over a thousand chapters rebuilds once.
    connect(slider_, &QSlider::sliderReleased, this,
            [this] { emit SeekChosen(static_cast<std::size_t>(slider_->value())); });
    // Steps and page moves made without dragging arrive here. Qt emits actionTriggered before
    // value() takes the new position, hence sliderPosition(). SliderMove is left out because a
    // drag is answered when the slider is released.
    connect(slider_, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            emit SeekChosen(static_cast<std::size_t>(slider_->sliderPosition()));
    });
    connect(speed_, &QComboBox::currentIndexChanged, this,
            [this](int index) { emit SpeedChosen(speed_->itemData(index).toDouble()); });
    // Window context lets the keys work whichever widget of the window has the focus. The arrows
    // share the signals of the step buttons, while Space has its own, so a receiver can tell it
    // from a click on play.
    const auto key = [this](QKeySequence sequence, auto signal) {
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, signal);
    };
    key(QKeySequence(Qt::Key_Space), &PlayerBar::SpaceTyped);
    key(QKeySequence(Qt::Key_Left), &PlayerBar::StepBackClicked);
    key(QKeySequence(Qt::Key_Right), &PlayerBar::StepForwardClicked);
    // Stays hidden until Open or ShowProgress shows it.
    hide();
}

void PlayerBar::Open(std::span<const Chapter> chapters) {
    stamps_.clear();
    // The empty stamp stands for step 0: three chapters give four stamps and a slider from 0 to 3.
    stamps_.emplace_back();
    for (const Chapter& chapter : chapters)
        stamps_.push_back(FromWire(chapter.Stamp()));
    slider_->setRange(0, static_cast<int>(chapters.size()));
    ShowHeld(false);
    ShowStep(0, false);
    show();
}

// Shows the bar even before Open; the percentage stays in the step label until ShowStep writes
// over it.
void PlayerBar::ShowProgress(int percent) {
    step_label_->setText(tr("Kapitel werden gelesen ... %1 %").arg(percent));
    show();
}

void PlayerBar::ShowStep(std::size_t step, bool atEnd) {
    step_ = step;
    atEnd_ = atEnd;
    ShowPlayButton();
    // While the user holds the slider it is not pulled away; the label still follows the replay.
    // setValue does not trigger the two seek connections, so showing a step asks for no seek.
    if (!slider_->isSliderDown())
        slider_->setValue(static_cast<int>(step));
    QString text = tr("Schritt %1 von %2").arg(step).arg(slider_->maximum());
    if (step < stamps_.size() && !stamps_[step].isEmpty())
        text += QStringLiteral(" · ") + stamps_[step];
    if (atEnd)
        text += tr(" · Ende");
    step_label_->setText(text);
}

// Kept apart from atEnd_: once ShowStep reports a step that is not the end, the button goes by
// held_ again.
void PlayerBar::ShowHeld(bool held) {
    held_ = held;
    ShowPlayButton();
}

void PlayerBar::ShowPlayButton() {
    // At the end nothing plays: the button offers to play again.
    play_->setText(held_ || atEnd_ ? QStringLiteral("▶") : QStringLiteral("❚❚"));
}

}  // namespace kartoplan
