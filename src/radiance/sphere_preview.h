#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/dome_map.h"
#include "radiance/fidelity_meter.h"
#include "radiance/light_energies.h"
#include "radiance/radiance_map.h"

namespace hv {

/// An 8-bit RGBA picture, row-major, 4 bytes a pixel.
struct PreviewPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// What the lights look like next to the map: a matte and a glossy sphere, each lit by the map
/// and by the lights, side by side, with false-colour differences under them.
///
/// The spheres are seen from the horizon, orthographically, looking along -X of the dome map
/// (Z up, +Y to the right). A matte sphere's pixel whose surface faces n shows the irradiance
/// E(n) the fidelity meter uses; a glossy sphere's pixel shows the meter's glossy response
/// G(r) = sum L max(0, r.w)^32 dw about the mirror direction r of the view at that pixel. Both
/// are luminance; the spheres show them in colour: the map's side in the balance of the
/// channels that the map itself gives at that pixel (measured on the map reduced to about 64
/// pixels across, as the balance changes slowly over either lobe), the lights' side in the
/// lights' own colours. Both sides go through the same exposure (the sphere's brightest map
/// luminance) and the same tone curve, channel by channel, so a rig's colour balance can be
/// judged against the map's.
///
/// Layout of the picture (s = sphere size, m = margin):
///   matte: map | matte: lights | glossy: map | glossy: lights
///        matte difference      |     glossy difference
/// Each difference pixel is (lights - map) / the largest map value of that sphere, blue for
/// too little light, red for too much, white where they agree; full colour at +-10 %.
class SpherePreview {
  public:
    /// The map's side, computed once per map: the responses at every sphere pixel, from the map
    /// gathered into cells about 2.4 degrees wide (each cell's energy at its energy-weighted
    /// direction). Within 0.5 % of the meter's E(n) and 2 % of its glossy response G(r), as
    /// shares of the sphere's largest value (about 0.1 s of CPU for a 600 x 300 map at the
    /// default size).
    explicit SpherePreview(const RadianceMap& map, int size = 256);

    int Size() const { return size_; }
    /// Whether pixel (x, y) of a sphere lies on it.
    bool OnSphere(int x, int y) const { return PixelIndex(x, y) >= 0; }
    /// The unit surface normal at sphere pixel (x, y), and the mirror direction of the view.
    Direction Normal(int x, int y) const;
    Direction Mirror(int x, int y) const;
    /// The map's side at sphere pixel (x, y): E(normal) and G(mirror) as the meter measures
    /// them, within the bounds above; 0 off the sphere.
    double MatteMap(int x, int y) const;
    double GlossyMap(int x, int y) const;

    /// The map's side in colour at sphere pixel (x, y): the matte or glossy luminance split
    /// over the channels in the map's balance there (Luminance of it gives the luminance back).
    LinearRgb MatteMapColour(int x, int y) const;
    LinearRgb GlossyMapColour(int x, int y) const;

    /// The lights' side at every sphere pixel: matte E_L(normal) and glossy G_L(mirror).
    struct LightResponse {
        std::vector<float> matte;  ///< one per sphere pixel, in OnSphere order
        std::vector<float> glossy;
        /// The same per channel (R, G, B), when the lights' colours were given; else empty.
        std::array<std::vector<float>, 3> matteRgb;
        std::array<std::vector<float>, 3> glossyRgb;
    };
    /// `colours` (may be empty): each light's RGB energy, of which only the balance counts,
    /// its luminance being lights[i].energy. A light without one (a shorter list, black or not
    /// finite) shines white.
    LightResponse LightsResponse(std::span<const MeterLight> lights,
                                 std::span<const RgbEnergy> colours = {}) const;
    /// The lights' side at sphere pixel (x, y) of a response; 0 off the sphere.
    double At(const std::vector<float>& values, int x, int y) const;

    /// The whole picture for `lights`, coloured as `colours` says (LightsResponse).
    PreviewPicture Render(std::span<const MeterLight> lights,
                          std::span<const RgbEnergy> colours = {}) const;

  private:
    int PixelIndex(int x, int y) const;
    void GatherTiles();
    void ComputeMapSide(const RadianceMap& map);
    void ComputeMapColour(const RadianceMap& map);
    /// Adds the lights' matte and glossy responses into the per-pixel sums; with `shares` (the
    /// lights' channel shares, three a light) also into the per-channel sums.
    void AddLights(std::span<const MeterLight> lights, const float* shares,
                   LightResponse& response) const;

    int size_;
    std::vector<int> index_;  ///< per square pixel: its place among the sphere pixels, or -1
    std::vector<Direction> normals_;
    std::vector<Direction> mirrors_;
    /// Square tiles of the picture: their sphere pixels as runs [first, last) in the pixel
    /// order, and the cones (axis, half-angle in radians) that hold their mirror directions and
    /// their normals.
    struct Tile {
        std::vector<std::pair<std::size_t, std::size_t>> runs;
        Direction axis;
        double halfAngle = 0.0;
        Direction normalAxis;
        double normalHalfAngle = 0.0;
    };
    std::vector<Tile> tiles_;
    /// The normals' and mirror directions' x, y and z as floats, for the lights' side.
    std::array<std::vector<float>, 3> normalFloats_;
    std::array<std::vector<float>, 3> mirrorFloats_;
    std::vector<double> matteMap_;
    std::vector<double> glossyMap_;
    /// Per sphere pixel, each channel's share of the map's luminance response (luminance 1).
    std::vector<LinearRgb> matteShare_;
    std::vector<LinearRgb> glossyShare_;
};

/// The colours SpherePreview::Render takes for lights of these energies (their RGB energies).
std::vector<RgbEnergy> PreviewColours(std::span<const LightEnergy> energies);

}  // namespace hv
