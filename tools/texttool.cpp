/*
 * Creates, selects, moves and edits the text boxes of the sketch shown in a viewer. A press
 * selects the box under it and starts a MoveDragTool, whose release pushes the move as one undo
 * step. A press on empty drawing with nothing selected makes a new box on release and opens the
 * floating TextEdit on it, as a double click does for the selected box. The editor changes the box
 * directly, so the session fields keep the box, its sketch and its earlier HTML, from which
 * onEditorChanged builds the undo step.
 */
#include "tools/texttool.h"

#include "app/editingwindowhandle.h"
#include "app/tapp.h"
#include "commands/undo.h"
#include "model/sketch.h"
#include "model/textbox.h"
#include "tools/cursors.h"
#include "tools/textedit.h"
#include "tools/toolgeometry.h"

#include <QApplication>
#include <QCursor>
#include <QTextDocument>
#include <QUndoCommand>

#include <algorithm>

namespace {
// Step names are looked up in the "QObject" context, so their translations have to be filed there.
QString trTool(const char *text) { return QCoreApplication::translate("QObject", text); }

// Null passes through and other object types become null, so callers can hand over a lookup result
// and test once.
Text *asText(VectorObject *o) {
  return o && o->getType() == VectorObject::TextType ? static_cast<Text *>(o) : nullptr;
}

// A box's steps go on the history of the window showing its drawing, whichever window the
// desktop made current between the press and the step.
void pushOnBoxWindow(QUndoCommand *record, const Sketch *sketch) {
  Undo::push(record, TApp::instance()->getEditingWindowHandle()->historyShowing(sketch));
}

// The smart pointers keep the box and sketch alive while the step exists. This matters most for a
// box whose creation was undone, as the sketch no longer lists it.
class TextRecord : public QUndoCommand {
public:
  TextRecord(const char *text, Text *box, Sketch *sketch)
      : QUndoCommand(trTool(text)), m_text(box), m_sketch(sketch) {}

protected:
  void notify() {
    if (m_sketch) m_sketch->notifySketchModified();
  }
  TSmartPointerT<Text> m_text;
  TSmartPointerT<Sketch> m_sketch;
};

// The first redo, run by the push, is what puts the new box into the sketch; leftButtonUp only
// builds it.
class UndoCreateText final : public TextRecord {
public:
  UndoCreateText(Text *box, int index, Sketch *sketch)
      : TextRecord("Type", box, sketch), m_index(index) {}
  void redo() override {
    if (!m_text || !m_sketch) return;
    m_sketch->insertText(m_index, m_text.getPointer());
    notify();
  }
  void undo() override {
    if (!m_text || !m_sketch) return;
    m_sketch->removeText(m_text.getPointer());
    notify();
  }

private:
  int m_index;
};

// The box must be at its starting point when this is pushed, since the first redo applies the
// whole offset.
class UndoMoveText final : public TextRecord {
public:
  UndoMoveText(Text *box, const QPointF &offset, Sketch *sketch)
      : TextRecord("Move Text Box", box, sketch), m_offset(offset) {}
  void redo() override { apply(m_offset); }
  void undo() override { apply(-m_offset); }

private:
  void apply(const QPointF &d) {
    if (!m_text) return;
    m_text->move(d);
    notify();
  }
  QPointF m_offset;
};

// What one opening of the editor changed in a box. It is pushed at the first change, while the
// typing goes on, so the new content is taken when it is first undone; the editor has closed by
// then, since its keys never reach the application's shortcuts.
class UndoEditText final : public TextRecord {
public:
  UndoEditText(Text *box, Sketch *sketch, const QString &oldHtml)
      : TextRecord("Edit Text", box, sketch), m_old(oldHtml) {}
  void redo() override {
    // Pushing runs redo, but the typing is already in the box and m_new is still empty, so
    // applying it would wipe the text.
    if (m_first) {
      m_first = false;
      return;
    }
    set(m_new);
  }
  void undo() override {
    if (!m_text) return;
    // Say "a" is typed on to "abc". The step was pushed at the first added letter, yet the first
    // undo stores "abc" before going back to "a", so redo brings back all of the typing.
    if (!m_haveNew) {
      m_new = m_text->toHtml();
      m_haveNew = true;
    }
    set(m_old);
  }

private:
  void set(const QString &html) {
    if (!m_text) return;
    m_text->setHtml(html);
    notify();
  }
  QString m_old, m_new;
  bool m_first = true;
  bool m_haveNew = false;
};
} // namespace

