#pragma once
// Shows the client's scene on the map view: markers and the pointer follow each change at
// once; lines and text markers are gathered and painted once control is back in the event
// loop, additions on top, anything else in one redraw from Backdrop. So a snapshot of
// thousands of lines costs one pass, and a removal one redraw.

#include <QObject>
#include <cstddef>
#include <functional>

#include "map/client_scene.h"
#include "map/scene_listener.h"

namespace kartoplan {

class MapView;

class ScenePresenter final : public QObject, public SceneListener {
    Q_OBJECT
  public:
    // newMarkersTakeMouse: whether a marker created now takes the mouse (not during a
    // replay, whatever tool is down).
    ScenePresenter(const ClientScene& scene, MapView& view,
                   std::function<bool()> newMarkersTakeMouse, QObject* parent = nullptr);

    void SceneChanged(const SceneChange& change) override;

    // "Linien anzeigen", "Textmarkierungen anzeigen": the picture is redrawn.
    void SetShowItems(bool lines, bool texts);

  signals:
    // Something on the board changed; the view shows it once control is back in the event loop.
    void BoardChanged();
    // A scenario's picture was loaded (not merely shown again): its facts are looked up anew.
    void ScenarioLoaded();

  private:
    // painted: entries of the item's layer on the picture; paintedAbove: of the layers above.
    void ChangeItems(const SceneChange& change, std::size_t painted, std::size_t paintedAbove);
    void ChangePosition(const SceneChange& change);
    void Schedule();
    void Paint();
    void Rescale();

    const ClientScene& scene_;
    MapView& view_;
    std::function<bool()> newMarkersTakeMouse_;
    bool showLines_ = true;
    bool showTexts_ = true;
    // How many of the scene's lines and text markers the picture shows; what follows them
    // is painted on top, unless everything is redrawn.
    std::size_t paintedLines_ = 0;
    std::size_t paintedTexts_ = 0;
    bool redraw_ = false;
    bool showPicture_ = false;
    bool scheduled_ = false;
};

}  // namespace kartoplan
