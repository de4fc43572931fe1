/*
 * Runs the exposure-sheet editor window: its actions and bars around one XSheetViewer, its own
 * undo stack and the walk through scenes and pages. m_sceneIndex and m_pageIndex count from zero
 * across the whole storyboard. Navigation goes from showScene or showPage through makeCurrent to
 * the shared page handle, and the handle's pageSwitched signal, connected between opened and
 * closed, brings the page to onPageSwitched and into the viewer. Changes of the undo stack are
 * passed on to the storyboard handle, whose storyBoardChanged leads to followStoryBoard, which
 * keeps the page shown and its numbers in step with the storyboard.
 */
#include "xsheet/xsheetwindow.h"

#include "app/editingwindowhandle.h"
#include "app/history.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "app/xsheetpagehandle.h"
#include "commands/layercmd.h"
#include "commands/undo.h"
#include "commands/vectorobjectselection.h"
#include "model/modelservices.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "model/xsheetpage.h"
#include "tools/colorchooser.h"
#include "tools/selectiontool.h"
#include "tools/tooloptions.h"
#include "xsheet/importdialoguepopup.h"
#include "xsheet/pagefit.h"
#include "xsheet/thumbnailspopup.h"
#include "xsheet/xsheetviewer.h"

#include "fieldkeys.h"
#include "filedialogs.h"
#include "lkdoubletoolbutton.h"
#include "lkicons.h"
#include "msgbox.h"
#include "windowplacement.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QIcon>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {

// The tool actions: text, shortcut (translatable or not), icon, the name the tool is bound under
// and the tool's own name.
struct ToolEntry {
  // Kept untranslated, since it is also the key under which m_actions holds the action; tr is
  // applied only for display.
  const char *text;
  const char *shortcut;
  bool translatable;
  const char *icon;
  // The two names differ: the Selection action binds the tool as XSheetSelection, and that tool is
  // matched as SelectionTool. onToolGroupTriggered uses the first, onToolSwitched the second.
  const char *bindName;
  const char *toolName;
};

// createTopToolBar, and createActions for the Pencil, look actions up by these texts, so a text
// changed here must change there too; getAction gives null for an unknown one.
const ToolEntry toolTable[] = {
    {QT_TRANSLATE_NOOP("XSheetWindow", "Paintbrush (B)"), "B", true, "brush", "PaintBrush",
     "PaintBrushTool"},
    {QT_TRANSLATE_NOOP("XSheetWindow", "Pencil (P)"), "P", true, "pencil", "Pencil", "PencilTool"},
    {QT_TRANSLATE_NOOP("XSheetWindow", "Eraser (E)"), "E", true, "eraser", "Eraser", "EraserTool"},
    {QT_TRANSLATE_NOOP("XSheetWindow", "Selection (S)"), "S", false, "select", "XSheetSelection",
     "SelectionTool"},
    {QT_TRANSLATE_NOOP("XSheetWindow", "Thumbnails (L)"), "L", false, "thumbnail", "Thumbnail",
     "ThumbnailTool"},
    {QT_TRANSLATE_NOOP("XSheetWindow", "Type (T)"), "T", false, "text", "Text", "TextTool"},
    {QT_TRANSLATE_NOOP("XSheetWindow", "Hand (H)"), "H", false, "hand", "Pan", "PanTool"},
    {QT_TRANSLATE_NOOP("XSheetWindow", "Zoom (Z)"), "Z", false, "zoom", "Zoom", "ZoomTool"},
};

const QString selectionToolName = QStringLiteral("XSheetSelection");

XSheetPageHandle *pageHandle() { return TApp::instance()->getXSheetPageHandle(); }
ToolHandle *toolHandle() { return TApp::instance()->getToolHandle(); }
EditingWindowHandle *editingWindows() { return TApp::instance()->getEditingWindowHandle(); }
bool hasTheTools() {
  return editingWindows()->getToolWindow() == EditingWindowHandle::XSheetEditingWindow;
}

QLabel *countLabel(const QString &text, const QString &style, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setStyleSheet(style);
  label->setFixedHeight(22);
  return label;
}

} // namespace

