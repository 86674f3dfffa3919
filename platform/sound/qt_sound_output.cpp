#include "platform/sound/qt_sound_output.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>

namespace kartoplan {

QtSoundOutput::QtSoundOutput(QObject* parent) : QObject(parent), effect_(new QSoundEffect(this)) {}

QtSoundOutput::~QtSoundOutput() = default;

bool QtSoundOutput::HasFile(const std::string& utf8Path) const {
    return QFileInfo(QString::fromStdString(utf8Path)).isFile();
}

void QtSoundOutput::Play(const std::string& utf8Path) {
    effect_->stop();
    effect_->setSource(QUrl::fromLocalFile(QString::fromStdString(utf8Path)));
    // A machine without audio keeps the source (so the last cue is known) but starts nothing.
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    effect_->play();
}

QUrl QtSoundOutput::CurrentCue() const {
    return effect_->source();
}

}  // namespace kartoplan
