#pragma once

#include <QMainWindow>

#include <functional>

class ItemView;
class LkSliderLineEdit;
class PageSetup;
class PageViewer;
class PrintLayout;
class QAction;
class QActionGroup;
class QToolBar;
class QUndoStack;
class Selection;

// The page-layout editor: the frame palette beside the page canvas, the layout files (".pgl"
// with a picture folder beside), the canvas tools, the clipboard on frames, printing and its own
// undo stack. Built once by the main window and only hidden when closed; its stack is the
// application's current one while the user works in it (EditingWindowHandle).
class PrintPreview : public QMainWindow {
  Q_OBJECT
public:
  explicit PrintPreview(QWidget *parent);
  ~PrintPreview() override;

  QUndoStack *getUndoStack() const { return m_undoStack; }
  PrintLayout *getPrintLayout() const;
  PageSetup &getPageSetup() const;
  PageViewer *getPageViewer() const { return m_viewer; }
  ItemView *getItemView() const { return m_itemView; }
  const QString &getCurrentFile() const { return m_currentFile; }

  // For the canvas: a tool key held longer than 500 ms gives the previous tool back on release.
  void storeTool();
  void restoreTool();
  void clearSelectionInItemView();
  // For pasting frames.
  bool isSnapToGridOn() const;
  int snapToGridSize() const;

  // The save question on a modified layout: false when the user cancels or the save fails.
  // The main window asks it before the program quits.
  bool saveIfNeeded();

  // Milliseconds on a monotonic clock; tests give their own.
  using Clock = std::function<qint64()>;
  void setClock(Clock clock);

public slots:
  void doNewLayout();
  void doLoad();
  bool doSave();
  bool doSaveAs();
  void openRecentLayout();
  void doCut();
  void doCopy();
  void doPaste();
  void doDelete();
  void onToolGroupTriggered(QAction *action);
  void onSnapToGridToggled(bool on);
  void onSnapToGridChanged(int size);
  void print();
  void printToPDF();
  void pageSetup();

protected:
  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;
  void closeEvent(QCloseEvent *e) override;

private:
  QAction *addAction(const QString &text, const QString &shortcut, void (PrintPreview::*slot)());
  void createActions();
  void createToolActions();
  void createMenus();
  void createToolBar();
  void loadFile(const QString &name);
  bool saveFile(const QString &name);
  void setCurrentFile(const QString &name);
  void clearCurrentFile();
  void updateRecentFileActions();
  // The layout emptied or replaced: selection gone, canvas redrawn, flag and history cleared.
  void layoutReplaced();
  bool ownsClipboardCommands() const;
  // What Cut, Copy, Paste and Delete act on: the frames selected, while this window's history is
  // current.
  Selection *clipboardSelection() const;
  // A move or scale under way on the page ends first, as its release would, with its step.
  static void endDrag();
  // Shown and not closed since: the window's stack was handed over (EditingWindowHandle).
  bool isOpen() const;
  void closed();
  void warn(const QString &text);

  PageViewer *m_viewer;
  ItemView *m_itemView;
  QToolBar *m_toolBar = nullptr;
  QActionGroup *m_toolGroup = nullptr;
  QAction *m_printAct = nullptr, *m_printToPdfAct = nullptr, *m_pageSetupAct = nullptr;
  QAction *m_undoAct = nullptr, *m_redoAct = nullptr;
  QAction *m_cutAct = nullptr, *m_copyAct = nullptr, *m_pasteAct = nullptr, *m_deleteAct = nullptr;
  QAction *m_editToolAct = nullptr, *m_zoomToolAct = nullptr, *m_handToolAct = nullptr;
  QAction *m_newAct = nullptr, *m_loadAct = nullptr, *m_saveAct = nullptr, *m_saveAsAct = nullptr;
  QAction *m_closeAct = nullptr, *m_snapToGridAct = nullptr;
  QAction *m_storedToolAct = nullptr;
  LkSliderLineEdit *m_gridSizeField = nullptr;
  static constexpr int RecentCount = 5;
  QAction *m_recentActs[RecentCount] = {};
  QString m_currentFile;
  QUndoStack *m_undoStack;
  Clock m_clock;
  qint64 m_storeTime = 0;
};
