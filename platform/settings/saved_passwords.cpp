/*
 * Keeps each password in the desktop keyring or, failing that, as an encrypted settings value.
 * Read and Write first let MoveOverOnce bring old values along, then go through AskKeyring, and
 * use file_ when that yields nothing. Ask turns the keyring's callback into a return value by
 * running a local event loop, so other events of the program can run inside these calls. Once
 * keyringSilent_ is set it stays set, and later calls skip the keyring without waiting.
 */
#include "platform/settings/saved_passwords.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

#include "platform/settings/password_setting.h"
#include "platform/settings/settings_store.h"

namespace kartoplan {
namespace {

constexpr auto kKeyFileName = "/password.key";

}  // namespace

// file_ and earlier_ read their folders from setup_, so setup_ must stay declared before them in
// the class; initialisation follows that order.
SavedPasswords::SavedPasswords(SettingsStore& settings, SavedPasswordsSetup setup)
    : settings_(settings),
      setup_(std::move(setup)),
      file_(setup_.keyFolder),
      earlier_(setup_.earlierKeyFolder) {}

QString SavedPasswords::DefaultKeyFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/kartoplan");
}

QString SavedPasswords::EarlierKeyFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Kartoplan");
}

std::optional<Keyring::Answer> SavedPasswords::Ask(
    const std::function<void(Keyring::Reply)>& start) {
    // Shared with the reply, which a silent keyring may still call after the wait is over.
    auto answer = std::make_shared<std::optional<Keyring::Answer>>();
    QEventLoop loop;
    // Turns null when the loop is destroyed on return, so a late reply fills only the shared
    // answer and does not touch a dead loop.
    QPointer<QEventLoop> waiting(&loop);
    start([answer, waiting](const Keyring::Answer& given) {
        *answer = given;
        if (waiting)
            waiting->quit();
    });
    // The reply may already have come inside start, as QtKeyring does without a session bus. Its
    // quit() had no effect on a loop not yet running, so entering the loop now would wait out the
    // whole time.
    if (!*answer) {
        // Tied to the loop, the timer's call is dropped if the reply comes first and the loop is
        // gone.
        QTimer::singleShot(setup_.keyringWait, &loop, &QEventLoop::quit);
        // The user's clicks wait too, so no second dialog opens meanwhile.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return *answer;
}

std::optional<Keyring::Answer> SavedPasswords::AskKeyring(
    const std::function<void(Keyring::Reply)>& start) {
    if (!setup_.keyring || keyringSilent_)
        return std::nullopt;
    auto answer = Ask(start);
    // NotFound is a proper answer and leaves the keyring in use; only a refusal or a timeout gives
    // it up.
    if (answer && answer->outcome != Keyring::Outcome::Refused)
        return answer;
    // Set before the notice runs, so a notice that itself reads or writes a password does not ask
    // the keyring again.
    keyringSilent_ = true;
    if (notice_) {
        const QString fallback = QCoreApplication::translate(
            "SavedPasswords", "gespeicherte Passwörter liegen verschlüsselt in einer Datei.");
        // The last of the three wordings fills both places in one arg call, so a "%2" inside the
        // keyring's own text stays as it is.
        if (!answer)
            notice_(QCoreApplication::translate("SavedPasswords",
                                                "*** Der Schlüsselbund antwortet nicht; %1")
                        .arg(fallback));
        else if (answer->why.isEmpty())
            notice_(
                QCoreApplication::translate("SavedPasswords", "*** Der Schlüsselbund lehnt ab; %1")
                    .arg(fallback));
        else
            notice_(QCoreApplication::translate("SavedPasswords",
                                                "*** Der Schlüsselbund lehnt ab (%1); %2")
                        .arg(answer->why, fallback));
    }
    return std::nullopt;
}

bool SavedPasswords::WriteKeyring(const QString& name, const QString& password) {
    const auto answer = AskKeyring(
        [&](Keyring::Reply reply) { setup_.keyring->Write(name, password, std::move(reply)); });
    return answer && answer->outcome == Keyring::Outcome::Done;
}

void SavedPasswords::MoveOverOnce() {
    if (movedOver_)
        return;
    // Set before the work, because WriteKeyring runs an event loop and a Read or Write reached
    // from there must not start a second pass.
    movedOver_ = true;
    bool earlierLeft = false;
    for (const QString& name : setup_.names) {
        std::optional<QString> password = settings_.ReadString(name);  // in the clear
        bool inFileStore = false;
        // An empty binary value is what a move to the keyring leaves behind, so it holds nothing
        // to move.
        if (const auto blob = settings_.ReadBinary(name); blob && !blob->isEmpty()) {
            password = UnprotectPassword(file_, *blob);
            // A value that opens with the current key needs no rewriting while the keyring is
            // away; one opened with the earlier key does.
            inFileStore = password.has_value();
            if (!password)
                password = UnprotectPassword(earlier_, *blob);
        }
        if (!password)
            continue;
        // One failed rewrite keeps earlierLeft true for good, and with it the earlier key. The
        // operator |= still evaluates its right side, so the remaining names are moved all the
        // same.
        if (WriteKeyring(name, *password))
            earlierLeft |= !settings_.WriteBinary(name, QByteArray());
        else if (!inFileStore)
            earlierLeft |= !WritePassword(settings_, file_, name, *password);
    }
    // Once nothing needs it, the key beside the settings goes: it alone opened those values.
    if (!earlierLeft)
        QFile::remove(setup_.earlierKeyFolder + kKeyFileName);
}

QString SavedPasswords::Read(const QString& name) {
    MoveOverOnce();
    const auto answer =
        AskKeyring([&](Keyring::Reply reply) { setup_.keyring->Read(name, std::move(reply)); });
    // A NotFound answer ends the search too; the file store is read only when the keyring gave no
    // answer.
    if (answer)
        return answer->password;
    return ReadPassword(settings_, file_, name);
}

bool SavedPasswords::Write(const QString& name, const QString& password) {
    MoveOverOnce();
    // A copy left in the settings would turn up again as an outdated password whenever the keyring
    // is away, so it is blanked. A name not stored there gets no empty entry.
    if (WriteKeyring(name, password))
        return !settings_.Contains(name) || settings_.WriteBinary(name, QByteArray());
    return WritePassword(settings_, file_, name, password);
}

}  // namespace kartoplan
