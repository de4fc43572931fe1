/*
 * Draws new thumbnails on an exposure-sheet page with a rubber band, and moves or scales existing
 * ones. A press picks the object under the pointer, selects it if it is a thumbnail, and either
 * creates a drag tool for the handle hit or allows a band on empty ground. Drag events then go to
 * that drag tool or stretch the band at the camera's aspect ratio. The release pushes one undo
 * command for the whole gesture. Drag tools change the thumbnail live, so their commands skip the
 * first redo, whereas creation relies on it to insert the thumbnail.
 */
#include "xsheet/thumbnailtool.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/xsheetpagehandle.h"
#include "commands/undo.h"
#include "commands/vectorobjectselection.h"
#include "model/sketch.h"
#include "xsheet/xsheetviewer.h"

#include <QCoreApplication>
#include <QPainter>
#include <QUndoCommand>
#include <QUndoStack>

#include <cmath>

namespace {

// The area in which a band may start; the width also limits how far the band can reach to the
// right.
constexpr int DrawingWidth = 365;
constexpr int DrawingHeight = 1300;

// The fallback of 13 also keeps the divisions by the row height away from zero.
int rowHeight() {
  XSheetViewer *v = TApp::instance()->getXSheetViewer();
  return v && v->rowHeight > 0 ? v->rowHeight : 13;
}

QString undoText(const char *text) { return QCoreApplication::translate("QObject", text); }

// Takes ownership of the command; without a stack it is deleted without being run.
void push(QUndoCommand *command) {
  if (QUndoStack *stack = TApp::instance()->undoStack())
    Undo::push(command, stack);
  else
    delete command;
}

double diagonal(const QPoint &a, const QPoint &b) {
  return std::hypot(double(b.x() - a.x()), double(b.y() - a.y()));
}

// Holds counted references to the thumbnail and the page, so both outlive an undo that takes the
// thumbnail out of the sketch. The stored index puts it back at its old place in the order.
class UndoCreateThumb : public QUndoCommand {
public:
  UndoCreateThumb(XSheetThumb *thumb, int index, XSheetPage *page)
      : QUndoCommand(undoText("Thumbnail")), m_thumb(thumb), m_index(index), m_page(page) {}
  void redo() override {
    m_page->insertObject(m_index, m_thumb.getPointer());
    m_page->notifySketchModified();
  }
  void undo() override {
    m_page->removeObject(m_thumb.getPointer());
    m_page->notifySketchModified();
  }

private:
  TSmartPointerT<XSheetThumb> m_thumb;
  int m_index;
  TSmartPointerT<XSheetPage> m_page;
};

class UndoMoveThumb : public QUndoCommand {
public:
  UndoMoveThumb(XSheetThumb *thumb, double oldX, double newX, int oldFrame, int newFrame)
      : QUndoCommand(undoText("Move Thumbnail")), m_thumb(thumb), m_oldX(oldX), m_newX(newX),
        m_oldFrame(oldFrame), m_newFrame(newFrame) {}
  void redo() override {
    // The drag has already moved the thumbnail when the record is pushed.
    if (m_skipFirstRedo) {
      m_skipFirstRedo = false;
      return;
    }
    m_thumb->move(m_newX, m_newFrame);
    m_thumb->notifyThumbModified();
  }
  void undo() override {
    m_thumb->move(m_oldX, m_oldFrame);
    m_thumb->notifyThumbModified();
  }

private:
  TSmartPointerT<XSheetThumb> m_thumb;
  double m_oldX, m_newX;
  int m_oldFrame, m_newFrame;
  bool m_skipFirstRedo = true;
};

// The handle is kept with the heights because setRectHeight() needs it; undo and redo pass the
// same one the drag used.
class UndoScaleThumb : public QUndoCommand {
public:
  UndoScaleThumb(XSheetThumb *thumb, int oldHeight, int newHeight, int handle)
      : QUndoCommand(undoText("Scale Thumbnail")), m_thumb(thumb), m_oldHeight(oldHeight),
        m_newHeight(newHeight), m_handle(handle) {}
  void redo() override {
    if (m_skipFirstRedo) {
      m_skipFirstRedo = false;
      return;
    }
    m_thumb->setRectHeight(m_newHeight, m_handle);
    m_thumb->notifyThumbModified();
  }
  void undo() override {
    m_thumb->setRectHeight(m_oldHeight, m_handle);
    m_thumb->notifyThumbModified();
  }

private:
  TSmartPointerT<XSheetThumb> m_thumb;
  int m_oldHeight, m_newHeight, m_handle;
  bool m_skipFirstRedo = true;
};

// Moves freely sideways but in whole rows vertically. The start position is captured on
// construction, before any drag, and serves the undo record.
class MoveThumbDragTool : public ThumbDragTool {
public:
  explicit MoveThumbDragTool(XSheetThumb *thumb)
      : ThumbDragTool(thumb), m_startX(thumb->boundingRect().left()),
        m_startFrame(thumb->getFrame()), m_rowHeight(rowHeight()) {}
  void leftButtonDown(const TPointD &pos, const TMouseEvent &) override {
    m_lastPos = pos;
    m_lastSnappedY = snapThumbPoint(QPoint(int(pos.x), int(pos.y))).y();
  }
  void leftButtonDrag(const TPointD &pos, const TMouseEvent &) override {
    const QPoint s = snapThumbPoint(QPoint(int(pos.x), int(pos.y)));
    // With rows of 13 and a last snapped y of 26, a pointer at 45 snaps to 39 and moves one row.
    // At 51 it does not snap, and 12 / 13 truncates to no row.
    const int rows = int((s.y() - m_lastSnappedY) / m_rowHeight);
    m_thumb->translate(pos.x - m_lastPos.x, rows);
    m_lastPos = pos;
    // Updated only after a row step, so that small movements add up until they make a full row.
    if (rows != 0) m_lastSnappedY = s.y();
  }
  void leftButtonUp(const TPointD &, const TMouseEvent &) override {
    const double x = m_thumb->boundingRect().left();
    // A click without a net move leaves no undo step.
    if (x == m_startX && m_thumb->getFrame() == m_startFrame) return;
    m_thumb->updatePixmap();
    push(new UndoMoveThumb(m_thumb.getPointer(), m_startX, x, m_startFrame, m_thumb->getFrame()));
  }

private:
  TPointD m_lastPos;
  double m_lastSnappedY = 0;
  double m_startX;
  int m_startFrame;
  int m_rowHeight;
};

class ScaleThumbDragTool : public ThumbDragTool {
public:
  ScaleThumbDragTool(XSheetThumb *thumb, int handle)
      : ThumbDragTool(thumb), m_handle(handle), m_startHeight(thumb->getHeight()) {}
  void leftButtonDown(const TPointD &pos, const TMouseEvent &) override { m_startPos = pos; }
  void leftButtonDrag(const TPointD &pos, const TMouseEvent &) override {
    // Measured from the press rather than the last event, so rounding does not build up: height
    // 80, pressed at y 100 and now at 130, gives 110.
    m_thumb->setRectHeight(int(pos.y - m_startPos.y) + m_startHeight, m_handle);
  }
  void leftButtonUp(const TPointD &, const TMouseEvent &) override {
    if (m_thumb->getHeight() == m_startHeight) return;
    m_thumb->updatePixmap();
    push(new UndoScaleThumb(m_thumb.getPointer(), m_startHeight, m_thumb->getHeight(), m_handle));
  }

private:
  int m_handle;
  TPointD m_startPos;
  int m_startHeight;
};

} // namespace

