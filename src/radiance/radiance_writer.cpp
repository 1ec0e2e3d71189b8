#include "radiance/radiance_writer.h"

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include <new>
#include <string>
#include <vector>

#include "base/atomic_write.h"

namespace hv {
namespace {

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

Status Failed(const std::filesystem::path& file, const std::string& why) {
    return Status::Error("Cannot save \"" + file.string() + "\": " + why + ".");
}

}  // namespace

Status WriteRadianceExr(const RadianceMap& map, const std::filesystem::path& file) {
    if (map.Empty())
        return Failed(file, "there is no radiance to write");
    try {
        std::vector<unsigned char> bytes;
        OIIO::Filesystem::IOVecOutput stream(bytes);
        auto output = OIIO::ImageOutput::create("openexr", &stream);
        if (!output)
            return Failed(file, "no EXR writer (" + FirstLine(OIIO::geterror()) + ")");
        OIIO::ImageSpec spec(map.Width(), map.Height(), 3, OIIO::TypeDesc::FLOAT);
        spec.attribute("compression", "zip");
        const bool written = output->open(file.string(), spec) &&
                             output->write_image(OIIO::TypeDesc::FLOAT, map.Values().data()) &&
                             output->close();
        const std::string message = FirstLine(output->geterror());
        if (!written || !message.empty())
            return Failed(file, message.empty() ? "the image could not be encoded" : message);
        output.reset();
        const std::string failure = WriteFileAtomically(
            file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return failure.empty() ? Status::Ok() : Status::Error(failure);
    } catch (const std::bad_alloc&) {
        return Failed(file, "not enough memory to encode the image");
    }
}

}  // namespace hv
