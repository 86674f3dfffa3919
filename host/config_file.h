#pragma once
// The options of kartoplan-host, described once for the command line and for its
// configuration file (--config FILE). The file holds "key = value" lines, a key being an
// option's long name without the dashes; blank lines and lines beginning with "#" are skipped.
// A switch takes "true" or "false". Only a regular file of at most 64 KiB is read (a pipe
// could keep the host waiting), in UTF-8. A password never goes into it: it stays in a
// credential file of its own (password-file).

#include <QString>
#include <map>
#include <vector>

#include "base/result.h"

namespace kartoplan {

struct HostOptionDescription {
    QString name;         // --NAME on the command line, NAME in the file
    QString valueName;    // as --help shows it; empty for a switch
    QString description;  // for --help
    bool repeatable = false;
};

// One value of an option and where it was given: empty for the command line, "FILE line N"
// for the file, so that a bad value names its line.
struct GivenValue {
    QString text;
    QString origin;
};

// The options given, by name; a switch that is on holds one empty value.
using GivenOptions = std::map<QString, std::vector<GivenValue>>;

// The options the file gives, or why it is refused.
Result<GivenOptions, QString> ReadConfigFile(const QString& path,
                                             const std::vector<HostOptionDescription>& known);

}  // namespace kartoplan
