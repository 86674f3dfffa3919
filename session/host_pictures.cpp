/*
 * Answers picture requests with whole messages kept ready, and gathers uploads part by part until
 * they become such messages. Request goes through Find, which turns to the folders when the name
 * is not held; Offer opens an upload, Part fills it, and the last part hands the checked file to
 * Keep. Kept answers and open uploads share the count heldBytes_, so whatever adds or removes one
 * must change the count with it. The caller's times must all come from one clock.
 */
#include "session/host_pictures.h"

#include <algorithm>
#include <utility>

#include "protocol/field_limits.h"
#include "protocol/message_catalogue.h"
#include "protocol/message_codec.h"

namespace kartoplan {
namespace {

constexpr std::string_view kSend = "send";
constexpr std::string_view kHave = "have";
constexpr std::string_view kStored = "stored";
constexpr std::string_view kRefused = "refused";
constexpr std::string_view kBusy = "busy";
constexpr std::string_view kBad = "bad";

// A name or hash against the rules is echoed only as far as a valid one could go.
std::string StateMessage(std::string_view name, std::string_view sha, std::string_view state) {
    std::string message(CommandWord(Command::PictureState));
    message.push_back('&');
    AppendField(message, CutTo(name, kMaxScenarioNameBytes));
    AppendField(message, IsSha256Hex(sha) ? sha : std::string_view{});
    AppendField(message, state);
    return message;
}

// The same text under a count of its own: while the transport holds this handle, the answer
// waits unsent for that connection. The text itself stays shared.
SharedText TrackedCopy(const SharedText& answer,
                       std::vector<std::weak_ptr<const std::string>>& unsent) {
    // The handle points at the shared text but has its own use count; its deleter frees nothing
    // and only holds the answer alive. A weak pointer to the answer itself would not expire while
    // the picture is kept, so it could not tell when this connection's copy is gone.
    SharedText handle(answer.get(), [keep = answer](const std::string*) {});
    unsent.push_back(handle);
    return handle;
}

}  // namespace

SharedText HostPictures::Request(ConnectionId id, std::string_view name) {
    Asker& asker = askers_[id];
    // Handles already let go are removed first, so that only answers still held count against the
    // limit.
    std::erase_if(asker.unsent, [](const auto& handle) { return handle.expired(); });
    if (asker.unsent.size() >= limits_.maxAnswersInFlight ||
        asker.names.size() >= limits_.maxNamesPerConnection ||
        std::find(asker.names.begin(), asker.names.end(), name) != asker.names.end()) {
        return nullptr;
    }
    asker.names.emplace_back(CutTo(name, kMaxScenarioNameBytes));
    const Picture* picture = IsPictureName(name) ? Find(name) : nullptr;
    // With no picture, the answer carries the name with empty hash and data. It is not tracked as
    // unsent, but the name still counts as asked.
    if (picture == nullptr)
        return std::make_shared<const std::string>(SendPictureMessage(asker.names.back(), {}, {}));
    return TrackedCopy(picture->answer, asker.unsent);
}

std::string HostPictures::Offer(ConnectionId id, std::string_view name, std::string_view sha,
                                std::string_view size, int64_t nowMs) {
    const std::optional<int32_t> bytes = ParseNumber(size);
    if (!IsPictureName(name) || !IsSha256Hex(sha) || !bytes || *bytes <= 0 ||
        static_cast<std::size_t>(*bytes) > kMaxPictureBytes) {
        return StateMessage(name, sha, kRefused);
    }
    const Picture* served = Find(name);
    // The same bytes are served already, so no upload is opened and an open one of this connection
    // goes on.
    if (served != nullptr && served->sha == sha)
        return StateMessage(name, sha, kHave);
    // A new offer replaces this connection's open upload.
    if (const auto open = UploadOf(id); open != uploads_.end())
        CloseUpload(open);
    // Checked after this connection's own upload is closed, so a replacement can take the place it
    // has just freed.
    if (uploads_.size() >= limits_.maxOpenUploads)
        return StateMessage(name, sha, kBusy);
    const auto announced = static_cast<std::size_t>(*bytes);
    // The full announced size is set aside now, so later parts need no room of their own. This may
    // drop the picture that served points to, which must not be used from here on.
    MakeRoom(announced);
    Upload upload{id, std::string(name), std::string(sha), announced, {}, nowMs, nowMs};
    upload.bytes.reserve(announced);
    uploads_.push_back(std::move(upload));
    heldBytes_ += announced;
    return StateMessage(name, sha, kSend);
}

std::string HostPictures::Part(ConnectionId id, std::string_view name, std::string_view data,
                               int64_t nowMs) {
    const auto upload = UploadOf(id);
    if (upload == uploads_.end() || upload->name != name)
        return StateMessage(name, {}, kRefused);
    // Copied because closing the upload destroys it, while the answer still needs the hash.
    const std::string sha = upload->sha;
    // The limit handed over is what is still to come: with 1000 bytes announced and 600 received,
    // 400.
    const auto part = DecodeBase64(data, upload->size - upload->bytes.size());
    if (!part || part->empty()) {
        CloseUpload(upload);
        return StateMessage(name, sha, kBad);
    }
    upload->bytes.append(*part);
    upload->lastPartMs = nowMs;
    // Until the file is complete, the state is the number of bytes received so far.
    if (upload->bytes.size() < upload->size)
        return StateMessage(name, sha, FormatNumber(static_cast<int64_t>(upload->bytes.size())));

    // The bytes are moved out and the upload closed before Keep runs; otherwise the file would
    // count twice, as upload and as answer, and push out more pictures than needed.
    std::string file = std::move(upload->bytes);
    CloseUpload(upload);
    const PictureCheck checked = CheckPictureFile(sha, std::move(file));
    if (!checked.Ok())
        return StateMessage(name, sha, kBad);
    Keep(name, sha, checked.value().file);
    return StateMessage(name, sha, kStored);
}

void HostPictures::Forget(ConnectionId id) {
    askers_.erase(id);
    if (const auto upload = UploadOf(id); upload != uploads_.end())
        CloseUpload(upload);
}

void HostPictures::ForgetAll() {
    askers_.clear();
    while (!uploads_.empty())
        CloseUpload(uploads_.begin());
}

void HostPictures::DropIdleUploads(int64_t nowMs) {
    for (auto upload = uploads_.begin(); upload != uploads_.end();) {
        // With the default limits, an upload whose last part came at 1000 is dropped from 31000
        // on.
        if (nowMs - upload->lastPartMs >= limits_.uploadIdleMs ||
            nowMs - upload->offeredMs >= limits_.uploadMaxMs) {
            upload = CloseUpload(upload);
        } else {
            ++upload;
        }
    }
}

int64_t HostPictures::NextIdleDeadlineMs() const {
    int64_t next = -1;
    for (const Upload& upload : uploads_) {
        // The earlier of the two limits counts: offered at 0 with a last part at 290000, an upload
        // is due at 300000, not at 320000.
        const int64_t due = std::min(upload.lastPartMs + limits_.uploadIdleMs,
                                     upload.offeredMs + limits_.uploadMaxMs);
        if (next < 0 || due < next)
            next = due;
    }
    return next;
}

const HostPictures::Picture* HostPictures::Find(std::string_view name) {
    if (const auto found = byName_.find(name); found != byName_.end())
        return &*found->second;
    if (folders_ == nullptr)
        return nullptr;
    const PictureFile file = folders_->ReadFile(name);
    // A problem is reported at each lookup that meets it, since a failed lookup is not remembered
    // here.
    if (!file.problem.empty() && onFolderProblem_)
        onFolderProblem_(file.problem);
    if (!file.bytes)
        return nullptr;
    return &Keep(name, Sha256Hex(*file.bytes), *file.bytes);
}

const HostPictures::Picture& HostPictures::Keep(std::string_view name, std::string_view sha,
                                                std::string_view file) {
    // The old picture goes first: its bytes are freed before room is made, and emplace below would
    // leave an existing entry of that name as it is.
    if (const auto found = byName_.find(name); found != byName_.end())
        Drop(found->second);
    auto answer =
        std::make_shared<const std::string>(SendPictureMessage(name, sha, EncodeBase64(file)));
    MakeRoom(answer->size());
    heldBytes_ += answer->size();
    pictures_.push_back({std::string(name), std::string(sha), std::move(answer)});
    const auto kept = std::prev(pictures_.end());
    // List iterators stay valid while other pictures come and go, so the map can hold them.
    byName_.emplace(kept->name, kept);
    return *kept;
}

void HostPictures::Drop(std::list<Picture>::iterator picture) {
    heldBytes_ -= picture->answer->size();
    // The map entry goes before the picture, whose name is the key looked up here.
    byName_.erase(picture->name);
    pictures_.erase(picture);
}

void HostPictures::MakeRoom(std::size_t bytes) {
    // Only kept pictures give way; open uploads stay, so the loop also ends when no picture is
    // left.
    while (!pictures_.empty() && heldBytes_ + bytes > limits_.maxBytes)
        Drop(pictures_.begin());
}

std::vector<HostPictures::Upload>::iterator HostPictures::UploadOf(ConnectionId id) {
    return std::find_if(uploads_.begin(), uploads_.end(),
                        [id](const Upload& upload) { return upload.id == id; });
}

std::vector<HostPictures::Upload>::iterator HostPictures::CloseUpload(
    std::vector<Upload>::iterator upload) {
    // Takes off the announced size, as Offer added it, not the bytes received, which Part may have
    // moved out already.
    heldBytes_ -= upload->size;
    return uploads_.erase(upload);
}

}  // namespace kartoplan
