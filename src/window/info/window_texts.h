#pragma once

#include <QFont>
#include <QString>

namespace hv {

/// The font of the About and Credits texts: a small sans-serif face, so that the texts fit
/// their labels whatever the desktop's default font.
QFont InfoWindowFont();

/// The About window's text for the running `version`: name, what it is, version and date, and
/// the terms of use.
QString AboutText(const QString& version);

/// The Credits window's text: who made the program, who helped, and whose works it ships.
QString CreditsText();

}  // namespace hv
