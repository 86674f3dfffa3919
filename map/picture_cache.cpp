/*
 * Keeps received pictures and their facts in one bounded folder. Both store methods make the
 * folder, write the file and then evict, so the new file counts against the bound at once. Files
 * lists what is there with size and modification time, which is the order of last use that Touch
 * renews.
 */
#include "map/picture_cache.h"

#include <chrono>
#include <system_error>

#include "files/atomic_file.h"
#include "map/scenario_file.h"

namespace kartoplan {

Result<void, WriteFailure> PictureCache::Store(std::string_view name, std::string_view file) const {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error)
        return Failed{WriteFailure{WriteFailure::Kind::Failed, error.value()}};
    const std::filesystem::path path = ScenarioPath(folder_, name);
    RemoveStaleTemporaries(path.string());
    // A damaged picture of the cache is fetched again, never shown.
    if (const auto written = WriteFileAtomically(path.string(), file, Durability::Replaceable);
        !written.Ok())
        return written;
    Evict(path);
    return {};
}

Result<void, FactsProblem> PictureCache::StoreFacts(std::string_view name,
                                                    const ScenarioFacts& facts) const {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error)
        return Failed{FactsWriteFailed(error.value())};
    const std::filesystem::path path = ScenarioFactsPath(folder_, name);
    RemoveStaleTemporaries(path.string());
    if (auto written = WriteScenarioFactsFile(path, facts); !written.Ok())
        return written;
    Evict(path);
    return {};
}

void PictureCache::Evict(const std::filesystem::path& kept) const {
    std::error_code error;
    // The names compared are bare file names, as Files returns them, hence kept.filename(). A
    // failed removal is ignored: the file stays and is listed again at the next store.
    for (const std::string& evicted :
         ChooseEvictions(Files(), kPictureCacheBound, kept.filename().string())) {
        const std::filesystem::path path = folder_ / evicted;
        std::filesystem::remove(path, error);
        // Facts go with their picture.
        if (path.extension() == ".jpg")
            std::filesystem::remove(std::filesystem::path(path).replace_extension(".kmap"), error);
    }
}

void PictureCache::Touch(const std::filesystem::path& file) const {
    std::error_code error;
    // A failure is ignored: the file keeps its older time and is merely evicted sooner.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), error);
}

std::vector<CachedFile> PictureCache::Files() const {
    std::vector<CachedFile> pictures;
    std::error_code error;
    // An error of the walk ends it with what was found so far. Errors of a single entry go to
    // entryError, so one unreadable file does not hide the rest.
    for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::directory_entry& entry = *it;
        std::error_code entryError;
        const std::filesystem::path extension = entry.path().extension();
        // is_regular_file follows links, so a link to a regular file needs the second test.
        if ((extension != ".jpg" && extension != ".kmap") || !entry.is_regular_file(entryError) ||
            entry.is_symlink(entryError))
            continue;
        const std::uintmax_t bytes = entry.file_size(entryError);
        const auto written = entry.last_write_time(entryError);
        if (entryError)
            continue;
        pictures.push_back(
            {entry.path().filename().string(), bytes,
             std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch())
                 .count()});
    }
    return pictures;
}

}  // namespace kartoplan
