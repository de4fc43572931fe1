#include "testmain.h"

#include "randomdrawing.h"
#include "sketchsnapshot.h"
#include "storyboardfixture.h"

#include "app/clipboard.h"
#include "app/toolhandle.h"
#include "commands/cameracmd.h"
#include "commands/layercmd.h"
#include "commands/panelselection.h"
#include "commands/pixmapselectionstep.h"
#include "commands/undo.h"
#include "commands/vectorobjectselection.h"
#include "mainwindow/mainwindow.h"
#include "tools/selectiontool.h"

#include <QRandomGenerator>

#include <functional>
#include <map>

using Larkmere::Panel;
using Larkmere::StoryBoard;
using snapshot::firstDifference;
using snapshot::SelectionSeen;

namespace {
const QSize canvas(48, 36);
const int panelDuration = 6;

// The values of one call are drawn in order into a braced list: the order a call's arguments are
// evaluated in is the compiler's, and a seed must give the same run with every compiler.
Placement randomPlacement(QRandomGenerator &rng) {
  Placement p;
  const int pos[] = {rng.bounded(10) - 5, rng.bounded(10) - 5};
  p.pos = QPointF(pos[0], pos[1]);
  p.angle = rng.bounded(4) * 0.25;
  p.scaleX = 0.5 + rng.bounded(3) * 0.25;
  p.updateMatrix();
  return p;
}

// Hold times and eases that fit a panel, so that no layer or camera insert has to drop them.
std::array<int, 4> randomTiming(QRandomGenerator &rng) {
  const int start = rng.bounded(3), end = rng.bounded(3);
  return {start, end, rng.bounded(3), rng.bounded(3)};
}

// What the pixel selections' steps may change and what Undo and Redo must give back: the
// document, the selections of both windows and every sketch's current layer.
struct WorkSeen {
  QString document;
  std::array<SelectionSeen, 2> selections;
  std::map<const Sketch *, int> currentLayers;
};

} // namespace

