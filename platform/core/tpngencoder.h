#pragma once

#include <QByteArray>
#include <QString>

class QImage;

// Layer pictures written as PNG quickly: the sub filter on every row and libdeflate's fast
// level compress the flat areas and soft strokes of a sketch about as well as libpng's defaults
// in a fraction of their time. Any PNG reader reads the result.
namespace TPngEncoder {
// Appends the PNG of a 32-bit image (premultiplied or not) to bytes; false with the reason when
// the encoder fails.
bool encode(const QImage &image, QByteArray *bytes, QString *error);
} // namespace TPngEncoder
