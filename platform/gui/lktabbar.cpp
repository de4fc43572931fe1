/*
 * Shows a row of tabs, each with an eye switch, a lock switch and a name, and an optional add
 * button after them. Positions are computed from the tab texts by tabRect(), so painting, hit
 * tests and the name editor share one geometry. A press works a switch or picks a tab and may
 * begin a drag, which the release reports without reordering the tabs. A double click opens an
 * editor over the name. Slots may refill the tabs while a signal is being handled, so indexes are
 * checked again after a rename.
 */
#include "lktabbar.h"

#include "lknameedit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
constexpr int TabHeight = 22;
constexpr int SwitchWidth = 16;
constexpr int Gap = 2;
constexpr int AddWidth = 22;

void drawEye(QPainter &p, const QRect &r, bool hidden) {
  QPainterPath eye;
  const QPointF c = QRectF(r).center();
  eye.moveTo(c.x() - 6, c.y());
  // A quadratic curve reaches half way to its control point, so each lid bulges 3 pixels, not 6.
  eye.quadTo(c.x(), c.y() - 6, c.x() + 6, c.y());
  eye.quadTo(c.x(), c.y() + 6, c.x() - 6, c.y());
  p.setPen(QPen(hidden ? QColor(150, 150, 150) : QColor(30, 30, 30), 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(eye);
  if (hidden)
    p.drawLine(QPointF(c.x() - 6, c.y() + 5), QPointF(c.x() + 6, c.y() - 5));
  else
    p.setBrush(QColor(30, 30, 30)), p.drawEllipse(c, 2, 2);
}

void drawLock(QPainter &p, const QRect &r, bool locked) {
  const QPointF c = QRectF(r).center();
  p.setPen(QPen(locked ? QColor(30, 30, 30) : QColor(150, 150, 150), 1.2));
  p.setBrush(locked ? QColor(30, 30, 30) : Qt::NoBrush);
  p.drawRect(QRectF(c.x() - 4, c.y() - 1, 8, 6));
  p.setBrush(Qt::NoBrush);
  // An open lock lifts its shackle.
  p.drawArc(QRectF(c.x() - 3, c.y() - (locked ? 6 : 8), 6, 8), 0, 180 * 16);
}
} // namespace

LkTabBar::LkTabBar(QWidget *parent) : QWidget(parent) {
  setFixedHeight(TabHeight);
  setMouseTracking(false);
}

void LkTabBar::clear() {
  // The owner refills the tabs after a change of its data: a name being typed goes to it first.
  finishRename();
  // Deleted later rather than at once: a slot on tabTextChanged may call this while the editor's
  // own editingFinished is still being handled.
  if (m_editor) m_editor->deleteLater(), m_editor = nullptr;
  m_editIndex = -1;
  m_tabs.clear();
  m_selected.clear();
  m_currentIndex = -1;
  // Ends a drag under way, whose index would mean another tab or none after the refill.
  m_dragFrom = -1;
  updateGeometry();
  update();
}

void LkTabBar::addTab(const QString &name, bool hidden, bool locked, bool last) {
  m_tabs.append(Tab{name, hidden, locked, last});
  updateGeometry();
  update();
}

QString LkTabBar::tabText(int index) const { return m_tabs.value(index).name; }
bool LkTabBar::isTabHidden(int index) const { return m_tabs.value(index).hidden; }
bool LkTabBar::isTabLocked(int index) const { return m_tabs.value(index).locked; }

void LkTabBar::setCurrentIndex(int index) {
  // An index out of range means no current tab. Unlike clickName(), this emits nothing.
  m_currentIndex = index >= 0 && index < count() ? index : -1;
  update();
}

void LkTabBar::selectTab(int index) {
  if (index < 0 || index >= count() || m_selected.contains(index)) return;
  m_selected.append(index);
  // Kept in tab order whatever the order of selection: 3 and then 1 gives 1, 3.
  std::sort(m_selected.begin(), m_selected.end());
  update();
}

void LkTabBar::clearSelection() {
  m_selected.clear();
  update();
}

// Needs a valid index, as nothing is checked here. A name 40 pixels wide makes a tab of 32 + 40 +
// 12 = 84.
int LkTabBar::tabWidth(int index) const {
  return 2 * SwitchWidth + fontMetrics().horizontalAdvance(m_tabs[index].name) + 12;
}

QRect LkTabBar::tabRect(int index) const {
  if (index < 0 || index >= count()) return QRect();
  // Tabs 84 and 60 wide start at 0 and 86, and a third would start at 148.
  int x = 0;
  for (int i = 0; i < index; ++i)
    x += tabWidth(i) + Gap;
  return QRect(x, 0, tabWidth(index), TabHeight);
}

QRect LkTabBar::hideRect(int index) const {
  const QRect tab = tabRect(index);
  return tab.isNull() ? QRect() : QRect(tab.x(), 0, SwitchWidth, TabHeight);
}

QRect LkTabBar::lockRect(int index) const {
  const QRect tab = tabRect(index);
  return tab.isNull() ? QRect() : QRect(tab.x() + SwitchWidth, 0, SwitchWidth, TabHeight);
}

QRect LkTabBar::addButtonRect() const {
  if (!m_showAddButton) return QRect();
  // QRect::right() is the last pixel inside, hence the added 1: a single tab 84 wide ends at 83,
  // and the button starts at 86.
  const int x = count() ? tabRect(count() - 1).right() + 1 + Gap : 0;
  return QRect(x, 0, AddWidth, TabHeight);
}

QSize LkTabBar::sizeHint() const {
  const int tabs = count() ? tabRect(count() - 1).right() + 1 : 0;
  return QSize(tabs + (m_showAddButton ? Gap + AddWidth : 0), TabHeight);
}

int LkTabBar::tabAt(const QPoint &pos) const {
  for (int i = 0; i < count(); ++i)
    if (tabRect(i).contains(pos)) return i;
  return -1;
}

void LkTabBar::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < count(); ++i) {
    const QRect tab = tabRect(i);
    const bool selected = m_selected.contains(i);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(i == m_currentIndex ? QColor(235, 235, 235)
               : selected          ? QColor(200, 210, 170)
               : m_tabs[i].last    ? QColor(160, 160, 160)
                                   : QColor(185, 185, 185));
    // The half-pixel inset puts the outline on pixel centres, so that antialiasing does not blur
    // it.
    p.drawRoundedRect(QRectF(tab).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    drawEye(p, hideRect(i), m_tabs[i].hidden);
    drawLock(p, lockRect(i), m_tabs[i].locked);
    p.setPen(Qt::black);
    p.drawText(tab.adjusted(2 * SwitchWidth + 4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
               m_tabs[i].name);
  }
  if (m_showAddButton) {
    const QRectF add = QRectF(addButtonRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(185, 185, 185));
    p.drawRoundedRect(add, 3, 3);
    p.setPen(QPen(Qt::black, 2));
    const QPointF c = add.center();
    p.drawLine(QPointF(c.x() - 5, c.y()), QPointF(c.x() + 5, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - 5), QPointF(c.x(), c.y() + 5));
  }
}

// A plain click makes the tab current and the only one selected. A toggling click changes the
// selection alone, which may end up empty or without the current tab. tabSelectionChanged follows
// either kind, even when the selection is the same as before.
void LkTabBar::clickName(int index, bool toggle) {
  if (toggle) {
    if (m_selected.contains(index))
      m_selected.removeAll(index);
    else
      selectTab(index);
  } else {
    m_selected = {index};
    if (index != m_currentIndex) {
      m_currentIndex = index;
      emit currentIndexChanged(index);
    }
  }
  update();
  emit tabSelectionChanged();
}

void LkTabBar::mousePressEvent(QMouseEvent *e) {
  if (e->button() != Qt::LeftButton) return;
  const QPoint pos = e->position().toPoint();
  // What the press is on, as the user saw it: the name being typed is given first, which may
  // widen its tab and move the others.
  const bool onAdd = addButtonRect().contains(pos);
  const int index = tabAt(pos);
  const bool onHide = index >= 0 && hideRect(index).contains(pos);
  const bool onLock = index >= 0 && lockRect(index).contains(pos);
  if (isRenaming()) {
    // Moving the focus makes the editor emit editingFinished, which already runs finishRename();
    // the call below then returns at once. It does the work when no ancestor takes the focus.
    giveClickFocus();
    finishRename();
  }
  if (onAdd) {
    emit addLayer();
    return;
  }
  // The owner may have refilled the tabs with the new name.
  if (index < 0 || index >= count()) return;
  if (onHide) {
    // Flipped before the signal, so that a slot reads the new state.
    m_tabs[index].hidden = !m_tabs[index].hidden;
    update();
    emit hideChanged(index);
  } else if (onLock) {
    m_tabs[index].locked = !m_tabs[index].locked;
    update();
    emit lockChanged(index);
  } else {
    // Set before clickName(): a slot on its signals may call clear(), which has to be able to
    // cancel this drag.
    m_dragFrom = index;
    m_pressPos = pos;
    m_dragging = false;
    clickName(index, e->modifiers() & Qt::ControlModifier);
  }
}

void LkTabBar::mouseMoveEvent(QMouseEvent *e) {
  if (m_dragFrom < 0) return;
  // Once far enough, the press stays a drag even if the pointer comes back.
  if ((e->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
    m_dragging = true;
}

void LkTabBar::mouseReleaseEvent(QMouseEvent *e) {
  const int from = m_dragFrom;
  const bool dragged = m_dragging;
  m_dragFrom = -1;
  m_dragging = false;
  if (from < 0 || !dragged) return;
  const int to = tabAt(e->position().toPoint());
  if (to >= 0 && to != from) emit tabMoved(from, to);
}

void LkTabBar::mouseDoubleClickEvent(QMouseEvent *e) {
  const QPoint pos = e->position().toPoint();
  const int index = tabAt(pos);
  if (index < 0 || hideRect(index).contains(pos) || lockRect(index).contains(pos)) return;
  // The editor is made on first need and reused, so its signals are connected once.
  if (!m_editor) {
    m_editor = new LkNameEdit(this);
    connect(m_editor, &QLineEdit::editingFinished, this, &LkTabBar::finishRename);
    connect(m_editor, &LkNameEdit::editingCancelled, this, &LkTabBar::cancelRename);
  }
  m_editIndex = index;
  m_editor->setText(m_tabs[index].name);
  // Covers the name and leaves both switches in view: on a tab starting at 86, the editor starts
  // at 118.
  m_editor->setGeometry(tabRect(index).adjusted(2 * SwitchWidth, 1, 0, -1));
  m_editor->show();
  m_editor->selectAll();
  m_editor->setFocus();
  // A click on the bar puts the focus on the closest ancestor that takes it by click, before the
  // bar sees the press: the editor would lose it, give the name and move the tabs under the
  // press. With the editor as the bar's proxy, the click leaves the focus in it.
  setFocusProxy(m_editor);
}

// Where the click would have put the focus, had the editor not kept it.
void LkTabBar::giveClickFocus() {
  if (!m_editor->hasFocus()) return;
  for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
    // Strong and wheel focus include the click bit and count too; focus by Tab alone does not.
    if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
      w->setFocus(Qt::MouseFocusReason);
      return;
    }
    if (w->isWindow()) return;
  }
}

bool LkTabBar::isRenaming() const { return m_editor && m_editIndex >= 0; }

// An empty or unchanged name changes nothing.
void LkTabBar::finishRename() {
  // One edit can arrive here more than once: by Return, by loss of focus, by a press on the bar or
  // by clear(). The first call closes the editor and the later ones stop here.
  if (!m_editor || m_editIndex < 0) return;
  const int index = m_editIndex;
  const QString text = m_editor->text().trimmed();
  // The text is read and the editor closed before the signal, since a slot may call clear(), which
  // drops the editor.
  closeEditor();
  if (index >= count() || text.isEmpty() || text == m_tabs[index].name) return;
  m_tabs[index].name = text;
  updateGeometry();
  update();
  emit tabTextChanged(index, text);
}

// Escape: the editor closes and the tab keeps its name; nothing is announced.
void LkTabBar::cancelRename() {
  if (isRenaming()) closeEditor();
}

void LkTabBar::closeEditor() {
  // Reset before hide(), which takes the focus from the editor and may make it emit
  // editingFinished. finishRename() must then find nothing open, or a cancelled name would be
  // applied after all.
  m_editIndex = -1;
  setFocusProxy(nullptr);
  m_editor->hide();
}
