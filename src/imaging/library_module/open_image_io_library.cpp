// The image library module: the program's one way to OpenImageIO, loaded on first use.

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imagebufalgo.h>
#include <OpenImageIO/imageio.h>

#include <memory>
#include <string>
#include <vector>

#include "imaging/image_library.h"
#include "imaging/scanline_band.h"

namespace hv {
namespace {

// Any value other than UInt8 or UInt16 leaves the switch and becomes FLOAT, so Float and an
// out-of-range enum value read the same way.
OIIO::TypeDesc TypeOf(PixelType type) {
    switch (type) {
        case PixelType::UInt8:
            return OIIO::TypeDesc::UINT8;
        case PixelType::UInt16:
            return OIIO::TypeDesc::UINT16;
        case PixelType::Float:
            break;
    }
    return OIIO::TypeDesc::FLOAT;
}

// OpenImageIO leaves channelformats empty when every channel has spec.format, so floatingChannels
// and halfChannels then stay empty too, as ImageLayout promises; the one loop fills both, so they
// always have the same length.
ImageLayout LayoutOf(const OIIO::ImageSpec& spec) {
    ImageLayout layout;
    layout.x = spec.x;
    layout.y = spec.y;
    layout.z = spec.z;
    layout.width = spec.width;
    layout.height = spec.height;
    layout.depth = spec.depth;
    layout.channels = spec.nchannels;
    layout.tileWidth = spec.tile_width;
    layout.tileHeight = spec.tile_height;
    layout.deep = spec.deep;
    layout.floatingFormat = spec.format.is_floating_point();
    for (const OIIO::TypeDesc& format : spec.channelformats) {
        layout.floatingChannels.push_back(format.is_floating_point());
        layout.halfChannels.push_back(format == OIIO::TypeDesc::HALF);
    }
    layout.halfFormat = spec.format == OIIO::TypeDesc::HALF;
    layout.channelNames = spec.channelnames;
    return layout;
}

// Adapts an opened OpenImageIO input to ImageInputFile. Every read names subimage 0 and MIP level
// 0, so only the first image at full resolution is ever read, matching the layout taken at
// construction.
class LibraryInput final : public ImageInputFile {
  public:
    // input_ is declared before layout_, so it is moved in before LayoutOf reads its spec;
    // swapping the two fields would dereference an empty pointer. Open and Create pass only
    // non-null inputs.
    explicit LibraryInput(std::unique_ptr<OIIO::ImageInput> input)
        : input_(std::move(input)), layout_(LayoutOf(input_->spec())) {}

    const ImageLayout& Layout() const override { return layout_; }

    bool ReadScanlines(int yBegin, int yEnd, int z, int channelBegin, int channelEnd,
                       PixelType type, void* data) override {
        // A band of all the channels from the first goes around read_scanlines' scratch buffer
        // of 64 MB a call.
        if (channelBegin == 0 && z == layout_.z && yEnd > yBegin) {
            return ReadScanlineBand(*input_, yBegin, yEnd - yBegin, channelEnd, TypeOf(type), data,
                                    scratch_);
        }
        return input_->read_scanlines(0, 0, yBegin, yEnd, z, channelBegin, channelEnd, TypeOf(type),
                                      data);
    }

    bool ReadTiles(int xBegin, int xEnd, int yBegin, int yEnd, int zBegin, int zEnd,
                   int channelBegin, int channelEnd, PixelType type, void* data) override {
        return input_->read_tiles(0, 0, xBegin, xEnd, yBegin, yEnd, zBegin, zEnd, channelBegin,
                                  channelEnd, TypeOf(type), data);
    }

    bool ReadImage(int channelBegin, int channelEnd, PixelType type, void* data) override {
        return input_->read_image(0, 0, channelBegin, channelEnd, TypeOf(type), data);
    }

    std::string StringAttribute(const std::string& name) const override {
        return input_->spec().get_string_attribute(name);
    }

    bool HasError() const override { return input_->has_error(); }
    // OpenImageIO's geterror clears the message by default, which gives TakeError its
    // take-and-forget meaning.
    std::string TakeError() override { return input_->geterror(); }
    void Close() override { input_->close(); }

