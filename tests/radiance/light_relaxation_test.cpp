#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/random.h"
#include "radiance/light_relaxation.h"
#include "radiance/map_geometry.h"
#include "test_maps.h"

namespace hv {
namespace {

/// A plain relaxation that tests every pixel against every light: what the tiled one must match.
std::vector<Direction> RelaxByTestingEveryLight(const RadianceMap& map,
                                                std::vector<Direction> lights, int passes) {
    const MapGeometry geometry(map);
    for (int pass = 0; pass < passes; ++pass) {
        std::vector<Direction> moment(lights.size());
        for (int y = 0; y < map.Height(); ++y) {
            for (int x = 0; x < map.Width(); ++x) {
                const double weight = Luminance(map.At(x, y)) * geometry.solidAngle[y];
                if (!(weight > 0.0))
                    continue;
                const Direction w = geometry.PixelCentre(x, y);
                std::size_t nearest = 0;
                for (std::size_t i = 1; i < lights.size(); ++i)
                    if (test::Dot(w, lights[i]) > test::Dot(w, lights[nearest]))
                        nearest = i;
                Direction& m = moment[nearest];
                m = {m.x + weight * w.x, m.y + weight * w.y, m.z + weight * w.z};
            }
        }
        for (std::size_t i = 0; i < lights.size(); ++i) {
            const double length = std::sqrt(test::Dot(moment[i], moment[i]));
            if (length > 0.0)
                lights[i] = {moment[i].x / length, moment[i].y / length, moment[i].z / length};
        }
    }
    return lights;
}

std::vector<Direction> RandomDirections(int count, std::uint32_t seed, bool upperOnly) {
    RandomGenerator random(seed);
    std::vector<Direction> directions;
    while (static_cast<int>(directions.size()) < count) {
        const Direction d{2.0 * random.Next() - 1.0, 2.0 * random.Next() - 1.0,
                          2.0 * random.Next() - 1.0};
        const double length = std::sqrt(test::Dot(d, d));
        if (length < 0.1 || length > 1.0 || (upperOnly && d.z <= 0.0))
            continue;
        directions.push_back({d.x / length, d.y / length, d.z / length});
    }
    return directions;
}

struct MatchCase {
    const char* name;
    int width;
    int height;
    int lights;
    int passes;
};

void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.name;
}

class RelaxationMatchesTheWholeTest : public ::testing::TestWithParam<MatchCase> {};

// The tiles only narrow down which lights a pixel is tested against; every pixel must still go
// to the light a test of all of them picks, near the poles, across the seam and with many
// lights as well as few.
TEST_P(RelaxationMatchesTheWholeTest, SameLightsAsTestingEveryPixelAgainstEveryLight) {
    const MatchCase c = GetParam();
    const RadianceMap map = test::RandomMap(c.width, c.height, 7);
    const auto start = RandomDirections(c.lights, 11, c.height * 4 == c.width);
    const LightRelaxation relaxed = RelaxLights(map, start, {}, c.passes);
    const auto expected = RelaxByTestingEveryLight(map, start, relaxed.passes);

    ASSERT_EQ(relaxed.directions.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_LT(test::AngleBetween(relaxed.directions[i], expected[i]), 1e-9) << "light " << i;
    EXPECT_GT(relaxed.passes, 0);
    EXPECT_LT(relaxed.spreadAfter, relaxed.spreadBefore);
}

INSTANTIATE_TEST_SUITE_P(Maps, RelaxationMatchesTheWholeTest,
                         ::testing::Values(MatchCase{"FullDomeFewLights", 96, 48, 3, 6},
                                           MatchCase{"FullDomeManyLights", 120, 60, 150, 4},
                                           MatchCase{"HalfDome", 100, 25, 20, 5},
                                           MatchCase{"OddSizedTiles", 90, 45, 40, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// A map of two one-pixel lamps: from anywhere nearer to one lamp than to the other, each light
// ends exactly on its lamp in one pass, and then stays.
TEST(LightRelaxation, LightsSettleOnTheLampsTheyOwn) {
    RadianceMap map(64, 32);
    map.Set(10, 8, {5.0f, 5.0f, 5.0f});
    map.Set(45, 20, {1.0f, 2.0f, 3.0f});
    const Direction lampA = test::PixelCentreDirection(64, 10, 8);
    const Direction lampB = test::PixelCentreDirection(64, 45, 20);
    const std::vector<Direction> start{test::PixelCentreDirection(64, 14, 10),
                                       test::PixelCentreDirection(64, 40, 24)};

    const LightRelaxation relaxed = RelaxLights(map, start);
    EXPECT_LT(test::AngleBetween(relaxed.directions[0], lampA), 1e-12);
    EXPECT_LT(test::AngleBetween(relaxed.directions[1], lampB), 1e-12);
    EXPECT_EQ(relaxed.passes, 2);  // the move, then a pass that finds nothing left to move
    EXPECT_NEAR(relaxed.spreadAfter, 0.0, 1e-12);
}

// Locked lights keep their places but still own their cells; a light with no energy in its
// cell does not wander; a black map moves nothing.
TEST(LightRelaxation, LockedLightsAndEmptyCellsStay) {
    RadianceMap map(64, 32);
    map.Set(10, 8, {5.0f, 5.0f, 5.0f});
    map.Set(45, 20, {1.0f, 1.0f, 1.0f});
    const std::vector<Direction> start{test::PixelCentreDirection(64, 14, 10),
                                       test::PixelCentreDirection(64, 40, 24),
                                       test::PixelCentreDirection(64, 30, 1)};

    const LightRelaxation relaxed = RelaxLights(map, start, {false, true, false});
    EXPECT_LT(test::AngleBetween(relaxed.directions[0], test::PixelCentreDirection(64, 10, 8)),
              1e-12);
    EXPECT_EQ(test::AngleBetween(relaxed.directions[1], start[1]), 0.0);  // locked
    EXPECT_EQ(test::AngleBetween(relaxed.directions[2], start[2]), 0.0);  // owns only black
    EXPECT_GT(relaxed.spreadAfter, 0.0);  // the locked light is off its lamp

    const LightRelaxation black = RelaxLights(RadianceMap(64, 32), start);
    EXPECT_EQ(black.passes, 0);
    for (std::size_t i = 0; i < start.size(); ++i)
        EXPECT_EQ(test::AngleBetween(black.directions[i], start[i]), 0.0);
}

// Each pass lowers the spread, and the progress it reports rises to 1.
TEST(LightRelaxation, SpreadFallsPassByPassAndProgressReachesTheEnd) {
    const RadianceMap map = test::RandomMap(80, 40, 3);
    const auto start = RandomDirections(12, 5, false);
    double previous = RelaxLights(map, start, {}, 0).spreadAfter;
    for (int passes = 1; passes <= 4; ++passes) {
        const double spread = RelaxLights(map, start, {}, passes).spreadAfter;
        EXPECT_LE(spread, previous * (1.0 + 1e-12)) << passes << " passes";
        previous = spread;
    }

    std::vector<double> reports;
    RelaxLights(map, start, {}, 4, [&](double fraction) { reports.push_back(fraction); });
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_EQ(reports.back(), 1.0);
}

// On a solution: unlocked samples move onto the lamps they own, in dome positions; a locked
// sample and one that owns only black keep their positions to the bit.
TEST(RelaxSolution, MovesFreeSamplesAndKeepsTheOthersExactly) {
    RadianceMap map(120, 60);
    map.Set(20, 16, {5.0f, 5.0f, 5.0f});
    map.Set(90, 40, {1.0f, 2.0f, 3.0f});
    map.Set(60, 30, {1.0f, 1.0f, 1.0f});
    const Solution solution{{110.3, 85.2, true},    // nearest to the first lamp
                            {470.1, 195.7, false},  // locked, nearest to the second
                            {300.4, 5.3, true},     // near the zenith: only black nearby
                            {310.0, 160.0, true}};  // nearest to the third lamp
    const SolutionRelaxation relaxed = RelaxSolution(map, solution);

    ASSERT_EQ(relaxed.samples.size(), solution.size());
    const auto direction = [](const Sample& s) { return PixelToDirection(s.x, s.y); };
    EXPECT_LT(
        test::AngleBetween(direction(relaxed.samples[0]), test::PixelCentreDirection(120, 20, 16)),
        1e-9);
    EXPECT_EQ(relaxed.samples[1], solution[1]);
    EXPECT_EQ(relaxed.samples[2], solution[2]);
    EXPECT_LT(
        test::AngleBetween(direction(relaxed.samples[3]), test::PixelCentreDirection(120, 60, 30)),
        1e-9);
    EXPECT_TRUE(relaxed.samples[0].unlocked);
    EXPECT_FALSE(relaxed.samples[1].unlocked);
}

}  // namespace
}  // namespace hv