// Pulls each coordinate back to the row multiple before it when that is at most 10 away. With rows
// of 13, 49 becomes 39 while 50 stays 50; it does not pull forward to the next multiple.
QPoint snapThumbPoint(const QPoint &p) {
  const int r = rowHeight();
  auto snap = [r](int c) {
    const int s = r * (c / r);
    return std::abs(s - c) <= 10 ? s : c;
  };
  return QPoint(snap(p.x()), snap(p.y()));
}

ThumbnailTool::ThumbnailTool()
    : TTool("ThumbnailTool"), m_selection(std::make_unique<VectorObjectSelection>()) {}

ThumbnailTool::~ThumbnailTool() = default;

int ThumbnailTool::getClickedTool(XSheetThumb *thumb, const TPointD &pos) {
  return thumb ? thumb->getClickedTool(QPointF(pos.x, pos.y)) : -1;
}

// Drops the drag tool as well as the current thumbnail, since both hold on to an object of the
// storyboard being left.
void ThumbnailTool::forgetStoryBoard() {
  m_dragTool.reset();
  m_currentThumb.reset();
}

// An index of -1, a missing sketch or an object of another type all end with an empty selection
// and no current thumbnail. The cast below relies on that type check.
void ThumbnailTool::select(int index) {
  m_selection->makeCurrent();
  m_selection->selectNone(false);
  Sketch *sketch = m_viewer ? m_viewer->getSketch() : nullptr;
  VectorObject *o = sketch && index >= 0 ? sketch->getVectorObject(index) : nullptr;
  if (!o || o->getType() != VectorObject::XSheetThumbType) {
    m_selection->selectNone(true);
    m_currentThumb.reset();
    return;
  }
  m_currentThumb = static_cast<XSheetThumb *>(o);
  m_selection->selectObject(index, sketch, true);
}

