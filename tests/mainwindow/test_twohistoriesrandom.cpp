#include "testmain.h"

#include "storyboardfixture.h"
#include "windowfixture.h"

#include "../app/settingsfixture.h"
#include "../commands/randomdrawing.h"
#include "../commands/sketchsnapshot.h"
#include "app/clipboard.h"
#include "app/toolhandle.h"
#include "app/xsheetpagehandle.h"
#include "commands/panelcmd.h"
#include "commands/panelselection.h"
#include "commands/pixmapselectionstep.h"
#include "commands/undo.h"
#include "mainwindow/mainwindow.h"
#include "model/xsheetpage.h"
#include "msgbox.h"
#include "tools/selectiontool.h"
#include "xsheet/xsheetviewer.h"
#include "xsheet/xsheetwindow.h"

#include <QRandomGenerator>
#include <QUndoStack>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

using Larkmere::Panel;
using Larkmere::Scene;
using Larkmere::StoryBoard;
using snapshot::LayerSeen;
using snapshot::SelectionSeen;

namespace {
const QSize Canvas(48, 36);
// Where the pages' drawings lie and the sheet's outlines and drops land: the page is much larger
// than the panels' canvas, but the steps should meet each other's pixels.
const QSize PageArea(64, 64);
const int PanelFrames = 6;

// The windows by their index in the pairs below: the main window and the exposure sheet.
enum Window { Main = 0, Sheet = 1 };
const char *const windowNames[] = {"main window", "sheet"};

// The texts of the pixel selections' steps: an outline's has none.
const QStringList pixelStepTexts{"",
                                 "Selection",
                                 "Transform",
                                 "Move Selection Center",
                                 "Confirm Transform",
                                 "Paste Selection",
                                 "Delete Selection",
                                 "Cut Selection",
                                 "Set Floating Selection"};

// A placement as a document that stored matrices gives: about the canvas' corner, not about the
// middle of the layer's pixels.
Placement cornerPlacement(QRandomGenerator &rng) {
  // Drawn in order (randomdrawing.h).
  const int d[] = {rng.bounded(9) - 4, rng.bounded(9) - 4, rng.bounded(6), rng.bounded(3),
                   rng.bounded(3)};
  QTransform m = QTransform::fromTranslate(d[0], d[1]);
  m.rotate(5 * (1 + d[2]));
  m.scale(0.75 + 0.25 * d[3], 0.75 + 0.25 * d[4]);
  return Placement::fromMatrix(m);
}

// Everything Undo and Redo must give back or leave, for one moment: every layer ever seen (on a
// panel or page of the storyboard or not), each sketch's current layer, both windows' pixel
// selections and the storyboard's scenes, panels and pages; where the user is in the main window
// (the current panel, where it stands, the panels selected); and what the windows show.
struct World {
  std::map<const Layer *, LayerSeen> layers;
  std::map<const Sketch *, int> currentLayers;
  std::array<SelectionSeen, 2> selections;
  QString structure;
  const Panel *current = nullptr;
  int currentIndex = -1;
  // By who they are, not where they stand.
  std::set<const Panel *> selectedPanels;
  std::array<const Sketch *, 2> shown{};
  const TTool *tool = nullptr;

  bool samePlace(const World &o) const {
    return current == o.current && selectedPanels == o.selectedPanels;
  }
};

// A step pushed by one thing the user did, with what that found and left. Only a step pushed
// alone is checked: of several, the states between them are not known.
struct Entry {
  bool checked = false;
  bool pixelStep = false;
  QString action;
  World before, after;
};
} // namespace

