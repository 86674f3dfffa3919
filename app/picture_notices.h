#pragma once
// Shows a picture on its way between this copy and the host: a small label over the map while
// it travels, and the chat line of how it ended.

#include <QObject>
#include <QString>

#include "session/picture_report.h"

class QLabel;
class QWidget;

namespace kartoplan {

class PictureNotices : public QObject {
    Q_OBJECT
  public:
    // The label ("pictureProgress") is a child of `map`, hidden until a picture travels.
    explicit PictureNotices(QWidget& map);

    // Shows or hides the progress; returns the chat line of the end, or an empty text.
    QString Report(const PictureReport& report);

  private:
    void ShowProgress(const QString& text);

    QLabel* label_;
};

}  // namespace kartoplan