// A press-drag-release on the selected text box.
class TextDragTool {
public:
  virtual ~TextDragTool() = default;
  virtual void leftButtonDown(const TPointD &p, const TMouseEvent &e) = 0;
  virtual void leftButtonDrag(const TPointD &p, const TMouseEvent &e) = 0;
  virtual void leftButtonUp(const TPointD &p, const TMouseEvent &e) = 0;
};

namespace {
// Moves the box live, each time by the distance from the last point, and sums those moves in
// m_offset for the undo step.
class MoveDragTool final : public TextDragTool {
public:
  MoveDragTool(Text *text, Sketch *sketch) : m_text(text), m_sketch(sketch) {}
  void leftButtonDown(const TPointD &p, const TMouseEvent &) override { m_last = toQt(p); }
  void leftButtonDrag(const TPointD &p, const TMouseEvent &) override {
    const QPointF d = toQt(p) - m_last;
    m_text->move(d);
    m_last = toQt(p);
    m_offset += d;
  }
  void leftButtonUp(const TPointD &, const TMouseEvent &) override {
    if (m_offset.x() == 0 && m_offset.y() == 0) return;
    // The box goes back to its start because the pushed step moves it again. A drag from (10, 10)
    // to (30, 15) has the offset (20, 5), which would otherwise be applied twice.
    m_text->move(-m_offset);
    pushOnBoxWindow(new UndoMoveText(m_text.getPointer(), m_offset, m_sketch.getPointer()),
                    m_sketch.getPointer());
  }

private:
  QPointF m_last, m_offset;
  TSmartPointerT<Text> m_text;
  TSmartPointerT<Sketch> m_sketch;
};
} // namespace

TextTool::TextTool() : TTool("TextTool") { resetTextEdit(); }

// Cutting the signals first keeps the editor from calling into a tool that is being destroyed.
// Closed editors still waiting for their deferred deletion are deleted here; those already gone
// read as null, and deleting null does nothing.
TextTool::~TextTool() {
  if (m_editor) m_editor->disconnect(this);
  for (const QPointer<TextEdit> &editor : m_closedEditors)
    delete editor.data();
}

int TextTool::getCursorId() const {
  if (m_overSelected) return ToolCursor::Move;
  if (m_createOnRelease) return ToolCursor::Brush;
  if (m_overOther) return ToolCursor::Select;
  return ToolCursor::TypeIn;
}

// The old editor may be the window being deactivated, or have its own event on the way (the
// tools change hands inside the desktop's activation, and Qt still sends it the deactivation):
// it closes and lets go of its box now, and is deleted once the events about it are delivered.
void TextTool::resetTextEdit() {
  // The session ends before the old editor is taken apart, so nothing that happens to its document
  // below can be recorded as typing.
  endSession();
  m_closedEditors.erase(std::remove_if(m_closedEditors.begin(), m_closedEditors.end(),
                                       [](const QPointer<TextEdit> &e) { return e.isNull(); }),
                        m_closedEditors.end());
  // Null on the first call, which comes from the constructor.
  if (m_editor) {
    m_editor->disconnect(this);
    m_editor->hide();
    m_editor->resetDocument();
    m_editor->deleteLater();
    m_closedEditors.emplace_back(m_editor.release());
  }
  // Without a parent the editor is a window of its own, so its position is in global coordinates,
  // as setBounds expects.
  m_editor = std::make_unique<TextEdit>(nullptr, false);
  m_editor->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  m_editor->hide();
  connect(m_editor.get(), &TextEdit::contentsChanged, this, &TextTool::onEditorChanged);
  connect(m_editor.get(), &TextEdit::closed, this, &TextTool::endSession);
}

