// The paint cycle: what makes WM_PAINT due, the erase step, what BeginPaint
// reports and validates, and that WM_PAINT keeps coming until validated.
#include <gtest/gtest.h>

#include <thread>

#include "tests/platform/user/user_test_support.h"

namespace {

using namespace user_test;

// Fixture whose window records each paint. The handler takes over WM_PAINT alone and stores what
// BeginPaint reported in painted; other messages get the default treatment. Tests then read the
// areas from painted, or compare its size before and after to learn whether a paint took place.
class Painting : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        handler() = [this](HWND w, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_PAINT) return std::nullopt;
            // Returning without BeginPaint leaves the area invalid, which is how a test plays a
            // procedure that ignores WM_PAINT.
            if (!validate_in_paint) return 0;
            PAINTSTRUCT paint;
            if (BeginPaint(w, &paint)) {
                painted.push_back(paint);
                EndPaint(w, &paint);
            }
            return 0;
        };
        // Created after the handler is set, so the window's first messages already go through it.
        // A client rectangle starts at 0,0, so its right and bottom are the width and height.
        window = make_window();
        RECT client{};
        GetClientRect(window, &client);
        width = client.right;
        height = client.bottom;
    }

    // Takes the next message, which the test expects to be WM_PAINT, and dispatches it.
    void expect_paint_message() {
        settle_display();
        PostMessageA(window, kMarker, 0, 0);  // comes first: posted messages precede WM_PAINT
        MSG msg;
        // A failed ASSERT here leaves this helper but not the test that called it, so later checks
        // in the test still run.
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
        ASSERT_EQ(msg.message, kMarker);
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
        ASSERT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
        ASSERT_EQ(msg.hwnd, window);
        DispatchMessageA(&msg);
    }

    // Whether WM_PAINT is due: UpdateWindow sends it exactly then.
    bool paint_due() {
        // Asking uses up the answer: a due paint is carried out, added to painted and validated,
        // so a second call straight after returns false. Tests use this to clear the first paint
        // before they set up their own.
        settle_display();
        const std::size_t before = painted.size();
        const bool saved = validate_in_paint;
        // Forced on so that a due paint grows painted even in a test that turned validation off;
        // the saved value is put back afterwards.
        validate_in_paint = true;
        UpdateWindow(window);
        validate_in_paint = saved;
        return painted.size() != before;
    }

    HWND window = nullptr;
    int width = 0;
    int height = 0;
    bool validate_in_paint = true;
    std::vector<PAINTSTRUCT> painted;
};

