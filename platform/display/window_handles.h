/*
 * The handles of display windows, shared by every backend and every open display.
 *
 * One process-wide table (its own tag, 'D') holds the windows of all
 * displays, so a handle of one display, a stale handle or a made-up value is
 * refused everywhere instead of naming some other window. Each backend
 * derives its window type from WindowRecord. The table lives until the
 * process ends (it is never destroyed), because event threads may still look
 * handles up while static objects are being torn down.
 * Depends on: display.h, common/handle_table.h, kernel/last_error.h.
 */
#ifndef KELVO_PLATFORM_DISPLAY_WINDOW_HANDLES_H
#define KELVO_PLATFORM_DISPLAY_WINDOW_HANDLES_H

#include <cstdint>
#include <memory>

#include "platform/common/handle_table.h"
#include "platform/display/display.h"

namespace kelvo::display {

inline constexpr std::uint8_t kDisplayWindowHandleTag = 0x44;  // 'D'

struct WindowRecord {
    explicit WindowRecord(const Backend* owning_backend) : owner(owning_backend) {}
    virtual ~WindowRecord() = default;
    WindowRecord(const WindowRecord&) = delete;
    WindowRecord& operator=(const WindowRecord&) = delete;

    const Backend* const owner;
    // Written once by add_window, before the handle is given to anyone.
    WindowHandle handle = nullptr;
};

platform::HandleTable<WindowRecord>& window_table();

// Enters a record in the table and returns its new handle; null
// (ERROR_NOT_ENOUGH_MEMORY) when the table is full.
WindowHandle add_window(const std::shared_ptr<WindowRecord>& record);

// The record behind `handle` if it is a live window of `owner`; null (ERROR_INVALID_HANDLE) otherwise.
std::shared_ptr<WindowRecord> find_window_record(const Backend& owner, WindowHandle handle);

// Takes the window out of the table if it is a live window of `owner`; null
// (ERROR_INVALID_HANDLE) otherwise. Its handle goes stale at once.
std::shared_ptr<WindowRecord> remove_window(const Backend& owner, WindowHandle handle);

// find_window_record, cast to the backend's own window type.
template <class T>
std::shared_ptr<T> find_window(const Backend& owner, WindowHandle handle) {
    return std::static_pointer_cast<T>(find_window_record(owner, handle));
}

}  // namespace kelvo::display

#endif
