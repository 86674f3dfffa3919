#include "app/app_settings.h"

namespace kartoplan {

bool AppSettings::TakeVersionChanged() {
    const QString current = QString::fromLatin1(kProgramVersion);
    const auto stored = store_.ReadString(QStringLiteral("Version"));
    // A store that cannot be written still lets the program start.
    store_.WriteString(QStringLiteral("Version"), current);
    return stored != current;
}

bool AppSettings::ReadToggle(const QString& name) const {
    const auto stored = store_.ReadInteger(name);
    return !stored || *stored != 0;
}

bool AppSettings::WriteToggle(const QString& name, bool on) {
    return store_.WriteInteger(name, on ? 1 : 0);
}

}  // namespace kartoplan
