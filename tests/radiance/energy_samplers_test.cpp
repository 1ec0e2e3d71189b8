/*
 * Checks SampleByEnergy with both samplers, median cut and variance minimisation. Each splits a
 * RadianceMap into rectangular regions and gives one light per region, with a unit direction, the
 * region's energy and a sample in the dome image. The parameterised run checks what must hold for
 * any map size and count: region tiling, total energy and sample ranges. Named tests check known
 * answers: a uniform sphere, one sun, several suns, clamped counts and a black map. The last test
 * checks that DirectionToSample clamps into the dome image.
 */
#include "radiance/energy_samplers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/dome_map.h"
#include "test_maps.h"

namespace hv {
namespace {

constexpr double kPi = std::numbers::pi;
// Most tests loop over both samplers so that each property is checked for each one.
constexpr EnergySampler kBoth[] = {EnergySampler::MedianCut, EnergySampler::VarianceMinimisation};

// Copies the sampler's name into a std::string for failure messages.
std::string NameOf(EnergySampler sampler) {
    return std::string(SamplerName(sampler));
}

struct RunCase {
    EnergySampler sampler;
    int width;
    int height;
    int count;
};

// gtest finds this overload and prints a case by sampler, size and count instead of its raw bytes.
void PrintTo(const RunCase& c, std::ostream* os) {
    *os << SamplerName(c.sampler) << " on " << c.width << " x " << c.height << ", " << c.count
        << " lights";
}

class EnergySamplerRun : public ::testing::TestWithParam<RunCase> {};

// Whatever the map and count: the count asked for, regions that tile the map exactly once, the
// energies of the map, and samples that point where the lights do.
TEST_P(EnergySamplerRun, TilesTheMapAndKeepsItsEnergy) {
    const RunCase c = GetParam();
    RadianceMap map = test::RandomMap(c.width, c.height, 5);
    // A bright pixel is added on top of the random map, at (200, 60) on 600 x 300, so every run
    // also has to split around a point source.
    map.Set(c.width / 3, c.height / 5, {900.0f, 800.0f, 500.0f});  // a sun
    const EnergySampling result = SampleByEnergy(map, c.sampler, c.count);
    ASSERT_EQ(result.lights.size(), static_cast<std::size_t>(c.count));
    ASSERT_EQ(result.samples.size(), result.lights.size());
    ASSERT_EQ(result.regions.size(), result.lights.size());

    // Counts how many regions cover each pixel, indexed y * width + x; every count must end at
    // exactly 1, so the regions neither overlap nor leave gaps.
    std::vector<int> cover(static_cast<std::size_t>(c.width * c.height), 0);
    RgbEnergy sum;
    for (std::size_t i = 0; i < result.lights.size(); ++i) {
        const EnergyLight& light = result.lights[i];
        const MapRegion& r = light.region;
        EXPECT_EQ(r, result.regions[i]);
        // Regions are half-open ranges [x0, x1) by [y0, y1), non-empty and inside the map.
        ASSERT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= c.width && r.y1 <= c.height && r.x0 < r.x1 &&
                    r.y0 < r.y1)
            << "light " << i;
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x)
                ++cover[static_cast<std::size_t>(y * c.width + x)];
        }
        sum += light.energy.energy;
        EXPECT_NEAR(std::hypot(light.direction.x, light.direction.y, light.direction.z), 1.0,
                    1e-12);
        const Sample& sample = result.samples[i];
        // Every sample is marked unlocked.
        EXPECT_TRUE(sample.unlocked);
        EXPECT_GE(sample.x, 0.0);
        // Sample coordinates stay inside the dome image, whose height depends on whether the map
        // is a full dome.
        EXPECT_LE(sample.x, kDomeWidth - 1.0);
        EXPECT_GE(sample.y, 0.0);
        EXPECT_LE(sample.y, DomeHeight(map.IsFullDome()) - 1.0);
    }
    for (std::size_t p = 0; p < cover.size(); ++p) {
        ASSERT_EQ(cover[p], 1) << "pixel " << p % c.width << ", " << p / c.width;
    }
    const RgbEnergy total = MapEnergy(map);
    // The light energies must add up to the map's total to 1e-12 relative; only red and blue are
    // compared.
    EXPECT_NEAR(sum.r / total.r, 1.0, 1e-12) << sum.r << " vs " << total.r;
    EXPECT_NEAR(sum.b / total.b, 1.0, 1e-12) << sum.b << " vs " << total.b;
}

