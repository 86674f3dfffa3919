/*
 * Keeps a short list of joined sessions in numbered settings; remembering one reads the list,
 * moves the address to the front and writes all slots back.
 */
#include "session/ui/recent_sessions.h"

#include "platform/settings/settings_store.h"
#include "protocol/windows1252.h"
#include "session/join_link.h"

namespace kartoplan {
namespace {

QString RecentSetting(int index) {
    return QStringLiteral("RecentSession%1").arg(index + 1);
}

}  // namespace

QStringList ReadRecentSessions(const SettingsStore& settings) {
    QStringList recent;
    for (int i = 0; i < kMaxRecentSessions; ++i) {
        const auto stored = settings.ReadString(RecentSetting(i));
        if (!stored || stored->isEmpty())
            continue;
        const JoinLink link = ParseJoinLink(EncodeWindows1252(stored->toStdU16String()));
        // The port must be explicit, and of equal texts only the newest is kept.
        if (link.problem.empty() && link.port && !recent.contains(*stored))
            recent << *stored;
    }
    return recent;
}

bool RememberRecentSession(SettingsStore& settings, const QString& address) {
    QStringList recent = ReadRecentSessions(settings);
    recent.removeAll(address);
    recent.prepend(address);
    bool stored = true;
    // Unused slots are overwritten with an empty text, which reading skips. A sixth entry, at
    // index 5, is never written and so drops out.
    for (int i = 0; i < kMaxRecentSessions; ++i)
        stored &= settings.WriteString(RecentSetting(i), i < recent.size() ? recent[i] : QString());
    return stored;
}

}  // namespace kartoplan
