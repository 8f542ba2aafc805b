/*
 * Work to do before the stand-in ends the process on its own (the display
 * was lost): for example putting the terminal back as it was.
 * Thread safety: registration and running may come from any thread.
 * Depends on: nothing.
 */
#ifndef KELVO_PLATFORM_USER_EXIT_CLEANUP_H
#define KELVO_PLATFORM_USER_EXIT_CLEANUP_H

namespace kelvo::user {

// Registers `cleanup` (once; registering it again changes nothing). False for null.
bool add_exit_cleanup(void (*cleanup)());

// Runs every registered cleanup, the latest registered first; each runs at most once per process.
void run_exit_cleanups();

}  // namespace kelvo::user

#endif
