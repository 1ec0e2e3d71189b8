/*
 * Opens image files for reading. Single-part OpenEXR images go straight through the OpenEXR
 * library, and every other file goes through the loaded image library. OpenImageInput tries
 * OpenExrDirectly first, which checks a global switch, the file kind and the magic bytes, then
 * builds an ExrInput and keeps it only if Accept approves the file. Accept also fills in the
 * layout and channel order that the read methods depend on. ExrInput hands out float pixels for
 * whole rows, routes tile and whole-image requests into ReadScanlines, and gathers error text
 * until TakeError clears it.
 */
#include "imaging/image_input.h"

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputFile.h>
#include <OpenEXR/ImfStringAttribute.h>
#include <OpenEXR/ImfTileDescriptionAttribute.h>
#include <OpenEXR/ImfVersion.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "imaging/image_library_loader.h"

namespace hv {
namespace fs = std::filesystem;

namespace {

// A process-wide switch for the direct EXR reader, on by default. It is atomic, so
// SetDirectExrReading and readers on other threads can use it without a lock.
std::atomic<bool> directExr{true};

// The channel orders the library gives for the channel sets the direct reader takes.
const std::vector<std::vector<std::string>>& AcceptedChannelSets() {
    static const std::vector<std::vector<std::string>> sets = {
        {"R", "G", "B"}, {"R", "G", "B", "A"}, {"Y"}};
    return sets;
}

bool StartsWithExrMagic(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<char, 4> head{};
    in.read(head.data(), head.size());
    // A file shorter than four bytes, or one that cannot be opened, gives a gcount below 4 and so
    // is not taken as OpenEXR.
    return in.gcount() == 4 && head == std::array<char, 4>{0x76, 0x2f, 0x31, 0x01};
}

class ExrInput final : public ImageInputFile {
  public:
    // Imf::InputFile can throw here on a damaged header; OpenExrDirectly catches that and returns
    // nothing.
    explicit ExrInput(const fs::path& path) : file_(path.c_str()) {}

    // Whether the file is one the direct reader takes; fills in the layout when it is.
    bool Accept() {
        const int version = file_.version();
        // Multi-part, deep or otherwise non-image files, and files whose pixel data is incomplete,
        // are left to the library.
        if (Imf::isMultiPart(version) || Imf::isNonImage(version) || !file_.isComplete()) {
            return false;
        }
        const Imf::Header& header = file_.header();
        std::vector<std::string> names;
        for (auto channel = header.channels().begin(); channel != header.channels().end();
             ++channel) {
            const Imf::Channel& kind = channel.channel();
            // Integer channels and subsampled channels are refused, since reads always hand out
            // full-resolution floats.
            if ((kind.type != Imf::HALF && kind.type != Imf::FLOAT) || kind.xSampling != 1 ||
                kind.ySampling != 1) {
                return false;
            }
            names.emplace_back(channel.name());
        }
        bool known = false;
        for (const std::vector<std::string>& set : AcceptedChannelSets()) {
            std::vector<std::string> sorted = set;
            std::sort(sorted.begin(), sorted.end());
            // When the header holds A, B, G, R, this matches the sorted form of {R, G, B, A}, and
            // names_ takes the R, G, B, A order.
            if (sorted == names) {  // OpenEXR lists channels by name
                names_ = set;
                known = true;
            }
        }
        const Imath::Box2i window = header.dataWindow();
        // Computed in long long so that extreme window corners cannot overflow. For min.x = -10
        // and max.x = 9 the width is 20.
        const long long width = static_cast<long long>(window.max.x) - window.min.x + 1;
        const long long height = static_cast<long long>(window.max.y) - window.min.y + 1;
        if (!known || width < 1 || height < 1 || width > INT_MAX || height > INT_MAX) {
            return false;
        }
        // The data window's origin may be nonzero or negative, and row numbers in later reads use
        // these coordinates.
        layout_.x = window.min.x;
        layout_.y = window.min.y;
        layout_.width = static_cast<int>(width);
        layout_.height = static_cast<int>(height);
        layout_.channels = static_cast<int>(names_.size());
        layout_.channelNames = names_;
        layout_.floatingFormat = true;
        // As OpenImageIO states it: one format when every channel has it, else a type a channel.
        std::vector<bool> half;
        for (const std::string& name : names_) {
            half.push_back(header.channels().findChannel(name)->type == Imf::HALF);
        }
        // For R and G in half and B in float, half is {true, true, false}, so a false is found and
        // the channels are mixed. halfFormat is then false and halfChannels records each channel.
        const bool mixed = std::find(half.begin(), half.end(), !half.front()) != half.end();
        layout_.halfFormat = !mixed && half.front();
        if (mixed) {
            layout_.halfChannels = half;
        }
        if (header.hasTileDescription()) {
            // Tile sizes are only reported; ReadTiles still reads whole rows.
            layout_.tileWidth = static_cast<int>(header.tileDescription().xSize);
            layout_.tileHeight = static_cast<int>(header.tileDescription().ySize);
        }
        return true;
    }

