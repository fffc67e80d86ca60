#pragma once

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Where a start-up benchmark's child spends its time: the child marks each stage it reaches and
// reports them, in milliseconds since the parent launched it, on its FRAME line
// ("FRAME 200 STAGES start=21.3 main=21.9 ..."). The parent hands the launch time over in
// kLaunchVariable. Plain C++ only: the bare window links Qt and SQLite alone.
namespace BenchStages {

inline constexpr const char *kLaunchVariable = "TAVORA_BENCH_LAUNCH_NS";

inline long long nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

inline std::vector<std::pair<const char *, long long>> &marks()
{
    static std::vector<std::pair<const char *, long long>> all;
    return all;
}

// `stage` must outlive the report (a literal).
inline void mark(const char *stage)
{
    marks().emplace_back(stage, nowNs());
}

// " STAGES name=ms ...", or nothing when the child was not launched by the benchmark.
inline std::string report()
{
    const char *launch = std::getenv(kLaunchVariable);
    if (!launch)
        return {};
    const long long launchNs = std::atoll(launch);
    std::string out = " STAGES";
    for (const auto &[stage, ns] : marks()) {
        char item[64];
        std::snprintf(item, sizeof item, " %s=%.2f", stage, (ns - launchNs) / 1e6);
        out += item;
    }
    return out;
}

// The stages of a FRAME line, in their order.
inline std::vector<std::pair<std::string, double>> parse(const std::string &line)
{
    std::vector<std::pair<std::string, double>> stages;
    const std::size_t at = line.find(" STAGES");
    if (at == std::string::npos)
        return stages;
    std::size_t pos = at + 7;
    while (pos < line.size()) {
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
        const std::size_t eq = line.find('=', pos);
        if (eq == std::string::npos)
            break;
        std::size_t end = line.find_first_of(" \n", eq);
        if (end == std::string::npos)
            end = line.size();
        stages.emplace_back(line.substr(pos, eq - pos), std::atof(line.substr(eq + 1, end - eq - 1).c_str()));
        pos = end;
    }
    return stages;
}

} // namespace BenchStages

// The first stage: the program's own first constructor, once the loader has mapped and relocated
// every library and run their initialisers.
#define TAVORA_BENCH_MARK_START                                                                  \
    [[gnu::constructor(101)]] static void tavoraBenchMarkStart()                                 \
    {                                                                                            \
        BenchStages::mark("start");                                                              \
    }
