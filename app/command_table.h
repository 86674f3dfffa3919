#pragma once
// The commands of the main window in one table: menu, entry text, shortcut, tool-button hint,
// setting of a toggle, enabling at start and separators. Menus, tool bar, check marks and
// their tests are all derived from it.

#include <array>
#include <optional>
#include <span>

namespace kartoplan {

enum class CommandId {
    HostSession,
    LoadScene,
    ImportScene,
    ScenarioFacts,
    CopyLink,
    StopSession,
    JoinSession,
    QuitSession,
    OpenPlan,
    SavePlan,
    ClosePlan,
    SaveMapPicture,
    ExportPlan,
    CopyMap,
    Exit,
    Undo,
    Redo,
    DeleteSelection,
    RemoveLastLine,
    RemoveLastText,
    RemoveLines,
    RemoveText,
    RemoveAll,
    ZoomIn,
    ZoomOut,
    ZoomActual,
    FitWindow,
    ShowCallouts,
    PhasePrevious,
    PhaseNext,
    PhaseAdd,
    PhaseRename,
    PhaseTime,
    PhaseNote,
    PhaseDelete,
    PhasePlay,
    OpenLog,
    StartLog,
    StopLog,
    AutoPlay,
    SaveStepPlan,
    SaveStepPicture,
    ChatSnd,
    MapSnd,
    ChatAlert,
    ShowLines,
    ShowPos,
    ShowText,
    FollowPointer,
    KeepBoardAtEnd,
    AnimatePhases,
    Help,
};

struct CommandEntry {
    CommandId id;
    // Object name of the action; its handler slot is name + "Click", its tool button
    // "tbt" + name without the leading "mn".
    const char* name;
    const char* menu;
    const char* text;
    // Portable key sequence texts, "; " between several (QKeySequence::listFromString), "" for
    // none.
    const char* shortcut;
    const char* hint;     // tool-button hint, "" when there is no tool button
    const char* setting;  // value name of a toggle, nullptr for a plain command
    bool startEnabled;
    bool separatorAfter;  // a separator line follows the entry in its menu
};

// Every command in menu order.
std::span<const CommandEntry> Commands();
const CommandEntry& CommandOf(CommandId id);
// The check mark of a toggle never stored.
bool ToggleDefault(CommandId id);

// The menus in menu-bar order.
std::span<const char* const> MenuTitles();

// The main tool bar from left to right; an empty slot is a separator.
std::span<const std::optional<CommandId>> ToolBarLayout();

// The tool column: two groups of mutually exclusive toggle buttons.
enum class ToolGroup { Tool, LineKind };

struct ToolColumnEntry {
    const char* name;  // object name of the button
    ToolGroup group;
    const char* hint;
    bool downAtStart;
};

std::span<const ToolColumnEntry> ToolColumn();

}  // namespace kartoplan