void ThumbnailTool::mouseMove(const TPointD &pos, const TMouseEvent &) {
  m_hoverHandle = getClickedTool(getCurrentThumb(), pos);
}

// Handle 0 is the one that moves and 1 to 3 scale, as in leftButtonDown(); no handle (-1) takes
// the default.
int ThumbnailTool::getCursorId() const {
  switch (m_hoverHandle) {
  case 0: return 2;
  case 1: return 5;
  case 2: return 7;
  case 3: return 6;
  default: return 12;
  }
}

// The height of the drag decides the width. With a = 1.5 and a start of (100, 50), an end y of 150
// gives (250, 150). An end y of 250 would give x 400, so x stops at 365 and y is worked back to
// 226.
QPoint lockBandAspect(const QPoint &start, const QPoint &end, double a) {
  const int x = int(start.x() + (end.y() - start.y()) * a);
  if (x <= DrawingWidth) return QPoint(x, end.y());
  return QPoint(DrawingWidth, int(start.y() + (DrawingWidth - start.x()) / a));
}

void ThumbnailTool::lockAspect() {
  m_bandEnd = lockBandAspect(m_bandStart, m_bandEnd,
                             TApp::instance()->getStoryBoardHandle()->getCameraAspectRatio());
}

void ThumbnailTool::leftButtonDown(const TPointD &pos, const TMouseEvent &e) {
  m_viewerCopy = m_viewer;
  if (!m_viewer) return;
  m_dragTool.reset();
  // The selection must know the sketch shown now before select() works on it.
  if (Sketch *sketch = m_viewer->getSketch()) m_selection->setSketch(sketch);
  m_bandStart = snapThumbPoint(QPoint(int(pos.x), int(pos.y)));
  m_bandEnd = m_bandStart;
  const int index = pick(TPoint(int(pos.x), int(pos.y)));
  select(index);
  // An object that is not a thumbnail also leaves the selection empty, so the index is tested too:
  // a band starts only where nothing was picked.
  m_bandAllowed = m_selection->isEmpty() && index == -1 &&
                  QRect(0, 0, DrawingWidth, DrawingHeight).contains(m_bandStart);
  if (m_selection->isEmpty() || !m_currentThumb) return;
  // Taken afresh, because the press may have just selected a thumbnail that the last hover test
  // did not cover.
  m_hoverHandle = getClickedTool(getCurrentThumb(), pos);
  if (m_hoverHandle == 0)
    m_dragTool = std::make_unique<MoveThumbDragTool>(getCurrentThumb());
  else if (m_hoverHandle >= 1 && m_hoverHandle <= 3)
    m_dragTool = std::make_unique<ScaleThumbDragTool>(getCurrentThumb(), m_hoverHandle);
  if (m_dragTool) m_dragTool->leftButtonDown(pos, e);
}

