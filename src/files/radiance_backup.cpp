#include "files/radiance_backup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/atomic_write.h"
#include "base/path_kind.h"
#include "imaging/image_input.h"
#include "imaging/image_library_loader.h"

namespace hv {
namespace fs = std::filesystem;

namespace {

constexpr const char* kDigestAttribute = "halvane:wrapperDigest";
// The file the picture was loaded from, for the rigs' map record.
constexpr const char* kSourceAttribute = "halvane:sourceFile";
constexpr std::size_t kLongestSourceName = 4096;

// A recorded source name the rigs may carry: of sensible length, without control characters.
bool IsSensibleName(const std::string& name) {
    return name.size() <= kLongestSourceName && std::none_of(name.begin(), name.end(), [](char c) {
               return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
           });
}
// The map's energy centres (RadianceMap::EnergyCentres), when it has them, after the colour.
constexpr const char* kCentreChannels[] = {"centre.dx", "centre.dy", "centre.dz"};

// FNV-1a over the size and the pixels: ties the radiance backup to one wrapper image.
std::string WrapperDigest(const ImageBuffer& image) {
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](std::uint8_t byte) { hash = (hash ^ byte) * 1099511628211ull; };
    for (int value : {image.Width(), image.Height()}) {
        for (int shift = 0; shift < 32; shift += 8)
            mix(static_cast<std::uint8_t>(value >> shift));
    }
    for (std::uint8_t byte : image.Pixels())
        mix(byte);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// The radiance of `image` if the file holds one for exactly these pixels; empty otherwise.
// `sourceFile` hears the source name recorded with it.
RadianceMap ReadMatchingRadiance(const fs::path& file, const ImageBuffer& image,
                                 std::string& sourceFile) {
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return {};
    auto input = OpenImageInput(file, false, nullptr);
    if (!input)
        return {};
    const ImageLayout& spec = input->Layout();
    // The size must be the wrapper's before anything is allocated.
    const bool matches = spec.width == image.Width() && spec.height == image.Height() &&
                         spec.channels >= 3 && spec.depth <= 1 && !spec.deep &&
                         input->StringAttribute(kDigestAttribute) == WrapperDigest(image);
    RadianceMap map;
    if (matches) {
        sourceFile = input->StringAttribute(kSourceAttribute);
        if (!IsSensibleName(sourceFile))
            sourceFile.clear();
        map = RadianceMap(spec.width, spec.height);
        if (!input->ReadImage(0, 3, PixelType::Float, map.Values().data()) || input->HasError()) {
            map = {};
            sourceFile.clear();
        }
    }
    // The energy centres, where the backup has them all: each channel found by its name, read
    // and put into its place of the triples; anything unreadable or out of range leaves them out.
    std::vector<float> centres;
    if (!map.Empty()) {
        centres.assign(map.Values().size(), 0.0f);
        std::vector<float> channelValues(map.Values().size() / 3);
        for (int c = 0; c < 3 && !centres.empty(); ++c) {
            const int channel = ChannelIndex(spec, kCentreChannels[c]);
            if (channel < 3 ||
                !input->ReadImage(channel, channel + 1, PixelType::Float, channelValues.data()) ||
                input->HasError()) {
                centres.clear();
                break;
            }
            for (std::size_t i = 0; i < channelValues.size(); ++i) {
                centres[3 * i + static_cast<std::size_t>(c)] = channelValues[i];
            }
        }
        // A mean of unit vectors less another lies within 2 of nothing.
        if (!std::all_of(centres.begin(), centres.end(),
                         [](float v) { return std::isfinite(v) && std::abs(v) <= 2.0f; })) {
            centres.clear();
        }
    }
    input->Close();
    (void)input->TakeError();
    for (float& value : map.Values()) {
        if (!std::isfinite(value) || value < 0.0f)
            value = 0.0f;
    }
    map.SetEnergyCentres(std::move(centres));
    return map;
}

}  // namespace

fs::path RadianceBackupFile(const ProgramFolder& folder) {
    return fs::path(folder.TempBufferFile()).replace_extension(".exr");
}

Status BackupRadiance(const ImageBuffer& image, const ProgramFolder& folder,
                      const std::string& sourceFile) {
    const fs::path file = RadianceBackupFile(folder);
    if (const std::string refusal = SymbolicLinkRefusal(file, "The radiance backup");
        !refusal.empty()) {
        return Status::Error(refusal + kNotThroughLinks);
    }
    const RadianceMap& radiance = image.Radiance();
    if (radiance.Empty()) {
        std::error_code error;
        fs::remove(file, error);
        return Status::Ok();
    }
    std::string missing;
    ImageLibrary* library = LoadImageLibrary(&missing);
    if (!library) {
        return Status::Error("Cannot keep the radiance in \"" + file.string() + "\": " + missing +
                             ".");
    }
    // The energy centres go with the colour, so that a restart keeps the light sizes the
    // image's own resolution gave.
    const std::span<const float> centres = radiance.EnergyCentres();
    std::vector<float> pixels;
    if (!centres.empty()) {
        const std::span<const float> values = radiance.Values();
        pixels.resize(values.size() * 2);
        for (std::size_t i = 0, o = 0; i < values.size(); i += 3, o += 6) {
            std::copy_n(values.begin() + i, 3, pixels.begin() + o);
            std::copy_n(centres.begin() + i, 3, pixels.begin() + o + 3);
        }
    }
    EncodeRequest request;
    request.format = "openexr";
    request.path = file.string();
    request.width = radiance.Width();
    request.height = radiance.Height();
    request.channels = centres.empty() ? 3 : 6;
    request.type = PixelType::Float;
    request.pixels = centres.empty() ? radiance.Values().data() : pixels.data();
    request.stringAttributes = {{"compression", "zip"}, {kDigestAttribute, WrapperDigest(image)}};
    if (!sourceFile.empty() && IsSensibleName(sourceFile)) {
        request.stringAttributes.push_back({kSourceAttribute, sourceFile});
    }
    if (!centres.empty()) {
        request.channelNames = {
            "R", "G", "B", kCentreChannels[0], kCentreChannels[1], kCentreChannels[2]};
    }
    std::vector<unsigned char> bytes;
    const EncodeOutcome outcome = library->Encode(request, bytes);
    if (!outcome.writerFound) {
        return Status::Error("Cannot keep the radiance in \"" + file.string() +
                             "\": no EXR writer (" + FirstLine(outcome.message) + ").");
    }
    const bool written = outcome.written;
    const std::string message = FirstLine(outcome.message);
    if (!written || !message.empty()) {
        return Status::Error("Cannot keep the radiance in \"" + file.string() + "\": " +
                             (message.empty() ? "the image could not be encoded" : message) + ".");
    }
    const std::string failure = WriteFileAtomically(
        file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return failure.empty() ? Status::Ok() : Status::Error(failure);
}

std::string RestoreRadiance(ImageBuffer& image, const ProgramFolder& folder) {
    const fs::path file = RadianceBackupFile(folder);
    RadianceMap radiance;
    std::string sourceFile;
    if (SymbolicLinkRefusal(file, "The radiance backup").empty()) {
        radiance = ReadMatchingRadiance(file, image, sourceFile);
    }
    if (radiance.Empty()) {
        image.SetRadianceFromPixels();
        return {};
    }
    image.SetRadiance(std::move(radiance));
    return sourceFile;
}

}  // namespace hv
