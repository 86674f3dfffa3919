/*
 * Checks arriving pictures from the cheapest test to the dearest: text length, Base64, file size,
 * hash, then JPEG decoding. CheckPicture decodes the text and hands the bytes to CheckPictureFile,
 * so both entries share the later steps.
 */
#include "pictures/picture_transfer.h"

#include <span>

#include "pictures/picture_name.h"
#include "protocol/field_limits.h"

namespace kartoplan {

// The empty name is refused here because IsScenarioNameSafe lets it through.
bool IsPictureName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxScenarioNameBytes && IsScenarioNameSafe(name) &&
           name.find('&') == std::string_view::npos;
}

PictureCheck CheckPicture(std::string_view sha, std::string_view base64, const JpegLimits& limits) {
    // For the limit of 4194304 bytes this allows 5592408 characters, which can decode to 4194306
    // bytes; CheckPictureFile refuses the last two.
    if (base64.size() > (kMaxPictureBytes + 2) / 3 * 4)
        return Failed{PictureRefusal{PictureProblem::TooLarge, {}}};
    // Decoded a little past the limit, so that a file just over it is told as too large.
    auto file = DecodeBase64(base64, kMaxPictureBytes + 2);
    if (!file)
        return Failed{PictureRefusal{PictureProblem::BadEncoding, {}}};
    return CheckPictureFile(sha, std::move(*file), limits);
}

PictureCheck CheckPictureFile(std::string_view sha, std::string file, const JpegLimits& limits) {
    if (file.size() > kMaxPictureBytes)
        return Failed{PictureRefusal{PictureProblem::TooLarge, {}}};
    // The form is tested first: Sha256Hex returns an empty text on failure, which an empty `sha`
    // would otherwise match.
    if (!IsSha256Hex(sha) || Sha256Hex(file) != sha)
        return Failed{PictureRefusal{PictureProblem::HashMismatch, {}}};
    DecodedJpeg decoded = DecodeJpeg(
        std::span(reinterpret_cast<const unsigned char*>(file.data()), file.size()), limits);
    if (!decoded.Ok())
        return Failed{PictureRefusal{PictureProblem::NotAJpeg, decoded.problem()}};
    return CheckedPicture{std::move(file), std::move(decoded).value()};
}

std::string SendPictureMessage(std::string_view name, std::string_view sha,
                               std::string_view base64) {
    std::string message;
    // 16 is the 13 characters of "send_picture&" and the three later "&".
    message.reserve(name.size() + sha.size() + base64.size() + 16);
    message.append("send_picture&").append(name).append("&").append(sha).append("&");
    message.append(base64).append("&");
    return message;
}

}  // namespace kartoplan