// Both editing windows with histories of their own, the main window's on the panels and the
// exposure sheet's on the pages, over a storyboard of three scenes whose layers are placed about
// the canvas' corner and turn between their placements. A seeded run of what the user does: each
// window's pixel selection steps (outline, lift, move, paste, put down, delete, cut, a dropped
// picture), other panels, pages, layers and tools looked at, and in the main window scenes and
// panels deleted or cut; now and then Undo and Redo in either window. Each Undo and Redo gives
// back, object by object, what its step found or left: the layers the step changed, pixels and
// placements, wherever they are now; its window's selection; the storyboard's structure for a
// structure step; the current panel and the panels selected that a structure step found or left
// when it moved the user (a step that took the current panel out, or added one). Everything else
// stays as it was, the other window's selection and the user's place included, but for the
// current layer under an outline brought back and the panel a pixel step shows; a current panel
// that leaves with the step hands over to the panel at its place. Nothing lying off the
// storyboard is shown, and a window puts away what lies there (as a step) before it acts. The
// main window's structure steps take out the current panel (its Delete and Cut of panels, a
// scene deleted, a merge into another panel, Undo of Add Panel) with outlines and floating
// pixels on it.
class TestTwoHistoriesRandom : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<MainWindow> m_w;
  StoryBoard *m_sb = nullptr;
  std::array<SelectionTool *, 2> m_tools{};
  QStringList m_questions;

  // Every object seen, kept alive and named by the order it was first seen in.
  struct Known {
    TSmartPointerT<TSmartObject> ref;
    QString name;
  };
  std::map<const void *, Known> m_known;
  std::vector<Layer *> m_layers;
  std::vector<Sketch *> m_sketches;
  int m_seenPanels = 0, m_seenPages = 0, m_seenScenes = 0;
  // The last canvas of each layer, shared by the worlds while it does not change.
  std::map<const Layer *, QImage> m_lastCanvas;

  std::array<std::map<int, Entry>, 2> m_entries;
  int m_step = 0;
  int m_checked = 0, m_unchecked = 0;

  TApp *app() const { return TApp::instance(); }
  XSheetWindow *sheets() const { return m_w->getXSheetWindow(); }
  QUndoStack *history(int w) const {
    return w == Sheet ? sheets()->getUndoStack() : m_w->getUndoStack();
  }
  PixmapSelection *selection(int w) const { return m_tools[w]->getSelection(); }
  static QString selectionToolName(int w) {
    return w == Sheet ? QStringLiteral("XSheetSelection") : QStringLiteral("Selection");
  }

  QString nameOf(const void *object) const {
    if (!object) return QStringLiteral("nothing");
    const auto it = m_known.find(object);
    return it == m_known.end() ? QStringLiteral("an unknown object") : it->second.name;
  }
  bool isKnown(const void *object) const { return m_known.count(object) > 0; }
  void know(TSmartObject *object, const void *key, const QString &name) {
    if (!isKnown(key)) m_known[key] = {TSmartPointerT<TSmartObject>(object), name};
  }
  void knowSketch(Sketch *sketch, const QString &name) {
    if (!isKnown(sketch)) {
      know(sketch, sketch, name);
      m_sketches.push_back(sketch);
    }
    for (int i = 0; i < sketch->getLayerCount(); ++i) {
      Layer *l = sketch->getLayer(i);
      if (isKnown(l)) continue;
      know(l, l, QStringLiteral("%1 layer %2").arg(name).arg(i));
      m_layers.push_back(l);
    }
  }
  // Names whatever of the storyboard is new, and lists its scenes, panels and pages.
  QString learnStructure() {
    QStringList scenes;
    for (int i = 0; i < m_sb->getSceneCount(); ++i) {
      Scene *scene = m_sb->getScene(i);
      if (!isKnown(scene)) know(scene, scene, QStringLiteral("scene %1").arg(++m_seenScenes));
      QStringList parts;
      for (int j = 0; j < scene->getPanelCount(); ++j) {
        Panel *p = scene->getPanel(j);
        if (!isKnown(p)) know(p, p, QStringLiteral("panel %1").arg(++m_seenPanels));
        knowSketch(p->getSketch(), nameOf(p));
        parts << nameOf(p);
      }
      for (int j = 0; j < scene->getXSheetPageCount(); ++j) {
        XSheetPage *page = scene->getXSheetPage(j);
        if (!isKnown(page)) know(page, page, QStringLiteral("page %1").arg(++m_seenPages));
        if (page->getSketch()) knowSketch(page->getSketch(), nameOf(page));
        parts << nameOf(page);
      }
      scenes << nameOf(scene) + ": " + parts.join(", ");
    }
    return scenes.join("; ");
  }

  // The current panel's sketch and the current page's.
  std::array<const Sketch *, 2> shownSketches() const {
    const Panel *panel = app()->getPanelHandle()->getPanel();
    const XSheetPage *page = app()->getXSheetPageHandle()->getPage();
    return {panel ? panel->getSketch() : nullptr, page ? page->getSketch() : nullptr};
  }

  World world() {
    World w;
    w.structure = learnStructure();
    for (Layer *l : m_layers) {
      QImage &last = m_lastCanvas[l];
      LayerSeen seen = snapshot::layerSeen(l, last);
      last = seen.canvas;
      w.layers.emplace(l, std::move(seen));
    }
    for (const Sketch *s : m_sketches)
      w.currentLayers[s] = s->getCurrentLayerIndex();
    w.selections = {SelectionSeen(*selection(Main)), SelectionSeen(*selection(Sheet))};
    w.current = app()->getPanelHandle()->getPanel();
    w.currentIndex = w.current ? w.current->getGlobalIndex() : -1;
    // As the window shows them: while the panel selection is its selection.
    PanelSelection *panels = app()->getPanelSelection();
    if (app()->getSelectionHandle()->getSelectionOf(EditingWindowHandle::MainEditingWindow) ==
        panels)
      for (const auto &p : panels->getThings())
        w.selectedPanels.insert(p.getPointer());
    w.shown = shownSketches();
    w.tool = app()->getToolHandle()->getTool();
    return w;
  }

  QString selectionText(const SelectionSeen &s) const {
    if (s.isEmpty()) return QStringLiteral("empty");
    return QStringLiteral("%1 on %2 over %3, %4 areas, transformation %5, centre %6")
        .arg(s.isOutline() ? "outline" : "floating", nameOf(s.sketch), nameOf(s.layer))
        .arg(s.paths.size())
        .arg(snapshot::matrix(s.transformation), snapshot::pt(s.center));
  }
  bool inStoryBoard(const Sketch *sketch) const { return sketch && m_sb->containsSketch(sketch); }
  QString panelsText(const std::set<const Panel *> &panels) const {
    QStringList out;
    for (const Panel *p : panels)
      out << QString("%1 at %2")
                 .arg(nameOf(p))
                 .arg(m_sb->containsPanel(p) ? p->getGlobalIndex() : -1);
    out.sort();
    return "{" + out.join(", ") + "}";
  }
  QString whereText(const Sketch *sketch) const {
    return inStoryBoard(sketch) ? QStringLiteral("in the storyboard")
                                : QStringLiteral("off the storyboard");
  }

  // --- Building

  bool openWindows(QRandomGenerator &rng) {
    Clipboard::instance()->setData(nullptr, "", false);
    m_w = std::make_unique<MainWindow>();
    m_w->resize(640, 480);
    m_w->show();
    if (!QTest::qWaitForWindowActive(m_w.get())) return false;
    m_sb = fixture::freshStoryBoard(m_w->getUndoStack());
    app()->getStoryBoardHandle()->setCanvasSize(Canvas);
    app()->getStoryBoardHandle()->setCameraSize(Canvas);
    for (const QList<int> &frames : {QList<int>{PanelFrames, PanelFrames}, QList<int>{PanelFrames},
                                     QList<int>{PanelFrames, PanelFrames}})
      addPage(rng, fixture::addScene(m_sb, frames));
    for (int i = 0; i < m_sb->getPanelCount(); ++i)
      dressPanel(rng, m_sb->getPanel(i)->getSketch());
    app()->getPanelHandle()->setPanel(m_sb->getPanel(0));
    m_w->getAction("&Exposure Sheet Editor")->trigger();
    sheets()->resize(400, 400);
    if (!activate(Sheet) ||
        !QTest::qWaitFor([&] { return sheets()->getViewer()->getSketch() != nullptr; }))
      return false;
    ToolHandle *tools = app()->getToolHandle();
    m_tools = {static_cast<SelectionTool *>(tools->getTool(selectionToolName(Main))),
               static_cast<SelectionTool *>(tools->getTool(selectionToolName(Sheet)))};
    for (int w : {Main, Sheet}) {
      history(w)->clear();
      // Every step kept, whatever the preference: the run checks each by its place.
      history(w)->setUndoLimit(0);
    }
    return m_tools[Main] && m_tools[Sheet] && activate(Main);
  }

  void addPage(QRandomGenerator &rng, Scene *scene) {
    auto *page = new XSheetPage(scene);
    scene->addXSheetPage(page);
    page->createXSheetLayer();
    // Tiles over the area, so that whatever is lifted or put down there shows.
    QImage drawing = page->getSketch()->getLayer(0)->getImage();
    QPainter painter(&drawing);
    for (int y = 0; y < PageArea.height(); y += 8)
      for (int x = 0; x < PageArea.width(); x += 8)
        painter.fillRect(QRect(x, y, 8, 8), randomdrawing::color(rng));
  }

  void dressPanel(QRandomGenerator &rng, Sketch *s) {
    randomdrawing::paint(s->getLayer(0), randomdrawing::rect(rng, Canvas),
                         randomdrawing::color(rng));
    for (int i = 0; i < 2; ++i) {
      auto *l = new Layer(false);
      s->addLayer(l);
      for (int n = 0; n < 6; ++n)
        randomdrawing::paint(l, randomdrawing::rect(rng, Canvas), randomdrawing::color(rng));
      l->setPlacement(cornerPlacement(rng), Layer::StartMatrix);
      l->setPlacement(cornerPlacement(rng), Layer::EndMatrix);
      l->setCurrentMatrixPos(Layer::MatrixPos(rng.bounded(2)));
    }
    s->setCurrentLayerIndex(1);
  }

  // --- What the user does

  // Runs one thing the user does and keeps the steps it pushed, with what it found and left. A
  // turn to another window, which should push nothing, is not looked at as closely.
  void perform(const QString &what, const std::function<void()> &work, bool lookedAt = true) {
    const World before = lookedAt ? world() : World();
    const std::array<int, 2> index{history(Main)->index(), history(Sheet)->index()};
    work();
    const World after = lookedAt ? world() : World();
    int pushed = 0;
    for (int w : {Main, Sheet})
      pushed += history(w)->index() - index[w];
    for (int w : {Main, Sheet}) {
      QUndoStack *h = history(w);
      for (int i = index[w]; i < h->index(); ++i)
        m_entries[w][i] = {lookedAt && pushed == 1, pixelStepTexts.contains(h->text(i)), what,
                           before, after};
      // A push drops the steps that were on the Redo list.
      m_entries[w].erase(m_entries[w].lower_bound(h->count()), m_entries[w].end());
    }
    checkShown(what);
  }

  // No Undo or Redo leaves the main window on a panel that has left the storyboard, where it
  // would go on drawing what no save writes.
  bool panelStaysShown(const QString &context) {
    const Panel *p = app()->getPanelHandle()->getPanel();
    return check(!p || inStoryBoard(p->getSketch()),
                 context + ": the main window's current panel has left the storyboard");
  }

  // The window activated as the desktop does when the user turns to it: its history current and
  // its window focused.
  bool activate(int w) {
    QWidget *window = w == Sheet ? static_cast<QWidget *>(sheets()) : m_w.get();
    window->activateWindow();
    const auto active = [&] {
      return QApplication::activeWindow() == window && app()->undoStack() == history(w) &&
             QGuiApplication::focusWindow() == window->windowHandle();
    };
    QCoreApplication::processEvents();
    return active() || QTest::qWaitFor(active);
  }

  // The window turned to, when it is not the one worked in.
  void turnTo(int w) {
    if (app()->undoStack() == history(w)) return;
    perform(
        QStringLiteral("turn to the %1").arg(windowNames[w]), [&] { QVERIFY(activate(w)); }, false);
  }

  void act(QRandomGenerator &rng, bool deletesPanels) {
    const int what = rng.bounded(20);
    if (what < 4)
      changeView(rng);
    else if (what < 18 || !deletesPanels)
      selectionStep(rng, workedIn(rng));
    else
      structureStep(rng);
  }

  // The window worked in next: mostly the one worked in now.
  int workedIn(QRandomGenerator &rng) const {
    const int now = app()->undoStack() == history(Sheet) ? Sheet : Main;
    return rng.bounded(3) ? now : 1 - now;
  }

  // Another panel, page, current layer or tool: no step of its own, but a switch puts the pixels
  // floating in its window down, as that window's step.
  void changeView(QRandomGenerator &rng) {
    switch (rng.bounded(4)) {
    case 0: {
      turnTo(Main);
      Panel *p = m_sb->getPanel(rng.bounded(m_sb->getPanelCount()));
      perform("the main window shows " + nameOf(p), [&] { app()->getPanelHandle()->setPanel(p); });
      break;
    }
    case 1: {
      turnTo(Sheet);
      const char *arrow = rng.bounded(2) ? "Next Scene" : "Previous Scene";
      perform(QStringLiteral("the sheet's %1").arg(arrow),
              [&] { sheets()->getAction(arrow)->trigger(); });
      break;
    }
    case 2: {
      Sketch *s = m_sb->getPanel(rng.bounded(m_sb->getPanelCount()))->getSketch();
      const int index = rng.bounded(s->getLayerCount());
      perform(QStringLiteral("layer %1 current on %2").arg(index).arg(nameOf(s)),
              [&] { s->setCurrentLayerIndex(index); });
      break;
    }
    default: {
      const int w = rng.bounded(2);
      turnTo(w);
      const char *tool = rng.bounded(2) ? "Pencil (P)" : "Selection (S)";
      QAction *a = w == Sheet ? sheets()->getAction(tool) : m_w->getAction(tool);
      perform(QStringLiteral("the %1's %2").arg(windowNames[w], tool), [&] { a->trigger(); });
    }
    }
  }

  QAction *editAction(int w, const char *text) const {
    return w == Sheet ? sheets()->getAction(text) : m_w->getAction(text);
  }

  void selectionStep(QRandomGenerator &rng, int w) {
    turnTo(w);
    SelectionTool *tool = m_tools[w];
    PixmapSelection *s = selection(w);
    const QSize area = w == Sheet ? PageArea : Canvas;
    const QString window = windowNames[w];
    // The Selection tool picked and pressed with: its selection current.
    const auto press = [&] {
      app()->getToolHandle()->setTool(selectionToolName(w));
      s->makeCurrent();
    };
    const auto edit = [&](const char *text) {
      QAction *a = editAction(w, text);
      actingOnShown(w, QStringLiteral("the %1's %2").arg(window, text), [&] {
        s->makeCurrent();
        a->trigger();
      });
    };
    int kind = rng.bounded(10);
    // Only the sheet takes a dropped picture as floating pixels; the main window makes a layer.
    if (kind == 9 && w == Main) kind = 0;
    switch (kind) {
    case 0:
    case 1: {
      const QPainterPath path = randomdrawing::outline(rng, area);
      actingOnShown(w, "an outline in the " + window, [&] {
        press();
        s->selectPath(path);
      });
      break;
    }
    case 2:
      actingOnShown(w, "a lift in the " + window, [&] {
        press();
        s->makeFloating();
      });
      break;
    case 3: move(rng, w); break;
    case 4: edit("&Copy"); break;
    case 5: edit("&Paste"); break;
    case 6: edit("&Delete"); break;
    case 7: edit("&Cut"); break;
    case 8:
      actingOnShown(w, "a press beside the selection in the " + window, [&] {
        press();
        tool->confirmSelection();
      });
      break;
    default: {
      const QPixmap picture = QPixmap::fromImage(randomdrawing::picture(rng, Canvas));
      const QPoint at = randomdrawing::rect(rng, area).topLeft();
      // As the page view takes a drop: the sheet's Selection tool first.
      perform("a picture dropped in the sheet", [&] {
        app()->getToolHandle()->setTool(selectionToolName(Sheet));
        tool->setFloatingSelection(s->currentSketch(), picture, at);
      });
    }
    }
  }

  // What a drag of the Selection tool's handles leaves: floating pixels the window shows moved,
  // turned or scaled, as one step.
  void move(QRandomGenerator &rng, int w) {
    PixmapSelection *s = selection(w);
    const int shift[] = {rng.bounded(11) - 5, rng.bounded(11) - 5};
    QTransform m = QTransform::fromTranslate(shift[0], shift[1]);
    if (rng.bounded(2)) m.rotate(15 * (1 + rng.bounded(3)));
    if (rng.bounded(2)) m.scale(0.5 + 0.25 * rng.bounded(4), 1);
    if (!s->isFloating() || s->getCurrentSketch() != s->currentSketch()) return;
    perform(QStringLiteral("a move in the %1").arg(windowNames[w]), [&] {
      app()->getToolHandle()->setTool(selectionToolName(w));
      const PixmapSelection::Snapshot before = s->snapshot();
      s->transform(m);
      Undo::push(new PixmapSelectionStep(QObject::tr("Transform"), s, before, s->snapshot(),
                                         s->getCurrentSketch()));
    });
  }

  // A command of the window that acts on what it shows: a selection lying off the storyboard is
  // put away first, an outline dropped and floating pixels put down on their layer as the
  // window's step.
  void actingOnShown(int w, const QString &what, const std::function<void()> &work) {
    const SelectionSeen found(*selection(w));
    const int index = history(w)->index();
    perform(what, work);
    if (found.isEmpty() || inStoryBoard(found.sketch)) return;
    const SelectionSeen left(*selection(w));
    const QString context = QStringLiteral("%1 with the selection %2 (%3)")
                                .arg(what, selectionText(found), whereText(found.sketch));
    if (!check(left.isEmpty() || inStoryBoard(left.sketch),
               context + ": not put away, " + selectionText(left)))
      return;
    const bool putDown = history(w)->index() > index &&
                         history(w)->text(index) == QStringLiteral("Confirm Transform");
    check(
        putDown == !found.isOutline(),
        context +
            QStringLiteral(": %1 put down first").arg(putDown ? "a Confirm Transform" : "nothing"));
  }

  // In the main window: panels deleted or cut, a panel added, the current panel's scene deleted or
  // the current panel merged into another, which take the current panel out (with what the
  // window's pixel selection holds on it).
  void structureStep(QRandomGenerator &rng) {
    if (m_sb->getPanelCount() < 2) return;
    turnTo(Main);
    Panel *current = app()->getPanelHandle()->getPanel();
    switch (current ? rng.bounded(5) : 0) {
    case 0:
    case 1: deletePanels(rng); break;
    case 2:
      perform("the main window's Add Panel", [&] { m_w->getAction("&Add Panel")->trigger(); });
      break;
    case 3: {
      Scene *scene = current->getScene();
      if (m_sb->getSceneCount() < 2) return;
      perform("Delete Scene of " + nameOf(scene) + ", with " + nameOf(current) + " current",
              [&] { PanelCmd::deleteScene(m_sb->getSceneIndex(scene)); });
      break;
    }
    default: {
      const int at = current->getGlobalIndex();
      const int to = (at + 1 + rng.bounded(m_sb->getPanelCount() - 1)) % m_sb->getPanelCount();
      Panel *target = m_sb->getPanel(to);
      perform("the current " + nameOf(current) + " merged into " + nameOf(target), [&] {
        PanelCmd::mergePanels(target, {at, to});
      });
    }
    }
  }

  // As the user does it: the panels of a scene, or a few panels, clicked (which puts the window's
  // pixels down) and deleted or cut, a scene they empty with them.
  void deletePanels(QRandomGenerator &rng) {
    const int count = m_sb->getPanelCount();
    std::set<int> indices;
    if (rng.bounded(2)) {
      // Most often the scene whose page the sheet shows, which the sheet's steps are on.
      const XSheetPage *page = app()->getXSheetPageHandle()->getPage();
      const Scene *scene = page && rng.bounded(3)
                               ? page->getScene()
                               : m_sb->getScene(rng.bounded(m_sb->getSceneCount()));
      for (int i = 0; i < scene->getPanelCount(); ++i)
        indices.insert(scene->getPanel(i)->getGlobalIndex());
    } else {
      for (int n = 1 + rng.bounded(2); n > 0; --n)
        indices.insert(rng.bounded(count));
    }
    if (int(indices.size()) == count) return;
    QStringList names;
    for (int i : indices)
      names << nameOf(m_sb->getPanel(i));
    perform("the main window selects " + names.join(", "), [&] {
      PanelSelection *panels = app()->getPanelSelection();
      panels->selectNone(false);
      for (int i : indices)
        panels->selectPanel(i, true);
      panels->makeCurrent();
    });
    const char *text = rng.bounded(2) ? "&Delete" : "&Cut";
    perform(QStringLiteral("the main window's %1 of the panels").arg(text),
            [&] { m_w->getAction(text)->trigger(); });
  }

  // --- Undo and Redo, and what they must give

  // An Undo or Redo as the user gives it, in its window, checked against the step's own record.
  void travel(int w, bool isUndo) {
    turnTo(w);
    QUndoStack *h = history(w);
    QUndoStack *other = history(1 - w);
    const int k = isUndo ? h->index() - 1 : h->index();
    const std::array<int, 3> counts{h->count(), other->index(), other->count()};
    const World pre = world();
    isUndo ? Undo::undo(h) : Undo::redo(h);
    const World got = world();
    const auto it = m_entries[w].find(k);
    const Entry *e = it == m_entries[w].end() ? nullptr : &it->second;
    const QString context = QStringLiteral("%1's %2 of step %3 \"%4\" (%5)")
                                .arg(windowNames[w], isUndo ? "Undo" : "Redo")
                                .arg(k)
                                .arg(h->text(k), e ? e->action : QString());
    if (!check(h->index() == (isUndo ? k : k + 1), context + ": the history's index") ||
        !check((std::array<int, 3>{h->count(), other->index(), other->count()}) == counts,
               context + ": a step was pushed"))
      return;
    if (e && e->checked) {
      ++m_checked;
      const QString problem = compare(got, expected(w, *e, isUndo, pre), w, e->pixelStep, pre);
      if (!check(problem.isEmpty(), context + ": " + problem)) return;
    } else {
      ++m_unchecked;
    }
    if (!panelStaysShown(context)) return;
    checkShown(context);
  }

  // Object by object: what the step changed as it found it (Undo) or left it (Redo), everything
  // else as it was just before; a pixel step's own selection as the step had it.
  World expected(int w, const Entry &e, bool isUndo, const World &pre) const {
    const World &want = isUndo ? e.before : e.after;
    World x = pre;
    for (auto &[layer, seen] : x.layers) {
      const auto b = e.before.layers.find(layer), a = e.after.layers.find(layer);
      if (b != e.before.layers.end() && a != e.after.layers.end() && b->second != a->second)
        seen = want.layers.at(layer);
    }
    if (e.before.structure != e.after.structure) x.structure = want.structure;
    // Where the user is: what a step of the main window found or left when it moved the user, else
    // where the user was, or the panel at that place when the current panel left with the step.
    if (w == Main && !e.pixelStep && !e.before.samePlace(e.after)) {
      x.current = want.current;
      x.selectedPanels = want.selectedPanels;
    } else {
      if (pre.current && !inStoryBoard(pre.current->getSketch()))
        x.current = m_sb->getPanel(std::clamp(pre.currentIndex, 0, m_sb->getPanelCount() - 1));
      // Panels selected that left with the step drop out.
      std::set<const Panel *> stayed;
      for (const Panel *p : pre.selectedPanels)
        if (m_sb->containsPanel(p)) stayed.insert(p);
      x.selectedPanels = stayed;
    }
    if (e.pixelStep || e.before.selections[w] != e.after.selections[w])
      x.selections[w] = want.selections[w];
    // An outline brought back makes the layer it lies over current on its sketch.
    const SelectionSeen &s = x.selections[w];
    if (e.pixelStep && s.isOutline() && s.sketch)
      x.currentLayers[s.sketch] = s.sketch->getLayerIndex(const_cast<Layer *>(s.layer));
    // Pixels brought back where the main window shows them are its selection in place of panels.
    if (e.pixelStep && w == Main && !s.isEmpty() && inStoryBoard(s.sketch)) x.selectedPanels = {};
    return x;
  }

  QString compare(const World &got, const World &x, int w, bool pixelStep, const World &pre) const {
    if (got.structure != x.structure)
      return "the storyboard " + got.structure + "\n  for " + x.structure;
    for (const auto &[layer, want] : x.layers) {
      const LayerSeen &have = got.layers.at(layer);
      if (have == want) continue;
      const Sketch *on = nullptr;
      for (const Sketch *s : m_sketches)
        if (s->getLayerIndex(const_cast<Layer *>(layer)) >= 0) on = s;
      const QString which = nameOf(layer) + " (" + whereText(on) + ")" +
                            (pre.layers.at(layer) == want ? ", which the step did not change" : "");
      if (have.canvas != want.canvas)
        return which + ": " + snapshot::canvasDifference(have.canvas, want.canvas) +
               (have.form != want.form ? "; its placements differ too" : "");
      return which + " placed\n  " + have.form + "\nfor\n  " + want.form;
    }
    for (int v : {w, 1 - w})
      if (got.selections[v] != x.selections[v])
        return QStringLiteral("the %1's selection %2 (%3)\n  for %4 (%5)")
            .arg(windowNames[v], selectionText(got.selections[v]),
                 whereText(got.selections[v].sketch), selectionText(x.selections[v]),
                 whereText(x.selections[v].sketch));
    if (got.selectedPanels != x.selectedPanels)
      return QStringLiteral("the panels selected %1 for %2")
          .arg(panelsText(got.selectedPanels), panelsText(x.selectedPanels));
    // A pixel step of the main window shows the panel its selection lies on (below).
    if (!(pixelStep && w == Main) && got.current != x.current)
      return QStringLiteral("the current panel %1 for %2")
          .arg(nameOf(got.current), nameOf(x.current));
    for (const auto &[sketch, index] : x.currentLayers)
      if (got.currentLayers.at(sketch) != index)
        return QStringLiteral("current layer %1 of %2 for %3")
            .arg(got.currentLayers.at(sketch))
            .arg(nameOf(sketch))
            .arg(index);
    const SelectionSeen &s = x.selections[w];
    if (!pixelStep || s.isEmpty()) return QString();
    if (!inStoryBoard(s.sketch)) {
      // Nothing turns to what lies off the storyboard.
      if (got.shown != pre.shown) return QStringLiteral("a window turned to another panel or page");
      if (got.tool != pre.tool) return QStringLiteral("a tool was made current");
      return QString();
    }
    if (got.shown[w] != s.sketch) return "not shown: the window shows " + nameOf(got.shown[w]);
    if (got.tool != m_tools[w]) return QStringLiteral("the window's Selection tool not current");
    return QString();
  }

  // Fails the run with the message and the step it came at (the row names the seed).
  bool check(bool ok, const QString &message) const {
    if (!ok)
      QTest::qFail(qPrintable(QStringLiteral("step %1, %2").arg(m_step).arg(message)), __FILE__,
                   __LINE__);
    return ok;
  }

  // No window shows a panel or page off the storyboard.
  void checkShown(const QString &context) {
    const std::array<const Sketch *, 2> shown = shownSketches();
    for (int w : {Main, Sheet})
      check(!shown[w] || inStoryBoard(shown[w]),
            QStringLiteral("%1: the %2 shows %3, off the storyboard")
                .arg(context, windowNames[w], nameOf(shown[w])));
  }

  // A seeded run: steps, and now and then a few Undo and Redo in either window among more steps.
  void run(quint32 seed, bool deletesPanels) {
    QRandomGenerator rng(seed);
    QVERIFY(openWindows(rng));
    world();
    for (m_step = 0; m_step < 250; ++m_step) {
      act(rng, deletesPanels);
      if (QTest::currentTestFailed()) return;
      if (rng.bounded(3)) continue;
      // Mostly in one window, now and then in the other.
      int w = workedIn(rng);
      for (int n = 2 + rng.bounded(6); n > 0; --n) {
        if (rng.bounded(4) == 0) w = 1 - w;
        const int what = rng.bounded(5);
        if (what < 2 && history(w)->canUndo())
          travel(w, true);
        else if (what < 4 && history(w)->canRedo())
          travel(w, false);
        else
          act(rng, deletesPanels);
        if (QTest::currentTestFailed()) return;
      }
    }
    qInfo("seed %u: %d Undo and Redo checked, %d of steps pushed together", seed, m_checked,
          m_unchecked);
    QVERIFY(m_checked > 100);
    QCOMPARE(m_questions, QStringList());
  }

