/*
 * Looks for a picture through the folders in order and gives either its bytes or a sentence on why
 * the file found is not served. A name missing from one folder, or taken there by a subfolder,
 * passes to the next; any other problem ends the search. Decoding verdicts are remembered by file
 * version, so they outlast a single call.
 */
#include "session/host_picture_folders.h"

#include <cstring>

#include "map/scenario_file.h"
#include "pictures/picture_transfer.h"

namespace kartoplan {
namespace {

// Versions remembered at most; beyond, the verdicts are forgotten and made anew.
constexpr std::size_t kMaxRememberedVersions = 1024;

// The text continues a sentence that ReadFile opens with the path. Missing and Folder give no
// text, because ReadFile goes on to the next folder before asking.
std::string RefusalOf(const BeneathFailure& failure) {
    switch (failure.problem) {
        case BeneathProblem::Outside:
            return "is a link leading outside its folder";
        case BeneathProblem::Link:
            return "is a symbolic link, which is not followed";
        case BeneathProblem::NotRegular:
            return "is not a regular file";
        case BeneathProblem::Empty:
            return "is empty";
        case BeneathProblem::TooLarge:
            return "is larger than the picture limit of " + std::to_string(kMaxPictureBytes) +
                   " bytes";
        case BeneathProblem::Unreadable:
            return std::string("cannot be read: ") + std::strerror(failure.errorCode);
        case BeneathProblem::Missing:
        case BeneathProblem::Folder:
            break;
    }
    return {};
}

}  // namespace

PictureFile FolderPictures::ReadFile(std::string_view name) {
    if (!IsPictureName(name))
        return {};
    for (const std::filesystem::path& folder : folders_) {
        const std::filesystem::path path = ScenarioPath(folder, name);
        auto read = ReadFileBeneath(folder, path.filename(), kMaxPictureBytes);
        if (!read.Ok()) {
            const BeneathProblem problem = read.problem().problem;
            if (problem == BeneathProblem::Missing || problem == BeneathProblem::Folder)
                continue;
            // A file that is there but refused hides one of the same name in a later folder, so
            // the order of the folders holds for bad files too.
            return {std::nullopt, path.string() + " " + RefusalOf(read.problem())};
        }
        FileBeneath& file = read.value();
        if (!Decodes(file)) {
            return {std::nullopt,
                    path.string() + " is no JPEG picture within the limits of a transferred one"};
        }
        return {std::move(file.bytes), {}};
    }
    return {};
}

bool FolderPictures::Decodes(const FileBeneath& file) {
    if (const auto known = decodes_.find(file.version); known != decodes_.end())
        return known->second;
    // Cleared before the new entry goes in, so the map never grows past the limit; the price is
    // decoding again.
    if (decodes_.size() >= kMaxRememberedVersions)
        decodes_.clear();
    const bool decodes =
        DecodeJpeg({reinterpret_cast<const unsigned char*>(file.bytes.data()), file.bytes.size()})
            .Ok();
    decodes_.emplace(file.version, decodes);
    return decodes;
}

}  // namespace kartoplan
