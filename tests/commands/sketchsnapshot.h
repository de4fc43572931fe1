#pragma once

// Text dumps of sketches, layers and cameras, pixels included, for the layer and camera command
// tests: two dumps are equal exactly when the document data they cover is. The current layer
// index and the selected flags of camera boxes are view state and left out. Also what the pixel
// selection steps' tests compare: a layer's canvas with its exact placements, and a pixel
// selection whole.

#include "commands/pixmapselection.h"
#include "model/camera.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "model/xsheetpage.h"

#include <QCryptographicHash>
#include <QHash>
#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace snapshot {

inline QString num(double v) { return QString::number(v, 'g', 17); }
inline QString pt(const QPointF &p) { return num(p.x()) + ',' + num(p.y()); }

inline QString matrix(const QTransform &m) {
  return QStringList{num(m.m11()), num(m.m12()), num(m.m21()),
                     num(m.m22()), num(m.dx()),  num(m.dy())}
      .join(' ');
}

inline QString placement(const Placement &p) {
  return QStringLiteral("pos %1 centre %2 scale %3,%4 angle %5")
      .arg(pt(p.pos), pt(p.center), num(p.scaleX), num(p.scaleY), num(p.angle));
}

// A digest of the raster's pixels, row by row (views included).
inline QString pixels(const TRaster32P &r) {
  if (!r) return QStringLiteral("no raster");
  QCryptographicHash hash(QCryptographicHash::Md5);
  for (int y = 0; y < r->getLy(); ++y)
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(r->pixels(y)), r->getLx() * 4));
  return QStringLiteral("%1x%2 %3")
      .arg(r->getLx())
      .arg(r->getLy())
      .arg(QString::fromLatin1(hash.result().toHex()));
}

// Whether the layer's image is its whole canvas as it stands: its pixels where they lie. An
// exposure-sheet page's drawing is larger than the storyboard's canvas, which its layer still
// names: it is its canvas.
inline bool isWholeCanvas(const Layer *l, const QImage &image) {
  return l->getTopLeftCorner().isNull() && image.width() >= l->getCanvasSize().width() &&
         image.height() >= l->getCanvasSize().height() &&
         image.format() == QImage::Format_ARGB32_Premultiplied;
}

