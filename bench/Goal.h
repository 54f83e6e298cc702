#pragma once

#include <functional>
#include <string>

namespace zel::bench {

/// What Zel took and what its baseline took, in one unit: seconds, or bytes for a memory goal.
struct Comparison {
    double nZel;
    double nBaseline;
};

/// A goal, declared as a constant in the file that measures it: Zel takes at most `nLimit` times the baseline.
class Goal {
public:
    Goal(const char* zName, double nLimit, Comparison (*measure)());
};

/// The wall-clock seconds that one call takes.
double seconds(const std::function<void()>& work);

/// Runs the two in turns and keeps the best of each. Each answers its own figure, so it can leave out its set-up.
Comparison compare(const std::function<double()>& zel, const std::function<double()>& baseline, int nRounds = 5);

/// Ends the run when measured code did not do its job.
void require(bool bHolds, const char* zWhat);

/// A figure of the process's memory, such as "VmRSS:", in bytes.
double memoryFigure(const std::string& zLabel);

/// At least that many bytes of a well-formed document that looks like design data.
std::string sampleXML(std::size_t nBytes);

} // namespace zel::bench
