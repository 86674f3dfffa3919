#pragma once
// The pictures a host serves and receives: the send_picture answers it has made, of uploaded
// pictures and of those read from its folders, held once however many connections they go to;
// the uploads open now; and what each connection has asked for. Everything together stays
// within one memory limit, the oldest picture dropped first. Plain C++, no clock of its own:
// the caller passes the monotonic time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/picture_transfer.h"
#include "session/host_picture_folders.h"
#include "session/host_transport.h"
#include "session/shared_text.h"

namespace kartoplan {

struct HostPictureLimits {
    // Answers and open uploads together (an open upload counts its announced size).
    std::size_t maxBytes = std::size_t{64} * 1024 * 1024;
    std::size_t maxOpenUploads = 4;
    // Picture answers a connection may hold unsent before its further requests are ignored.
    std::size_t maxAnswersInFlight = 8;
    // Names a connection may ask for in all; requests beyond are ignored.
    std::size_t maxNamesPerConnection = 64;
    int64_t uploadIdleMs = 30000;  // an upload without a part for this long is dropped
    // An upload not finished this long after its offer is dropped, however its parts trickle
    // in: four slow ones would keep every other upload busy.
    int64_t uploadMaxMs = 300000;
};

class HostPictures {
  public:
    explicit HostPictures(HostPictureLimits limits = {}) : limits_(limits) {}

    // Where pictures not uploaded are looked for; none until set.
    // onProblem hears of a picture file in the folders that is there but cannot be served.
    void SetFolders(std::unique_ptr<HostPictureFolders> folders,
                    std::function<void(const std::string& problem)> onProblem) {
        folders_ = std::move(folders);
        onFolderProblem_ = std::move(onProblem);
    }

    // The send_picture answer to a get_picture of connection `id`, or nullptr when the request
    // is ignored (the name asked before, too many asked, too many answers unsent). The answer
    // handed out keeps track of this connection's unsent answers as long as it is held.
    SharedText Request(ConnectionId id, std::string_view name);
    // The picture_state answer to put_picture and to picture_part.
    std::string Offer(ConnectionId id, std::string_view name, std::string_view sha,
                      std::string_view size, int64_t nowMs);
    std::string Part(ConnectionId id, std::string_view name, std::string_view data, int64_t nowMs);

    // The connection is gone: its upload and what it asked for are dropped.
    void Forget(ConnectionId id);
    // Every connection is gone; the pictures stay.
    void ForgetAll();
    // Drops uploads whose last part came uploadIdleMs ago or earlier, or that were offered
    // uploadMaxMs ago or earlier. NextIdleDeadlineMs tells when the next one is due, -1 when no
    // upload is open.
    void DropIdleUploads(int64_t nowMs);
    int64_t NextIdleDeadlineMs() const;

  private:
    struct Picture {
        std::string name;
        std::string sha;
        SharedText answer;  // the whole send_picture message
    };
    struct Upload {
        ConnectionId id = 0;
        std::string name;
        std::string sha;
        std::size_t size = 0;
        std::string bytes;
        int64_t lastPartMs = 0;
        int64_t offeredMs = 0;
    };
    struct Asker {
        std::vector<std::string> names;
        std::vector<std::weak_ptr<const std::string>> unsent;
    };

    // The picture served under `name`, made from the folders when not held yet; nullptr when
    // there is none.
    const Picture* Find(std::string_view name);
    // Keeps the picture as the newest, replacing one of the same name.
    const Picture& Keep(std::string_view name, std::string_view sha, std::string_view file);
    void Drop(std::list<Picture>::iterator picture);
    // Drops the oldest pictures until `bytes` more fit.
    void MakeRoom(std::size_t bytes);
    std::vector<Upload>::iterator UploadOf(ConnectionId id);
    // Gives the upload after it.
    std::vector<Upload>::iterator CloseUpload(std::vector<Upload>::iterator upload);

    HostPictureLimits limits_;
    std::unique_ptr<HostPictureFolders> folders_;
    std::function<void(const std::string& problem)> onFolderProblem_;
    std::list<Picture> pictures_;  // oldest first
    std::map<std::string, std::list<Picture>::iterator, std::less<>> byName_;
    std::vector<Upload> uploads_;
    std::map<ConnectionId, Asker> askers_;
    std::size_t heldBytes_ = 0;
};

}  // namespace kartoplan
