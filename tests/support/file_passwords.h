#pragma once
// Saved passwords without a keyring, kept under a test's own folder: for the dialogs' cases,
// which are about their fields.
#include <QString>

#include "platform/settings/saved_passwords.h"

namespace kartoplan::test {

inline SavedPasswordsSetup FilePasswordsIn(const QString& home) {
    return {
        nullptr, home + "/data/kartoplan", home + "/config/Kartoplan", {}, std::chrono::seconds(3)};
}

}  // namespace kartoplan::test
