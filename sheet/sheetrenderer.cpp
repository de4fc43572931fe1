/*
 * Draws an exposure-sheet page with QPainter: the ruled form, dialogue, camera moves, transitions,
 * sketch and objects. drawPage works out a SheetPageState from the page and its scene, then paints
 * in layers from the white paper up to the thumbnails. drawCells draws the form and can be limited
 * to a rectangle, which areaOf turns into rows and clip edges; an invalid rectangle stands for the
 * whole page. Steps leave their pen and font on the painter and later ones rely on them, so the
 * order of calls counts.
 */
#include "sheet/sheetrenderer.h"

#include "model/camera.h"
#include "model/dialogue.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "model/transition.h"
#include "model/xsheetpage.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <vector>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("XSheetViewer", text); }

// One font for the whole sheet, sized before every use.
QFont &sheetFont(int pixelSize) {
  static QFont font(QStringLiteral("Helvetica"), 50);
  font.setPixelSize(pixelSize);
  return font;
}

QPen sheetPen(const QColor &color, double width) {
  return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

int textWidth(const QPainter *p, const QString &text) {
  return p->fontMetrics().horizontalAdvance(text);
}

// The text centred in a cell of the width starting at x.
void drawCentred(QPainter *p, double x, int cell, int y, const QString &text) {
  p->drawText(int((cell - textWidth(p, text)) * 0.5 + x), y, text);
}

void drawDialogueElement(QPainter *p, int x, int y, const DialogueElement &e, const QFont &phoneme,
                         const QFont &comment) {
  if (!e.phoneme.isEmpty()) {
    p->setFont(phoneme);
    p->drawText(x, y - 1, e.phoneme);
  }
  if (!e.comment.isEmpty()) {
    p->setFont(comment);
    p->drawText(x, y - 7, e.comment);
  }
}

} // namespace

struct SheetRenderer::Area {
  int firstRow = 0;
  int endRow = 0; // exclusive
  int gridBottom = 0;
  int rightClip = 0;
  bool whole = true;
  QRect rect;
};

SheetRenderer::SheetRenderer()
    : blackPen(sheetPen(Qt::black, 1.0)), greyPen(sheetPen(QColor(200, 200, 200), 1.0)) {
  setupGeometry();
}

// The offset uses the new rowHeight, so it comes last. Row heights are cut to whole units: 1000
// units for 144 frames give rows of 6, which fill 864. A change of framesPerPage or the sizes
// needs this to run again.
void SheetRenderer::setupGeometry() {
  actionWidth = int(0.35 * innerWidth);
  rowHeight = int((innerHeight - headerHeight) / framesPerPage);
  offsetMatrix = QTransform::fromTranslate(marginX, int(headerHeight + marginY - rowHeight));
}

Larkmere::StoryBoard *SheetRenderer::sheetStoryBoard() const {
  return storyBoard ? storyBoard : currentStoryBoard();
}

SheetPageState SheetRenderer::stateFor(const XSheetPage *page,
                                       const SheetPageState &previous) const {
  // Starting from the previous state keeps its scene number and episode code when there is no
  // current storyboard; the page and frame fields are set anew.
  SheetPageState s = previous;
  s.scene = page->getScene();
  int frames = s.scene ? s.scene->getFrameCount() : 0;
  s.pageNumber = page->getNumber();
  s.pageCount = (frames + framesPerPage - 1) / framesPerPage;
  if (Larkmere::StoryBoard *sb = currentStoryBoard()) {
    s.sceneNumberText = QString::number(sb->getSceneIndex(s.scene) + 1);
    s.episodeCodeText = sb->getEpisodeCode();
  }
  // Frames count from 0 within the scene, and endFrame is exclusive. With 144 per page and 200
  // frames, page 2 runs from 144 to 200 and so covers 56 rows.
  s.firstFrame = (s.pageNumber - 1) * framesPerPage;
  s.endFrame = std::min(s.firstFrame + framesPerPage, frames);
  return s;
}

