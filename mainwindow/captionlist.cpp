/*
 * Shows captions as a list of items, each a hand-painted tab above the content widget it owns, in
 * one vertical run or spread over columns. The tabs test where the mouse is and emit signals
 * carrying their index; the list answers by expanding, collapsing, renaming or starting a drag,
 * and tells its owner through signals of its own. The order in m_tabs is the authority: the layout
 * positions and each tab's m_index follow from it, so a change to the list needs both renumber()
 * and a new placing. A drop does not reorder anything here, it is only announced.
 */
#include "mainwindow/captionlist.h"

#include "fieldkeys.h"
#include "lkicons.h"
#include "mainwindow/captioneditor.h"

#include <QBoxLayout>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {
const QString kCaptionMime = QStringLiteral("captionIndex");

// Caption drags come only from a caption list of this program.
bool isCaptionDrag(const QDropEvent *e) {
  // source() is null for a drag begun in another program, so the cast fails even if the format's
  // name matches.
  return e->mimeData()->hasFormat(kCaptionMime) && qobject_cast<LkToolBox *>(e->source());
}

int draggedIndex(const QDropEvent *e) {
  // Reads back the decimal text that onHandleClicked wrote: "3" gives 3.
  return QString::fromLatin1(e->mimeData()->data(kCaptionMime)).toInt();
}

bool within(const QPoint &p, int x0, int x1, int y0, int y1) {
  return p.x() >= x0 && p.x() <= x1 && p.y() >= y0 && p.y() <= y1;
}
} // namespace

// ---------------------------------------------------------------------------------------------

LkToolBoxTab::LkToolBoxTab(QWidget *parent, const QString &title)
    : QWidget(parent), m_title(title), m_optionsIcon(createQIconClikOver("options")),
      m_arrowDownIcon(createQIconClikOver("arrowdown")),
      m_arrowRightIcon(createQIconClikOver("arrowright")),
      m_handle(QStringLiteral(":/Resources/handle.png")) {
  setFixedHeight(20);
  // Without tracking, moves would arrive only while a button is held, and hovering would not light
  // the icons.
  setMouseTracking(true);
}

// The tab owns its content, so deleting a tab, as removeItem does, deletes the caption's widget
// too.
LkToolBoxTab::~LkToolBoxTab() { delete m_widget; }

bool LkToolBoxTab::inArrow(const QPoint &p) const { return within(p, 5, 19, 2, 16); }

bool LkToolBoxTab::inOptions(const QPoint &p) const {
  // Measured from the right edge so that it follows a resize: at a width of 200 it starts at x =
  // 185.
  return within(p, width() - 15, width() + 5, 2, 18);
}

void LkToolBoxTab::trackHover(const QPoint &p) {
  m_optionsMode = inOptions(p) ? 3 : 0;
  shownArrowMode() = inArrow(p) ? 3 : 0;
  update();
}

// Each branch emits last, after its state is set and a repaint asked for, so nothing here touches
// the tab after a receiver has opened a menu or changed the item. The handle counts only on
// movable tabs, at the place where it was last painted.
void LkToolBoxTab::mousePressEvent(QMouseEvent *e) {
  const QPoint p = e->position().toPoint();
  if (inArrow(p)) {
    shownArrowMode() = 2;
    update();
    emit arrowClicked(m_index);
  } else if (inOptions(p)) {
    m_optionsMode = 2;
    update();
    emit contextMenuButtonClicked(m_index, e->globalPosition().toPoint());
  } else if (m_movable && m_handleRect.contains(p)) {
    emit handleClicked(m_index);
  }
}

void LkToolBoxTab::mouseReleaseEvent(QMouseEvent *e) { trackHover(e->position().toPoint()); }
void LkToolBoxTab::mouseMoveEvent(QMouseEvent *e) { trackHover(e->position().toPoint()); }

void LkToolBoxTab::leaveEvent(QEvent *) {
  m_optionsMode = m_arrowDownMode = m_arrowRightMode = 0;
  update();
}

// Double clicks on the arrow or the options icon are dropped, as those act on a single press. On a
// renamable tab the label starts a rename; elsewhere the double click asks for the item to be
// shown alone.
void LkToolBoxTab::mouseDoubleClickEvent(QMouseEvent *e) {
  const QPoint p = e->position().toPoint();
  if (within(p, 5, 15, 2, 15) || inOptions(p)) return;
  if (m_renamable && m_labelRect.contains(p))
    emit renameLabel(m_index);
  else if (m_expandsOnDoubleClick)
    emit mouseDoubleClick(m_index);
}

