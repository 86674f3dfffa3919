#pragma once
// Cue playing over Qt Multimedia: one sound effect, so a new cue stops the one still sounding.
// Without an audio device, or for a file that cannot be played, nothing is heard and nothing
// is reported.

#include <QObject>
#include <QString>
#include <QUrl>

#include "chat/sound_cues.h"

class QSoundEffect;

namespace kartoplan {

class QtSoundOutput : public QObject, public SoundOutput {
    Q_OBJECT

  public:
    explicit QtSoundOutput(QObject* parent = nullptr);
    ~QtSoundOutput() override;

    bool HasFile(const std::string& utf8Path) const override;
    void Play(const std::string& utf8Path) override;

    // The file of the cue started last, empty before the first one.
    QUrl CurrentCue() const;

  private:
    QSoundEffect* effect_ = nullptr;
};

}  // namespace kartoplan