// The layer's pixels where they lie on its canvas, its placements aside: what is shown and
// saved of it.
inline QImage onCanvas(Layer *l) {
  const QImage image = l->getImage();
  if (isWholeCanvas(l, image)) return image.copy();
  const QRect lies(l->getTopLeftCorner(), image.size());
  const QRect canvas = QRect(QPoint(), l->getCanvasSize()) | lies;
  QImage out(canvas.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(lies.topLeft() - canvas.topLeft(), image);
  return out;
}

// A digest of the image's size and bytes: a fast hash, as an exposure-sheet page's drawing is
// dumped whole after every step of a long run.
inline QString imageDigest(const QImage &image) {
  const auto *bytes = reinterpret_cast<const char *>(image.constBits());
  return QStringLiteral("%1x%2 %3")
      .arg(image.width())
      .arg(image.height())
      .arg(quint64(qHashBits(bytes, image.sizeInBytes(), 1)), 16, 16, QLatin1Char('0'));
}

inline QString layerFlags(const Layer *l) {
  return QStringLiteral("bg %1 hidden %2 locked %3")
      .arg(l->isBackground())
      .arg(l->isHidden())
      .arg(l->isLocked());
}

inline QString layerTiming(const Layer *l) {
  return QStringLiteral("at %1 timing %2 %3 %4 %5 linear %6 curve %7")
      .arg(int(l->getCurrentMatrixPos()))
      .arg(l->startOffset)
      .arg(l->endOffset)
      .arg(l->easeIn)
      .arg(l->easeOut)
      .arg(l->hasLinearPath)
      .arg(pt(l->curveControlPoint));
}

inline QString layer(Layer *l) {
  const QRect b = l->getBBox();
  return QStringList{
      l->getName(),
      layerFlags(l),
      QStringLiteral("box %1,%2 %3x%4 whole %5")
          .arg(b.x())
          .arg(b.y())
          .arg(b.width())
          .arg(b.height())
          .arg(l->isEnlarged()),
      pixels(l->getRaster(true)),
      "start " + placement(l->getPlacement(Layer::StartMatrix)),
      "end " + placement(l->getPlacement(Layer::EndMatrix)),
      layerTiming(l),
  }
      .join(" | ");
}

// The layer as shown, whatever form it is kept in: its pixels where they lie on the canvas and
// where its two placements put them (to a millionth of a pixel), leaving out whether it is
// cropped and the pivot its box gave it.
inline QString shownLayer(Layer *l) {
  const auto at = [](const Placement &p) {
    const QTransform &m = p.getMatrix();
    QStringList out;
    for (double v : {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()})
      out << QString::number(v, 'f', 6);
    return out.join(' ');
  };
  const QImage image = l->getImage();
  return QStringList{
      l->getName(),
      layerFlags(l),
      imageDigest(isWholeCanvas(l, image) ? image : onCanvas(l)),
      "start " + at(l->getPlacement(Layer::StartMatrix)),
      "end " + at(l->getPlacement(Layer::EndMatrix)),
      layerTiming(l),
  }
      .join(" | ");
}

// A layer as a pixel step must give it back: its pixels where they lie on the canvas, whether it
// is kept cropped or not, and both placements exactly, pivot included (the pivot decides the
// path between them). The canvas is kept whole, so that a difference can tell where it lies.
struct LayerSeen {
  QString form;
  QImage canvas;

  bool operator==(const LayerSeen &o) const { return form == o.form && canvas == o.canvas; }
  bool operator!=(const LayerSeen &o) const { return !(*this == o); }
};

// The canvas shares the one given when the layer's pixels are still those: a run that dumps a
// large drawing after every step keeps one copy of it while it does not change.
inline LayerSeen layerSeen(Layer *l, const QImage &earlier = QImage()) {
  const QImage image = l->getImage();
  QImage canvas;
  if (isWholeCanvas(l, image)) {
    canvas = image == earlier ? earlier : image.copy();
  } else {
    canvas = onCanvas(l);
    if (canvas == earlier) canvas = earlier;
  }
  return {QStringList{
              l->getName(),
              layerFlags(l),
              "start " + placement(l->getPlacement(Layer::StartMatrix)),
              "end " + placement(l->getPlacement(Layer::EndMatrix)),
              layerTiming(l),
          }
              .join(" | "),
          canvas};
}

// Where two canvases differ: how many pixels, within which box, and at how many of them the
// first holds more ink (more opaque) or less than the second.
inline QString canvasDifference(const QImage &got, const QImage &want) {
  if (got.size() != want.size())
    return QStringLiteral("%1x%2 for %3x%4")
        .arg(got.width())
        .arg(got.height())
        .arg(want.width())
        .arg(want.height());
  int differing = 0, more = 0, less = 0;
  QRect box;
  for (int y = 0; y < got.height(); ++y) {
    const auto *a = reinterpret_cast<const QRgb *>(got.constScanLine(y));
    const auto *b = reinterpret_cast<const QRgb *>(want.constScanLine(y));
    for (int x = 0; x < got.width(); ++x) {
      if (a[x] == b[x]) continue;
      ++differing;
      box |= QRect(x, y, 1, 1);
      if (qAlpha(a[x]) > qAlpha(b[x])) ++more;
      if (qAlpha(a[x]) < qAlpha(b[x])) ++less;
    }
  }
  return QStringLiteral("%1 pixels differ in %2,%3 %4x%5 (%6 more opaque, %7 less)")
      .arg(differing)
      .arg(box.x())
      .arg(box.y())
      .arg(box.width())
      .arg(box.height())
      .arg(more)
      .arg(less);
}

// A pixel selection whole, where it lies included.
struct SelectionSeen {
  const Sketch *sketch = nullptr;
  const Layer *layer = nullptr;
  QList<QPainterPath> paths;
  QPointF center;
  QTransform transformation;
  QImage floating;

  SelectionSeen() = default;
  explicit SelectionSeen(const PixmapSelection &s)
      : sketch(s.getCurrentSketch()), layer(s.getCurrentLayer()), paths(s.selectedPaths()),
        center(s.getCenter()), transformation(s.getTranformation()),
        floating(
            s.getFloatingPixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied)) {}
  bool operator==(const SelectionSeen &o) const {
    return sketch == o.sketch && layer == o.layer && paths == o.paths && center == o.center &&
           transformation == o.transformation && floating == o.floating;
  }
  bool operator!=(const SelectionSeen &o) const { return !(*this == o); }
  bool isEmpty() const { return paths.isEmpty(); }
  bool isOutline() const { return !paths.isEmpty() && floating.isNull(); }
  QString text() const {
    if (isEmpty()) return QStringLiteral("empty");
    return QStringLiteral("%1 on %2 over %3, %4 areas, moved %5,%6")
        .arg(floating.isNull() ? "outline" : "floating")
        .arg(quintptr(sketch))
        .arg(quintptr(layer))
        .arg(paths.size())
        .arg(transformation.dx())
        .arg(transformation.dy());
  }
};

