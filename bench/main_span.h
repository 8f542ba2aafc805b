/*
 * For the programs that programs_in_turns.h times: each also reports how long
 * its own work took, from the start of main to the end of what is timed, as
 * one line on standard output (milliseconds). Loading the program and its
 * libraries, and ending it, are not in that figure; they are in the wall time.
 * Depends on: the C library only.
 */
#ifndef KELVO_BENCH_MAIN_SPAN_H
#define KELVO_BENCH_MAIN_SPAN_H

#include <time.h>

#include <cstdio>

namespace kelvo::bench {

class MainSpan {
public:
    // Prints the milliseconds since this object was made.
    void report() const {
        std::printf("%.3f\n", milliseconds_now() - started_);
        std::fflush(stdout);
    }

private:
    // NOTE: the C library's clock, not std::chrono's: the bare Xlib program
    // must not need the C++ runtime, whose loading is part of what is compared.
    static double milliseconds_now() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    const double started_ = milliseconds_now();
};

}  // namespace kelvo::bench

#endif