XSheetWindow::XSheetWindow(QWidget *parent) : QMainWindow(parent, Qt::Window) {
  m_undoStack = new QUndoStack(this);
  connect(m_undoStack, &QUndoStack::indexChanged, this, &XSheetWindow::onStackChanged);
  setWindowTitle(tr("Plotvane - Exposure Sheet Editor"));
  m_colorChooser = new ColorChooser(this);
  m_colorChooser->setXSheet(true);
  connect(m_colorChooser, &ColorChooser::colorChosen, this, &XSheetWindow::setColor);
  m_toolOptions = new ToolOptions(this);
  m_thumbnailsPopup = new ThumbnailsPopup(this);
  m_importPopup = new ImportDialoguePopup(this);
  m_viewer = new XSheetViewer(this);
  m_viewer->setObjectName(QStringLiteral("viewFrame"));
  TApp::instance()->setXSheetViewer(m_viewer);
  // Of the sheet's pages, its commands reach what lies on the one shown.
  editingWindows()->setSketchShown(
      EditingWindowHandle::XSheetEditingWindow,
      [viewer = QPointer<XSheetViewer>(m_viewer)](const Sketch *sketch) {
        // The handle may keep this function longer than the view lives; the QPointer then reads
        // null and the answer is false.
        return viewer && viewer->getSketch() == sketch;
      });

  connect(TApp::instance()->getStoryBoardHandle(), &StoryBoardHandle::storyBoardChanged, this,
          &XSheetWindow::followStoryBoard);
  connect(pageHandle(), &XSheetPageHandle::followRequested, this, &XSheetWindow::followStoryBoard);
  // The buttons and options follow the tool while the window holds the tools; on getting them
  // back, the tool may be the one it already shows.
  connect(toolHandle(), &ToolHandle::toolSwitched, this, &XSheetWindow::onToolSwitched);
  connect(editingWindows(), &EditingWindowHandle::editingWindowChanged, this,
          &XSheetWindow::onToolSwitched);
  // The order counts: createActions puts the presets on the colour chooser and the tool options
  // made above, and the menus and bars look up the actions it makes.
  createActions();
  createMenus();
  createTopToolBar();
  auto *central = new QWidget(this);
  auto *box = new QVBoxLayout(central);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  box->addWidget(m_viewer);
  box->addWidget(createBottomToolBar());
  setCentralWidget(central);
  resize(800, 600);
}

XSheetWindow::~XSheetWindow() {
  // The stack, a child, is cleared as it goes: nothing may follow it among what is torn down.
  History::release(m_undoStack);
  // Otherwise clearing the stack could call onStackChanged on a window half torn down.
  m_undoStack->disconnect();
  // Destroyed while open, the window still ends its gesture and puts floating pixels down here,
  // while the viewer, a child, exists.
  if (isOpen()) closed();
  // Without a main window to take it back, no command may reach the stack going now.
  if (TApp::instance()->undoStack() == m_undoStack) TApp::instance()->setUndoStack(nullptr);
  if (TApp::instance()->getXSheetViewer() == m_viewer) TApp::instance()->setXSheetViewer(nullptr);
}

QAction *XSheetWindow::getAction(const QString &text) const { return m_actions.value(text); }

// ---------------------------------------------------------------------------------------------
// Actions, menus and tool bars

QAction *XSheetWindow::makeAction(QObject *parent, const char *text, const QKeySequence &shortcut,
                                  void (XSheetWindow::*slot)()) {
  auto *action = new QAction(tr(text), parent);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  if (slot) connect(action, &QAction::triggered, this, slot);
  m_actions.insert(QString::fromLatin1(text), action);
  // Added to the window too, so its shortcut works even where no menu or bar shows the action; it
  // is stored above under the untranslated text.
  addAction(action);
  return action;
}

