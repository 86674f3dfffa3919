#pragma once
// "Beispielrunde öffnen" at the top left of the empty map: a new user's first step, shown while
// no session, no replay and no plan fills the map.

#include <QObject>

#include "app/command_state.h"

class QPushButton;
class QWidget;

namespace kartoplan {

class ExampleRoundEntry : public QObject {
    Q_OBJECT
  public:
    // The button ("exampleRound") is a child of `map`.
    explicit ExampleRoundEntry(QWidget& map);

    // Shown while the window is empty.
    void Follow(const CommandInputs& in);

  signals:
    void Chosen();

  private:
    QPushButton* button_;
};

}  // namespace kartoplan
