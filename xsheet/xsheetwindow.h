#pragma once

#include <QHash>
#include <QMainWindow>

#include <functional>

class ColorChooser;
class ImportDialoguePopup;
class QAction;
class QActionGroup;
class QIntValidator;
class QLabel;
class QLineEdit;
class QToolBar;
class QUndoStack;
class Selection;
class ThumbnailsPopup;
class ToolOptions;
class XSheetPage;
class XSheetViewer;
namespace Larkmere {
class Scene;
class StoryBoard;
} // namespace Larkmere

// The exposure-sheet editor: a second main window that shows one exposure-sheet page at a time
// and navigates by scene and by page (pages counted over the whole storyboard). While it is shown
// it is the window the user edits in: its undo stack, its row of colour swatches, its tool and
// the tool switching are the application's; closing gives them back to the main window.
// Minimising and restoring the window hands nothing over.
class XSheetWindow : public QMainWindow {
  Q_OBJECT
public:
  explicit XSheetWindow(QWidget *parent);
  ~XSheetWindow() override;

  QUndoStack *getUndoStack() const { return m_undoStack; }
  XSheetViewer *getViewer() const { return m_viewer; }
  ColorChooser *getColorChooser() const { return m_colorChooser; }
  ToolOptions *getToolOptions() const { return m_toolOptions; }
  ThumbnailsPopup *getThumbnailsPopup() const { return m_thumbnailsPopup; }
  ImportDialoguePopup *getImportDialoguePopup() const { return m_importPopup; }
  // Actions by their text as the menus show it ("&Print to PDF...", "Pencil (P)", ...).
  QAction *getAction(const QString &text) const;

  // The storyboard is being replaced: back to scene 1, page 1, no page shown, no history.
  void reset();
  void setColor(const QColor &color);
  // The page at a global page index, made and put into the scene when the scene has grown.
  XSheetPage *getOrCreateXSheetPage(Larkmere::Scene *scene, int index);

  int getSceneCount() const { return m_sceneCount; }
  int getSceneIndex() const { return m_sceneIndex; }
  int getPageCount() const { return m_pageCount; }
  int getPageIndex() const { return m_pageIndex; }
  QLineEdit *sceneField() const { return m_sceneField; }
  QLineEdit *pageField() const { return m_pageField; }
  QLabel *sceneCountLabel() const { return m_sceneCountLabel; }
  QLabel *pageCountLabel() const { return m_pageCountLabel; }

  // The selection Cut, Copy and Delete act on: the sheet's current one when it lies on the shown
  // page (its thumbnails or pixels selected there), else none.
  Selection *pageSelection() const;

  // The main window installs how the exposure-sheet PDF dialog is run.
  void setPdfExporter(std::function<void()> exporter) { m_pdfExporter = std::move(exporter); }

public slots:
  void onPreviousSceneTriggered();
  void onNextSceneTriggered();
  void onPreviousPageTriggered();
  void onNextPageTriggered();
  void onToolGroupTriggered(QAction *action);
  void onColorPresetTriggered(QAction *action);
  void onToolPresetTriggered(QAction *action);
  void printToPDF();
  void onToolSwitched();
  void onPageSwitched();
  void onSceneLineEditEditingFinished();
  void onPageLineEditEditingFinished();
  void doDelete();
  void doCut();
  void doCopy();
  void doPaste();
  void onClearSketch();
  void onGenerateThumbnails();
  void onImportMagPieFile();

protected:
  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  // Counts, fields and the page fit on showing.
  void updateXSheetPages();

private:
  // pageSelection(), once what lies on a page no longer in the storyboard is put away.
  Selection *actingSelection() const;
  void createActions();
  void createMenus();
  void createTopToolBar();
  QToolBar *createBottomToolBar();
  QAction *makeAction(QObject *parent, const char *text, const QKeySequence &shortcut,
                      void (XSheetWindow::*slot)() = nullptr);
  void refreshCounts();
  void showScene(int sceneIndex);
  void showPage(int pageIndex);
  void makeCurrent(Larkmere::Scene *scene, int pageIndex);
  // The indices and fields of a page of a scene of the storyboard.
  void trackPage(XSheetPage *page);
  // Shown anew, and closed or hidden: the window the user edits in or no more.
  bool isOpen() const;
  void opened();
  void closed();
  void onStackChanged();
  // The storyboard changed: the window stays on a scene of it, with true counts.
  void followStoryBoard();
  // The scene shown is no longer in the storyboard: the one now at its place, or the last.
  void showNearestScene(Larkmere::StoryBoard *sb);

  XSheetViewer *m_viewer = nullptr;
  QActionGroup *m_toolGroup = nullptr;
  QActionGroup *m_toolPresetGroup = nullptr;
  QActionGroup *m_colorPresetGroup = nullptr;
  QHash<QString, QAction *> m_actions;
  QToolBar *m_topToolBar = nullptr;
  QToolBar *m_bottomToolBar = nullptr;
  QUndoStack *m_undoStack = nullptr;
  ColorChooser *m_colorChooser = nullptr;
  ToolOptions *m_toolOptions = nullptr;
  ThumbnailsPopup *m_thumbnailsPopup = nullptr;
  ImportDialoguePopup *m_importPopup = nullptr;
  bool m_resetting = false;
  std::function<void()> m_pdfExporter;
  QLineEdit *m_sceneField = nullptr;
  QLineEdit *m_pageField = nullptr;
  QLabel *m_sceneCountLabel = nullptr;
  QLabel *m_pageCountLabel = nullptr;
  QIntValidator *m_sceneValidator = nullptr;
  QIntValidator *m_pageValidator = nullptr;
  int m_sceneCount = 1;
  int m_sceneIndex = 0;
  int m_pageCount = 1;
  int m_pageIndex = 0;
};
