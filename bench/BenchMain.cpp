// Runs the benchmarks as usual, then prints each benchmark of the speed table against its
// baseline from the same run, with the target it has to meet.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Seconds per iteration by benchmark name ("BM_StoreCommit/100"); a median from
// repetitions wins over single runs.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            // The function and its arguments, without run settings such as "iterations:N".
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            if (!median && m_fromMedian.count(name)) continue;
            m_seconds[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (median) m_fromMedian[name] = true;
        }
    }
    const std::map<std::string, double>& Seconds() const { return m_seconds; }

private:
    std::map<std::string, double> m_seconds;
    std::map<std::string, bool> m_fromMedian;
};

struct Ratio {
    const char* what;
    const char* subject;
    const char* baseline;
    // The subject's time over the baseline's must be at most this (a "faster" target
    // such as at least 3x faster reads as at most 1/3).
    double atMost;
    const char* target;
};

constexpr Ratio kRatios[] = {
    {"level frame / blank frame (render)", "BM_RenderLevelFrame", "BM_RenderBlankFrame", 3.0, "<= 3x"},
    {"level step / demo step", "BM_StepLevelScene", "BM_StepDemoScene", 3.0, "<= 3x"},
    // Throughput at least 0.3 of a copy: time at most 1 / 0.3 of the copy's.
    {"descramble / memcpy (time, 1 MiB)", "BM_Descramble", "BM_Memcpy", 1.0 / 0.3, "throughput >= 0.3x"},
    {"catalogue load / JSON parse (10k)", "BM_LoadCatalogue10k", "BM_ParseJson10k", 1.2, "<= 1.2x"},
    {"store commit / JSON rewrite (100 keys)", "BM_StoreCommit/100", "BM_JsonRewriteFsync/100", 1.0 / 3.0, ">= 3x faster"},
    {"store commit / JSON rewrite (10k keys)", "BM_StoreCommit/10000", "BM_JsonRewriteFsync/10000", 1.0 / 3.0,
     ">= 3x faster"},
    {"store commit 10k keys / 100 keys", "BM_StoreCommit/10000", "BM_StoreCommit/100", 1.5, "flat (<= 1.5x)"},
};

void PrintRatios(const std::map<std::string, double>& seconds) {
    bool header = false;
    for (const Ratio& r : kRatios) {
        const auto s = seconds.find(r.subject), b = seconds.find(r.baseline);
        if (s == seconds.end() || b == seconds.end() || b->second <= 0) continue;
        if (!header) {
            std::printf("\n%-42s %10s  %-20s %s\n", "Ratio (same run)", "time ratio", "target", "holds");
            header = true;
        }
        const double ratio = s->second / b->second;
        std::printf("%-42s %9.3fx  %-20s %s\n", r.what, ratio, r.target, ratio <= r.atMost ? "yes" : "NO");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintRatios(reporter.Seconds());
    return 0;
}
