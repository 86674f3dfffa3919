#pragma once
// What the client tells its window of a picture on its way between this copy and the host
// (docs/protocol.md, "Our extension: pictures"). The window builds the lines and shows the
// progress; the core holds no text of its own for these.

#include <cstddef>
#include <optional>
#include <string_view>

#include "files/write_target.h"
#include "pictures/picture_transfer.h"

namespace kartoplan {

enum class PictureEvent {
    // Download of the scenario named by the host.
    Arriving,    // asked, or bytes of the answer arrived: `bytes` so far
    Stored,      // checked and shown; `storeFailure` when it could not be kept in the pool
    NotOnHost,   // the host has no picture of that name
    Refused,     // the answer failed a check: `refusal`
    Unanswered,  // no answer in time: the host does not serve pictures
    Abandoned,   // another scenario was named before the answer came
    Shown,       // a replay showed the picture it recorded, for that replay only
    // Upload of the operator's scenario before it is loaded.
    Offered,           // put_picture went out
    Sending,           // parts: `bytes` of `total` acknowledged
    HostHas,           // the host serves it already
    Uploaded,          // the host stored it
    UploadRefused,     // against the host's rules
    UploadBusy,        // the host takes no more uploads now
    UploadBad,         // the host found the bytes wrong
    UploadUnanswered,  // the host stopped answering the upload
};

struct PictureReport {
    PictureReport(PictureEvent e, std::string_view n, std::size_t done = 0, std::size_t all = 0)
        : event(e), name(n), bytes(done), total(all) {}

    PictureEvent event;
    std::string_view name;
    std::size_t bytes = 0;
    std::size_t total = 0;
    std::optional<PictureRefusal> refusal;
    std::optional<WriteFailure> storeFailure;
};

}  // namespace kartoplan
