#pragma once

// The image library module's interface: what the program asks of OpenImageIO, in the program's
// own types. OpenImageIO and the 260 libraries it pulls in are mapped only when the module is
// loaded (image_library_loader.h), so that a run that reads only EXR files (read through
// OpenEXR directly) or no image at all never pays for them. Both sides are built from this one
// header by the same build; the module refuses another version of it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hv {

/// Raised whenever a declaration in this header changes its layout or meaning.
inline constexpr int kImageLibraryInterfaceVersion = 3;
/// The module's one exported function: `ImageLibrary* HalvaneImageLibrary(int version)`, which
/// gives null for a version it was not built with.
inline constexpr const char* kImageLibraryEntryName = "HalvaneImageLibrary";

/// The value type of pixels handed to or asked of the library.
enum class PixelType { UInt8, UInt16, Float };

/// Bytes per value of a pixel type.
inline std::size_t PixelTypeSize(PixelType type) {
    return type == PixelType::UInt8 ? 1 : type == PixelType::UInt16 ? 2 : 4;
}

/// What an opened file declares about its first image (OpenImageIO's ImageSpec, in part): the
/// data window's origin (x, y, z) and size, the channel count, the tile size (0 when the file
/// is stored in scanlines), whether the values are floating-point, as a whole and per channel, and
/// the channels' names in the file's order.
struct ImageLayout {
    int x = 0;
    int y = 0;
    int z = 0;
    int width = 0;
    int height = 0;
    int depth = 1;
    int channels = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    bool deep = false;
    bool floatingFormat = false;
    std::vector<bool> floatingChannels;     ///< empty when every channel has the format's type
    bool halfFormat = false;                ///< the format is a 16-bit half float
    std::vector<bool> halfChannels;         ///< as floatingChannels, for half floats
    std::vector<std::string> channelNames;  ///< one a channel; empty when the reader names none
};

/// The index of the channel named `name`, or -1 when the layout has none of that name.
inline int ChannelIndex(const ImageLayout& layout, const std::string& name) {
    for (std::size_t c = 0; c < layout.channelNames.size(); ++c) {
        if (layout.channelNames[c] == name) {
            return static_cast<int>(c);
        }
    }
    return -1;
}

/// Whether the first `channels` channels of a file hold floating-point values.
inline bool HoldsFloatingPoint(const ImageLayout& layout, int channels) {
    if (layout.floatingFormat) {
        return true;
    }
    for (int c = 0; c < channels && c < static_cast<int>(layout.floatingChannels.size()); ++c) {
        if (layout.floatingChannels[c]) {
            return true;
        }
    }
    return false;
}

/// One opened image file. Reads write the channels [channelBegin, channelEnd) of each pixel
/// tightly packed as `type`, rows of the data window in order. A failed read returns false and
/// leaves a message for TakeError; some readers also leave a message after a read that returned
/// true (a truncated JPEG), which counts as a failure too.
class ImageInputFile {
  public:
    virtual ~ImageInputFile() = default;
    virtual const ImageLayout& Layout() const = 0;
    /// Rows [yBegin, yEnd) of the data window (absolute y, as the layout gives it).
    virtual bool ReadScanlines(int yBegin, int yEnd, int z, int channelBegin, int channelEnd,
                               PixelType type, void* data) = 0;
    /// The tiles covering [xBegin, xEnd) x [yBegin, yEnd) x [zBegin, zEnd) of a tiled file.
    virtual bool ReadTiles(int xBegin, int xEnd, int yBegin, int yEnd, int zBegin, int zEnd,
                           int channelBegin, int channelEnd, PixelType type, void* data) = 0;
    /// The whole data window.
    virtual bool ReadImage(int channelBegin, int channelEnd, PixelType type, void* data) = 0;
    /// A text attribute of the file's header; empty when there is none.
    virtual std::string StringAttribute(const std::string& name) const = 0;
    virtual bool HasError() const = 0;
    /// The messages left since the last call, and forgets them.
    virtual std::string TakeError() = 0;
    virtual void Close() = 0;
};