// 2 samplers x 4 sizes x 5 counts give 40 cases; the sizes include a 600 x 150 half dome and a
// small 64 x 32 map, and 257 is not a power of two.
std::vector<RunCase> RunCases() {
    std::vector<RunCase> cases;
    for (const EnergySampler sampler : kBoth) {
        for (const auto& [w, h] :
             {std::pair{600, 300}, std::pair{600, 150}, std::pair{1024, 512}, std::pair{64, 32}}) {
            for (const int count : {1, 2, 3, 64, 257})
                cases.push_back({sampler, w, h, count});
        }
    }
    return cases;
}

// Names each case from its parameters, such as MedianCut600x300n64 or VarMin64x32n257, because
// gtest names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Maps, EnergySamplerRun, ::testing::ValuesIn(RunCases()),
                         [](const auto& info) {
                             const RunCase& c = info.param;
                             return (c.sampler == EnergySampler::MedianCut ? "MedianCut"
                                                                           : "VarMin") +
                                    std::to_string(c.width) + "x" + std::to_string(c.height) + "n" +
                                    std::to_string(c.count);
                         });

// Away from the clamp at the image's last column and row, a sample reads back as its light.
TEST(EnergySampler, SamplesPointAtTheirLights) {
    const RadianceMap map = test::RandomMap(600, 300, 9);
    for (const EnergySampler sampler : kBoth) {
        const EnergySampling result = SampleByEnergy(map, sampler, 100);
        for (std::size_t i = 0; i < result.lights.size(); ++i) {
            const Sample& s = result.samples[i];
            // The map is a full dome, so the last row of its image is kFullDomeHeight - 1; samples
            // on the last column or row are clamped there and would not read back.
            if (s.x >= kDomeWidth - 1 || s.y >= kFullDomeHeight - 1)
                continue;
            // PixelToDirection turns the sample back into a direction, which must lie within 1e-9
            // rad of its light.
            const Direction back = PixelToDirection(s.x, s.y);
            EXPECT_LT(test::AngleBetween(back, result.lights[i].direction), 1e-9)
                << NameOf(sampler) << " light " << i;
        }
    }
}

// A uniform sphere: median cut halves it into lunes (the widest side is east-west), then the
// lunes of a quarter turn across the equator, with the light at each octant's centroid.
TEST(MedianCut, UniformSphereSplitsIntoLunesThenOctants) {
    // The sphere's total green energy is 4 pi: 2 lights get 2 pi each, 4 get pi and 8 get pi / 2.
    const RadianceMap map = test::UniformMap(1024, 512, 1.0f);
    struct Case {
        int count;
        double energy;     ///< of every light
        double elevation;  ///< of every light, in magnitude
    };
    // The centroid of an octant points along (1, 1, 1) / sqrt(3), at elevation asin(1 / sqrt(3)),
    // about 35.26 degrees; for 2 and 4 lights the centroids lie on the equator.
    const double octantElevation = std::asin(1.0 / std::sqrt(3.0));
    for (const Case c :
         {Case{2, 2 * kPi, 0.0}, Case{4, kPi, 0.0}, Case{8, kPi / 2, octantElevation}}) {
        const EnergySampling result = SampleByEnergy(map, EnergySampler::MedianCut, c.count);
        ASSERT_EQ(result.lights.size(), static_cast<std::size_t>(c.count));
        for (const EnergyLight& light : result.lights) {
            EXPECT_NEAR(light.energy.energy.g, c.energy, 1e-5) << c.count << " lights";
            // The absolute value of asin(z) lets lights in either hemisphere pass.
            EXPECT_NEAR(std::abs(std::asin(light.direction.z)), c.elevation, 1e-3)
                << c.count << " lights";
        }
    }
}

// One lit pixel on black: one light, and it sits on that pixel's centre with all the energy.
TEST(EnergySampler, ASingleSunGetsOneLightExactlyOnIt) {
    for (const EnergySampler sampler : kBoth) {
        for (const int count : {1, 8}) {
            RadianceMap map(600, 300);
            map.Set(123, 45, {1000.0f, 500.0f, 250.0f});
            const EnergySampling result = SampleByEnergy(map, sampler, count);
            ASSERT_EQ(result.lights.size(), static_cast<std::size_t>(count));
            int lit = 0;
            for (const EnergyLight& light : result.lights) {
                // Lights with no red energy are dark regions; exactly one light may carry any
                // energy.
                if (light.energy.energy.r == 0.0)
                    continue;
                ++lit;
                // The lit light carries 1000 times the solid angle of row 45, and sits on the
                // centre of pixel (123, 45).
                EXPECT_NEAR(light.energy.energy.r, 1000.0 * map.PixelSolidAngle(45), 1e-9);
                EXPECT_LT(
                    test::AngleBetween(light.direction, test::PixelCentreDirection(600, 123, 45)),
                    1e-9)
                    << NameOf(sampler) << ", " << count << " lights";
            }
            EXPECT_EQ(lit, 1) << NameOf(sampler) << ", " << count << " lights";
        }
    }
}