// A long seeded run of the layer, sketch and camera commands on a small storyboard: every step
// undone and redone gives what it first gave, undoing all gives back the first storyboard pixel
// for pixel, and redoing all the last. No step's undo or redo pushes anything, and every camera
// keeps its start box. A second run mixes in the pixel selections' steps of both windows.
class TestSketchCmdRandom : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  StoryBoard *m_sb = nullptr;
  XSheetPage *m_page = nullptr;

  Panel *panel(QRandomGenerator &rng) const {
    return m_sb->getPanel(rng.bounded(m_sb->getPanelCount()));
  }

  void buildStoryBoard(QRandomGenerator &rng) {
    m_sb = fixture::freshStoryBoard(m_stack);
    fillStoryBoard(rng);
    m_stack->clear();
  }

  void fillStoryBoard(QRandomGenerator &rng) {
    TApp::instance()->getStoryBoardHandle()->setCanvasSize(canvas);
    TApp::instance()->getStoryBoardHandle()->setCameraSize(canvas);
    fixture::addScene(m_sb, {panelDuration, panelDuration});
    fixture::addScene(m_sb, {panelDuration});
    for (int i = 0; i < m_sb->getPanelCount(); ++i)
      dressPanel(rng, m_sb->getPanel(i));
    m_sb->getPanel(0)->addSketchNote();
    randomdrawing::paint(m_sb->getPanel(0)->getSketchNote()->getLayer(0),
                         randomdrawing::rect(rng, canvas), randomdrawing::color(rng));
    m_page = new XSheetPage(m_sb->getScene(1));
    m_sb->getScene(1)->addXSheetPage(m_page);
    m_page->createXSheetLayer();
    QImage page = m_page->getSketch()->getLayer(0)->getImage();
    QPainter(&page).fillRect(QRect(3, 3, 40, 90), Qt::black);
    CameraCmd::setCameraLink(m_sb->getPanel(1)->getSketch(), nullptr, 0);
  }

  void dressPanel(QRandomGenerator &rng, Panel *p) {
    Sketch *s = p->getSketch();
    randomdrawing::paint(s->getLayer(0), randomdrawing::rect(rng, canvas),
                         randomdrawing::color(rng));
    for (int i = 0; i < 3; ++i) {
      auto *l = new Layer(false);
      s->addLayer(l);
      randomdrawing::paint(l, randomdrawing::rect(rng, canvas), randomdrawing::color(rng));
      l->setPlacement(randomPlacement(rng), Layer::EndMatrix);
      l->setCurrentMatrixPos(Layer::MatrixPos(rng.bounded(2)));
      setTiming(*l, randomTiming(rng));
    }
    s->setMainMatrix(QTransform().rotate(rng.bounded(90)).scale(1.5, 1.5));
    Camera *c = s->getCamera();
    c->setStartAngle(rng.bounded(30));
    const int end[] = {rng.bounded(40), rng.bounded(30)};
    c->setEndPos(QPointF(end[0], end[1]));
    c->setEndScale(0.25 + rng.bounded(3) * 0.25);
    c->setEndAngle(rng.bounded(30));
  }

  static void setTiming(Layer &l, const std::array<int, 4> &t) {
    l.startOffset = t[0];
    l.endOffset = t[1];
    l.easeIn = t[2];
    l.easeOut = t[3];
  }

  // What is current and selected, which the commands read: not part of the document.
  void shuffleViewState(QRandomGenerator &rng) {
    Panel *p = panel(rng);
    TApp::instance()->getPanelHandle()->setPanel(p);
    Sketch *s = p->getSketch();
    s->setCurrentLayerIndex(rng.bounded(s->getLayerCount() + 1));
    Camera *c = s->getCamera();
    c->startSelected = rng.bounded(2);
    c->endSelected = rng.bounded(2);
    PanelSelection *panels = TApp::instance()->getPanelSelection();
    panels->selectNone(false);
    for (int i = 0; i < m_sb->getPanelCount(); ++i)
      if (rng.bounded(2)) panels->selectPanel(i, true);
    if (rng.bounded(3) == 0) {
      m_objects.selectNone(false);
      m_objects.selectObject(0, s, true);
      m_objects.makeCurrent();
    } else {
      panels->makeCurrent();
    }
  }

  std::set<int> randomIndices(QRandomGenerator &rng, int count) {
    std::set<int> indices;
    for (int n = 1 + rng.bounded(3); n > 0; --n)
      indices.insert(rng.bounded(count + 1));
    return indices;
  }

  void runLayerCommand(QRandomGenerator &rng, int which) {
    Panel *p = TApp::instance()->getPanelHandle()->getPanel();
    Sketch *s = p->getSketch();
    const int count = s->getLayerCount();
    switch (which) {
    case 0:
      if (count < 7) PanelCmd::addLayer(p, "Layer", QPixmap());
      break;
    case 1:
      if (count < 7)
        PanelCmd::addLayer(p, "Picture", QPixmap::fromImage(randomdrawing::picture(rng, canvas)));
      break;
    case 2: PanelCmd::deleteLayer(p, rng.bounded(count + 1)); break;
    case 3: {
      const int move[] = {rng.bounded(count + 1), rng.bounded(count + 1)};
      PanelCmd::moveLayer(p, move[0], move[1]);
      break;
    }
    case 4: {
      const int index = rng.bounded(count);
      PanelCmd::renameLayer(p, index, QString::number(rng.bounded(100)));
      break;
    }
    case 5: {
      Layer *l = s->getLayer(rng.bounded(count));
      const std::array<int, 4> old{l->startOffset, l->endOffset, l->easeIn, l->easeOut};
      setTiming(*l, randomTiming(rng));
      PanelCmd::setLayerParams(s, l, old[0], old[1], old[2], old[3]);
      break;
    }
    case 6: PanelCmd::mergeLayers(p, randomIndices(rng, count)); break;
    case 7: PanelCmd::clearLayer(p); break;
    case 8: PanelCmd::clearSketch(p); break;
    case 9: PanelCmd::clearSketchNote(p); break;
    case 10: PanelCmd::clearXSheetSketch(m_page); break;
    case 11: PanelCmd::importImage(s, randomdrawing::picture(rng, canvas)); break;
    case 12: PanelCmd::resetCanvasRotation(p); break;
    case 13: PanelCmd::resetCanvasRotation(randomIndices(rng, m_sb->getPanelCount())); break;
    case 14: PanelCmd::resetLayerRotation(p); break;
    case 15: PanelCmd::flipAnimation(p); break;
    case 16: PanelCmd::resetLayerAnimation(p); break;
    }
  }

  void runCameraCommand(QRandomGenerator &rng, int which) {
    Panel *p = TApp::instance()->getPanelHandle()->getPanel();
    Sketch *s = p->getSketch();
    Camera *c = s->getCamera();
    switch (which) {
    case 0: CameraCmd::setCameraLink(s, c, rng.bounded(2)); break;
    case 1: {
      const std::array<int, 4> old{c->startOffset, c->endOffset, c->easeIn, c->easeOut};
      const std::array<int, 4> now = randomTiming(rng);
      c->startOffset = now[0];
      c->endOffset = now[1];
      c->easeIn = now[2];
      c->easeOut = now[3];
      CameraCmd::setCameraParams(s, c, old[0], old[1], old[2], old[3]);
      break;
    }
    case 2: CameraCmd::resetCameraRotation(); break;
    case 3: CameraCmd::resetCameraAnimation(p); break;
    case 4: CameraCmd::flipCamera(); break;
    case 5: CameraCmd::fitSketchNote(); break;
    case 6: CameraCmd::fitToCanvas(); break;
    case 7: CameraCmd::fitToCamera(); break;
    }
  }

  VectorObjectSelection m_objects;

  // --- The pixel selections' steps, in the main window (0) and the exposure sheet (1)

  // A step pushed, by what, and what it found and left.
  struct Entry {
    enum By { Unchecked = -2, Command = -1, Main = 0, Sheet = 1 };
    int by;
    QString text;
    WorkSeen before, after;
  };

  std::unique_ptr<MainWindow> m_window;
  std::array<SelectionTool *, 2> m_tools{};
  XSheetPage *m_pages[2] = {};
  std::map<int, Entry> m_entries;

  QUndoStack *history() const { return m_window->getUndoStack(); }

  WorkSeen seen() const {
    WorkSeen out{
        snapshot::storyBoard(m_sb, true),
        {SelectionSeen(*m_tools[0]->getSelection()), SelectionSeen(*m_tools[1]->getSelection())},
        {}};
    for (int i = 0; i < m_sb->getPanelCount(); ++i) {
      const Sketch *s = m_sb->getPanel(i)->getSketch();
      out.currentLayers[s] = s->getCurrentLayerIndex();
    }
    return out;
  }

  // The main window shown and active, as the user works in it, over a storyboard of its own
  // history with a page for each scene.
  bool openWindow(QRandomGenerator &rng) {
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window.get())) return false;
    m_sb = fixture::freshStoryBoard(history());
    fillStoryBoard(rng);
    auto *page = new XSheetPage(m_sb->getScene(0));
    m_sb->getScene(0)->addXSheetPage(page);
    page->createXSheetLayer();
    m_pages[0] = page;
    m_pages[1] = m_page;
    history()->clear();
    // Every step kept, whatever the preference: the run checks each by its place.
    history()->setUndoLimit(0);
    ToolHandle *tools = TApp::instance()->getToolHandle();
    m_tools = {static_cast<SelectionTool *>(tools->getTool(QStringLiteral("Selection"))),
               static_cast<SelectionTool *>(tools->getTool(QStringLiteral("XSheetSelection")))};
    TApp::instance()->getPanelHandle()->setPanel(m_sb->getPanel(0));
    TApp::instance()->getXSheetPageHandle()->setPage(m_pages[0]);
    Clipboard::instance()->setData(nullptr, "", false);
    return m_tools[0] && m_tools[1];
  }

  // Another panel, page or current layer: what the user looks at, no step of its own (a panel
  // switch puts the main window's floating pixels down).
  void changeView(QRandomGenerator &rng) {
    TApp *app = TApp::instance();
    switch (rng.bounded(3)) {
    case 0: app->getPanelHandle()->setPanel(panel(rng)); break;
    case 1: app->getXSheetPageHandle()->setPage(m_pages[rng.bounded(2)]); break;
    default: {
      Sketch *s = panel(rng)->getSketch();
      s->setCurrentLayerIndex(rng.bounded(s->getLayerCount()));
    }
    }
  }

  void runSelectionStep(QRandomGenerator &rng, SelectionTool *tool) {
    PixmapSelection *s = tool->getSelection();
    switch (rng.bounded(8)) {
    case 0: s->selectPath(randomdrawing::outline(rng, canvas)); break;
    case 1: s->makeFloating(); break;
    case 2: move(rng, s); break;
    case 3:
      if (rng.bounded(2)) s->doCopy();
      s->doPaste();
      break;
    case 4: tool->confirmSelection(); break;
    case 5: s->doDelete(); break;
    case 6: s->doCut(); break;
    default:
      if (Sketch *sketch = s->currentSketch())
        tool->setFloatingSelection(sketch, QPixmap::fromImage(randomdrawing::picture(rng, canvas)),
                                   randomdrawing::rect(rng, canvas).topLeft());
    }
  }

  // What a drag on the Selection tool's handles leaves: floating pixels moved, turned or scaled,
  // as one step.
  static void move(QRandomGenerator &rng, PixmapSelection *s) {
    if (!s->isFloating()) return;
    const PixmapSelection::Snapshot before = s->snapshot();
    const int shift[] = {rng.bounded(11) - 5, rng.bounded(11) - 5};
    QTransform m = QTransform::fromTranslate(shift[0], shift[1]);
    if (rng.bounded(2)) m.rotate(15 * (1 + rng.bounded(3)));
    if (rng.bounded(2)) m.scale(0.5 + 0.25 * rng.bounded(4), 1);
    s->transform(m);
    Undo::push(new PixmapSelectionStep(QObject::tr("Transform"), s, before, s->snapshot(),
                                       s->getCurrentSketch()));
  }

  // One thing the user does, with the step it pushes kept with what it found and left.
  void act(QRandomGenerator &rng) {
    const WorkSeen before = seen();
    const int index = history()->index();
    int by = Entry::Main;
    const int what = rng.bounded(12);
    if (what < 3) {
      changeView(rng);
    } else if (what < 11) {
      by = rng.bounded(2);
      runSelectionStep(rng, m_tools[by]);
    } else {
      by = Entry::Command;
      // Not a new layer of a picture of another size than the canvas, which the program never
      // makes: the pixels of its layers lie on the canvas.
      if (rng.bounded(3)) {
        const int which = rng.bounded(16);
        runLayerCommand(rng, which == 1 ? 16 : which);
      } else {
        runCameraCommand(rng, rng.bounded(8));
      }
    }
    const int pushed = history()->index() - index;
    if (pushed <= 0) return;
    for (int i = index; i < history()->index(); ++i)
      m_entries[i] = {pushed == 1 ? by : Entry::Unchecked, history()->text(i), before, seen()};
  }

  // An Undo or Redo as the user gives it, and what it must give back: the document as the step
  // found or left it; for a pixel selection's step, that window's selection too, the other's as
  // it was, and every current layer as it was but under an outline brought back, whose layer is
  // current again. The selection lies where it is shown.
  void travel(bool isUndo, const QString &where) {
    QUndoStack *h = history();
    const int k = isUndo ? h->index() - 1 : h->index();
    const WorkSeen pre = seen();
    const int count = h->count();
    isUndo ? Undo::undo(h) : Undo::redo(h);
    QCOMPARE(h->count(), count);
    const auto it = m_entries.find(k);
    if (it == m_entries.end() || it->second.by == Entry::Unchecked) return;
    const Entry &e = it->second;
    const QString context = QStringLiteral("%1, %2 of step %3 \"%4\"")
                                .arg(where, isUndo ? "Undo" : "Redo")
                                .arg(k)
                                .arg(e.text);
    const WorkSeen &want = isUndo ? e.before : e.after;
    const WorkSeen got = seen();
    QVERIFY2(got.document == want.document,
             qPrintable(context + ": " + firstDifference(got.document, want.document)));
    if (e.by == Entry::Command) return;
    const SelectionSeen &selection = got.selections[e.by];
    QVERIFY2(
        selection == want.selections[e.by],
        qPrintable(context + ": " + selection.text() + " for " + want.selections[e.by].text()));
    QVERIFY2(got.selections[1 - e.by] == pre.selections[1 - e.by],
             qPrintable(context + ": the other window's selection"));
    std::map<const Sketch *, int> layers = pre.currentLayers;
    if (selection.isOutline() && layers.count(selection.sketch))
      layers[selection.sketch] =
          selection.sketch->getLayerIndex(const_cast<Layer *>(selection.layer));
    QVERIFY2(got.currentLayers == layers, qPrintable(context + ": current layers"));
    if (selection.paths.isEmpty()) return;
    TApp *app = TApp::instance();
    const Sketch *shown = e.by == Entry::Main ? app->getPanelHandle()->getPanel()->getSketch()
                                              : app->getXSheetPageHandle()->getPage()->getSketch();
    QVERIFY2(shown == selection.sketch, qPrintable(context + ": not shown"));
  }

