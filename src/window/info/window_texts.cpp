/*
 * Supplies the font shared by the About and Credits labels and their fixed texts. AboutText
 * splices the caller's version string into its fixed wording, and CreditsText takes no input.
 */
#include "window/info/window_texts.h"

namespace hv {

QFont InfoWindowFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    // The style hint lets Qt fall back to another sans-serif face when the named family is not
    // installed.
    font.setStyleHint(QFont::SansSerif);
    // A pixel size does not follow the screen's logical DPI the way a point size does, so the text
    // keeps fitting the labels' fixed pixel rectangles.
    font.setPixelSize(11);
    return font;
}

QString AboutText(const QString& version) {
    return QStringLiteral("Halvane\nLightdome generator for windows.\n\nVersion ") + version +
           QStringLiteral(
               ", 31-Jan-2004\n\n"
               "Free to use for any project, commercial or not. Provided as is, without "
               "warranty of any kind; the authors are not liable for any damage or loss "
               "arising from its use.");
}

QString CreditsText() {
    return QStringLiteral(
        "Halvane is written and kept up to date by the Halvane developers.\n\n"
        "Many thanks to everyone who sent suggestions and bug reports, and to the artists who "
        "tried the early versions on their own scenes.\n\n"
        "The environment images that come with Halvane are made from CC0 (public domain) HDR "
        "environments by Greg Zaal, published on HDRI Haven (now Poly Haven).");
}

}  // namespace hv
