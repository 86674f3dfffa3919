// Measuring on the map: a drag's distance and times at a scale against a hand calculation, a
// throw's area in map pixels at two scales and without one, and the route chains through a
// selected route line.

#include <gtest/gtest.h>

#include <vector>

#include "map/measure.h"
#include "map/route_chain.h"

namespace kartoplan {
namespace {

TEST(Measure, ADragInGameUnitsAndSeconds) {
    // 300 by 400 pixels is 500 pixels; at 4.4 units a pixel 2,200 units: 8.8 s running at 250
    // units a second, 2,200 / 130 = 16.923 s walking.
    const double pixels = PixelDistance({100, 100}, {400, 500});
    EXPECT_DOUBLE_EQ(pixels, 500);
    const Measurement measured = Measure(pixels, 4.4, MovementSpeeds{250, 130});
    EXPECT_DOUBLE_EQ(measured.pixels, 500);
    EXPECT_DOUBLE_EQ(*measured.units, 2200);
    EXPECT_DOUBLE_EQ(*measured.runningSeconds, 8.8);
    EXPECT_NEAR(*measured.walkingSeconds, 16.923, 0.001);

    // Without a scale, pixels only.
    const Measurement unscaled = Measure(pixels, std::nullopt, MovementSpeeds{});
    EXPECT_DOUBLE_EQ(unscaled.pixels, 500);
    EXPECT_FALSE(unscaled.units || unscaled.runningSeconds || unscaled.walkingSeconds);
}

TEST(Measure, AThrowsAreaInMapPixels) {
    // A smoke of 144 units: 32.73 pixels at 4.4 units a pixel, 288 pixels at 0.5.
    EXPECT_NEAR(AreaRadiusPixels(144, 4.4), 32.727, 0.001);
    EXPECT_DOUBLE_EQ(AreaRadiusPixels(144, 0.5), 288);
    EXPECT_DOUBLE_EQ(AreaRadiusPixels(350, std::nullopt), kUnscaledAreaRadiusPixels);
    EXPECT_DOUBLE_EQ(AreaRadiusPixels(0, 4.4), 0);
    EXPECT_DOUBLE_EQ(AreaRadiusPixels(0, std::nullopt), 0);
}

LineEntry Route(int x1, int y1, int x2, int y2) {
    return {x1, y1, x2, y2, "1"};
}

TEST(RouteChain, LinesWhoseEndsMeetWithinEightPixels) {
    const std::vector<LineEntry> lines = {
        Route(0, 0, 100, 0),
        Route(106, -300, 106, -6),  // ends 8.49 px from the first line's end: beyond
        Route(105, 5, 200, 5),      // begins 7.07 px from the first line's end
        {200, 5, 200, 100, "3"},    // a smoke line, no route
        Route(-100, 0, -8, 0),      // ends 8 px before the first line: within
        Route(205, 5, 300, 5),      // 5 px past the third line's end
    };
    const auto chain = FindRouteChain(lines, 0);
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->lines, (std::vector<std::size_t>{4, 0, 2, 5}));
    EXPECT_NEAR(chain->lengthPixels, 92 + 100 + 95 + 95, 1e-9);
    // From any line of the chain the same chain, in the same order.
    EXPECT_EQ(FindRouteChain(lines, 5)->lines, chain->lines);
    EXPECT_FALSE(FindRouteChain(lines, 3));
    EXPECT_FALSE(FindRouteChain(lines, 6));
    // A line alone is its own chain.
    EXPECT_EQ(FindRouteChain(lines, 1)->lines, (std::vector<std::size_t>{1}));
}

TEST(RouteChain, ALoopEndsWhereItBeganAndABranchTakesTheNearestEnd) {
    const std::vector<LineEntry> loop = {Route(0, 0, 100, 0), Route(100, 0, 100, 100),
                                         Route(100, 100, 0, 100), Route(0, 100, 0, 2)};
    const auto round = FindRouteChain(loop, 0);
    ASSERT_TRUE(round);
    EXPECT_EQ(round->lines, (std::vector<std::size_t>{1, 2, 3, 0}));
    EXPECT_NEAR(round->lengthPixels, 398, 1e-9);

    // Three lines leave the first one's end: the nearest end is followed, and of equally near
    // ones the line drawn first; the others are left out.
    const std::vector<LineEntry> branch = {Route(0, 0, 100, 0), Route(103, 0, 200, 50),
                                           Route(101, 0, 200, -50), Route(100, 1, 100, 90)};
    EXPECT_EQ(FindRouteChain(branch, 0)->lines, (std::vector<std::size_t>{0, 2}));
    const std::vector<LineEntry> tie = {Route(0, 0, 100, 0), Route(100, 2, 200, 50),
                                        Route(102, 0, 200, -50)};
    EXPECT_EQ(FindRouteChain(tie, 0)->lines, (std::vector<std::size_t>{0, 1}));
}

// 20,000 route lines of one long serpentine, 10 pixels a line and 10 between its rows, are one
// chain; so are 20,000 lines that all begin and end on one spot.
TEST(RouteChain, TwentyThousandLines) {
    const auto Spot = [](int i) {
        const int row = i / 90;
        const int column = row % 2 == 0 ? i % 90 : 89 - i % 90;
        return MapPoint{column * 10, row * 10};
    };
    std::vector<LineEntry> serpentine;
    for (int i = 0; i < 20'000; ++i)
        serpentine.push_back(Route(Spot(i).x, Spot(i).y, Spot(i + 1).x, Spot(i + 1).y));
    const auto chain = FindRouteChain(serpentine, 10'000);
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->lines.size(), 20'000u);
    EXPECT_EQ(chain->lines.front(), 0u);
    EXPECT_EQ(chain->lines.back(), 19'999u);
    EXPECT_NEAR(chain->lengthPixels, 200'000, 1e-6);

    const std::vector<LineEntry> star(20'000, Route(400, 300, 400, 300));
    EXPECT_EQ(FindRouteChain(star, 0)->lines.size(), 20'000u);
}

}  // namespace
}  // namespace kartoplan