  private:
    std::unique_ptr<OIIO::ImageInput> input_;
    ImageLayout layout_;
    std::vector<unsigned char> scratch_;  ///< the file's own values of a band, to convert
};

// Wraps the caller's memory in an ImageBuf with origin (0, 0) and tightly packed strides, so an
// operation writes straight into the caller's pixels; the buffer must stay alive while the view is
// used.
OIIO::ImageBuf ViewOf(const PixelPlanes& planes) {
    const OIIO::ImageSpec spec(planes.width, planes.height, planes.channels, TypeOf(planes.type));
    return OIIO::ImageBuf(spec, planes.data);
}

// The pointer must hold at least three floats.
OIIO::cspan<float> Three(const float* values) {
    return OIIO::cspan<float>(values, 3);
}

class OpenImageIoLibrary final : public ImageLibrary {
  public:
    // A configuration is passed only when unassociated alpha is asked for; otherwise the reader
    // keeps its defaults. A null return leaves OpenImageIO's message in the per-thread global
    // error for TakeGlobalError.
    std::unique_ptr<ImageInputFile> Open(const std::string& path, bool unassociatedAlpha) override {
        OIIO::ImageSpec config;
        if (unassociatedAlpha) {
            config.attribute("oiio:UnassociatedAlpha", 1);
        }
        auto input = OIIO::ImageInput::open(path, unassociatedAlpha ? &config : nullptr);
        if (!input) {
            return nullptr;
        }
        return std::make_unique<LibraryInput>(std::move(input));
    }

    std::unique_ptr<ImageInputFile> Create(const std::string& path,
                                           bool unassociatedAlpha) override {
        OIIO::ImageSpec config;
        if (unassociatedAlpha) {
            config.attribute("oiio:UnassociatedAlpha", 1);
        }
        auto input = OIIO::ImageInput::create(path, true, unassociatedAlpha ? &config : nullptr);
        if (!input) {
            return nullptr;
        }
        return std::make_unique<LibraryInput>(std::move(input));
    }

    // create with do_open false picks the reader from the file name without opening the file, and
    // valid_file then checks the contents. Any message the probe holds is taken before the probe
    // is destroyed, so it does not linger.
    bool IsValidFile(const std::string& path) override {
        auto probe = OIIO::ImageInput::create(path, false);
        const bool recognised = probe && probe->valid_file(path);
        if (probe) {
            (void)probe->geterror();
        }
        return recognised;
    }

    std::string TakeGlobalError() override { return OIIO::geterror(); }

    // The in-memory stream writes into the caller's vector. When no writer exists for the format,
    // writerFound stays false and the message comes from the global error instead of a writer.
    EncodeOutcome Encode(const EncodeRequest& request, std::vector<unsigned char>& bytes) override {
        EncodeOutcome outcome;
        OIIO::Filesystem::IOVecOutput stream(bytes);
        auto output = OIIO::ImageOutput::create(request.format, &stream);
        if (!output) {
            outcome.message = OIIO::geterror();
            return outcome;
        }
        outcome.writerFound = true;
        OIIO::ImageSpec spec(request.width, request.height, request.channels, TypeOf(request.type));
        // Names are used only when there is exactly one per channel; any other count keeps the
        // writer's own names.
        if (request.channelNames.size() == static_cast<std::size_t>(request.channels)) {
            spec.channelnames = request.channelNames;
        }
        for (const auto& [name, value] : request.intAttributes) {
            spec.attribute(name, value);
        }
        // String attributes are set after int attributes, so a name given in both lists ends with
        // its string value.
        for (const auto& [name, value] : request.stringAttributes) {
            spec.attribute(name, value);
        }
        // A pixelBytes larger than the pixel lets the writer skip bytes. For example, 3 channels
        // of UInt8 with pixelBytes 4 write RGB from RGBA memory and skip each alpha byte.
        const OIIO::stride_t xStride =
            request.pixelBytes > 0 ? request.pixelBytes : OIIO::AutoStride;
        // The chain stops at the first failing step, so close runs only after a successful write.
        // The message is gathered in every case, so a written image may still carry warnings.
        outcome.written = output->open(request.path, spec) &&
                          output->write_image(TypeOf(request.type), request.pixels, xStride) &&
                          output->close();
        outcome.message = output->geterror();
        return outcome;
    }

