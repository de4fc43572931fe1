#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QUndoStack;
class QWidget;
class Sketch;
class TTool;

// The windows the user edits in: the main window, the exposure-sheet window and the page-layout
// window. Each keeps its own undo stack; the main window and the exposure sheet also keep their
// own tool and row of colour swatches. Whatever the order in which they open, close and are
// worked in, the application's current undo stack is that of the window the user works in (the
// one last opened, activated by the desktop or pressed in, among those open), and the current
// tool and drawing colour are those of the last such window that has tools: the page layout has
// none in the tool handle and leaves them where they are.
class EditingWindowHandle : public QObject {
  Q_OBJECT
public:
  enum EditingWindow : int {
    MainEditingWindow = 0,
    XSheetEditingWindow = 1,
    LayoutEditingWindow = 2
  };

  EditingWindowHandle();

  // The window the user works in; the main window while none is open.
  EditingWindow getEditingWindow() const;
  // The window whose tool and colours are current: the main window or the exposure sheet.
  EditingWindow getToolWindow() const { return m_toolWindow; }
  bool isOpen(const QWidget *window) const;
  // The window that shows the sketch: the exposure sheet for a page's drawing, the main window
  // for a panel's (and for no sketch).
  static EditingWindow windowShowing(const Sketch *sketch);
  // The history of the window that shows the sketch, open or not. The current one before that
  // window first opened.
  QUndoStack *historyShowing(const Sketch *sketch) const;
  // The window's history, open or not; the current one before that window first opened.
  QUndoStack *historyOf(EditingWindow kind) const;
  // The window whose history the stack is: the window that opened with it, else, for the current
  // stack that no window opened with, the window worked in. None for any other stack.
  std::optional<EditingWindow> windowOfHistory(const QUndoStack *stack) const;
  // How a window tells whether it shows a sketch now: a visible canvas or page view of it.
  using SketchShown = std::function<bool(const Sketch *)>;
  void setSketchShown(EditingWindow kind, SketchShown shown) { m_shown[kind] = std::move(shown); }
  // Whether the window shows the sketch now; true for no sketch, and where the window has not
  // said how it tells.
  bool showsSketch(EditingWindow kind, const Sketch *sketch) const {
    return !sketch || !m_shown[kind] || m_shown[kind](sketch);
  }
  // The tool whose work a canvas of the window draws: the current tool while the window holds
  // the tools; otherwise its own tool, when that is a pixel selection tool, which goes on showing
  // what it selected there until the window is worked in again. Null for none.
  TTool *toolShownIn(EditingWindow kind) const;

  // A window shown anew becomes the one the user works in. Showing it again while it is open
  // (the desktop giving it back after minimising it) changes nothing: only its activation does.
  void openWindow(EditingWindow kind, QWidget *window, QUndoStack *stack);
  // The user works in an open window: the desktop activated it, or a button went down in it.
  void activateWindow(EditingWindow kind);
  // Closed or hidden: the window worked in before it takes over again. The main window closing
  // closes every window, and the tools go back to it while the others still exist.
  void closeWindow(const QWidget *window);

signals:
  // The user turns from the window worked in to another (activating, opening or closing one):
  // what is under way in it (a stroke or drag, typing) ends there first, on its own history,
  // before that history stops being the current one. What is selected there stays selected.
  void leavingWindow();
  // The window worked in or the window holding the tools changed.
  void editingWindowChanged();

protected:
  // Follows the desktop's activation, and presses and drops in the open windows.
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  struct Entry {
    QPointer<QWidget> window;
    QPointer<QUndoStack> stack;
    bool open = false;
    // The bind name of the window's own tool while another window holds the tools.
    QString toolName;
  };
  static bool hasTools(EditingWindow kind) { return kind != LayoutEditingWindow; }
  Entry &entry(EditingWindow kind) { return m_entries[kind]; }
  void resetEntries();
  void watchTheDesktop();
  void activateWidget(const QWidget *widget);
  void update();
  void handOverTools(EditingWindow to);
  // Puts kind first among the open windows, telling the window left first.
  void putFirst(EditingWindow kind);
  void leave();

  std::array<Entry, 3> m_entries;
  std::array<SketchShown, 3> m_shown;
  // The open windows, the one worked in most recently first.
  QList<EditingWindow> m_order;
  EditingWindow m_toolWindow = MainEditingWindow;
  bool m_watching = false;
  bool m_leaving = false;
};
