/*
 * Encodes a map into an in-memory OpenEXR buffer through the loaded image library, then hands the
 * bytes to an atomic file write. Each failure becomes a status whose message names the file. The
 * encode has to succeed, and report no message, before anything is written to disk.
 */
#include "radiance/radiance_writer.h"

#include <new>
#include <string>
#include <vector>

#include "base/atomic_write.h"
#include "imaging/image_library_loader.h"

namespace hv {
namespace {

// Keeps the text before the first newline, or all of it when there is none, because npos as a
// length takes the rest.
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
        std::string missing;
        ImageLibrary* library = LoadImageLibrary(&missing);
        // When the library cannot be loaded, its reason arrives in `missing` and becomes the
        // message.
        if (!library)
            return Failed(file, missing);
        EncodeRequest request;
        request.format = "openexr";
        request.path = file.string();
        request.width = map.Width();
        request.height = map.Height();
        request.channels = 3;
        request.type = PixelType::Float;
        // The request points into the map's own values without copying them, so the map must stay
        // alive until Encode returns.
        request.pixels = map.Values().data();
        request.stringAttributes = {{"compression", "zip"}};
        std::vector<unsigned char> bytes;
        const EncodeOutcome outcome = library->Encode(request, bytes);
        if (!outcome.writerFound)
            return Failed(file, "no EXR writer (" + FirstLine(outcome.message) + ")");
        const std::string message = FirstLine(outcome.message);
        // Any message from the encoder counts as a failure, even when `written` is set.
        if (!outcome.written || !message.empty())
            return Failed(file, message.empty() ? "the image could not be encoded" : message);
        const std::string failure = WriteFileAtomically(
            file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return failure.empty() ? Status::Ok() : Status::Error(failure);
    } catch (const std::bad_alloc&) {
        return Failed(file, "not enough memory to encode the image");
    }
}

}  // namespace hv
