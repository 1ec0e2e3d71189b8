/*
 * Builds the error-against-lights curve. For each count it runs both energy-balanced samplers and
 * measures the diffuse error of their lights twice: once with region energies and once with
 * Voronoi-cell energies.
 */
#include "radiance/error_curve.h"

#include "radiance/energy_samplers.h"
#include "radiance/light_energies.h"

namespace hv {

std::vector<int> ErrorCurveCounts(int most) {
    std::vector<int> counts;
    for (int count = 1; count <= most; count *= 2)
        counts.push_back(count);
    // Appends `most` when it is not a power of two, so most = 600 gives 1, 2, ..., 512, 600. For
    // most < 1 the list is empty, and the guard keeps back() off an empty vector.
    if (most >= 1 && counts.back() != most)
        counts.push_back(most);
    return counts;
}

std::vector<ErrorCurvePoint> ComputeErrorCurve(const RadianceMap& map, const MapResponse& response,
                                               const std::vector<int>& counts,
                                               const std::function<bool()>& keepGoing) {
    std::vector<ErrorCurvePoint> curve;
    // Shared by every SampleByEnergy call of both loops.
    EnergySamplerScratch scratch;
    for (const int count : counts) {
        if (keepGoing && !keepGoing())
            break;
        ErrorCurvePoint point{count, 0.0, 0.0, 0.0, 0.0};
        for (const EnergySampler sampler :
             {EnergySampler::MedianCut, EnergySampler::VarianceMinimisation}) {
            const EnergySampling sampling = SampleByEnergy(map, sampler, count, &scratch);
            const auto error = [&](const std::vector<LightEnergy>& energies) {
                return MeasureFidelity(response, MeterLightsOf(sampling.samples, energies))
                    .diffuseError;
            };
            // This sampler fills two fields of the point: the error with its regions' energies and
            // the error with its samples' Voronoi energies, both against the same response.
            const bool medianCut = sampler == EnergySampler::MedianCut;
            (medianCut ? point.medianCut : point.varianceMinimisation) =
                error(RegionLightEnergies(map, sampling.regions));
            (medianCut ? point.medianCutVoronoi : point.varianceMinimisationVoronoi) =
                error(VoronoiLightEnergies(map, sampling.samples));
        }
        curve.push_back(point);
    }
    return curve;
}

}  // namespace hv
