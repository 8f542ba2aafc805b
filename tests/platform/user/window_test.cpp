// Window classes and windows: registration, creation and destruction (with
// their messages and thread affinity), show state, geometry, text, and the
// calls around them (cursors, icons).
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <future>
#include <thread>

#include "shellapi.h"
#include "tests/platform/user/user_test_support.h"

namespace {

using namespace user_test;

// Runs the call with the thread's last error cleared first, so a call that fails without setting
// an error yields 0 instead of a code left by an earlier one. Callers put an EXPECT on the return
// value inside the lambda, which checks result and error together.
DWORD error_after(const std::function<void()>& call) {
    SetLastError(0);
    call();
    return GetLastError();
}

// ---- classes ----

TEST(WindowClass, SecondRegistrationFailsAndTheFirstStaysUsable) {
    WNDCLASSEXA info = class_info("kelvo.twice");
    const ATOM atom = RegisterClassExA(&info);
    ASSERT_NE(atom, 0);
    // This name differs from the first only in case, so the refusal has to come from the name
    // comparison. The window made below with a third spelling shows that the failed attempt left
    // the first class in place and that creation folds case too.
    WNDCLASSEXA other = class_info("KELVO.Twice");
    EXPECT_EQ(RegisterClassExA(&other), 0) << "names compare without case";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

    HWND window = CreateWindowExA(0, "kelvo.TWICE", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // A class can also be named by its atom, passed where the name pointer goes. The 16-bit atom
    // is widened to pointer size before the cast, so the upper bits are zero and the value can be
    // told from a real string address.
    HWND by_atom = CreateWindowExA(0, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(atom)), "", 0, 0, 0, 10, 10,
                                   nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(by_atom, nullptr);

    // Two windows still use the class, so it cannot go yet. Once both are destroyed the same call
    // succeeds, a repeat reports that the class does not exist, and creating a window reports the
    // separate ERROR_CANNOT_FIND_WND_CLASS.
    EXPECT_FALSE(UnregisterClassA("kelvo.twice", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(window);
    DestroyWindow(by_atom);
    EXPECT_TRUE(UnregisterClassA("kelvo.twice", nullptr));
    EXPECT_FALSE(UnregisterClassA("kelvo.twice", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
    EXPECT_EQ(CreateWindowExA(0, "kelvo.twice", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST(WindowClass, AcceptsThe32BitStructureSize) {
    WNDCLASSEXA info = class_info("kelvo.small");
    // The structure has twelve fields, which at four bytes each make 48. Only the declared size
    // changes here; the structure passed is still this build's own, with its pointers at their
    // native width.
    info.cbSize = 48;
    EXPECT_NE(RegisterClassExA(&info), 0);
    UnregisterClassA("kelvo.small", nullptr);
}

TEST(WindowClass, RefusesBadRegistrations) {
    struct Case {
        const char* name;
        // Each case starts from a valid class_info and spoils one field, so the error can only
        // come from that field. The lambdas capture nothing, which lets them convert to plain
        // function pointers.
        void (*spoil)(WNDCLASSEXA&);
        DWORD error;
    };
    // Two kinds of refusal are kept apart: malformed values give ERROR_INVALID_PARAMETER, while
    // well-formed requests for window extra bytes or a menu give ERROR_NOT_SUPPORTED. A negative
    // extra size counts as malformed, a positive one as unsupported.
    const Case cases[] = {
        {"wrong size", [](WNDCLASSEXA& c) { c.cbSize = 12; }, ERROR_INVALID_PARAMETER},
        {"no procedure", [](WNDCLASSEXA& c) { c.lpfnWndProc = nullptr; }, ERROR_INVALID_PARAMETER},
        {"no name", [](WNDCLASSEXA& c) { c.lpszClassName = nullptr; }, ERROR_INVALID_PARAMETER},
        {"empty name", [](WNDCLASSEXA& c) { c.lpszClassName = ""; }, ERROR_INVALID_PARAMETER},
        {"negative extra", [](WNDCLASSEXA& c) { c.cbWndExtra = -4; }, ERROR_INVALID_PARAMETER},
        {"window extra bytes", [](WNDCLASSEXA& c) { c.cbWndExtra = 8; }, ERROR_NOT_SUPPORTED},
        {"a menu", [](WNDCLASSEXA& c) { c.lpszMenuName = "menu"; }, ERROR_NOT_SUPPORTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WNDCLASSEXA info = class_info("kelvo.bad");
        c.spoil(info);
        EXPECT_EQ(error_after([&] { EXPECT_EQ(RegisterClassExA(&info), 0); }), c.error);
    }
    EXPECT_EQ(error_after([] { EXPECT_EQ(RegisterClassExA(nullptr), 0); }), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(UnregisterClassA("kelvo.bad", nullptr)) << "none of them was registered";
}

// ---- creation and destruction ----

using Windows = UserTest;

TEST_F(Windows, CreationSendsNcCreateThenCreateWithTheCreationParameter) {
    int parameter = 0;
    // For both messages lparam points to a CREATESTRUCTA, whose first member is lpCreateParams, so
    // reading one pointer there gives the last argument of CreateWindowExA. Returning nullopt
    // leaves the answer to DefWindowProcA, which lets the creation go on.
    handler() = [&parameter](HWND, UINT message, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
        if (message == WM_NCCREATE || message == WM_CREATE) {
            EXPECT_EQ(*reinterpret_cast<void**>(lparam), &parameter) << "lpCreateParams comes first";
        }
        return std::nullopt;
    };
    HWND window =
        CreateWindowExA(0, class_name(), "t", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, nullptr, &parameter);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(log().messages(), (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
    EXPECT_EQ(log().first(WM_CREATE)->window, window);
    EXPECT_FALSE(IsWindowVisible(window)) << "hidden without WS_VISIBLE";
    // This window was not made by make_window, so the fixture does not know it and TearDown could
    // not unregister the class while it lived. The handler also refers to a local variable, so the
    // window has to go before the test returns.
    DestroyWindow(window);
}

TEST_F(Windows, AProcedureCanRefuseCreation) {
    struct Case {
        UINT message;
        LRESULT refusal;
        std::vector<UINT> expected;
    };
    // The refusal values differ by message: WM_NCCREATE refuses with FALSE, WM_CREATE with -1. A
    // window refused at WM_NCCREATE gets only WM_NCDESTROY, since it never saw WM_CREATE; one
    // refused at WM_CREATE gets the full WM_DESTROY and WM_NCDESTROY pair.
    const Case cases[] = {
        {WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
        {WM_CREATE, -1, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        log().clear();
        handler() = [&c](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == c.message) return c.refusal;
            return std::nullopt;
        };
        EXPECT_EQ(make_window(), nullptr);
        EXPECT_EQ(log().messages(), c.expected);
        // Creation returned null, so the log is the only place to learn the handle the window had
        // while its procedure ran.
        HWND refused = log().first(WM_NCCREATE)->window;
        EXPECT_FALSE(IsWindow(refused));
    }
    // The handler refers to an element of the local case table, so it is dropped before that table
    // goes out of scope.
    handler() = nullptr;
    // This takes the class away before TearDown does; TearDown's own UnregisterClassA then fails,
    // which is harmless because its result is not checked.
    EXPECT_TRUE(UnregisterClassA(class_name(), nullptr)) << "refused windows do not hold the class";
}

TEST_F(Windows, DestroyOnTheOwningThreadSendsDestroyBeforeReturning) {
    HWND window = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    bool valid_during_destroy = false;
    // The nested DestroyWindow must return TRUE without starting a second round: the log checked
    // below holds exactly one WM_DESTROY and one WM_NCDESTROY. The handle is still valid at this
    // point and stops being so by the time the outer call returns.
    handler() = [&](HWND w, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_DESTROY) {
            valid_during_destroy = IsWindow(w) != 0;
            EXPECT_FALSE(IsWindowVisible(w)) << "hidden first";
            EXPECT_TRUE(DestroyWindow(w)) << "destroying again from inside is harmless";
        }
        return std::nullopt;
    };
    // Drops the messages from creating and showing the window, so that only those of the
    // destruction are compared.
    log().clear();
    ASSERT_TRUE(DestroyWindow(window));
    // WM_SHOWWINDOW is left out because the window was visible and is hidden on the way to
    // destruction; the test is about the order of the other two.
    EXPECT_EQ(log().messages({WM_SHOWWINDOW}), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    EXPECT_TRUE(valid_during_destroy);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(Windows, DestroyFromAnotherThreadIsRefusedAndTheWindowStays) {
    WindowThread owner(class_name());
    // These start at the opposite of what is expected, so the checks cannot pass unless the thread
    // has written its results. The last error belongs to each thread, which is why it is read
    // inside the lambda and not after the join.
    BOOL destroyed = TRUE;
    DWORD error = 0;
    std::thread([&] {
        destroyed = DestroyWindow(owner.window());
        error = GetLastError();
    }).join();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(IsWindow(owner.window()));
    // The message crosses to the owner thread and is answered only if its loop still runs: kAnswer
    // returns wParam + 1, so 1 gives 2.
    EXPECT_EQ(SendMessageA(owner.window(), kAnswer, 1, 0), 2) << "still served";
    // Checked while the owner still lives. Its destructor posts kQuitLoop and joins the thread,
    // which then destroys the window and logs a WM_DESTROY; that also happens before TearDown
    // unregisters the class.
    EXPECT_FALSE(log().first(WM_DESTROY));
}

TEST_F(Windows, RefusesWhatItDoesNotSupport) {
    HWND parent = make_window();
    EXPECT_EQ(error_after([&] {
                  EXPECT_EQ(CreateWindowExA(0, class_name(), "", WS_CHILD, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr),
                            nullptr);
              }),
              static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    // The style is 0 here, so the refusal is due to the width of 9000 and not to WS_CHILD. An
    // oversized window is a bad parameter, whereas a child window is an unsupported feature.
    EXPECT_EQ(error_after([&] {
                  EXPECT_EQ(CreateWindowExA(0, class_name(), "", 0, 0, 0, 9000, 5, nullptr, nullptr, nullptr, nullptr),
                            nullptr);
              }),
              static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// ---- show state ----

TEST_F(Windows, ShowWindowReportsThePreviousVisibility) {
    HWND window = make_window();
    // The steps run on one window, each starting in the state the one before left, so was_visible
    // always equals the previous visible_after. Reordering or removing a step means adjusting its
    // neighbours. A minimized window still counts as visible.
    struct Step {
        int command;
        BOOL was_visible;
        BOOL visible_after;
    };
    const Step steps[] = {
        {SW_SHOW, FALSE, TRUE},    {SW_SHOW, TRUE, TRUE},      {SW_MINIMIZE, TRUE, TRUE},
        {SW_RESTORE, TRUE, TRUE},  {SW_HIDE, TRUE, FALSE},     {SW_HIDE, FALSE, FALSE},
        {SW_SHOWNA, FALSE, TRUE},  {SW_SHOWNORMAL, TRUE, TRUE},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.command);
        EXPECT_EQ(ShowWindow(window, s.command) != 0, s.was_visible != 0);
        EXPECT_EQ(IsWindowVisible(window), s.visible_after);
    }
    // Maximizing is a known command that is not supported, while 77 is no command at all; the two
    // errors keep these apart.
    EXPECT_EQ(error_after([&] { ShowWindow(window, SW_SHOWMAXIMIZED); }), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_EQ(error_after([&] { ShowWindow(window, 77); }), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// ---- geometry ----

TEST_F(Windows, RectanglesFollowTheFrameModel) {
    HWND window = make_window();
    RECT outer{}, client{};
    ASSERT_TRUE(GetWindowRect(window, &outer));
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.top, 50);
    EXPECT_EQ(outer.right, 300);
    EXPECT_EQ(outer.bottom, 200);
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);

    // AdjustWindowRectEx of the client rectangle, placed at the client origin, gives the window rectangle back.
    POINT origin{0, 0};
    ASSERT_TRUE(ClientToScreen(window, &origin));
    // With a frame of 4 pixels left, right and below and 24 above, the 200 x 150 window at (100,
    // 50) has a 192 x 122 client area whose origin is (104, 74). The rectangle is then (104, 74,
    // 296, 196), and adding the frame gives (100, 50, 300, 200) again.
    RECT adjusted{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    ASSERT_TRUE(AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, FALSE, 0));
    EXPECT_EQ(adjusted.left, outer.left);
    EXPECT_EQ(adjusted.top, outer.top);
    EXPECT_EQ(adjusted.right, outer.right);
    EXPECT_EQ(adjusted.bottom, outer.bottom);

    POINT back = origin;
    ASSERT_TRUE(ScreenToClient(window, &back));
    EXPECT_EQ(back.x, 0);
    EXPECT_EQ(back.y, 0);
}

TEST(FrameModel, AdjustWindowRectExAddsTheDisplaysFrame) {
    // The headless display draws a 4-pixel border and a 24-pixel caption around every window.
    for (DWORD style : {static_cast<DWORD>(WS_OVERLAPPEDWINDOW), static_cast<DWORD>(WS_POPUP)}) {
        SCOPED_TRACE(style);
        // The result is the same for both styles, so the frame does not depend on the style here:
        // 640 x 480 grows by 4 on three sides and by 24 on top, to 648 x 508.
        RECT r{0, 0, 640, 480};
        ASSERT_TRUE(AdjustWindowRectEx(&r, style, FALSE, 0));
        EXPECT_EQ(r.left, -4);
        EXPECT_EQ(r.top, -24);
        EXPECT_EQ(r.right, 644);
        EXPECT_EQ(r.bottom, 484);
    }
    // A rectangle at the ends of the coordinate range wraps round as 32-bit arithmetic does (UBSan: no overflow).
    RECT extreme{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    ASSERT_TRUE(AdjustWindowRectEx(&extreme, WS_OVERLAPPEDWINDOW, FALSE, 0));
    // INT_MIN - 1 wraps to INT_MAX, so INT_MIN - 4 is INT_MAX - 3 and INT_MIN - 24 is INT_MAX -
    // 23. In the other direction INT_MAX + 4 is INT_MIN + 3.
    EXPECT_EQ(extreme.left, INT_MAX - 3);
    EXPECT_EQ(extreme.top, INT_MAX - 23);
    EXPECT_EQ(extreme.right, INT_MIN + 3);
    EXPECT_EQ(extreme.bottom, INT_MIN + 3);
    RECT r{0, 0, 10, 10};
    // The TRUE asks for room for a menu bar, which is refused just as a class with a menu is.
    EXPECT_EQ(error_after([&] { EXPECT_FALSE(AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, TRUE, 0)); }),
              static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_FALSE(AdjustWindowRectEx(nullptr, WS_OVERLAPPEDWINDOW, FALSE, 0));
}

TEST_F(Windows, SetWindowPosMovesAndSizesTheOuterRectangle) {
    HWND window = make_window();
    log().clear();
    ASSERT_TRUE(SetWindowPos(window, nullptr, 10, 20, 300, 250, SWP_NOZORDER | SWP_NOACTIVATE));
    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 10);
    EXPECT_EQ(outer.top, 20);
    EXPECT_EQ(outer.right, 310);
    EXPECT_EQ(outer.bottom, 270);
    RECT client{};
    GetClientRect(window, &client);
    // No message loop runs in this test, so finding WM_SIZE here shows it was delivered before
    // SetWindowPos returned. It carries the client size, not the outer one: 300 x 250 less the
    // frame is 292 x 222, width in the low word and height in the high word.
    auto size = log().first(WM_SIZE);
    ASSERT_TRUE(size);
    EXPECT_EQ(LOWORD(size->lparam), client.right);
    EXPECT_EQ(HIWORD(size->lparam), client.bottom);
    ASSERT_TRUE(log().first(WM_MOVE));

    // SWP_NOMOVE makes the zero position meaningless: left stays 10 and right becomes 10 + 120 =
    // 130. The next call does the reverse, keeping the width, so right becomes 5 + 120 = 125.
    ASSERT_TRUE(SetWindowPos(window, nullptr, 0, 0, 120, 90, SWP_NOMOVE | SWP_NOZORDER));
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 10);
    EXPECT_EQ(outer.right, 130);
    ASSERT_TRUE(SetWindowPos(window, nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW));
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 5);
    EXPECT_EQ(outer.right, 125);
    EXPECT_TRUE(IsWindowVisible(window));
    // With both SWP_NOSIZE and SWP_NOMOVE the four numbers are ignored and only the visibility
    // changes.
    ASSERT_TRUE(SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_HIDEWINDOW));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(error_after([&] { EXPECT_FALSE(SetWindowPos(window, nullptr, 0, 0, 1, 1, 0x8000)); }),
              static_cast<DWORD>(ERROR_INVALID_FLAGS));
}

TEST_F(Windows, DefaultPlacementAndSize) {
    // CW_USEDEFAULT as x or as width makes the matching y or height argument ignored, so the zeros
    // next to them do not count. Both windows are made outside make_window and have to be
    // destroyed by the test itself.
    HWND a = CreateWindowExA(0, class_name(), "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr,
                             nullptr, nullptr, nullptr);
    HWND b = CreateWindowExA(0, class_name(), "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr,
                             nullptr, nullptr, nullptr);
    RECT ra{}, rb{};
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    EXPECT_EQ(ra.right - ra.left, 640);
    EXPECT_EQ(ra.bottom - ra.top, 480);
    EXPECT_NE(ra.left, rb.left) << "default places cascade";
    DestroyWindow(a);
    DestroyWindow(b);
}

// ---- text, thread, cursors, icons ----

TEST_F(Windows, TextAndOwner) {
    HWND window = make_window();
    char text[64];
    // The returned length leaves out the terminating null. A buffer that is too small is no
    // failure: five bytes hold four characters and the null, so the text is cut to "test" and 4 is
    // returned.
    EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 11);
    EXPECT_STREQ(text, "test window");
    char small[5];
    EXPECT_EQ(GetWindowTextA(window, small, sizeof small), 4);
    EXPECT_STREQ(small, "test");
    DWORD process = 0;
    EXPECT_EQ(GetWindowThreadProcessId(window, &process), GetCurrentThreadId());
    EXPECT_EQ(process, static_cast<DWORD>(getpid()));
}

TEST_F(Windows, StaleHandlesFailEverywhere) {
    HWND stale = make_window();
    DestroyWindow(stale);
    RECT r{};
    POINT p{};
    char text[8];
    PAINTSTRUCT paint{};
    // Each entry returns true when the call gives its own failure value, be it FALSE, 0 or a null
    // DC, so one loop can check functions with different return types. A new window function that
    // takes a handle belongs in this table.
    const std::pair<const char*, std::function<bool()>> calls[] = {
        {"ShowWindow", [&] { return ShowWindow(stale, SW_SHOW) == FALSE; }},
        {"GetWindowRect", [&] { return GetWindowRect(stale, &r) == FALSE; }},
        {"GetClientRect", [&] { return GetClientRect(stale, &r) == FALSE; }},
        {"SetWindowPos", [&] { return SetWindowPos(stale, nullptr, 0, 0, 1, 1, SWP_NOZORDER) == FALSE; }},
        {"ScreenToClient", [&] { return ScreenToClient(stale, &p) == FALSE; }},
        {"GetWindowTextA", [&] { return GetWindowTextA(stale, text, 8) == 0; }},
        {"GetWindowThreadProcessId", [&] { return GetWindowThreadProcessId(stale, nullptr) == 0; }},
        {"InvalidateRect", [&] { return InvalidateRect(stale, nullptr, TRUE) == FALSE; }},
        {"UpdateWindow", [&] { return UpdateWindow(stale) == FALSE; }},
        {"BeginPaint", [&] { return BeginPaint(stale, &paint) == nullptr; }},
        {"DestroyWindow", [&] { return DestroyWindow(stale) == FALSE; }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        // Cleared before every call, because all of them leave the same code; otherwise a function
        // that set no error would pass on the one left by its predecessor.
        SetLastError(0);
        EXPECT_TRUE(call());
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    }
    EXPECT_FALSE(IsWindow(stale));
    EXPECT_FALSE(IsWindow(nullptr));
    EXPECT_FALSE(IsWindowVisible(stale));
}

TEST_F(Windows, GuiResourcesCountTheProcesssWindowsAndGdiObjects) {
    HANDLE self = GetCurrentProcess();
    // The process may already hold windows and GDI objects, so the test compares against these
    // starting counts and not against fixed numbers.
    const DWORD windows = GetGuiResources(self, GR_USEROBJECTS);
    const DWORD objects = GetGuiResources(self, GR_GDIOBJECTS);
    HWND window = make_window();
    ASSERT_NE(window, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HDC dc = CreateCompatibleDC(nullptr);
    GetStockObject(GRAY_BRUSH);
    EXPECT_EQ(GetGuiResources(self, GR_USEROBJECTS), windows + 1);
    EXPECT_EQ(GetGuiResources(self, GR_GDIOBJECTS), objects + 2) << "a DC counts; stock objects do not";

    DeleteDC(dc);
    DeleteObject(brush);
    DestroyWindow(window);
    EXPECT_EQ(GetGuiResources(self, GR_USEROBJECTS), windows);
    EXPECT_EQ(GetGuiResources(self, GR_GDIOBJECTS), objects);

    struct Case {
        HANDLE process;
        DWORD flags;
        DWORD error;
    };
    // Each entry has only one thing wrong, the process handle or the flags. The peak counters are
    // recognised but not kept, so they are reported as unsupported and not as invalid. A refusal
    // returns 0, which could also be a real count, so only the last error tells the two apart.
    const Case refused[] = {
        {nullptr, GR_USEROBJECTS, ERROR_INVALID_HANDLE},
        {reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-2)), GR_GDIOBJECTS, ERROR_INVALID_HANDLE},
        {self, 3, ERROR_INVALID_PARAMETER},
        {self, 0x100, ERROR_INVALID_PARAMETER},
        {self, GR_GDIOBJECTS_PEAK, ERROR_NOT_SUPPORTED},
        {self, GR_USEROBJECTS_PEAK, ERROR_NOT_SUPPORTED},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(error_after([&] { EXPECT_EQ(GetGuiResources(c.process, c.flags), 0u); }), c.error);
    }
}

TEST(Resources, TheArrowCursorIsSharedAndNothingElseExists) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    EXPECT_EQ(error_after([] { EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(32513)), nullptr); }),
              static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(error_after([] { EXPECT_EQ(LoadCursorA(nullptr, nullptr), nullptr); }),
              static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));

    SetLastError(0);
    // The program file asked is the running test itself. A null result with the last error still 0
    // means that no icon was found, so a caller cannot take null alone as a failure.
    EXPECT_EQ(ExtractIconA(nullptr, "/proc/self/exe", 0), nullptr);
    EXPECT_EQ(GetLastError(), 0u) << "no icon is not an error";
    EXPECT_EQ(error_after([] { EXPECT_FALSE(DestroyIcon(nullptr)); }), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // The call accepts a cursor handle and reports success, yet it releases nothing: loading the
    // arrow again gives the same handle.
    EXPECT_TRUE(DestroyIcon(arrow));
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow) << "a shared cursor outlives DestroyIcon";
}

}  // namespace
