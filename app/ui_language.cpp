/*
 * Stores the user's language choice, resolves it to German or English, and installs the matching
 * locale and translators for as long as a UiTranslation lives. The program's own texts are written
 * in German, so only English needs the program's catalogue.
 */
#include "app/ui_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include "language/local_text.h"
#include "platform/text/qt_text.h"

namespace kartoplan {
namespace {

const QString kLanguageValue = QStringLiteral("Language");

std::string TranslateCoreText(const char* context, const char* source) {
    return ToWire(QCoreApplication::translate(context, source));
}

}  // namespace

LanguageChoice StoredLanguage(const SettingsStore& store) {
    const auto stored = store.ReadString(kLanguageValue);
    if (stored == QLatin1String("de"))
        return LanguageChoice::German;
    if (stored == QLatin1String("en"))
        return LanguageChoice::English;
    // A missing or unknown value counts as System, which is also how the string StoreLanguage
    // writes for System is read back.
    return LanguageChoice::System;
}

bool StoreLanguage(SettingsStore& store, LanguageChoice choice) {
    switch (choice) {
        case LanguageChoice::German:
            return store.WriteString(kLanguageValue, QStringLiteral("de"));
        case LanguageChoice::English:
            return store.WriteString(kLanguageValue, QStringLiteral("en"));
        case LanguageChoice::System:
            break;
    }
    return store.WriteString(kLanguageValue, QString());
}

QLocale::Language ResolveLanguage(LanguageChoice choice, const QStringList& systemUiLanguages) {
    switch (choice) {
        case LanguageChoice::German:
            return QLocale::German;
        case LanguageChoice::English:
            return QLocale::English;
        case LanguageChoice::System:
            break;
    }
    // Only the first system language counts: "de-AT" gives German, while "en-US" before "de-DE",
    // "fr-FR" or an empty list gives English.
    const bool german =
        !systemUiLanguages.isEmpty() && systemUiLanguages.front().startsWith(QLatin1String("de"));
    return german ? QLocale::German : QLocale::English;
}

QLocale::Language ProgramLanguage(const SettingsStore& store) {
    return ResolveLanguage(StoredLanguage(store), QLocale::system().uiLanguages());
}

// Saves the default locale before replacing it, for the destructor to restore. The folder must end
// with a separator, as "translations" is appended directly.
UiTranslation::UiTranslation(QLocale::Language language, const QString& appFolder)
    : previousDefault_(QLocale()) {
    const QLocale locale(language,
                         language == QLocale::German ? QLocale::Germany : QLocale::UnitedStates);
    QLocale::setDefault(locale);
    const auto install = [this, &locale](const QString& name, const QString& folder) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(locale, name, QStringLiteral("_"), folder))
            return false;
        QCoreApplication::installTranslator(translator.get());
        // The application keeps only a plain pointer, so translators_ owns the object while it is
        // installed. After a failed load nothing is installed.
        translators_.push_back(std::move(translator));
        return true;
    };
    // Qt's own texts (standard buttons) are English in Qt itself.
    if (language == QLocale::German) {
        install(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        return;
    }
    // Without the catalogue the texts stay German, and the core's translator is not set either.
    complete_ = install(QStringLiteral("kartoplan"), appFolder + QStringLiteral("translations"));
    if (complete_)
        InstallTextTranslator(&TranslateCoreText);
}

// Detaches the core's translator and the Qt ones before translators_ frees them.
UiTranslation::~UiTranslation() {
    InstallTextTranslator(nullptr);
    for (const auto& translator : translators_)
        QCoreApplication::removeTranslator(translator.get());
    QLocale::setDefault(previousDefault_);
}

}  // namespace kartoplan
