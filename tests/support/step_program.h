// The frame of the test programs driven by their arguments: each argument is
// one step, run in order, and the lines they print tell the test what
// happened. Options before the steps: --report=<path> (where the lines go
// instead of stdout), --control=<path> (the file an await step reads, which
// the test writes to let the program go on).
// Steps every such program knows:
//   await:<word>          wait until the control file holds the line <word>
//   windowid / pid        print "windowid <WINDOWID>" / "pid <process id>"
//   idle                  sleep until killed
// POSIX only: the programs run under a terminal or on an X server of the test's.
#ifndef KELVO_TESTS_SUPPORT_STEP_PROGRAM_H
#define KELVO_TESTS_SUPPORT_STEP_PROGRAM_H

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace kelvo::test::step_program {

inline FILE* report_stream = stdout;
inline std::string control_path;

// Prints one line for the test, at once.
inline void report(const std::string& line) {
    std::fprintf(report_stream, "%s\n", line.c_str());
    std::fflush(report_stream);
}

// Waits until the control file holds the line `word`.
inline void await(const std::string& word) {
    for (;;) {
        std::ifstream file(control_path);
        for (std::string line; std::getline(file, line);) {
            if (line == word) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Runs `step` if it is one every program knows; false otherwise.
inline bool run_common_step(const std::string& step) {
    if (step.rfind("await:", 0) == 0) {
        await(step.substr(6));
    } else if (step == "windowid") {
        const char* id = std::getenv("WINDOWID");
        report(std::string("windowid ") + (id ? id : "0"));
    } else if (step == "pid") {
        report("pid " + std::to_string(getpid()));
    } else if (step == "idle") {
        for (;;) pause();
    } else {
        return false;
    }
    return true;
}

// Reads the options, then runs each step through `run_step` (which falls back
// on run_common_step). An unknown step prints "unknown step <step>" and ends
// the program with status 2. Returns main's exit status.
template <class RunStep>
int run_steps(int argc, char** argv, RunStep run_step) {
    int first = 1;
    for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
        const std::string option = argv[first];
        if (option.rfind("--report=", 0) == 0) report_stream = std::fopen(option.c_str() + 9, "w");
        if (option.rfind("--control=", 0) == 0) control_path = option.substr(10);
        if (!report_stream) return 2;
    }
    for (int i = first; i < argc; ++i) {
        const std::string step = argv[i];
        if (run_step(step) || run_common_step(step)) continue;
        report("unknown step " + step);
        return 2;
    }
    return 0;
}

}  // namespace kelvo::test::step_program

#endif
