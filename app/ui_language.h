#pragma once
// The language of the window: German (the texts of the source) or English, chosen in the
// settings or following the system, fixed at start. The translators installed here turn the
// German sources of tr() and of the core's LocalText into English; texts from the host or a
// recording are never touched.

#include <QLocale>
#include <QStringList>
#include <QTranslator>
#include <memory>
#include <vector>

#include "platform/settings/settings_store.h"

namespace kartoplan {

enum class LanguageChoice { System, German, English };

// "Language": "de" or "en"; anything else, or nothing, follows the system.
LanguageChoice StoredLanguage(const SettingsStore& store);
bool StoreLanguage(SettingsStore& store, LanguageChoice choice);

// German when the choice says so, or for the system's choice when the first language the
// system names for its interface (LANGUAGE before LC_ALL, LC_MESSAGES and LANG) is de*.
QLocale::Language ResolveLanguage(LanguageChoice choice, const QStringList& systemUiLanguages);
QLocale::Language ProgramLanguage(const SettingsStore& store);

// Makes language the default locale (numbers, Qt's own dialog buttons) and installs the
// program's translation from <appFolder>/translations for it; removed again on destruction.
class UiTranslation {
  public:
    UiTranslation(QLocale::Language language, const QString& appFolder);
    ~UiTranslation();
    UiTranslation(const UiTranslation&) = delete;
    UiTranslation& operator=(const UiTranslation&) = delete;

    // False when the program's own translation for an English window was not found; the
    // window then shows its German sources.
    bool Complete() const { return complete_; }

  private:
    std::vector<std::unique_ptr<QTranslator>> translators_;
    QLocale previousDefault_;
    bool complete_ = true;
};

}  // namespace kartoplan
