// Writes the artwork the program ships beside it: toolbar strips, palette pictures, cursors,
// window pictures and the application icon. Run by the build; the output folder is the only
// argument.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "cursor_file.h"
#include "palette_art.h"
#include "toolbar_art.h"
#include "window_art.h"

namespace {

// Prints the failing path to stderr, so the caller only needs the bool.
bool Save(const QImage& image, const QString& path, const char* format) {
    if (!image.save(path, format)) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Created before any drawing, because the toolbar icons and the User palette render text with
    // fonts.
    QGuiApplication application(argc, argv);
    // The exit code is 2 for a wrong argument count, 1 for a failed write and 0 for success.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const char* folder : {"Cursors", "Spectra", "Artwork"}) {
        // The result of mkpath is not checked. A folder that cannot be made shows up later as a
        // failed save.
        out.mkpath(folder);
    }
    using hv::assets::Toolbar;
    // With &&, once a save fails none of the later pictures are drawn or saved.
    bool ok = Save(ToolbarArtwork(Toolbar::FileDisplay),
                   out.filePath("Artwork/ToolbarFileDisplay.png"), "PNG") &&
              Save(ToolbarArtwork(Toolbar::FiltersEffects),
                   out.filePath("Artwork/ToolbarFiltersEffects.png"), "PNG") &&
              Save(ToolbarArtwork(Toolbar::Solution), out.filePath("Artwork/ToolbarSolution.png"),
                   "PNG") &&
              Save(hv::assets::AboutArtwork(), out.filePath("Artwork/About.png"), "PNG") &&
              Save(hv::assets::CreditsArtwork(), out.filePath("Artwork/Credits.png"), "PNG") &&
              Save(hv::assets::ApplicationIcon(), out.filePath("Artwork/Halvane.png"), "PNG");
    for (const char* name : {"Spectrum", "Palette", "Clear", "Forest", "Grey", "User"}) {
        const QImage palette =
            hv::assets::PaletteArtwork(name).convertToFormat(QImage::Format_RGB888);
        ok = ok && Save(palette, out.filePath(QString("Spectra/%1.bmp").arg(name)), "BMP");
    }
    // The hotspot (16, 16) is the middle of a 32 x 32 cursor picture.
    ok = ok &&
         hv::assets::WriteCursorFile(out.filePath("Cursors/AddDelete.cur"),
                                     hv::assets::AddDeleteCursor(), QPoint(16, 16)) &&
         hv::assets::WriteCursorFile(out.filePath("Cursors/PinchBulge.cur"),
                                     hv::assets::PinchBulgeCursor(), QPoint(16, 16));
    return ok ? 0 : 1;
}
