#include "app/example_round_entry.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace kartoplan {

ExampleRoundEntry::ExampleRoundEntry(QWidget& map)
    : QObject(&map), button_(new QPushButton(tr("Beispielrunde öffnen"), &map)) {
    button_->setObjectName(QStringLiteral("exampleRound"));
    button_->setToolTip(tr("Eine Runde auf de_dust in vier Phasen, zum Ausprobieren"));
    auto* layout = new QVBoxLayout(&map);
    layout->addWidget(button_, 0, Qt::AlignCenter);
    button_->hide();
    connect(button_, &QPushButton::clicked, this, &ExampleRoundEntry::Chosen);
}

void ExampleRoundEntry::Follow(const CommandInputs& in) {
    const bool empty = !in.clientActive && !in.joinPending && !in.hostActive && !in.replaying &&
                       !in.offlineBoard && !in.sceneShown;
    button_->setVisible(empty);
}

}  // namespace kartoplan