void ThumbnailTool::leftButtonDrag(const TPointD &pos, const TMouseEvent &e) {
  const QPoint old = m_bandEnd;
  m_bandEnd = QPoint(int(pos.x), int(pos.y));
  if (!m_dragTool) lockAspect();
  QRect oldArea;
  // Read before the drag tool changes the thumbnail, so that the repaint covers the place it
  // leaves as well as the new one.
  if (m_currentThumb) oldArea = m_currentThumb->boundingRect().toRect().adjusted(-12, -12, 12, 12);
  if (!m_dragTool) {
    m_bandVisible = m_bandAllowed;
    m_selection->selectNone(true);
    if (m_bandVisible && m_viewer)
      m_viewer->invalidate(
          (QRect(m_bandStart, old).normalized() | QRect(m_bandStart, m_bandEnd).normalized())
              .adjusted(-12, -12, 12, 12));
  } else if (m_currentThumb) {
    m_dragTool->leftButtonDrag(pos, e);
    if (m_viewer) m_viewer->invalidate(m_currentThumb->boundingRect().toRect() | oldArea);
  }
}

void ThumbnailTool::leftButtonUp(const TPointD &pos, const TMouseEvent &e) {
  m_bandVisible = false;
  m_bandEnd = QPoint(int(pos.x), int(pos.y));
  if (m_dragTool) {
    if (m_currentThumb) m_dragTool->leftButtonUp(pos, e);
    m_dragTool.reset();
    return;
  }
  if (m_bandEnd == m_bandStart || !m_bandAllowed) return;
  m_bandAllowed = false;
  lockAspect();
  // The same limit as in draw(): a band shown in red is dropped on release.
  if (diagonal(m_bandStart, m_bandEnd) <= 30) return;
  // Bands drawn upwards or to the left create nothing.
  if (m_bandEnd.x() < m_bandStart.x() || m_bandEnd.y() < m_bandStart.y()) return;
  XSheetPage *page = TApp::instance()->getXSheetPageHandle()->getPage();
  Sketch *sketch = m_viewer ? m_viewer->getSketch() : nullptr;
  // Only on the page shown: a panel's sketch keeps no thumbnail.
  if (!page || m_bandEnd.x() > page->getWidth() || !sketch || sketch != page->getSketch()) return;
  TSmartPointerT<XSheetThumb> thumb(new XSheetThumb(page));
  thumb->setRect(QRect(m_bandStart, m_bandEnd));
  // The count before insertion is the index the new thumbnail gets at the end of the sketch, which
  // is why select() can use it once the push has run.
  const int index = sketch->getVectorObjectCount();
  thumb->updatePixmap();
  push(new UndoCreateThumb(thumb.getPointer(), index, page));
  select(index);
  m_currentThumb = thumb;
}

void ThumbnailTool::draw(QPainter &p) {
  // Also hides a band without width or one pulled to the left, which the release would refuse.
  if (!m_bandVisible || m_bandStart.x() >= m_bandEnd.x()) return;
  p.setPen(QPen(diagonal(m_bandStart, m_bandEnd) > 30 ? Qt::blue : Qt::red, 2.0));
  p.setBrush(Qt::NoBrush);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.drawRect(QRect(m_bandStart, m_bandEnd));
  p.setRenderHint(QPainter::Antialiasing, false);
}
