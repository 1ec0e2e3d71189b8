#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "radiance/radiance_map.h"

namespace hv {

/// Area averaging of a longitude-elevation image onto a radiance map, one source row at a time,
/// so that a source of any size is reduced without ever being held whole.
///
/// The source is laid over exactly the part of the sphere the map covers, stretched as the
/// wrapper image's resize stretches it: its W columns share the full circle of longitude and its
/// H rows share the map's polar range, [0, pi] for a full dome and [0, pi / 2] for a half dome.
/// Each source pixel's radiance times its solid angle in that placement goes to the map pixels
/// it overlaps, in proportion to the solid angle of each overlap (longitude length times the
/// difference of the cosines of the polar angles). So the map's total energy equals the
/// source's, and each map pixel holds the mean radiance of what lands on it.
///
/// Beside the radiance it keeps, for each map pixel, the luminance-weighted first moment of the
/// unit directions of what lands on it, at the source's resolution: each overlap of a source
/// pixel and a map pixel counts as evenly lit, its moment integrated exactly over the overlap
/// (direction_moments.h). The map carries it as its energy centres (RadianceMap::EnergyCentres),
/// so that light sizes see a small sun at the size the source shows it, not the map's pixel.
/// That costs three doubles a map pixel while reducing and three floats a pixel in the map.
class AreaAverager {
  public:
    /// Sizes below 1 give an averager whose Result() is an empty map.
    AreaAverager(int sourceWidth, int sourceHeight, int width, int height);

    /// Adds source row `row` (0 at the top): sourceWidth linear RGB triples, finite and not
    /// negative. Rows may come in any order; each should come once.
    void AddRow(int row, std::span<const float> rgb);

    /// The map of the rows added so far (missing rows count as black).
    RadianceMap Result() const;

    /// Solid angle of one pixel of source row `row` in its placement over the map.
    double SourcePixelSolidAngle(int row) const;

  private:
    struct Share {
        int target = 0;        // destination column or row
        double weight = 0.0;   // fraction of the column's longitude, or difference of cosines
        double momentX = 0.0;  // the overlap's longitude factors (direction_moments.h)
        double momentY = 0.0;
        double momentZ = 0.0;
    };

    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<Share> columnShares_;  // for each source column, its destination columns
    std::vector<int> columnFirst_;     // sourceWidth_ + 1 offsets into columnShares_
    std::vector<double> rowSum_;       // width_ * 3: one source row spread over the columns
    std::vector<double> energy_;       // width_ * height_ * 3: radiance x fraction x cosines
    std::vector<double> rowMoment_;    // width_ * 3: one source row's luminance x longitude factors
    std::vector<double> moment_;       // width_ * height_ * 3: luminance first moments
};

/// The map stretched to width x height by area averaging (see AreaAverager); the total energy
/// stays the same. An empty map or sizes below 1 give an empty map.
RadianceMap ResampleRadiance(const RadianceMap& map, int width, int height);

/// The rectangle left, top, width, height of the map, clipped to it (empty when nothing is
/// left), with the values as they are: the pixels keep their radiance, not their solid angle.
RadianceMap CropRadiance(const RadianceMap& map, int left, int top, int width, int height);

/// Linear value of an 8-bit sRGB-encoded channel value.
float SrgbToLinear(std::uint8_t value);

/// The radiance of 8-bit RGBA pixels (alpha ignored), decoded from sRGB and area averaged to
/// width x height. `rgba` must hold sourceWidth * sourceHeight * 4 bytes; otherwise, or for sizes
/// below 1, the map is empty.
RadianceMap RadianceFromRgba(int sourceWidth, int sourceHeight, std::span<const std::uint8_t> rgba,
                             int width, int height);

}  // namespace hv
