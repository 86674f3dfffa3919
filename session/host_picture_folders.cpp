/*
 * Looks through the folders in order and reads the first regular file found for a picture name.
 * That file ends the search even if it is too large or unreadable: the caller gets a problem text,
 * and later folders are not tried.
 */
#include "session/host_picture_folders.h"

#include <fstream>
#include <system_error>

#include "map/picture_transfer.h"
#include "map/scenario_file.h"

namespace kartoplan {
namespace {

// A file that grows while it is read is read no further than the limit allows.
std::optional<std::string> ReadBounded(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // One byte more than the limit: a file of exactly the limit passes, a longer one shows by the
    // extra byte.
    std::string bytes(kMaxPictureBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Reaching the end of a shorter file sets failbit but not badbit, so it is no error here.
    if (in.bad())
        return std::nullopt;
    const auto length = static_cast<std::size_t>(in.gcount());
    if (length > kMaxPictureBytes)
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

}  // namespace

PictureFile FolderPictures::ReadFile(std::string_view name) const {
    // Checked before the name becomes part of a path.
    if (!IsPictureName(name))
        return {};
    for (const std::filesystem::path& folder : folders_) {
        const std::filesystem::path path = ScenarioPath(folder, name);
        std::error_code error;
        // A folder that does not exist ends here too, as the error_code overload does not throw.
        if (!std::filesystem::is_regular_file(path, error))
            continue;
        const auto size = std::filesystem::file_size(path, error);
        if (!error && size > kMaxPictureBytes) {
            return {std::nullopt, path.string() + " is larger than the picture limit of " +
                                      std::to_string(kMaxPictureBytes) + " bytes"};
        }
        std::optional<std::string> bytes = error ? std::nullopt : ReadBounded(path);
        if (!bytes)
            return {std::nullopt, path.string() + " cannot be read"};
        return {std::move(bytes), {}};
    }
    return {};
}

}  // namespace kartoplan
