#include "app/command_state.h"

#include "session/client_state.h"

namespace kartoplan {
namespace {

void LocalReset(CommandStateWindow& window, const CommandInputs& in) {
    window.EmptyUserList();
    // A copy that still hosts goes on serving the others with its lists.
    if (!in.hostActive)
        window.ClearHostLists();
    if (!in.offlineBoard)
        window.ClearScene();
    window.SetCaption(kWindowCaption);
}

}  // namespace

CommandEnables EnabledCommands(const CommandInputs& in) {
    const bool idle = !in.clientActive && !in.hostActive;
    CommandEnables on;
    on.newSession = idle;
    on.loadScene = in.isOperator;
    // A replay shows a recording's scenario: nothing of it to change.
    on.scenarioFacts = in.ownScenario && !in.replaying;
    on.stopSession = on.copyLink = in.hostActive;
    on.joinSession = idle;
    on.quitSession = (in.clientActive || in.joinPending) && !in.hostActive;
    on.openLog = idle;
    // Nothing to edit while another phase than the live one shows.
    on.removeCommands = in.canEdit && in.sceneShown && !in.ownView;
    // Editing single items needs a host that takes the requests for them.
    const bool edits = on.removeCommands && in.hostEdits && !in.replaying;
    on.undo = edits && in.canUndo;
    on.redo = edits && in.canRedo;
    on.deleteSelection = edits && in.selection;
    on.userListAndChatInput = in.clientActive;
    on.savePlan = on.mapPicture = in.sceneShown || in.offlineBoard;
    on.closePlan = in.offlineBoard;
    const bool livePhases = in.clientActive && in.hostPhases && in.sceneShown;
    on.phases = in.offlineBoard || livePhases;
    on.phaseEdits = in.offlineBoard || (livePhases && in.canEdit && !in.ownView);
    on.phasePlay = in.offlineBoard || (livePhases && in.isOperator);
    ApplyTraceChange(on, in);
    return on;
}

void ApplyTraceChange(CommandEnables& on, const CommandInputs& in) {
    on.startLog = in.clientActive && !in.recording && !in.replaying;
    on.stopLog = in.recording || in.replaying;
    on.stepCommands = in.replaying;
    // Not while a connection is being made: the board is about to be the session's.
    on.openPlan = !in.replaying && (in.clientActive || !in.joinPending);
    if (in.replaying) {
        on.newSession = on.joinSession = on.openLog = false;
        on.phases = on.phaseEdits = on.phasePlay = false;
    }
}

CommandEnables UpdateCommandState(CommandStateWindow& window) {
    const CommandInputs before = window.ReadCommandInputs();
    if (!before.clientActive)
        LocalReset(window, before);
    return EnabledCommands(window.ReadCommandInputs());
}

}  // namespace kartoplan