SheetRenderer::Area SheetRenderer::areaOf(const QRect &rect) const {
  Area a;
  a.rect = rect;
  a.whole = !rect.isValid();
  if (a.whole) {
    a.endRow = framesPerPage;
    // One row more than framesPerPage, for the title row above the first frame.
    a.gridBottom = top() + (framesPerPage + 1) * rowHeight;
    a.rightClip = int(marginX + innerWidth);
    return a;
  }
  a.firstRow = (rect.top() - int(headerHeight + marginY)) / rowHeight;
  if (a.firstRow < 1) a.firstRow = 0;
  // One row more than the rows the area's bottom passes, so that a row cut by it is redrawn.
  a.endRow = std::min((rect.bottom() - headerHeight) / rowHeight + 1, framesPerPage);
  a.gridBottom = std::min(top() + (framesPerPage + 1) * rowHeight, rect.bottom());
  a.rightClip = rect.right();
  return a;
}

void SheetRenderer::drawCells(QPainter *p, const QRect &rect, const SheetPageState &s) const {
  Area a = areaOf(rect);
  const int x0 = actionWidth;
  const int bandTop = top() - 120;
  p->setPen(greyPen);
  // These split the dialogue block, x0 + 25 to x0 + 145, into three columns of 40. Above the grid
  // each line slants 60 across on its way 120 up.
  for (int x : {x0 + 65, x0 + 105}) {
    p->drawLine(x, top() + rowHeight, x, a.gridBottom);
    p->drawLine(x, top(), x + 60, bandTop);
  }
  drawDialogue(p, a, s);
  drawDividers(p, a);
  p->setPen(blackPen);
  const int right = int(int(pageWidth) + 1 - marginX);
  p->drawLine(int(marginX + 1.0), top(), right, top());
  p->drawLine(int(marginX + 1.0), top() + rowHeight, right, top() + rowHeight);
  drawHeader(p, s);
  // Sets no font of its own: the row numbers appear in the size 8 that drawHeader leaves, so the
  // header has to come first.
  drawRows(p, a, s);
  p->setPen(blackPen);
  p->drawLine(int(marginX + 60), bandTop, x0 + 60, bandTop);
  p->drawLine(x0 + 85, bandTop, x0 + 645, bandTop);
  drawColumnEdges(p, a);
}

void SheetRenderer::drawDialogue(QPainter *p, const Area &a, const SheetPageState &s) const {
  Larkmere::StoryBoard *sb = sheetStoryBoard();
  if (!sb || !s.scene) return;
  std::vector<std::pair<int, Dialogue *>> tracks;
  for (int t = 0; t < 3; ++t) {
    Dialogue *d = sb->getDialogue(t);
    if (d && !d->isEmpty() && actionWidth + 27 + 40 * t < a.rightClip) tracks.emplace_back(t, d);
  }
  if (tracks.empty()) return;
  // Copies, not references: sheetFont returns one shared font, so by reference both would end up
  // at size 5.
  QFont phoneme = sheetFont(6);
  QFont comment = sheetFont(5);
  p->setPen(blackPen);
  // Dialogue is indexed along the whole storyboard, so the scene's start is added. A start frame
  // of 50, page 2 and 144 per page give 50 + 144 + 1 = 195 for row 0.
  const int start = sb->getSceneStartFrame(s.scene) + (s.pageNumber - 1) * framesPerPage + 1;
  // Stopping at the scene's last row keeps the next scene's dialogue off this page.
  for (int r = a.firstRow; r < a.endRow && r < s.endFrame - s.firstFrame; ++r)
    for (auto &[t, d] : tracks)
      drawDialogueElement(p, actionWidth + 27 + 40 * t, getY(r + 2), d->getElement(start + r),
                          phoneme, comment);
}

void SheetRenderer::drawDividers(QPainter *p, const Area &a) const {
  p->setPen(greyPen);
  int x = actionWidth + 145;
  for (int i = 0; i < 10; ++i) {
    // Seven steps of 40 reach x0 + 425, then 70 passes over the black edge that drawColumnEdges
    // puts at x0 + 465 and lands on x0 + 495; two steps of 30 give x0 + 525 and x0 + 555.
    x += i < 7 ? 40 : (i == 7 ? 70 : 30);
    if (x > a.rightClip) break;
    p->drawLine(x, top(), x, a.gridBottom);
    p->drawLine(x, top(), x + 60, top() - 120);
  }
}