void XSheetWindow::createActions() {
  makeAction(this, QT_TR_NOOP("&Print to PDF..."), QKeySequence(tr("CTRL+ALT+P")),
             &XSheetWindow::printToPDF);
  // Connected by hand because QWidget::close returns a bool and so does not fit the slot type
  // makeAction takes.
  connect(makeAction(this, QT_TR_NOOP("&Close"), QKeySequence(tr("CTRL+Q"))), &QAction::triggered,
          this, &QWidget::close);

  m_toolGroup = new QActionGroup(this);
  for (const ToolEntry &e : toolTable) {
    const QKeySequence key(e.translatable ? tr(e.shortcut) : QString::fromLatin1(e.shortcut));
    QAction *a = makeAction(m_toolGroup, e.text, key);
    a->setIcon(createQIcon(e.icon));
    a->setCheckable(true);
    m_toolGroup->addAction(a);
  }
  // setChecked raises toggled, not triggered, so this marks the button without switching the tool.
  getAction(QStringLiteral("Pencil (P)"))->setChecked(true);
  connect(m_toolGroup, &QActionGroup::triggered, this, &XSheetWindow::onToolGroupTriggered);

  // The stack names the step after the prefix in their texts, as the main window's do; they are
  // enabled while the stack has a step for them or a gesture is under way in the window, which
  // ends before they act. Looked up by the bare prefix.
  QAction *undo = m_undoStack->createUndoAction(this, tr("&Undo"));
  QAction *redo = m_undoStack->createRedoAction(this, tr("&Redo"));
  Undo::connectActions(this, m_undoStack, undo, redo);
  for (auto [action, text, key] :
       {std::make_tuple(undo, "&Undo", Qt::Key_Z), std::make_tuple(redo, "&Redo", Qt::Key_Y)}) {
    action->setIcon(QIcon());
    action->setShortcut(QKeySequence(Qt::CTRL | key));
    m_actions.insert(QString::fromLatin1(text), action);
    addAction(action);
  }
  // While a field of the window types (the scene and page numbers, the tool options), Undo's and
  // Redo's keys are its own.
  new FieldKeys(this, undo, redo);

  makeAction(this, QT_TR_NOOP("&Cut"), QKeySequence::Cut, &XSheetWindow::doCut);
  makeAction(this, QT_TR_NOOP("&Copy"), QKeySequence::Copy, &XSheetWindow::doCopy);
  makeAction(this, QT_TR_NOOP("&Paste"), QKeySequence::Paste, &XSheetWindow::doPaste);
  makeAction(this, QT_TR_NOOP("&Delete"), QKeySequence::Delete, &XSheetWindow::doDelete);
  makeAction(this, QT_TR_NOOP("&Clear Sketch"), {}, &XSheetWindow::onClearSketch);
  makeAction(this, QT_TR_NOOP("&Generate Thumbnails..."), {}, &XSheetWindow::onGenerateThumbnails);
  makeAction(this, QT_TR_NOOP("Import &Magpie File..."), {}, &XSheetWindow::onImportMagPieFile);
  makeAction(this, QT_TR_NOOP("Previous Scene"), {}, &XSheetWindow::onPreviousSceneTriggered);
  makeAction(this, QT_TR_NOOP("Next Scene"), {}, &XSheetWindow::onNextSceneTriggered);
  makeAction(this, QT_TR_NOOP("Previous Page"), {}, &XSheetWindow::onPreviousPageTriggered);
  makeAction(this, QT_TR_NOOP("Next Page"), {}, &XSheetWindow::onNextPageTriggered);

  static const char *const colorPresets[] = {
      QT_TR_NOOP("Color Preset 1"), QT_TR_NOOP("Color Preset 2"), QT_TR_NOOP("Color Preset 3"),
      QT_TR_NOOP("Color Preset 4")};
  static const char *const toolPresets[] = {QT_TR_NOOP("Preset 1"), QT_TR_NOOP("Preset 2"),
                                            QT_TR_NOOP("Preset 3"), QT_TR_NOOP("Preset 4")};
  m_colorPresetGroup = new QActionGroup(this);
  // The groups are not there for exclusion but for their order: a triggered action's index in its
  // group is the number of the preset.
  m_colorPresetGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  m_toolPresetGroup = new QActionGroup(this);
  m_toolPresetGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  for (int i = 0; i < 4; ++i) {
    // Colours take Ctrl+1 to Ctrl+4 and tool presets Ctrl+5 to Ctrl+8: for i = 2 the keys are
    // Ctrl+3 and Ctrl+7.
    QAction *color = makeAction(m_colorPresetGroup, colorPresets[i],
                                QKeySequence(QStringLiteral("CTRL+%1").arg(i + 1)));
    m_colorPresetGroup->addAction(color);
    m_colorChooser->addAction(color);
    QAction *preset = makeAction(m_toolPresetGroup, toolPresets[i],
                                 QKeySequence(QStringLiteral("CTRL+%1").arg(i + 5)));
    m_toolPresetGroup->addAction(preset);
    m_toolOptions->addAction(preset);
  }
  connect(m_colorPresetGroup, &QActionGroup::triggered, this,
          &XSheetWindow::onColorPresetTriggered);
  connect(m_toolPresetGroup, &QActionGroup::triggered, this, &XSheetWindow::onToolPresetTriggered);
}

