#pragma once
// Where a host finds the pictures it serves besides those uploaded to it: folders of JPEG
// files named after their scenario, looked through in order.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kartoplan {

// A picture file as a folder gives it: its bytes, or nothing with the problem of a file that is
// there but not served (larger than kMaxPictureBytes, unreadable), which the host's log tells.
struct PictureFile {
    std::optional<std::string> bytes;
    std::string problem;  // empty when there is no such file or it was read
};

class HostPictureFolders {
  public:
    virtual ~HostPictureFolders() = default;
    // The picture file of `name`; nothing for a name against the picture rules or no such
    // regular file.
    virtual PictureFile ReadFile(std::string_view name) const = 0;
};

// The first of the folders that holds the picture wins. None of them needs to exist.
class FolderPictures final : public HostPictureFolders {
  public:
    explicit FolderPictures(std::vector<std::filesystem::path> folders)
        : folders_(std::move(folders)) {}

    PictureFile ReadFile(std::string_view name) const override;

  private:
    std::vector<std::filesystem::path> folders_;
};

}  // namespace kartoplan
