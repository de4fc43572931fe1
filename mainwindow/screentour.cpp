#include "mainwindow/screentour.h"

#include "app/panelhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "app/xsheetpagehandle.h"
#include "commands/panelcmd.h"
#include "commands/panelselection.h"
#include "export/exportcmd.h"
#include "layout/itemview.h"
#include "layout/layoutitemselection.h"
#include "layout/pageviewer.h"
#include "layout/printpreview.h"
#include "mainwindow/docknote.h"
#include "mainwindow/dockpreview.h"
#include "mainwindow/documentcontroller.h"
#include "mainwindow/mainwindow.h"
#include "model/caption.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "timeline/audiostrip.h"
#include "timeline/previewer.h"
#include "timeline/timeline.h"
#include "timeline/timelineframe.h"
#include "tools/sketcharea.h"
#include "tools/textedit.h"
#include "tools/texttool.h"

#include "filedialogs.h"
#include "model/xsheetpage.h"
#include "xsheet/xsheetwindow.h"
#include "pagelayout/printlayout.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressDialog>
#include <QCheckBox>
#include <QToolBar>
#include <QWidgetAction>
#include <QPixmap>
#include <QGraphicsTextItem>
#include <QMouseEvent>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QTextStream>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>

// Stands in for the desktop's document viewer while the tour opens the user guide.
class TourViewer : public QObject {
  Q_OBJECT
public:
  QList<QUrl> opened;
public slots:
  void open(const QUrl &url) { opened << url; }
};

