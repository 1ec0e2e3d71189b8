/*
 * Builds summed-area tables of a map's luminance energy, and optionally its direction-weighted
 * moments, row by row into caller storage that EnergyTables only points at. Cell (x+1, y+1) holds
 * the row's running sum over columns 0..x plus the cell directly above, so Sum reads any rectangle
 * from four corners. With directions, the survey is filled in the same pass, with per-row totals
 * and peaks. Per-row solid angle and polar terms and per-column longitude terms come from
 * MapGeometry.
 */
#include "radiance/energy_tables.h"

#include <algorithm>

#include "radiance/map_geometry.h"

namespace hv {
namespace {

/// One row of the directional tables, with the survey's sums and peaks on the way.
void SurveyRow(const float* row, double omega, double sinPolar, double cosPolar,
               const MapGeometry& geometry, const std::vector<double>& cosCos,
               const std::vector<double>& cosSin, const double* above, double* here,
               std::array<double, 6>& sums, double& rowBrightest) {
    // Local copies and pointers: the table's stores could otherwise alias them, and the loop
    // would reload them for every pixel.
    double brightest = 0.0;
    const double* cosLon = geometry.cosLon.data();
    const double* sinLon = geometry.sinLon.data();
    const double* cc2 = cosCos.data();
    const double* cs2 = cosSin.data();
    const std::size_t width = cosCos.size();
    // These are running sums along the row, so after the loop they are the row's totals, which is
    // what sums receives.
    double e = 0.0, dx = 0.0, dy = 0.0, dz = 0.0, cc = 0.0, cs = 0.0;
    for (std::size_t x = 0; x < width; ++x) {
        const double energy =
            (0.2126 * row[x * 3] + 0.7152 * row[x * 3 + 1] + 0.0722 * row[x * 3 + 2]) * omega;
        const double horizontal = energy * sinPolar;
        e += energy;
        dx += horizontal * cosLon[x];
        dy += horizontal * sinLon[x];
        dz += energy * cosPolar;
        cc += energy * cc2[x];
        cs += energy * cs2[x];
        // Cells are four doubles wide and column 0 is reserved, hence (x + 1) * 4. Adding the cell
        // above turns row prefix sums into rectangle prefix sums. Only the first four moments
        // enter the table; cc and cs go to the survey alone.
        double* cell = here + (x + 1) * 4;
        const double* up = above + (x + 1) * 4;
        cell[0] = e + up[0];
        cell[1] = dx + up[1];
        cell[2] = dy + up[2];
        cell[3] = dz + up[3];
        brightest = energy > brightest ? energy : brightest;  // no branch
    }
    rowBrightest = brightest;
    sums = {e, dx, dy, dz, cc, cs};
}

}  // namespace

EnergyTables::EnergyTables(const RadianceMap& map, bool withDirections,
                           std::vector<double>& storage, TableSurvey* survey)
    : width_(map.Empty() ? 0 : map.Width()),
      height_(map.Empty() ? 0 : map.Height()),
      stride_(withDirections ? 4 : 1) {
    // The extra row and column hold zeros, so At(0, y) and At(x, 0) need no special case. For
    // example, a 2 x 1 map with directions needs 3 x 2 cells, which is 24 doubles.
    const auto cells = static_cast<std::size_t>(width_ + 1) * static_cast<std::size_t>(height_ + 1);
    // Every cell is written below, so storage that is already large enough is not cleared.
    if (storage.size() < cells * stride_)
        storage.resize(cells * stride_);
    double* table = storage.data();
    table_ = table;
    const std::size_t rowLength = static_cast<std::size_t>(width_ + 1) * stride_;
    std::fill(table, table + rowLength, 0.0);  // row 0: nothing above
    // An empty map leaves width and height at 0 with a single zeroed cell, so a sum over it gives
    // zeros.
    if (map.Empty())
        return;

    const MapGeometry geometry(map);
    const std::span<const float> values = map.Values();
    // The survey's sums come only from the directional pass, so energy-only tables leave it
    // untouched.
    if (!withDirections)
        survey = nullptr;
    std::vector<double> cosCos, cosSin;
    if (survey != nullptr) {
        // assign resets every row's sums and peak to zero, so a reused survey keeps nothing from
        // an earlier map.
        survey->rows.assign(static_cast<std::size_t>(height_), {});
        survey->brightest.assign(static_cast<std::size_t>(height_), 0.0);
        cosCos.resize(static_cast<std::size_t>(width_));
        cosSin.resize(static_cast<std::size_t>(width_));
        // cos^2 lon and cos lon sin lon depend only on the column, so they are computed once
        // rather than once a row.
        for (std::size_t x = 0; x < cosCos.size(); ++x) {
            cosCos[x] = geometry.cosLon[x] * geometry.cosLon[x];
            cosSin[x] = geometry.cosLon[x] * geometry.sinLon[x];
        }
    }
    for (int y = 0; y < height_; ++y) {
        const auto uy = static_cast<std::size_t>(y);
        const double omega = geometry.solidAngle[uy];
        const double sinPolar = geometry.sinPolar[uy];
        const double cosPolar = geometry.cosPolar[uy];
        const float* row = values.data() + uy * static_cast<std::size_t>(width_) * 3;
        const double* above = table + uy * rowLength;
        double* here = table + (uy + 1) * rowLength;
        std::fill(here, here + stride_, 0.0);  // column 0: nothing to the left
        // Energy-only tables keep one double a cell, holding L dw summed in the same way.
        if (stride_ == 1) {
            double running = 0.0;
            for (std::size_t x = 0; x < static_cast<std::size_t>(width_); ++x) {
                running +=
                    (0.2126 * row[x * 3] + 0.7152 * row[x * 3 + 1] + 0.0722 * row[x * 3 + 2]) *
                    omega;
                here[x + 1] = running + above[x + 1];
            }
            continue;
        }
        if (survey != nullptr) {
            SurveyRow(row, omega, sinPolar, cosPolar, geometry, cosCos, cosSin, above, here,
                      survey->rows[uy], survey->brightest[uy]);
            continue;
        }
        double e = 0.0, dx = 0.0, dy = 0.0, dz = 0.0;
        for (std::size_t x = 0; x < static_cast<std::size_t>(width_); ++x) {
            const double energy =
                (0.2126 * row[x * 3] + 0.7152 * row[x * 3 + 1] + 0.0722 * row[x * 3 + 2]) * omega;
            const double horizontal = energy * sinPolar;
            e += energy;
            dx += horizontal * geometry.cosLon[x];
            dy += horizontal * geometry.sinLon[x];
            dz += energy * cosPolar;
            double* cell = here + (x + 1) * 4;
            const double* up = above + (x + 1) * 4;
            cell[0] = e + up[0];
            cell[1] = dx + up[1];
            cell[2] = dy + up[2];
            cell[3] = dz + up[3];
        }
    }
}

}  // namespace hv
