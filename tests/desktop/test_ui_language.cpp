// The window in German and in English: its menus, a dialog, the lines it writes itself, the
// host's announcements and the key picture follow the language; what a recording holds does
// not. No German source text is left in the English window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <memory>

#include "app/ui_language.h"
#include "logtrace/ui/key_picture.h"
#include "map/ui/map_view.h"
#include "map/ui/new_position_dialog.h"
#include "map/ui/text_marker_dialog.h"
#include "platform/settings/saved_passwords.h"
#include "session/ui/host_session_dialog.h"
#include "session/ui/join_session_dialog.h"
#include "support/fake_clock.h"
#include "support/file_passwords.h"
#include "support/memory_settings_store.h"
#include "support/program_copy.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

// Where the build put the translations, as beside an installed program.
QString BuildFolder() {
    return qEnvironmentVariable("KARTOPLAN_BUILD_DIR") + QLatin1Char('/');
}

TEST(UiLanguage, TheSystemsFirstInterfaceLanguageDecidesUnlessOneIsChosen) {
    struct Case {
        LanguageChoice choice;
        QStringList system;
        QLocale::Language expected;
    };
    const Case cases[] = {
        {LanguageChoice::System, {"de-DE", "de"}, QLocale::German},
        {LanguageChoice::System, {"de-AT"}, QLocale::German},
        {LanguageChoice::System, {"en-US", "de-DE"}, QLocale::English},
        {LanguageChoice::System, {"fr-FR"}, QLocale::English},
        {LanguageChoice::System, {"C"}, QLocale::English},
        {LanguageChoice::System, {}, QLocale::English},
        {LanguageChoice::German, {"en-US"}, QLocale::German},
        {LanguageChoice::English, {"de-DE"}, QLocale::English},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveLanguage(c.choice, c.system), c.expected)
            << c.system.join(',').toStdString();
    }
}

TEST(UiLanguage, TheChoiceIsStoredAsLanguageAndAnythingUnknownFollowsTheSystem) {
    for (const LanguageChoice choice :
         {LanguageChoice::German, LanguageChoice::English, LanguageChoice::System}) {
        test::MemorySettingsStore store;
        ASSERT_TRUE(StoreLanguage(store, choice));
        EXPECT_EQ(StoredLanguage(store), choice);
    }
    test::MemorySettingsStore store;
    EXPECT_EQ(StoredLanguage(store), LanguageChoice::System);
    store.Set(QStringLiteral("Language"), QStringLiteral("fr"));
    EXPECT_EQ(StoredLanguage(store), LanguageChoice::System);
    store.Set(QStringLiteral("Language"), int32_t{1});
    EXPECT_EQ(StoredLanguage(store), LanguageChoice::System);
}

// "Sprache" stores the choice at once; the chat log says when it changes the language, which
// happens at the next start; a store that refuses is an error.
TEST(UiLanguage, TheLanguageMenuStoresTheChoiceAndSaysWhenItTakesEffect) {
    const QString later = QStringLiteral("** Die gewählte Sprache gilt ab dem nächsten Start");
    test::Copy copy;
    auto& store = dynamic_cast<test::MemorySettingsStore&>(copy.window.SettingsKey());
    const auto choose = [&](const char* name) {
        copy.window.findChild<QAction*>(QString::fromLatin1(name))->trigger();
    };
    ASSERT_TRUE(copy.window.findChild<QAction*>("mnLanguageSystem")->isChecked());

    choose("mnLanguageEn");
    EXPECT_EQ(StoredLanguage(store), LanguageChoice::English);
    EXPECT_EQ(copy.Log().filter(later).size(), 1);
    choose("mnLanguageDe");  // the language running now
    EXPECT_EQ(StoredLanguage(store), LanguageChoice::German);
    EXPECT_EQ(copy.Log().filter(later).size(), 1);

    store.SetWritesFail(true);
    choose("mnLanguageEn");
    ASSERT_EQ(copy.boxes->errors.size(), 1u);
    EXPECT_TRUE(copy.boxes->errors[0].contains(QStringLiteral("\"Language\"")));
}