private Q_SLOTS:
  void cleanup() {
    TApp *app = TApp::instance();
    if (m_window) {
      app->getToolHandle()->setTool(nullptr);
      for (SelectionTool *tool : m_tools)
        if (tool) tool->getSelection()->selectNone(false);
      history()->clear();
      app->getPanelHandle()->setPanel(nullptr);
      app->getStoryBoardHandle()->setStoryBoard(nullptr);
      app->setUndoStack(nullptr);
      m_window.reset();
      m_entries.clear();
      Clipboard::instance()->setData(nullptr, "", false);
    }
    app->getPanelSelection()->makeCurrent();
    app->getPanelHandle()->setPanel(nullptr);
  }

  // A seeded run of the pixel selections' steps in both windows (outline, lift, move, paste,
  // confirm, delete, cut, drop), among layer and camera commands and other panels, pages and
  // current layers looked at, and now and then a few Undo and Redo, given as the user gives them.
  // Each gives back exactly what its step found or left.
  void selectionStepsUndoExactly_data() {
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {3u, 77u, 1208u, 40503u})
      QTest::addRow("seed %u", seed) << seed;
  }
  void selectionStepsUndoExactly() {
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    QVERIFY(openWindow(rng));
    int moves = 0;
    for (int step = 0; step < 300; ++step) {
      act(rng);
      if (rng.bounded(3)) continue;
      // Back and forth, with panels, pages and layers looked at in between.
      for (int n = 2 + rng.bounded(6); n > 0; --n) {
        const int what = rng.bounded(5);
        const QString where = QStringLiteral("seed %1, step %2").arg(seed).arg(step);
        if (what < 2 && history()->canUndo())
          travel(true, where);
        else if (what < 4 && history()->canRedo())
          travel(false, where);
        else
          act(rng);
        if (QTest::currentTestFailed()) return;
        ++moves;
      }
    }
    QVERIFY(moves > 300);
  }

  void sequenceUndoesToTheStart_data() {
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 16") << 16u;
    QTest::newRow("seed 2024") << 2024u;
  }
  void sequenceUndoesToTheStart() {
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    buildStoryBoard(rng);
    const QString first = snapshot::storyBoard(m_sb);
    for (int step = 0; step < 300; ++step) {
      shuffleViewState(rng);
      const int which = rng.bounded(25);
      if (which < 17)
        runLayerCommand(rng, which);
      else
        runCameraCommand(rng, which - 17);
      for (int i = 0; i < m_sb->getPanelCount(); ++i)
        if (!m_sb->getPanel(i)->getSketch()->getCamera()->hasStart)
          QFAIL(qPrintable(QStringLiteral("step %1, command %2: panel %3 lost its start box")
                               .arg(step)
                               .arg(which)
                               .arg(i)));
      const QString after = snapshot::storyBoard(m_sb);
      const int count = m_stack->count();
      if (!m_stack->canUndo()) continue;
      m_stack->undo();
      m_stack->redo();
      QCOMPARE(m_stack->count(), count);
      if (snapshot::storyBoard(m_sb) != after)
        QFAIL(qPrintable(QStringLiteral("step %1, command %2").arg(step).arg(which)));
    }
    QVERIFY(m_stack->count() > 150);
    const QString last = snapshot::storyBoard(m_sb);
    const int count = m_stack->count();
    while (m_stack->canUndo())
      m_stack->undo();
    QCOMPARE(snapshot::storyBoard(m_sb), first);
    while (m_stack->canRedo())
      m_stack->redo();
    QCOMPARE(snapshot::storyBoard(m_sb), last);
    QCOMPARE(m_stack->count(), count);
  }
};

PLOTVANE_TEST_MAIN(TestSketchCmdRandom)
#include "test_sketchcmd_random.moc"