void XSheetWindow::createMenus() {
  QMenu *file = menuBar()->addMenu(tr("&File"));
  file->addAction(getAction(QStringLiteral("&Print to PDF...")));
  file->addSeparator();
  file->addAction(getAction(QStringLiteral("Import &Magpie File...")));
  file->addSeparator();
  file->addAction(getAction(QStringLiteral("&Close")));
  QMenu *edit = menuBar()->addMenu(tr("&Edit"));
  for (const char *text : {"&Undo", "&Redo", "", "&Cut", "&Copy", "&Paste", "&Delete", "",
                           "&Clear Sketch", "&Generate Thumbnails..."}) {
    if (*text)
      edit->addAction(getAction(QString::fromLatin1(text)));
    else
      edit->addSeparator();
  }
}

void XSheetWindow::createTopToolBar() {
  m_topToolBar = new QToolBar(this);
  m_topToolBar->setObjectName(QStringLiteral("mainToolBar"));
  m_topToolBar->setMovable(false);
  m_topToolBar->setFloatable(false);
  m_topToolBar->setIconSize(QSize(40, 30));
  m_topToolBar->setFixedHeight(31);
  auto *tools = new QToolBar(m_topToolBar);
  tools->setObjectName(QStringLiteral("toolToolBar"));
  tools->setIconSize(QSize(30, 30));
  tools->setFixedHeight(30);
  tools->addWidget(m_colorChooser);
  for (const char *text : {"", "Paintbrush (B)", "Pencil (P)", "Eraser (E)", "Selection (S)", "",
                           "Thumbnails (L)", "Type (T)", "", "Hand (H)", "Zoom (Z)", ""}) {
    if (*text)
      tools->addAction(getAction(QString::fromLatin1(text)));
    else
      tools->addSeparator();
  }
  tools->addWidget(m_toolOptions);
  m_topToolBar->addWidget(tools);
  addToolBar(Qt::TopToolBarArea, m_topToolBar);
}

QToolBar *XSheetWindow::createBottomToolBar() {
  m_bottomToolBar = new QToolBar(this);
  m_bottomToolBar->setObjectName(QStringLiteral("bottomToolBar"));
  m_bottomToolBar->setIconSize(QSize(30, 22));
  m_bottomToolBar->setFixedHeight(22);
  auto *blank = new QWidget(m_bottomToolBar);
  blank->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
  m_bottomToolBar->addWidget(blank);

  // Builds one group of arrows, number field and count. Field, validator and count come in as
  // references to the member pointers and are filled here. The arrows trigger the existing
  // actions, so a click takes the same path as the action itself, and both actions must exist by
  // now.
  const auto addNavigator = [this](const char *picture, const char *previous, const char *next,
                                   QLineEdit *&field, QIntValidator *&validator, QLabel *&count,
                                   void (XSheetWindow::*edited)()) {
    m_bottomToolBar->addSeparator();
    auto *button = new LkDoubleToolButton(m_bottomToolBar);
    const QString base = QStringLiteral(":Resources/%1").arg(QLatin1String(picture));
    button->setIcon(QIcon(base + QStringLiteral("_off.png")));
    button->setActiveLeftPixmap(QPixmap(base + QStringLiteral("_on_lft.png")));
    button->setActiveRightPixmap(QPixmap(base + QStringLiteral("_on_rgt.png")));
    connect(button->m_leftAction, &QAction::triggered, getAction(QLatin1String(previous)),
            &QAction::trigger);
    connect(button->m_rightAction, &QAction::triggered, getAction(QLatin1String(next)),
            &QAction::trigger);
    m_bottomToolBar->addWidget(button);
    field = new QLineEdit(QStringLiteral("1"), m_bottomToolBar);
    field->setFixedSize(40, 20);
    field->setAlignment(Qt::AlignCenter);
    // The upper end of 100 holds only until refreshCounts sets the real count.
    validator = new QIntValidator(1, 100, field);
    field->setValidator(validator);
    // Enter raises both signals, so the slot runs twice; the first run has already put the valid
    // number back into the field, and the second reads that one.
    connect(field, &QLineEdit::editingFinished, this, edited);
    connect(field, &QLineEdit::returnPressed, this, edited);
    m_bottomToolBar->addWidget(field);
    m_bottomToolBar->addWidget(
        countLabel(QStringLiteral(" / "), QStringLiteral("color: white"), m_bottomToolBar));
    count = countLabel(QStringLiteral("1"), QStringLiteral("color: white; margin-right: 4px;"),
                       m_bottomToolBar);
    m_bottomToolBar->addWidget(count);
  };
  addNavigator("scrollpanel", "Previous Scene", "Next Scene", m_sceneField, m_sceneValidator,
               m_sceneCountLabel, &XSheetWindow::onSceneLineEditEditingFinished);
  addNavigator("scrollpage", "Previous Page", "Next Page", m_pageField, m_pageValidator,
               m_pageCountLabel, &XSheetWindow::onPageLineEditEditingFinished);
  return m_bottomToolBar;
}

