#pragma once
// A console reporter that keeps each run's time, so that a benchmark can print its ratios
// at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kartoplan {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // In seconds, whatever unit each benchmark shows.
        for (const Run& run : runs) {
            const double perSecond = benchmark::GetTimeUnitMultiplier(run.time_unit);
            times_[run.benchmark_name()] = run.GetAdjustedRealTime() / perSecond;
            cpuTimes_[run.benchmark_name()] = run.GetAdjustedCPUTime() / perSecond;
        }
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

    // (measured - the inherent parts, each as often as it counts) / base, by wall and by CPU
    // time: what a whole costs beyond what it cannot avoid, against a reference.
    void PrintBeyondRatio(const char* what, const std::string& measured,
                          const std::vector<std::pair<std::string, int>>& inherent,
                          const std::string& base) const {
        for (const auto* times : {&times_, &cpuTimes_}) {
            const auto m = times->find(measured);
            const auto b = times->find(base);
            if (m == times->end() || b == times->end())
                return;
            double beyond = m->second;
            for (const auto& [part, count] : inherent) {
                const auto p = times->find(part);
                if (p == times->end())
                    return;
                beyond -= count * p->second;
            }
            std::printf("%-66s %.2f\n",
                        (std::string(what) + (times == &times_ ? ", wall" : ", CPU")).c_str(),
                        beyond / b->second);
        }
    }

  private:
    std::map<std::string, double> times_;
    std::map<std::string, double> cpuTimes_;
};

}  // namespace kartoplan
