/*
 * Draws a layout page and turns mouse, wheel, key and drop events into changes to its frames.
 * Pointer positions arrive in viewport pixels and pass through map into page units, where they are
 * hit-tested and, with the grid on, snapped. A left press on a frame creates a drag tool that
 * receives the later moves and is taken away before its release runs. Dropped items, new pictures
 * and typed text become undo commands, and the layout's layoutModified signal brings the repaint.
 * Text is edited in a separate window over the frame, and m_applyingText keeps undo from being
 * recorded as typing.
 */
#include "layout/pageviewer.h"

#include "layout/layoutitemdragtool.h"
#include "layout/layoutitemselection.h"
#include "layout/layoutitemundo.h"
#include "layout/printpreview.h"

#include "app/popuputils.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "commands/undo.h"
#include "model/palette.h"
#include "pagelayout/layoutitems.h"
#include "pagelayout/pagerenderer.h"
#include "pagelayout/pagesetup.h"
#include "pagelayout/printlayout.h"
#include "tools/cursors.h"
#include "tools/textedit.h"

#include "filedialogs.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include <cmath>
#include <utility>

namespace {

const char *const ItemMimeType = "item";

// A picture frame's picture, with the size it had: setting a picture sizes the frame to it.
class UndoChangePicture : public QUndoCommand {
public:
  UndoChangePicture(ImageItem *item, const QPixmap &pixmap, PrintLayout *layout)
      : m_item(item),
        m_layout(layout), m_old{item->getPixmap(), item->getWidth(), item->getHeight()},
        m_new{pixmap, double(pixmap.width()), double(pixmap.height())} {
    setText(QObject::tr("Change Picture"));
  }
  void redo() override { apply(m_new); }
  void undo() override { apply(m_old); }

private:
  struct State {
    QPixmap pixmap;
    double width, height;
  };
  // The picture goes in first because setting it resizes the frame; the saved size then overrides
  // that. A 300 x 200 picture shown at 150 x 100 comes back at 150 x 100 on undo.
  void apply(const State &s) {
    m_item->setPixmap(s.pixmap);
    m_item->setWidth(s.width);
    m_item->setHeight(s.height);
    if (m_layout) m_layout->notifyLayoutModified();
  }

  TSmartPointerT<ImageItem> m_item;
  TSmartPointerT<PrintLayout> m_layout;
  State m_old, m_new;
};

// A frame's text before and after the typing of one editing session in place, typed keys and
// formatting merged into one step. The typing itself was the first redo: it only marks the
// layout modified.
class UndoEditText : public QUndoCommand {
public:
  UndoEditText(PageViewer *viewer, LayoutItem *item, PrintLayout *layout, const QString &before,
               const QString &after, int session)
      : m_viewer(viewer), m_item(item), m_layout(layout), m_before(before), m_after(after),
        m_session(session) {
    setText(QObject::tr("Edit Text"));
  }
  int id() const override { return 0x7e47; }
  // QUndoStack offers only a command with the same id, which makes the cast valid. The first
  // m_before stays and only m_after moves on, so typing a, b and c leaves one step from the text
  // before a to the text after c.
  bool mergeWith(const QUndoCommand *other) override {
    const auto *next = static_cast<const UndoEditText *>(other);
    if (next->m_item.getPointer() != m_item.getPointer() || next->m_session != m_session)
      return false;
    m_after = next->m_after;
    return true;
  }
  // m_typed is true just for the run made by the push, when the document already holds the text;
  // writing it again there would replace the document under the user's cursor. Later redos write
  // m_after.
  void redo() override { std::exchange(m_typed, false) ? notify() : apply(m_after); }
  void undo() override { apply(m_before); }

private:
  void apply(const QString &html) {
    if (m_viewer)
      m_viewer->setItemText(m_item.getPointer(), html);
    else
      m_item->getDocument()->setHtml(html);
    notify();
  }
  void notify() { m_layout->notifyLayoutModified(); }

