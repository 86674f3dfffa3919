#pragma once
// The program's own icons, drawn at run time so that no picture file has to travel with it.
// A menu entry and its tool button carry the same action and so the same icon.

#include <QIcon>

#include "app/command_table.h"

namespace kartoplan {

// The icon of a command; a null icon for the entries shown as text only.
QIcon CommandIcon(CommandId id);

// The icon of a tool-column button, by the button's object name.
QIcon ToolColumnIcon(const char* name);

}  // namespace kartoplan