namespace {
// The mouse handlers store 2 for a press, 3 for hovering and 0 for neither.
QIcon::Mode iconMode(int mode) {
  switch (mode) {
  case 2: return QIcon::Selected;
  case 3: return QIcon::Active;
  default: return QIcon::Normal;
  }
}
} // namespace

// Besides drawing, this records the handle's rectangle, the label's rectangle and the label's
// font. The mouse handlers and the rename field rely on them, so moving a drawn part must move its
// record as well.
void LkToolBoxTab::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const int w = width();
  const int h = height();
  p.setBrush(Qt::white);
  p.fillRect(rect(), m_movable ? QColor(226, 232, 163) : QColor(136, 188, 105));
  if (m_movable) {
    m_handleRect = QRect(QPoint(int(w * 0.5 - 4), int(h * 0.5 - 4)), QSize(8, 8));
    p.drawPixmap(m_handleRect.topLeft(), m_handle);
  }
  m_labelFont = p.font();
  QFont bold = m_labelFont;
  bold.setWeight(QFont::Bold);
  p.setFont(bold);
  // Leaves 30 pixels on the left for the arrow and 35 on the right for the options icon: a tab 200
  // wide gives the title 135, so it ends by x = 165 and the icon starts at 175.
  const QString text = p.fontMetrics().elidedText(m_title, Qt::ElideRight, w - 65);
  p.drawText(30, 14, text);
  // The title is drawn from x = 30, so the rectangle starts 3 pixels before it and reaches about 6
  // past its end. It follows the elided text, not the full title.
  m_labelRect = QRect(QPoint(27, 0), QPoint(p.fontMetrics().horizontalAdvance(text) + 36, h - 1));
  const QIcon &arrow = m_expanded ? m_arrowDownIcon : m_arrowRightIcon;
  const int arrowMode = m_expanded ? m_arrowDownMode : m_arrowRightMode;
  p.drawPixmap(5, 2, arrow.pixmap(15, 15, iconMode(arrowMode)));
  p.drawPixmap(w - 25, 2, m_optionsIcon.pixmap(21, 17, iconMode(m_optionsMode)));
  // Painted last, so the translucent black darkens the whole tab.
  if (m_dropTarget) {
    p.setPen(Qt::NoPen);
    p.fillRect(rect(), QColor(0, 0, 0, 40));
  }
}

// ---------------------------------------------------------------------------------------------

LkToolBox::LkToolBox(QWidget *parent, bool vertical)
    : QWidget(parent), m_renameField(new LkNameEdit(this)), m_vertical(vertical) {
  // A field of the list's window, as the layer tabs' is: the window's keys end its typing as they
  // end any other field's.
  m_renameField->hide();
  // A line edit emits this on Return and also on losing the focus, so clicking elsewhere keeps the
  // new title.
  connect(m_renameField, &QLineEdit::editingFinished, this, &LkToolBox::updateLabelName);
  connect(m_renameField, &LkNameEdit::editingCancelled, this, &LkToolBox::cancelRename);
  if (vertical) {
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
  } else {
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(3);
  }
  m_layout->setContentsMargins(0, 0, 0, 0);
  // Lets a click give the list the focus, which focusInEvent then reports.
  setFocusPolicy(Qt::ClickFocus);
  setAcceptDrops(true);
}

LkToolBox::~LkToolBox() = default;

