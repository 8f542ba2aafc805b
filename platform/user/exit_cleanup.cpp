/*
 * The exit cleanups (see exit_cleanup.h). The list is taken out under the
 * lock and run outside it, so a cleanup may itself register another.
 * Depends on: exit_cleanup.h.
 */
#include "platform/user/exit_cleanup.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace kelvo::user {
namespace {

struct Cleanups {
    std::mutex mutex;
    std::vector<void (*)()> pending;
};

Cleanups& cleanups() {
    static auto* instance = new Cleanups;  // never destroyed: used while the process ends
    return *instance;
}

}  // namespace

bool add_exit_cleanup(void (*cleanup)()) {
    if (!cleanup) return false;
    Cleanups& c = cleanups();
    std::lock_guard<std::mutex> guard(c.mutex);
    if (std::find(c.pending.begin(), c.pending.end(), cleanup) == c.pending.end()) c.pending.push_back(cleanup);
    return true;
}

void run_exit_cleanups() {
    std::vector<void (*)()> to_run;
    {
        Cleanups& c = cleanups();
        std::lock_guard<std::mutex> guard(c.mutex);
        to_run.swap(c.pending);
    }
    for (auto it = to_run.rbegin(); it != to_run.rend(); ++it) (*it)();
}

}  // namespace kelvo::user
