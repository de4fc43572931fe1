// Reading a 1920x1080 layered image: our reader's flattened picture and layer beside Qt's PNG
// decoder reading the same pixels, measured in the same run.

#include "benchutil.h"

#include "texception.h"
#include "tpsdparser.h"
#include "traster.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <vector>

namespace {
// A sketch-like picture: transparent, with a few hundred soft strokes.
QImage makePicture() {
  QImage img(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  paintSketchStrokes(img);
  return img;
}

void packBits(const uchar *in, int n, QByteArray &out) {
  int i = 0;
  while (i < n) {
    int j = i + 1;
    while (j < n && j - i < 128 && in[j] == in[i])
      ++j;
    if (j - i >= 2) {
      out.append(char(1 - (j - i))).append(char(in[i]));
      i = j;
      continue;
    }
    const int start = i;
    while (i < n && i - start < 128 && !(i + 2 < n && in[i] == in[i + 1] && in[i] == in[i + 2]))
      ++i;
    out.append(char(i - start - 1)).append(reinterpret_cast<const char *>(in + start), i - start);
  }
}

QByteArray be(quint32 v, int bytes) {
  QByteArray b;
  for (int k = bytes - 1; k >= 0; --k)
    b.append(char(v >> (8 * k)));
  return b;
}

// PackBits planes of R, G, B and A: the row lengths, then the rows.
QByteArray packedPlanes(const QImage &straight) {
  QByteArray counts, rows;
  const int shifts[] = {16, 8, 0, 24};
  std::vector<uchar> row(size_t(straight.width()));
  for (int shift : shifts)
    for (int y = 0; y < straight.height(); ++y) {
      const auto *px = reinterpret_cast<const quint32 *>(straight.constScanLine(y));
      for (int x = 0; x < straight.width(); ++x)
        row[x] = uchar(px[x] >> shift);
      const qsizetype before = rows.size();
      packBits(row.data(), straight.width(), rows);
      counts += be(quint32(rows.size() - before), 2);
    }
  return counts + rows;
}

// The flattened picture as a layered file stores it: each colour over white, which is its
// premultiplied colour plus 255 - matte; the matte itself as it is.
QImage overWhite(const QImage &premultiplied) {
  QImage out(premultiplied.size(), QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    const auto *in = reinterpret_cast<const QRgb *>(premultiplied.constScanLine(y));
    auto *px = reinterpret_cast<QRgb *>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const int white = 255 - qAlpha(in[x]);
      px[x] =
          qRgba(qRed(in[x]) + white, qGreen(in[x]) + white, qBlue(in[x]) + white, qAlpha(in[x]));
    }
  }
  return out;
}

// One layer covering the canvas with the picture's straight colours, and the flattened picture.
QByteArray makeDocument(const QImage &picture) {
  const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
  const int w = straight.width(), h = straight.height();
  const QByteArray planes = packedPlanes(straight);

  // Each layer channel holds its own row lengths; cut the four planes apart.
  QByteArray channels[4];
  qsizetype data = 4 * 2 * h;
  for (int c = 0; c < 4; ++c) {
    QByteArray counts = planes.mid(c * 2 * h, 2 * h), rows;
    for (int y = 0; y < h; ++y) {
      const int n = (uchar(counts[2 * y]) << 8) | uchar(counts[2 * y + 1]);
      rows += planes.mid(data, n);
      data += n;
    }
    channels[c] = be(1, 2) + counts + rows;
  }

  QByteArray record = be(0, 4) + be(0, 4) + be(quint32(h), 4) + be(quint32(w), 4) + be(4, 2);
  const int ids[] = {0, 1, 2, 0xffff};
  for (int c = 0; c < 4; ++c)
    record += be(quint32(ids[c]), 2) + be(quint32(channels[c].size()), 4);
  const QByteArray name = QByteArray("\x05strokes\0\0", 8); // padded to 4 bytes
  record += "8BIMnorm" + be(255, 1) + be(0, 1) + be(0, 1) + be(0, 1);
  record += be(quint32(4 + 4 + name.size()), 4) + be(0, 4) + be(0, 4) + name;
  QByteArray layerInfo = be(quint16(-1), 2) + record;
  for (const QByteArray &c : channels)
    layerInfo += c;
  if (layerInfo.size() % 2) layerInfo.append('\0');
  const QByteArray layerSection = be(quint32(layerInfo.size()), 4) + layerInfo + be(0, 4);

  return "8BPS" + be(1, 2) + QByteArray(6, 0) + be(4, 2) + be(quint32(h), 4) + be(quint32(w), 4) +
         be(8, 2) + be(3, 2) + be(0, 4) + be(0, 4) + be(quint32(layerSection.size()), 4) +
         layerSection + be(1, 2) + packedPlanes(overWhite(picture));
}

// The largest difference of one channel between two premultiplied pictures of one size.
int largestDifference(const QImage &a, const QImage &b) {
  if (a.size() != b.size()) return 256;
  int worst = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
    const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      for (int shift : {0, 8, 16, 24})
        worst =
            std::max(worst, std::abs(int((pa[x] >> shift) & 0xff) - int((pb[x] >> shift) & 0xff)));
  }
  return worst;
}

} // namespace

int main(int argc, char *argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTemporaryDir tmp;
  const QImage picture = makePicture();
  const QString psd = tmp.path() + "/picture.psd", png = tmp.path() + "/picture.png";
  QFile f(psd);
  if (!f.open(QIODevice::WriteOnly) || f.write(makeDocument(picture)) < 0 || !picture.save(png)) {
    std::printf("cannot write the test files\n");
    return 1;
  }
  f.close();
  const int runs = 9;

  try {
    // Compared as the program uses them, premultiplied: the flattened picture comes back
    // exactly, the layer's straight colours premultiplied again may move a channel by one.
    TPSDParser check{TFilePath(psd)};
    for (int layerId : {0, 1}) {
      TRasterImageP image;
      check.load(image, layerId);
      const int worst = largestDifference(picture, wrapAsQImage(TRaster32P(image->getRaster())));
      if (worst > 1)
        std::printf("the pixels of %s read back differ by up to %d\n",
                    layerId ? "the layer" : "the flattened picture", worst);
    }
  } catch (const TImageException &e) {
    std::printf("%s\n", qPrintable(e.getMessage()));
    return 1;
  }

  QImage sink;
  const double baseline = medianMs(
      [&] { sink = QImage(png).convertToFormat(QImage::Format_ARGB32_Premultiplied); }, runs);
  const double flat = medianMs(
      [&] {
        TPSDParser parser{TFilePath(psd)};
        TRasterImageP image;
        parser.load(image, 0);
      },
      runs);
  const double layer = medianMs(
      [&] {
        TPSDParser parser{TFilePath(psd)};
        TRasterImageP image;
        parser.load(image, 1);
      },
      runs);

  std::printf("Reading a 1920x1080 picture (median of %d)\n", runs);
  std::printf("  Qt PNG decode, premultiplied : %8.2f ms  %8lld bytes\n", baseline,
              QFileInfo(png).size());
  std::printf("  TPSDParser flattened picture : %8.2f ms  %8lld bytes\n", flat,
              QFileInfo(psd).size());
  std::printf("  TPSDParser layer             : %8.2f ms\n", layer);
  std::printf("  ratio flattened/baseline     : %8.2f\n", flat / baseline);
  return 0;
}