// Takes over the widget through its new tab. An index out of range, such as the -1 of
// addTextCaption, appends.
void LkToolBox::addItem(QWidget *widget, const QString &title, bool movable, bool renamable,
                        bool expandsOnDoubleClick, int index) {
  auto *tab = new LkToolBoxTab(this, title);
  tab->m_widget = widget;
  tab->m_movable = movable;
  tab->m_renamable = renamable;
  tab->m_expandsOnDoubleClick = expandsOnDoubleClick;
  if (inRange(index))
    m_tabs.insert(index, tab);
  else
    m_tabs.append(tab);
  // Comes before the signals are connected, since the tab sends m_index with each of them.
  renumber();
  if (expandsOnDoubleClick)
    connect(tab, &LkToolBoxTab::mouseDoubleClick, this, &LkToolBox::onMouseDoubleClick);
  connect(tab, &LkToolBoxTab::arrowClicked, this, &LkToolBox::onArrowClicked);
  if (renamable) connect(tab, &LkToolBoxTab::renameLabel, this, &LkToolBox::onRenameLabel);
  connect(tab, &LkToolBoxTab::contextMenuButtonClicked, this, &LkToolBox::contextMenuButtonClicked);
  if (movable) connect(tab, &LkToolBoxTab::handleClicked, this, &LkToolBox::onHandleClicked);
  if (auto *edit = qobject_cast<LkTextEdit *>(widget)) {
    connect(edit, &QTextEdit::textChanged, this, &LkToolBox::onTextChanged);
    connect(edit, &LkTextEdit::focusIn, this, &LkToolBox::focusIn);
  }
  // Looked up again because the index passed in may be -1.
  place(m_tabs.indexOf(tab));
}

// Items show in the order of the list, which is the order of the document's captions: an item
// inserted before others (a new caption column, a text caption above the sketch note) shows
// there, not after those already laid out.
void LkToolBox::place(int index) {
  LkToolBoxTab *tab = m_tabs.at(index);
  if (m_vertical) {
    // Each item fills two places in the layout, tab then content: item 3 sits at 6 and 7. This
    // holds only while the items before it are already laid out.
    m_layout->insertWidget(2 * index, tab);
    m_layout->insertWidget(2 * index + 1, tab->m_widget);
    return;
  }
  // The columns are filled in order: the items after it move on by one place.
  refillColumns(index);
}

// The items from the index on are laid out again at the end of the columns, in the list's order.
void LkToolBox::refillColumns(int from) {
  // All are taken out before the first goes back, because appending works only at the end of the
  // last column. With two items to a column and five items, refilling from 1 leaves item 0 in
  // place, then puts 1 beside it, 2 and 3 in the next column and 4 in a third. A newly inserted
  // tab is in no column yet, and unplace passes over it.
  for (int i = from; i < m_tabs.size(); ++i)
    unplace(m_tabs.at(i));
  for (int i = from; i < m_tabs.size(); ++i)
    appendToColumns(m_tabs.at(i));
}

void LkToolBox::appendToColumns(LkToolBoxTab *tab) {
  // count() counts widgets, two for each item, hence the doubled limit.
  if (m_columns.empty() || m_columns.back()->count() >= 2 * m_itemsPerColumn) {
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop);
    column->setSizeConstraint(QLayout::SetFixedSize);
    m_layout->addLayout(column, 3);
    m_columns.push_back(column);
  }
  m_columns.back()->addWidget(tab);
  m_columns.back()->addWidget(tab->m_widget);
}

// Takes an item out of the layout; a column left empty goes.
void LkToolBox::unplace(LkToolBoxTab *tab) {
  if (m_vertical) {
    m_layout->removeWidget(tab);
    m_layout->removeWidget(tab->m_widget);
    return;
  }
  for (auto it = m_columns.begin(); it != m_columns.end(); ++it) {
    if ((*it)->indexOf(tab) < 0) continue;
    (*it)->removeWidget(tab);
    (*it)->removeWidget(tab->m_widget);
    if ((*it)->count() == 0) {
      // removeItem only detaches the column, so it has to be deleted by hand. Erasing invalidates
      // the iterator, and the return below ends the loop in time.
      m_layout->removeItem(*it);
      delete *it;
      m_columns.erase(it);
    }
    return;
  }
}

void LkToolBox::insertTextCaption(const QString &title, int index) {
  addItem(new LkTextEdit(this), title, true, true, true, index);
}

void LkToolBox::addTextCaption(const QString &title) { insertTextCaption(title, -1); }

void LkToolBox::addSketchCaption(QWidget *widget) {
  // There is at most one sketch caption; a second widget is not taken over and stays with the
  // caller.
  if (m_hasSketchCaption) return;
  addItem(widget, tr("Sketch"), false, false, false, -1);
  m_hasSketchCaption = true;
}

void LkToolBox::removeItem(int index) {
  if (!inRange(index)) return;
  LkToolBoxTab *tab = m_tabs.at(index);
  unplace(tab);
  // Out of the list before the refill, or the refill would lay the tab out again.
  m_tabs.removeAt(index);
  // The items after it close up, in the columns as in the list.
  if (!m_vertical) refillColumns(index);
  m_layout->update();
  renumber();
  // An item without a text editor is the sketch caption, so another may now be added. This reads
  // the content widget and has to come before the tab's deletion.
  if (!qobject_cast<LkTextEdit *>(tab->m_widget)) m_hasSketchCaption = false;
  delete tab;
}

