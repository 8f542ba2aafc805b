/*
 * An InputSink for tests: keeps every report, with the thread it came on,
 * and lets a test wait (up to a time limit) for a report it expects.
 * Depends on: platform/display/display.h.
 */
#ifndef KELVO_TESTS_PLATFORM_DISPLAY_RECORDING_SINK_H
#define KELVO_TESTS_PLATFORM_DISPLAY_RECORDING_SINK_H

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/display/display.h"

namespace kelvo::test {

// Records what a display reports and lets a test on another thread wait for it. The on_ methods
// build a Report with make(), add what belongs to that kind and pass it to add(), which appends it
// under mutex_ and wakes the waiters. The waiting methods search the whole list again after an
// arrival, so reports that came before the call count as well. Nothing is used up by a match: a
// report stays until clear() and can satisfy several waits.
struct Report {
    enum class Kind { key, pointer, expose, map, close_request, focus, placement };
    Kind kind = Kind::key;
    display::WindowHandle window = nullptr;
    // Of the fields from here to placement, a report fills in those that fit its kind; the others
    // keep their defaults, so check kind before reading them.
    display::KeyEvent key;
    display::PointerEvent pointer;
    display::Rect rect;
    bool flag = false;  // map: mapped; focus: focused
    display::Placement placement;
    std::thread::id thread;
};

class RecordingSink : public display::InputSink {
public:
    using Match = std::function<bool(const Report&)>;

    void on_key(display::WindowHandle window, const display::KeyEvent& event) override {
        Report r = make(Report::Kind::key, window);
        r.key = event;
        add(r);
    }
    void on_pointer(display::WindowHandle window, const display::PointerEvent& event) override {
        Report r = make(Report::Kind::pointer, window);
        r.pointer = event;
        add(r);
    }
    void on_expose(display::WindowHandle window, const display::Rect& damaged) override {
        Report r = make(Report::Kind::expose, window);
        r.rect = damaged;
        add(r);
    }
    void on_map(display::WindowHandle window, bool mapped) override {
        Report r = make(Report::Kind::map, window);
        r.flag = mapped;
        add(r);
    }
    void on_close_request(display::WindowHandle window) override { add(make(Report::Kind::close_request, window)); }
    void on_focus(display::WindowHandle window, bool focused) override {
        Report r = make(Report::Kind::focus, window);
        r.flag = focused;
        add(r);
    }
    void on_placement(display::WindowHandle window, const display::Placement& placement) override {
        Report r = make(Report::Kind::placement, window);
        r.placement = placement;
        add(r);
    }

    // The first report (oldest first) that matches, waiting for one up to `timeout`.
    std::optional<Report> wait_for(const Match& match, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> lock(mutex_);
        std::optional<Report> found;
        // The condition is tested before the first sleep and again after a wake-up, with mutex_
        // held. A matcher must therefore not call back into this sink, which would lock the same
        // mutex twice.
        arrived_.wait_for(lock, timeout, [&] {
            for (const Report& r : reports_) {
                if (match(r)) {
                    found = r;
                    return true;
                }
            }
            return false;
        });
        // Empty when the time ran out without a match.
        return found;
    }

    // Waits until `count` reports match, up to `timeout`; returns those that did.
    std::vector<Report> wait_for_count(const Match& match, std::size_t count,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> lock(mutex_);
        std::vector<Report> found;
        arrived_.wait_for(lock, timeout, [&] {
            // The search starts again from the oldest report, so matches kept from the previous
            // pass would be counted twice.
            found.clear();
            for (const Report& r : reports_) {
                if (match(r)) found.push_back(r);
            }
            return found.size() >= count;
        });
        // Holds fewer than count after a timeout, and may hold more when further matches had
        // already come, so callers check the size.
        return found;
    }

    std::vector<Report> reports() {
        std::lock_guard<std::mutex> guard(mutex_);
        return reports_;
    }

    void clear() {
        std::lock_guard<std::mutex> guard(mutex_);
        reports_.clear();
    }

private:
    // Must run on the thread that reports, since it notes the current thread's id.
    static Report make(Report::Kind kind, display::WindowHandle window) {
        Report r;
        r.kind = kind;
        r.window = window;
        r.thread = std::this_thread::get_id();
        return r;
    }

    void add(const Report& report) {
        std::lock_guard<std::mutex> guard(mutex_);
        reports_.push_back(report);
        // Several threads may wait with different matchers, so waking one of them might miss the
        // one this report is for.
        arrived_.notify_all();
    }

    // Guards reports_; the on_ methods and the waiting test usually run on different threads.
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Report> reports_;
};

// Matchers for the common cases.
inline RecordingSink::Match is_kind(Report::Kind kind) {
    return [kind](const Report& r) { return r.kind == kind; };
}

}  // namespace kelvo::test

#endif
