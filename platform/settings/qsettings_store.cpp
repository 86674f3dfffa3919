/*
 * Wraps one QSettings object as a store of strings, 32-bit integers and byte arrays, and gives a
 * value back only when its stored type fits the reader asked. Both constructors fix readable_
 * right after opening, and it does not change afterwards. The typed readers go through Read and
 * the typed writers through Write, where a store that failed to open is turned away. Each write is
 * flushed before it returns, so its result tells about the stored value and not about a pending
 * one.
 */
#include "platform/settings/qsettings_store.h"

#include <QStandardPaths>
#include <limits>

namespace kartoplan {

namespace {

std::unique_ptr<QSettings> OpenUserStore() {
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QSettingsStore::UserStoreLocation(),
                                       QSettings::NativeFormat);
#else
    // With a full path given, the organisation and application names set on QCoreApplication play
    // no part in where the file lies.
    return std::make_unique<QSettings>(QSettingsStore::UserStoreLocation(), QSettings::IniFormat);
#endif
}

}  // namespace

QSettingsStore::QSettingsStore() : settings_(OpenUserStore()) {
    // A file that does not exist yet still counts as NoError, so on a first run the store is
    // readable, merely empty.
    readable_ = settings_->status() == QSettings::NoError;
}

QSettingsStore::QSettingsStore(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {
    readable_ = settings_->status() == QSettings::NoError;
}

QSettingsStore::~QSettingsStore() = default;

QString QSettingsStore::UserStoreLocation() {
#ifdef Q_OS_WIN
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\Kartoplan");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Kartoplan/Kartoplan.conf");
#endif
}

std::optional<QVariant> QSettingsStore::Read(const QString& name) const {
    if (!readable_) {
        return std::nullopt;
    }
    QVariant value = settings_->value(name);
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value;
}

bool QSettingsStore::Contains(const QString& name) const {
    return readable_ && settings_->contains(name);
}

std::optional<QString> QSettingsStore::ReadString(const QString& name) const {
    auto value = Read(name);
    // The type is checked because QVariant would gladly convert: a stored number would otherwise
    // come back as its digits. An unquoted comma in a hand-edited INI file makes QSettings yield a
    // string list, which is turned away here too.
    if (!value || value->typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value->toString();
}

std::optional<int32_t> QSettingsStore::ReadInteger(const QString& name) const {
    auto value = Read(name);
    if (!value) {
        return std::nullopt;
    }
    switch (value->typeId()) {
        case QMetaType::Int:
            return value->toInt();
        // The cast keeps the bits, so 4294967295 (0xFFFFFFFF) becomes -1. The same digits as INI
        // text take the branch below and are refused as too large.
        case QMetaType::UInt:
            // A registry DWORD holds the bits of a 32-bit integer.
            return static_cast<int32_t>(value->toUInt());
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::QString: {
            // An INI file gives every integer back as its text.
            bool ok = false;
            const qlonglong number = value->toLongLong(&ok);
            if (!ok || number < std::numeric_limits<int32_t>::min() ||
                number > std::numeric_limits<int32_t>::max()) {
                return std::nullopt;
            }
            return static_cast<int32_t>(number);
        }
        default:
            return std::nullopt;
    }
}

std::optional<QByteArray> QSettingsStore::ReadBinary(const QString& name) const {
    auto value = Read(name);
    // The strict type lets SavedPasswords tell a protected value from one kept as plain text under
    // the same name.
    if (!value || value->typeId() != QMetaType::QByteArray) {
        return std::nullopt;
    }
    return value->toByteArray();
}

bool QSettingsStore::Write(const QString& name, const QVariant& value) {
    if (!readable_) {
        return false;
    }
    settings_->setValue(name, value);
    // setValue may hold a change back until a later flush; without the sync the status below could
    // not show a failed write.
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

bool QSettingsStore::WriteString(const QString& name, const QString& value) {
    return Write(name, value);
}

bool QSettingsStore::WriteInteger(const QString& name, int32_t value) {
    return Write(name, QVariant(static_cast<int>(value)));
}

bool QSettingsStore::WriteBinary(const QString& name, const QByteArray& value) {
    return Write(name, value);
}

}  // namespace kartoplan
