/*
 * Runs one upload as a small state machine that does no input or output of its own. Offer gives
 * the first message; after that, OnState turns each host answer into the parts to send next or the
 * event that ended it. The hash taken in the constructor ties the answers to exactly these bytes.
 */
#include "session/picture_upload.h"

#include "pictures/picture_transfer.h"
#include "protocol/message_codec.h"

namespace kartoplan {

PictureUpload::PictureUpload(std::string name, std::string_view file)
    : name_(std::move(name)),
      sha_(Sha256Hex(file)),
      base64_(EncodeBase64(file)),
      size_(file.size()) {}

std::string PictureUpload::Offer() const {
    return "put_picture&" + name_ + "&" + sha_ + "&" + std::to_string(size_) + "&";
}

void PictureUpload::SendParts(Step& step) {
    while (inFlight_ < kPartsInFlight && nextPart_ < base64_.size()) {
        // substr clips the last part to what is left, so nextPart_ lands exactly on the text's
        // size and the loop ends.
        const std::string_view part =
            std::string_view(base64_).substr(nextPart_, kPicturePartChars);
        step.send.push_back("picture_part&" + name_ + "&" + std::string(part) + "&");
        nextPart_ += part.size();
        ++inFlight_;
    }
}

PictureUpload::Step PictureUpload::OnState(std::string_view sha, std::string_view state) {
    Step step;
    if (ended_ || sha != sha_)
        return step;
    const auto end = [&](PictureEvent event) {
        ended_ = true;
        step.ended = event;
    };
    if (state == "have") {
        end(PictureEvent::HostHas);
    } else if (state == "stored") {
        acknowledged_ = size_;
        end(PictureEvent::Uploaded);
    } else if (state == "refused") {
        end(PictureEvent::UploadRefused);
    } else if (state == "busy") {
        end(PictureEvent::UploadBusy);
    } else if (state == "bad") {
        end(PictureEvent::UploadBad);
    } else if (state == "send") {
        if (!sending_) {
            sending_ = true;
            SendParts(step);
        }
    } else if (const auto bytes = ParseNumber(state); bytes && sending_ && inFlight_ > 0) {
        // A count that brings no advance or exceeds the file's size is not taken over. The answer
        // still frees its place below, so the parts keep flowing.
        if (*bytes > 0 && static_cast<std::size_t>(*bytes) > acknowledged_ &&
            static_cast<std::size_t>(*bytes) <= size_) {
            acknowledged_ = static_cast<std::size_t>(*bytes);
            step.progressed = true;
        }
        --inFlight_;
        SendParts(step);
    }
    return step;
}

}  // namespace kartoplan