private Q_SLOTS:
  void init() {
    m_questions.clear();
    setMsgBoxHandler([this](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      m_questions << text;
      return 1;
    });
  }
  void cleanup() {
    m_known.clear();
    m_layers.clear();
    m_sketches.clear();
    m_lastCanvas.clear();
    m_seenPanels = m_seenPages = m_seenScenes = 0;
    for (auto &entries : m_entries)
      entries.clear();
    m_checked = m_unchecked = 0;
    if (m_w) {
      for (SelectionTool *tool : m_tools)
        if (tool) tool->getSelection()->selectNone(false);
      history(Sheet)->clear();
      history(Main)->clear();
      app()->getStoryBoardHandle()->setModified(false);
      fixture::closeWindow(m_w);
    }
    setMsgBoxHandler({});
    Clipboard::instance()->setData(nullptr, "", false);
  }

  // Scenes and panels deleted and cut in the main window among the steps of both windows.
  void bothHistoriesUndoExactly_data() {
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 3u, 6u, 17u})
      QTest::addRow("seed %u", seed) << seed;
  }
  void bothHistoriesUndoExactly() {
    QFETCH(quint32, seed);
    run(seed, true);
  }

  // The same without any scene or panel leaving the storyboard: every step's panel or page stays.
  void keptStoryBoardUndoesExactly_data() {
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {301u, 302u})
      QTest::addRow("seed %u", seed) << seed;
  }
  void keptStoryBoardUndoesExactly() {
    QFETCH(quint32, seed);
    run(seed, false);
  }
};

PLOTVANE_TEST_MAIN(TestTwoHistoriesRandom)
#include "test_twohistoriesrandom.moc"
