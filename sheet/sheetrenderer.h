#pragma once

#include "model/modelservices.h"

#include <QPen>
#include <QRect>
#include <QString>
#include <QTransform>

class QPainter;
class XSheetPage;
namespace Larkmere {
class Scene;
class StoryBoard;
} // namespace Larkmere

// What the sheet of one page shows besides its drawing: which page of which scene, and the
// scene frames its rows cover.
struct SheetPageState {
  Larkmere::Scene *scene = nullptr;
  int pageNumber = 0;
  int pageCount = 0;
  QString sceneNumberText;
  QString episodeCodeText;
  int firstFrame = 0; // scene frame of row 0
  int endFrame = 100; // rows below endFrame - firstFrame lie past the scene's end
};

// Draws exposure-sheet pages as printed sheets (header, 100 frame rows, dialogue, camera column,
// the page's drawing and thumbnails) in page units. It knows no widget, so the page view and the
// PDF export share it; the state of the page a view shows is kept apart from the pages drawn for
// printing.
class SheetRenderer : public XSheetGeometry {
public:
  SheetRenderer();
  virtual ~SheetRenderer() = default;

  // Row height, ACTION width and the drawing's offset from the geometry below.
  void setupGeometry();

  // The state of a page; the scene number and episode code stay those of `previous` while there
  // is no current storyboard.
  SheetPageState stateFor(const XSheetPage *page, const SheetPageState &previous) const;

  // The sheet of a page state; rect in page units, an invalid one meaning the whole page.
  void drawCells(QPainter *painter, const QRect &rect, const SheetPageState &state) const;
  void drawCameraAndTransitions(QPainter *painter, Larkmere::Scene *scene, const QRect &rect,
                                const SheetPageState &state) const;
  // A whole page for printing at `scale` output pixels per page unit; touches no shown state.
  void drawPage(QPainter *painter, XSheetPage *page, double scale) const;

  // y of grid line r: 230 for r = 0.
  int getY(int r) const { return int(headerHeight + marginY) + rowHeight * (r - 2); }
  int top() const { return getY(0); }
  // The storyboard whose texts and dialogue the sheet shows: the one set, else the current one.
  Larkmere::StoryBoard *sheetStoryBoard() const;

  double pageWidth = 1122.24;
  double pageHeight = 1586.88;
  double innerWidth = 1090.56;
  double innerHeight = 1555.2;
  double marginX = 16.32;
  double marginY = 16.32;
  int headerHeight = 240;
  int actionWidth = 0;
  int markerInterval = 10;
  QPen blackPen;
  QPen greyPen;
  QTransform offsetMatrix; // page drawing pixels to page units
  Larkmere::StoryBoard *storyBoard = nullptr;

private:
  struct Area;
  Area areaOf(const QRect &rect) const;
  void drawDividers(QPainter *p, const Area &a) const;
  void drawDialogue(QPainter *p, const Area &a, const SheetPageState &s) const;
  void drawHeader(QPainter *p, const SheetPageState &s) const;
  void drawRows(QPainter *p, const Area &a, const SheetPageState &s) const;
  void drawColumnEdges(QPainter *p, const Area &a) const;
};
