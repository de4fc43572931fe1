#include "testmain.h"

#include "sketchsnapshot.h"
#include "storyboardfixture.h"

#include "commands/cameracmd.h"
#include "commands/layercmd.h"
#include "commands/panelselection.h"
#include "commands/vectorobjectselection.h"

#include <QRandomGenerator>

#include <functional>

using Larkmere::Panel;
using Larkmere::StoryBoard;

namespace {
const QSize canvas(48, 36);
const int panelDuration = 6;

QColor randomColor(QRandomGenerator &rng) {
  return QColor(rng.bounded(256), rng.bounded(256), rng.bounded(256), 128 + rng.bounded(128));
}

QRect randomRect(QRandomGenerator &rng) {
  return QRect(rng.bounded(canvas.width()), rng.bounded(canvas.height()), 1 + rng.bounded(20),
               1 + rng.bounded(20));
}

void paint(Layer *l, const QRect &r, const QColor &c) {
  l->enlargePixmap();
  QImage image = l->getImage();
  QPainter(&image).fillRect(r, c);
  l->updatePixmapBBox();
}

Placement randomPlacement(QRandomGenerator &rng) {
  Placement p;
  p.pos = QPointF(rng.bounded(10) - 5, rng.bounded(10) - 5);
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

QImage randomPicture(QRandomGenerator &rng) {
  static const QSize sizes[] = {canvas, QSize(21, 13), QSize(60, 41), QSize(3, 50)};
  QImage image(sizes[rng.bounded(4)], QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter(&image).fillRect(randomRect(rng), randomColor(rng));
  return image;
}
} // namespace

// A long seeded run of the layer, sketch and camera commands on a small storyboard: every step
// undone and redone gives what it first gave, undoing all gives back the first storyboard pixel
// for pixel, and redoing all the last. No step's undo or redo pushes anything, and every camera
// keeps its start box.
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
    TApp::instance()->getStoryBoardHandle()->setCanvasSize(canvas);
    TApp::instance()->getStoryBoardHandle()->setCameraSize(canvas);
    fixture::addScene(m_sb, {panelDuration, panelDuration});
    fixture::addScene(m_sb, {panelDuration});
    for (int i = 0; i < m_sb->getPanelCount(); ++i)
      dressPanel(rng, m_sb->getPanel(i));
    m_sb->getPanel(0)->addSketchNote();
    paint(m_sb->getPanel(0)->getSketchNote()->getLayer(0), randomRect(rng), randomColor(rng));
    m_page = new XSheetPage(m_sb->getScene(1));
    m_sb->getScene(1)->addXSheetPage(m_page);
    m_page->createXSheetLayer();
    QImage page = m_page->getSketch()->getLayer(0)->getImage();
    QPainter(&page).fillRect(QRect(3, 3, 40, 90), Qt::black);
    CameraCmd::setCameraLink(m_sb->getPanel(1)->getSketch(), nullptr, 0);
    m_stack->clear();
  }

  void dressPanel(QRandomGenerator &rng, Panel *p) {
    Sketch *s = p->getSketch();
    paint(s->getLayer(0), randomRect(rng), randomColor(rng));
    for (int i = 0; i < 3; ++i) {
      auto *l = new Layer(false);
      s->addLayer(l);
      paint(l, randomRect(rng), randomColor(rng));
      l->setPlacement(randomPlacement(rng), Layer::EndMatrix);
      l->setCurrentMatrixPos(Layer::MatrixPos(rng.bounded(2)));
      setTiming(*l, randomTiming(rng));
    }
    s->setMainMatrix(QTransform().rotate(rng.bounded(90)).scale(1.5, 1.5));
    Camera *c = s->getCamera();
    c->setStartAngle(rng.bounded(30));
    c->setEndPos(QPointF(rng.bounded(40), rng.bounded(30)));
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
      if (count < 7) PanelCmd::addLayer(p, "Picture", QPixmap::fromImage(randomPicture(rng)));
      break;
    case 2: PanelCmd::deleteLayer(p, rng.bounded(count + 1)); break;
    case 3: PanelCmd::moveLayer(p, rng.bounded(count + 1), rng.bounded(count + 1)); break;
    case 4: PanelCmd::renameLayer(p, rng.bounded(count), QString::number(rng.bounded(100))); break;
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
    case 11: PanelCmd::importImage(s, randomPicture(rng)); break;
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

private Q_SLOTS:
  void cleanup() {
    TApp::instance()->getPanelSelection()->makeCurrent();
    TApp::instance()->getPanelHandle()->setPanel(nullptr);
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
