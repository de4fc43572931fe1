#include "app/editingwindowhandle.h"

#include "app/colorhandle.h"
#include "app/tapp.h"
#include "app/tool.h"
#include "app/toolhandle.h"
#include "model/sketch.h"

#include <QApplication>
#include <QEvent>
#include <QUndoStack>
#include <QWidget>

#include <algorithm>

namespace {
// The name the current tool is bound under: the recorded name is stale when the tool was set by
// its pointer.
QString currentBindName(const ToolHandle *tools) {
  TTool *tool = tools->getTool();
  if (!tool) return QString();
  if (tools->getTool(tools->getToolName()) == tool) return tools->getToolName();
  const QMap<QString, TTool *> table = tools->getToolsTable();
  for (auto it = table.cbegin(); it != table.cend(); ++it)
    if (it.value() == tool) return it.key();
  return QString();
}
} // namespace

EditingWindowHandle::EditingWindowHandle() { resetEntries(); }

void EditingWindowHandle::resetEntries() {
  for (Entry &e : m_entries)
    e = Entry();
  // The exposure sheet starts with the pencil.
  entry(XSheetEditingWindow).toolName = QStringLiteral("Pencil");
}

EditingWindowHandle::EditingWindow EditingWindowHandle::getEditingWindow() const {
  return m_order.isEmpty() ? MainEditingWindow : m_order.first();
}

bool EditingWindowHandle::isOpen(const QWidget *window) const {
  return window && std::any_of(m_entries.cbegin(), m_entries.cend(),
                               [window](const Entry &e) { return e.open && e.window == window; });
}

EditingWindowHandle::EditingWindow EditingWindowHandle::windowShowing(const Sketch *sketch) {
  return sketch && sketch->isXSheetSketch() ? XSheetEditingWindow : MainEditingWindow;
}

QUndoStack *EditingWindowHandle::historyShowing(const Sketch *sketch) const {
  return historyOf(windowShowing(sketch));
}

QUndoStack *EditingWindowHandle::historyOf(EditingWindow kind) const {
  QUndoStack *stack = m_entries[kind].stack;
  return stack ? stack : TApp::instance()->undoStack();
}

std::optional<EditingWindowHandle::EditingWindow>
EditingWindowHandle::windowOfHistory(const QUndoStack *stack) const {
  if (!stack) return std::nullopt;
  for (int kind = 0; kind < int(m_entries.size()); ++kind)
    if (m_entries[kind].stack == stack) return EditingWindow(kind);
  if (stack == TApp::instance()->undoStack()) return getEditingWindow();
  return std::nullopt;
}

TTool *EditingWindowHandle::toolShownIn(EditingWindow kind) const {
  ToolHandle *tools = TApp::instance()->getToolHandle();
  if (kind == m_toolWindow) return tools->getTool();
  TTool *own = tools->getTool(m_entries[kind].toolName);
  return own && own->getToolType() == TTool::PixelSelectionType ? own : nullptr;
}

void EditingWindowHandle::openWindow(EditingWindow kind, QWidget *window, QUndoStack *stack) {
  Entry &e = entry(kind);
  if (!window || (e.open && e.window == window)) return;
  e.window = window;
  e.stack = stack;
  e.open = true;
  putFirst(kind);
  watchTheDesktop();
  update();
}

void EditingWindowHandle::activateWindow(EditingWindow kind) {
  if (!entry(kind).open || getEditingWindow() == kind) return;
  putFirst(kind);
  update();
}

void EditingWindowHandle::putFirst(EditingWindow kind) {
  if (!m_order.isEmpty() && m_order.first() != kind) leave();
  m_order.removeAll(kind);
  m_order.prepend(kind);
}

void EditingWindowHandle::leave() {
  // What ending the work does (a focus change, a step pushed) must not turn windows again.
  if (m_leaving) return;
  m_leaving = true;
  emit leavingWindow();
  m_leaving = false;
}

void EditingWindowHandle::closeWindow(const QWidget *window) {
  if (!isOpen(window)) return;
  if (entry(MainEditingWindow).window == window) {
    // The other windows are the main window's and go with it.
    m_order.clear();
    update();
    resetEntries();
    return;
  }
  for (int k = 0; k < int(m_entries.size()); ++k) {
    if (!m_entries[k].open || m_entries[k].window != window) continue;
    if (getEditingWindow() == EditingWindow(k)) leave();
    m_entries[k].open = false;
    m_order.removeAll(EditingWindow(k));
  }
  update();
}

void EditingWindowHandle::watchTheDesktop() {
  if (m_watching || !qApp) return;
  qApp->installEventFilter(this);
  m_watching = true;
}

bool EditingWindowHandle::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::WindowActivate:
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick:
  case QEvent::TabletPress:
  // A drop edits what the window it lands in shows, on that window's history.
  case QEvent::Drop:
    if (watched->isWidgetType()) {
      auto *widget = static_cast<QWidget *>(watched);
      // Activation reaches every widget of the window; the window itself is enough.
      if (event->type() != QEvent::WindowActivate || widget->isWindow()) activateWidget(widget);
    }
    break;
  default: break;
  }
  return false;
}

// The open window a widget belongs to, through the parents of its dialogs, menus and docks.
void EditingWindowHandle::activateWidget(const QWidget *widget) {
  for (const QWidget *w = widget; w; w = w->parentWidget())
    for (int k = 0; k < int(m_entries.size()); ++k)
      if (m_entries[k].open && m_entries[k].window == w) {
        activateWindow(EditingWindow(k));
        return;
      }
}

void EditingWindowHandle::update() {
  // A window gone without closing takes nothing over.
  m_order.erase(std::remove_if(m_order.begin(), m_order.end(),
                               [this](EditingWindow k) { return entry(k).window.isNull(); }),
                m_order.end());
  const auto toolWindow = std::find_if(m_order.cbegin(), m_order.cend(), hasTools);
  // The tools change hands first: a gesture still open ends on the stack it began on.
  const EditingWindow tools = toolWindow == m_order.cend() ? MainEditingWindow : *toolWindow;
  if (tools != m_toolWindow) handOverTools(tools);
  TApp *app = TApp::instance();
  app->getColorHandle()->setActivePalette(tools == XSheetEditingWindow ? ColorHandle::XSheetPalette
                                                                       : ColorHandle::MainPalette);
  app->setUndoStack(m_order.isEmpty() ? nullptr : entry(m_order.first()).stack.data());
  emit editingWindowChanged();
}

void EditingWindowHandle::handOverTools(EditingWindow to) {
  ToolHandle *tools = TApp::instance()->getToolHandle();
  entry(m_toolWindow).toolName = currentBindName(tools);
  m_toolWindow = to;
  const QString name = entry(to).toolName;
  if (name.isEmpty())
    tools->setTool(static_cast<TTool *>(nullptr));
  else
    tools->setTool(name);
}
