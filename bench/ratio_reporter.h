#pragma once
// A console reporter that keeps each run's time, so that a benchmark can print its ratios
// at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kartoplan {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // measured / base, or nothing when either did not run.
    void PrintRatio(const char* what, const std::string& measured, const std::string& base) const {
        const auto m = times_.find(measured);
        const auto b = times_.find(base);
        if (m == times_.end() || b == times_.end())
            return;
        std::printf("%-66s %.2f\n", what, m->second / b->second);
    }

    // (measured - without) / base: what a part adds to a whole, against a reference.
    void PrintAddedRatio(const char* what, const std::string& measured, const std::string& without,
                         const std::string& base) const {
        const auto m = times_.find(measured);
        const auto w = times_.find(without);
        const auto b = times_.find(base);
        if (m == times_.end() || w == times_.end() || b == times_.end())
            return;
        std::printf("%-66s %.2f\n", what, (m->second - w->second) / b->second);
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace kartoplan
