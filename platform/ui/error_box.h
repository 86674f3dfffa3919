#pragma once
// The program's error message: a modal box captioned "Fehler" with a single "OK" button.

#include <QString>

class QWidget;

namespace kartoplan {

void ShowErrorBox(QWidget* parent, const QString& text);

}  // namespace kartoplan
