#include "fieldkeys.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTextEdit>

#include <algorithm>

namespace {
// The line a line field types into, or the one inside a number box or an editable combo box.
QLineEdit *lineOf(QWidget *w) {
  if (auto *line = qobject_cast<QLineEdit *>(w)) return line;
  if (auto *combo = qobject_cast<QComboBox *>(w)) return combo->lineEdit();
  if (qobject_cast<QAbstractSpinBox *>(w))
    return w->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
  return nullptr;
}

bool typesIn(QWidget *w) {
  if (!w || !w->isVisible() || !w->isEnabled()) return false;
  if (auto *text = qobject_cast<QTextEdit *>(w)) return !text->isReadOnly();
  const QLineEdit *line = lineOf(w);
  return line && !line->isReadOnly();
}

void undoOrRedo(QWidget *field, bool undo) {
  if (auto *text = qobject_cast<QTextEdit *>(field))
    undo ? text->undo() : text->redo();
  else if (QLineEdit *line = lineOf(field))
    undo ? line->undo() : line->redo();
}

// The keys installed on the window the widget belongs to.
FieldKeys *ownerOf(QWidget *w) {
  for (; w; w = w->parentWidget()) {
    if (!w->isWindow()) continue;
    if (w->isModal()) return nullptr;
    if (auto *keys = w->findChild<FieldKeys *>(QString(), Qt::FindDirectChildrenOnly)) return keys;
  }
  return nullptr;
}

// Whether the field keeps the key sequence for itself while it has the focus, as it tells the
// window before any shortcut is looked up.
bool takes(QWidget *field, const QKeySequence &keys) {
  if (keys.count() != 1) return false;
  QKeyEvent e(QEvent::ShortcutOverride, keys[0].key(), keys[0].keyboardModifiers());
  e.ignore();
  QCoreApplication::sendEvent(field, &e);
  return e.isAccepted();
}

void menuItems(const QList<QAction *> &actions, QList<QAction *> &out) {
  for (QAction *a : actions)
    if (a->menu())
      menuItems(a->menu()->actions(), out);
    else
      out << a;
}
} // namespace

FieldKeys::FieldKeys(QWidget *window, const QAction *undo, const QAction *redo, Ending ending)
    : QObject(window), m_window(window), m_undoKeys(undo->shortcuts()),
      m_redoKeys(redo->shortcuts()), m_ending(std::move(ending)) {
  // Also a focus that moves on while a menu is open over the field, which the field never hears.
  connect(qApp, &QApplication::focusChanged, this, &FieldKeys::follow);
}

FieldKeys::~FieldKeys() { letGo(); }

void FieldKeys::endTyping(QWidget *field) {
  QWidget *window = field->window();
  const auto typing = [&] { return window->focusWidget() == field || field->hasFocus(); };
  if (typing()) window->setFocus(Qt::OtherFocusReason);
  // A field that is a window of its own has no other place to send the focus to; one whose window
  // the desktop has just deactivated still holds the application's focus, which only clearing it
  // takes away.
  if (typing()) field->clearFocus();
}

void FieldKeys::follow() {
  QWidget *focus = QApplication::focusWidget();
  QWidget *field = typesIn(focus) && ownerOf(focus) == this ? focus : nullptr;
  if (field == m_field) return;
  letGo();
  if (field) hold(field);
  emit fieldChanged(field);
}

void FieldKeys::hold(QWidget *field) {
  m_field = field;
  m_fieldGone = connect(field, &QObject::destroyed, this, [this] {
    letGo();
    emit fieldChanged(nullptr);
  });
  // Watches the field's keys, and the shortcuts the keys it leaves reach.
  qApp->installEventFilter(this);
  QList<QAction *> items;
  if (auto *bar = m_window->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly))
    menuItems(bar->actions(), items);
  for (QAction *a : std::as_const(items)) {
    const QList<QKeySequence> keys = a->shortcuts();
    if (std::none_of(keys.begin(), keys.end(),
                     [field](const QKeySequence &k) { return takes(field, k); }))
      continue;
    m_aside.push_back({a, keys});
    a->setShortcuts(QList<QKeySequence>());
  }
}

void FieldKeys::letGo() {
  if (qApp) qApp->removeEventFilter(this);
  disconnect(m_fieldGone);
  m_field = nullptr;
  for (const auto &[action, keys] : m_aside)
    if (action) action->setShortcuts(keys);
  m_aside.clear();
}

bool FieldKeys::eventFilter(QObject *watched, QEvent *e) {
  switch (e->type()) {
  case QEvent::ShortcutOverride:
  case QEvent::KeyPress: return watched == m_field && takeOwnKey(static_cast<QKeyEvent *>(e));
  case QEvent::Shortcut:
    // A key the field leaves to the window: the typing ends before the key acts.
    if (m_field && QApplication::focusWidget() == m_field) m_ending(m_field);
    return false;
  case QEvent::Hide:
    if (watched == m_field) follow();
    return false;
  default: return false;
  }
}

bool FieldKeys::takeOwnKey(QKeyEvent *e) {
  const QKeySequence keys(QKeyCombination(e->modifiers() & ~Qt::KeypadModifier, Qt::Key(e->key())));
  const bool undo = m_undoKeys.contains(keys);
  if (!undo && !m_redoKeys.contains(keys)) return false;
  e->accept();
  if (e->type() == QEvent::KeyPress) undoOrRedo(m_field, undo);
  return true;
}