    bool Mad(PixelPlanes image, const float* scale3, const float* offset3, int threads) override {
        OIIO::ImageBuf view = ViewOf(image);
        // The view is both source and destination, so the change happens in place; the empty ROI
        // means the whole image.
        return OIIO::ImageBufAlgo::mad(view, view, Three(scale3), Three(offset3), {}, threads);
    }

    bool Pow(PixelPlanes image, const float* exponents3, int threads) override {
        OIIO::ImageBuf view = ViewOf(image);
        return OIIO::ImageBufAlgo::pow(view, view, Three(exponents3), {}, threads);
    }

    bool Mul(PixelPlanes image, const float* factors3, int threads) override {
        OIIO::ImageBuf view = ViewOf(image);
        return OIIO::ImageBufAlgo::mul(view, view, Three(factors3), {}, threads);
    }

    bool Saturate(PixelPlanes image, float scale, int firstChannel, int threads) override {
        OIIO::ImageBuf view = ViewOf(image);
        return OIIO::ImageBufAlgo::saturate(view, view, scale, firstChannel, {}, threads);
    }

    bool ColorMap(PixelPlanes destination, PixelPlanes source, int sourceChannel, int knotCount,
                  int channels, const float* knots, int threads) override {
        OIIO::ImageBuf result = ViewOf(destination);
        const OIIO::ImageBuf view = ViewOf(source);
        // The knot span holds knotCount times channels floats (5 knots of 3 channels: 15); the
        // size_t cast keeps that product out of int.
        return OIIO::ImageBufAlgo::color_map(
            result, view, sourceChannel, knotCount, channels,
            OIIO::cspan<float>(knots, static_cast<std::size_t>(knotCount) * channels), {}, threads);
    }

    bool MedianFilter(PixelPlanes destination, PixelPlanes source, int width, int height,
                      int threads) override {
        OIIO::ImageBuf result = ViewOf(destination);
        const OIIO::ImageBuf view = ViewOf(source);
        return OIIO::ImageBufAlgo::median_filter(result, view, width, height, {}, threads);
    }

    bool CircularShift(PixelPlanes destination, PixelPlanes source, int xShift, int yShift,
                       int threads) override {
        OIIO::ImageBuf result = ViewOf(destination);
        const OIIO::ImageBuf view = ViewOf(source);
        // The planes are 2-D, so the z shift is 0.
        return OIIO::ImageBufAlgo::circular_shift(result, view, xShift, yShift, 0, {}, threads);
    }

    std::vector<std::uint64_t> Histogram(PixelPlanes image, int channel, int bins, float low,
                                         float high, int threads) override {
        const OIIO::ImageBuf view = ViewOf(image);
        // The false argument means pixels whose channels are all zero are counted too. The counts
        // are then widened into the interface's uint64_t.
        const std::vector<OIIO::imagesize_t> counts =
            OIIO::ImageBufAlgo::histogram(view, channel, bins, low, high, false, {}, threads);
        return std::vector<std::uint64_t>(counts.begin(), counts.end());
    }

    bool ContrastRemap(PixelPlanes image, const float* black3, const float* white3, float low,
                       float high, float sigmoidContrast, float sigmoidThreshold,
                       int threads) override {
        OIIO::ImageBuf view = ViewOf(image);
        return OIIO::ImageBufAlgo::contrast_remap(view, view, Three(black3), Three(white3), low,
                                                  high, sigmoidContrast, sigmoidThreshold, {},
                                                  threads);
    }
};

}  // namespace
}  // namespace hv

// The name is unmangled so that dlsym can find it by kImageLibraryEntryName. The function-local
// static is built once, even under concurrent first calls, and every matching caller gets the same
// object.
extern "C" __attribute__((visibility("default"))) hv::ImageLibrary* HalvaneImageLibrary(
    int version) {
    if (version != hv::kImageLibraryInterfaceVersion) {
        return nullptr;
    }
    static hv::OpenImageIoLibrary library;
    return &library;
}
