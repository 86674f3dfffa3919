#pragma once
// Where a host finds the pictures it serves besides those uploaded to it: folders of JPEG
// files named after their scenario, looked through in order.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kartoplan {

class HostPictureFolders {
  public:
    virtual ~HostPictureFolders() = default;
    // The bytes of the picture file of `name`, at most kMaxPictureBytes; nothing for a name
    // against the picture rules, no such regular file, or a larger or unreadable one.
    virtual std::optional<std::string> ReadFile(std::string_view name) const = 0;
};

// The first of the folders that holds the picture wins. None of them needs to exist.
class FolderPictures final : public HostPictureFolders {
  public:
    explicit FolderPictures(std::vector<std::filesystem::path> folders)
        : folders_(std::move(folders)) {}

    std::optional<std::string> ReadFile(std::string_view name) const override;

  private:
    std::vector<std::filesystem::path> folders_;
};

}  // namespace kartoplan
