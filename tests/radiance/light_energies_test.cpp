/*
 * Checks the light-energy functions on seeded random and uniform maps. Voronoi cells of any sample
 * set must share out the map's energy and solid angle exactly. Evenly spaced horizon samples must
 * get equal lunes of the predicted size. CapAngularRadius must follow the cap formula and stop at
 * the whole sphere. Map regions are clipped to the map, empty inputs give no lights, and
 * NearestDirection must agree with a brute-force scan, ties included.
 */
#include "radiance/light_energies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "base/random.h"
#include "radiance/nearest_direction.h"
#include "test_maps.h"

namespace hv {
namespace {

constexpr double kPi = std::numbers::pi;

double Relative(double a, double b) {
    // Relative error measured against b; the 1e-300 floor keeps a zero b from dividing by zero, so
    // a == b == 0 gives 0.
    return std::abs(a - b) / std::max(std::abs(b), 1e-300);
}

Solution RandomSolution(int count, bool fullDome, std::uint32_t seed) {
    RandomGenerator random(seed);
    Solution samples;
    for (int i = 0; i < count; ++i) {
        // Positions stay below the last column and row of the dome, which has half the height when
        // the map is not a full dome.
        const double x = random.Next() * (kDomeWidth - 1);
        const double y = random.Next() * (DomeHeight(fullDome) - 1);
        // The flag is false for i = 0, 3, 6 and so on; the partition must not depend on it.
        samples.push_back({x, y, i % 3 != 0});  // every third sample locked
    }
    return samples;
}

struct PartitionCase {
    int width;
    int height;
    int samples;
};

void PrintTo(const PartitionCase& c, std::ostream* os) {
    *os << c.width << " x " << c.height << ", " << c.samples << " samples";
}

class VoronoiPartition : public ::testing::TestWithParam<PartitionCase> {};

// Every pixel goes to exactly one cell, so the cells' energies and solid angles add up to the
// map's, whatever the samples, locked or not, duplicated or not.
TEST_P(VoronoiPartition, EnergiesAndSolidAnglesAddUpToTheMap) {
    const PartitionCase c = GetParam();
    const RadianceMap map = test::RandomMap(c.width, c.height, 7);
    const bool fullDome = map.IsFullDome();
    Solution samples = RandomSolution(c.samples, fullDome, 11);
    // The copy adds a cell, so the result has samples + 1 entries, which the size check below
    // requires.
    if (c.samples > 2)
        samples.push_back(samples[1]);  // a duplicate takes nothing from the sum
    const std::vector<LightEnergy> lights = VoronoiLightEnergies(map, samples);
    ASSERT_EQ(lights.size(), samples.size());

    RgbEnergy sum;
    double solidAngle = 0.0;
    for (const LightEnergy& light : lights) {
        sum += light.energy;
        solidAngle += light.solidAngle;
    }
    const RgbEnergy total = MapEnergy(map);
    EXPECT_LT(Relative(sum.r, total.r), 1e-12) << sum.r << " vs " << total.r;
    EXPECT_LT(Relative(sum.g, total.g), 1e-12) << sum.g << " vs " << total.g;
    EXPECT_LT(Relative(sum.b, total.b), 1e-12) << sum.b << " vs " << total.b;
    // A 600 x 150 map is a half dome, whose cells must add up to 2 pi rather than 4 pi.
    const double domeSolidAngle = fullDome ? 4 * kPi : 2 * kPi;
    EXPECT_LT(Relative(solidAngle, domeSolidAngle), 1e-12)
        << solidAngle << " vs " << domeSolidAngle;
    // The map's own total (float channels) agrees as far as floats go.
    EXPECT_LT(Relative(total.g, map.TotalEnergy().g), 1e-5);
}

// One sample must own the whole map; the 600 x 150 case covers the half dome and 40 x 20 covers
// coarse pixels.
INSTANTIATE_TEST_SUITE_P(Maps, VoronoiPartition,
                         ::testing::Values(PartitionCase{600, 300, 1}, PartitionCase{600, 300, 2},
                                           PartitionCase{600, 300, 64}, PartitionCase{600, 150, 17},
                                           PartitionCase{1024, 512, 300},
                                           PartitionCase{40, 20, 9}));

struct EquatorCase {
    std::vector<double> columns;  ///< sample columns on the horizon row (dome coordinates)
    double expectedSolidAngle;    ///< of each cell
};

void PrintTo(const EquatorCase& c, std::ostream* os) {
    *os << c.columns.size() << " samples on the horizon";
}

class VoronoiOnTheEquator : public ::testing::TestWithParam<EquatorCase> {};

// Samples spread evenly round the horizon split a uniform sphere into equal lunes. A lune of
// width w (solid angle 2w) has the mean direction of length pi sin(w / 2) / (2 w), so its light's
// size is acos(2 pi sin(w / 2) / (2 w) - 1), at most a hemisphere.
TEST_P(VoronoiOnTheEquator, EvenlySpreadSamplesGetEqualLunes) {
    const EquatorCase c = GetParam();
    // Worked example: four samples give lunes of pi, so w = pi/2 and concentration = pi sin(pi/4)
    // / pi = 0.707. Then 2 x 0.707 - 1 = 0.414, and acos gives about 1.144 radians.
    const double width = c.expectedSolidAngle / 2.0;
    const double concentration = kPi * std::sin(width / 2.0) / (2.0 * width);
    // With two samples, w = pi gives a concentration of exactly 0.5, so acos(0) = pi/2, a
    // hemisphere. The clamp keeps the acos argument in [0, 1].
    const double radius = std::acos(std::clamp(2.0 * concentration - 1.0, 0.0, 1.0));
    const RadianceMap map = test::UniformMap(600, 300, 2.0f);
    Solution samples;
    for (const double x : c.columns)
        samples.push_back({x, 150.0, true});
    const std::vector<LightEnergy> lights = VoronoiLightEnergies(map, samples);
    ASSERT_EQ(lights.size(), samples.size());
    for (const LightEnergy& light : lights) {
        EXPECT_NEAR(light.solidAngle, c.expectedSolidAngle, 1e-9);
        // Radiance 2 over a lune of solid angle s must carry energy 2s.
        EXPECT_NEAR(light.energy.g, 2.0 * c.expectedSolidAngle, 1e-6);
        EXPECT_NEAR(light.angularRadius, radius, 1e-7);
    }
}

INSTANTIATE_TEST_SUITE_P(Lunes, VoronoiOnTheEquator,
                         ::testing::Values(EquatorCase{{300.0, 0.0}, 2 * kPi},
                                           EquatorCase{{0.0, 150.0, 300.0, 450.0}, kPi}));

TEST(CapAngularRadius, MatchesTheCapFormula) {
    struct Case {
        double solidAngle;
        double radius;
    };
    // A cap of radius t has solid angle 2 pi (1 - cos t). So 2 pi gives pi/2 and 4 pi gives pi,
    // and the 0.1 case inverts the formula exactly.
    const Case cases[] = {{0.0, 0.0},
                          {2 * kPi, kPi / 2},
                          {4 * kPi, kPi},
                          {2 * kPi * (1 - std::cos(0.1)), 0.1},
                          {5 * kPi, kPi}};  // beyond the sphere: the whole sphere
    for (const Case& c : cases) {
        EXPECT_NEAR(CapAngularRadius(c.solidAngle), c.radius, 1e-12) << c.solidAngle;
    }
}

TEST(RegionLightEnergies, AWholeMapRegionHoldsItsSolidAngleAndEnergy) {
    struct Case {
        int width;
        int height;
        double solidAngle;
    };
    for (const Case c : {Case{600, 300, 4 * kPi}, Case{600, 150, 2 * kPi}, Case{64, 32, 4 * kPi}}) {
        const RadianceMap map = test::UniformMap(c.width, c.height, 0.5f);
        // The region covers every pixel, so a half-dome map must give 2 pi and energy 0.5 times
        // that.
        const std::vector<MapRegion> whole{{0, 0, c.width, c.height}};
        const std::vector<LightEnergy> lights = RegionLightEnergies(map, whole);
        ASSERT_EQ(lights.size(), 1u);
        EXPECT_NEAR(lights[0].solidAngle, c.solidAngle, 1e-12) << c.width << "x" << c.height;
        EXPECT_NEAR(lights[0].energy.r, 0.5 * c.solidAngle, 1e-7);
    }
}

TEST(RegionLightEnergies, RegionsBeyondTheMapAreClipped) {
    const RadianceMap map = test::UniformMap(60, 30, 1.0f);
    // The first region overhangs every edge and clips to the whole map. The second starts right of
    // the last column, so it clips to nothing but still gets an entry.
    const std::vector<MapRegion> regions{{-10, -5, 70, 40}, {70, 0, 80, 10}};
    const std::vector<LightEnergy> lights = RegionLightEnergies(map, regions);
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_NEAR(lights[0].solidAngle, 4 * kPi, 1e-12);
    EXPECT_EQ(lights[1].solidAngle, 0.0);
    EXPECT_EQ(lights[1].energy.g, 0.0);
}

TEST(VoronoiLightEnergies, NothingForAnEmptyMapOrSolution) {
    // A default-constructed map has no pixels.
    EXPECT_TRUE(VoronoiLightEnergies(RadianceMap(), Solution{{1, 1, true}}).empty());
    EXPECT_TRUE(VoronoiLightEnergies(test::UniformMap(60, 30), Solution{}).empty());
}

// The search tree against a plain scan, on clustered and spread sets, ties included.
TEST(NearestDirection, AgreesWithAPlainScan) {
    RandomGenerator random(3);
    const auto randomDirection = [&random](double spread) {
        // A z drawn evenly from [1 - spread, 1] gives even coverage of the sphere when spread is
        // 2. With 0.01 the points crowd into a tight cap round +z, which stresses the tree.
        const double z = 1.0 - spread * random.Next();
        const double azimuth = 2 * kPi * random.Next();
        const double r = std::sqrt(std::max(0.0, 1 - z * z));
        return Direction{r * std::cos(azimuth), r * std::sin(azimuth), z};
    };
    for (const int count : {1, 5, 9, 100, 1000}) {
        for (const double spread : {2.0, 0.01}) {
            std::vector<Direction> set;
            for (int i = 0; i < count; ++i)
                set.push_back(randomDirection(spread));
            if (count > 2)
                set.push_back(set[0]);  // an exact duplicate: the lower index wins
            const NearestDirection nearest(set);
            for (int q = 0; q < 500; ++q) {
                const Direction query =
                    q < 3 ? set[static_cast<std::size_t>(q % set.size())] : randomDirection(2.0);
                int expected = 0;
                double best = -std::numeric_limits<double>::infinity();
                for (std::size_t i = 0; i < set.size(); ++i) {
                    const double dx = set[i].x - query.x, dy = set[i].y - query.y,
                                 dz = set[i].z - query.z;
                    // Closeness is the negated squared distance. The strict comparison keeps the
                    // earliest index on a tie, which the duplicate relies on.
                    const double closeness = -(dx * dx + dy * dy + dz * dz);
                    if (closeness > best) {
                        best = closeness;
                        expected = static_cast<int>(i);
                    }
                }
                ASSERT_EQ(nearest.Nearest(query), expected)
                    << "count " << count << ", spread " << spread << ", query " << q;
            }
        }
    }
    // An empty set has no nearest direction and gives -1.
    EXPECT_EQ(NearestDirection({}).Nearest({0, 0, 1}), -1);
}

}  // namespace
}  // namespace hv