TEST_F(Painting, ShowingPaintsOnceWithTheBackgroundErased) {
    EXPECT_FALSE(paint_due()) << "a hidden window is not painted";
    ShowWindow(window, SW_SHOW);
    log().clear();
    expect_paint_message();
    // WM_ERASEBKGND comes second because BeginPaint sends it while WM_PAINT is being handled.
    EXPECT_EQ(log().messages({kMarker}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    ASSERT_EQ(painted.size(), 1u);
    const PAINTSTRUCT& paint = painted[0];
    EXPECT_NE(paint.hdc, nullptr);
    EXPECT_EQ(paint.rcPaint.left, 0);
    EXPECT_EQ(paint.rcPaint.top, 0);
    EXPECT_EQ(paint.rcPaint.right, width);
    EXPECT_EQ(paint.rcPaint.bottom, height);
    EXPECT_TRUE(paint.fErase) << "the class has no brush, so the background is still to be erased";
    EXPECT_FALSE(paint_due()) << "validated by BeginPaint";
}

TEST_F(Painting, InvalidatedAreasAccumulateAsOneRectangle) {
    ShowWindow(window, SW_SHOW);
    // Uses up the paint caused by showing the window, which becomes painted[0]. The one under test
    // is therefore painted[1].
    ASSERT_TRUE(paint_due());
    log().clear();
    // The reported area is the smallest rectangle around both: left 10 and bottom 20 come from a,
    // top 5 and right 40 from b, giving 10,5,40,20.
    RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
    InvalidateRect(window, &a, FALSE);
    InvalidateRect(window, &b, FALSE);
    expect_paint_message();
    ASSERT_EQ(painted.size(), 2u);
    EXPECT_EQ(painted[1].rcPaint.left, 10);
    EXPECT_EQ(painted[1].rcPaint.top, 5);
    EXPECT_EQ(painted[1].rcPaint.right, 40);
    EXPECT_EQ(painted[1].rcPaint.bottom, 20);
    EXPECT_FALSE(painted[1].fErase);
    EXPECT_FALSE(log().first(WM_ERASEBKGND)) << "no erase was asked for";

    // Only the corner from 0,0 to 5,5 lies inside the client area, so the negative edges come back
    // as 0.
    RECT outside{-50, -50, 5, 5};
    InvalidateRect(window, &outside, TRUE);
    ASSERT_TRUE(paint_due());
    EXPECT_EQ(painted.back().rcPaint.right, 5) << "clipped to the client area";
    EXPECT_EQ(painted.back().rcPaint.left, 0);
}

TEST_F(Painting, PaintKeepsComingUntilValidated) {
    ShowWindow(window, SW_SHOW);
    validate_in_paint = false;  // the procedure ignores WM_PAINT
    // Each round dispatches WM_PAINT without validating, so the next round must find it due again.
    // ValidateRect with a null rectangle then clears the whole client area.
    for (int i = 0; i < 3; ++i) expect_paint_message();
    ValidateRect(window, nullptr);
    EXPECT_FALSE(paint_due());
}

TEST_F(Painting, ValidateRectRemovesWhatLeavesARectangle) {
    ShowWindow(window, SW_SHOW);
    ASSERT_TRUE(paint_due());
    RECT invalid{0, 0, 100, 100};
    struct Case {
        const char* name;
        RECT cut;
        RECT left;
    };
    // What stays invalid is kept as one rectangle, so a cut shrinks it only when it spans a full
    // side. The left band covers the whole height, -5 to 200, and moves the left edge to 40. The
    // hole would leave a ring, which one rectangle can't describe, so nothing is removed.
    const Case cases[] = {
        {"top band", {0, 0, 100, 30}, {0, 30, 100, 100}},
        {"left band", {-5, -5, 40, 200}, {40, 0, 100, 100}},
        {"hole in the middle: kept whole", {20, 20, 40, 40}, {0, 0, 100, 100}},
        {"everything", {-1, -1, 500, 500}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a window with nothing invalid, because the case before it either
        // painted the remainder or validated all of it.
        InvalidateRect(window, &invalid, FALSE);
        ValidateRect(window, &c.cut);
        const std::size_t before = painted.size();
        UpdateWindow(window);
        // An expected right edge of 0 marks the case where nothing is left, and there UpdateWindow
        // must not send WM_PAINT.
        if (c.left.right == 0) {
            EXPECT_EQ(painted.size(), before);
            continue;
        }
        ASSERT_EQ(painted.size(), before + 1);
        const RECT& got = painted.back().rcPaint;
        EXPECT_TRUE(got.left == c.left.left && got.top == c.left.top && got.right == c.left.right &&
                    got.bottom == c.left.bottom)
            << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    }
}

TEST_F(Painting, MinimizedAndHiddenWindowsWaitUntilSeenAgain) {
    ShowWindow(window, SW_SHOW);
    ASSERT_TRUE(paint_due());
    ShowWindow(window, SW_MINIMIZE);
    // Passes FALSE for the erase, so the WM_ERASEBKGND seen after restoring comes from the
    // window's return to view, not from this call.
    InvalidateRect(window, nullptr, FALSE);
    EXPECT_FALSE(paint_due());
    ShowWindow(window, SW_RESTORE);
    log().clear();
    ASSERT_TRUE(paint_due());
    EXPECT_TRUE(log().first(WM_ERASEBKGND)) << "coming back into view erases";
}

TEST_F(Painting, ResizingInvalidatesTheWholeClientArea) {
    ShowWindow(window, SW_SHOW);
    ASSERT_TRUE(paint_due());
    SetWindowPos(window, nullptr, 0, 0, 260, 200, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(paint_due());
    // Read afresh, since width and height still hold the size from SetUp. The 260 by 200 above is
    // the outer size, which need not equal the client area.
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(painted.back().rcPaint.right, client.right);
    EXPECT_EQ(painted.back().rcPaint.bottom, client.bottom);
    SetWindowPos(window, nullptr, 7, 7, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_FALSE(paint_due()) << "moving alone does not";
}

TEST_F(Painting, InvalidationFromAnotherThreadWakesTheOwner) {
    ShowWindow(window, SW_SHOW);
    ASSERT_TRUE(paint_due());
    std::thread other([this] {
        // Gives the owner time to fall asleep inside GetMessageA, so that the invalidation has to
        // wake it. If the owner is late, WM_PAINT is simply due already and the test still passes.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        InvalidateRect(window, nullptr, FALSE);
    });
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);  // asleep until the invalidation
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    DispatchMessageA(&msg);
    other.join();
}

TEST_F(Painting, DefaultHandlingValidates) {
    ShowWindow(window, SW_SHOW);
    settle_display();
    // With no handler the paint is not recorded in painted, so only the log can show that WM_PAINT
    // was sent.
    handler() = nullptr;  // WM_PAINT and WM_ERASEBKGND go to DefWindowProcA
    UpdateWindow(window);
    EXPECT_TRUE(log().first(WM_PAINT));
    // A recording handler is needed again, because paint_due judges by the growth of painted. Had
    // the default handling left the area invalid, this handler would now record a paint.
    handler() = [this](HWND w, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT) return std::nullopt;
        PAINTSTRUCT paint;
        BeginPaint(w, &paint);
        painted.push_back(paint);
        EndPaint(w, &paint);
        return 0;
    };
    EXPECT_FALSE(paint_due());
}

TEST(PaintingArguments, NullWindowsAndStructuresAreRefused) {
    SetLastError(0);
    // Windows documents a null window here as meaning all windows; this implementation refuses it
    // and says so with ERROR_NOT_SUPPORTED.
    EXPECT_FALSE(InvalidateRect(nullptr, nullptr, TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_FALSE(ValidateRect(nullptr, nullptr));
    EXPECT_EQ(BeginPaint(nullptr, nullptr), nullptr);
    EXPECT_FALSE(EndPaint(nullptr, nullptr));
}

}  // namespace