bool TextTool::viewerShowsObjects() const {
  return m_viewerCopy && m_viewerCopy->showVectorObjects();
}

Sketch *TextTool::viewerSketch() const {
  return m_viewerCopy ? m_viewerCopy->getSketch() : nullptr;
}

Text *TextTool::selectedText() {
  Sketch *sketch = m_selection.getSketch();
  return sketch ? asText(sketch->getVectorObject(m_selection.getFirstIndex())) : nullptr;
}

// An index that is negative or not a text box ends with nothing selected; onActivate and
// onDeactivate pass -1 for this.
void TextTool::selectText(int index) {
  m_selection.makeCurrent();
  m_selection.selectNone(false);
  Sketch *sketch = viewerSketch();
  if (index < 0 || !sketch || !asText(sketch->getVectorObject(index)))
    m_selection.selectNone(true);
  else
    m_selection.selectObject(index, sketch, true);
}

void TextTool::onActivate() {
  selectText(-1);
  resetTextEdit();
  onEnter();
}

void TextTool::forgetStoryBoard() {
  m_dragTool.reset();
  endSession();
}

void TextTool::onDeactivate() {
  selectText(-1);
  resetTextEdit();
  if (!m_viewerCopy) return;
  // The box shows as after a click outside: its text, and no more the frame of its selection.
  m_viewerCopy->invalidateAll();
  if (!m_viewerCopy->showVectorObjects()) QApplication::restoreOverrideCursor();
}

// Qt stacks override cursors. The forbidden cursor set here for a viewer that hides vector objects
// stays until onLeave or onDeactivate restores the one below, so those test the same m_viewerCopy.
void TextTool::onEnter() {
  m_viewerCopy = m_viewer;
  if (!m_viewerCopy || m_viewerCopy->showVectorObjects())
    QApplication::restoreOverrideCursor();
  else
    QApplication::setOverrideCursor(QCursor(Qt::ForbiddenCursor));
}

void TextTool::onLeave() {
  if (m_viewerCopy && !m_viewerCopy->showVectorObjects()) QApplication::restoreOverrideCursor();
}

void TextTool::mouseMove(const TPointD &pos, const TMouseEvent &) {
  m_overOther = false;
  const int i = pick(TPoint(int(pos.x), int(pos.y)));
  if (!m_selection.isEmpty() && i == m_selection.getFirstIndex()) {
    m_overSelected = true;
    invalidate();
    return;
  }
  m_overSelected = false;
  Sketch *sketch = viewerSketch();
  if (sketch && asText(sketch->getVectorObject(i))) m_overOther = true;
}

void TextTool::leftButtonDown(const TPointD &pos, const TMouseEvent &e) {
  m_viewerCopy = m_viewer;
  if (!m_viewerCopy) return;
  Sketch *sketch = m_viewerCopy->getSketch();
  if (viewerShowsObjects() && sketch) m_selection.setSketch(sketch);
  int i = pick(TPoint(int(pos.x), int(pos.y)));
  // A press inside the camera's frame is a press on the drawing.
  if (sketch && sketch->isCamera(i)) i = -1;
  // Must be worked out before selectText changes the selection. With a box selected, a press on
  // empty drawing only deselects it; the next such press creates a new box.
  m_createOnRelease = m_selection.isEmpty() && i == -1;
  selectText(i);
  if (!sketch || !viewerShowsObjects()) return;
  if (Text *text = selectedText()) {
    m_dragTool = std::make_unique<MoveDragTool>(text, sketch);
    m_dragTool->leftButtonDown(pos, e);
  }
}

