/*
 * Checks that a video result receiver overriding just the two result callbacks accepts results by
 * default.
 */
#include <gtest/gtest.h>

#include "services/ScreenCallbacks.h"

namespace {
class AlwaysOpen : public com::FarrowTK::VideoResultReceiver {
public:
    void completedVideoSuccess() override {}
    void completedVideoFail() override {}
};
}  // namespace

TEST(ScreenCallbacks, ScreensAcceptVideoResultsUnlessTheySayOtherwise) {
    AlwaysOpen screen;
    EXPECT_TRUE(screen.acceptsVideoResults());
}