void LkToolBox::updateTextCaption(int index, const QString &title, const QString &html,
                                  bool keepUnchanged) {
  auto *edit = qobject_cast<LkTextEdit *>(getWidget(index));
  if (!edit) return;
  m_tabs.at(index)->m_title = title;
  m_tabs.at(index)->update();
  // setHtml resets the cursor and the undo history, so keepUnchanged spares an editor that already
  // holds the same text.
  if (!keepUnchanged || edit->toHtml() != html) edit->setHtml(html);
}

void LkToolBox::setTitle(int index, const QString &title) {
  if (inRange(index)) m_tabs.at(index)->m_title = title;
}

QString LkToolBox::getTitle(int index) const {
  return inRange(index) ? m_tabs.at(index)->m_title : QString();
}

QWidget *LkToolBox::getWidget(int index) const {
  return inRange(index) ? m_tabs.at(index)->m_widget : nullptr;
}

bool LkToolBox::isTextCaption(int index) const {
  return qobject_cast<LkTextEdit *>(getWidget(index)) != nullptr;
}

void LkToolBox::setItemEnabled(int index, bool expanded) {
  if (!inRange(index)) return;
  LkToolBoxTab *tab = m_tabs.at(index);
  tab->m_expanded = expanded;
  // Hides only the content; the tab stays to be opened again. Nothing is emitted here, the callers
  // announce the change.
  tab->m_widget->setVisible(expanded);
  update();
}

bool LkToolBox::isItemEnabled(int index) const {
  return inRange(index) && m_tabs.at(index)->m_expanded;
}

void LkToolBox::updateLayout() {
  if (m_vertical) return;
  // Allows one column for every two items, rounded up: 5 items keep 3 columns, 4 keep 2. Surplus
  // ones go from the end.
  while (m_columns.size() > size_t((count() + 1) / 2)) {
    QVBoxLayout *column = m_columns.back();
    m_columns.pop_back();
    m_layout->removeItem(column);
    delete column;
  }
}

int LkToolBox::getTabIndexWithSelection() const {
  for (int i = 0; i < count(); ++i)
    if (auto *edit = qobject_cast<LkTextEdit *>(getWidget(i)))
      if (edit->textCursor().hasSelection()) return i;
  return -1;
}

int LkToolBox::getSelectionStart(int index) const {
  auto *edit = qobject_cast<LkTextEdit *>(getWidget(index));
  if (!edit || !edit->textCursor().hasSelection()) return -1;
  return edit->textCursor().selectionStart();
}

int LkToolBox::findTabIndex(const QPoint &pos) const {
  // Only the tabs count: a point over a caption's content gives -1. The position is in the list's
  // coordinates.
  for (int i = 0; i < count(); ++i)
    if (m_tabs.at(i)->geometry().contains(pos)) return i;
  return -1;
}

void LkToolBox::renumber() {
  for (int i = 0; i < m_tabs.size(); ++i)
    m_tabs.at(i)->m_index = i;
}

// --- Expanding, collapsing, solo

bool LkToolBox::anotherExpanded(int index) const {
  if (m_vertical) {
    for (int j = 0; j < count(); ++j)
      if (j != index && isTextCaption(j) && isItemEnabled(j)) return true;
    return false;
  }
  // In columns the items go in pairs: index 5 gives first = 4, so 4 is its partner. A partner past
  // the end counts as collapsed.
  const int first = index / 2 * 2;
  for (int j = first; j < first + 2; ++j)
    if (j != index && isItemEnabled(j)) return true;
  return false;
}

void LkToolBox::onArrowClicked(int index) {
  if (!inRange(index)) return;
  const bool expand = !isItemEnabled(index);
  // The last open item of its group refuses to collapse.
  if (!expand && !anotherExpanded(index)) return;
  setItemEnabled(index, expand);
  emit itemStatusChanged(index, expand);
}

void LkToolBox::onMouseDoubleClick(int index) {
  if (!m_vertical || !inRange(index)) return;
  for (int j = 0; j < count(); ++j) {
    // Each item is set and announced, also those whose state does not change.
    setItemEnabled(j, j == index);
    emit itemStatusChanged(j, j == index);
  }
}

