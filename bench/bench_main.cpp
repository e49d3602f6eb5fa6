// Runs the benchmarks, then prints the figures each program derives from them: one line
// "RATIO <name> <value>" (our time / the floor's time) or "GROWTH <name> <value>" (time at the
// large size / time at a size ten times smaller, or the smaller size its name gives) per comparison
// registered with `compare`.
// make bench weighs them all against their goals in bench/summary.awk.
#include "bench/bench_main.h"

#include <QCoreApplication>
#ifdef TARV_BENCH_GUI
#include <QApplication>
#endif

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tarv::bench {

namespace {

struct Comparison {
    std::string kind, name, ours, reference;
};

std::vector<Comparison>& comparisons()
{
    static std::vector<Comparison> list;
    return list;
}

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (!r.error_occurred) {
                // A fixed iteration count is part of the reported name; comparisons name the benchmark.
                std::string name = r.benchmark_name();
                if (const auto cut = name.find("/iterations:"); cut != std::string::npos) name.erase(cut);
                times[name] = r.GetAdjustedRealTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

void compare(const char* kind, const char* name, const char* ours, const char* reference)
{
    comparisons().push_back({kind, name, ours, reference});
}

} // namespace tarv::bench

int main(int argc, char** argv)
{
#ifdef TARV_BENCH_GUI
    // Painting and widgets need a GUI application; offscreen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    tarv::bench::Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& c : tarv::bench::comparisons()) {
        const auto a = reporter.times.find(c.ours), b = reporter.times.find(c.reference);
        if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) continue;
        std::printf("%s %s %.2f\n", c.kind.c_str(), c.name.c_str(), a->second / b->second);
    }
    benchmark::Shutdown();
    return 0;
}