void SheetRenderer::drawHeader(QPainter *p, const SheetPageState &s) const {
  const int x0 = actionWidth;
  p->setPen(blackPen);
  p->drawRect(int(marginX + 10), int(marginY + 10), int(innerWidth - 20), 70);
  p->setFont(sheetFont(10));
  const int titleY = top() + rowHeight - 2;
  p->drawText(int((x0 - textWidth(p, tr("ACTION"))) * 0.5 + marginX), titleY, tr("ACTION"));
  drawCentred(p, x0 + 25, 120, titleY, tr("DIALOGUE"));
  drawCentred(p, x0 + 610, 120, titleY, tr("CAMERA"));
  for (int x : {int(innerWidth - 255), int(innerWidth - 555)})
    p->drawLine(x, int(marginY + 80), x, int(marginY + 10));
  p->drawLine(int(innerWidth - 555), int(marginY + 45), int(innerWidth - 255), int(marginY + 45));
  p->drawRect(int(innerWidth - 70), int(marginY + 15), 60, 60);
  p->drawEllipse(int(innerWidth - 150), int(marginY + 15), 60, 60);
  const QPoint apex(int(innerWidth - 200), int(marginY + 15));
  const QPoint left(int(innerWidth - 240), int(marginY + 75));
  const QPoint rightEnd(int(innerWidth - 160), int(marginY + 75));
  p->drawLine(left, rightEnd);
  p->drawLine(left, apex);
  p->drawLine(rightEnd, apex);
  const int numberY = int(marginY + 50);
  p->setFont(sheetFont(18));
  drawCentred(p, innerWidth - 70, 60, numberY,
              QString::number(s.pageNumber) + " / " + QString::number(s.pageCount));
  drawCentred(p, innerWidth - 150, 60, numberY, s.sceneNumberText);
  p->setFont(sheetFont(14));
  drawCentred(p, innerWidth - 230, 60, numberY, s.episodeCodeText);
  Larkmere::StoryBoard *sb = sheetStoryBoard();
  const char *labels[] = {"Production:", "Title:", "Episode:"};
  QString values[] = {sb ? sb->getProduction() : QString(), sb ? sb->getTitle() : QString(),
                      sb ? sb->getEpisode() : QString()};
  for (int i = 0; i < 3; ++i) {
    p->drawText(50, int(marginY + 30) + 20 * i, tr(labels[i]));
    p->drawText(130, int(marginY + 30) + 20 * i, values[i]);
  }
  p->setFont(sheetFont(8));
  const int labelY = int(marginY + 70);
  drawCentred(p, innerWidth - 70, 60, labelY, tr("PAGE"));
  drawCentred(p, innerWidth - 150, 60, labelY, tr("SCENE"));
  drawCentred(p, innerWidth - 230, 60, labelY, tr("EPISODE"));
}

void SheetRenderer::drawRows(QPainter *p, const Area &a, const SheetPageState &s) const {
  const int x0 = actionWidth;
  const int left = int(marginX + 1.0);
  const int right = int(int(pageWidth) + 1 - marginX);
  const int sceneRows = s.endFrame - s.firstFrame;
  for (int r = a.firstRow; r < a.endRow; ++r) {
    const int y = getY(r + 2);
    const bool inScene = r < sceneRows;
    // With an interval of 24, the 24th row is a marker and its left number is 0, the next row's 1.
    // An interval of 0 turns markers off and the left column counts on from 1.
    const bool marker = markerInterval > 0 && (r + 1) % markerInterval == 0;
    p->setPen(inScene && marker ? blackPen : greyPen);
    p->drawLine(left, y, right, y);
    p->setPen(inScene ? blackPen : greyPen);
    if (x0 < a.rightClip)
      drawCentred(p, x0, 25, y - 3,
                  QString::number(markerInterval > 0 ? (r + 1) % markerInterval : r + 1));
    if (x0 + 585 < a.rightClip)
      drawCentred(p, x0 + 585, 25, y - 3,
                  QString::number((s.pageNumber - 1) * framesPerPage + r + 1));
  }
  // A page filled by its scene gets no STOP line. The extra row is the title's: with 56 rows in
  // the scene the line lies 57 row heights below top().
  if (sceneRows < framesPerPage) {
    const int y = top() + (sceneRows + 1) * rowHeight;
    p->setPen(sheetPen(Qt::black, 2.0));
    p->drawLine(left, y, right, y);
    p->drawText(right - 25, y + 10, tr("STOP"));
  }
}

