// The known-Wine-difference mark: Wine is recognised exactly when CTest runs
// the program through Wine, and a marked test is skipped there and only there,
// unless KELVO_RUN_KNOWN_WINE_DIFFERENCES=1 asks for the assertions anyway.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/known_differences.h"

namespace {

bool reached_after_mark = false;

// Stands for a test body: the mark, then the platform-behaviour assertions.
void marked_body() {
    KNOWN_WINE_DIFFERENCE(DeleteObjectOfSelectedBrushSucceeds);
    reached_after_mark = true;
}

// Sets or clears the override for the rest of one test.
class RunOverride {
public:
    explicit RunOverride(const char* value) { SetEnvironmentVariableA(kName, value); }
    ~RunOverride() { SetEnvironmentVariableA(kName, nullptr); }
    RunOverride(const RunOverride&) = delete;
    RunOverride& operator=(const RunOverride&) = delete;

private:
    static constexpr const char* kName = "KELVO_RUN_KNOWN_WINE_DIFFERENCES";
};

TEST(KnownWineDifference, WineIsRecognisedExactlyUnderTheWineRunner) {
    const char* runner = std::getenv("KELVO_RUNNER_IS_WINE");
    ASSERT_NE(runner, nullptr) << "run this program through CTest";
    EXPECT_EQ(kelvo::test::running_under_wine(), std::string(runner) == "1");
}

TEST(KnownWineDifference, MarkSkipsOnlyUnderWine) {
    RunOverride cleared(nullptr);
    reached_after_mark = false;
    marked_body();
    const bool wine = kelvo::test::running_under_wine();
    EXPECT_EQ(IsSkipped(), wine);
    EXPECT_EQ(reached_after_mark, !wine);
}

TEST(KnownWineDifference, OverrideRunsTheMarkedAssertions) {
    RunOverride run("1");
    reached_after_mark = false;
    marked_body();
    EXPECT_FALSE(IsSkipped());
    EXPECT_TRUE(reached_after_mark);
}

}  // namespace