void TextTool::leftButtonDrag(const TPointD &pos, const TMouseEvent &e) {
  if (m_dragTool) m_dragTool->leftButtonDrag(pos, e);
  if (viewerShowsObjects()) m_viewerCopy->invalidateAll();
}

void TextTool::leftButtonUp(const TPointD &pos, const TMouseEvent &e) {
  if (m_dragTool) {
    m_dragTool->leftButtonUp(pos, e);
    m_dragTool.reset();
  }
  Sketch *sketch = viewerSketch();
  if (!m_createOnRelease || !viewerShowsObjects() || !sketch) return;
  auto *text = new Text();
  text->move(toQt(pos));
  // The current count is the index one past the last object, so the box is appended. The push
  // inserts it, which is why selectText can find it at this index afterwards.
  const int index = sketch->getVectorObjectCount();
  pushOnBoxWindow(new UndoCreateText(text, index, sketch), sketch);
  resetTextEdit();
  m_editor->resetDocument();
  showTextEdit(text);
  selectText(index);
}

void TextTool::leftButtonDoubleClick(const TPointD &pos, const TMouseEvent &) {
  if (!m_viewer) return;
  m_viewerCopy = m_viewer;
  Text *text = selectedText();
  if (text && m_selection.getSketch() == viewerSketch() && text->boundingRect().contains(toQt(pos)))
    showTextEdit(text);
}

void TextTool::showTextEdit(Text *text) {
  Sketch *sketch = viewerSketch();
  if (!text || !sketch || m_editor->isActiveWindow()) return;
  endSession();
  QTransform m = m_viewerCopy->getMatrix();
  // QTransform products apply the left factor first: the offset, then the viewer's matrix.
  if (sketch->isXSheetSketch()) m = m_viewerCopy->getOffsetMatrix() * m;
  const QPoint p = m.map(text->boundingRect().topLeft().toPoint());
  m_editor->move(m_viewerCopy->winToGlobal(p));
  const QSizeF docSize = text->getDocument()->size();
  // Only the width and height of this rectangle are used. A document of 100 by 40 at scale 2 gives
  // an editor of 200 by 80 pixels.
  const QRect mapped =
      m.mapRect(QRect(p, QSize(qRound(docSize.width()), qRound(docSize.height()))));
  m_editor->resize(mapped.width(), mapped.height());
  // Set before setBounds, which derives the scene rectangle from this scale.
  m_editor->setTransform(QTransform::fromScale(m.m11(), m.m11()));
  m_editor->setBounds(m_viewerCopy->visibleGlobalRect());
  m_editor->setText(text);
  // The session opens only after setText, so signals raised while the document is being attached
  // are not taken for typing.
  m_sessionText = text;
  m_sessionSketch = sketch;
  m_sessionHtml = text->toHtml();
  m_sessionOpen = true;
  m_sessionRecorded = false;
  m_editor->setFocus(Qt::PopupFocusReason);
  m_editor->selectText(false);
  m_editor->show();
  m_editor->activateWindow();
}

// The first change of an editing session records it; the rest of the session joins that step.
void TextTool::onEditorChanged() {
  if (!m_sessionOpen || m_sessionRecorded || !m_sessionText) return;
  // contentsChanged can also arrive with the content unchanged, which must not leave an empty
  // step.
  if (m_sessionText->toHtml() == m_sessionHtml) return;
  // Raised before the push, so a change signalled during it cannot record a second step.
  m_sessionRecorded = true;
  Sketch *sketch = m_sessionSketch.getPointer();
  pushOnBoxWindow(new UndoEditText(m_sessionText.getPointer(), sketch, m_sessionHtml), sketch);
}

// Can be called with no session open. An undo step already pushed is unaffected, as it holds its
// own references to the box and sketch.
void TextTool::endSession() {
  m_sessionOpen = false;
  m_sessionRecorded = false;
  m_sessionText.reset();
  m_sessionSketch.reset();
}
