#include "app/example_round_entry.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace kartoplan {
namespace {

constexpr int kMargin = 24;

}  // namespace

ExampleRoundEntry::ExampleRoundEntry(QWidget& map)
    : QObject(&map), button_(new QPushButton(tr("Beispielrunde öffnen"), &map)) {
    button_->setObjectName(QStringLiteral("exampleRound"));
    button_->setToolTip(tr("Eine Runde auf de_dust in vier Phasen, zum Ausprobieren"));
    // At the top left, which is in sight however small the window is: an empty map is not
    // scrolled.
    auto* layout = new QVBoxLayout(&map);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(button_, 0, Qt::AlignLeft | Qt::AlignTop);
    button_->hide();
    connect(button_, &QPushButton::clicked, this, &ExampleRoundEntry::Chosen);
}

void ExampleRoundEntry::Follow(const CommandInputs& in) {
    const bool empty = !in.clientActive && !in.joinPending && !in.hostActive && !in.replaying &&
                       !in.offlineBoard && !in.sceneShown;
    button_->setVisible(empty);
}

}  // namespace kartoplan
