/*
 * RegisterClassExA and UnregisterClassA, and the class lookup that window
 * creation uses.
 *
 * Atoms are taken from 0xC000..0xFFFF, the range the platform gives string
 * atoms; a freed atom is reused. Menus (lpszMenuName) and class or window extra
 * bytes have no call here to reach them, so asking for them fails with
 * ERROR_NOT_SUPPORTED rather than being silently dropped.
 * Depends on: window_class.h, kernel/last_error.h.
 */
#include "platform/user/window_class.h"

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/kernel/last_error.h"

namespace kelvo::user {
namespace {

constexpr ATOM kFirstClassAtom = 0xC000;
constexpr std::size_t kMaxClassNameLength = 255;
// NOTE: 64-bit programs pass sizeof(WNDCLASSEXA) (80); 32-bit programs pass 48.
// The fields past cbSize are read with this host's layout either way.
constexpr UINT kThirtyTwoBitClassSize = 48;

struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<WindowClass>> classes;
};

// The registry lives for the whole process, threads still running at exit included.
Registry& registry() {
    static Registry* instance = new Registry;
    return *instance;
}

bool is_atom(LPCSTR name) { return reinterpret_cast<std::uintptr_t>(name) < 0x10000; }

bool same_name(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (y == '\0') return false;
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return b[i] == '\0';
}

// The registered class named by a string or an atom; the registry lock is held.
std::vector<std::shared_ptr<WindowClass>>::iterator find_locked(Registry& r, LPCSTR name_or_atom) {
    for (auto it = r.classes.begin(); it != r.classes.end(); ++it) {
        if (is_atom(name_or_atom) ? (*it)->atom == static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name_or_atom))
                                  : same_name((*it)->name, name_or_atom))
            return it;
    }
    return r.classes.end();
}

// The lowest atom no registered class uses, or 0 when all are taken; the registry lock is held.
ATOM free_atom_locked(const Registry& r) {
    for (std::uint32_t atom = kFirstClassAtom; atom <= 0xFFFF; ++atom) {
        bool used = false;
        for (const auto& c : r.classes) used = used || c->atom == atom;
        if (!used) return static_cast<ATOM>(atom);
    }
    return 0;
}

}  // namespace

std::shared_ptr<WindowClass> acquire_class_for_window(LPCSTR name_or_atom) {
    if (!name_or_atom) return platform::fail(ERROR_CANNOT_FIND_WND_CLASS, std::shared_ptr<WindowClass>());
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    auto it = find_locked(r, name_or_atom);
    if (it == r.classes.end()) return platform::fail(ERROR_CANNOT_FIND_WND_CLASS, std::shared_ptr<WindowClass>());
    ++(*it)->window_count;
    return *it;
}

void release_class_for_window(WindowClass& window_class) {
    std::lock_guard<std::mutex> guard(registry().mutex);
    --window_class.window_count;
}

}  // namespace kelvo::user

extern "C" {

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* window_class) {
    using namespace kelvo::user;
    using kelvo::platform::fail;
    if (!window_class) return fail(ERROR_INVALID_PARAMETER, ATOM{0});
    if (window_class->cbSize != sizeof(WNDCLASSEXA) && window_class->cbSize != kThirtyTwoBitClassSize)
        return fail(ERROR_INVALID_PARAMETER, ATOM{0});
    const char* name = window_class->lpszClassName;
    if (!window_class->lpfnWndProc || !name || is_atom(name) || name[0] == '\0')
        return fail(ERROR_INVALID_PARAMETER, ATOM{0});
    std::string name_copy(name);
    if (name_copy.size() > kMaxClassNameLength) return fail(ERROR_INVALID_PARAMETER, ATOM{0});
    if (window_class->cbClsExtra < 0 || window_class->cbWndExtra < 0) return fail(ERROR_INVALID_PARAMETER, ATOM{0});
    if (window_class->cbClsExtra > 0 || window_class->cbWndExtra > 0 || window_class->lpszMenuName)
        return fail(ERROR_NOT_SUPPORTED, ATOM{0});

    auto entry = std::make_shared<WindowClass>();
    entry->name = std::move(name_copy);
    entry->style = window_class->style;
    entry->procedure = window_class->lpfnWndProc;
    entry->background = window_class->hbrBackground;
    entry->cursor = window_class->hCursor;

    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    if (find_locked(r, name) != r.classes.end()) return fail(ERROR_CLASS_ALREADY_EXISTS, ATOM{0});
    entry->atom = free_atom_locked(r);
    if (entry->atom == 0) return fail(ERROR_NOT_ENOUGH_MEMORY, ATOM{0});
    r.classes.push_back(entry);
    return entry->atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR class_name, HINSTANCE) {
    using namespace kelvo::user;
    using kelvo::platform::fail;
    if (!class_name) return fail(ERROR_CLASS_DOES_NOT_EXIST, FALSE);
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    auto it = find_locked(r, class_name);
    if (it == r.classes.end()) return fail(ERROR_CLASS_DOES_NOT_EXIST, FALSE);
    if ((*it)->window_count > 0) return fail(ERROR_CLASS_HAS_WINDOWS, FALSE);
    r.classes.erase(it);
    return TRUE;
}

}  // extern "C"