// ---------------------------------------------------------------------------------------------
// Showing, closing and the storyboard replaced

bool XSheetWindow::isOpen() const { return editingWindows()->isOpen(this); }

void XSheetWindow::showEvent(QShowEvent *e) {
  // Before the desktop maps it: inside the screen, over the main window the first time.
  if (!isOpen()) WindowPlacement::place(this);
  QMainWindow::showEvent(e);
  // A minimised window coming back is no new showing.
  if (!isOpen()) opened();
}

// A close has already gone through closed by the time Qt hides the window, so isOpen is false then
// and closed does not run twice.
void XSheetWindow::hideEvent(QHideEvent *e) {
  QMainWindow::hideEvent(e);
  // Hidden without a close (and not only minimised): the window is closed as well.
  if (isOpen() && !e->spontaneous() && !isMinimized()) closed();
}

void XSheetWindow::closeEvent(QCloseEvent *e) {
  if (isOpen()) closed();
  QMainWindow::closeEvent(e);
}

void XSheetWindow::opened() {
  TApp *app = TApp::instance();
  // UniqueConnection keeps a repeated opening from calling the slot twice for one switch.
  connect(pageHandle(), &XSheetPageHandle::pageSwitched, this, &XSheetWindow::onPageSwitched,
          Qt::UniqueConnection);
  // The window's stack, tool and row of swatches become current.
  editingWindows()->openWindow(EditingWindowHandle::XSheetEditingWindow, this, m_undoStack);
  m_viewer->storyBoard = currentStoryBoard();
  m_viewer->markerInterval = app->getMarkerInterval();
  updateXSheetPages();
}

void XSheetWindow::closed() {
  // A stroke or drag under way ends as its release would, on this window's stack, whichever tool
  // the main window takes back; pixels left floating go down on their page, as its step.
  TApp::instance()->getToolHandle()->requestGestureEnd();
  if (auto *tool = dynamic_cast<SelectionTool *>(toolHandle()->getTool(selectionToolName)))
    if (tool->getSelection()->isFloating()) tool->confirmSelection();
  // After this a page switch made elsewhere leaves the hidden view alone; the next opening looks
  // the page up again through updateXSheetPages.
  disconnect(pageHandle(), &XSheetPageHandle::pageSwitched, this, &XSheetWindow::onPageSwitched);
  editingWindows()->closeWindow(this);
}

void XSheetWindow::reset() {
  m_sceneIndex = 0;
  m_pageIndex = 0;
  // Records of the old storyboard's pages must not be undone on the next one.
  m_resetting = true;
  // Clearing can raise indexChanged; the flag keeps onStackChanged from reporting that as a change
  // of the document.
  m_undoStack->clear();
  m_resetting = false;
  m_viewer->reset();
  if (isOpen()) {
    // The reset above took the storyboard from the view, so it is given again before a page comes.
    m_viewer->storyBoard = currentStoryBoard();
    updateXSheetPages();
  }
}

void XSheetWindow::onStackChanged() {
  if (m_resetting) return;
  // Every step done, undone or redone here is a change of the document.
  TApp::instance()->getStoryBoardHandle()->notifyStoryBoardChanged();
}

// Ends in one of three ways: no page yet, so one is looked up if the window is open; a page whose
// scene is gone, so a near scene is taken; or the same page, which keeps showing while its numbers
// are worked out anew. With a scene of two pages inserted before it, page 5 becomes page 7 without
// a switch.
void XSheetWindow::followStoryBoard() {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb) return;
  XSheetPage *page = m_viewer->getXSheetPage();
  // A storyboard read or made while the window is shown comes into view once it has pages.
  if (!page) {
    if (isOpen()) updateXSheetPages();
    return;
  }
  // Scenes added, deleted or moved, or any of these undone or redone: what is drawn or imported
  // next must go into a scene of the storyboard, and the counts must tell where it goes.
  if (sb->getSceneIndex(page->getScene()) < 0) {
    showNearestScene(sb);
    return;
  }
  trackPage(page);
  // The scene's length may have changed while the page stayed the same, so the state is read
  // again.
  m_viewer->updatePageState();
  refreshCounts();
}

