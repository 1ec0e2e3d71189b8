// libFuzzer target for cursor files as the viewport tools load them: LoadCursorFile reads the
// file, checks its directory (ParseCursorDirectory) and lets Qt's icon reader decode the first
// image. Any bytes must give either no cursor or a cursor whose hotspot lies in its picture,
// without a crash, a sanitizer report, a hang or a large allocation; a directory that is
// accepted must describe images that lie inside the file. Qt runs as the system's library, on
// the offscreen platform.
// Seeds: fuzz/seeds/cursor. How to build and run: fuzz/README.md.

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "files/cursor_file.h"
#include "fuzz_input_file.h"
#include "window/viewport_tools/viewport_cursor.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // A cursor needs a pixmap, and a pixmap needs the GUI application; no screen is opened.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static auto* application = new QGuiApplication(*argc, *argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const hv::CursorDirectory directory =
        hv::ParseCursorDirectory(std::span<const std::uint8_t>(data, size));
    if (directory.ok()) {
        if (directory.entries.empty()) {
            std::abort();
        }
        for (const hv::CursorImageEntry& entry : directory.entries) {
            if (entry.width < 1 || entry.width > 256 || entry.height < 1 || entry.height > 256 ||
                entry.hotspotX < 0 || entry.hotspotX >= entry.width || entry.hotspotY < 0 ||
                entry.hotspotY >= entry.height ||
                std::uint64_t{entry.dataOffset} + entry.dataSize > size) {
                std::abort();
            }
        }
    } else if (directory.error.empty()) {
        std::abort();
    }

    const auto path = hv::fuzz::WriteInput(data, size, "Cursor.cur");
    const std::optional<QCursor> cursor = hv::LoadCursorFile(path);
    if (cursor) {
        if (!directory.ok()) {
            std::abort();  // a file whose directory is refused must never give a cursor
        }
        const QPoint hotspot = cursor->hotSpot();
        const QSize picture = cursor->pixmap().size();
        if (hotspot.x() < 0 || hotspot.y() < 0 || hotspot.x() >= picture.width() ||
            hotspot.y() >= picture.height()) {
            std::abort();
        }
    }
    return 0;
}
