/*
 * Puts a nonzero value far into each of four FIR tables of the shared state, up to the last
 * device, index 24, then resets again and checks that each reads zero and the response keeps its
 * size.
 */
#include "editor/devicemodel/FirTaps.h"

#include <gtest/gtest.h>

namespace {
using namespace editor::FirTaps;

TEST(FirTapStorage, ResetClearsEveryDevice) {
    reset();
    auto& s = state();
    ASSERT_EQ(s.InputFirTaps.size(), 25u);
    s.InputFirTaps[3][1][1023] = 0x200000;
    s.OutputFirTaps[24][1][511] = 7;
    s.OutputFirLatency[2][0] = 1.5;
    s.InputFirResponse[5][1].magnitude[6826] = 3.0;
    reset();
    EXPECT_EQ(state().InputFirTaps[3][1][1023], 0);
    EXPECT_EQ(state().OutputFirTaps[24][1][511], 0);
    EXPECT_EQ(state().OutputFirLatency[2][0], 0.0);
    ASSERT_EQ(state().InputFirResponse[5][1].magnitude.size(), size_t(kResponsePoints));
    EXPECT_EQ(state().InputFirResponse[5][1].magnitude[6826], 0.0);
}

}  // namespace
