#pragma once
// The operator's picture handed to a host that serves pictures, before its scenario is loaded
// (docs/protocol.md, "Upload"): offered with its hash and size, then sent in parts when the
// host asks for it, at most kPartsInFlight unanswered at a time. Fed with the host's
// picture_state answers for this picture; says what to send next and how it ended.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/picture_report.h"

namespace kartoplan {

class PictureUpload {
  public:
    static constexpr std::size_t kPartsInFlight = 4;

    // file: the picture file's bytes, at most kMaxPictureBytes.
    PictureUpload(std::string name, std::string_view file);

    const std::string& Name() const { return name_; }
    std::size_t Size() const { return size_; }
    // Bytes the host has acknowledged so far.
    std::size_t Acknowledged() const { return acknowledged_; }

    // put_picture&NAME&SHA&SIZE&
    std::string Offer() const;

    struct Step {
        std::vector<std::string> send;  // picture_part messages, in order
        std::optional<PictureEvent>
            ended;                // HostHas, Uploaded, UploadRefused, UploadBusy, UploadBad
        bool progressed = false;  // more bytes acknowledged
    };
    // The host's picture_state&NAME&SHA&STATE& for this name. An answer of another hash or an
    // unknown STATE changes nothing; after the end nothing does.
    Step OnState(std::string_view sha, std::string_view state);

  private:
    void SendParts(Step& step);

    std::string name_;
    std::string sha_;
    std::string base64_;
    std::size_t size_;
    std::size_t nextPart_ = 0;  // Base64 offset of the next part
    std::size_t inFlight_ = 0;
    std::size_t acknowledged_ = 0;
    bool sending_ = false;
    bool ended_ = false;
};

}  // namespace kartoplan