QStringList MenuTitles(const TfrmMain& window) {
    QStringList titles;
    for (const QAction* menu : window.menuBar()->actions())
        titles << menu->text();
    return titles;
}

TEST(UiLanguage, MenusDialogsAndOwnLinesSpeakTheLanguageWhileTheHostsStayAsSent) {
    struct Case {
        QLocale::Language language;
        QStringList menus;
        QString dialogTitle;
        QString ownLine;       // written by the window when its session ends
        QString announcement;  // sent by the host in German
    };
    const Case cases[] = {
        {QLocale::German,
         {"Session", "Ansicht", "Phasen", "LogTrace", "Einstellungen", "Hilfe"},
         "Neue Position",
         "*** Verbindung beendet",
         "** Anna hat die Session betreten."},
        {QLocale::English,
         {"Session", "View", "Phases", "LogTrace", "Settings", "Help"},
         "New position",
         "*** Connection ended",
         "** Anna joined the session."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QLocale::languageToString(c.language).toStdString());
        const UiTranslation translation(c.language, BuildFolder());
        ASSERT_TRUE(translation.Complete());
        test::Copy copy;
        EXPECT_EQ(MenuTitles(copy.window), c.menus);
        EXPECT_EQ(TfrmNewPos().windowTitle(), c.dialogTitle);

        copy.session.HostOnPort({QStringLiteral("Planung"), QStringLiteral("geheim"),
                                 QStringLiteral("Anna"), QStringLiteral("0")},
                                0);
        ASSERT_TRUE(test::WaitFor([&] { return copy.Logged(c.announcement); }));
        copy.window.Command(CommandId::StopSession)->trigger();
        ASSERT_TRUE(test::WaitFor([&] { return copy.Logged(c.ownLine); }));
    }
}

// What a recording holds is what the host sent, in whatever language the window runs: the same
// session recorded under English and under German gives the same file, and it replays with the
// same lines of the recording under either.
TEST(UiLanguage, ARecordingIsTheSameWhateverTheLanguageAndReplaysTheSame) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // startedLine: the window's own line, written by the core in the window's language.
    const auto record = [&](QLocale::Language language, const QString& name,
                            const QString& startedLine) {
        const UiTranslation translation(language, BuildFolder());
        test::Copy copy;
        const std::string path = QFile::encodeName(folder.filePath(name)).toStdString();
        copy.session.SetTracePathDialogs([path](QWidget*) { return path; }, nullptr);
        copy.session.HostOnPort({QStringLiteral("Planung"), QStringLiteral("geheim"),
                                 QStringLiteral("Anna"), QStringLiteral("0")},
                                0);
        // The join chain is over when the host has greeted back: nothing of it is left to
        // arrive during the recording.
        EXPECT_TRUE(test::WaitFor(
            [&] { return copy.session.State().host.kind == HostFeatures::Kind::Ours; }));
        copy.window.Command(CommandId::StartLog)->trigger();
        EXPECT_TRUE(copy.Logged(startedLine));
        copy.Say(QStringLiteral("Rush B, Flash über Mitte"));
        EXPECT_TRUE(test::WaitFor([&] { return copy.Logged("Flash über Mitte"); }));
        // An announcement, shown in the window's language, recorded as the host sent it.
        copy.session.Session().Send("rename&Berta&");
        EXPECT_TRUE(test::WaitFor([&] { return copy.Users() == QStringList{"@Berta"}; }));
        // The new user list asked for the scene again, and its answer may still be on its way:
        // a line said now comes back after it, so each recording ends at the same message.
        copy.Say(QStringLiteral("Schluss für heute"));
        EXPECT_TRUE(test::WaitFor([&] { return copy.Logged("Schluss für heute"); }));
        copy.window.Command(CommandId::StopLog)->trigger();
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray english =
        record(QLocale::English, QStringLiteral("en.ltr"), QStringLiteral("** LogTrace started"));
    ASSERT_TRUE(
        english.contains("Flash \xFC"
                         "ber Mitte"));
    EXPECT_TRUE(english.contains("** Anna hat sich in Berta umbenannt.&Anna&Berta&"));
    const QByteArray german =
        record(QLocale::German, QStringLiteral("de.ltr"), QStringLiteral("** LogTrace gestartet"));
    // Shown as text when they differ: gtest would show only their first bytes.
    EXPECT_EQ(german.toStdString(), english.toStdString());

    const auto replay = [&](QLocale::Language language) {
        const UiTranslation translation(language, BuildFolder());
        test::Copy copy;
        const std::string path = QFile::encodeName(folder.filePath("en.ltr")).toStdString();
        copy.session.SetTracePathDialogs(nullptr, [path](QWidget*) { return path; });
        copy.window.Command(CommandId::OpenLog)->trigger();
        EXPECT_TRUE(test::WaitFor([&] { return copy.Enabled(CommandId::OpenLog); }));
        return copy.Log().filter(QStringLiteral("Flash über Mitte"));
    };
    const QStringList germanLines = replay(QLocale::German);
    ASSERT_EQ(germanLines.size(), 1);
    EXPECT_EQ(replay(QLocale::English), germanLines);
}

