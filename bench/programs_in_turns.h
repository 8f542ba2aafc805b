/*
 * Timing whole programs side by side on one X server: each program is run
 * in turn, round after round, so that the load of a shared machine falls on
 * each alike, and the median wall time of each is kept.
 * Depends on: Google Benchmark, tests/platform/display/xvfb_server.h
 * (run_with_display).
 */
#ifndef KELVO_BENCH_PROGRAMS_IN_TURNS_H
#define KELVO_BENCH_PROGRAMS_IN_TURNS_H

// NOTE: Google Benchmark first: Xlib defines macros (None, Bool) that may clash with its names.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/display/xvfb_server.h"

namespace kelvo::bench {

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One run of `program` on `display`, in milliseconds of wall time; negative when it failed.
inline double run_once_ms(const char* program, const std::string& display) {
    const auto started = std::chrono::steady_clock::now();
    if (kelvo::test::run_with_display({program}, display) != 0) return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// The median wall time (ms) of each program over `rounds` runs taken in turns; empty when a run failed.
inline std::optional<std::vector<double>> median_ms_in_turns(const std::vector<const char*>& programs,
                                                             const std::string& display, int rounds) {
    std::vector<std::vector<double>> times(programs.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const double ms = run_once_ms(programs[i], display);
            if (ms < 0) return std::nullopt;
            times[i].push_back(ms);
        }
    }
    std::vector<double> medians;
    for (const auto& each : times) medians.push_back(median(each));
    return medians;
}

// Times a bare Xlib program against ours, linked with the C++ runtime as a
// shared library and statically, 41 rounds in turns; reports the medians (ms)
// and the ratios to the bare one as counters named after `name`.
inline void compare_with_bare(benchmark::State& state, const std::string& display, const char* bare,
                              const char* ours, const char* ours_static_cxx, const std::string& name) {
    std::optional<std::vector<double>> ms;
    for (auto _ : state) {
        ms = median_ms_in_turns({bare, ours, ours_static_cxx}, display, 41);
        if (!ms) return state.SkipWithError("a program failed");
    }
    state.counters["bare_ms"] = (*ms)[0];
    state.counters[name + "_ms"] = (*ms)[1];
    state.counters[name + "_static_cxx_ms"] = (*ms)[2];
    state.counters["ratio"] = (*ms)[1] / (*ms)[0];
    state.counters["ratio_static_cxx"] = (*ms)[2] / (*ms)[0];
}

}  // namespace kelvo::bench

#endif