void SheetRenderer::drawColumnEdges(QPainter *p, const Area &a) const {
  const int x0 = actionWidth;
  p->setPen(blackPen);
  for (int x : {int(marginX), x0, x0 + 25, x0 + 145, x0 + 465, x0 + 585}) {
    if (x > a.rightClip) return;
    p->drawLine(x, top(), x, a.gridBottom);
    p->drawLine(x, top(), x + 60, top() - 120);
  }
  if (x0 + 610 > a.rightClip) return;
  const int right = int(int(pageWidth) + 1 - marginX);
  p->drawLine(x0 + 610, top(), x0 + 610, a.gridBottom);
  p->drawLine(right, top(), right, a.gridBottom);
}

namespace {

// The camera move of a panel: arcs two rows tall swinging right and left from zS down to zE,
// then straight on to yE.
QPainterPath cameraArcs(int xc, int zS, int zE, int yE, int rowHeight) {
  QPainterPath path(QPointF(xc, zS));
  int y = zS;
  // Each pass takes two rows and flips the swing. With rows of 10, zS 0, zE 50 and yE 70, arcs end
  // at 20 and 40, and the line goes from 40 to 70.
  for (int a = 10; y + 2 * rowHeight <= zE; a = -a, y += 2 * rowHeight)
    path.quadTo(xc + a, y + rowHeight, xc, y + 2 * rowHeight);
  if (y != yE) path.lineTo(xc, yE);
  return path;
}

// Lines from the point of a wedge to both ends of its open side.
void drawWedge(QPainter *p, int xc, int tipY, int openY, bool tipFirst) {
  if (tipFirst) {
    p->drawLine(xc, tipY, xc - 17, openY);
    p->drawLine(xc, tipY, xc + 17, openY);
  } else {
    p->drawLine(xc - 17, openY, xc, tipY);
    p->drawLine(xc + 17, openY, xc, tipY);
  }
}

} // namespace

