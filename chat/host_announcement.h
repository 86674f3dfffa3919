#pragma once
// The host's announcements as this copy shows them. A host writes them in German, after its
// time stamp ("[04.01.2027 21:15:00] ** Erik hat die Session betreten."), and they stay so on
// the wire, in recordings and in plans. The known forms, ours and the original's, are shown
// in the user's language with the names and the stamp as sent; any other text as it came.

#include <string>
#include <string_view>

namespace kartoplan {

// line: the announcement as the host sent it (Windows-1252); the same bytes when its form is
// unknown or no translator is installed.
std::string ShownAnnouncement(std::string_view line);

}  // namespace kartoplan