// How wide the key picture's word is drawn: from its first column to its last.
int WordWidth(const QImage& picture) {
    int first = picture.width();
    int last = -1;
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            if (qAlpha(picture.pixel(x, y)) > 0) {
                first = std::min(first, x);
                last = x;
            }
        }
    }
    return last - first + 1;
}

// The key picture's word is the window's: KEY is drawn narrower than TASTE.
TEST(UiLanguage, TheKeyPictureSaysKeyInTheEnglishWindow) {
    const auto drawn = [](QLocale::Language language) {
        const UiTranslation translation(language, BuildFolder());
        QScrollArea mapArea;
        return KeyPicture(&mapArea).pixmap().toImage();
    };
    const QImage german = drawn(QLocale::German);
    const QImage english = drawn(QLocale::English);
    EXPECT_EQ(english.size(), german.size());
    EXPECT_GT(WordWidth(english), 10);
    EXPECT_LT(WordWidth(english), WordWidth(german) * 3 / 4) << WordWidth(german);
}

// German sources whose English differs, read from the translation file in the tree.
QSet<QString> GermanOnlyTexts() {
    QFile file(qEnvironmentVariable("KARTOPLAN_SOURCE_DIR") +
               QStringLiteral("/translations/kartoplan_en.ts"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QSet<QString> texts;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (translation.trimmed() != source)
                texts << source;
        }
    }
    return texts;
}

// Every text a widget tree shows: captions, labels, buttons, actions and their hints.
QStringList ShownTexts(const QWidget& root) {
    QStringList texts{root.windowTitle()};
    for (const QLabel* label : root.findChildren<QLabel*>())
        texts << label->text();
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>())
        texts << button->text() << button->toolTip();
    for (const QAction* action : root.findChildren<QAction*>())
        texts << action->text() << action->toolTip();
    return texts;
}

TEST(UiLanguage, NoGermanSourceTextIsLeftInTheEnglishWindow) {
    const UiTranslation translation(QLocale::English, BuildFolder());
    ASSERT_TRUE(translation.Complete());
    const QSet<QString> german = GermanOnlyTexts();
    ASSERT_GT(german.size(), 100);

    test::Copy copy;
    QTemporaryDir home;
    test::MemorySettingsStore settings;
    SavedPasswords passwords(settings, test::FilePasswordsIn(home.path()));
    const test::FakeClock clock;
    const TfrmNewPos position;
    const TfrmText text;
    const TfrmHostSession host(settings, passwords);
    const TfrmJoinSession join(settings, passwords, clock, {QHostAddress(), 0});
    for (const QWidget* widget :
         std::initializer_list<const QWidget*>{&copy.window, &position, &text, &host, &join}) {
        for (const QString& shown : ShownTexts(*widget)) {
            EXPECT_FALSE(german.contains(shown))
                << widget->metaObject()->className() << ": " << shown.toStdString();
        }
    }
}

}  // namespace
}  // namespace kartoplan
