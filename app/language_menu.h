#pragma once
// "Einstellungen" -> "Sprache": the system's choice, Deutsch or English, stored at once and
// applied at the next start, which the chat log says when it changes the language.

#include <QObject>
#include <functional>

#include "platform/settings/settings_store.h"

class QMenu;

namespace kartoplan {

class LanguageMenu : public QObject {
    Q_OBJECT

  public:
    // tell: a line for the chat log; failed: the error when the choice could not be stored.
    LanguageMenu(QMenu* settingsMenu, SettingsStore& store, std::function<void(QString)> tell,
                 std::function<void(QString)> failed);

  private:
    SettingsStore& store_;
};

}  // namespace kartoplan
