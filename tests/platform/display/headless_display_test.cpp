/*
 * The headless display: window places and the fixed frame, the reports that
 * follow calls and injections, stored pixels, adopted windows, and refusals.
 */
#include "platform/display/headless/headless_display.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <functional>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/display/recording_sink.h"
#include "winbase.h"

namespace kelvo::display {
namespace {

using test::RecordingSink;
using test::Report;

// Checks the headless backend through what a caller can observe: return values with
// GetLastError(), the getters and read_pixels(), and the reports a RecordingSink collects. The
// fixture opens a fresh backend for each test, and make_window() creates a window in it, at (100,
// 50) unless told otherwise. Reports arrive on the backend's event thread, so tests read them
// through delivered(), which waits for them first. Expected outer rectangles of the backend's own
// windows are built from kFrame instead of literal sizes.
constexpr FrameExtents kFrame = HeadlessBackend::kFrame;

// Only builds the options, so a malformed size can be passed to create_window() as the call under
// test. make_window() would record a failure when that returns null.
WindowOptions options_for(Size client, std::optional<Point> position = std::nullopt) {
    WindowOptions options;
    options.client_size = client;
    options.position = position;
    return options;
}

class HeadlessDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = open_headless_display(&sink);
        // A fatal failure in SetUp() keeps the test body from running, so no test dereferences a
        // null backend.
        ASSERT_TRUE(backend);
    }

    WindowHandle make_window(Size client, std::optional<Point> position = Point{100, 50}, std::uint32_t background = 0) {
        WindowOptions options;
        options.client_size = client;
        options.position = position;
        options.title = "test";
        options.background = background;
        WindowHandle window = backend->create_window(options);
        // EXPECT is used because ASSERT expands to a plain return, which does not compile in a
        // function that returns a value. After a failure the test goes on with a null handle.
        EXPECT_NE(window, nullptr);
        return window;
    }

    // All reports so far, once the backend has delivered them.
    std::vector<Report> delivered() {
        EXPECT_TRUE(backend->wait_for_reports());
        return sink.reports();
    }

    // Declared before the backend and therefore destroyed after it, so the event thread does not
    // report into a dead sink during teardown.
    RecordingSink sink;
    std::unique_ptr<HeadlessBackend> backend;
};

// The position names the frame's outer corner, not the client's. A client 200 wide at x 100 starts
// at 100 + kFrame.left and its frame ends kFrame.right beyond the client's far edge.
TEST_F(HeadlessDisplayTest, WindowPlaceFollowsTheFixedFrame) {
    WindowHandle window = make_window({200, 100});
    EXPECT_EQ(backend->outer_rect(window),
              (Rect{100, 50, 100 + kFrame.left + 200 + kFrame.right, 50 + kFrame.top + 100 + kFrame.bottom}));
    EXPECT_EQ(backend->client_origin(window), (Point{100 + kFrame.left, 50 + kFrame.top}));
    EXPECT_EQ(backend->frame_extents(window), kFrame);
    EXPECT_EQ(backend->is_mapped(window), false);

    // Without a position the backend chooses the place itself, and that is the origin.
    WindowHandle placed_by_system = make_window({10, 10}, std::nullopt);
    EXPECT_EQ(backend->outer_rect(placed_by_system),
              (Rect{0, 0, kFrame.left + 10 + kFrame.right, kFrame.top + 10 + kFrame.bottom}));
}

