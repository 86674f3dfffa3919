/*
 * Packs picture files for the protocol and checks those that arrive. CheckPicture bounds the
 * Base64 text and decodes it, then CheckPictureFile tests size, hash and JPEG decoding in that
 * order, so that the costlier steps run only on input that passed the cheaper ones. A caller that
 * already holds the bytes enters at CheckPictureFile. The three functions that use libsodium's
 * hashing and Base64 call InitSodium first; no other state is shared.
 */
#include "map/picture_transfer.h"

#include <sodium.h>

#include <algorithm>
#include <span>

#include "map/scenario_file.h"
#include "protocol/field_limits.h"

namespace kartoplan {
namespace {

void InitSodium() {
    // Thread-safe and idempotent; it fails only without a source of randomness, which hashing
    // and Base64 do not need.
    static const int done = sodium_init();
    (void)done;
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
    InitSodium();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // sodium_bin2hex also writes a terminating NUL: 65 bytes for the 32-byte digest, 64 after
    // pop_back. It writes lower-case digits, the form IsSha256Hex accepts.
    std::string hex(2 * sizeof digest + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest, sizeof digest);
    hex.pop_back();
    return hex;
}

std::string EncodeBase64(std::string_view bytes) {
    InitSodium();
    constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), kVariant), '\0');
    sodium_bin2base64(text.data(), text.size(),
                      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), kVariant);
    text.pop_back();  // the terminating NUL
    return text;
}

std::optional<std::string> DecodeBase64(std::string_view text, std::size_t maxBytes) {
    InitSodium();
    // Four characters give three bytes and padding takes off up to two, so this estimate may
    // exceed maxBytes by 2; the exact length is tested after decoding.
    if (text.size() % 4 != 0 || text.size() / 4 * 3 > maxBytes + 2)
        return std::nullopt;
    std::string bytes(text.size() / 4 * 3, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // No characters are skipped (the nullptr), and decoding has to end at the last character. An
    // empty text gives empty bytes, not a failure.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                          text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size() || length > maxBytes) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

bool IsSha256Hex(std::string_view text) {
    return text.size() == kSha256HexChars && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool IsPictureName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxScenarioNameBytes && IsScenarioNameSafe(name) &&
           name.find('&') == std::string_view::npos;
}

CheckedPicture CheckPicture(std::string_view sha, std::string_view base64,
                            const JpegLimits& limits) {
    // 4194304 bytes encode to 5592408 characters, the longest text let through. Such a text can
    // still decode to 4194306 bytes, which CheckPictureFile then refuses.
    if (base64.size() > (kMaxPictureBytes + 2) / 3 * 4)
        return {PictureProblem::TooLarge, {}, {}};
    // Decoded a little past the limit, so that a file just over it is told as too large.
    auto file = DecodeBase64(base64, kMaxPictureBytes + 2);
    if (!file)
        return {PictureProblem::BadEncoding, {}, {}};
    return CheckPictureFile(sha, std::move(*file), limits);
}

CheckedPicture CheckPictureFile(std::string_view sha, std::string file, const JpegLimits& limits) {
    if (file.size() > kMaxPictureBytes)
        return {PictureProblem::TooLarge, {}, {}};
    // The comparison is exact, so a hash in upper-case digits counts as a mismatch.
    if (!IsSha256Hex(sha) || Sha256Hex(file) != sha)
        return {PictureProblem::HashMismatch, {}, {}};
    CheckedPicture checked;
    checked.picture = DecodeJpeg(
        std::span(reinterpret_cast<const unsigned char*>(file.data()), file.size()), limits);
    if (!checked.picture.Ok()) {
        checked.problem = PictureProblem::NotAJpeg;
        return checked;
    }
    checked.file = std::move(file);
    return checked;
}

std::string SendPictureMessage(std::string_view name, std::string_view sha,
                               std::string_view base64) {
    std::string message;
    // 16 is "send_picture&" (13) plus the three closing "&".
    message.reserve(name.size() + sha.size() + base64.size() + 16);
    message.append("send_picture&").append(name).append("&").append(sha).append("&");
    message.append(base64).append("&");
    return message;
}

}  // namespace kartoplan