void XSheetWindow::showNearestScene(Larkmere::StoryBoard *sb) {
  // Takes the scene now standing at the old index, or the last one. With index 4 and four scenes
  // left, min(4, 3) gives 3; with index 2 the scene that followed moves into view. No scenes give
  // -1, which is kept as 0 for the numbers.
  const int nearest = std::min(m_sceneIndex, sb->getSceneCount() - 1);
  m_sceneIndex = std::max(0, nearest);
  // Worked out for a hidden window too: updateXSheetPages starts from m_pageIndex at the next
  // opening.
  m_pageIndex =
      nearest < 0 ? 0 : sb->getXSheetPageIndex(sb->getScene(nearest), m_viewer->framesPerPage);
  if (isOpen() && nearest >= 0) {
    showScene(nearest);
  } else {
    // Hidden, the window takes its page up again when shown; without scenes it shows none.
    pageHandle()->setPage(nullptr);
    m_viewer->reset();
    m_viewer->storyBoard = sb;
  }
  refreshCounts();
}

// Fits the pages to the frames per page first, then shows the page at m_pageIndex. A fit may
// change which page stands where, so after one the old position means nothing and both indices
// start at 0.
void XSheetWindow::updateXSheetPages() {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb) return;
  const bool changed = PageFit::fitAsking(this, sb, m_viewer->framesPerPage);
  if (changed) {
    m_sceneIndex = 0;
    m_pageIndex = 0;
    pageHandle()->resetPage();
    // The page shown may have gone with the fit.
    m_viewer->reset();
    m_viewer->storyBoard = sb;
  }
  refreshCounts();
  if (XSheetPage *page = sb->getXSheetPage(m_pageIndex, m_viewer->framesPerPage)) {
    // The layer must exist before the page is shown: the view takes the page's sketch once, when
    // the page is set.
    if (!page->hasSketchLayer()) page->createXSheetLayer();
    pageHandle()->setPage(page);
    // Called directly as well, so that the view takes the page even if the handle raises no signal
    // for it; when it did, setXSheetPage sees the same page and returns.
    onPageSwitched();
  }
}

// Leaves the indices alone and only writes them out, one higher as people count. It overwrites
// both fields, so a typed number must be read before calling it.
void XSheetWindow::refreshCounts() {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb) return;
  m_pageCount = sb->getXSheetPageCount(m_viewer->framesPerPage);
  m_sceneCount = sb->getSceneCount();
  m_pageField->setText(QString::number(m_pageIndex + 1));
  m_pageCountLabel->setText(QString::number(m_pageCount));
  // At least 1, as a range from 1 to 0 would accept no number.
  m_pageValidator->setTop(std::max(1, m_pageCount));
  m_sceneField->setText(QString::number(m_sceneIndex + 1));
  m_sceneCountLabel->setText(QString::number(m_sceneCount));
  m_sceneValidator->setTop(std::max(1, m_sceneCount));
}

// ---------------------------------------------------------------------------------------------
// Navigation

XSheetPage *XSheetWindow::getOrCreateXSheetPage(Larkmere::Scene *scene, int index) {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb || !scene) return nullptr;
  // Turns the storyboard-wide index into one within the scene: for a scene starting at 5, index 7
  // gives 2. If the scene has two pages, 0 and 1, page 2 is made; with one page it would leave a
  // gap, and null comes back.
  const int inScene = index - sb->getXSheetPageIndex(scene, m_viewer->framesPerPage);
  if (inScene < 0) return nullptr;
  if (XSheetPage *page = scene->getXSheetPage(inScene)) return page;
  if (inScene > scene->getXSheetPageCount()) return nullptr;
  auto *page = new XSheetPage(scene);
  scene->insertXSheetPage(inScene, page);
  return page;
}

// m_pageIndex changes only once there is a page for it, so a refused index leaves the page number
// as it was. Setting the page on the handle is what makes the view follow.
void XSheetWindow::makeCurrent(Larkmere::Scene *scene, int pageIndex) {
  XSheetPage *page = getOrCreateXSheetPage(scene, pageIndex);
  if (!page) return;
  m_pageIndex = pageIndex;
  pageHandle()->setPage(page);
}

