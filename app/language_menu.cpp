/*
 * Adds a submenu with three check entries to the settings menu. The stored choice is read once to
 * set the first check mark; a click stores the new one and reports through the callbacks. The
 * object belongs to the settings menu and keeps only a reference to the store, which has to
 * outlive it.
 */
#include "app/language_menu.h"

#include <QActionGroup>
#include <QMenu>

#include "app/ui_language.h"

namespace kartoplan {

LanguageMenu::LanguageMenu(QMenu* settingsMenu, SettingsStore& store,
                           std::function<void(QString)> tell, std::function<void(QString)> failed)
    : QObject(settingsMenu), store_(store) {
    QMenu* menu = settingsMenu->addMenu(tr("Sprache"));
    menu->menuAction()->setObjectName(QStringLiteral("mnLanguage"));
    // An action group is exclusive by default, so checking one entry clears the others.
    auto* group = new QActionGroup(menu);
    struct Entry {
        const char* name;
        QString text;
        LanguageChoice choice;
    };
    // Each language is named in itself, so that a user who cannot read the other finds it.
    const Entry entries[] = {
        {"mnLanguageSystem", tr("Wie das System"), LanguageChoice::System},
        {"mnLanguageDe", QStringLiteral("Deutsch"), LanguageChoice::German},
        {"mnLanguageEn", QStringLiteral("English"), LanguageChoice::English},
    };
    const LanguageChoice stored = StoredLanguage(store_);
    for (const Entry& entry : entries) {
        QAction* action = menu->addAction(entry.text);
        action->setObjectName(QString::fromLatin1(entry.name));
        action->setCheckable(true);
        action->setChecked(entry.choice == stored);
        group->addAction(action);
        // Choice and callbacks are captured by copy, because entries and the parameters are gone
        // once the constructor returns.
        connect(action, &QAction::triggered, this, [this, choice = entry.choice, tell, failed] {
            if (!StoreLanguage(store_, choice)) {
                failed(tr("Die Einstellung \"%1\" konnte nicht gespeichert werden.")
                           .arg(QStringLiteral("Language")));
                return;
            }
            // Compares what the choice resolves to with the language in use, so picking System
            // stays silent when it leads to the same language.
            if (ResolveLanguage(choice, QLocale::system().uiLanguages()) != QLocale().language())
                tell(tr("** Die gewählte Sprache gilt ab dem nächsten Start des Programms."));
        });
    }
}

}  // namespace kartoplan
