#pragma once
// The scene file of kartoplan-host (--scene-file FILE): read into the host's scene at the
// start, then written after the changes, at the times its SceneFileKeeper names, by a timer of
// the event loop.

#include <QString>
#include <QTimer>

#include "base/result.h"
#include "protocol/clock.h"
#include "session/scene_file_keeper.h"
#include "session/session_host.h"

namespace kartoplan {

// Puts the plan file at path into the host's scene and round, its first phase current. A file
// that is not there is an empty scene, provided its folder is there to write it in. Fails with
// the one line that stops the start (the file, the line and what is wrong).
Result<void, QString> LoadSceneFile(const QString& path, SessionHost& host, const Clock& clock);

class SceneFileWriter {
  public:
    // From now on the file follows the host's scene, which it holds at this moment.
    SceneFileWriter(const QString& path, SessionHost& host, const Clock& clock);
    ~SceneFileWriter();
    SceneFileWriter(const SceneFileWriter&) = delete;
    SceneFileWriter& operator=(const SceneFileWriter&) = delete;

    // The last state, before the host stops.
    void Flush() { keeper_.Flush(); }

  private:
    void Arm();

    SessionHost& host_;
    const Clock& clock_;
    SceneFileKeeper keeper_;
    QTimer timer_;
};

}  // namespace kartoplan
