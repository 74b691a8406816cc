#pragma once

// Small helpers that the whole program calls.

#include <QImage>
#include <QString>

#include <optional>

class QColorSpace;
class QObject;

namespace tarvik {

class CommandRunner;

// A thumbnail of an image file whose longer side is at most `maxPixelSize`, turned as
// the file's orientation says. None for anything that is not a readable regular image file.
std::optional<QImage> fileThumbnailImage(const QString& path, int maxPixelSize);

// The colour space for extended-range drawing: X11 has no extended range, so sRGB.
const QColorSpace& extendedColorSpace();

// Starts the default application for text/calendar, without any file (a file would be
// imported as a duplicate). Nothing happens, and nothing is reported, without one.
void openCalendarSettings(CommandRunner& runner, QObject* context = nullptr);
void openCalendarSettings();

} // namespace tarvik