// Runs one window through show, move, resize, hide and minimize, then compares the complete report
// list, so an extra report fails the test just as a missing one does.
TEST_F(HeadlessDisplayTest, CallsReportWhatAServerWould) {
    WindowHandle window = make_window({200, 100});
    ASSERT_TRUE(backend->show_window(window));
    ASSERT_TRUE(backend->show_window(window));  // already shown: nothing more
    // Moves and resizes return a running request number, and the placement report that answers one
    // carries the same number: 1 for this move, 2 for the resize below.
    EXPECT_EQ(backend->move_window(window, {300, 200}), 1u);
    EXPECT_EQ(backend->resize_client(window, {50, 40}), 2u);
    ASSERT_TRUE(backend->hide_window(window));
    ASSERT_TRUE(backend->show_window(window));
    ASSERT_TRUE(backend->minimize_window(window));  // nothing to iconify to: hides

    // The report for the move still has the old client size, 200 by 100, although the resize was
    // called before the reports are read. It describes the window as of its own request.
    const Placement moved{Rect{300, 200, 300 + kFrame.left + 200 + kFrame.right, 200 + kFrame.top + 100 + kFrame.bottom},
                          Point{300 + kFrame.left, 200 + kFrame.top}, Size{200, 100}, 1};
    // A resize leaves the outer corner at (300, 200) and moves only the right and bottom edges.
    const Placement resized{Rect{300, 200, 300 + kFrame.left + 50 + kFrame.right, 200 + kFrame.top + 40 + kFrame.bottom},
                            Point{300 + kFrame.left, 200 + kFrame.top}, Size{50, 40}, 2};
    // The default values let a row in the table name just the fields its kind of report uses.
    struct Expected {
        Report::Kind kind;
        bool flag = false;
        Rect rect{};
        Placement placement{};
    };
    // A move gives a placement alone. A resize gives a placement and then an expose of the whole
    // new client area, and showing gives a map and then an expose. The second show_window() call
    // adds no row.
    const std::vector<Expected> expected = {
        {Report::Kind::map, true},
        {Report::Kind::expose, false, Rect{0, 0, 200, 100}},
        {Report::Kind::placement, false, {}, moved},
        {Report::Kind::placement, false, {}, resized},
        {Report::Kind::expose, false, Rect{0, 0, 50, 40}},
        {Report::Kind::map, false},
        {Report::Kind::map, true},
        {Report::Kind::expose, false, Rect{0, 0, 50, 40}},
        {Report::Kind::map, false},
    };
    const std::vector<Report> reports = delivered();
    // Fatal, because the loop below indexes both lists by the same position.
    ASSERT_EQ(reports.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("report " + std::to_string(i));
        EXPECT_EQ(reports[i].window, window);
        EXPECT_EQ(reports[i].kind, expected[i].kind);
        // Compares only the fields that this kind of report fills in.
        if (expected[i].kind == Report::Kind::map) {
            EXPECT_EQ(reports[i].flag, expected[i].flag);
        } else if (expected[i].kind == Report::Kind::expose) {
            EXPECT_EQ(reports[i].rect, expected[i].rect);
        } else if (expected[i].kind == Report::Kind::placement) {
            EXPECT_EQ(reports[i].placement, expected[i].placement);
            // Checked on its own, so the test does not depend on whether Placement's comparison
            // includes the request number.
            EXPECT_EQ(reports[i].placement.requests, expected[i].placement.requests);
        }
    }
    // Minimizing has left the window unmapped, the same state that hiding gives.
    EXPECT_EQ(backend->is_mapped(window), false);
}

