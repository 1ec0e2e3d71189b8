#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/dome_map.h"
#include "radiance/light_energies.h"
#include "radiance/radiance_map.h"

namespace hv {

/// The number of normals the meter uses unless told otherwise.
inline constexpr int kDefaultMeterNormals = 4000;

/// The exponent of the glossy lobe max(0, n.w)^32.
inline constexpr int kGlossyExponent = 32;

/// `count` unit vectors spread evenly over the sphere (the Fibonacci lattice: z = 1 - (2k+1)/count,
/// azimuth k times the golden angle). Empty for count < 1.
std::vector<Direction> FibonacciNormals(int count);

/// The map's side of the meter, computed once per map (and normal count): for every normal n the
/// luminance irradiance E(n) = sum L max(0, n.w) dw over the map's pixels (at their centres),
/// the glossy response G(n) = sum L max(0, n.w)^32 dw (over n.w > 1/2, which leaves out less
/// than 2^-32 of the map's energy), and the map's mean light direction
/// sum L w dw. L is the Rec. 709 luminance of the radiance.
struct MapResponse {
    std::vector<Direction> normals;
    std::vector<double> diffuse;  ///< E(n), one per normal
    std::vector<double> glossy;   ///< G(n), one per normal
    /// E(n) on a floor: the sum over the pixels above the horizon alone (HorizonRow), as a
    /// ground plane through the centre, blocking all light from below, lets through. The same
    /// as `diffuse` for a half dome.
    std::vector<double> floorDiffuse;
    Direction meanDirection;  ///< not normalised; zero for a balanced or black map
    double energy = 0.0;      ///< sum of L dw: the map's total luminance energy
};

/// The map's side for `normalCount` Fibonacci normals. Around 0.1 s for a 600 x 300 map and
/// 4,000 normals. An empty map gives zero responses.
MapResponse ComputeMapResponse(const RadianceMap& map, int normalCount = kDefaultMeterNormals);

/// The same for any set of unit normals (the sphere preview's, say).
MapResponse ComputeMapResponse(const RadianceMap& map, std::vector<Direction> normals);

/// One light as the meter sees it: a unit direction and its luminance energy.
struct MeterLight {
    Direction direction;
    double energy = 0.0;
};

/// The meter's lights for a solution: each sample's direction (PixelToDirection of its dome
/// position) with the luminance of its energy. Pairs samples[i] with energies[i]; extra entries
/// of the longer list are ignored.
std::vector<MeterLight> MeterLightsOf(std::span<const Sample> samples,
                                      std::span<const LightEnergy> energies);

/// How well a light set reproduces the map. Errors are relative RMS errors over the normals,
/// ||E_L - E|| / ||E||, as fractions (0.01 = 1 %).
struct FidelityFigures {
    double diffuseError = 0.0;        ///< the lights' energies as they are
    double diffuseScaledError = 0.0;  ///< after the one scale k that minimises it
    double diffuseScale = 1.0;        ///< that k
    double glossyError = 0.0;         ///< glossy lobe, the energies as they are
    double glossyScaledError = 0.0;   ///< glossy lobe after its own best scale
    double glossyScale = 1.0;
    /// The angle (radians) between the map's and the lights' mean light directions; empty when
    /// either mean vanishes (shorter than 1e-9 of its energy: a balanced map, or no lights).
    std::optional<double> meanDirectionError;
    /// The floor figure: diffuseError with all light from below the horizon blocked on both
    /// sides, the map's pixels below HorizonRow and the lights that point below the horizon
    /// (BelowHorizon) alike; relative to the map's floor response. Equal to diffuseError when
    /// neither the map nor the lights have anything below the horizon.
    double floorDiffuseError = 0.0;
};

/// The lights' side against a map's response: about 4 ms for 1,000 lights and 4,000 normals.
/// When the map's response is zero everywhere, errors are 0 for lights that are zero too and 1
/// otherwise; scales are 1 when the lights' response is zero. A response without floorDiffuse
/// (one put together by hand) takes its diffuse response for the floor's.
FidelityFigures MeasureFidelity(const MapResponse& map, std::span<const MeterLight> lights);

}  // namespace hv
