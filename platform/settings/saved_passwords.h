#pragma once
// The passwords the host and join dialogs remember. They go to the desktop's keyring; only
// while no keyring answers (none there, it refuses, or it is silent past a bounded wait) do
// they go to the encrypted file store: a protected settings value whose key lies in the
// user's data folder, away from the settings, so one copied folder never holds both. The
// first time no keyring answers in a run is told once; the keyring is then left alone for
// the rest of the run, so a hanging one costs one wait at most.
//
// At first use, passwords that earlier versions kept (protected with a key beside the
// settings, or in the clear) and file-store passwords are moved to the keyring, or while it
// does not answer re-protected with the data folder's key; the old copies are removed.

#include <QStringList>
#include <chrono>
#include <functional>

#include "platform/settings/keyring.h"
#include "platform/settings/protected_store.h"

namespace kartoplan {

class Keyring;
class SettingsStore;

struct SavedPasswordsSetup {
    Keyring* keyring = nullptr;  // none: the file store only
    QString keyFolder;           // the file store's key, in the user's data folder
    QString earlierKeyFolder;    // where earlier versions kept it, beside the settings
    QStringList names;           // the settings values that may hold a password of earlier runs
    std::chrono::milliseconds keyringWait{3000};
};

class SavedPasswords {
  public:
    SavedPasswords(SettingsStore& settings, SavedPasswordsSetup setup);

    // The user's data folder and the config folder of earlier versions.
    static QString DefaultKeyFolder();
    static QString EarlierKeyFolder();

    // Called once, with a line for the user, when the file store is used for want of a keyring.
    void SetFileStoreNotice(std::function<void(const QString&)> notice) {
        notice_ = std::move(notice);
    }

    // Empty when nothing is saved under `name` or it cannot be read.
    QString Read(const QString& name);
    // False when the password could be kept nowhere.
    bool Write(const QString& name, const QString& password);

  private:
    std::optional<Keyring::Answer> Ask(const std::function<void(Keyring::Reply)>& start);
    // The keyring's answer, or nothing once it did not answer (said then).
    std::optional<Keyring::Answer> AskKeyring(const std::function<void(Keyring::Reply)>& start);
    bool WriteKeyring(const QString& name, const QString& password);
    void MoveOverOnce();

    SettingsStore& settings_;
    SavedPasswordsSetup setup_;
    ProtectedStore file_;
    ProtectedStore earlier_;
    std::function<void(const QString&)> notice_;
    bool keyringSilent_ = false;
    bool movedOver_ = false;
};

}  // namespace kartoplan
