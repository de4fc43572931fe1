/*
 * Converts pictures between rasters and Qt images, burns information labels into frames, and opens
 * written files in a viewer. The conversions end in a copy, so a result can outlive its source.
 * Opening goes through openInViewer, which prefers the function kept by setDocumentOpener and
 * otherwise asks the desktop. showDocument and showWrittenDocument share that path and differ in
 * what they return: a warning text or a filled closing.
 */
#include "export/exportcmd.h"

#include "traster.h"
#include "trop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>
#include <QProcess>
#include <QUrl>

namespace ExportCmd {

QImage rasterToImage(const TRaster32P &raster) {
  if (!raster || raster->isEmpty()) return QImage();
  // The wrapped image uses the raster's own memory, so without the copy it would dangle once the
  // raster is freed.
  return wrapAsQImage(raster).copy();
}

QPixmap rasterToPixmap(const TRaster32P &raster) {
  return QPixmap::fromImage(rasterToImage(raster));
}

QImage rasterImageToImage(const TRasterImageP &image) {
  if (!image) return QImage();
  const TRasterP source = image->getRaster();
  if (!source || source->isEmpty()) return QImage();
  // This is a cast, not a conversion: it gives null when the pixels are of another type, and only
  // then is a new 32-bit raster filled.
  TRaster32P raster(source);
  if (!raster) {
    raster = TRaster32P(source->getLx(), source->getLy());
    if (!TRop::convert(raster, source)) return QImage();
  }
  // Rasters are premultiplied: converting (not relabelling) keeps half-transparent colours right.
  return wrapAsQImage(raster).convertToFormat(QImage::Format_ARGB32);
}

TRaster32P imageToRaster(QImage image) {
  if (image.isNull()) return TRaster32P();
  if (image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const TRaster32P wrapped = TRaster32Factory::fromQImage(image);
  // A clone, so that the raster never shares the caller's image.
  return wrapped ? wrapped->clone() : TRaster32P();
}

TRaster32P pixmapToRaster(QPixmap pixmap) { return imageToRaster(pixmap.toImage()); }

QColor labelBoxColor() { return QColor(100, 100, 100, 140); }

namespace {

void drawLabel(QPainter *p, const QRect &box, const QPoint &baseline, const QString &text) {
  p->setPen(Qt::NoPen);
  p->setBrush(labelBoxColor());
  p->drawRect(box);
  p->setPen(Qt::white);
  p->drawText(baseline, text);
}

// A font sized in points has no pixel size: the size it has on the painter's device serves.
int pixelSizeOf(const QPainter *p) {
  const int px = p->font().pixelSize();
  return px > 0 ? px : QFontInfo(p->font()).pixelSize();
}

} // namespace

// Label 1 is measured and drawn first because the painter's font is then shrunk for the others. At
// the bottom of a 500 pixel high frame with a font height of 20, its margin is 4, its box starts
// at 476 and its baseline lies at 492. At the top the box starts at 4 and the baseline is 20.
void drawLabels(QPainter *painter, const QSize &frameSize, short position, const QString &text1,
                const QString &text2, const QString &text3, const QString &text4, bool show1,
                bool show2, bool show3, bool show4) {
  if (!painter) return;
  const int W = frameSize.width(), H = frameSize.height();
  const bool bottom = position == 0;
  const int B = bottom ? H : 0;
  if (show1) {
    const QFontMetrics fm = painter->fontMetrics();
    const int h0 = fm.height(), m = int(0.2 * h0);
    const int w1 = fm.horizontalAdvance(text1), x1 = (W - w1) >> 1;
    drawLabel(painter, QRect(x1 - m, bottom ? B - h0 - m : m, w1 + 2 * m, h0),
              QPoint(x1, bottom ? B - 2 * m : h0), text1);
  }
  QFont small = painter->font();
  // At least 1, as Qt accepts only pixel sizes above zero.
  small.setPixelSize(std::max(1, int(0.7 * pixelSizeOf(painter))));
  painter->setFont(small);
  const QFontMetrics fm = painter->fontMetrics();
  const int h = fm.height(), p = int(0.3 * h), q = int(0.25 * h);
  const int top = bottom ? B - h - q : q, base = bottom ? B - 2 * q : h;
  // Measured even when label 2 is hidden, because label 3 is placed from it and so keeps its
  // position either way.
  const int w2 = fm.horizontalAdvance(text2);
  if (show2) {
    const int x2 = W - w2 - h;
    drawLabel(painter, QRect(x2 - p, top, w2 + 2 * q, h), QPoint(x2, base), text2);
  }
  if (show3 && !text3.isEmpty()) {
    const int w3 = fm.horizontalAdvance(text3);
    // This makes the box of text 3 end exactly where that of text 2 begins. With W 1000, widths 60
    // and 80 for texts 2 and 3, h 20, q 5 and p 6, x2 is 920 and x3 is 830, so both edges fall at
    // 914.
    const int x3 = W - w2 - h - (w3 + 2 * q);
    drawLabel(painter, QRect(x3 - p, top, w3 + 2 * q, h), QPoint(x3, base), text3);
  }
  if (show4) {
    const int w4 = fm.horizontalAdvance(text4);
    drawLabel(painter, QRect(h - p, top, w4 + 2 * q, h), QPoint(h, base), text4);
  }
  painter->end();
}

namespace {

// No viewer when the desktop has no default application for the file's type: openUrl alone
// reports success on some desktops even when nothing opens.
bool systemOpener(const QString &path) {
  const QString mime = QMimeDatabase().mimeTypeForFile(path).name();
  QProcess query;
  query.start(QStringLiteral("xdg-mime"),
              {QStringLiteral("query"), QStringLiteral("default"), mime});
  // Only a normal exit with an empty answer counts as no viewer. If the query cannot start or
  // takes longer than five seconds, openUrl decides instead.
  if (query.waitForFinished(5000) && query.exitStatus() == QProcess::NormalExit &&
      query.readAllStandardOutput().trimmed().isEmpty())
    return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

DocumentOpener &opener() {
  static DocumentOpener o;
  return o;
}

// The context and the "WARNING" remark are part of the key by which Qt finds a translation, so
// they must match the translation files.
QString warningText(const char *text) {
  return QCoreApplication::translate("ExportCmd", text, "WARNING");
}

bool openInViewer(const QString &path) { return opener() ? opener()(path) : systemOpener(path); }

// What the user is told when no viewer takes a file of the path's type; empty for other types.
QString noViewerWarning(const QString &path) {
  const QString type = QFileInfo(path).suffix().toLower();
  if (type == QLatin1String("swf"))
    return warningText("It is not possible to display the generated animatic\nbecause a Flash "
                       "player was not found.");
  if (type == QLatin1String("mov") || type == QLatin1String("3gp"))
    return warningText("It is not possible to display the generated animatic\nbecause a "
                       "QuickTime player was not found.");
  if (type == QLatin1String("avi"))
    return warningText("It is not possible to display the generated animatic\nbecause an AVI "
                       "player was not found.");
  if (type == QLatin1String("pdf"))
    return warningText("It is not possible to display the generated document\nbecause a PDF "
                       "reader was not found.");
  return QString();
}

} // namespace

DocumentOpener setDocumentOpener(DocumentOpener o) {
  // The swap leaves the previous opener in the parameter, which is then returned, so a caller can
  // put it back later.
  std::swap(opener(), o);
  return o;
}

QString showDocument(const TFilePath &file) {
  const QString path = file.getQString();
  return openInViewer(path) ? QString() : noViewerWarning(path);
}

ExportClosing showWrittenDocument(const QString &path) {
  ExportClosing closing;
  closing.written = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  closing.shown = openInViewer(closing.written);
  // For a type without a warning of its own, such as "png", this stays empty and the closing tells
  // only where the file was written.
  if (!closing.shown) closing.noViewer = noViewerWarning(closing.written);
  return closing;
}

} // namespace ExportCmd