// --- Renaming

void LkToolBox::onRenameLabel(int index) {
  if (!inRange(index)) return;
  // An index of 0 or more marks a rename in progress; -1 means none, and the closing handlers then
  // do nothing.
  m_renameIndex = index;
  LkToolBoxTab *tab = m_tabs.at(index);
  m_renameField->setFont(tab->m_labelFont);
  m_renameField->setText(tab->m_title);
  m_renameField->setGeometry(
      QRect(tab->mapTo(this, tab->m_labelRect.topLeft()), tab->m_labelRect.size()));
  // The field lies outside the layout, over the label, and tabs added after it would otherwise
  // cover it.
  m_renameField->raise();
  m_renameField->show();
  m_renameField->setFocus(Qt::MouseFocusReason);
  m_renameField->selectAll();
}

void LkToolBox::updateLabelName() {
  if (m_renameIndex < 0) return;
  const int index = m_renameIndex;
  // Cleared first: hiding the field finishes the editing a second time.
  m_renameIndex = -1;
  const QString text = m_renameField->text();
  if (inRange(index)) {
    m_tabs.at(index)->m_title = text;
    m_tabs.at(index)->update();
  }
  closeRenameField();
  emit itemTitleChanged(index, text);
}

// Escape: the field closes and the title stays as it was; nothing is announced.
void LkToolBox::cancelRename() {
  if (m_renameIndex < 0) return;
  m_renameIndex = -1;
  closeRenameField();
}

// Return and Escape leave the keys with the window, not with the next field in it; the editing
// is over already.
void LkToolBox::closeRenameField() {
  // Both callers have already cleared m_renameIndex; the blocker also keeps the field silent while
  // it loses the focus and hides.
  const QSignalBlocker over(m_renameField);
  FieldKeys::endTyping(m_renameField);
  m_renameField->hide();
}

void LkToolBox::onTextChanged() {
  for (int i = 0; i < count(); ++i)
    if (getWidget(i) == sender()) {
      emit textChanged(i, static_cast<LkTextEdit *>(getWidget(i))->document()->toHtml());
      return;
    }
}

void LkToolBox::focusInEvent(QFocusEvent *e) {
  emit focusIn();
  QWidget::focusInEvent(e);
}

// --- Reordering by drag

void LkToolBox::onHandleClicked(int index) {
  // The list is the drag's source, which isCaptionDrag checks for. exec() runs until the drop, so
  // dropEvent is handled before it returns.
  auto *drag = new QDrag(this);
  auto *data = new QMimeData;
  data->setData(kCaptionMime, QByteArray::number(index));
  drag->setMimeData(data);
  drag->exec(Qt::MoveAction);
}

void LkToolBox::clearDropTargets() {
  for (LkToolBoxTab *tab : std::as_const(m_tabs))
    tab->m_dropTarget = false;
  update();
  for (LkToolBoxTab *tab : std::as_const(m_tabs))
    tab->update();
}

void LkToolBox::dragEnterEvent(QDragEnterEvent *e) {
  // Without accepting here, no move or drop events would follow.
  if (isCaptionDrag(e)) e->acceptProposedAction();
}

void LkToolBox::dragMoveEvent(QDragMoveEvent *e) {
  if (!isCaptionDrag(e)) return;
  const int s = draggedIndex(e);
  const int t = findTabIndex(e->position().toPoint());
  if (t < 0) {
    clearDropTargets();
  } else if (t != s) {
    m_tabs.at(t)->m_dropTarget = true;
    m_tabs.at(t)->update();
  }
  // Accepted off the tabs as well, since a drop there is reported too.
  e->acceptProposedAction();
  update();
}

void LkToolBox::dragLeaveEvent(QDragLeaveEvent *) { clearDropTargets(); }

void LkToolBox::dropEvent(QDropEvent *e) {
  if (!isCaptionDrag(e)) return;
  dropCaption(draggedIndex(e), e->position().toPoint());
  e->acceptProposedAction();
}

void LkToolBox::dropCaption(int dragged, const QPoint &pos) {
  const int t = findTabIndex(pos);
  // Dropping item 2 on tab 0 emits moveItem(2, 0), and off all tabs moveItem(2, -1); on its own
  // tab nothing is sent.
  if (dragged != t) emit moveItem(dragged, t);
  clearDropTargets();
}
