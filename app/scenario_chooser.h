#pragma once
// The dialog of "Szenario laden...": it opens in the user's pool, with the pool and the
// installed folder in its side bar under names that tell them apart (both folders are called
// "Szenarios"), and shows the files' dates in the window's language.

#include <QString>
#include <optional>

class QWidget;

namespace kartoplan {

// The picture file chosen; nothing when the dialog was cancelled.
std::optional<QString> ChooseScenarioFile(QWidget* parent, const QString& poolFolder,
                                          const QString& installedFolder);

}  // namespace kartoplan
