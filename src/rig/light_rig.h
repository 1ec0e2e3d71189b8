#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/dome_map.h"
#include "core/sample.h"
#include "radiance/key_extraction.h"
#include "radiance/light_energies.h"
#include "radiance/radiance_map.h"
#include "rig/rig_orientation.h"

namespace hv {

/// The map a rig was made from, as the rig files record it.
struct RigMap {
    std::string file;  ///< the environment's file name as the user chose it; may be empty
    int width = 0;     ///< the radiance map's size in pixels
    int height = 0;
    bool fullDome = true;   ///< false: the upper hemisphere only
    RgbEnergy totalEnergy;  ///< radiance x solid angle over the whole map

    friend bool operator==(const RigMap&, const RigMap&) = default;
};

/// What a light stands for: a key light is one compact source of the map (the sun, a lamp) taken
/// out whole (key_extraction.h); a fill light stands for a part of the map (or of its residual).
enum class LightRole { Fill, Key };

/// "key" or "fill", as the rig files write it.
std::string_view LightRoleName(LightRole role);

/// One distant light of a rig.
struct RigLight {
    /// Unit vector towards the light, in the dome map's frame (Z to the zenith); files hold it
    /// turned by the rig's orientation.
    Direction direction;
    /// Linear RGB energy: the irradiance the light alone gives a surface facing it.
    RgbEnergy energy;
    double solidAngle = 0.0;  ///< steradians of the light's cell
    /// Degrees, 0 ... 180: the diameter of the disc of even radiance whose light is spread as the
    /// cell's light is (light_sizes.h), for a renderer's sun angle or a disc light's size.
    double angularDiameter = 0.0;
    int sampleIndex = 0;  ///< the sample's position in the solution
    bool locked = false;
    LightRole role = LightRole::Fill;
};

/// The map with the key lights taken out, which a renderer takes as its environment (a dome
/// light, a world texture) beside the rig's lights.
struct RigResidual {
    /// The residual's image file. In a LightRig made for writing, as the user named it; rig
    /// files hold it relative to the rig file's folder (WriteLightRig makes it so), and a rig
    /// read back holds it as the file has it.
    std::string file;
    int width = 0;  ///< the residual's size in pixels (the map's own)
    int height = 0;
    RgbEnergy totalEnergy;  ///< radiance x solid angle over the residual

    friend bool operator==(const RigResidual&, const RigResidual&) = default;
};

/// A solution's lights with their energies, ready to be written for a renderer.
struct LightRig {
    RigMap map;
    RigOrientation orientation;
    std::vector<RigLight> lights;
    /// The environment beside the lights, when they are key lights over a residual: then the
    /// lights and the residual together hold the map's total energy.
    std::optional<RigResidual> residual;
};

/// The rig of a solution: sample i becomes light i with energies[i] (the two lists pair up in
/// order; a missing energy counts as zero). Directions come from the samples' positions through
/// the dome map.
LightRig MakeLightRig(std::span<const Sample> samples, std::span<const LightEnergy> energies,
                      const RigMap& map, const RigOrientation& orientation);

/// What a key light stands for as a light's energy: its energy above the residual, its pixels'
/// solid angle and its size.
inline LightEnergy KeyLightEnergy(const KeyLight& key) {
    return {key.energy, key.solidAngle, key.angularRadius};
}

/// Makes the first keys.size() lights of `rig` (made from samples that start with the keys, in
/// the keys' order) its key lights: role key, and each key's own direction rather than its
/// sample's.
void MarkKeyLights(LightRig& rig, std::span<const KeyLight> keys);

/// The samples of a rig, in its lights' order (each light's sample index is not used to reorder):
/// positions in 600-pixel dome coordinates, clamped into the wrapper image of the rig's dome,
/// locked as the lights say.
Solution RigSamples(const LightRig& rig);

/// How far the lights' energies may add up away from the map's total energy, in each channel, as
/// a share of that channel's total. Every energy a rig is written with (the cells', the fit's)
/// adds up to the total to the rounding of double sums (below 1e-11 for the largest rigs) and
/// the files keep every digit; the bound leaves room for a rig edited by hand to four or five
/// significant digits, and a thousandth of the light is below what a rendering shows.
inline constexpr double kRigEnergySumTolerance = 1e-3;

/// Why a rig's energies cannot stand for the map it names. A rig with a residual has two ways to
/// the map's light, both checked: the key lights with the residual (a renderer with a dome
/// light), and the key lights with the fill lights, which stand for the residual's light (a
/// renderer without one); the text then starts "with the residual" for the first. Otherwise all
/// the lights together. Their sum in some channel is no
/// finite number, or differs from the map's total energy in that channel by more than
/// kRigEnergySumTolerance of it. The text follows "its energies": "add up to 8 times the map's
/// total energy in red", "add up to no finite number in green", "add up to 0.5 in blue, where
/// the map holds none". Empty when they add up.
std::string RigEnergySumProblem(const LightRig& rig);

/// The energy as a renderer's light takes it, an intensity and a colour whose largest channel
/// is 1 (renderers and their colour pickers may clamp a colour channel above 1): intensity x
/// colour gives back the energy. A black light has intensity 0 and colour (1, 1, 1).
struct IntensityAndColour {
    double intensity = 0.0;
    RgbEnergy colour{1.0, 1.0, 1.0};
};
IntensityAndColour SplitIntensity(const RgbEnergy& energy);

}  // namespace hv