// The first line where two dumps differ, both ways.
inline QString firstDifference(const QString &got, const QString &want) {
  const QStringList a = got.split('\n'), b = want.split('\n');
  for (int i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) return QStringLiteral("line %1:\n  %2\nfor\n  %3").arg(i).arg(a[i], b[i]);
  return QStringLiteral("%1 lines for %2").arg(a.size()).arg(b.size());
}

inline QString camera(const Camera *c) {
  if (!c) return QStringLiteral("no camera");
  return QStringList{
      QStringLiteral("start %1 %2 %3 %4 %5")
          .arg(c->hasStart)
          .arg(pt(c->startPos), num(c->startScale), num(c->startAngle), c->startLabel),
      QStringLiteral("end %1 %2 %3 %4 %5")
          .arg(c->hasEnd)
          .arg(pt(c->endPos), num(c->endScale), num(c->endAngle), c->endLabel),
      QStringLiteral("timing %1 %2 %3 %4 linear %5 curve %6 links %7 %8")
          .arg(c->startOffset)
          .arg(c->endOffset)
          .arg(c->easeIn)
          .arg(c->easeOut)
          .arg(c->hasLinearPath)
          .arg(pt(c->curveControlPoint))
          .arg(c->startCameraLinked)
          .arg(c->endCameraLinked),
  }
      .join(" | ");
}

inline QString sketch(const Sketch *s, bool asShown = false) {
  if (!s) return QStringLiteral("no sketch");
  QStringList out{"view " + matrix(s->getMainMatrix()), "camera " + camera(s->getCamera()),
                  QStringLiteral("objects %1").arg(s->getVectorObjectCount())};
  for (int i = 0; i < s->getLayerCount(); ++i)
    out << QStringLiteral("layer %1: ").arg(i) +
               (asShown ? shownLayer(s->getLayer(i)) : layer(s->getLayer(i)));
  return out.join('\n');
}

// Every panel's sketch and sketch note, and every exposure-sheet page's drawing; with asShown,
// each layer as shown.
inline QString storyBoard(const Larkmere::StoryBoard *sb, bool asShown = false) {
  QStringList out;
  for (int i = 0; i < sb->getPanelCount(); ++i) {
    const Larkmere::Panel *p = sb->getPanel(i);
    out << QStringLiteral("panel %1").arg(i) << sketch(p->getSketch(), asShown);
    if (p->hasSketchNote()) out << "note" << sketch(p->getSketchNote(), asShown);
  }
  for (int s = 0; s < sb->getSceneCount(); ++s) {
    const Larkmere::Scene *scene = sb->getScene(s);
    for (int i = 0; i < scene->getXSheetPageCount(); ++i)
      out << QStringLiteral("page %1.%2").arg(s).arg(i)
          << sketch(scene->getXSheetPage(i)->getSketch(), asShown);
  }
  return out.join('\n');
}

} // namespace snapshot
