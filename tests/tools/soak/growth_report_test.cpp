// The soak's verdict on series of samples: a leak, however slow, is growth;
// a count that lags behind the cycle for a sample or two is not.
#include "tools/soak/growth_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::soak {
namespace {

constexpr std::int64_t kSlackKib = 2048;

// Samples whose shared-memory count is `counts`, everything else steady.
std::vector<ResourceSample> segments(const std::vector<std::int64_t>& counts) {
    std::vector<ResourceSample> samples;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        ResourceSample s;
        s.seconds = static_cast<double>(i);
        s.cycle = static_cast<long>(i);
        s.values = {6000, 14, 1, 6, 7, counts[i]};
        samples.push_back(s);
    }
    return samples;
}

struct CountCase {
    const char* name;
    std::vector<std::int64_t> counts;
    bool grew;
};

class CountVerdict : public testing::TestWithParam<CountCase> {};

TEST_P(CountVerdict, GrowthIsARisenFloor) {
    const std::vector<std::string> grown = grown_resources(segments(GetParam().counts), kSlackKib);
    EXPECT_EQ(grown, GetParam().grew ? std::vector<std::string>{"SysV shm segments"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CountVerdict,
    testing::Values(CountCase{"flat", {1, 1, 1, 1, 1, 1, 1, 1, 1}, false},
                    // The X server had not yet let go of the old window's segment.
                    CountCase{"lagging_segment_in_the_middle", {1, 1, 1, 1, 3, 1, 1, 1, 1}, false},
                    CountCase{"lagging_segment_in_the_last_sample", {1, 1, 1, 1, 1, 1, 1, 1, 2}, false},
                    CountCase{"lagging_in_the_first_sample", {3, 1, 1, 1, 1, 1, 1, 1, 1}, false},
                    CountCase{"one_leaked_in_the_middle", {1, 1, 1, 1, 2, 2, 2, 2, 2}, true},
                    CountCase{"one_leaked_a_cycle", {1, 2, 3, 4, 5, 6, 7, 8, 9}, true},
                    CountCase{"leak_hidden_under_spikes", {1, 3, 1, 2, 4, 2, 2, 3, 2}, true}),
    [](const testing::TestParamInfo<CountCase>& param_info) { return std::string(param_info.param.name); });

TEST(ResidentVerdict, GrowthIsTheLastThirdsMeanAboveTheFirstsBeyondTheSlack) {
    std::vector<ResourceSample> swinging = segments({1, 1, 1, 1, 1, 1, 1, 1, 1});
    for (std::size_t i = 0; i < swinging.size(); ++i) swinging[i].values[kResidentKib] = i % 2 ? 6800 : 6000;
    EXPECT_TRUE(grown_resources(swinging, kSlackKib).empty());

    std::vector<ResourceSample> leaking = swinging;
    for (std::size_t i = 0; i < leaking.size(); ++i) leaking[i].values[kResidentKib] = 6000 + 600 * static_cast<std::int64_t>(i);
    EXPECT_EQ(grown_resources(leaking, kSlackKib), std::vector<std::string>{"resident KiB"});
}

TEST(TooFewSamples, JudgeNothing) {
    EXPECT_TRUE(grown_resources(segments({1, 9}), kSlackKib).empty());
}

}  // namespace
}  // namespace kelvo::soak
