#pragma once

#include <functional>
#include <vector>

#include "radiance/fidelity_meter.h"
#include "radiance/radiance_map.h"

namespace hv {

/// One point of the error-against-lights curve: both energy-balanced samplers at `lights`
/// lights, measured by the meter (diffuse error as it is, a fraction), with their regions'
/// energies and with their lights' Voronoi cells' energies, the two cell rules a sampled solution
/// may be measured by.
struct ErrorCurvePoint {
    int lights = 0;
    double medianCut = 0.0;
    double varianceMinimisation = 0.0;
    double medianCutVoronoi = 0.0;
    double varianceMinimisationVoronoi = 0.0;
};

/// The light counts of the curve: powers of two from 1 to `most` (1, 2, 4, ... 1024), and `most`
/// itself when it is none.
std::vector<int> ErrorCurveCounts(int most = 1024);

/// What more lights buy on this map: the curve at `counts`. `response` is the map's side of the
/// meter (ComputeMapResponse of the same map). `keepGoing` (may be empty) is asked before each
/// point; the curve stops early, with the points so far, when it answers false (the window drops
/// a curve whose map has been replaced). A few seconds for 1 ... 1024 on a 600 x 300 map.
std::vector<ErrorCurvePoint> ComputeErrorCurve(const RadianceMap& map, const MapResponse& response,
                                               const std::vector<int>& counts,
                                               const std::function<bool()>& keepGoing = {});

}  // namespace hv