// Variance minimisation never splits a light off a point source while another region still has
// spread: with as many lights as suns, every sun gets its own light, exactly on it.
TEST(VarianceMinimisation, OneLightOnEachOfSeveralSuns) {
    struct Sun {
        int x, y;
        float value;
    };
    // The strengths span 5 to 900, and two suns share nearly the same column only 20 rows apart,
    // yet each must get its own light.
    const Sun suns[] = {{10, 10, 50.0f},
                        {300, 140, 900.0f},
                        {301, 160, 20.0f},
                        {590, 290, 5.0f},
                        {150, 75, 300.0f}};
    RadianceMap map(600, 300);
    for (const Sun& sun : suns)
        map.Set(sun.x, sun.y, {sun.value, sun.value, sun.value});
    const EnergySampling result = SampleByEnergy(map, EnergySampler::VarianceMinimisation, 5);
    ASSERT_EQ(result.lights.size(), 5u);
    for (const Sun& sun : suns) {
        const Direction at = test::PixelCentreDirection(600, sun.x, sun.y);
        bool found = false;
        for (const EnergyLight& light : result.lights) {
            // A sun's light is matched by direction to within 1e-9 rad; the energy tolerance
            // scales with the sun's value.
            if (test::AngleBetween(light.direction, at) < 1e-9) {
                found = true;
                EXPECT_NEAR(light.energy.energy.g, sun.value * map.PixelSolidAngle(sun.y),
                            1e-9 * sun.value);
            }
        }
        EXPECT_TRUE(found) << "no light on the sun at " << sun.x << ", " << sun.y;
    }
}

// Counts below 1 give no lights and counts above 4096 give 4096; a 4 x 2 map gives at most its 8
// pixels, and a 0 x 0 map gives none.
TEST(EnergySampler, CountsAreLimitedToTheRangeAndTheMap) {
    struct Case {
        int width, height, count;
        std::size_t expected;
    };
    const Case cases[] = {{600, 300, 0, 0}, {600, 300, -3, 0},      {600, 300, 5000, 4096},
                          {4, 2, 64, 8},    {600, 300, 4096, 4096}, {0, 0, 64, 0}};
    for (const EnergySampler sampler : kBoth) {
        for (const Case& c : cases) {
            const RadianceMap map = test::RandomMap(c.width, c.height, 1);
            EXPECT_EQ(SampleByEnergy(map, sampler, c.count).lights.size(), c.expected)
                << NameOf(sampler) << " " << c.width << "x" << c.height << ", " << c.count;
        }
    }
}

// A black map still gets its lights (nothing to balance, so the regions halve by size), all
// with zero energy and valid directions.
TEST(EnergySampler, ABlackMapGetsEvenlyCutDarkLights) {
    // 16 regions of 600 * 300 / 16 = 11250 pixels each show that a black map is cut by size alone.
    const RadianceMap map(600, 300);
    for (const EnergySampler sampler : kBoth) {
        const EnergySampling result = SampleByEnergy(map, sampler, 16);
        ASSERT_EQ(result.lights.size(), 16u);
        for (const EnergyLight& light : result.lights) {
            EXPECT_EQ(light.energy.energy.g, 0.0);
            EXPECT_EQ(light.region.PixelCount(), 600 * 300 / 16) << NameOf(sampler);
            EXPECT_NEAR(std::hypot(light.direction.x, light.direction.y, light.direction.z), 1.0,
                        1e-12);
        }
    }
}

// In these cases +x maps to column 300 at row 150 and +y to column 450; the nadir and a direction
// below a half dome's horizon are clamped onto the image's last row.
TEST(DirectionToSample, ClampsIntoTheDomeImage) {
    struct Case {
        Direction direction;
        bool fullDome;
        double x, y;
    };
    const Case cases[] = {
        {{1, 0, 0}, true, 300, 150},      {{0, 1, 0}, true, 450, 150},
        {{0, 0, -1}, true, 450, 299},      // the nadir lies below the last row
        {{0, -1, -0.2}, false, 150, 149},  // below the horizon of a half dome
        {{-1, -1e-12, 0}, true, 0, 150},
    };
    for (const Case& c : cases) {
        const Sample s = DirectionToSample(c.direction, c.fullDome);
        EXPECT_NEAR(s.x, c.x, 1e-6);
        EXPECT_NEAR(s.y, c.y, 1e-6);
        EXPECT_TRUE(s.unlocked);
    }
}

}  // namespace
}  // namespace hv