// The window is not shown first, so this also fixes that injected input is delivered to an
// unmapped window.
TEST_F(HeadlessDisplayTest, InjectedInputReachesTheSinkInOrderOnTheEventThread) {
    WindowHandle window = make_window({20, 20});
    KeyEvent key;
    key.pressed = true;
    key.virtual_key = 'A';
    key.character = U'a';
    PointerEvent click;
    click.action = PointerAction::press;
    click.button = MouseButton::left;
    click.client = {3, 4};
    ASSERT_TRUE(backend->inject_key(window, key));
    ASSERT_TRUE(backend->inject_pointer(window, click));
    ASSERT_TRUE(backend->inject_focus(window, true));
    ASSERT_TRUE(backend->inject_expose(window, {1, 2, 3, 4}));
    ASSERT_TRUE(backend->inject_close_request(window));

    const std::vector<Report> reports = delivered();
    // Exactly the five injections: creating the window reports nothing.
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_EQ(reports[0].kind, Report::Kind::key);
    EXPECT_EQ(reports[0].key.virtual_key, 'A');
    EXPECT_EQ(reports[0].key.character, U'a');
    EXPECT_EQ(reports[1].kind, Report::Kind::pointer);
    EXPECT_EQ(reports[1].pointer.client, (Point{3, 4}));
    EXPECT_EQ(reports[2].kind, Report::Kind::focus);
    EXPECT_EQ(reports[3].rect, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(reports[4].kind, Report::Kind::close_request);
    // The sink notes the thread it was called on, which must not be the one running the test.
    for (const Report& r : reports) EXPECT_NE(r.thread, std::this_thread::get_id());
}

// One present request: `area` is the target in client coordinates, and `source_origin` is the
// source pixel that belongs at its top left corner. Both may reach outside their surfaces.
struct PresentCase {
    const char* name;
    Rect area;          // client area asked for
    Point source_origin;
    bool bottom_up;     // the source's rows stored bottom-up (negative stride)
};

// Names the case in test listings.
void PrintTo(const PresentCase& c, std::ostream* out) {
    *out << c.name;
}

// Combines the ordinary fixture with a parameter, so the present cases reuse make_window() and the
// backend set up there.
class HeadlessPresentTest : public HeadlessDisplayTest, public ::testing::WithParamInterface<PresentCase> {};

// The source pixel at (x, y): distinct everywhere.
std::uint32_t source_pixel(int x, int y) {
    // The source is 50 wide, less than 256, so x never carries into the part for y: (3, 2) gives
    // 0x00100203. No value in the 50 by 35 source equals the background colour used below.
    return static_cast<std::uint32_t>(0x00100000 + y * 256 + x);
}

// Present pixels land exactly where the clipped request puts them; the rest keeps the background.
TEST_P(HeadlessPresentTest, StoresExactlyTheClippedArea) {
    const PresentCase& c = GetParam();
    // The source is larger than the client in both directions, so a source offset need not leave a
    // gap.
    constexpr int kClientWidth = 40, kClientHeight = 30, kSourceWidth = 50, kSourceHeight = 35;
    constexpr std::uint32_t kBackground = 0x00ABCDEF;
    WindowHandle window = make_window({kClientWidth, kClientHeight}, Point{0, 0}, kBackground);

    std::vector<std::uint32_t> storage(kSourceWidth * kSourceHeight);
    PixelView source{storage.data(), kSourceWidth, kSourceWidth, kSourceHeight};
    if (c.bottom_up) {
        // For a bottom-up source the view points at the last stored row, 34 * 50 = 1700 pixels in.
        // Row 34 is then at 1700 - 34 * 50 = 0, the start of the storage.
        source.pixels = storage.data() + (kSourceHeight - 1) * kSourceWidth;
        source.stride = -kSourceWidth;
    }
    for (int y = 0; y < kSourceHeight; ++y) {
        for (int x = 0; x < kSourceWidth; ++x) {
            // Writing through the view lets one loop fill both row orders. The cast is allowed
            // because the storage behind the const pointer is a modifiable vector.
            const_cast<std::uint32_t*>(source.pixels)[y * source.stride + x] = source_pixel(x, y);
        }
    }
    // Success is required in all the cases, including those where clipping leaves nothing to copy.
    ASSERT_TRUE(backend->present(window, source, c.source_origin, c.area));

    std::vector<std::uint32_t> shown(kClientWidth * kClientHeight);
    ASSERT_TRUE(backend->read_pixels(window, {0, 0, kClientWidth, kClientHeight}, shown.data(), kClientWidth));
    int wrong = 0;
    for (int y = 0; y < kClientHeight; ++y) {
        for (int x = 0; x < kClientWidth; ++x) {
            // Needs 64 bits: in the huge case x 0 gives INT_MAX - INT_MIN = 4294967295, which
            // overflows an int but here simply lies outside the source.
            const long long sx = static_cast<long long>(c.source_origin.x) + x - c.area.left;
            const long long sy = static_cast<long long>(c.source_origin.y) + y - c.area.top;
            // A pixel is copied only where the area, the client and the source overlap. With
            // source origin (45, 30) that leaves the 5 by 5 corner where x and y are below 5.
            const bool copied = x >= c.area.left && x < c.area.right && y >= c.area.top && y < c.area.bottom &&
                                sx >= 0 && sx < kSourceWidth && sy >= 0 && sy < kSourceHeight;
            const std::uint32_t expected =
                copied ? source_pixel(static_cast<int>(sx), static_cast<int>(sy)) : kBackground;
            // Counting the mismatches gives one failure per case instead of up to 1200.
            if (shown[y * kClientWidth + x] != expected) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The clipping cases check that a cut edge does not shift the picture. For the area starting at
// (-5, -7), client pixel (0, 0) shows source pixel (5, 7). For source origin (-3, -2), source
// pixel (0, 0) appears at client (3, 2), with background to its left and above it.
INSTANTIATE_TEST_SUITE_P(
    Areas, HeadlessPresentTest,
    ::testing::Values(PresentCase{"whole", {0, 0, 40, 30}, {0, 0}, false},
                      PresentCase{"inner_with_offset_source", {5, 6, 20, 17}, {11, 3}, false},
                      PresentCase{"bottom_up_source", {5, 6, 20, 17}, {11, 3}, true},
                      PresentCase{"past_the_client_edges", {30, 20, 60, 50}, {0, 0}, false},
                      PresentCase{"before_the_client_origin", {-5, -7, 10, 10}, {0, 0}, false},
                      PresentCase{"source_origin_negative", {0, 0, 40, 30}, {-3, -2}, false},
                      PresentCase{"past_the_source_edges", {0, 0, 40, 30}, {45, 30}, false},
                      PresentCase{"empty", {10, 10, 10, 20}, {0, 0}, false},
                      PresentCase{"huge_coordinates", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, 0}, false}),
    [](const ::testing::TestParamInfo<PresentCase>& case_info) { return std::string(case_info.param.name); });

// Going from 2 by 2 to 3 by 1 keeps the row {1, 2}, drops the row {3, 4} and fills the new third
// column with the background 0xFF.
TEST_F(HeadlessDisplayTest, ResizeKeepsWhatStillFitsAndFillsTheRestWithBackground) {
    WindowHandle window = make_window({2, 2}, Point{0, 0}, 0x000000FF);
    const std::uint32_t pixels[4] = {1, 2, 3, 4};
    ASSERT_TRUE(backend->present(window, PixelView{pixels, 2, 2, 2}, {0, 0}, {0, 0, 2, 2}));
    ASSERT_TRUE(backend->resize_client(window, {3, 1}));
    std::uint32_t shown[3] = {};
    ASSERT_TRUE(backend->read_pixels(window, {0, 0, 3, 1}, shown, 3));
    EXPECT_EQ(std::vector<std::uint32_t>(shown, shown + 3), (std::vector<std::uint32_t>{1, 2, 0xFF}));
}

TEST_F(HeadlessDisplayTest, AllocatedPixelsPresentLikeAnyOthers) {
    WindowHandle window = make_window({3, 2}, Point{0, 0});
    std::uint32_t* pixels = backend->allocate_pixels({3, 2});
    ASSERT_NE(pixels, nullptr);
    // Fresh pixels must read as zero before anything is written to them.
    EXPECT_EQ(std::vector<std::uint32_t>(pixels, pixels + 6), std::vector<std::uint32_t>(6, 0));
    // Six different values, so that swapped rows or columns would show up in the comparison.
    for (std::uint32_t i = 0; i < 6; ++i) pixels[i] = i + 1;
    ASSERT_TRUE(backend->present(window, PixelView{pixels, 3, 3, 2}, {0, 0}, {0, 0, 3, 2}));
    std::uint32_t shown[6] = {};
    ASSERT_TRUE(backend->read_pixels(window, {0, 0, 3, 2}, shown, 3));
    EXPECT_EQ(std::vector<std::uint32_t>(shown, shown + 6), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));

    ASSERT_TRUE(backend->free_pixels(pixels));
    // free_pixels() accepts only a block that is currently allocated. A second free, a null
    // pointer and an ordinary array are refused with an error.
    const std::pair<const char*, std::uint32_t*> not_allocated[] = {{"freed", pixels}, {"null", nullptr},
                                                                     {"other", shown}};
    for (const auto& [name, pointer] : not_allocated) {
        SCOPED_TRACE(name);
        // Cleared on each pass, so the error left by the previous pointer cannot satisfy the
        // check.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(backend->free_pixels(pointer));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(backend->allocate_pixels({0, 5}), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(HeadlessDisplayTest, TitleCanBeChanged) {
    WindowHandle window = make_window({10, 10});
    EXPECT_EQ(backend->title(window), "test");
    // The title is given as UTF-8 bytes. The literal is split before "e" because e is a hex digit
    // and would otherwise be read as part of the \x9F escape.
    ASSERT_TRUE(backend->set_title(window, "Gr\xC3\xBC\xC3\x9F" "e"));
    EXPECT_EQ(backend->title(window), "Gr\xC3\xBC\xC3\x9F" "e");
}

TEST_F(HeadlessDisplayTest, AdoptedWindowsCanBeMovedShownAndHiddenButNotDrawnInto) {
    // A foreign window has to be announced with its native id and outer rectangle before it can be
    // adopted. The last argument is its mapped state.
    ASSERT_TRUE(backend->add_foreign_window(0x1234, {10, 20, 410, 320}, true));
    WindowHandle terminal = backend->adopt_foreign_window(0x1234);
    ASSERT_NE(terminal, nullptr);
    EXPECT_EQ(backend->native_id(terminal), 0x1234u);
    EXPECT_EQ(backend->outer_rect(terminal), (Rect{10, 20, 410, 320}));
    // Moving keeps the outer size: {10, 20, 410, 320} is 400 by 300, so the second handle below
    // sees {0, 0, 400, 300}.
    ASSERT_TRUE(backend->move_window(terminal, {0, 0}));
    ASSERT_TRUE(backend->hide_window(terminal));
    EXPECT_EQ(backend->is_mapped(terminal), false);

    // Another handle on the same window sees the same state; destroying one forgets only it.
    WindowHandle again = backend->adopt_foreign_window(0x1234);
    EXPECT_EQ(backend->outer_rect(again), (Rect{0, 0, 400, 300}));
    ASSERT_TRUE(backend->destroy_window(terminal));
    // The remaining handle still works and still sees the hidden state that was set through the
    // destroyed one.
    EXPECT_EQ(backend->is_mapped(again), false);

    const std::uint32_t pixel = 0;
    SetLastError(ERROR_SUCCESS);
    // The handle itself is valid, so the refusal is ERROR_NOT_SUPPORTED and not
    // ERROR_INVALID_HANDLE.
    EXPECT_FALSE(backend->present(again, PixelView{&pixel, 1, 1, 1}, {0, 0}, {0, 0, 1, 1}));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_FALSE(backend->resize_client(again, {10, 10}));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_TRUE(delivered().empty());  // another program's window reports nothing to us
}

TEST_F(HeadlessDisplayTest, ForeignWindowsMustBeAnnounced) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(backend->adopt_foreign_window(0x999), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // Native id 0 is refused; native_id() returns 0 to signal failure.
    EXPECT_FALSE(backend->add_foreign_window(0, {0, 0, 100, 100}, true));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(backend->add_foreign_window(7, {0, 0, 2, 2}, true));  // smaller than the frame
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // The same id now succeeds, which shows that the refused call above registered nothing.
    // Announcing it once more is then a duplicate.
    ASSERT_TRUE(backend->add_foreign_window(7, {0, 0, 100, 100}, true));
    EXPECT_FALSE(backend->add_foreign_window(7, {0, 0, 100, 100}, true));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
}

// Every call refuses handles that are not live windows of this backend, and leaves the window alone.
TEST_F(HeadlessDisplayTest, RefusesHandlesThatAreNotItsLiveWindows) {
    // A second live backend, so that one of the handles below belongs to a real window, only not
    // to one of this backend.
    auto other = open_headless_display(nullptr);
    WindowOptions options;
    options.client_size = {4, 4};
    WindowHandle of_other = other->create_window(options);
    WindowHandle destroyed = make_window({4, 4});
    ASSERT_TRUE(backend->destroy_window(destroyed));
    const std::uint32_t pixel = 0;
    std::uint32_t out = 0;

    const std::pair<const char*, WindowHandle> handles[] = {
        {"null", nullptr},
        {"destroyed", destroyed},
        {"made_up", reinterpret_cast<WindowHandle>(std::uintptr_t{0x4400000000FFFFFF})},
        {"of_another_display", of_other},
    };
    for (const auto& [name, handle] : handles) {
        SCOPED_TRACE(name);
        // The argument is evaluated before the body runs, so GetLastError() here reads the error
        // of the call just made. Resetting it afterwards forces the next call to set its own
        // error.
        const auto refused = [](bool failed) {
            const bool right_error = GetLastError() == static_cast<DWORD>(ERROR_INVALID_HANDLE);
            SetLastError(ERROR_SUCCESS);
            return failed && right_error;
        };
        SetLastError(ERROR_SUCCESS);
        EXPECT_TRUE(refused(!backend->show_window(handle)));
        EXPECT_TRUE(refused(!backend->hide_window(handle)));
        // Moving and resizing return a request number, so a refusal is 0.
        EXPECT_TRUE(refused(!backend->move_window(handle, {1, 1})));
        EXPECT_TRUE(refused(!backend->resize_client(handle, {5, 5})));
        EXPECT_TRUE(refused(!backend->set_title(handle, "x")));
        EXPECT_TRUE(refused(!backend->is_mapped(handle)));
        EXPECT_TRUE(refused(!backend->outer_rect(handle)));
        EXPECT_TRUE(refused(!backend->client_origin(handle)));
        EXPECT_TRUE(refused(!backend->frame_extents(handle)));
        // Here 0 stands for failure, which is why this call is compared instead of negated.
        EXPECT_TRUE(refused(backend->native_id(handle) == 0));
        EXPECT_TRUE(refused(!backend->present(handle, PixelView{&pixel, 1, 1, 1}, {0, 0}, {0, 0, 1, 1})));
        EXPECT_TRUE(refused(!backend->read_pixels(handle, {0, 0, 1, 1}, &out, 1)));
        EXPECT_TRUE(refused(!backend->inject_key(handle, KeyEvent{})));
        EXPECT_TRUE(refused(!backend->destroy_window(handle)));
    }
    // The other backend's window is still where it was created, at the origin with a 4 by 4
    // client, so none of the refused calls reached it.
    EXPECT_EQ(other->outer_rect(of_other), (Rect{0, 0, kFrame.left + 4 + kFrame.right, kFrame.top + 4 + kFrame.bottom}));
}

TEST_F(HeadlessDisplayTest, RefusesMalformedRequests) {
    WindowHandle window = make_window({10, 10});
    const std::uint32_t pixels[4] = {};
    std::uint32_t out[100] = {};
    struct Case {
        const char* name;
        // Returns true when the backend accepts the request. std::function is needed because each
        // lambda has its own type, and an array holds just one.
        std::function<bool()> call;
    };
    // A row breaks one rule, such as a stride of 1 for a view 2 wide, or a read up to x 11 in a
    // client 10 wide. An empty rectangle is refused for reading, while presenting to an empty area
    // succeeds in the "empty" case above.
    const Case cases[] = {
        {"create_zero_width", [&] { return backend->create_window(options_for({0, 10})) != nullptr; }},
        {"create_negative_height", [&] { return backend->create_window(options_for({10, -1})) != nullptr; }},
        {"create_too_wide", [&] { return backend->create_window(options_for({kMaxClientExtent + 1, 1})) != nullptr; }},
        {"create_far_off", [&] { return backend->create_window(options_for({1, 1}, Point{kMaxCoordinate + 1, 0})) != nullptr; }},
        {"move_far_off", [&] { return backend->move_window(window, {0, -kMaxCoordinate - 1}); }},
        {"resize_to_zero", [&] { return backend->resize_client(window, {0, 0}); }},
        {"present_null_pixels", [&] { return backend->present(window, PixelView{nullptr, 2, 2, 2}, {0, 0}, {0, 0, 2, 2}); }},
        {"present_stride_short", [&] { return backend->present(window, PixelView{pixels, 1, 2, 2}, {0, 0}, {0, 0, 2, 2}); }},
        {"present_empty_view", [&] { return backend->present(window, PixelView{pixels, 2, 0, 2}, {0, 0}, {0, 0, 2, 2}); }},
        {"present_inverted_area", [&] { return backend->present(window, PixelView{pixels, 2, 2, 2}, {0, 0}, {2, 2, 0, 0}); }},
        {"read_outside", [&] { return backend->read_pixels(window, {5, 5, 11, 6}, out, 10); }},
        {"read_empty", [&] { return backend->read_pixels(window, {5, 5, 5, 6}, out, 10); }},
        {"read_null", [&] { return backend->read_pixels(window, {0, 0, 1, 1}, nullptr, 10); }},
        {"read_stride_short", [&] { return backend->read_pixels(window, {0, 0, 4, 1}, out, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so the error has to come from this row's call.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(c.call());
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // Nothing changed.
    EXPECT_EQ(backend->outer_rect(window), (Rect{100, 50, 100 + kFrame.left + 10 + kFrame.right,
                                                 50 + kFrame.top + 10 + kFrame.bottom}));
}

// The sink destroys the backend while the backend is delivering a report to it. The destructor
// therefore runs on the event thread, where waiting for that same thread to end would never
// finish.
TEST_F(HeadlessDisplayTest, ClosingFromInsideAReportNeitherHangsNorCrashes) {
    struct ClosingSink : RecordingSink {
        std::unique_ptr<HeadlessBackend>* owner = nullptr;
        // Written on the event thread and read by the test's polling loop, hence atomic.
        std::atomic<bool> closed{false};
        void on_close_request(WindowHandle) override {
            owner->reset();
            // Set after reset() has returned, so a true value shows that the destructor ran to its
            // end.
            closed = true;
        }
    } closing;
    auto closing_backend = open_headless_display(&closing);
    // Filled in afterwards because the sink has to exist before the backend it will close. It must
    // be set before the injection below, as the report can arrive at once.
    closing.owner = &closing_backend;
    WindowOptions options;
    options.client_size = {4, 4};
    WindowHandle window = closing_backend->create_window(options);
    ASSERT_TRUE(closing_backend->inject_close_request(window));
    // Waits up to about 5 seconds (1000 times 5 ms), so a missing report shows up as a failed
    // check below.
    for (int i = 0; i < 1000 && !closing.closed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(closing.closed);
}

TEST(HeadlessDisplayDeathTest, ALostDisplayEndsTheProcessWithTheSinksMessage) {
    // The threadsafe style runs the test binary afresh for the child process. A plain fork would
    // carry over only the calling thread, which is a risk in a program that uses threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With no sink the default handling prints the message and exits with status 1. That happens
    // on another thread, so the statement sleeps in a loop: if it returned, EXPECT_EXIT would
    // count that as a failure to exit.
    EXPECT_EXIT(
        {
            auto backend = open_headless_display(nullptr);
            backend->inject_display_lost();
            for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
        },
        ::testing::ExitedWithCode(1), "kelvo: the headless display was lost");
}

}  // namespace
}  // namespace kelvo::display
