/*
 * Typed reads and the interface's writes meet in one map from setting name to variant. A test
 * seeds it with Set, hands the store to the code it exercises, then reads Values() for the final
 * state and Writes() for the way there.
 */
#pragma once
// A settings store in memory for tests: values keep their type as in the registry, every write
// is recorded in order, and writes can be made to fail.

#include <QByteArray>
#include <QString>
#include <map>
#include <variant>
#include <vector>

#include "platform/settings/settings_store.h"

namespace kartoplan::test {

class MemorySettingsStore : public SettingsStore {
  public:
    using Value = std::variant<QString, int32_t, QByteArray>;

    struct Write {
        QString name;
        Value value;
    };

    bool Contains(const QString& name) const override { return values_.count(name) > 0; }
    std::optional<QString> ReadString(const QString& name) const override {
        return Read<QString>(name);
    }
    std::optional<int32_t> ReadInteger(const QString& name) const override {
        return Read<int32_t>(name);
    }
    std::optional<QByteArray> ReadBinary(const QString& name) const override {
        return Read<QByteArray>(name);
    }

    bool WriteString(const QString& name, const QString& value) override {
        return Store(name, value);
    }
    bool WriteInteger(const QString& name, int32_t value) override { return Store(name, value); }
    bool WriteBinary(const QString& name, const QByteArray& value) override {
        return Store(name, value);
    }

    // Goes round both the log and the failure switch, so seeding leaves Writes() as it was and
    // works even while writes fail.
    void Set(const QString& name, Value value) { values_[name] = std::move(value); }
    const std::map<QString, Value>& Values() const { return values_; }
    // Writes that were attempted, failed ones included.
    const std::vector<Write>& Writes() const { return writes_; }
    void SetWritesFail(bool fail) { writesFail_ = fail; }

  private:
    // Nothing is converted: get_if gives null for another type, so a setting stored as the integer
    // 7 reads as nullopt through ReadString, just like a missing name.
    template <typename T>
    std::optional<T> Read(const QString& name) const {
        const auto found = values_.find(name);
        if (found == values_.end())
            return std::nullopt;
        if (const T* value = std::get_if<T>(&found->second))
            return *value;
        return std::nullopt;
    }

    bool Store(const QString& name, Value value) {
        // The log takes a copy because the value is moved into the map below; a failing write
        // stops in between, so the old value stays readable.
        writes_.push_back({name, value});
        if (writesFail_)
            return false;
        values_[name] = std::move(value);
        return true;
    }

    std::map<QString, Value> values_;
    std::vector<Write> writes_;
    bool writesFail_ = false;
};

}  // namespace kartoplan::test
