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

    // The send_facts answer to get_facts of connection `id`: the facts, or the answer that
    // there are none.
    std::string Request(ConnectionId id, std::string_view name, std::string_view sha);

    void Forget(ConnectionId id) { requests_.erase(id); }
    void ForgetAll() { requests_.clear(); }

  private:
    // The file's bytes as served (read and parsed for `sha`), or empty for none.
    std::string Find(std::string_view name, std::string_view sha);

    std::vector<std::filesystem::path> folders_;
    std::function<void(const std::string& problem)> onProblem_;
    std::map<ConnectionId, std::size_t> requests_;  // looked up so far
};

}  // namespace kartoplan
