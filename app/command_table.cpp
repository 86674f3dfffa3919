#include "app/command_table.h"

#include <QtGlobal>

namespace kartoplan {

namespace {

using enum CommandId;

constexpr CommandEntry kCommands[] = {
    {HostSession, "mnHostSession", "Session", "Neue Session eröffnen...", "Ctrl+N",
     "Neue Session eröffnen", nullptr, true, false},
    {LoadScene, "mnLoadScene", "Session", "Szenario laden...", "Ctrl+O", "Szenario öffnen", nullptr,
     false, false},
    {ImportScene, "mnImportScene", "Session",
     QT_TRANSLATE_NOOP("TfrmMain", "Szenario importieren..."), "", "", nullptr, true, false},
    {CopyLink, "mnCopyLink", "Session", QT_TRANSLATE_NOOP("TfrmMain", "Link kopieren"), "", "",
     nullptr, false, false},
    {StopSession, "mnStopSession", "Session", "Session beenden", "Ctrl+S", "", nullptr, false,
     true},
    {JoinSession, "mnJoinSession", "Session", "Session beitreten...", "Ctrl+J", "Session beitreten",
     nullptr, true, false},
    {QuitSession, "mnQuitSession", "Session", "Session verlassen", "Ctrl+Q", "", nullptr, false,
     true},
    {OpenPlan, "mnOpenPlan", "Session", QT_TRANSLATE_NOOP("TfrmMain", "Plan öffnen..."),
     "Ctrl+Shift+O", QT_TRANSLATE_NOOP("TfrmMain", "Plan öffnen"), nullptr, true, false},
    {SavePlan, "mnSavePlan", "Session", QT_TRANSLATE_NOOP("TfrmMain", "Plan speichern..."),
     "Ctrl+Shift+S", QT_TRANSLATE_NOOP("TfrmMain", "Plan speichern"), nullptr, false, false},
    {ClosePlan, "mnClosePlan", "Session", QT_TRANSLATE_NOOP("TfrmMain", "Plan schließen"),
     "Ctrl+Shift+W", "", nullptr, false, true},
    {SaveMapPicture, "mnSaveMapPicture", "Session",
     QT_TRANSLATE_NOOP("TfrmMain", "Karte als Bild speichern..."), "Ctrl+Shift+P", "", nullptr,
     false, false},
    {CopyMap, "mnCopyMap", "Session", QT_TRANSLATE_NOOP("TfrmMain", "Karte kopieren"),
     "Ctrl+Shift+C", "", nullptr, false, true},
    {Exit, "mnExit", "Session", "Programm beenden", "", "", nullptr, true, false},
    {RemoveLastLine, "mnRemoveLastLine", "Ansicht", "Letzte Linie löschen", "Ctrl+Alt+L",
     "Letzte Linie löschen", nullptr, false, false},
    {RemoveLastText, "mnRemoveLastText", "Ansicht", "Letzte Textmarkierung löschen", "Ctrl+Alt+T",
     "Letzte Textmarkierung löschen", nullptr, false, true},
    {RemoveLines, "mnRemoveLines", "Ansicht", "Alle Linien löschen", "", "Alle Linien löschen",
     nullptr, false, false},
    {RemoveText, "mnRemoveText", "Ansicht", "Alle Textmarkierungen löschen", "",
     "Alle Textmarkierungen löschen", nullptr, false, true},
    {RemoveAll, "mnRemoveAll", "Ansicht", "Alles löschen", "Ctrl+Alt+C", "Alles löschen", nullptr,
     false, true},
    {ZoomIn, "mnZoomIn", "Ansicht", QT_TRANSLATE_NOOP("TfrmMain", "Vergrößern"), "Ctrl++", "",
     nullptr, true, false},
    {ZoomOut, "mnZoomOut", "Ansicht", QT_TRANSLATE_NOOP("TfrmMain", "Verkleinern"), "Ctrl+-", "",
     nullptr, true, false},
    {ZoomActual, "mnZoomActual", "Ansicht", QT_TRANSLATE_NOOP("TfrmMain", "Originalgröße (100 %)"),
     "Ctrl+0", "", nullptr, true, false},
    {FitWindow, "mnFitWindow", "Ansicht", QT_TRANSLATE_NOOP("TfrmMain", "An Fenster anpassen"),
     "Ctrl+Shift+F", "", nullptr, true, false},
    {OpenLog, "mnOpenLog", "LogTrace", "LogTrace öffnen...", "", "LogTrace öffnen", nullptr, true,
     true},
    {StartLog, "mnStartLog", "LogTrace", "LogTrace starten", "Ctrl+L", "LogTrace starten", nullptr,
     false, false},
    {StopLog, "mnStopLog", "LogTrace", "LogTrace beenden", "", "LogTrace beenden", nullptr, false,
     true},
    {AutoPlay, "mnAutoPlay", "LogTrace", "LogTrace AutoPlay", "", "", "AutoPlay", true, true},
    {SaveStepPlan, "mnSaveStepPlan", "LogTrace",
     QT_TRANSLATE_NOOP("TfrmMain", "Schritt als Plan speichern..."), "", "", nullptr, false, false},
    {SaveStepPicture, "mnSaveStepPicture", "LogTrace",
     QT_TRANSLATE_NOOP("TfrmMain", "Schritt als Bild speichern..."), "", "", nullptr, false, false},
    {ChatSnd, "mnChatSnd", "Einstellungen", "Chat-Sound", "", "", "ChatSnd", true, false},
    {MapSnd, "mnMapSnd", "Einstellungen", "Map-Sound", "", "", "MapSnd", true, false},
    {ChatAlert, "mnChatAlert", "Einstellungen",
     QT_TRANSLATE_NOOP("TfrmMain", "Bei neuen Nachrichten aufmerksam machen"), "", "", "ChatAlert",
     true, true},
    {ShowLines, "mnShowLines", "Einstellungen", "Linien anzeigen", "", "", "ShowLines", true,
     false},
    {ShowPos, "mnShowPos", "Einstellungen", "Positionen anzeigen", "", "", "ShowPos", true, false},
    {ShowText, "mnShowText", "Einstellungen", "Textmarkierungen anzeigen", "", "", "ShowText", true,
     true},
    {FollowPointer, "mnFollowPointer", "Einstellungen",
     QT_TRANSLATE_NOOP("TfrmMain", "Dem Zeiger folgen"), "", "", "FollowPointer", true, true},
    {KeepBoardAtEnd, "mnKeepBoardAtEnd", "Einstellungen",
     QT_TRANSLATE_NOOP("TfrmMain", "Karte am Ende behalten"), "", "", "KeepBoardAtEnd", true,
     false},
    {Help, "Hilfe2", "Hilfe", "Hilfe", "F1", "", nullptr, true, false},
};

constexpr const char* kMenuTitles[] = {"Session", "Ansicht", "LogTrace", "Einstellungen", "Hilfe"};

constexpr std::optional<CommandId> kToolBar[] = {
    HostSession,  LoadScene, std::nullopt, JoinSession,    std::nullopt,   OpenPlan,    SavePlan,
    std::nullopt, OpenLog,   std::nullopt, RemoveLastLine, RemoveLastText, RemoveLines, RemoveText,
    std::nullopt, RemoveAll, std::nullopt, StartLog,       StopLog,
};

constexpr ToolColumnEntry kToolColumn[] = {
    {"tbtShow", ToolGroup::Tool, "Zeigen", true},
    {"tbtPos", ToolGroup::Tool, "Position", false},
    {"tbtLine", ToolGroup::Tool, "Linie", false},
    {"tbtText", ToolGroup::Tool, "Text", false},
    {"tbtBlue", ToolGroup::LineKind, "Blau = Wegrichtung", false},
    {"tbtGreen", ToolGroup::LineKind, "Grün = Bewegungslinie (Strafen)", false},
    {"tbtLila", ToolGroup::LineKind, "Lila = Smoke Granate", false},
    {"tbtRed", ToolGroup::LineKind, "Rot = HE Granate", false},
    {"tbtWhite", ToolGroup::LineKind, "Weis = Flash Granate", false},
    {"tbtYellow", ToolGroup::LineKind, "Gelb = Sichtrichtung", true},
};

// CommandOf indexes the table by id.
constexpr bool TableFollowsEnum() {
    int index = 0;
    for (const CommandEntry& entry : kCommands) {
        if (static_cast<int>(entry.id) != index++) {
            return false;
        }
    }
    return true;
}
static_assert(TableFollowsEnum());

}  // namespace

std::span<const CommandEntry> Commands() {
    return kCommands;
}

bool ToggleDefault(CommandId id) {
    // Following the pointer moves the map, which many dislike, and a replay resets the board at
    // its end: both only when asked for.
    return id != FollowPointer && id != KeepBoardAtEnd;
}

const CommandEntry& CommandOf(CommandId id) {
    return kCommands[static_cast<size_t>(id)];
}

std::span<const char* const> MenuTitles() {
    return kMenuTitles;
}

std::span<const std::optional<CommandId>> ToolBarLayout() {
    return kToolBar;
}

std::span<const ToolColumnEntry> ToolColumn() {
    return kToolColumn;
}

}  // namespace kartoplan
