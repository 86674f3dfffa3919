#pragma once
// Shared by the LogTrace tests: a temporary folder, whole-file reads and writes, a clock that
// moves only when told, and a window fake whose event handling advances that clock and runs
// the actions a test scheduled (a typed key, "LogTrace beenden", closing ...).

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "logtrace/log_trace.h"
#include "protocol/clock.h"
#include "support/fake_clock.h"

namespace kartoplan::test {

// Owns a fresh folder and deletes it with all its contents when it goes out of scope, so files
// must be used within its lifetime.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kartoplan-XXXXXX");
        // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards.
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    // Only forms the path; nothing is created, which lets tests name files that do not exist.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string ReadBytes(const std::string& path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.append(chunk, got);
        std::fclose(file);
    }
    return bytes;
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    // Replaces earlier content. The temporary stream is closed at the end of this statement, so
    // the bytes can be read back at once.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A disk that takes at most `bytes` of any file this process writes, while it lives: a write
// beyond fails with EFBIG (its signal ignored). Never the machine's /dev/full.
class FullDisk {
  public:
    explicit FullDisk(rlim_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit small = before_;
        small.rlim_cur = bytes;
        if (setrlimit(RLIMIT_FSIZE, &small) != 0)
            throw std::runtime_error("setrlimit failed");
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    void (*oldHandler_)(int);
    rlimit before_{};
};

class FakeTraceWindow final : public LogTraceWindow {
  public:
    // Far beyond any pause a test expects: a replay still waiting then is a hang.
    static constexpr int64_t kGiveUpMs = 600'000;

    std::string Stamp() const { return " @" + std::to_string(clock.ms); }

    DispatchOutcome HandleReplayedMessage(std::string_view message) override {
        // Stamped before the cost is added, so the log shows when handling began. onHandled sees
        // that same time unless it moves the clock itself.
        log.push_back("handle " + std::string(message) + Stamp());
        if (onHandled)
            onHandled(message);
        clock.ms += handleCostMs;
        // Matches the whole message text; one without an entry gets a default outcome.
        const auto found = outcomes.find(std::string(message));
        return found == outcomes.end() ? DispatchOutcome{} : found->second;
    }
    void PlayCue(std::string_view cue) override {
        log.push_back("cue " + std::string(cue) + Stamp());
    }
    // Like an event loop: what is due runs at once; otherwise the wait lasts until the next
    // scheduled action or maxWaitMs, whichever comes first.
    void HandleWindowEvents(int64_t maxWaitMs) override {
        ++eventHandlings;
        // If something was due, the call returns without waiting. Otherwise, at time 100 with
        // maxWaitMs 50, an action set for 120 moves the clock to 120 and runs, while one set for
        // 200 leaves it waiting and the clock stops at 150.
        if (!RunDueActions()) {
            const int64_t until = clock.ms + maxWaitMs;
            clock.ms = actions.empty() ? until : std::min(until, actions.begin()->first);
            RunDueActions();
        }
        // Since time here is only a number, an endless replay would otherwise loop forever; the
        // exception turns it into a failed test.
        if (clock.ms > kGiveUpMs)
            throw std::runtime_error("replay never ended");
    }
    bool RunDueActions() {
        bool ran = false;
        while (!actions.empty() && actions.begin()->first <= clock.ms) {
            // Taken out of the map before it runs, so an action that handles window events itself
            // does not start again. An action may also schedule others; those already due run in
            // this same loop.
            auto action = actions.begin()->second;
            actions.erase(actions.begin());
            action();
            ran = true;
        }
        return ran;
    }
    bool AutoPlay() const override { return autoPlay; }
    void ShowKeyPicture(bool shown) override {
        log.push_back(std::string(shown ? "key shown" : "key hidden") + Stamp());
    }

    void AddChatLine(std::string_view line) override { log.push_back("line " + std::string(line)); }
    void TraceStateChanged() override { ++traceStateChanges; }
    void ClearClientScene() override { log.push_back("clear scene"); }
    void SendToHost(std::string_view text) override { log.push_back("send " + std::string(text)); }
    void UpdateCommandState() override { log.push_back("update commands"); }
    void ShowProblem(const TraceProblem& problem) override { problems.push_back(problem); }
    ApplyMessage BeginRebuild() override {
        log.push_back("rebuild");
        // Rebuilt messages are logged without a stamp, call no onHandled and cost no time, so they
        // can be told from replayed ones. The function holds this window's pointer and must not
        // outlive it.
        return [this](std::string_view message) {
            log.push_back("rebuild " + std::string(message));
            const auto found = outcomes.find(std::string(message));
            return found == outcomes.end() ? DispatchOutcome{} : found->second;
        };
    }
    void EndRebuild() override {}
    void StepShown(std::size_t step, bool atEnd) override {
        steps.push_back(step);
        if (atEnd)
            log.push_back("at end" + Stamp());
    }
    ScenarioSource* PictureSource() override { return nullptr; }
    void ShowIndexProgress(int percent) override { progress.push_back(percent); }
    void ShowIndexFull(std::size_t kept) override { indexFull = kept; }
    std::size_t indexFull = 0;
    void ShowPlayer(std::span<const Chapter> shown) override {
        // A span does not own its elements, so the chapters are copied for checks after the call.
        chapters.assign(shown.begin(), shown.end());
        playerShown = true;
    }
    void HidePlayer() override { playerShown = false; }
    bool KeepBoardAtEnd() const override { return keepBoardAtEnd; }

    // Runs `action` at the first event handling at or after `atMs`.
    void At(int64_t atMs, std::function<void()> action) {
        // atMs is a point on the clock, not a delay. Actions with the same time run in the order
        // they were added.
        actions.emplace(atMs, std::move(action));
    }

    FakeClock clock;
    std::vector<std::string> log;
    std::map<std::string, DispatchOutcome> outcomes;  // by message; none: nothing requested
    std::function<void(std::string_view)> onHandled;
    // Clock time that each handled message takes; set it to imitate slow handling.
    int64_t handleCostMs = 0;
    bool autoPlay = true;
    int eventHandlings = 0;
    std::multimap<int64_t, std::function<void()>> actions;
    int traceStateChanges = 0;
    std::vector<TraceProblem> problems;
    std::vector<std::size_t> steps;
    std::vector<int> progress;
    std::vector<Chapter> chapters;
    bool keepBoardAtEnd = false;
    bool playerShown = false;
};

inline DispatchOutcome PauseRequested() {
    DispatchOutcome outcome;
    outcome.replayPause = true;
    return outcome;
}

inline DispatchOutcome PointerMoved() {
    DispatchOutcome outcome;
    outcome.pointerMoved = true;
    return outcome;
}

inline DispatchOutcome Failure(std::string error) {
    DispatchOutcome outcome;
    outcome.failed = true;
    outcome.error = std::move(error);
    return outcome;
}

}  // namespace kartoplan::test