void XSheetWindow::showScene(int sceneIndex) {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  Larkmere::Scene *scene = sb ? sb->getScene(sceneIndex) : nullptr;
  if (!scene) return;
  m_sceneIndex = sceneIndex;
  makeCurrent(scene, sb->getXSheetPageIndex(scene, m_viewer->framesPerPage));
}

// The other way round from showScene: the page number is given and the scene is looked up from it,
// so stepping on from a scene's last page enters the next scene.
void XSheetWindow::showPage(int pageIndex) {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb) return;
  Larkmere::Scene *scene = sb->getScene(pageIndex, m_viewer->framesPerPage);
  if (!scene) return;
  m_sceneIndex = sb->getSceneIndex(scene);
  makeCurrent(scene, pageIndex);
}

void XSheetWindow::onPreviousSceneTriggered() {
  refreshCounts();
  if (m_sceneIndex > 0) showScene(m_sceneIndex - 1);
}

void XSheetWindow::onNextSceneTriggered() {
  // Scenes may have come or gone since the counts were taken, so they are read again before the
  // limit is tested.
  refreshCounts();
  if (m_sceneIndex < m_sceneCount - 1) showScene(m_sceneIndex + 1);
}

void XSheetWindow::onPreviousPageTriggered() {
  refreshCounts();
  showPage(std::max(0, m_pageIndex - 1));
}

void XSheetWindow::onNextPageTriggered() {
  refreshCounts();
  // Stops at the last page: with 8 pages and index 7, min(8, 7) stays at 7. Without pages the
  // inner max makes the limit 0 instead of -1.
  showPage(std::min(m_pageIndex + 1, std::max(0, m_pageCount - 1)));
}

void XSheetWindow::onSceneLineEditEditingFinished() {
  // Read before refreshCounts, which writes the current number over the typed one.
  const int index = m_sceneField->text().toInt() - 1;
  refreshCounts();
  if (index >= 0 && index < m_sceneCount) showScene(index);
  // Puts back the true number after a refused entry, such as 12 when there are nine scenes; text
  // that is no number gives 0, so index -1, and is refused as well.
  m_sceneField->setText(QString::number(m_sceneIndex + 1));
}

void XSheetWindow::onPageLineEditEditingFinished() {
  const int index = m_pageField->text().toInt() - 1;
  refreshCounts();
  if (index >= 0 && index < m_pageCount) showPage(index);
  m_pageField->setText(QString::number(m_pageIndex + 1));
}

void XSheetWindow::onPageSwitched() {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  XSheetPage *page = pageHandle()->getPage();
  // A page whose scene is gone has no place in the storyboard to show or count.
  if (!sb || !page || !page->getScene()) return;
  if (!page->hasSketchLayer()) page->createXSheetLayer();
  trackPage(page);
  m_viewer->setXSheetPage(page);
}

// The caller has checked that there is a storyboard and a scene. The page number is the scene's
// first page plus the place within the scene: 5 + 1 = 6, shown as 7. A -1 for something not found
// counts as 0.
void XSheetWindow::trackPage(XSheetPage *page) {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  Larkmere::Scene *scene = page->getScene();
  m_sceneIndex = std::max(0, sb->getSceneIndex(scene));
  m_pageIndex = sb->getXSheetPageIndex(scene, m_viewer->framesPerPage) +
                std::max(0, scene->getXSheetPageIndex(page));
  m_pageField->setText(QString::number(m_pageIndex + 1));
  m_sceneField->setText(QString::number(m_sceneIndex + 1));
}

// ---------------------------------------------------------------------------------------------
// Tools, colours and presets

void XSheetWindow::onToolGroupTriggered(QAction *action) {
  for (const ToolEntry &e : toolTable)
    if (getAction(QString::fromLatin1(e.text)) == action) {
      toolHandle()->setTool(QString::fromLatin1(e.bindName));
      return;
    }
}

// setChecked raises no triggered signal, so marking the button does not set the tool again. While
// the main window holds the tools the buttons stay as they are; a tool missing from the table
// leaves the old mark.
void XSheetWindow::onToolSwitched() {
  TTool *tool = toolHandle()->getTool();
  if (!tool || !hasTheTools()) return;
  for (const ToolEntry &e : toolTable)
    if (tool->getName() == e.toolName) getAction(QString::fromLatin1(e.text))->setChecked(true);
  // The movement options belong to the main window's layer tools.
  m_toolOptions->bindTool(tool, false);
}

