#pragma once
// The scenario facts a host serves (docs/protocol.md, "Our extension: facts"): NAME.kmap beside
// the pictures of its folders, read for the picture hash the asker shows, so that facts naming
// another picture are never served. Nothing is held between requests: a file is at most
// kMaxFactsFileBytes, and each connection may ask only so often. Every request is answered, so
// that the asker never waits for an answer that does not come.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "session/host_transport.h"

namespace kartoplan {

class HostFacts {
  public:
    // Requests of a connection that are looked up; those beyond are answered as none.
    static constexpr std::size_t kMaxRequestsPerConnection = 64;

    // Looked through in order, the first folder holding NAME.kmap decides. onProblem hears of a
    // facts file that is there but not served.
    void SetFolders(std::vector<std::filesystem::path> folders,
                    std::function<void(const std::string& problem)> onProblem) {
        folders_ = std::move(folders);
        onProblem_ = std::move(onProblem);
    }

    // The most an operator's put_facts may carry: in Base64, with its name and hash, the message
    // stays below the host's limit of 64 KiB for one message. Larger facts are served from the
    // folders only.
    static constexpr std::size_t kMaxUploadedFactsBytes = 46 * 1024;
    // Uploaded facts kept; one more drops the oldest.
    static constexpr std::size_t kMaxUploads = 64;

    // The send_facts answer to get_facts of connection `id`: the facts, or the answer that
    // there are none. Uploaded facts of that name and picture come before the folders'.
    std::string Request(ConnectionId id, std::string_view name, std::string_view sha);
    // The facts_state answer to put_facts: `stored` when the Base64 of a facts file for the
    // picture `sha` passed every check, `refused` for a name or hash against the rules, `bad`
    // for anything else. Stored facts replace those uploaded for the same name before.
    std::string Upload(std::string_view name, std::string_view sha, std::string_view data);

    void Forget(ConnectionId id) { requests_.erase(id); }
    void ForgetAll() { requests_.clear(); }

  private:
    // The file's bytes as served (read and parsed for `sha`), or empty for none.
    std::string Find(std::string_view name, std::string_view sha);

    std::vector<std::filesystem::path> folders_;
    std::function<void(const std::string& problem)> onProblem_;
    struct Uploaded {
        std::string name;
        std::string sha;
        std::string file;  // as served
    };

    std::map<ConnectionId, std::size_t> requests_;  // looked up so far
    std::vector<Uploaded> uploaded_;                // oldest first
};

}  // namespace kartoplan
