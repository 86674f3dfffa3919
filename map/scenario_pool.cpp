/*
 * Finds scenario pictures and their facts in three folders, searched in the order user, install,
 * cache. The loading methods go through Find, so the first folder that holds the picture wins, and
 * facts are looked for only beside that picture. Received files go to the cache alone.
 */
#include "map/scenario_pool.h"

#include <cerrno>
#include <system_error>

#include "files/regular_file.h"
#include "pictures/picture_transfer.h"
#include "pictures/transfer_encoding.h"

namespace kartoplan {

// cacheFolder is copied into folders_ and then moved into cache_, so folders_ has to be
// initialised first.
ScenarioPool::ScenarioPool(std::filesystem::path userFolder, std::filesystem::path installFolder,
                           std::filesystem::path cacheFolder)
    : folders_{std::move(userFolder), std::move(installFolder), cacheFolder},
      cache_(std::move(cacheFolder)) {}

std::optional<std::filesystem::path> ScenarioPool::Find(std::string_view name) const {
    if (!IsScenarioNameSafe(name))
        return std::nullopt;
    for (const std::filesystem::path& folder : folders_) {
        std::filesystem::path path = ScenarioPath(folder, name);
        std::error_code error;
        // The overload with an error code does not throw; a folder that cannot be examined counts
        // as not having the picture.
        if (std::filesystem::is_regular_file(path, error))
            return path;
    }
    return std::nullopt;
}

bool ScenarioPool::Holds(std::string_view name, const std::filesystem::path& file) const {
    std::error_code error;
    if (!IsScenarioNameSafe(name) || !std::filesystem::is_regular_file(file, error))
        return false;
    for (const std::filesystem::path& folder : folders_) {
        // Compares the files themselves, not the spelling of their paths, so a link to the same
        // file matches. A folder without the picture sets the error and yields false.
        if (std::filesystem::equivalent(ScenarioPath(folder, name), file, error))
            return true;
    }
    return false;
}

ScenarioPicture ScenarioPool::Load(std::string_view name) {
    const std::optional<std::filesystem::path> path = Find(name);
    if (!path)
        return {};
    DecodedJpeg decoded = DecodeJpegFile(*path);
    if (*path == ScenarioPath(cache_.Folder(), name)) {
        // A received picture that no longer decodes (damaged, or from a version with wider
        // limits) is asked for anew instead of shown as broken for good.
        if (!decoded.Ok())
            return {};
        // Only a cached picture that still decodes is marked as used.
        cache_.Touch(*path);
    }
    if (!decoded.Ok())
        return {ScenarioStatus::Undecodable, {}, decoded.problem()};
    // The hash names the picture to its facts; a file changed since the decoding is caught by
    // the facts' own check against the picture.
    const auto file = ReadFileBeneath(path->parent_path(), path->filename(), kMaxPictureBytes);
    // When the second read fails, the picture still counts as Loaded, with an empty hash.
    return {ScenarioStatus::Loaded,
            std::move(decoded).value(),
            {},
            file.Ok() ? Sha256Hex(file.value().bytes) : std::string()};
}

FactsRead ScenarioPool::LoadFacts(std::string_view name) const {
    FactsProblem missing;
    missing.kind = FactsProblem::Kind::Missing;
    const std::optional<std::filesystem::path> path = Find(name);
    if (!path)
        return Failed{missing};
    const auto picture = ReadFileBeneath(path->parent_path(), path->filename(), kMaxPictureBytes);
    if (!picture.Ok())
        return Failed{missing};
    // Hashes the picture as it is on disk now, so facts for earlier contents come back as
    // OtherPicture.
    return ReadScenarioFactsFile(path->parent_path(), name, Sha256Hex(picture.value().bytes));
}

Result<void, WriteFailure> ScenarioPool::Store(std::string_view name, std::string_view file) {
    if (!IsPictureName(name))
        return Failed{WriteFailure{WriteFailure::Kind::Failed, EINVAL}};
    return cache_.Store(name, file);
}

std::optional<std::string> ScenarioPool::FactsFile(std::string_view name, std::size_t maxBytes) {
    const std::optional<std::filesystem::path> picture = Find(name);
    if (!picture)
        return std::nullopt;
    auto read =
        ReadFileBeneath(picture->parent_path(),
                        ScenarioFactsPath(picture->parent_path(), name).filename(), maxBytes);
    if (!read.Ok())
        return std::nullopt;
    // The bytes go out unparsed; neither their format nor their picture hash has been checked
    // here.
    return std::move(read.value().bytes);
}

Result<void, FactsProblem> ScenarioPool::StoreFacts(std::string_view name,
                                                    const ScenarioFacts& facts) {
    // Refused with EINVAL before the cache is touched, as in Store.
    if (!IsPictureName(name))
        return Failed{FactsWriteFailed(EINVAL)};
    return cache_.StoreFacts(name, facts);
}

}  // namespace kartoplan
