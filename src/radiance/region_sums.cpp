/*
 * Sums each region's energy, luminance moment and solid angle in one pass, using the per-row and
 * per-column trigonometry that MapGeometry works out for the map. Each region is first clipped to
 * the map, and a region that clips to nothing keeps zero sums. Within a row, channel sums and
 * luminance times the cosine and sine of longitude are gathered first, then scaled by the row's
 * solid angle once, since every pixel of a row shares it.
 */
#include "radiance/region_sums.h"

#include <algorithm>

#include "radiance/map_geometry.h"

namespace hv {

std::vector<RegionSums> SumRegions(const RadianceMap& map, std::span<const MapRegion> regions) {
    std::vector<RegionSums> sums(regions.size());
    // An empty map still gives one zeroed entry per region.
    if (map.Empty())
        return sums;
    const MapGeometry geometry(map);
    const std::span<const float> values = map.Values();
    const double* cosLon = geometry.cosLon.data();
    const double* sinLon = geometry.sinLon.data();
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const int x0 = std::max(regions[i].x0, 0);
        const int x1 = std::min(regions[i].x1, map.Width());
        const int y0 = std::max(regions[i].y0, 0);
        const int y1 = std::min(regions[i].y1, map.Height());
        RegionSums& sum = sums[i];
        // The x0 < x1 test skips, in one check, regions left with no columns.
        for (int y = y0; y < y1 && x0 < x1; ++y) {
            const auto uy = static_cast<std::size_t>(y);
            const float* row = values.data() + uy * static_cast<std::size_t>(map.Width()) * 3;
            double r = 0.0, g = 0.0, b = 0.0, lumCos = 0.0, lumSin = 0.0;
            for (int x = x0; x < x1; ++x) {
                const double red = row[x * 3];
                const double green = row[x * 3 + 1];
                const double blue = row[x * 3 + 2];
                const double lum = 0.2126 * red + 0.7152 * green + 0.0722 * blue;
                r += red;
                g += green;
                b += blue;
                lumCos += lum * cosLon[x];
                lumSin += lum * sinLon[x];
            }
            const double omega = geometry.solidAngle[uy];
            sum.energy += {r * omega, g * omega, b * omega};
            // A pixel centre's direction is (sin theta cos phi, sin theta sin phi, cos theta), so
            // x and y take the row's sin theta factor on the longitude sums, and z the row's cos
            // theta on the row's luminance total.
            const double horizontal = omega * geometry.sinPolar[uy];
            sum.moment.x += horizontal * lumCos;
            sum.moment.y += horizontal * lumSin;
            sum.moment.z += omega * geometry.cosPolar[uy] * (0.2126 * r + 0.7152 * g + 0.0722 * b);
            // The clipped column count times the row's pixel solid angle gives the region's share
            // of that row.
            sum.solidAngle += omega * (x1 - x0);
        }
    }
    return sums;
}

}  // namespace hv
