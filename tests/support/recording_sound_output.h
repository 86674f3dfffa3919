#pragma once
// A sound output for tests: a fixed set of present files, and every path it was asked to play.

#include <set>
#include <string>
#include <vector>

#include "chat/sound_cues.h"

namespace kartoplan::test {

class RecordingSoundOutput : public SoundOutput {
  public:
    explicit RecordingSoundOutput(std::set<std::string> presentFiles = {})
        : presentFiles_(std::move(presentFiles)) {}

    bool HasFile(const std::string& utf8Path) const override {
        return presentFiles_.contains(utf8Path);
    }
    void Play(const std::string& utf8Path) override { played_.push_back(utf8Path); }

    const std::vector<std::string>& Played() const { return played_; }

  private:
    std::set<std::string> presentFiles_;
    std::vector<std::string> played_;
};

}  // namespace kartoplan::test