  QPointer<PageViewer> m_viewer;
  TSmartPointerT<LayoutItem> m_item;
  TSmartPointerT<PrintLayout> m_layout;
  QString m_before, m_after;
  int m_session;
  bool m_typed = true;
};

// "N" and a whole number of at least 1: the caption number; 0 otherwise.
int captionNumber(const QString &code) {
  if (code.size() < 2 || code[0] != QLatin1Char('N')) return 0;
  // isDigit also accepts digits of other scripts, hence the limit to ASCII. N12 gives 12, while N,
  // N0, N1a and a number too big for int give 0.
  for (int i = 1; i < code.size(); ++i)
    if (!code[i].isDigit() || code[i].unicode() > 127) return 0;
  bool ok = false;
  const int n = code.mid(1).toInt(&ok);
  return ok && n >= 1 ? n : 0;
}

LayoutItem *createFieldItem(const QString &code) {
  static const QList<QPair<QString, int>> fields = {
      {"PT", StoryBoardItem::PartialDuration}, {"TOT", StoryBoardItem::TotalDuration},
      {"PR", StoryBoardItem::Production},      {"TT", StoryBoardItem::Title},
      {"EP", StoryBoardItem::Episode},         {"EPC", StoryBoardItem::EpisodeCode}};
  for (const auto &f : fields)
    if (f.first == code) return new StoryBoardItem(f.second);
  static const QList<QPair<QString, LayoutItem::ObjectType>> bars = {
      {"PN", LayoutItem::PanelNumberType},
      {"BarNote1", LayoutItem::PanelNote1Type},
      {"BarNote2", LayoutItem::PanelNote2Type},
      {"TC", LayoutItem::PanelDurationType}};
  for (const auto &b : bars)
    if (b.first == code) return new PanelBarItem(b.second);
  return nullptr;
}

} // namespace

