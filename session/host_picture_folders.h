#pragma once
// Where a host finds the pictures it serves besides those uploaded to it: folders of JPEG
// files named after their scenario, looked through in order.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/regular_file.h"

namespace kartoplan {

// A picture file as a folder gives it: its bytes, or nothing with the problem of a file that is
// there but not served, which the host's log tells.
struct PictureFile {
    std::optional<std::string> bytes;
    std::string problem;  // empty when there is no such file or it was read
};

class HostPictureFolders {
  public:
    virtual ~HostPictureFolders() = default;
    // The picture file of `name`; nothing for a name against the picture rules or no such
    // file.
    virtual PictureFile ReadFile(std::string_view name) = 0;
};

// The first of the folders that holds the picture wins. None of them needs to exist. Only
// what lies beneath a folder is served (a link leading elsewhere is not followed), only a
// regular file of 1 to kMaxPictureBytes bytes, and only when it decodes within the limits
// that every transferred picture keeps.
class FolderPictures final : public HostPictureFolders {
  public:
    explicit FolderPictures(std::vector<std::filesystem::path> folders)
        : folders_(std::move(folders)) {}

    PictureFile ReadFile(std::string_view name) override;

  private:
    // Whether the file decodes, decided once for each version of it: a picture asked for again
    // after the host dropped its answer costs no second decoding.
    bool Decodes(const FileBeneath& file);

    std::vector<std::filesystem::path> folders_;
    std::map<FileVersion, bool> decodes_;
};

}  // namespace kartoplan
