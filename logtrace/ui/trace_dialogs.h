#pragma once
// The file dialogs of the LogTrace commands. Paths come back as the file system's bytes
// (UTF-8 on Linux), ready for the recorder and the reader.

#include <optional>
#include <string>

class QString;
class QWidget;

namespace kartoplan {

inline constexpr char kTraceFileFilter[] = "Kartoplan LogTrace (*.ltr)";

// "LogTrace starten": where to record. An existing file is replaced without a question.
std::optional<std::string> AskRecordingPath(QWidget* parent);
// "LogTrace öffnen...": an existing file to replay, looked for first in startFolder (the shipped
// recordings) when it exists.
std::optional<std::string> AskReplayPath(QWidget* parent, const QString& startFolder);

}  // namespace kartoplan
