#pragma once
// The sessions joined last, stored with the settings as "RecentSession1" (newest) to
// "RecentSession5", each as "host:port".

#include <QStringList>

namespace kartoplan {

class SettingsStore;

inline constexpr int kMaxRecentSessions = 5;

// Newest first; a stored value that is no address of a link is left out.
QStringList ReadRecentSessions(const SettingsStore& settings);
// Puts the address first, once, and drops the oldest beyond the five. False when the store
// refused a value.
bool RememberRecentSession(SettingsStore& settings, const QString& address);

}  // namespace kartoplan
