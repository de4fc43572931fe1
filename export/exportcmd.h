#pragma once

#include "export/exportclosing.h"
#include "tfilepath.h"
#include "timage.h"

#include <QImage>
#include <QPixmap>
#include <QString>

#include <functional>

class QPainter;

// Helpers the exporters and importers share.
//
// Our rasters keep their rows top first, as QImage does, so no conversion here mirrors rows:
// row 0 of a raster is row 0 of its image and the other way round.
namespace ExportCmd {

// The raster as a premultiplied ARGB32 image, a deep copy.
QImage rasterToImage(const TRaster32P &raster);
QPixmap rasterToPixmap(const TRaster32P &raster);
// The picture of a raster image as a straight-alpha ARGB32 QImage of the same size, not sharing
// memory with the raster. 8-bit grey and 64-bit rasters are converted. Null when the image holds
// no raster or one of another pixel type.
QImage rasterImageToImage(const TRasterImageP &image);
// A new raster owning a premultiplied copy of the image's pixels; an image of another format is
// converted first. Null for a null image.
TRaster32P imageToRaster(QImage image);
TRaster32P pixmapToRaster(QPixmap pixmap);

// The label box fill: grey 100, alpha 140.
QColor labelBoxColor();

// Burns the information labels into a frame of the given size: text 1 (time code) centred,
// text 2 (scene number) at the right, text 3 (episode code) left of it, text 4 (scene time code)
// at the left; along the bottom edge for position 0, the top one otherwise. Label 1 uses the
// painter's font, the others 70 % of its pixel size. The painter is ended on return.
void drawLabels(QPainter *painter, const QSize &frameSize, short position, const QString &text1,
                const QString &text2, const QString &text3, const QString &text4, bool show1,
                bool show2, bool show3, bool show4);

// Opens a file in the system's viewer. True when it was handed to one.
using DocumentOpener = std::function<bool(const QString &path)>;
// Replaces the opener (tests); an empty function puts the system's back. Returns the previous.
DocumentOpener setDocumentOpener(DocumentOpener opener);
// Opens the file; when no viewer takes it, returns the warning for the user that its type calls
// for ("swf", "mov", "3gp", "avi", "pdf"), else an empty text.
QString showDocument(const TFilePath &file);
// Opens a file an export has just written in the system's viewer. The export's closing: shown,
// or with the warning of showDocument when no viewer takes it.
ExportClosing showWrittenDocument(const QString &path);

} // namespace ExportCmd