void XSheetWindow::onColorPresetTriggered(QAction *action) {
  TTool *tool = toolHandle()->getTool();
  if (!tool || tool->getToolType() != TTool::RasterType) return;
  const int index = m_colorPresetGroup->actions().indexOf(action);
  if (index >= 0) m_colorChooser->setSelectedColorIndex(index);
}

void XSheetWindow::onToolPresetTriggered(QAction *action) {
  TTool *tool = toolHandle()->getTool();
  if (!tool || tool->getToolType() != TTool::RasterType) return;
  const int index = m_toolPresetGroup->actions().indexOf(action);
  if (index >= 0) m_toolOptions->setSelectedPreset(tool->getName(), index);
}

void XSheetWindow::setColor(const QColor &color) {
  // The colour handle tells the current tool.
  TApp::instance()->setXSheetColor(color);
}

// ---------------------------------------------------------------------------------------------
// Clipboard and sheet commands

Selection *XSheetWindow::pageSelection() const {
  return Selection::getCurrentOf(EditingWindowHandle::XSheetEditingWindow);
}

// What lies on a page whose scene has left the storyboard is put away before a command acts: it
// acts on the page shown.
Selection *XSheetWindow::actingSelection() const {
  Selection::putAwayGoneOf(EditingWindowHandle::XSheetEditingWindow);
  return pageSelection();
}

void XSheetWindow::doCut() {
  // The command can arrive while another stack is current; a step made then would go onto that
  // stack. Copy and paste below hold back on the same test.
  if (TApp::instance()->undoStack() != m_undoStack) return;
  if (Selection *s = actingSelection()) s->doCut();
}

void XSheetWindow::doCopy() {
  if (TApp::instance()->undoStack() != m_undoStack) return;
  if (Selection *s = actingSelection()) s->doCopy();
}

void XSheetWindow::doPaste() {
  if (TApp::instance()->undoStack() != m_undoStack) return;
  Selection::putAwayGoneOf(EditingWindowHandle::XSheetEditingWindow);
  // Paste asks for a target rather than the current selection, so it may have a place to go when
  // nothing is selected.
  if (Selection *s = Selection::getPasteTargetOf(EditingWindowHandle::XSheetEditingWindow))
    s->doPaste();
}

// Thumbnails selected on the page, or pixels: an outline's are cleared, floating ones dropped.
void XSheetWindow::doDelete() {
  if (Selection *s = actingSelection()) s->doDelete();
}

void XSheetWindow::onClearSketch() { PanelCmd::clearXSheetSketch(pageHandle()->getPage()); }

void XSheetWindow::onGenerateThumbnails() {
  m_thumbnailsPopup->init();
  if (m_thumbnailsPopup->exec() == QDialog::Accepted) m_viewer->viewport()->update();
}

void XSheetWindow::printToPDF() {
  // The exporter is a callback set from outside; without one, only the refresh below runs.
  if (m_pdfExporter) m_pdfExporter();
  // The export may have fitted the pages: the current one may be gone or counted anew.
  XSheetPage *page = pageHandle()->getPage();
  if (page && page->getScene()) {
    // onPageSwitched alone would not be enough: setXSheetPage returns at once for the page it
    // already shows, without reading its state.
    m_viewer->updatePageState();
    onPageSwitched();
    refreshCounts();
  } else {
    // No usable page is left on the handle, so the window starts over at the first page.
    pageHandle()->resetPage();
    m_viewer->reset();
    m_sceneIndex = m_pageIndex = 0;
    if (isOpen()) updateXSheetPages();
  }
}

void XSheetWindow::onImportMagPieFile() {
  TApp *app = TApp::instance();
  QString name =
      FileDialogs::getOpenFileName(this, tr("Import MagPie File"), app->getLastMagpieImportFolder(),
                                   tr("MagPie Celvio Export (*.mpx)"));
  if (name.isEmpty()) return;
  // A name typed without a suffix gets the dialog's: take1 becomes take1.mpx.
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".mpx");
  // Remembered before the popup takes the file, so also when the import fails.
  app->setLastMagpieImportFolder(QFileInfo(name).absolutePath());
  if (!m_importPopup->init(name)) {
    MsgBox(this, LkWarning, m_importPopup->status().message(), {tr("OK")});
    return;
  }
  if (m_importPopup->exec() == QDialog::Accepted) m_viewer->viewport()->update();
}
