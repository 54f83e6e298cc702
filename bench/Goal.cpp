/*
 * Runs the registered goals and prints a verdict for each. Goals are constants at namespace scope,
 * so their constructors register the benchmarks before main starts. When main runs them, each
 * measures its Comparison and adds a ratio to the shared results, which main prints at the end.
 * The other functions are the tools that the measurements share.
 */
#include "Goal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>

#include <benchmark/benchmark.h>

namespace zel::bench {
namespace {

struct Result {
    // Not a copy: the name must outlive the run, as a string literal does.
    const char* zName;
    double nRatio;
    double nLimit;
};

// Filled while main runs the benchmarks, not by the constructors, so a Goal in another file may be
// constructed before this vector is.
std::vector<Result> results;

} // namespace

Goal::Goal(const char* zName, double nLimit, Comparison (*measure)())
{
    // Captures by value, because the benchmark runs long after the constructor's parameters are
    // gone.
    const auto run = [=](benchmark::State& state) {
        for (auto _ : state) {
            const Comparison comparison = measure();
            state.counters["zel"] = comparison.nZel;
            state.counters["baseline"] = comparison.nBaseline;
            results.push_back({zName, comparison.nZel / comparison.nBaseline, nLimit});
        }
    };
    // One iteration is enough, as measure repeats its own rounds. The time that the library
    // reports covers set-up too; the verdict rests on the ratio alone.
    benchmark::RegisterBenchmark(zName, run)->Iterations(1)->Unit(benchmark::kSecond);
}

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Comparison compare(const std::function<double()>& zel, const std::function<double()>& baseline, int nRounds)
{
    // This is the first round, so the loop starts at 1, and even nRounds = 0 measures once. The
    // two minima are independent: rounds of 3.0 against 2.0 and 2.5 against 2.4 give 2.5 and 2.0.
    Comparison best{zel(), baseline()};
    for (int i = 1; i < nRounds; ++i)
        best = {std::min(best.nZel, zel()), std::min(best.nBaseline, baseline())};
    return best;
}

void require(bool bHolds, const char* zWhat)
{
    if (!bHolds)
        throw std::runtime_error(zWhat);
}

double memoryFigure(const std::string& zLabel)
{
    std::ifstream status("/proc/self/status");
    for (std::string zLine; std::getline(status, zLine);) {
        // The label needs its colon to match one line alone. stod skips the blanks and stops at
        // the unit, so "VmRSS:   2048 kB" gives 2048 * 1024 = 2,097,152. An absent label gives 0.
        if (zLine.starts_with(zLabel))
            return std::stod(zLine.substr(zLabel.size())) * 1024;
    }
    return 0;
}

std::string sampleXML(std::size_t nBytes)
{
    // A fixed seed, so that each call starts the same sequence.
    std::mt19937 random(1);
    const auto number = [&](unsigned nBelow) { return std::to_string(random() % nBelow); };

    std::string zText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<assembly>\n";
    // The size is tested before each part, so the last one may run past nBytes, and the closing
    // tag comes on top.
    for (unsigned i = 0; zText.size() < nBytes; ++i) {
        zText += "  <part id=\"p" + std::to_string(i) + "\" material=\"steel-" + number(40) + "\">\n";
        zText += "    <mass unit=\"kg\">" + number(100) + "." + number(1000) + "</mass>\n";
        zText += "    <note>Bolt, nut &amp; washer of row " + number(500) + "</note>\n  </part>\n";
    }
    return zText + "</assembly>\n";
}

} // namespace zel::bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Zero means that no benchmark ran, for instance because a filter matched none.
    if (benchmark::RunSpecifiedBenchmarks() == 0)
        return 1;

    std::printf("\n");
    // The unrounded ratio is judged: 1.504 against a limit of 1.5 prints as 1.50 and "short". The
    // verdict does not change the exit status.
    for (const auto& [zName, nRatio, nLimit] : zel::bench::results)
        std::printf("%s %.2f %g %s\n", zName, nRatio, nLimit, nRatio <= nLimit ? "ok" : "short");
}
