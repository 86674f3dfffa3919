/*
 * Plays the plan into a scene of its own, whose presenter fills a map view that is never shown,
 * and returns that view's picture.
 */
#include "map/ui/board_picture.h"

#include <QCoreApplication>

#include "map/ui/map_view.h"
#include "map/ui/scene_presenter.h"

namespace kartoplan {

QImage BoardPicture(const Plan& plan, DecodedPicture backdrop, ShowSettings show) {
    ClientScene scene;
    MapView view;
    ScenePresenter presenter(scene, view, [] { return false; });
    // Set before ShowPlan, because the presenter hears of changes, not of what the scene already
    // holds.
    scene.SetListener(&presenter);
    view.SetShowPositions(show.positions);
    ShowPlan(plan, std::move(backdrop), scene);
    presenter.SetShowItems(show.lines, show.texts);
    view.ShowCallouts(std::move(show.callouts));
    return view.PictureAtMapSize();
}

}  // namespace kartoplan
