/*
 * Keeps the main window's commands, menu titles, tool bar and tool column as constant tables and
 * hands them out as read-only views. The command table is the centre: its rows name their menu by
 * its German title, the tool bar refers to commands by CommandId, and CommandOf turns an id
 * straight into a row number. That makes the order of the rows part of the contract, which is
 * checked against the enum at compile time. Texts are only marked for translation here and come
 * out in German, so showing them in another language takes a look-up in the context "TfrmMain".
 */
#include "app/command_table.h"

#include <QtGlobal>

namespace kartoplan {

namespace {

using enum CommandId;

// The rows stand in the order of CommandId: HostSession is 0, LoadScene 1 and so on, so a new
// command goes to the same place in both. Rows of one menu stand together, and the menus follow
// each other as in kMenuTitles. The German text is also the key by which Qt finds a translation,
// so a reworded text loses its translation until the catalogues follow. Two shortcuts for one
// command are separated by "; ". The pointer before the two flags is a name such as "ShowLines"
// for eleven commands and nullptr for the rest, so test it before use.
constexpr CommandEntry kCommands[] = {
    {HostSession, "mnHostSession", "Session",
     QT_TRANSLATE_NOOP("TfrmMain", "Neue Session eröffnen..."), "Ctrl+N",
     QT_TRANSLATE_NOOP("TfrmMain", "Neue Session eröffnen"), nullptr, true, false},
    {LoadScene, "mnLoadScene", "Session", QT_TRANSLATE_NOOP("TfrmMain", "Szenario laden..."),
     "Ctrl+O", QT_TRANSLATE_NOOP("TfrmMain", "Szenario öffnen"), nullptr, false, false},
    {ImportScene, "mnImportScene", "Session",
     QT_TRANSLATE_NOOP("TfrmMain", "Szenario importieren..."), "", "", nullptr, true, false},
    {ScenarioFacts, "mnScenarioFacts", "Session",
     QT_TRANSLATE_NOOP("TfrmMain", "Szenario-Angaben..."), "", "", nullptr, false, false},
    {CopyLink, "mnCopyLink", "Session", QT_TRANSLATE_NOOP("TfrmMain", "Link kopieren"), "", "",
     nullptr, false, false},
    {StopSession, "mnStopSession", "Session", QT_TRANSLATE_NOOP("TfrmMain", "Session beenden"),
     "Ctrl+S", "", nullptr, false, true},
    {JoinSession, "mnJoinSession", "Session", QT_TRANSLATE_NOOP("TfrmMain", "Session beitreten..."),
     "Ctrl+J", QT_TRANSLATE_NOOP("TfrmMain", "Session beitreten"), nullptr, true, false},
    {QuitSession, "mnQuitSession", "Session", QT_TRANSLATE_NOOP("TfrmMain", "Session verlassen"),
     "Ctrl+Q", "", nullptr, false, true},
    {OpenPlan, "mnOpenPlan", "Session", QT_TRANSLATE_NOOP("TfrmMain", "Plan öffnen..."),
     "Ctrl+Shift+O", QT_TRANSLATE_NOOP("TfrmMain", "Plan öffnen"), nullptr, true, false},
    {SavePlan, "mnSavePlan", "Session", QT_TRANSLATE_NOOP("TfrmMain", "Plan speichern..."),
     "Ctrl+Shift+S", QT_TRANSLATE_NOOP("TfrmMain", "Plan speichern"), nullptr, false, false},
    {ClosePlan, "mnClosePlan", "Session", QT_TRANSLATE_NOOP("TfrmMain", "Plan schließen"),
     "Ctrl+Shift+W", "", nullptr, false, true},
    {SaveMapPicture, "mnSaveMapPicture", "Session",
     QT_TRANSLATE_NOOP("TfrmMain", "Karte als Bild speichern..."), "Ctrl+Shift+P", "", nullptr,
     false, false},
    {ExportPlan, "mnExportPlan", "Session", QT_TRANSLATE_NOOP("TfrmMain", "Plan exportieren..."),
     "", "", nullptr, false, false},
    {CopyMap, "mnCopyMap", "Session", QT_TRANSLATE_NOOP("TfrmMain", "Karte kopieren"),
     "Ctrl+Shift+C", "", nullptr, false, true},
    {Exit, "mnExit", "Session", QT_TRANSLATE_NOOP("TfrmMain", "Programm beenden"), "", "", nullptr,
     true, false},
    // Ctrl+Shift+Z beside Ctrl+Y, as the desktops' own programs have them.
    {Undo, "mnUndo", "Ansicht", QT_TRANSLATE_NOOP("TfrmMain", "Rückgängig"), "Ctrl+Z", "", nullptr,
     false, false},
    {Redo, "mnRedo", "Ansicht", QT_TRANSLATE_NOOP("TfrmMain", "Wiederholen"),
     "Ctrl+Shift+Z; Ctrl+Y", "", nullptr, false, true},
    {DeleteSelection, "mnDeleteSelection", "Ansicht",
     QT_TRANSLATE_NOOP("TfrmMain", "Auswahl löschen"), "Del", "", nullptr, false, true},
    // Ctrl+Alt+L and Ctrl+Alt+T lock the screen or open a terminal on many Linux desktops, which
    // then never pass them on; Ctrl+Shift+L and Ctrl+Shift+T reach the program, and the menu
    // shows them first.
    {RemoveLastLine, "mnRemoveLastLine", "Ansicht",
     QT_TRANSLATE_NOOP("TfrmMain", "Letzte Linie löschen"), "Ctrl+Shift+L; Ctrl+Alt+L",
     QT_TRANSLATE_NOOP("TfrmMain", "Letzte Linie löschen"), nullptr, false, false},
    {RemoveLastText, "mnRemoveLastText", "Ansicht",
     QT_TRANSLATE_NOOP("TfrmMain", "Letzte Textmarkierung löschen"), "Ctrl+Shift+T; Ctrl+Alt+T",
     QT_TRANSLATE_NOOP("TfrmMain", "Letzte Textmarkierung löschen"), nullptr, false, true},
    {RemoveLines, "mnRemoveLines", "Ansicht", QT_TRANSLATE_NOOP("TfrmMain", "Alle Linien löschen"),
     "", QT_TRANSLATE_NOOP("TfrmMain", "Alle Linien löschen"), nullptr, false, false},
    {RemoveText, "mnRemoveText", "Ansicht",
     QT_TRANSLATE_NOOP("TfrmMain", "Alle Textmarkierungen löschen"), "",
     QT_TRANSLATE_NOOP("TfrmMain", "Alle Textmarkierungen löschen"), nullptr, false, true},
    {RemoveAll, "mnRemoveAll", "Ansicht", QT_TRANSLATE_NOOP("TfrmMain", "Alles löschen"),
     "Ctrl+Alt+C", QT_TRANSLATE_NOOP("TfrmMain", "Alles löschen"), nullptr, false, true},
    {ZoomIn, "mnZoomIn", "Ansicht", QT_TRANSLATE_NOOP("TfrmMain", "Vergrößern"), "Ctrl++", "",
     nullptr, true, false},
    {ZoomOut, "mnZoomOut", "Ansicht", QT_TRANSLATE_NOOP("TfrmMain", "Verkleinern"), "Ctrl+-", "",
     nullptr, true, false},
    {ZoomActual, "mnZoomActual", "Ansicht", QT_TRANSLATE_NOOP("TfrmMain", "Originalgröße (100 %)"),
     "Ctrl+0", "", nullptr, true, false},
    {FitWindow, "mnFitWindow", "Ansicht", QT_TRANSLATE_NOOP("TfrmMain", "An Fenster anpassen"),
     "Ctrl+Shift+F", "", nullptr, true, true},
    {ShowCallouts, "mnShowCallouts", "Ansicht", QT_TRANSLATE_NOOP("TfrmMain", "Ortsnamen"), "", "",
     "ShowCallouts", true, false},
    {PhasePrevious, "mnPhasePrevious", "Phasen", QT_TRANSLATE_NOOP("TfrmMain", "Vorherige Phase"),
     "Alt+Left", "", nullptr, false, false},
    {PhaseNext, "mnPhaseNext", "Phasen", QT_TRANSLATE_NOOP("TfrmMain", "Nächste Phase"),
     "Alt+Right", "", nullptr, false, true},
    {PhaseAdd, "mnPhaseAdd", "Phasen", QT_TRANSLATE_NOOP("TfrmMain", "Phase hinzufügen"), "", "",
     nullptr, false, false},
    {PhaseRename, "mnPhaseRename", "Phasen", QT_TRANSLATE_NOOP("TfrmMain", "Umbenennen..."), "", "",
     nullptr, false, false},
    {PhaseTime, "mnPhaseTime", "Phasen", QT_TRANSLATE_NOOP("TfrmMain", "Rundenzeit..."), "", "",
     nullptr, false, false},
    {PhaseNote, "mnPhaseNote", "Phasen", QT_TRANSLATE_NOOP("TfrmMain", "Notiz..."), "", "", nullptr,
     false, false},
    {PhaseDelete, "mnPhaseDelete", "Phasen", QT_TRANSLATE_NOOP("TfrmMain", "Löschen"), "", "",
     nullptr, false, true},
    {PhasePlay, "mnPhasePlay", "Phasen", QT_TRANSLATE_NOOP("TfrmMain", "Abspielen"), "", "",
     nullptr, false, false},
    {OpenLog, "mnOpenLog", "LogTrace", QT_TRANSLATE_NOOP("TfrmMain", "LogTrace öffnen..."), "",
     QT_TRANSLATE_NOOP("TfrmMain", "LogTrace öffnen"), nullptr, true, true},
    {StartLog, "mnStartLog", "LogTrace", QT_TRANSLATE_NOOP("TfrmMain", "LogTrace starten"),
     "Ctrl+L", QT_TRANSLATE_NOOP("TfrmMain", "LogTrace starten"), nullptr, false, false},
    {StopLog, "mnStopLog", "LogTrace", QT_TRANSLATE_NOOP("TfrmMain", "LogTrace beenden"), "",
     QT_TRANSLATE_NOOP("TfrmMain", "LogTrace beenden"), nullptr, false, true},
    {AutoPlay, "mnAutoPlay", "LogTrace", QT_TRANSLATE_NOOP("TfrmMain", "LogTrace AutoPlay"), "", "",
     "AutoPlay", true, true},
    {SaveStepPlan, "mnSaveStepPlan", "LogTrace",
     QT_TRANSLATE_NOOP("TfrmMain", "Schritt als Plan speichern..."), "", "", nullptr, false, false},
    {SaveStepPicture, "mnSaveStepPicture", "LogTrace",
     QT_TRANSLATE_NOOP("TfrmMain", "Schritt als Bild speichern..."), "", "", nullptr, false, false},
    {ChatSnd, "mnChatSnd", "Einstellungen", QT_TRANSLATE_NOOP("TfrmMain", "Chat-Sound"), "", "",
     "ChatSnd", true, false},
    {MapSnd, "mnMapSnd", "Einstellungen", QT_TRANSLATE_NOOP("TfrmMain", "Map-Sound"), "", "",
     "MapSnd", true, false},
    {ChatAlert, "mnChatAlert", "Einstellungen",
     QT_TRANSLATE_NOOP("TfrmMain", "Bei neuen Nachrichten aufmerksam machen"), "", "", "ChatAlert",
     true, true},
    {ShowLines, "mnShowLines", "Einstellungen", QT_TRANSLATE_NOOP("TfrmMain", "Linien anzeigen"),
     "", "", "ShowLines", true, false},
    {ShowPos, "mnShowPos", "Einstellungen", QT_TRANSLATE_NOOP("TfrmMain", "Positionen anzeigen"),
     "", "", "ShowPos", true, false},
    {ShowText, "mnShowText", "Einstellungen",
     QT_TRANSLATE_NOOP("TfrmMain", "Textmarkierungen anzeigen"), "", "", "ShowText", true, true},
    {FollowPointer, "mnFollowPointer", "Einstellungen",
     QT_TRANSLATE_NOOP("TfrmMain", "Dem Zeiger folgen"), "", "", "FollowPointer", true, true},
    {KeepBoardAtEnd, "mnKeepBoardAtEnd", "Einstellungen",
     QT_TRANSLATE_NOOP("TfrmMain", "Karte am Ende behalten"), "", "", "KeepBoardAtEnd", true,
     false},
    {AnimatePhases, "mnAnimatePhases", "Einstellungen",
     QT_TRANSLATE_NOOP("TfrmMain", "Phasen animieren"), "", "", "AnimatePhases", true, false},
    {Help, "Hilfe2", "Hilfe", QT_TRANSLATE_NOOP("TfrmMain", "Hilfe"), "F1", "", nullptr, true,
     false},
};

// The third value of each command row repeats one of these titles letter for letter, in German and
// without a translation mark. A title changed here has to be changed in its rows too, and the two
// must be compared before translating. Compare them as text, not as pointers, since equal literals
// need not share an address.
constexpr const char* kMenuTitles[] = {
    QT_TRANSLATE_NOOP("TfrmMain", "Session"),       QT_TRANSLATE_NOOP("TfrmMain", "Ansicht"),
    QT_TRANSLATE_NOOP("TfrmMain", "Phasen"),        QT_TRANSLATE_NOOP("TfrmMain", "LogTrace"),
    QT_TRANSLATE_NOOP("TfrmMain", "Einstellungen"), QT_TRANSLATE_NOOP("TfrmMain", "Hilfe")};

// An entry without a value stands between groups of commands; it names no command and must not be
// dereferenced. The thirteen commands listed are exactly those whose row in kCommands carries a
// second translated text, so a command added here should get one as well. The order is independent
// of the menus: OpenLog comes before the delete commands, StartLog and StopLog after them.
constexpr std::optional<CommandId> kToolBar[] = {
    HostSession,  LoadScene, std::nullopt, JoinSession,    std::nullopt,   OpenPlan,    SavePlan,
    std::nullopt, OpenLog,   std::nullopt, RemoveLastLine, RemoveLastText, RemoveLines, RemoveText,
    std::nullopt, RemoveAll, std::nullopt, StartLog,       StopLog,
};

// Two groups share the column: five tools, then six kinds of line. In each group exactly one row
// has true as its last value, tbtShow among the tools and tbtYellow among the line kinds. The line
// texts pair a colour with its meaning on the map, so a changed meaning has to be changed in the
// text as well. As with the commands, each text is the key to its translation.
constexpr ToolColumnEntry kToolColumn[] = {
    {"tbtShow", ToolGroup::Tool, QT_TRANSLATE_NOOP("TfrmMain", "Zeigen"), true},
    {"tbtPos", ToolGroup::Tool, QT_TRANSLATE_NOOP("TfrmMain", "Position"), false},
    {"tbtLine", ToolGroup::Tool, QT_TRANSLATE_NOOP("TfrmMain", "Linie"), false},
    {"tbtText", ToolGroup::Tool, QT_TRANSLATE_NOOP("TfrmMain", "Text"), false},
    {"tbtMeasure", ToolGroup::Tool, QT_TRANSLATE_NOOP("TfrmMain", "Messen"), false},
    {"tbtBlue", ToolGroup::LineKind, QT_TRANSLATE_NOOP("TfrmMain", "Blau = Wegrichtung"), false},
    {"tbtGreen", ToolGroup::LineKind,
     QT_TRANSLATE_NOOP("TfrmMain", "Grün = Bewegungslinie (Strafen)"), false},
    {"tbtLila", ToolGroup::LineKind, QT_TRANSLATE_NOOP("TfrmMain", "Lila = Smoke Granate"), false},
    {"tbtRed", ToolGroup::LineKind, QT_TRANSLATE_NOOP("TfrmMain", "Rot = HE Granate"), false},
    {"tbtWhite", ToolGroup::LineKind, QT_TRANSLATE_NOOP("TfrmMain", "Weis = Flash Granate"), false},
    {"tbtYellow", ToolGroup::LineKind, QT_TRANSLATE_NOOP("TfrmMain", "Gelb = Sichtrichtung"), true},
};

// CommandOf indexes the table by id.
constexpr bool TableFollowsEnum() {
    // The number the next row's id must have. Were the first two rows swapped, the first pass
    // would compare 1 with 0 and the function would give false at once.
    int index = 0;
    for (const CommandEntry& entry : kCommands) {
        if (static_cast<int>(entry.id) != index++) {
            return false;
        }
    }
    return true;
}
// A row out of place stops the build instead of making CommandOf return another command's row. The
// check walks the rows, not the enum, so an id appended to the enum needs its row added by hand.
static_assert(TableFollowsEnum());

}  // namespace

// The view points into a table that lives as long as the program, so it may be kept and nothing is
// copied. The same holds for the three other views below.
std::span<const CommandEntry> Commands() {
    return kCommands;
}

// Decides by exclusion: an id that is not named below gives true, so a new toggle starts switched
// on unless it is added to the condition. Commands without an on/off state give true as well, Help
// for example, so the answer means something only for toggles.
bool ToggleDefault(CommandId id) {
    // Following the pointer moves the map, which many dislike, and a replay resets the board at
    // its end: both only when asked for.
    // The callouts cover the map; they too are shown only when asked for.
    return id != FollowPointer && id != KeepBoardAtEnd && id != ShowCallouts;
}

const CommandEntry& CommandOf(CommandId id) {
    // No search and no range check: the id's value is the row number, so CommandOf(LoadScene)
    // reads kCommands[1]. The id must be one that has a row; a number cast to CommandId has to be
    // checked before it comes here.
    return kCommands[static_cast<size_t>(id)];
}

// Gives the German source texts, which are also what the command rows hold, so rows can be matched
// to menus with them directly.
std::span<const char* const> MenuTitles() {
    return kMenuTitles;
}

// Test each entry for a value before passing it to CommandOf.
std::span<const std::optional<CommandId>> ToolBarLayout() {
    return kToolBar;
}

std::span<const ToolColumnEntry> ToolColumn() {
    return kToolColumn;
}

}  // namespace kartoplan
