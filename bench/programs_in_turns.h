/*
 * Timing whole programs side by side on one X server: each program is run
 * in turn, round after round, so that the load of a shared machine falls on
 * each alike, and the median wall time of each is kept, with the median of
 * the time each says its main took (bench/main_span.h).
 * Depends on: Google Benchmark, tests/platform/display/xvfb_server.h
 * (run_with_display).
 */
#ifndef KELVO_BENCH_PROGRAMS_IN_TURNS_H
#define KELVO_BENCH_PROGRAMS_IN_TURNS_H

// NOTE: Google Benchmark first: Xlib defines macros (None, Bool) that may clash with its names.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/display/xvfb_server.h"

namespace kelvo::bench {

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One run of a program: its wall time and the time its main reported (ms).
struct ProgramRun {
    double wall_ms = 0;
    double main_ms = 0;
};

// Runs `program` once on `display`; empty when it failed or reported no time.
inline std::optional<ProgramRun> run_once(const char* program, const std::string& display) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    const auto started = std::chrono::steady_clock::now();
    const int status = kelvo::test::run_with_display({program}, display, std::chrono::seconds(20), out[1]);
    const auto ended = std::chrono::steady_clock::now();
    // The program has ended: what it printed is in the pipe, and nothing more will come.
    close(out[1]);
    char text[64] = {};
    const ssize_t length = status == 0 ? read(out[0], text, sizeof text - 1) : -1;
    close(out[0]);
    ProgramRun run;
    run.wall_ms = std::chrono::duration<double, std::milli>(ended - started).count();
    if (length <= 0 || std::sscanf(text, "%lf", &run.main_ms) != 1) return std::nullopt;
    return run;
}

// The medians of each program's runs over `rounds` runs taken in turns; empty when a run failed.
inline std::optional<std::vector<ProgramRun>> medians_in_turns(const std::vector<const char*>& programs,
                                                               const std::string& display, int rounds) {
    std::vector<std::vector<double>> wall(programs.size()), in_main(programs.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const std::optional<ProgramRun> run = run_once(programs[i], display);
            if (!run) return std::nullopt;
            wall[i].push_back(run->wall_ms);
            in_main[i].push_back(run->main_ms);
        }
    }
    std::vector<ProgramRun> medians;
    for (std::size_t i = 0; i < programs.size(); ++i) medians.push_back({median(wall[i]), median(in_main[i])});
    return medians;
}

// Times a bare Xlib program against ours, as built (the C++ runtime linked
// in) and loading the shared C++ runtime, 41 rounds in turns. Reports as
// counters named after `name` the median wall times (ms) of whole processes
// and their ratios to the bare one, then the same for the time spent in main alone.
inline void compare_with_bare(benchmark::State& state, const std::string& display, const char* bare,
                              const char* ours, const char* ours_shared_cxx, const std::string& name) {
    std::optional<std::vector<ProgramRun>> ms;
    for (auto _ : state) {
        ms = medians_in_turns({bare, ours, ours_shared_cxx}, display, 41);
        if (!ms) return state.SkipWithError("a program failed");
    }
    const ProgramRun& bare_run = (*ms)[0];
    state.counters["bare_ms"] = bare_run.wall_ms;
    state.counters[name + "_ms"] = (*ms)[1].wall_ms;
    state.counters[name + "_shared_cxx_ms"] = (*ms)[2].wall_ms;
    state.counters["ratio"] = (*ms)[1].wall_ms / bare_run.wall_ms;
    state.counters["ratio_shared_cxx"] = (*ms)[2].wall_ms / bare_run.wall_ms;
    state.counters["bare_main_ms"] = bare_run.main_ms;
    state.counters[name + "_main_ms"] = (*ms)[1].main_ms;
    state.counters["main_ratio"] = (*ms)[1].main_ms / bare_run.main_ms;
    state.counters["main_ratio_shared_cxx"] = (*ms)[2].main_ms / bare_run.main_ms;
}

}  // namespace kelvo::bench

#endif
