#pragma once

#include "tfilepath.h"
#include "timage.h"

#include <QImage>
#include <QString>

// Writes rasters to picture files, the format taken from the suffix.
class TImageWriter {
public:
  // Writes a premultiplied 32-bit raster; the file holds straight alpha, top row first. PNG is
  // written at a fast compression level. The file is replaced only once the new one is complete.
  // On failure returns false and, when asked, the reason.
  static bool save(const TFilePath &path, const TRasterP &raster, QString *error = nullptr);
  static bool save(const TFilePath &path, const TImageP &image, QString *error = nullptr);
  // The file's bytes as save() would write them, in the format named ("png", "jpg"...).
  static bool encode(const TRasterP &raster, const QByteArray &format, QByteArray *bytes,
                     QString *error = nullptr);
};

// Reads picture files, the format taken from their content.
class TImageReader {
public:
  // The picture turned upright as its orientation tag says (a phone photo taken sideways comes
  // in standing). Pictures whose 32-bit raster would pass TRaster::MaxBytes are refused before
  // they are decoded. A null image and, when asked, the reason when the file cannot be read.
  static QImage load(const QString &path, QString *error = nullptr);
};

// Reads what a picture file says of itself without decoding its pixels.
class TLevelReader : public TSmartObject {
public:
  explicit TLevelReader(const TFilePath &path);
  // Width and height of the first frame; (0, 0) when the file is missing or unreadable.
  TDimension getImageSize() const { return m_size; }
  bool isValid() const { return m_size.lx > 0 && m_size.ly > 0; }

private:
  TDimension m_size;
};
using TLevelReaderP = TSmartPointerT<TLevelReader>;
