/*
 * Scans a name byte by byte and rejects it at the first forbidden one; empty names pass.
 */
#include "pictures/picture_name.h"

#include "protocol/windows1252.h"

namespace kartoplan {

bool IsScenarioNameSafe(std::string_view name) {
    for (const char c : name) {
        if (c == '\\' || c == '/' || c == ':' || IsControlByte(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

}  // namespace kartoplan