PageViewer::PageViewer(PrintPreview *editor)
    : QAbstractScrollArea(editor), m_editor(editor),
      m_selection(std::make_unique<LayoutItemSelection>(this)),
      m_pageSetup(std::make_unique<PageSetup>()),
      m_textEdit(std::make_unique<TextEdit>(nullptr, true)) {
  setStyleSheet(QStringLiteral("border: 0px;"));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setBackgroundRole(QPalette::Dark);
  viewport()->setAutoFillBackground(true);
  viewport()->setMouseTracking(true);
  setMouseTracking(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  m_textEdit->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  m_textEdit->hide();
  connect(m_textEdit.get(), &TextEdit::contentsChanged, this, &PageViewer::onTextEdited);
  connect(TApp::instance()->getToolHandle(), &ToolHandle::gestureEndRequested, this,
          &PageViewer::endDrag);
  auto *layout = new PrintLayout();
  setPrintLayout(layout);
  viewportSetup();
}

PageViewer::~PageViewer() {
  // A drag still open is dropped without its release, so it leaves no undo step, and the tool
  // handle is told the gesture is over while the layout is still held.
  setDragTool(nullptr);
  if (m_layout) m_layout->release();
}

QPrinter &PageViewer::printer() const { return m_pageSetup->printer(); }

// The viewer holds one reference to its layout. The drag tool and the selection let go of the old
// frames before that reference is released, and passing the same layout returns early, so it is
// not released and taken again. Null is accepted and leaves the viewer with no layout.
void PageViewer::setPrintLayout(PrintLayout *layout) {
  if (layout == m_layout) return;
  setDragTool(nullptr);
  m_selection->selectNone(false);
  if (m_layout) {
    disconnect(m_layout, nullptr, this, nullptr);
    m_layout->release();
  }
  m_layout = layout;
  if (!m_layout) return;
  m_layout->addRef();
  connect(m_layout, &PrintLayout::layoutModified, this, &PageViewer::onLayoutModified);
  viewport()->update();
}

void PageViewer::viewportSetup() {
  m_pageSetup->viewportSetup(m_layout);
  viewport()->update();
}

// The selection is left alone: a frame out for a moment inside a step stays selected, and one a
// step took out is let go of once the step is done; a layout read anew or reset empties it
// (PrintPreview::layoutReplaced).
void PageViewer::onLayoutModified() { viewport()->update(); }

void PageViewer::setViewMatrix(const QTransform &m) {
  m_viewMatrix = m;
  viewport()->update();
}

void PageViewer::setSnapToGrid(bool on) {
  m_snapToGrid = on;
  viewport()->update();
}

void PageViewer::setGridSize(int size) {
  // At least 1: snapPoint and snapValue divide by the size, and the grid loops in drawPageLayout
  // step by it and would not end at 0.
  m_gridSize = std::max(1, size);
  viewport()->update();
}

// --- Geometry

void PageViewer::pan(const QPoint &delta) {
  if (delta.isNull()) return;
  m_viewMatrix = m_viewMatrix * QTransform::fromTranslate(delta.x(), delta.y());
  viewport()->update();
}

// Refused, not clamped, outside 0.2 to 2.5.
void PageViewer::zoom(const QPoint &center, double factor) {
  if (factor == 1 || !(factor > 0)) return;
  const double z = factor * m_viewMatrix.m11();
  if (z < 0.2 || z > 2.5) return;
  // Moves the centre to the origin, scales there and moves back, so the page point under the
  // centre stays put on screen.
  m_viewMatrix = m_viewMatrix * QTransform::fromTranslate(-center.x(), -center.y()) *
                 QTransform::fromScale(factor, factor) *
                 QTransform::fromTranslate(center.x(), center.y());
  viewport()->update();
}

QPoint PageViewer::map(const QPoint &viewportPoint) const {
  return m_viewMatrix.inverted().map(QPointF(viewportPoint)).toPoint();
}

// Division truncates, so the candidate is the grid line on the side of zero, not the nearest one.
// With a grid of 50, 108 becomes 100 as it is within 10, 137 stays 137, and force turns 137 into
// 100.
void PageViewer::snapPoint(QPoint &p, bool force) const {
  auto snap = [this, force](int c) {
    const int candidate = m_gridSize * (c / m_gridSize);
    return force || std::abs(candidate - c) <= 10 ? candidate : c;
  };
  p = QPoint(snap(p.x()), snap(p.y()));
}

int PageViewer::snapValue(int v) const {
  const int s = m_gridSize * (v / m_gridSize);
  return s == 0 ? m_gridSize : s;
}

void PageViewer::snapItemPosAndSize(LayoutItem *item) const {
  item->setWidth(snapValue(qRound(item->getWidth())));
  item->setHeight(snapValue(qRound(item->getHeight())));
  // Read after the size is set, as the corner depends on both. With a grid of 50, a centre at 210,
  // 130 and a size already cut from 130 x 70 to 100 x 50, the corner at 160, 105 goes to 150, 100,
  // so the frame moves by -10, -5.
  const QPointF c = item->getCenter();
  const QPoint topLeft(qRound(c.x() - item->getWidth() / 2), qRound(c.y() - item->getHeight() / 2));
  QPoint snapped = topLeft;
  snapPoint(snapped, true);
  item->move(snapped - topLeft);
}

// Later frames are drawn on top, so the last one containing the point wins.
int PageViewer::posToItem(const QPoint &pagePoint) const {
  if (!m_layout) return -1;
  for (int i = m_layout->getItemCount() - 1; i >= 0; --i)
    if (m_layout->getItem(i)->getRect().contains(pagePoint)) return i;
  return -1;
}

// --- Drawing

void PageViewer::paintEvent(QPaintEvent *) {
  QPainter p(viewport());
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setTransform(m_viewMatrix);
  drawPageLayout(&p, true, true, true);
}

void PageViewer::drawPageLayout(QPainter *p, bool margins, bool grid, bool border) {
  const QSizeF paper = m_pageSetup->paperSize;
  p->setPen(border ? QPen(Qt::black) : QPen(Qt::NoPen));
  p->setBrush(Qt::white);
  p->drawRect(QRectF(QPointF(0, 0), paper));
  if (grid && m_snapToGrid) {
    p->setPen(grey200);
    const int w = int(paper.width()), h = int(paper.height());
    for (int x = 0; x < w; x += m_gridSize)
      p->drawLine(x, 0, x, h + 1);
    for (int y = 0; y < h; y += m_gridSize)
      p->drawLine(0, y, w + 1, y);
  }
  if (margins) {
    p->setBrush(Qt::NoBrush);
    p->setPen(QColor(0, 128, 255));
    p->drawRect(QRectF(m_pageSetup->pageTopLeft, m_pageSetup->pageSize));
  }
  if (!m_layout) return;
  for (LayoutItem *item : std::as_const(m_layout->m_items))
    item->draw(*p);
  if (!margins) return;
  for (int i : m_selection->getIndices())
    if (LayoutItem *item = m_layout->getItem(i)) item->drawTools(*p);
}

void PageViewer::drawPage(QPainter *p, int page, double scale) {
  if (m_layout) PageRenderer(m_layout).drawPage(p, page, scale);
}

// --- Mouse

void PageViewer::mousePressEvent(QMouseEvent *e) {
  const QPoint pos = e->position().toPoint();
  m_lastPos = pos;
  if (e->button() == Qt::MiddleButton) {
    m_panning = true;
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  m_panning = false;
  m_leftHeld = true;
  m_pressPos = pos;
  if (m_toolMode != EditMode) return;
  leftPress(map(pos), e->modifiers());
}

void PageViewer::leftPress(const QPoint &p, Qt::KeyboardModifiers modifiers) {
  QPoint sp = p;
  if (m_snapToGrid) snapPoint(sp, false);
  // Handles are tried first and with the raw pointer position, since a snapped one could miss
  // them; the tool itself starts at the snapped point.
  if (startScale(p, sp, modifiers)) return;
  const int i = posToItem(p);
  if (i < 0) {
    m_selection->selectNone(true);
    viewport()->update();
    return;
  }
  // Control toggles the frame. A plain press on a frame already selected keeps the whole
  // selection, so several frames can be dragged together; on another frame it replaces the
  // selection.
  if (modifiers & Qt::ControlModifier)
    m_selection->selectItem(i, m_layout, !m_selection->isItemSelected(i));
  else if (!m_selection->isItemSelected(i)) {
    m_selection->selectNone(false);
    m_selection->selectItem(i, m_layout, true);
  }
  m_selection->makeCurrent();
  setDragTool(LayoutItemDragTool::makeMoveItemTool(this, m_selection->selectedItems(false)));
  // The start must sit on the grid like the points mouseMoveEvent sends to a move tool, so that
  // frames move by whole cells: with a grid of 50, a press at 137 counts as 100 and a drag to 160
  // as 150, a move of 50.
  if (m_snapToGrid) snapPoint(sp, true);
  m_dragTool->setModifiers(modifiers);
  m_dragTool->onClick(sp);
  viewport()->update();
}

// A handle of the frame under the pointer, or else of the first selected frame, starts a scale.
bool PageViewer::startScale(const QPoint &p, const QPoint &sp, Qt::KeyboardModifiers modifiers) {
  if (m_selection->isEmpty() || !m_layout) return false;
  int index = posToItem(p);
  if (index < 0) index = m_selection->getFirstIndex();
  LayoutItem *item = m_layout->getItem(index);
  if (!item) return false;
  const int handle = item->getClickedTool(p);
  if (handle == -1) return false;
  m_selection->selectNone(false);
  m_selection->selectItem(index, m_layout, true);
  setDragTool(LayoutItemDragTool::makeScaleItemTool(this, item, handle));
  m_dragTool->setModifiers(modifiers);
  m_dragTool->onClick(sp);
  return true;
}

void PageViewer::mouseMoveEvent(QMouseEvent *e) {
  const QPoint pos = e->position().toPoint();
  if (m_panning) {
    // The view stands still while the text editor is open, because that window would not follow
    // the frame; m_lastPos still moves on, so no jump comes later.
    if (!textEditActive()) pan(pos - m_lastPos);
    m_lastPos = pos;
    return;
  }
  if (m_leftHeld) {
    QPoint p = map(pos);
    if (m_snapToGrid) snapPoint(p, m_dragTool && m_dragTool->isMoveTool());
    // Moving up 10 pixels gives exp(0.1), about 1.105, and down 10 about 0.905, so equal moves
    // cancel out. The zoom is about the press point, not the moving pointer.
    if (m_toolMode == ZoomMode) zoom(m_pressPos, std::exp(-(pos.y() - m_lastPos.y()) * 0.01));
    if (m_toolMode == HandMode) pan(pos - m_lastPos);
    m_lastPos = pos;
    if (m_dragTool) {
      if (!textEditActive()) {
        m_dragTool->setModifiers(e->modifiers());
        m_dragTool->onDrag(p);
        viewport()->update();
      }
      return;
    }
  }
  if (m_toolMode == EditMode) updateCursor(map(pos));
}

void PageViewer::updateCursor(const QPoint &p) {
  static const int handleCursors[] = {
      ToolCursor::Scale,  ToolCursor::ReverseScale, ToolCursor::Scale,  ToolCursor::ReverseScale,
      ToolCursor::ScaleH, ToolCursor::ScaleV,       ToolCursor::ScaleH, ToolCursor::ScaleV};
  const int i = posToItem(p);
  int id = ToolCursor::Select;
  if (i >= 0) {
    const int handle = m_layout->getItem(i)->getClickedTool(p);
    if (handle >= 1 && handle <= 8)
      id = handleCursors[handle - 1];
    else if (m_selection->isItemSelected(i))
      id = ToolCursor::Move;
  }
  if (id == m_cursorId) return;
  m_cursorId = id;
  setToolCursor(viewport(), id);
}

void PageViewer::mouseReleaseEvent(QMouseEvent *e) {
  m_panning = false;
  if (m_dragTool) m_dragTool->setModifiers(e->modifiers());
  finishDrag(e->position().toPoint());
}

// Ends the drag at the last known pointer position when there is no release event to take one
// from, so the gesture is finished like a normal one and not thrown away.
void PageViewer::endDrag() { finishDrag(m_lastPos); }

// Null just drops the current tool, without calling its onRelease. The old tool is taken first, so
// the tool handle hears the end of one gesture before the start of the next.
void PageViewer::setDragTool(LayoutItemDragTool *tool) {
  takeDragTool(); // one still open is dropped
  m_dragTool.reset(tool);
  if (tool) TApp::instance()->getToolHandle()->setGestureUnderWay(this, true);
}

std::unique_ptr<LayoutItemDragTool> PageViewer::takeDragTool() {
  std::unique_ptr<LayoutItemDragTool> tool = std::move(m_dragTool);
  if (tool) TApp::instance()->getToolHandle()->setGestureUnderWay(this, false);
  return tool;
}

void PageViewer::finishDrag(const QPoint &pos) {
  m_leftHeld = false;
  // Taken first: whatever its step sets off finds no drag left to end.
  const std::unique_ptr<LayoutItemDragTool> tool = takeDragTool();
  if (!tool) return;
  QPoint p = map(pos);
  if (m_snapToGrid) snapPoint(p, false);
  tool->onRelease(p);
  viewport()->update();
}

void PageViewer::mouseDoubleClickEvent(QMouseEvent *e) {
  if (e->button() != Qt::LeftButton || !m_layout) return;
  LayoutItem *item = m_layout->getItem(posToItem(map(e->position().toPoint())));
  if (!item) return;
  const int type = item->getType();
  // This type check is what makes the cast to ImageItem in changePicture valid. The range below
  // relies on the enum order: a type placed between its two ends gets the text editor.
  if (type == LayoutItem::PictureType)
    changePicture(item);
  else if (type >= LayoutItem::StoryBoardFieldType && type <= LayoutItem::PanelDurationType)
    showTextEdit(item);
}

// One undo step; a file that does not decode is told and changes nothing.
void PageViewer::changePicture(LayoutItem *item) {
  TApp *app = TApp::instance();
  const QString path = FileDialogs::getOpenFileName(
      this, tr("Import Image"), TApp::startFolder(app->getImportImagesPath()),
      tr("Images (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff)"));
  if (path.isEmpty()) return;
  app->setImportImagesPath(QFileInfo(path).absolutePath());
  QPixmap pixmap;
  if (!pixmap.load(path)) {
    PopupUtils::warning(this,
                        tr("Cannot read the picture %1.").arg(QDir::toNativeSeparators(path)));
    return;
  }
  Undo::push(new UndoChangePicture(static_cast<ImageItem *>(item), pixmap, m_layout));
}

void PageViewer::wheelEvent(QWheelEvent *e) {
  if (m_textEdit->isVisible()) return;
  zoom(e->position().toPoint(), std::exp(e->angleDelta().y() * 0.001));
}

void PageViewer::resizeEvent(QResizeEvent *e) { QAbstractScrollArea::resizeEvent(e); }

// --- Text editing in place

bool PageViewer::textEditActive() const { return m_textEdit->isVisible(); }

void PageViewer::showTextEdit(LayoutItem *item) {
  if (!item || (m_textEdit->isVisible() && m_textEdit->isActiveWindow())) return;
  const double s = m_viewMatrix.m11();
  const QRectF r = item->getRect();
  // The editor is a top-level window, so the frame's corner goes from page units to viewport
  // pixels and on to screen coordinates. At scale 2 a 300 x 40 frame gets a 600 x 80 window, and
  // the text is scaled alike.
  const QPoint topLeft = m_viewMatrix.map(r.topLeft()).toPoint();
  m_textEdit->move(viewport()->mapToGlobal(topLeft));
  m_textEdit->resize(qRound(r.width() * s), qRound(r.height() * s));
  m_textEdit->setTransform(QTransform::fromScale(s, s));
  m_textEdit->setLayoutItem(item);
  m_editedText = item->getText();
  // A new session number keeps this typing from merging into the undo step of an earlier opening
  // of the same frame.
  ++m_editSession;
  m_textEdit->setFocus();
  m_textEdit->selectText(true);
  m_textEdit->show();
  m_textEdit->activateWindow();
}

// What the user types or formats in the editor is an undoable change of the layout. The editor
// follows its last frame also while hidden, when only undo and the canvas change the text.
void PageViewer::onTextEdited() {
  LayoutItem *item = m_textEdit->getLayoutItem();
  if (m_applyingText || !m_textEdit->isVisible() || !item || !m_layout ||
      m_layout->getItemIndex(item) < 0)
    return;
  const QString html = item->getText();
  if (html == m_editedText) return;
  // std::exchange hands over the old text and stores the new one, so the next change starts from
  // here: ab typed on to abc gives before ab, after abc.
  Undo::push(new UndoEditText(this, item, m_layout, std::exchange(m_editedText, html), html,
                              m_editSession));
}

void PageViewer::setItemText(LayoutItem *item, const QString &html) {
  if (!item || !item->getDocument()) return;
  // While the flag is set onTextEdited records nothing, so undo and redo add no step of their own.
  // The former value is put back, so a nested call does not clear it early.
  const bool wasApplying = std::exchange(m_applyingText, true);
  item->getDocument()->setHtml(html);
  m_applyingText = wasApplying;
  // Typing after an undo is a step of its own.
  if (item == m_textEdit->getLayoutItem()) {
    // Read back from the frame, as the document may write its HTML differently from the html
    // passed in; onTextEdited compares against this form.
    m_editedText = item->getText();
    ++m_editSession;
  }
}

void PageViewer::focusInEvent(QFocusEvent *e) {
  m_textEdit->hide();
  QAbstractScrollArea::focusInEvent(e);
}

void PageViewer::hideEvent(QHideEvent *e) {
  m_textEdit->hide();
  QAbstractScrollArea::hideEvent(e);
}

// A tool key held down switches back when released (the editor window decides).
bool PageViewer::event(QEvent *e) {
  if (m_editor) {
    const QEvent::Type t = e->type();
    if ((t == QEvent::KeyPress || t == QEvent::ShortcutOverride) &&
        !static_cast<QKeyEvent *>(e)->isAutoRepeat()) {
      // ShortcutOverride comes before the key acts as a shortcut, so the current tool is stored
      // before the shortcut can change it. Repeats are skipped, as a held key would otherwise
      // store the tool it has just switched to.
      m_editor->storeTool();
    } else if (t == QEvent::KeyRelease && !static_cast<QKeyEvent *>(e)->isAutoRepeat()) {
      QWidget *focus = QApplication::focusWidget();
      // A release while the focus is in another kind of widget does not restore the tool.
      if (!focus || focus->inherits("PageViewer")) m_editor->restoreTool();
    }
  }
  return QAbstractScrollArea::event(e);
}

// --- Drag and drop

QString PageViewer::readItemCode(const QMimeData *data) {
  if (!data || !data->hasFormat(ItemMimeType)) return QString();
  const QByteArray bytes = data->data(ItemMimeType);
  QDataStream in(bytes);
  QString code;
  in >> code;
  // The data must be exactly one QString; a cut-off stream or bytes left over give an empty code,
  // which the drag and drop handlers refuse.
  if (in.status() != QDataStream::Ok || !in.atEnd()) return QString();
  return code;
}

// Returns a new frame that is in no layout yet, or null for an unknown code and for PG when the
// layout already has a page item.
LayoutItem *PageViewer::createItem(const QString &code, const PrintLayout *layout) {
  if (code == QLatin1String("SK")) return new SketchItem();
  if (code == QLatin1String("SN")) return new SketchNoteItem();
  if (const int n = captionNumber(code)) {
    auto *note = new NoteItem();
    note->setNoteNumber(n);
    return note;
  }
  if (code == QLatin1String("PG"))
    return layout && layout->hasPageItem() ? nullptr : new PageItem();
  if (code == QLatin1String("Text")) return new TextItem();
  if (code == QLatin1String("Image")) return new ImageItem();
  return createFieldItem(code);
}

bool PageViewer::dropItem(const QString &code, const QPoint &pagePoint) {
  if (!m_layout) return false;
  LayoutItem *item = createItem(code, m_layout);
  if (!item) return false;
  item->setCenter(pagePoint);
  if (m_snapToGrid) snapItemPosAndSize(item);
  auto *record = new LayoutItemInsertUndo(item, m_layout->getItemCount(), m_layout, true);
  record->setText(tr("Drop Item"));
  Undo::push(record);
  return true;
}

void PageViewer::dragEnterEvent(QDragEnterEvent *e) {
  if (e->mimeData()->hasFormat(ItemMimeType)) e->acceptProposedAction();
}

void PageViewer::dragMoveEvent(QDragMoveEvent *e) {
  const QString code = readItemCode(e->mimeData());
  // The same PG rule as in createItem, applied early so the pointer shows the refusal during the
  // drag.
  if (!m_layout || code.isEmpty() || (code == QLatin1String("PG") && m_layout->hasPageItem())) {
    e->ignore();
    return;
  }
  e->acceptProposedAction();
}

void PageViewer::dropEvent(QDropEvent *e) {
  if (!m_layout) return;
  QPoint p = map(e->position().toPoint());
  if (m_snapToGrid) snapPoint(p, true);
  const QString code = readItemCode(e->mimeData());
  if (code.isEmpty()) {
    e->ignore();
    return;
  }
  e->acceptProposedAction();
  if (m_editor) m_editor->clearSelectionInItemView();
  dropItem(code, p);
}
