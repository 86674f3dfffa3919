#pragma once
// What the client knows of its host beyond the original protocol, from the greeting: whether
// the host is one of ours, and the feature words it named. Reset at every new connection.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace kartoplan {

struct HostFeatures {
    enum class Kind {
        Unknown,   // not decided yet: the join is still running, or our greeting awaits an answer
        Original,  // no answer to our greeting in time: the host speaks the original protocol
        Ours,      // the host greeted back
    };
    Kind kind = Kind::Unknown;
    std::vector<std::string> words;  // as the host named them, unknown ones included

    bool Has(std::string_view word) const {
        return std::find(words.begin(), words.end(), word) != words.end();
    }
};

}  // namespace kartoplan
