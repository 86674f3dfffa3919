#pragma once
// The name of a scenario picture, as it travels and as the file "name.jpg" in a scenario folder:
// only the name travels, so a name from a host must not reach outside that folder.

#include <string_view>

namespace kartoplan {

// False for names holding a path character ("\", "/", ":") or a control character (NUL
// would cut the path short in the system call).
bool IsScenarioNameSafe(std::string_view name);

}  // namespace kartoplan
