/*
 * Checks FitLightEnergies and RefineLights against a map's response and its total energy. Each
 * test builds a map, computes ComputeMapResponse and MapEnergy of it, and passes them with light
 * directions and starting energies. LampMap supplies a black map with one-pixel lamps whose true
 * energies are known, so a fit that starts from equal shares can be checked against them. Random
 * maps with scattered lights check that energies stay non-negative and add up to the map when the
 * fit improves. Other tests check the settled flag, the reachable error bound, and the progress
 * and cancel callbacks of EnergyFitControl.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/random.h"
#include "radiance/energy_fit.h"
#include "radiance/light_energies.h"
#include "test_maps.h"

namespace hv {
namespace {

/// A black map with a few one-pixel lamps of different strengths and colours: lights placed at
/// the lamps reproduce it exactly when they carry the lamps' energies.
struct LampMap {
    // One lit pixel at column x, row y of the map.
    struct Lamp {
        int x, y;
        LinearRgb radiance;
    };
    static constexpr int kWidth = 200;
    // Five lamps of very different strengths, so equal starting shares of total / 5 are wrong for
    // every lamp; the last lamp is far dimmer than the rest.
    std::vector<Lamp> lamps = {{20, 10, {900, 800, 700}},
                               {70, 40, {100, 300, 200}},
                               {120, 55, {50, 50, 400}},
                               {170, 80, {600, 100, 100}},
                               {150, 25, {20, 30, 40}}};
    // The map is 200 x 100 and starts black, so the lamps are its only energy.
    RadianceMap map{kWidth, kWidth / 2};

    // Each lamp sets exactly one pixel, so the map's energy is the sum of the lamps' energies.
    LampMap() {
        for (const Lamp& lamp : lamps)
            map.Set(lamp.x, lamp.y, lamp.radiance);
    }
    // Lamp order is kept, so index i of Directions() matches lamps[i] and TrueEnergies()[i].
    std::vector<Direction> Directions() const {
        std::vector<Direction> directions;
        for (const Lamp& lamp : lamps)
            directions.push_back(test::PixelCentreDirection(kWidth, lamp.x, lamp.y));
        return directions;
    }
    // A one-pixel lamp's energy is its radiance times the solid angle of its pixel, per channel.
    std::vector<RgbEnergy> TrueEnergies() const {
        std::vector<RgbEnergy> energies;
        for (const Lamp& lamp : lamps) {
            // The solid angle depends only on the row: lamps at rows 10 and 80 get different
            // factors for equal radiance.
            const double omega = map.PixelSolidAngle(lamp.y);
            energies.push_back(
                {lamp.radiance.r * omega, lamp.radiance.g * omega, lamp.radiance.b * omega});
        }
        return energies;
    }
};

// Starting from equal shares, the fit must improve and drive both errors close to zero, and each
// light must carry its lamp's energy.
TEST(EnergyFit, RecoversTheEnergiesOfLightsThatSitOnTheLamps) {
    const LampMap lamps;
    const MapResponse response = ComputeMapResponse(lamps.map);
    const RgbEnergy total = MapEnergy(lamps.map);
    // Every light starts with the same share, whatever its lamp.
    const std::vector<RgbEnergy> equal(lamps.lamps.size(), {total.r / 5, total.g / 5, total.b / 5});
    const EnergyFit fit = FitLightEnergies(response, total, lamps.Directions(), equal);

    ASSERT_TRUE(fit.improved);
    EXPECT_LT(fit.after.diffuseError, 1e-4) << "before " << fit.before.diffuseError;
    EXPECT_LT(fit.after.glossyError, 1e-3) << "before " << fit.before.glossyError;
    const auto truth = lamps.TrueEnergies();
    // Energies are compared by their luminance ratio to the truth, to within 0.1%; the channels
    // are not compared one by one.
    for (std::size_t i = 0; i < truth.size(); ++i)
        EXPECT_NEAR(Luminance(fit.energies[i]) / Luminance(truth[i]), 1.0, 1e-3) << i;
}

// Starting from the exact energies there is nothing to gain, so the fit reports no improvement and
// hands back its input and its error unchanged.
TEST(EnergyFit, LeavesASolutionItCannotImproveAsItWas) {
    const LampMap lamps;
    const auto truth = lamps.TrueEnergies();
    const EnergyFit fit = FitLightEnergies(ComputeMapResponse(lamps.map), MapEnergy(lamps.map),
                                           lamps.Directions(), truth);
    EXPECT_FALSE(fit.improved);
    EXPECT_EQ(fit.energies, truth);
    EXPECT_EQ(fit.after.diffuseError, fit.before.diffuseError);
}

TEST(EnergyFit, EnergiesAreNeverNegativeAndAddUpToTheMap) {
    // Lights scattered at random over a random map, some facing away from all its light, with
    // random energies: the unconstrained least-squares answer would have negative energies.
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        const RadianceMap map = test::RandomMap(120, 60, seed);
        // A generator seeded apart from the map's own seed places the lights and draws their
        // energies.
        RandomGenerator random(seed + 100);
        std::vector<Direction> directions;
        std::vector<RgbEnergy> energies;
        for (int i = 0; i < 40; ++i) {
            // Each light sits at a pixel centre picked by scaling Next() by the map's width and
            // height.
            directions.push_back(test::PixelCentreDirection(
                120, static_cast<int>(random.Next() * 120), static_cast<int>(random.Next() * 60)));
            energies.push_back({random.Next(), random.Next(), random.Next()});
        }
        const RgbEnergy total = MapEnergy(map);
        const EnergyFit fit =
            FitLightEnergies(ComputeMapResponse(map), total, directions, energies);
        RgbEnergy sum;
        for (const RgbEnergy& e : fit.energies) {
            EXPECT_GE(e.r, 0.0);
            EXPECT_GE(e.g, 0.0);
            EXPECT_GE(e.b, 0.0);
            sum += e;
        }
        // An unimproved fit returns its random starting energies, which need not add up to the
        // map, so the sum and error checks apply only when it improved.
        if (fit.improved) {
            EXPECT_NEAR(sum.r / total.r, 1.0, 1e-9) << seed;
            EXPECT_NEAR(sum.g / total.g, 1.0, 1e-9) << seed;
            EXPECT_NEAR(sum.b / total.b, 1.0, 1e-9) << seed;
            // The diffuse error must fall strictly; the glossy error must only not rise.
            EXPECT_LT(fit.after.diffuseError, fit.before.diffuseError);
            EXPECT_LE(fit.after.glossyError, fit.before.glossyError);
        }
    }
}

// The quick test is a true bound: no fit gets below it. Where nothing can change (one light must
// carry the map's whole energy) it answers at once, without the equations.
TEST(EnergyFit, ReachableErrorBoundsTheFitAndSettlesWhatCannotChange) {
    for (const std::uint32_t seed : {4u, 5u, 6u}) {
        const RadianceMap map = test::RandomMap(120, 60, seed);
        RandomGenerator random(seed + 200);
        std::vector<Direction> directions;
        std::vector<RgbEnergy> energies;
        for (int i = 0; i < 30; ++i) {
            directions.push_back(test::PixelCentreDirection(
                120, static_cast<int>(random.Next() * 120), static_cast<int>(random.Next() * 60)));
            energies.push_back({random.Next(), random.Next(), random.Next()});
        }
        const MapResponse response = ComputeMapResponse(map);
        const RgbEnergy total = MapEnergy(map);
        const EnergyFit first = FitLightEnergies(response, total, directions, energies);
        ASSERT_TRUE(first.improved) << seed;
        EXPECT_FALSE(first.settled);
        // The bound may exceed the achieved error only by a relative 1e-9 of rounding: an after
        // error of 0.5 allows a bound up to 0.5000000005.
        EXPECT_LE(first.reachableDiffuseError, first.after.diffuseError * (1.0 + 1e-9)) << seed;
        // Refitting from the first answer must keep the bound, and that bound may not exceed what
        // the first fit reached.
        const EnergyFit second = FitLightEnergies(response, total, directions, first.energies);
        EXPECT_LE(second.reachableDiffuseError, second.after.diffuseError * (1.0 + 1e-9)) << seed;
        EXPECT_LE(second.reachableDiffuseError, first.after.diffuseError) << seed;
    }
    // One light must carry the whole map's energy, so the fit settles at once, reports no
    // improvement and returns the energies unchanged.
    const RadianceMap map = test::RandomMap(120, 60, 7u);
    const std::vector<Direction> one{test::PixelCentreDirection(120, 30, 20)};
    const std::vector<RgbEnergy> all{MapEnergy(map)};
    const EnergyFit single = FitLightEnergies(ComputeMapResponse(map), MapEnergy(map), one, all);
    EXPECT_TRUE(single.settled);
    EXPECT_FALSE(single.improved);
    EXPECT_EQ(single.energies, all);
}

TEST(EnergyFit, ReportsRisingProgressAndStopsWhenAsked) {
    const RadianceMap map = test::RandomMap(120, 60, 9u);
    std::vector<Direction> directions;
    for (int i = 0; i < 60; ++i)
        directions.push_back(test::PixelCentreDirection(120, (i * 37) % 120, (i * 11) % 60));
    const std::vector<RgbEnergy> energies(directions.size(), {1.0, 1.0, 1.0});
    const MapResponse response = ComputeMapResponse(map);
    const RgbEnergy total = MapEnergy(map);

    std::vector<double> fractions;
    EnergyFitControl follow;
    follow.progress = [&](double fraction) { fractions.push_back(fraction); };
    // The empty braces give the fifth argument its default-built value; only the control differs
    // between the two runs.
    const EnergyFit whole = FitLightEnergies(response, total, directions, energies, {}, follow);
    // More than ten reports, never falling, and the last one exactly 1.0.
    ASSERT_GT(fractions.size(), 10u);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_EQ(fractions.back(), 1.0);
    EXPECT_FALSE(whole.cancelled);

    int asked = 0;
    EnergyFitControl stop;
    // The callback answers false five times and true on the sixth call; asked ending at 6 shows
    // the fit stops asking right after the first true.
    stop.cancelled = [&] { return ++asked > 5; };
    const EnergyFit stopped = FitLightEnergies(response, total, directions, energies, {}, stop);
    EXPECT_TRUE(stopped.cancelled);
    // A cancelled fit keeps the starting energies and claims no improvement.
    EXPECT_FALSE(stopped.improved);
    EXPECT_EQ(stopped.energies, energies);
    EXPECT_EQ(asked, 6);
}

TEST(RefineLights, MovesLightsOntoTheLamps) {
    const LampMap lamps;
    const MapResponse response = ComputeMapResponse(lamps.map);
    const RgbEnergy total = MapEnergy(lamps.map);
    // Each light a little off its lamp (about 3 degrees), every energy wrong.
    std::vector<Direction> off = lamps.Directions();
    for (Direction& d : off) {
        // The offset has length sqrt(0.0016 + 0.0009 + 0.0004), about 0.054, roughly 3 degrees for
        // a unit direction.
        d = {d.x + 0.04, d.y - 0.03, d.z + 0.02};
        // The offset vector is no longer unit length, so it is normalised again.
        const double length = std::sqrt(test::Dot(d, d));
        d = {d.x / length, d.y / length, d.z / length};
    }
    const std::vector<RgbEnergy> equal(lamps.lamps.size(), {total.r / 5, total.g / 5, total.b / 5});
    const LightRefinement refined = RefineLights(response, total, off, equal);

    ASSERT_TRUE(refined.improved);
    EXPECT_LT(refined.after.diffuseError, 0.1 * refined.before.diffuseError);
    EXPECT_LT(refined.after.glossyError, 0.5 * refined.before.glossyError);
    const auto on = lamps.Directions();
    for (std::size_t i = 0; i < on.size(); ++i) {
        const double was = test::AngleBetween(off[i], on[i]);
        const double is = test::AngleBetween(refined.directions[i], on[i]);
        // A light that starts 0.054 rad away must end within 0.016 rad of its lamp.
        EXPECT_LT(is, 0.3 * was) << "light " << i << ": " << was << " -> " << is << " rad";
    }
}

}  // namespace
}  // namespace hv