void SheetRenderer::drawCameraAndTransitions(QPainter *p, Larkmere::Scene *scene, const QRect &rect,
                                             const SheetPageState &s) const {
  const int x0 = actionWidth;
  if (!scene || (rect.isValid() && rect.right() < x0 + 610)) return;
  const int row0 = int(headerHeight + marginY - rowHeight);
  int bottom = row0 + framesPerPage * rowHeight;
  if (rect.isValid()) bottom = std::min(bottom, rect.bottom());
  const int xc = x0 + 670;
  const int fh = p->fontMetrics().height();
  const QPen pen = p->pen();
  auto rowY = [&](int frame) { return row0 + (frame - s.firstFrame) * rowHeight; };
  int start = 0;
  for (int i = 0; i < scene->getPanelCount(); ++i) {
    Larkmere::Panel *panel = scene->getPanel(i);
    const int end = start + panel->getTime();
    const int panelStart = start;
    // Advanced before any continue, so that skipped panels still count towards where the later
    // ones start.
    start = end;
    if (end <= s.firstFrame) continue;
    if (panelStart > s.endFrame) break;
    Camera *camera = panel->getSketch() ? panel->getSketch()->getCamera() : nullptr;
    // Transitions are drawn further down in the same pass, so a panel without a camera shows none.
    if (!camera) continue;
    const int yS = std::max(rowY(panelStart), row0);
    const int yE = std::min(rowY(end), bottom);
    if (yS >= yE) continue;
    p->setPen(pen);
    // The marks of the panel before leave a black brush, which would fill the arcs.
    p->setBrush(Qt::NoBrush);
    if (!camera->hasEnd) {
      p->drawLine(xc, yS, xc, yE);
    } else {
      const int zS = std::max(rowY(panelStart + camera->startOffset), row0);
      const int zE = std::min(rowY(end - camera->endOffset), bottom);
      // The move starts below the drawn area, so only the straight stretch before it shows. On
      // page 1 with 144 rows, a panel over frames 100 to 200 with startOffset 60 and endOffset 0
      // has zS at row 160 and zE held at 144.
      if (zS > zE && zE == bottom) {
        p->drawLine(xc, yS, xc, bottom);
      } else {
        if (yS != zS) p->drawLine(xc, yS, xc, zS);
        // A move that ended on an earlier page has zE above zS; cameraArcs then adds no arc and
        // draws straight on to yE.
        p->drawPath(cameraArcs(xc, zS, zE, yE, rowHeight));
      }
    }
    p->setBrush(Qt::black);
    if (panelStart >= s.firstFrame) {
      p->drawEllipse(xc - 3, yS - 3, 6, 6);
      p->drawText(x0 + 677, yS + fh, camera->startLabel);
    }
    // An end cut off by the rectangle is not the panel's end, so no dot or label goes there.
    if (end <= s.endFrame && (!rect.isValid() || yE != rect.bottom())) {
      p->drawEllipse(xc - 3, yE - 3, 6, 6);
      if (camera->hasEnd) p->drawText(x0 + 677, yE - rowHeight + fh, camera->endLabel);
    }
    if (Transition *t = panel->getStartTransition(); t && panelStart >= s.firstFrame) {
      const int y = rowY(panelStart);
      // A wedge takes one row per slot: 8 slots at rows of 10 make 80. A fade-in or dissolve opens
      // downwards from the panel's first frame, a fade-out closes to a point.
      const int d = t->getLengthInSlot(true) * rowHeight;
      if (t->getType() == Transition::FadeInType || t->getType() == Transition::DissolveType)
        drawWedge(p, xc, y, y + d, true);
      else if (t->getType() == Transition::FadeOutType)
        drawWedge(p, xc, y + d, y, false);
    }
    // Here the wedge lies above the panel's end: a fade-out or dissolve narrows to a point there,
    // a fade-in widens towards it.
    if (Transition *t = panel->getEndTransition(); t && end <= s.endFrame) {
      const int y = rowY(end);
      const int d = t->getLengthInSlot(false) * rowHeight;
      if (t->getType() == Transition::FadeInType)
        drawWedge(p, xc, y - d, y, false);
      else if (t->getType() == Transition::FadeOutType || t->getType() == Transition::DissolveType)
        drawWedge(p, xc, y, y - d, true);
    }
  }
  p->setBrush(Qt::NoBrush);
}

void SheetRenderer::drawPage(QPainter *p, XSheetPage *page, double scale) const {
  if (!page) return;
  const SheetPageState s = stateFor(page, SheetPageState());
  QPen outline(Qt::black);
  // The paper is drawn before the painter is scaled, so its size is multiplied by hand; a cosmetic
  // pen keeps its width under any transform.
  outline.setCosmetic(true);
  p->setPen(outline);
  p->setBrush(Qt::white);
  p->drawRect(QRectF(0, 0, pageWidth * scale, pageHeight * scale));
  std::vector<XSheetThumb *> thumbs;
  p->save();
  p->scale(scale, scale);
  drawCells(p, QRect(), s);
  if (Sketch *sketch = page->getSketch())
    p->drawImage(QPoint(int(offsetMatrix.dx()), int(offsetMatrix.dy())), sketch->getCurrentImage());
  // Comes after drawCells, whose last pen and font it uses, and before the offset transform, since
  // its rows already include that offset.
  drawCameraAndTransitions(p, s.scene, QRect(), s);
  p->setTransform(offsetMatrix, true);
  for (int i = 0; i < page->getVectorObjectCount(); ++i) {
    VectorObject *o = page->getVectorObject(i);
    if (o && o->getType() == VectorObject::XSheetThumbType)
      thumbs.push_back(static_cast<XSheetThumb *>(o));
    else if (o)
      o->draw(*p, false);
  }
  p->restore();
  // Thumbnails come last, over the other objects, on the painter without the scale set above: they
  // are handed scale and offset instead.
  p->save();
  for (XSheetThumb *t : thumbs)
    t->drawScaledThumb(*p, scale, offsetMatrix.dx(), offsetMatrix.dy());
  p->restore();
}
