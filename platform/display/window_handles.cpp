/*
 * The process-wide table of display windows (see window_handles.h).
 * Depends on: window_handles.h, kernel/last_error.h.
 */
#include "platform/display/window_handles.h"

#include "platform/kernel/last_error.h"

namespace kelvo::display {

// The table is built on first use, and the language makes that initialisation safe when several
// threads arrive together.
platform::HandleTable<WindowRecord>& window_table() {
    // NOTE: never deleted on purpose; see the header.
    static auto* table = new platform::HandleTable<WindowRecord>(kDisplayWindowHandleTag);
    return *table;
}

WindowHandle add_window(const std::shared_ptr<WindowRecord>& record) {
    void* handle = window_table().add(record);
    if (!handle) return platform::fail(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    record->handle = static_cast<WindowHandle>(handle);
    return record->handle;
}

// The table spans all displays, so a live handle of another backend is found here and must be
// refused by its owner. The returned reference keeps the record alive even if the window is
// removed meanwhile.
std::shared_ptr<WindowRecord> find_window_record(const Backend& owner, WindowHandle handle) {
    std::shared_ptr<WindowRecord> record = window_table().get(handle);
    if (!record || record->owner != &owner) return platform::fail(ERROR_INVALID_HANDLE, nullptr);
    return record;
}

std::shared_ptr<WindowRecord> remove_window(const Backend& owner, WindowHandle handle) {
    // The owner test is part of the removal, so another backend's window stays in the table.
    std::shared_ptr<WindowRecord> record =
        window_table().remove_if(handle, [&owner](WindowRecord& candidate) { return candidate.owner == &owner; });
    if (!record) return platform::fail(ERROR_INVALID_HANDLE, nullptr);
    return record;
}

}  // namespace kelvo::display