    const ImageLayout& Layout() const override { return layout_; }

    bool ReadScanlines(int yBegin, int yEnd, int z, int channelBegin, int channelEnd,
                       PixelType type, void* data) override {
        if (z != 0 || type != PixelType::Float || channelBegin < 0 ||
            channelEnd > layout_.channels || channelBegin >= channelEnd || yBegin < layout_.y ||
            yEnd > layout_.y + layout_.height || yBegin >= yEnd) {
            error_ += "the direct EXR reader was asked for pixels it does not give\n";
            return false;
        }
        // With channels 0 to 3 and width 100, each pixel is 12 bytes and each row is 1200 bytes of
        // interleaved floats.
        const std::size_t pixelBytes =
            sizeof(float) * static_cast<std::size_t>(channelEnd - channelBegin);
        const std::size_t rowBytes = pixelBytes * static_cast<std::size_t>(layout_.width);
        try {
            Imf::FrameBuffer frame;
            for (int c = channelBegin; c < channelEnd; ++c) {
                char* first = static_cast<char*>(data) + sizeof(float) * (c - channelBegin);
                // Each channel's slice starts at its own float offset within the pixel. The slice
                // origin of (layout_.x, yBegin) makes data correspond to the first requested
                // pixel, and OpenEXR converts half samples to float.
                frame.insert(names_[c],
                             Imf::Slice::Make(Imf::FLOAT, first, Imath::V2i(layout_.x, yBegin),
                                              layout_.width, yEnd - yBegin, pixelBytes, rowBytes));
            }
            // The frame buffer is set again on every call, because each call can ask for different
            // rows, channels and destination.
            file_.setFrameBuffer(frame);
            file_.readPixels(yBegin, yEnd - 1);
            return true;
        } catch (const std::exception& e) {
            error_ += std::string(e.what()) + "\n";
            return false;
        }
    }

    bool ReadTiles(int xBegin, int xEnd, int yBegin, int yEnd, int zBegin, int zEnd,
                   int channelBegin, int channelEnd, PixelType type, void* data) override {
        // Only requests spanning the full data-window width at depth 0 are served, and these
        // become row reads.
        if (xBegin != layout_.x || xEnd != layout_.x + layout_.width || zBegin != 0 || zEnd != 1) {
            error_ += "the direct EXR reader reads whole rows only\n";
            return false;
        }
        return ReadScanlines(yBegin, yEnd, 0, channelBegin, channelEnd, type, data);
    }

    bool ReadImage(int channelBegin, int channelEnd, PixelType type, void* data) override {
        return ReadScanlines(layout_.y, layout_.y + layout_.height, 0, channelBegin, channelEnd,
                             type, data);
    }

    std::string StringAttribute(const std::string& name) const override {
        const auto* attribute = file_.header().findTypedAttribute<Imf::StringAttribute>(name);
        // Returns empty when the attribute is absent or is not a string.
        return attribute ? attribute->value() : std::string();
    }

    bool HasError() const override { return !error_.empty(); }

    // Hands back the gathered text and leaves error_ empty, so HasError becomes false again.
    std::string TakeError() override { return std::exchange(error_, {}); }

    // Nothing to release here; the OpenEXR file closes when the object is destroyed.
    void Close() override {}

  private:
    Imf::InputFile file_;
    ImageLayout layout_;
    std::vector<std::string> names_;
    std::string error_;
};

}  // namespace

std::unique_ptr<ImageInputFile> OpenExrDirectly(const fs::path& path) {
    // Only regular files: opening a named pipe to look at its first bytes would wait for a
    // writer; whatever else the path is, the library's road words it.
    std::error_code error;
    // The error_code overload keeps is_regular_file from throwing, so a path that cannot be
    // examined simply falls through to the library.
    if (!directExr || !fs::is_regular_file(path, error) || !StartsWithExrMagic(path)) {
        return nullptr;
    }
    try {
        auto input = std::make_unique<ExrInput>(path);
        if (input->Accept()) {
            return input;
        }
    } catch (const std::exception&) {
        // Damaged or unusual: the library reads it and says what is wrong.
    }
    return nullptr;
}

// A file taken by the direct reader returns before why is written. Otherwise why is set to empty
// on success and to the library's reason on failure.
std::unique_ptr<ImageInputFile> OpenImageInput(const fs::path& path, bool unassociatedAlpha,
                                               std::string* why) {
    if (auto input = OpenExrDirectly(path)) {
        return input;
    }
    std::string failure;
    ImageLibrary* library = LoadImageLibrary(&failure);
    std::unique_ptr<ImageInputFile> input =
        library ? library->Open(path.string(), unassociatedAlpha) : nullptr;
    if (library) {
        // Taking the library's global error also clears it, and it replaces any earlier failure
        // text.
        failure = library->TakeGlobalError();
    }
    if (why) {
        *why = input ? std::string() : failure;
    }
    return input;
}

void SetDirectExrReading(bool on) {
    directExr = on;
}

bool DirectExrReading() {
    return directExr;
}

}  // namespace hv
