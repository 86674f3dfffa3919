#pragma once
// The lines of a text file that people write by hand as well as programs: a line ends at CR LF,
// a lone CR or a lone LF, and a line end at the very end makes no empty last line.

#include <string_view>

namespace kartoplan {

class TextLines {
  public:
    explicit TextLines(std::string_view bytes) : rest_(bytes) {}

    // The next line without its end; false when none is left.
    bool Next(std::string_view& line) {
        if (rest_.empty())
            return false;
        const auto end = rest_.find_first_of("\r\n");
        line = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end);
        if (rest_.starts_with("\r\n")) {
            rest_.remove_prefix(2);
        } else if (!rest_.empty()) {
            rest_.remove_prefix(1);
        }
        ++number_;
        return true;
    }
    // 1-based, of the line Next gave last.
    int Number() const { return number_; }

  private:
    std::string_view rest_;
    int number_ = 0;
};

}  // namespace kartoplan
