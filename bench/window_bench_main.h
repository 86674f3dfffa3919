#pragma once
// The entry of the window benchmarks: offscreen unless a platform is named, the program's
// fonts, the scenario folder beside the benchmark, a data and cache home of their own (a
// joiner's picture cache is emptied between runs, never the user's), and the ratios printed
// after the runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "bench/ratio_reporter.h"
#include "bench/window_copy.h"
#include "platform/ui/ui_fonts.h"

namespace kartoplan::bench {

template <typename PrintRatios>
int RunWindowBenchmarks(int argc, char** argv, PrintRatios printRatios) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dataHome.path() + QStringLiteral("/cache")));
    QApplication app(argc, argv);
    InstallUiFonts();
    const ScenarioFolder scenarios;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace kartoplan::bench