/// Pixels in memory as the library's operations see them: `channels` values of `type` a pixel,
/// rows tightly packed. The memory stays the caller's.
struct PixelPlanes {
    void* data = nullptr;
    int width = 0;
    int height = 0;
    int channels = 0;
    PixelType type = PixelType::Float;
};

/// An image to encode into memory in a named format ("jpeg", "png", "tiff", "targa", "bmp",
/// "openexr"). `pixelBytes` is the distance between two pixels of `pixels` (0: tightly packed).
struct EncodeRequest {
    std::string format;
    std::string path;  ///< for the writer's messages only: nothing is written there
    int width = 0;
    int height = 0;
    int channels = 0;
    PixelType type = PixelType::UInt8;
    const void* pixels = nullptr;
    std::ptrdiff_t pixelBytes = 0;
    std::vector<std::pair<std::string, int>> intAttributes;
    std::vector<std::pair<std::string, std::string>> stringAttributes;
    /// One name a channel, in order; empty: the writer's own names (R, G, B, A).
    std::vector<std::string> channelNames;
};

/// The outcome of an encoding: whether the format has a writer at all, whether every step
/// succeeded, and the library's messages (which can run over several lines).
struct EncodeOutcome {
    bool writerFound = false;
    bool written = false;
    std::string message;
};

/// OpenImageIO as the program uses it. Every call may be made from any thread; the messages of
/// the library's global error state are per thread, as OpenImageIO keeps them.
class ImageLibrary {
  public:
    virtual ~ImageLibrary() = default;

    /// Opens a file by whichever reader takes it; null when none does (TakeGlobalError says
    /// why). `unassociatedAlpha`: colours as the file holds them, not premultiplied by alpha.
    virtual std::unique_ptr<ImageInputFile> Open(const std::string& path,
                                                 bool unassociatedAlpha) = 0;
    /// As Open, but by OpenImageIO's ImageInput::create, which tries every other reader when the
    /// one the file's name points to cannot open it (a PNG named .jpg).
    virtual std::unique_ptr<ImageInputFile> Create(const std::string& path,
                                                   bool unassociatedAlpha) = 0;
    /// Whether the reader the file's name points to recognises the file as its own.
    virtual bool IsValidFile(const std::string& path) = 0;
    /// The messages of failures that have no opened file to hold them, and forgets them.
    virtual std::string TakeGlobalError() = 0;

    /// Encodes an image into `bytes` (nothing reaches the disk).
    virtual EncodeOutcome Encode(const EncodeRequest& request,
                                 std::vector<unsigned char>& bytes) = 0;

    // The image operations of the filters (OpenImageIO's ImageBufAlgo, same names and
    // arguments); `threads` as ImageBufAlgo takes it. False when the operation fails.
    virtual bool Mad(PixelPlanes image, const float* scale3, const float* offset3, int threads) = 0;
    virtual bool Pow(PixelPlanes image, const float* exponents3, int threads) = 0;
    virtual bool Mul(PixelPlanes image, const float* factors3, int threads) = 0;
    virtual bool Saturate(PixelPlanes image, float scale, int firstChannel, int threads) = 0;
    virtual bool ColorMap(PixelPlanes destination, PixelPlanes source, int sourceChannel,
                          int knotCount, int channels, const float* knots, int threads) = 0;
    virtual bool MedianFilter(PixelPlanes destination, PixelPlanes source, int width, int height,
                              int threads) = 0;
    virtual bool CircularShift(PixelPlanes destination, PixelPlanes source, int xShift, int yShift,
                               int threads) = 0;
    /// `bins` counts of channel `channel`'s values in [low, high]; empty on failure.
    virtual std::vector<std::uint64_t> Histogram(PixelPlanes image, int channel, int bins,
                                                 float low, float high, int threads) = 0;
    virtual bool ContrastRemap(PixelPlanes image, const float* black3, const float* white3,
                               float low, float high, float sigmoidContrast, float sigmoidThreshold,
                               int threads) = 0;
};

}  // namespace hv
