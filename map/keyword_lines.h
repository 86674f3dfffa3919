#pragma once
// The lines of the program's own text files (plans, scenario facts): a keyword, a blank and its
// value, one a line, CR LF at the end.

#include <string>
#include <string_view>

namespace kartoplan {

// A line whose keyword begins with this is an optional one that a reader skips.
inline constexpr char kOptionalMark = '+';

inline void AppendKeywordLine(std::string& out, std::string_view keyword, std::string_view value) {
    out.append(keyword).append(" ").append(value).append("\r\n");
}

struct KeywordLine {
    std::string_view keyword;
    std::string_view value;  // empty where the line has no blank
};

inline KeywordLine SplitKeywordLine(std::string_view line) {
    const auto blank = line.find(' ');
    return {line.substr(0, blank),
            blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1)};
}

}  // namespace kartoplan
