/*
 * Reads the host's configuration file into the same by-name lists of values that the command line
 * fills. The whole file is read and decoded first, then taken line by line: each line is trimmed,
 * split at its equals sign, looked up among the known options and handed to TakeValue. The first
 * problem refuses the whole file, so a caller gets all of its options or none. Problems within a
 * line begin with the file and line number, and each accepted value carries the same origin for
 * checks made later.
 */
#include "host/config_file.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>

#include "host/small_text_file.h"

namespace kartoplan {
namespace {

constexpr qint64 kMaxConfigFileBytes = 64 * 1024;

// Tabs are let through. The caller trims the line first, so the carriage return of a CRLF line end
// is gone before this looks.
bool HasControlCharacter(const QString& line) {
    return std::any_of(line.begin(), line.end(), [](QChar c) {
        return c != QLatin1Char('\t') && (c.unicode() < 0x20 || c.unicode() == 0x7f);
    });
}

// Takes the value a line gives its option, or fails with the problem with it.
Result<void, QString> TakeValue(const HostOptionDescription& option, const QString& value,
                                GivenOptions& options, const QString& origin) {
    // An option with a value takes whatever text is there, even an empty one; whether it makes
    // sense is for the caller to check.
    if (!option.valueName.isEmpty()) {
        options[option.name].push_back({value, origin});
        return {};
    }
    // A switch set to false leaves no entry at all, so asking whether the name is present is
    // enough to know that it is on.
    if (value == QLatin1String("true"))
        options[option.name].push_back({QString(), origin});
    else if (value != QLatin1String("false"))
        return Failed{QStringLiteral("%1 takes true or false, not \"%2\"").arg(option.name, value)};
    return {};
}

}  // namespace

Result<GivenOptions, QString> ReadConfigFile(const QString& path,
                                             const std::vector<HostOptionDescription>& known) {
    const auto file = ReadSmallTextFile(path, QStringLiteral("configuration file"),
                                        kMaxConfigFileBytes, QStringLiteral("64 KiB"));
    if (!file.Ok())
        return Failed{file.problem()};
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(file.value());
    // Checked before any line is looked at, since a text with replaced characters could give wrong
    // values.
    if (decode.hasError())
        return Failed{QStringLiteral("configuration file %1 is no UTF-8 text").arg(path)};

    GivenOptions options;
    // Where each key first stood. The options themselves cannot tell this, as a switch set to
    // false leaves nothing in them.
    std::map<QString, int> firstLines;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int index = 0; index < lines.size(); ++index) {
        const QString line = lines[index].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int number = index + 1;
        const QString origin = QStringLiteral("%1 line %2").arg(path).arg(number);
        const auto refuse = [&origin](const QString& problem) {
            return Failed{origin + QStringLiteral(": ") + problem};
        };
        // Comment lines were skipped above, so this rule holds only for lines that set something.
        if (HasControlCharacter(line))
            return refuse(QStringLiteral("a control character"));
        // The first equals sign splits the line, so a value may hold more of them: "a = b=c" gives
        // the key a and the value "b=c".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            return refuse(QStringLiteral("expected key = value"));
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Asked before the lookup, so that this key gets advice in place of the plain answer for
        // an unknown one.
        if (key == QLatin1String("password")) {
            return refuse(
                QStringLiteral("a password never goes into the configuration file: put it alone "
                               "into a file of mode 0600 and name that with password-file = FILE "
                               "(the template unit takes the credential "
                               "/etc/kartoplan-host/NAME.password)"));
        }
        const auto option =
            std::find_if(known.begin(), known.end(),
                         [&key](const HostOptionDescription& o) { return o.name == key; });
        if (option == known.end())
            return refuse(QStringLiteral("unknown key \"%1\"").arg(key));
        // emplace keeps an entry that is already there, so on a repeat it hands back the earlier
        // line number for the message.
        const auto [first, isFirst] = firstLines.emplace(key, number);
        if (!isFirst && !option->repeatable) {
            return refuse(
                QStringLiteral("%1 is given again (first on line %2)").arg(key).arg(first->second));
        }
        if (const auto taken = TakeValue(*option, value, options, origin); !taken.Ok())
            return refuse(taken.problem());
    }
    return options;
}

}  // namespace kartoplan