namespace {

void settle(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The whole screen, so that open menus show over the window.
void shoot(QWidget *window, const QString &folder, const QString &name) {
  settle(300);
  QScreen *screen = window->screen();
  QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
  if (picture.isNull()) picture = window->grab();
  picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QString entries(const QMenu *menu) {
  QStringList texts;
  for (const QAction *a : menu->actions())
    texts << (a->isSeparator() ? QStringLiteral("-")
              : a->menu()      ? a->text() + QStringLiteral(" >")
                               : a->text());
  return texts.join(QLatin1Char('|'));
}

// Opens each menu of the menu bar in turn, as a click on its title would.
void shootMenus(QMainWindow *window, const QString &folder, const QString &prefix,
                QTextStream *list, const QString &listPrefix = QString()) {
  QMenuBar *bar = window->menuBar();
  for (QAction *title : bar->actions()) {
    QMenu *menu = title->menu();
    if (!menu) continue;
    bar->setActiveAction(title);
    settle(200);
    QString name = title->text().remove(QLatin1Char('&')).toLower();
    shoot(window, folder, prefix + QStringLiteral("menu-") + name);
    if (list) {
      *list << listPrefix << title->text() << ": " << entries(menu) << '\n';
      for (const QAction *a : menu->actions())
        if (a->menu()) *list << a->text() << ": " << entries(a->menu()) << '\n';
    }
    menu->hide();
    bar->setActiveAction(nullptr);
    settle(100);
  }
}

// Columns and Rows over a document grown to three scenes (3, 2 and 2 panels), panel 2 current,
// panels 1 and 2 selected and a caption of panel 2 partly bold; then every step is taken back.
void shootPanelViews(MainWindow *window, const QString &folder) {
  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  Larkmere::StoryBoard *sb = handle->getStoryBoard();
  if (!sb || sb->getSceneCount() != 1) return;
  const bool modified = handle->isModified();
  QUndoStack *stack = window->getUndoStack();
  const int start = stack->index();
  const int sizes[] = {3, 2, 2};
  for (int s = 0; s < 3; ++s) {
    if (s > 0) PanelCmd::createScene(s);
    for (int k = sb->getScene(s)->getPanelCount(); k < sizes[s]; ++k)
      PanelCmd::createPanel({s, k});
  }
  Larkmere::Panel *second = sb->getPanel(1);
  if (Caption *caption = second->getCaption(0))
    caption->setText(QStringLiteral("<p><b>She runs in.</b> The door slams.</p>"));
  second->setNote1(QStringLiteral("Close-up"));
  TApp::instance()->getPanelHandle()->setPanel(second);
  PanelSelection *selection = TApp::instance()->getPanelSelection();
  selection->setIndices({0, 1});
  selection->makeCurrent();
  handle->notifyStoryBoardChanged();
  window->getAction("&Columns")->trigger();
  shoot(window, folder, QStringLiteral("columns-selection-caption"));
  window->getAction("&Rows")->trigger();
  shoot(window, folder, QStringLiteral("rows-selection-caption"));
  selection->selectNone(true);
  TApp::instance()->getPanelHandle()->setPanel(sb->getPanel(0));
  while (stack->index() > start)
    stack->undo();
  handle->notifyStoryBoardChanged();
  handle->setModified(modified);
}

// The thumbnails want a storyboard of some size: the document grows to 14 panels in 4 scenes,
// each new panel with a shape of its own, for pictures of the grid, of the Single Panel layout
// (the sixth panel large above the strip) and of full screen; then every step is taken back and
// the document is as it was read.
void shootThumbnails(MainWindow *window, const QString &folder) {
  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  Larkmere::StoryBoard *sb = handle->getStoryBoard();
  if (!sb || sb->getSceneCount() != 1) return;
  const bool modified = handle->isModified();
  QUndoStack *stack = window->getUndoStack();
  const int start = stack->index();
  const int sizes[] = {4, 3, 5, 2};
  for (int s = 0; s < 4; ++s) {
    if (s > 0) PanelCmd::createScene(s);
    for (int k = sb->getScene(s)->getPanelCount(); k < sizes[s]; ++k)
      PanelCmd::createPanel({s, k});
  }
  for (int i = 1; i < sb->getPanelCount(); ++i) {
    Sketch *sketch = sb->getPanel(i)->getSketch();
    Layer *layer = sketch ? sketch->getLayer(0) : nullptr;
    if (!layer) continue;
    QImage image = layer->getImage();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromHsv(i * 25 % 360, 200, 160), image.height() / 40.0));
    const QRectF r = QRectF(image.rect())
                         .adjusted(image.width() * 0.2, image.height() * 0.2, -image.width() * 0.2,
                                   -image.height() * 0.2);
    if (i % 3 == 0)
      p.drawEllipse(r);
    else if (i % 3 == 1)
      p.drawRect(r);
    else
      p.drawLine(r.topLeft(), r.bottomRight());
    p.end();
    sketch->notifySketchModified();
  }
  // The Single Panel picture shows this panel large above the strip, with a caption and a note.
  Larkmere::Panel *shown = sb->getPanel(5);
  if (Caption *caption = shown->getCaption(0))
    caption->setText(QStringLiteral("<p><b>Wide.</b> The street at dawn, empty.</p>"));
  shown->setNote1(QStringLiteral("Establishing"));
  TApp::instance()->getPanelHandle()->setPanel(shown);
  window->getAction("&Thumbnails")->trigger();
  shoot(window, folder, QStringLiteral("thumbnails-14-panels"));
  window->getAction("&Single Panel")->trigger();
  shoot(window, folder, QStringLiteral("single-panel-strip"));
  window->getAction("&Full Screen")->trigger();
  shoot(window, folder, QStringLiteral("full-screen-panel"));
  window->getAction("&Full Screen")->trigger();
  window->getAction("&Columns")->trigger();
  while (stack->index() > start)
    stack->undo();
  handle->setModified(modified);
}

// The import's progress window as Import Image As Sketch shows it part way, and the warning that
// refuses a sound whose file name a clip of the document already has.
void shootImports(MainWindow *window, const QString &folder, const QString &document) {
  {
    DocumentProgressDialog progress;
    progress.start(QObject::tr("Import Image As Sketch..."), 10);
    progress.setValue(3);
    settle(500);
    progress.setValue(4);
    shoot(window, folder, QStringLiteral("import-progress"));
  }
  TimeLine *timeLine = TApp::instance()->getTimeLine();
  if (!timeLine || !timeLine->getAudioStrip(0)) return;
  // Sounds are imported onto the track selected in a timeline layout.
  window->getAction("&Timeline Preview")->trigger();
  timeLine->setCurrentStripIndex(timeLine->getStripIndex(timeLine->getAudioStrip(0)), true);
  const QString sound = QFileInfo(document).absolutePath() + QStringLiteral("/voice.wav");
  const FileDialogs::Handler previous = FileDialogs::setHandler(
      [&](FileDialogs::Kind, const QString &, const QString &, const QString &) { return sound; });
  // Shot only while the warning is up: without it the picture is missing and the tour says so.
  QTimer::singleShot(800, window, [window, folder] {
    QWidget *box = QApplication::activeModalWidget();
    if (!box) return;
    shoot(window, folder, QStringLiteral("sound-refused"));
    box->close();
  });
  window->onImportSound();
  FileDialogs::setHandler(previous);
  window->getAction("&Columns")->trigger();
}

// The exposure-sheet window on the document's first page, with thumbnails generated, and its
// menus; the document is left as it was found.
void shootXSheetWindow(MainWindow *window, const QString &folder, QTextStream *list) {
  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  const bool modified = handle->isModified();
  window->getAction("&Exposure Sheet Editor")->trigger();
  XSheetWindow *sheet = window->getXSheetWindow();
  sheet->setGeometry(60, 40, 1000, 820);
  sheet->raise();
  sheet->activateWindow();
  if (XSheetPage *page = TApp::instance()->getXSheetPageHandle()->getPage()) {
    page->clearThumbnails();
    page->generateThumbnails();
  }
  shoot(sheet, folder, QStringLiteral("xsheet-window"));
  shootMenus(sheet, folder, QStringLiteral("xsheet-"), list, QStringLiteral("Exposure Sheet "));
  sheet->close();
  handle->setModified(modified);
}

// The page-layout window with frames dropped from its palette, then its text frame edited in
// place; the drops are undone afterwards.
void shootPageLayout(MainWindow *window, const QString &folder) {
  PrintPreview *editor = window->getPrintPreview();
  if (!editor) return;
  window->getAction("Page &Layout")->trigger();
  editor->setGeometry(0, 0, 1100, 800);
  editor->raise();
  editor->activateWindow();
  PageViewer *viewer = editor->getPageViewer();
  const struct {
    const char *code;
    QPoint at;
  } drops[] = {{"SK", {180, 160}}, {"N1", {430, 140}},   {"PN", {430, 230}},
               {"TC", {560, 230}}, {"Text", {300, 400}}, {"PG", {400, 520}}};
  for (const auto &d : drops)
    viewer->dropItem(QString::fromLatin1(d.code), d.at);
  PrintLayout *layout = viewer->getPrintLayout();
  LayoutItem *text = layout->getItem(layout->getItemCount() - 2);
  text->setText(QStringLiteral("<b>Scene</b> notes"));
  viewer->getSelection()->selectItem(layout->getItemCount() - 2, layout, true);
  shoot(window, folder, QStringLiteral("page-layout"));
  viewer->showTextEdit(text);
  shoot(window, folder, QStringLiteral("page-layout-text-editor"));
  viewer->getSelection()->selectNone(false);
  editor->close();
  editor->getUndoStack()->clear();
  layout->reset();
}

// The page-layout window with the fixture layout loaded through its File menu, each of its menus,
// and its page-setup and print dialogs (closed again: nothing is printed).
void shootLayoutDocument(MainWindow *window, const QString &folder, QTextStream *list) {
  PrintPreview *editor = window->getPrintPreview();
  const QString layout = qEnvironmentVariable("PLOTVANE_TEST_LAYOUT");
  if (!editor || layout.isEmpty()) return;
  window->getAction("Page &Layout")->trigger();
  editor->setGeometry(0, 0, 1100, 800);
  editor->raise();
  editor->activateWindow();
  const FileDialogs::Handler previous = FileDialogs::setHandler(
      [&](FileDialogs::Kind, const QString &, const QString &, const QString &) { return layout; });
  editor->doLoad();
  FileDialogs::setHandler(previous);
  shoot(window, folder, QStringLiteral("page-layout-document"));
  shootMenus(editor, folder, QStringLiteral("page-layout-"), list, QStringLiteral("Page Layout "));
  const struct {
    const char *name;
    void (PrintPreview::*open)();
  } dialogs[] = {{"page-layout-page-setup", &PrintPreview::pageSetup},
                 {"page-layout-print", &PrintPreview::print}};
  for (const auto &d : dialogs) {
    QTimer::singleShot(1500, editor, [window, folder, list, name = QString::fromLatin1(d.name)] {
      shoot(window, folder, name);
      QWidget *box = QApplication::activeModalWidget();
      // Which dialog came up, for the script to check.
      *list << "Dialog " << name << ": " << (box ? box->windowTitle() : QStringLiteral("none"))
            << '\n';
      if (box) box->close();
    });
    (editor->*d.open)();
  }
  editor->close();
  editor->doNewLayout();
}

// A tool bar's entries as the tour lists them: an action's text, "-" for a separator, and a widget
// as "{name}", its object name or else its class.
QString toolBarEntries(const QToolBar *bar) {
  QStringList texts;
  for (QAction *a : bar->actions()) {
    const QWidget *w = qobject_cast<QWidgetAction *>(a) ? bar->widgetForAction(a) : nullptr;
    if (a->isSeparator())
      texts << QStringLiteral("-");
    else if (const auto *box = qobject_cast<const QCheckBox *>(w))
      texts << box->text();
    else if (w)
      texts << QStringLiteral("{%1}").arg(w->objectName().isEmpty()
                                              ? QString::fromLatin1(w->metaObject()->className())
                                              : w->objectName());
    else
      texts << a->text();
  }
  return texts.join(QLatin1Char('|'));
}

// A menu's entries with those that are disabled marked "(disabled)".
QString enabledEntries(const QMenu *menu) {
  QStringList texts;
  for (const QAction *a : menu->actions())
    texts << (a->isSeparator()
                  ? QStringLiteral("-")
                  : a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (disabled)")));
  return texts.join(QLatin1Char('|'));
}

QMenu *menuTitled(QMainWindow *window, const QString &title) {
  for (QAction *a : window->menuBar()->actions())
    if (a->menu() && a->text() == title) return a->menu();
  return nullptr;
}

// The two timeline layouts over the animatic document (four panels in two scenes, a dissolve from
// the first panel into the second, two audio tracks): Timeline Preview at frame 30 and Timeline
// Sketch on the first panel's three layer tabs, each with an audio track selected in its header;
// their bottom and playback tool bars and the Audio menu's state go to the list. Then the Preview
// window plays the first panel and is paused inside its dissolve.
bool shootTimelineLayouts(MainWindow *window, const QString &folder, QTextStream *list,
                          const QString &animatic) {
  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  handle->setModified(false);
  if (!window->loadFile(animatic)) return false;
  TimeLine *timeLine = TApp::instance()->getTimeLine();
  QMenu *audio = menuTitled(window, QStringLiteral("&Audio"));
  if (!timeLine || !audio) return false;
  const struct {
    const char *action;
    MainWindowInterface::ViewLayout layout;
    int frame, track;
    const char *picture, *name;
  } layouts[] = {{"&Timeline Preview", MainWindowInterface::TimelineLayout, 30, 0,
                  "timeline-preview-frame-30", "Timeline Preview"},
                 {"&Timeline Sketch", MainWindowInterface::TimelineDrawLayout, 6, 1,
                  "timeline-sketch-layer-tabs", "Timeline Sketch"}};
  for (const auto &l : layouts) {
    window->getAction(l.action)->trigger();
    auto *frame = qobject_cast<TimeLineFrame *>(window->getViewFrame(l.layout));
    if (!frame) return false;
    timeLine->setCurrentFrame(l.frame, true);
    // As a click on the track's header does.
    timeLine->setCurrentStripIndex(l.track, true);
    shoot(window, folder, QString::fromLatin1(l.picture));
    const QString name = QString::fromLatin1(l.name);
    *list << name << " bottom tool bar: " << toolBarEntries(frame->getBottomToolBar()) << '\n';
    const QAction *play = frame->getPlaybackAction(PlaybackControls::Play);
    for (const QToolBar *bar : frame->findChildren<QToolBar *>())
      if (bar->actions().contains(const_cast<QAction *>(play)))
        *list << name << " playback tool bar: " << toolBarEntries(bar) << '\n';
    *list << name << " " << audio->title() << ": " << enabledEntries(audio) << '\n';
  }

  Larkmere::StoryBoard *sb = handle->getStoryBoard();
  TApp::instance()->getPanelHandle()->setPanel(sb->getPanel(0));
  TApp::instance()->getPanelSelection()->selectNone(true);
  window->getAction("&Preview")->trigger();
  auto *dock = window->getPreview();
  if (!dock) return false;
  dock->move(window->geometry().topRight() - QPoint(dock->width() + 60, -140));
  dock->raise();
  settle(300);
  Previewer *previewer = dock->getPreviewer();
  // Played as the user would, and paused once the dissolve (the panel's last six frames) is on.
  dock->getPlayAction()->trigger();
  QElapsedTimer timer;
  timer.start();
  while (previewer->isPlaying() && previewer->getCurrentFrame() < 20 && timer.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  dock->getPauseAction()->trigger();
  if (previewer->getCurrentFrame() < 18 || previewer->getCurrentFrame() > 23) {
    previewer->setCurrentFrame(20);
    dock->getPauseAction()->setChecked(true);
  }
  shoot(window, folder, QStringLiteral("preview-dissolve"));
  dock->hide();
  return true;
}

// The controls of the window's shown tool bars that do not show whole: folded behind a bar's
// arrow, hidden, or narrower than they need.
QStringList cutControls(QWidget *window) {
  QStringList cut;
  for (QToolBar *bar : window->findChildren<QToolBar *>()) {
    if (!bar->isVisible()) continue;
    for (QToolButton *arrow : bar->findChildren<QToolButton *>(
             QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly))
      if (arrow->isVisible()) cut << bar->objectName() + QStringLiteral(" arrow");
    for (QAction *a : bar->actions()) {
      QWidget *w = a->isVisible() && !a->isSeparator() ? bar->widgetForAction(a) : nullptr;
      if (w && (!w->isVisible() || w->width() < w->minimumSizeHint().width()))
        cut << bar->objectName() + QLatin1Char(' ') +
                   (a->text().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                        : a->text());
    }
  }
  return cut;
}

// Every layout at the first-run size (the window's smallest): whether each shown tool bar shows
// all its controls, noted in toolbars.txt, and pictures of the two timeline layouts, whose
// bottom bars hold the most.
void shootFirstRunToolBars(MainWindow *window, const QString &folder) {
  QFile file(QDir(folder).filePath(QStringLiteral("toolbars.txt")));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return;
  QTextStream list(&file);
  const QRect before = window->geometry();
  window->resize(window->minimumSize());
  const char *const layouts[] = {"&Single Panel", "&Columns",          "&Rows",
                                 "&Thumbnails",   "&Timeline Preview", "&Timeline Sketch"};
  for (const char *text : layouts) {
    QAction *layout = window->getAction(text);
    layout->trigger();
    const QString name = layout->text().remove(QLatin1Char('&'));
    if (name.startsWith(QLatin1String("Timeline")))
      shoot(window, folder, name.toLower().replace(' ', '-') + QStringLiteral("-first-run-size"));
    else
      settle(300);
    const QStringList cut = cutControls(window);
    list << name << " at " << window->width() << 'x' << window->height() << ": "
         << (cut.isEmpty() ? QStringLiteral("whole") : QStringLiteral("cut ") + cut.join(", "))
         << '\n';
  }
  window->setGeometry(before);
  settle(200);
}

// --- The whole canvas in sight: full screen over the whole screen on the document's 4:3 canvas,
// the Columns layout at the first-run size, and the text tool's editor open over a text box of a
// panel there. Each canvas shown is noted in canvases.txt as "whole" or "cut".

QRect canvasOnScreen(const SketchArea *area) {
  const QSize canvas = TApp::instance()->getStoryBoardHandle()->getCanvasSize();
  return area->getMatrix().mapRect(QRectF(QPointF(0, 0), QSizeF(canvas))).toAlignedRect();
}

void noteCanvases(MainWindow *window, QTextStream &list, const QString &shot) {
  for (SketchArea *area : window->findChildren<SketchArea *>()) {
    if (!area->isVisible() || !area->getSketch()) continue;
    // A pixel of rounding at the edges is no cut.
    const QRect r = canvasOnScreen(area).adjusted(1, 1, -1, -1);
    const bool whole = (QRegion(r) - area->visibleRegion()).isEmpty();
    const QRect g(area->mapTo(window, r.topLeft()), r.size());
    list << shot << ": " << (whole ? "whole" : "cut") << " canvas " << g.width() << 'x'
         << g.height() << " at " << g.x() << ',' << g.y() << '\n';
  }
}

SketchArea *canvasOf(MainWindow *window, Larkmere::Panel *panel) {
  for (SketchArea *area : window->findChildren<SketchArea *>())
    if (area->isVisible() && area->getSketch() && area->getSketch()->getPanel() == panel)
      return area;
  return nullptr;
}

// A short line typed in the editor and given a small size in its size box, as a user makes text
// fit: the tour's canvas is 64 x 48 pixels, where a text box's first size runs past the canvas's
// edge after two letters.
void typeShortLine(TextEdit *editor) {
  QGraphicsTextItem *item = editor->textItem();
  QTextCursor c = item->textCursor();
  c.insertText(QStringLiteral("Dawn"));
  item->setTextCursor(c);
  editor->selectText(false);
  editor->setTextSize(QStringLiteral("6"));
  c = item->textCursor();
  c.movePosition(QTextCursor::End);
  item->setTextCursor(c);
}

void shootWholeCanvases(MainWindow *window, const QString &folder) {
  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  Larkmere::StoryBoard *sb = handle->getStoryBoard();
  if (!sb || sb->getPanelCount() == 0) return;
  QFile file(QDir(folder).filePath(QStringLiteral("canvases.txt")));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return;
  QTextStream list(&file);
  const bool modified = handle->isModified();
  QUndoStack *stack = window->getUndoStack();
  const int start = stack->index();
  Larkmere::Panel *first = sb->getPanel(0);
  Larkmere::Panel *current = TApp::instance()->getPanelHandle()->getPanel();
  TApp::instance()->getPanelHandle()->setPanel(first);

  // Without a window manager full screen takes no room by itself: the window is given the
  // screen, as a window manager would.
  const QRect before = window->geometry();
  window->getAction("&Columns")->trigger();
  window->getAction("&Full Screen")->trigger();
  if (QScreen *screen = window->screen()) window->setGeometry(screen->geometry());
  shoot(window, folder, QStringLiteral("full-screen-4x3-canvas"));
  noteCanvases(window, list, QStringLiteral("full-screen-4x3-canvas"));
  window->getAction("&Full Screen")->trigger();
  window->setGeometry(before);
  settle(200);

  shoot(window, folder, QStringLiteral("columns-first-run-size"));
  noteCanvases(window, list, QStringLiteral("columns-first-run-size"));
  // The main tool bar, tool options included, fits the first-run size: no button folds away.
  bool folds = false;
  for (QToolButton *b :
       window->findChildren<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
    folds = folds || b->isVisible();
  list << "columns-first-run-size: main tool bar " << (folds ? "cut, buttons folded away" : "whole")
       << '\n';

  // A click of the text tool on the first panel's canvas makes a text box and opens its editor.
  ToolHandle *tools = TApp::instance()->getToolHandle();
  const QString previousTool = tools->getToolName();
  tools->setTool(QStringLiteral("Text"));
  auto *textTool = dynamic_cast<TextTool *>(tools->getTool());
  if (SketchArea *area = canvasOf(window, first); area && textTool) {
    const QRect r = canvasOnScreen(area) & area->rect();
    const QPointF at(r.left() + r.width() * 0.3, r.top() + r.height() * 0.55);
    for (QEvent::Type type :
         {QEvent::Enter, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      if (type == QEvent::Enter) {
        QEnterEvent e(at, at, area->mapToGlobal(at));
        QApplication::sendEvent(area, &e);
        continue;
      }
      const bool press = type == QEvent::MouseButtonPress;
      QMouseEvent e(type, at, area->mapToGlobal(at), Qt::LeftButton,
                    press ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(area, &e);
    }
    if (TextEdit *editor = textTool->getTextEdit(); editor && editor->isVisible()) {
      typeShortLine(editor);
      shoot(window, folder, QStringLiteral("columns-text-editor"));
      noteCanvases(window, list, QStringLiteral("columns-text-editor"));
      const QRect g(editor->mapToGlobal(QPoint(0, 0)), editor->size());
      const bool inside = area->visibleGlobalRect().contains(g);
      list << "columns-text-editor: " << (inside ? "editor inside" : "editor cut")
           << " its canvas\n";
      // The editor is kept inside the canvas by cutting it: the text, its margins aside, must fit
      // what is left.
      const QTextDocument *document = editor->textItem()->document();
      const double margin = 2 * document->documentMargin();
      const QSizeF text = (document->size() - QSizeF(margin, margin)) * editor->transform().m11();
      const QSize shown = editor->viewport()->size();
      const bool whole = text.width() <= shown.width() && text.height() <= shown.height();
      list << "columns-text-editor: text " << (whole ? "whole" : "cut") << " in its editor\n";
    } else {
      list << "columns-text-editor: cut, no editor opened\n";
    }
  }
  tools->setTool(previousTool.isEmpty() ? QStringLiteral("Pencil") : previousTool);
  while (stack->index() > start)
    stack->undo();
  TApp::instance()->getPanelHandle()->setPanel(current);
  handle->setModified(modified);
}

// Help > User Guide as the user chooses it: the file it hands the viewer goes to "user-guide.txt"
// (the script draws its first page); a warning shown instead is closed and noted there.
void noteUserGuide(MainWindow *window, const QString &folder) {
  TourViewer viewer;
  // The tour's viewer stands in for the desktop's, which may have no PDF reader.
  ExportCmd::DocumentOpener previous = ExportCmd::setDocumentOpener([&viewer](const QString &path) {
    viewer.open(QUrl::fromLocalFile(path));
    return true;
  });
  bool warned = false;
  QTimer::singleShot(800, &viewer, [&warned] {
    if (QWidget *box = QApplication::activeModalWidget()) {
      warned = true;
      box->close();
    }
  });
  window->getAction("Plotvane PRO User &Guide")->trigger();
  ExportCmd::setDocumentOpener(std::move(previous));
  QFile file(QDir(folder).filePath(QStringLiteral("user-guide.txt")));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return;
  QTextStream out(&file);
  for (const QUrl &url : std::as_const(viewer.opened))
    out << "opened: " << url.toLocalFile() << '\n';
  if (warned) out << "warning instead of the guide\n";
}

// --- A document of an older version, whose panels store no camera, in Timeline Preview: the
// default camera frames the first panel over the previewer's whole frame. Probed on the screen
// against the panel's picture and noted in canvases.txt as "whole" or "cut".

bool sameColour(const QColor &a, const QColor &b) {
  return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
         std::abs(a.blue() - b.blue()) <= 12;
}

bool shootPreviewWithoutCameras(MainWindow *window, const QString &folder, const QString &path) {
  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  handle->setModified(false);
  if (!window->loadFile(path)) return false;
  window->getAction("&Timeline Preview")->trigger();
  auto *frame =
      qobject_cast<TimeLineFrame *>(window->getViewFrame(MainWindowInterface::TimelineLayout));
  Larkmere::StoryBoard *sb = handle->getStoryBoard();
  if (!frame || !sb || sb->getPanelCount() == 0) return false;
  TApp::instance()->getTimeLine()->setCurrentFrame(0, true);
  const QString shot = QStringLiteral("timeline-preview-no-camera");
  shoot(window, folder, shot);
  Previewer *previewer = frame->getPreviewer();
  const QImage screen = previewer->grab().toImage();
  const QRect shown =
      previewer->getFitMatrix().mapRect(QRect(QPoint(0, 0), handle->getCameraSize()));
  const QImage picture = sb->getPanel(0)->getSketch()->getLayer(0)->getImage();
  bool whole = !shown.isEmpty() && !picture.isNull();
  // Near each corner and inside each quarter, never on the picture's halves where a pixel of
  // the screen may fall on either side of an edge.
  for (double fx : {1 / 12.0, 0.25, 0.75, 11 / 12.0})
    for (double fy : {1 / 12.0, 0.25, 0.75, 11 / 12.0})
      whole = whole &&
              sameColour(screen.pixelColor(shown.x() + int(fx * shown.width()),
                                           shown.y() + int(fy * shown.height())),
                         picture.pixelColor(int(fx * picture.width()), int(fy * picture.height())));
  QFile file(QDir(folder).filePath(QStringLiteral("canvases.txt")));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return false;
  QTextStream(&file) << shot << ": " << (whole ? "whole" : "cut") << " panel in the preview "
                     << shown.width() << 'x' << shown.height() << '\n';
  return true;
}

} // namespace

namespace ScreenTour {

bool run(MainWindow *window, const QString &folder, const QString &document) {
  QDir().mkpath(folder);
  window->raise();
  window->activateWindow();
  shoot(window, folder, QStringLiteral("window-no-document"));
  QFile file(QDir(folder).filePath(QStringLiteral("menus.txt")));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
  QTextStream list(&file);
  shootMenus(window, folder, QStringLiteral("no-document-"), &list);
  noteUserGuide(window, folder);
  if (document.isEmpty()) return true;
  if (!window->loadFile(document)) return false;
  shootMenus(window, folder, QStringLiteral("document-"), nullptr);
  // The document's note in the notepad, beside the window.
  window->getAction("&Notepad")->trigger();
  if (QWidget *note = window->getDockNote()) {
    note->move(window->geometry().topRight() - QPoint(note->width() + 40, -120));
    shoot(window, folder, QStringLiteral("document-notepad"));
    note->hide();
  }
  const char *const layouts[] = {"&Single Panel", "&Columns",          "&Rows",
                                 "&Thumbnails",   "&Timeline Preview", "&Timeline Sketch"};
  for (const char *text : layouts) {
    QAction *layout = window->getAction(text);
    layout->trigger();
    QString name = layout->text().remove(QLatin1Char('&')).toLower().replace(' ', '-');
    shoot(window, folder, QStringLiteral("layout-") + name);
  }
  shootPanelViews(window, folder);
  shootWholeCanvases(window, folder);
  window->getAction("&Columns")->trigger();
  window->getAction("&Full Screen")->trigger();
  shoot(window, folder, QStringLiteral("full-screen"));
  window->getAction("&Full Screen")->trigger();
  shoot(window, folder, QStringLiteral("after-full-screen"));
  shootThumbnails(window, folder);
  shootImports(window, folder, document);
  shootXSheetWindow(window, folder, &list);
  shootPageLayout(window, folder);
  shootLayoutDocument(window, folder, &list);
  const QString animatic = qEnvironmentVariable("PLOTVANE_TEST_ANIMATIC");
  if (!animatic.isEmpty() && !shootTimelineLayouts(window, folder, &list, animatic)) return false;
  shootFirstRunToolBars(window, folder);
  const QString withoutCameras = qEnvironmentVariable("PLOTVANE_TEST_NO_CAMERA");
  if (!withoutCameras.isEmpty() && !shootPreviewWithoutCameras(window, folder, withoutCameras))
    return false;
  return true;
}

} // namespace ScreenTour

#include "screentour.moc"
