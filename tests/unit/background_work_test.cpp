// Work handed off to the background: every piece comes back with its own result, in the order
// it was handed off, also when many pieces wait at once.
#include "platform/background_work.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <numeric>
#include <vector>

namespace {

TEST(BackgroundWork, ResultsComeBackInTheOrderHandedOff) {
    constexpr int pieces = 50;
    std::vector<int> ran;  // touched by the work only, read once every result is in
    std::vector<std::future<bool>> results;
    for (int i = 0; i < pieces; i++) {
        results.push_back(RunInBackground([i, &ran] {
            ran.push_back(i);
            return i % 3 == 0;
        }));
    }
    for (int i = 0; i < pieces; i++) {
        ASSERT_EQ(results[i].wait_for(std::chrono::seconds(10)), std::future_status::ready) << i;
        EXPECT_EQ(results[i].get(), i % 3 == 0) << i;
    }
    std::vector<int> inOrder(pieces);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    EXPECT_EQ(ran, inOrder);
}

}  // namespace
