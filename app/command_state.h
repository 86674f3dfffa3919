#pragma once
// UpdateCommandState without widgets: the local reset when this copy has no client
// connection, then which commands the state allows. The main window supplies the state and
// the reset steps and applies the result to its actions (a menu entry and its tool button
// together).

#include <string_view>

namespace kartoplan {

struct CommandInputs {
    bool clientActive = false;  // the client connection is established
    // Connecting, or connected and waiting for the first user list: "Session verlassen" cancels.
    bool joinPending = false;
    bool hostActive = false;  // the server listens
    bool isOperator = false;  // from the user list; false when it is empty
    bool canEdit = false;
    bool sceneShown = false;    // ClientScene is not empty
    bool recording = false;     // a LogTrace recording is open
    bool replaying = false;     // a LogTrace replay runs
    bool offlineBoard = false;  // a plan is shown without a session
    bool hostEdits = false;     // the host greeted with the feature "edit"
    bool canUndo = false;       // this user's own changes to undo, or to redo
    bool canRedo = false;
    bool selection = false;    // a line or text marker is selected
    bool hostPhases = false;   // the host greeted with the feature "phases"
    bool ownView = false;      // "Eigene Ansicht": another phase than the current one shows
    bool ownScenario = false;  // the scenario shown is a picture of the user's own pool
};

struct CommandEnables {
    bool newSession = false;     // "Neue Session eröffnen..."
    bool loadScene = false;      // "Szenario laden..."
    bool scenarioFacts = false;  // "Szenario-Angaben..."
    bool copyLink = false;       // "Link kopieren"
    bool stopSession = false;    // "Session beenden"
    bool joinSession = false;    // "Session beitreten..."
    bool quitSession = false;    // "Session verlassen"
    bool openLog = false;        // "LogTrace öffnen..."
    bool startLog = false;       // "LogTrace starten"
    bool stopLog = false;        // "LogTrace beenden"
    // "Schritt als Plan speichern...", "Schritt als Bild speichern..."
    bool stepCommands = false;
    bool openPlan = false;    // "Plan öffnen..." and the recent plans
    bool savePlan = false;    // "Plan speichern..."
    bool closePlan = false;   // "Plan schließen"
    bool mapPicture = false;  // "Karte als Bild speichern...", "Karte kopieren"
    // "Alle Linien löschen", "Alle Textmarkierungen löschen", "Letzte Linie löschen",
    // "Letzte Textmarkierung löschen", "Alles löschen"
    bool removeCommands = false;
    // The user list and the chat input; the chat input takes the focus when enabled.
    bool userListAndChatInput = false;
    bool undo = false;             // "Rückgängig"
    bool redo = false;             // "Wiederholen"
    bool deleteSelection = false;  // "Auswahl löschen"
    // The menu "Phasen" and the strip's commands, on a board of this copy's own, or in a
    // session whose host keeps the phases: going from phase to phase (for everyone when
    // presenting, else on one's own), editing them (the edit right), "Abspielen" (presenting).
    bool phases = false;
    bool phaseEdits = false;
    bool phasePlay = false;

    bool operator==(const CommandEnables&) const = default;
};

// While a replay runs, nothing that would start a session or another replay, and no recording
// start; its stop is on. A board can be saved and pictured whenever one is shown; an offline
// board survives the local reset until "Plan schließen", hosting or joining.
CommandEnables EnabledCommands(const CommandInputs& in);

// Between the moments of UpdateCommandState only recording and replaying change commands:
// those they govern follow them, the rest stays as it was.
void ApplyTraceChange(CommandEnables& on, const CommandInputs& in);

// The window the routine works on. The reset steps are called in the order declared.
class CommandStateWindow {
  public:
    virtual ~CommandStateWindow() = default;

    virtual CommandInputs ReadCommandInputs() const = 0;

    virtual void EmptyUserList() = 0;
    // Users, UserConnections, SceneObjects, SceneLines, SceneTexts, ServerScene; only
    // called when this copy does not host.
    virtual void ClearHostLists() = 0;
    // The client's scene: lines, text markers, picture, pointer, markers, scenario name. Not
    // called while an offline board is shown.
    virtual void ClearScene() = 0;
    virtual void SetCaption(std::string_view caption) = 0;
};

// Resets when the client is not active, then reads the state again (the reset empties the
// user list, so the rights are gone) and gives the enables to apply.
CommandEnables UpdateCommandState(CommandStateWindow& window);

}  // namespace kartoplan
