#include "testmain.h"

#include "sketchsnapshot.h"
#include "storyboardfixture.h"

#include "app/clipboard.h"
#include "commands/layercmd.h"
#include "commands/layerselection.h"
#include "mainwindow/documentcontroller.h"
#include "model/arrow.h"
#include "model/xsheetpage.h"
#include "msgbox.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>

using Larkmere::Panel;
using Larkmere::StoryBoard;

namespace {
const QSize canvas(640, 480);
const QString dataDir = QStringLiteral(PLOTVANE_TEST_DATA);

// Paints as a raster tool does: on the layer in its whole-canvas form, cropped afterwards.
void paint(Layer *l, const QRect &r, const QColor &c) {
  l->enlargePixmap();
  QImage image = l->getImage();
  QPainter p(&image);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(r, c);
  p.end();
  l->updatePixmapBBox();
}

Layer *addDrawnLayer(Sketch *s, const QRect &r, const QColor &c) {
  auto *l = new Layer(false);
  s->addLayer(l);
  paint(l, r, c);
  return l;
}

QColor shownAt(Layer *l, int x, int y) { return snapshot::onCanvas(l).pixelColor(x, y); }

Placement turned(double angle, QPointF pos = {}) {
  Placement p;
  p.angle = angle;
  p.pos = pos;
  p.updateMatrix();
  return p;
}

// A picture with a distinctive top row: red on top, the rest green.
QImage picture(const QSize &size) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::green);
  for (int x = 0; x < size.width(); ++x)
    image.setPixelColor(x, 0, Qt::red);
  return image;
}

// Every sketch signal in the order it came.
QStringList *recordSignals(Sketch *s, QObject *context) {
  auto *log = new QStringList;
  QObject::connect(s, &Sketch::layerChanged, context, [log] { *log << "layerChanged"; });
  QObject::connect(s, &Sketch::sketchModified, context, [log] { *log << "sketchModified"; });
  QObject::connect(context, &QObject::destroyed, [log] { delete log; });
  return log;
}
} // namespace

class TestLayerCmd : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  StoryBoard *m_sb = nullptr;
  Panel *m_panel = nullptr;
  Sketch *m_sketch = nullptr;

  // Layers 1 to 3 above the background, each drawn in a place and colour of its own.
  void addThreeLayers() {
    addDrawnLayer(m_sketch, QRect(10, 10, 20, 20), Qt::red)->setName("one");
    addDrawnLayer(m_sketch, QRect(20, 20, 20, 20), Qt::blue)->setName("two");
    addDrawnLayer(m_sketch, QRect(300, 200, 5, 5), Qt::yellow)->setName("three");
  }

  // Redo, undo and redo again give what the first run gave.
  void checkRoundTrip(const QString &before, const QString &after) {
    QCOMPARE(snapshot::sketch(m_sketch), after);
    m_stack->undo();
    QCOMPARE(snapshot::sketch(m_sketch), before);
    m_stack->redo();
    QCOMPARE(snapshot::sketch(m_sketch), after);
    m_stack->undo();
    QCOMPARE(snapshot::sketch(m_sketch), before);
    m_stack->redo();
    QCOMPARE(snapshot::sketch(m_sketch), after);
  }

  // Saves the storyboard into the folder, opens it again and returns the first panel's layer
  // at the index as read back (null when either fails). The folder must outlive the layer.
  Layer *savedAndReread(const QTemporaryDir &dir, int index) {
    setMsgBoxHandler(
        [](LkMsgType, const QString &, const std::vector<QString> &, int) { return 1; });
    DocumentController controller;
    const QString path = dir.filePath("Story.plv");
    const bool done = controller.saveFile(path) && controller.loadFile(path);
    setMsgBoxHandler({});
    if (!done) return nullptr;
    return TApp::instance()
        ->getStoryBoardHandle()
        ->getStoryBoard()
        ->getPanel(0)
        ->getSketch()
        ->getLayer(index);
  }

  // Selects the named layers alone, the layer selection current.
  void selectLayers(const QString &names) {
    LayerSelection *selection = TApp::instance()->getLayerSelection();
    selection->makeCurrent();
    std::vector<int> indices;
    for (const QString &name : names.split(' ', Qt::SkipEmptyParts))
      for (int i = 0; i < m_sketch->getLayerCount(); ++i)
        if (m_sketch->getLayer(i)->getName() == name) indices.push_back(i);
    selection->selectLayers(m_sketch, indices);
  }

  // The layer selection as "index:name", a layer not among the given ones (a pasted copy) marked
  // "+", an index that names no layer "index:?": "2:one 3:two+".
  QString selectedLayers(const QList<const Layer *> &known) const {
    QStringList out;
    for (int i : TApp::instance()->getLayerSelection()->getIndices()) {
      const Layer *l = m_sketch->getLayer(i);
      out << QString("%1:%2%3").arg(i).arg(l ? l->getName() : "?",
                                           !l || known.contains(l) ? "" : "+");
    }
    return out.join(' ');
  }

  // A command on the layer stack, as the menus and the layer tabs give it.
  void runStackCommand(const QString &command) {
    const QStringList words = command.split(' ');
    LayerSelection *selection = TApp::instance()->getLayerSelection();
    if (command == "delete selected") {
      selection->doDelete();
    } else if (command == "copy and paste") {
      selection->doCopy();
      selection->doPaste();
    } else if (words[0] == "move") {
      PanelCmd::moveLayer(m_panel, words[1].toInt(), words[2].toInt());
    } else if (words[0] == "delete") {
      PanelCmd::deleteLayer(m_panel, words[1].toInt());
    } else if (words[0] == "add") {
      PanelCmd::addLayer(m_panel, "new", QPixmap());
    } else if (words[0] == "merge") {
      PanelCmd::mergeLayers(m_panel, selection->getIndices());
    } else if (command == "clear sketch") {
      PanelCmd::clearSketch(m_panel);
    }
  }

  // A command that replaces whole layers' pixels, on layer 3 when it is current.
  void runPixelCommand(const QString &command) {
    if (command == "Merge Layers") PanelCmd::mergeLayers(m_panel, {2, 3});
    if (command == "Clear Layer") PanelCmd::clearLayer(m_panel);
    if (command == "Clear Sketch") PanelCmd::clearSketch(m_panel);
    if (command == "Clear Sketch Note") PanelCmd::clearSketchNote(m_panel);
    if (command == "Import Image") PanelCmd::importImage(m_sketch, picture(QSize(200, 100)));
  }

private Q_SLOTS:
  void init() {
    m_sb = fixture::freshStoryBoard(m_stack);
    TApp::instance()->getStoryBoardHandle()->setCanvasSize(canvas);
    TApp::instance()->getStoryBoardHandle()->setCameraSize(canvas);
    fixture::addScene(m_sb, {10, 10});
    m_panel = m_sb->getPanel(0);
    m_sketch = m_panel->getSketch();
  }

  // --- The layer stack

  void addBlankLayer() {
    QStringList *log = recordSignals(m_sketch, this);
    PanelCmd::addLayer(m_panel, "Ink", QPixmap());
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Add Layer"));
    QCOMPARE(m_sketch->getLayerCount(), 2);
    Layer *l = m_sketch->getLayer(1);
    QCOMPARE(l->getName(), QString("Ink"));
    QVERIFY(!l->isBackground());
    QCOMPARE(l->getStatus(), Layer::Modified);
    QCOMPARE(snapshot::onCanvas(l), [] {
      QImage blank(canvas, QImage::Format_ARGB32_Premultiplied);
      blank.fill(Qt::transparent);
      return blank;
    }());
    QCOMPARE(m_sketch->getCurrentLayerIndex(), 1);
    QCOMPARE(*log, (QStringList{"layerChanged", "sketchModified"}));
    m_stack->undo();
    QCOMPARE(m_sketch->getLayerCount(), 1);
    QCOMPARE(m_sketch->getCurrentLayerIndex(), 0);
    m_stack->redo();
    QCOMPARE(m_sketch->getLayer(1), l);
    QCOMPARE(m_sketch->getCurrentLayerIndex(), 1);
  }

  // The picture's top row is the layer's top row, and the layer keeps only its visible pixels.
  void addLayerFromPicture() {
    QImage image(canvas, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(QRect(100, 10, 10, 1), Qt::red);
    p.fillRect(QRect(100, 11, 10, 10), QColor(0, 0, 255, 128));
    p.end();
    PanelCmd::addLayer(m_panel, "Picture", QPixmap::fromImage(image));
    Layer *l = m_sketch->getLayer(1);
    QCOMPARE(l->getBBox(), QRect(100, 10, 10, 11));
    QCOMPARE(l->getImage().pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(shownAt(l, 105, 10), QColor(Qt::red));
    // Half-transparent pixels are held premultiplied, so they read back as they were.
    QCOMPARE(shownAt(l, 105, 15), QColor(0, 0, 255, 128));
    QCOMPARE(l->getName(), QString("Picture"));
  }

  void deleteLayer_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("currentAfter");
    QTest::addColumn<int>("countAfter");
    QTest::newRow("top, current") << 3 << 3 << 2 << 3;
    QTest::newRow("middle, other current") << 2 << 3 << 1 << 3;
    QTest::newRow("background stays") << 0 << 2 << 2 << 4;
  }
  void deleteLayer() {
    QFETCH(int, index);
    QFETCH(int, current);
    QFETCH(int, currentAfter);
    QFETCH(int, countAfter);
    addThreeLayers();
    m_sketch->setCurrentLayerIndex(current);
    m_sketch->setLayersStatus(Layer::Loaded);
    Layer *deleted = m_sketch->getLayer(index);
    const QString before = snapshot::sketch(m_sketch);
    PanelCmd::deleteLayer(m_panel, index);
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Delete Layer"));
    QCOMPARE(m_sketch->getLayerCount(), countAfter);
    QCOMPARE(m_sketch->getCurrentLayerIndex(), currentAfter);
    for (int i = 0; i < m_sketch->getLayerCount(); ++i)
      QCOMPARE(m_sketch->getLayer(i)->getStatus(), Layer::Modified);
    m_stack->undo();
    QCOMPARE(m_sketch->getLayer(index), deleted);
    QCOMPARE(m_sketch->getCurrentLayerIndex(), current);
    m_stack->redo();
    m_stack->undo();
    QCOMPARE(snapshot::sketch(m_sketch), before);
  }

  // An index that names no layer pushes nothing, so no undo can ever insert a null layer.
  void stackCommandsOutOfRange() {
    addThreeLayers();
    PanelCmd::deleteLayer(m_panel, 4);
    PanelCmd::deleteLayer(m_panel, -1);
    PanelCmd::moveLayer(m_panel, 1, 4);
    PanelCmd::moveLayer(m_panel, -1, 2);
    PanelCmd::renameLayer(m_panel, 7, "x");
    PanelCmd::addLayer(nullptr, "x", QPixmap());
    PanelCmd::setLayerParams(m_sketch, nullptr, 0, 0, 0, 0);
    QCOMPARE(m_stack->count(), 0);
  }

  // Without a panel, a current layer or a sketch note to work on, nothing is pushed.
  void commandsWithoutTargetPushNothing() {
    addThreeLayers();
    PanelCmd::clearLayer(nullptr);
    PanelCmd::clearSketch(nullptr);
    PanelCmd::clearSketchNote(nullptr);
    PanelCmd::clearSketchNote(m_panel); // the panel has no sketch note
    PanelCmd::resetCanvasRotation(static_cast<Panel *>(nullptr));
    PanelCmd::resetLayerRotation(nullptr);
    PanelCmd::importImage(m_sketch, QImage());
    PanelCmd::importImage(nullptr, picture(QSize(4, 4)));
    m_sketch->setCurrentLayerIndex(4); // no layer there
    const QString before = snapshot::sketch(m_sketch);
    PanelCmd::clearLayer(m_panel);
    PanelCmd::resetLayerRotation(m_panel);
    PanelCmd::flipAnimation(m_panel);
    PanelCmd::resetLayerAnimation(m_panel);
    PanelCmd::importImage(m_sketch, picture(QSize(4, 4)));
    QCOMPARE(m_stack->count(), 0);
    QCOMPARE(snapshot::sketch(m_sketch), before);
  }

  void moveLayer() {
    addThreeLayers();
    m_sketch->setCurrentLayerIndex(2);
    m_sketch->setLayersStatus(Layer::Loaded);
    Layer *moved = m_sketch->getLayer(1);
    const QString before = snapshot::sketch(m_sketch);
    PanelCmd::moveLayer(m_panel, 1, 3);
    QCOMPARE(m_stack->text(0), QString("Move Layer"));
    QCOMPARE(m_sketch->getLayer(3), moved);
    QCOMPARE(m_sketch->getLayer(1)->getName(), QString("two"));
    QCOMPARE(m_sketch->getCurrentLayerIndex(), 3);
    for (int i = 0; i < 4; ++i)
      QCOMPARE(m_sketch->getLayer(i)->getStatus(), Layer::Modified);
    m_stack->undo();
    QCOMPARE(m_sketch->getLayer(1), moved);
    QCOMPARE(m_sketch->getCurrentLayerIndex(), 2);
    QCOMPARE(snapshot::sketch(m_sketch), before);
  }

  // The background layer stays at the bottom: a move to or from index 0 does nothing.
  void moveLayerNeverTouchesTheBackground() {
    addThreeLayers();
    Layer *bg = m_sketch->getLayer(0);
    PanelCmd::moveLayer(m_panel, 0, 2);
    PanelCmd::moveLayer(m_panel, 2, 0);
    QCOMPARE(m_stack->count(), 0);
    QCOMPARE(m_sketch->getLayer(0), bg);
  }

  // The views rebuild their layer tabs on layerChanged and repaint on the sketchModified that
  // follows it; timing edits, which the timeline has already shown, emit nothing.
  void signalsOfRedoAndUndo_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("redone");
    QTest::addColumn<QStringList>("undone");
    const QStringList both{"layerChanged", "sketchModified"};
    const QStringList modified{"sketchModified"};
    QTest::newRow("delete") << "Delete Layer" << both << both;
    QTest::newRow("move") << "Move Layer" << both << both;
    QTest::newRow("clear sketch") << "Clear Sketch" << both << modified;
    QTest::newRow("clear layer") << "Clear Layer" << modified << modified;
    QTest::newRow("layer timing") << "Edit Layer Animation" << QStringList() << QStringList();
  }
  void signalsOfRedoAndUndo() {
    QFETCH(QString, command);
    QFETCH(QStringList, redone);
    QFETCH(QStringList, undone);
    addThreeLayers();
    m_sketch->setCurrentLayerIndex(2);
    QStringList *log = recordSignals(m_sketch, this);
    if (command == "Delete Layer") PanelCmd::deleteLayer(m_panel, 2);
    if (command == "Move Layer") PanelCmd::moveLayer(m_panel, 1, 3);
    if (command == "Clear Sketch") PanelCmd::clearSketch(m_panel);
    if (command == "Clear Layer") PanelCmd::clearLayer(m_panel);
    if (command == "Edit Layer Animation") {
      m_sketch->getLayer(2)->easeIn = 4;
      PanelCmd::setLayerParams(m_sketch, m_sketch->getLayer(2), 0, 0, 0, 0);
    }
    QCOMPARE(m_stack->text(0), command);
    QCOMPARE(*log, redone);
    log->clear();
    m_stack->undo();
    QCOMPARE(*log, undone);
  }

  void renameLayerEmitsNothing() {
    addThreeLayers();
    QStringList *log = recordSignals(m_sketch, this);
    PanelCmd::renameLayer(m_panel, 2, "renamed");
    QCOMPARE(m_stack->text(0), QString("Rename Layer"));
    QCOMPARE(m_sketch->getLayer(2)->getName(), QString("renamed"));
    m_stack->undo();
    QCOMPARE(m_sketch->getLayer(2)->getName(), QString("two"));
    m_stack->redo();
    QCOMPARE(m_sketch->getLayer(2)->getName(), QString("renamed"));
    QVERIFY(log->isEmpty());
  }

  void setLayerParams() {
    addThreeLayers();
    Layer *l = m_sketch->getLayer(1);
    l->startOffset = 2;
    l->endOffset = 3;
    l->easeIn = 4;
    l->easeOut = 5;
    PanelCmd::setLayerParams(m_sketch, l, 0, 1, 0, 1);
    QCOMPARE(m_stack->text(0), QString("Edit Layer Animation"));
    QCOMPARE(l->startOffset, 2);
    m_stack->undo();
    QCOMPARE((QList<int>{l->startOffset, l->endOffset, l->easeIn, l->easeOut}),
             (QList<int>{0, 1, 0, 1}));
    m_stack->redo();
    QCOMPARE((QList<int>{l->startOffset, l->endOffset, l->easeIn, l->easeOut}),
             (QList<int>{2, 3, 4, 5}));
    // Old values equal to the present ones: a step that changes nothing.
    PanelCmd::setLayerParams(m_sketch, l, 2, 3, 4, 5);
    m_stack->undo();
    QCOMPARE((QList<int>{l->startOffset, l->endOffset, l->easeIn, l->easeOut}),
             (QList<int>{2, 3, 4, 5}));
  }

  // --- The layer selection

  // Layers BG one two three, layer one current, some selected; a command, its Undo and its Redo.
  // The selection follows its layers: each that stays is the same layer under its new index, and
  // one that leaves drops out. The Undo of a step that changed the selection gives back what it
  // found selected, its Redo what it left. A paste selects the copies ("+") in place of what was
  // selected.
  void selectionFollowsItsLayers_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("done");
    QTest::addColumn<QString>("undone");
    QTest::addColumn<QString>("redone");
    const auto row = [](const char *name, const char *command, const char *selected,
                        const char *done, const char *undone, const char *redone) {
      QTest::newRow(name) << command << selected << done << undone << redone;
    };
    row("move three above BG", "move 3 1", "one two", "2:one 3:two", "1:one 2:two", "2:one 3:two");
    row("move a selected layer", "move 3 1", "one three", "1:three 2:one", "1:one 3:three",
        "1:three 2:one");
    row("copy and paste", "copy and paste", "one two", "2:one+ 3:two+", "1:one 2:two",
        "2:one+ 3:two+");
    row("delete below the selected", "delete 1", "two three", "1:two 2:three", "2:two 3:three",
        "1:two 2:three");
    row("delete a selected layer", "delete 2", "one two", "1:one", "1:one 2:two", "1:one");
    row("add", "add", "one three", "1:one 3:three", "1:one 3:three", "1:one 3:three");
    row("merge", "merge", "one three", "1:one", "1:one 3:three", "1:one");
    row("delete the selected", "delete selected", "one two", "", "1:one 2:two", "");
    row("clear sketch", "clear sketch", "two", "", "2:two", "");
  }
  void selectionFollowsItsLayers() {
    QFETCH(QString, command);
    QFETCH(QString, selected);
    QFETCH(QString, done);
    QFETCH(QString, undone);
    QFETCH(QString, redone);
    addThreeLayers();
    m_sketch->setCurrentLayerIndex(1);
    TApp::instance()->getPanelHandle()->setPanel(m_panel);
    QList<const Layer *> known;
    for (int i = 0; i < m_sketch->getLayerCount(); ++i)
      known << m_sketch->getLayer(i);
    selectLayers(selected);
    runStackCommand(command);
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(selectedLayers(known), done);
    m_stack->undo();
    QCOMPARE(selectedLayers(known), undone);
    m_stack->redo();
    QCOMPARE(selectedLayers(known), redone);
    Clipboard::instance()->setData(nullptr, "", false);
  }

  // The background layer is never deleted: selected alone, Delete and Cut leave no step and the
  // selection as it was; beside another layer, only that one goes.
  void backgroundLayerStays() {
    addThreeLayers();
    TApp::instance()->getPanelHandle()->setPanel(m_panel);
    LayerSelection *selection = TApp::instance()->getLayerSelection();
    selection->makeCurrent();
    selection->selectLayers(m_sketch, {0});
    selection->doDelete();
    selection->doCut();
    QCOMPARE(m_stack->count(), 0);
    QCOMPARE(selection->getIndices(), std::set<int>{0});
    selection->selectAt({2}, true);
    selection->doDelete();
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_sketch->getLayerCount(), 3);
    QCOMPARE(m_sketch->getLayer(2)->getName(), QString("three"));
    Clipboard::instance()->setData(nullptr, "", false);
  }

  // --- Merging

  void mergeTwoLayers() {
    addThreeLayers();
    Layer *one = m_sketch->getLayer(1);
    Layer *three = m_sketch->getLayer(3);
    one->setPlacement(turned(0.3, {5, 5}), Layer::EndMatrix);
    one->easeIn = 2;
    const QString before = snapshot::sketch(m_sketch);
    PanelCmd::mergeLayers(m_panel, {1, 2});
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Merge Layers"));
    QCOMPARE(m_sketch->getLayerCount(), 3);
    QCOMPARE(m_sketch->getLayer(1), one);
    QCOMPARE(m_sketch->getLayer(2), three);
    QVERIFY(one->getPlacement(Layer::StartMatrix).getMatrix().isIdentity());
    QVERIFY(one->getPlacement(Layer::EndMatrix).getMatrix().isIdentity());
    QCOMPARE(one->easeIn, 0);
    // Layer two lies over layer one.
    QCOMPARE(shownAt(one, 15, 15), QColor(Qt::red));
    QCOMPARE(shownAt(one, 25, 25), QColor(Qt::blue));
    QCOMPARE(shownAt(one, 35, 35), QColor(Qt::blue));
    QCOMPARE(shownAt(one, 35, 12), QColor(Qt::transparent));
    QCOMPARE(one->getBBox(), QRect(10, 10, 30, 30));
    checkRoundTrip(before, snapshot::sketch(m_sketch));
  }

  void mergeOntoTheBackground() {
    addThreeLayers();
    PanelCmd::mergeLayers(m_panel, {0, 3});
    Layer *bg = m_sketch->getLayer(0);
    QCOMPARE(m_sketch->getLayerCount(), 3);
    QVERIFY(bg->isBackground());
    QCOMPARE(shownAt(bg, 0, 0), QColor(Qt::white));
    QCOMPARE(shownAt(bg, 302, 202), QColor(Qt::yellow));
    QCOMPARE(shownAt(bg, 15, 15), QColor(Qt::white));
  }

  // One layer alone: its current placement is baked into its pixels and nothing is deleted.
  void mergeOneLayerBakesItsPlacement() {
    addThreeLayers();
    Layer *three = m_sketch->getLayer(3);
    Placement moved;
    moved.pos = QPointF(100, 50);
    moved.updateMatrix();
    three->setPlacement(moved, Layer::EndMatrix);
    three->setCurrentMatrixPos(Layer::EndMatrix);
    const QString before = snapshot::sketch(m_sketch);
    PanelCmd::mergeLayers(m_panel, {3});
    QCOMPARE(m_sketch->getLayerCount(), 4);
    QCOMPARE(shownAt(three, 402, 252), QColor(Qt::yellow));
    QCOMPARE(shownAt(three, 302, 202), QColor(Qt::transparent));
    QVERIFY(!three->hasAnimation());
    checkRoundTrip(before, snapshot::sketch(m_sketch));
  }

  void mergeWithMissingLayers() {
    addThreeLayers();
    PanelCmd::mergeLayers(m_panel, {});
    PanelCmd::mergeLayers(m_panel, {5, 6});
    QCOMPARE(m_stack->count(), 0);
    PanelCmd::mergeLayers(m_panel, {2, 9});
    QCOMPARE(m_sketch->getLayerCount(), 4);
    QCOMPARE(shownAt(m_sketch->getLayer(2), 25, 25), QColor(Qt::blue));
  }

  // --- Clearing

  void clearLayerWithMotion() {
    addThreeLayers();
    Layer *two = m_sketch->getLayer(2);
    two->setPlacement(turned(0.5), Layer::EndMatrix);
    m_sketch->setCurrentLayerIndex(2);
    const QString before = snapshot::sketch(m_sketch);
    PanelCmd::clearLayer(m_panel);
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Clear Layer"));
    QCOMPARE(shownAt(two, 25, 25), QColor(Qt::transparent));
    QVERIFY(two->getPlacement(Layer::StartMatrix).isIdentity());
    QVERIFY(two->getPlacement(Layer::EndMatrix).isIdentity());
    QCOMPARE(two->getStatus(), Layer::Modified);
    checkRoundTrip(before, snapshot::sketch(m_sketch));
    m_stack->undo();
    QCOMPARE(shownAt(two, 25, 25), QColor(Qt::blue));
    QCOMPARE(two->getPlacement(Layer::EndMatrix).angle, 0.5);
  }

  void clearBackgroundLayer() {
    Layer *bg = m_sketch->getLayer(0);
    paint(bg, QRect(0, 0, 5, 5), Qt::black);
    bg->setPlacement(turned(0.2), Layer::EndMatrix);
    PanelCmd::clearLayer(m_panel);
    QCOMPARE(shownAt(bg, 2, 2), QColor(Qt::white));
    QCOMPARE(bg->getPlacement(Layer::EndMatrix).angle, 0.2);
    m_stack->undo();
    QCOMPARE(shownAt(bg, 2, 2), QColor(Qt::black));
  }

  // After Clear Layer, Undo and Redo, new strokes are shown and saved where they were drawn:
  // the layer is never left with a box from before the clear.
  void paintingAfterClearUndoRedoLandsInPlace() {
    addThreeLayers();
    m_sketch->setCurrentLayerIndex(3);
    PanelCmd::clearLayer(m_panel);
    m_stack->undo();
    m_stack->redo();
    Layer *three = m_sketch->getLayer(3);
    paint(three, QRect(100, 120, 3, 3), Qt::cyan);
    QCOMPARE(shownAt(three, 101, 121), QColor(Qt::cyan));
    QCOMPARE(shownAt(three, 301, 201), QColor(Qt::transparent));

    QTemporaryDir dir;
    Layer *reread = savedAndReread(dir, 3);
    QVERIFY(reread);
    QCOMPARE(shownAt(reread, 101, 121), QColor(Qt::cyan));
    QCOMPARE(shownAt(reread, 301, 201), QColor(Qt::transparent));
  }

  // The same after Merge Layers, Undo and Redo.
  void paintingAfterMergeUndoRedoLandsInPlace() {
    addThreeLayers();
    PanelCmd::mergeLayers(m_panel, {2, 3});
    const QString merged = snapshot::sketch(m_sketch);
    m_stack->undo();
    m_stack->redo();
    QCOMPARE(snapshot::sketch(m_sketch), merged);
    Layer *two = m_sketch->getLayer(2);
    paint(two, QRect(600, 400, 2, 2), Qt::magenta);
    QCOMPARE(shownAt(two, 600, 400), QColor(Qt::magenta));
    QCOMPARE(shownAt(two, 25, 25), QColor(Qt::blue));
    QCOMPARE(shownAt(two, 302, 202), QColor(Qt::yellow));
  }

  // Each whole-layer pixel change, undone and redone, then painted on, saved and read back:
  // the old and the new pixels are shown and saved where they lie on the canvas.
  void paintingAfterUndoRedoIsSavedInPlace_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("index"); // of the layer painted on afterwards
    QTest::addColumn<QList<QPoint>>("probes");
    QTest::addColumn<QList<QColor>>("colors");
    const QColor none(Qt::transparent);
    QTest::newRow("merge") << "Merge Layers" << 2 << QList<QPoint>{{25, 25}, {302, 202}, {5, 5}}
                           << QList<QColor>{Qt::blue, Qt::yellow, none};
    QTest::newRow("clear") << "Clear Layer" << 3 << QList<QPoint>{{301, 201}, {25, 25}}
                           << QList<QColor>{none, none};
    // A 200 x 100 picture lands at (220, 190), its red row on top.
    QTest::newRow("import") << "Import Image" << 3
                            << QList<QPoint>{{220, 190}, {419, 190}, {220, 191},
                                             {219, 190}, {220, 189}, {420, 289}}
                            << QList<QColor>{Qt::red, Qt::red, Qt::green, none, none, none};
  }
  void paintingAfterUndoRedoIsSavedInPlace() {
    QFETCH(QString, command);
    QFETCH(int, index);
    QFETCH(QList<QPoint>, probes);
    QFETCH(QList<QColor>, colors);
    addThreeLayers();
    m_sketch->setCurrentLayerIndex(3);
    runPixelCommand(command);
    m_stack->undo();
    m_stack->redo();
    paint(m_sketch->getLayer(index), QRect(600, 400, 3, 3), Qt::cyan);
    probes << QPoint(601, 401);
    colors << QColor(Qt::cyan);
    for (int i = 0; i < probes.size(); ++i)
      QCOMPARE(shownAt(m_sketch->getLayer(index), probes[i].x(), probes[i].y()), colors[i]);

    QTemporaryDir dir;
    Layer *reread = savedAndReread(dir, index);
    QVERIFY(reread);
    for (int i = 0; i < probes.size(); ++i)
      QCOMPARE(shownAt(reread, probes[i].x(), probes[i].y()), colors[i]);
  }

  // A save leaves the layers unmodified; undo and redo mark the layer whose pixels they
  // replace, so that the next save writes them again.
  void undoAndRedoMarkTheLayerModified_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("index"); // of the layer replaced; -1 the sketch note's
    QTest::newRow("merge") << "Merge Layers" << 2;
    QTest::newRow("clear layer") << "Clear Layer" << 3;
    QTest::newRow("clear sketch") << "Clear Sketch" << 0;
    QTest::newRow("clear sketch note") << "Clear Sketch Note" << -1;
    QTest::newRow("import") << "Import Image" << 3;
  }
  void undoAndRedoMarkTheLayerModified() {
    QFETCH(QString, command);
    QFETCH(int, index);
    addThreeLayers();
    m_panel->addSketchNote();
    m_sketch->setCurrentLayerIndex(3);
    runPixelCommand(command);
    QCOMPARE(m_stack->count(), 1);
    Layer *l = index < 0 ? m_panel->getSketchNote()->getLayer(0) : m_sketch->getLayer(index);
    for (int i = 0; i < 2; ++i) {
      l->setStatus(Layer::Loaded);
      m_stack->undo();
      QCOMPARE(l->getStatus(), Layer::Modified);
      l->setStatus(Layer::Loaded);
      m_stack->redo();
      QCOMPARE(l->getStatus(), Layer::Modified);
    }
  }

  void clearSketchOfOneLayer() {
    paint(m_sketch->getLayer(0), QRect(0, 0, 5, 5), Qt::black);
    PanelCmd::clearSketch(m_panel);
    QCOMPARE(m_stack->text(0), QString("Clear Sketch"));
    QCOMPARE(m_sketch->getLayerCount(), 1);
    QCOMPARE(shownAt(m_sketch->getLayer(0), 2, 2), QColor(Qt::white));
    m_stack->undo();
    QCOMPARE(shownAt(m_sketch->getLayer(0), 2, 2), QColor(Qt::black));
  }

  void clearSketchOfFourLayers() {
    addThreeLayers();
    paint(m_sketch->getLayer(0), QRect(0, 0, 5, 5), Qt::black);
    Arrow *arrow = m_sketch->addArrow(QPointF(10, 10), QPointF(50, 50));
    const int objects = m_sketch->getVectorObjectCount();
    const QString camera = snapshot::camera(m_sketch->getCamera());
    m_sketch->setCurrentLayerIndex(2);
    const QString before = snapshot::sketch(m_sketch);
    PanelCmd::clearSketch(m_panel);
    QCOMPARE(m_sketch->getLayerCount(), 1);
    QCOMPARE(m_sketch->getCurrentLayerIndex(), 0);
    QCOMPARE(shownAt(m_sketch->getLayer(0), 2, 2), QColor(Qt::white));
    QCOMPARE(m_sketch->getVectorObjectCount(), objects);
    QCOMPARE(m_sketch->getVectorObject(objects - 1), arrow);
    QCOMPARE(snapshot::camera(m_sketch->getCamera()), camera);
    checkRoundTrip(before, snapshot::sketch(m_sketch));
    m_stack->undo();
    QCOMPARE(m_sketch->getLayer(2)->getName(), QString("two"));
    QCOMPARE(m_sketch->getCurrentLayerIndex(), 0);
  }

  void clearXSheetPageIsTransparent() {
    Larkmere::Scene *scene = m_sb->getScene(0);
    auto *page = new XSheetPage(scene);
    scene->addXSheetPage(page);
    page->createXSheetLayer();
    Layer *drawing = page->getSketch()->getLayer(0);
    const QSize pageSize = drawing->getSize();
    QImage image = drawing->getImage();
    image.fill(Qt::black);
    const QString before = snapshot::sketch(page->getSketch());
    PanelCmd::clearXSheetSketch(page);
    QCOMPARE(m_stack->text(0), QString("Clear Sketch"));
    QCOMPARE(drawing->getSize(), pageSize);
    QCOMPARE(drawing->getImage().pixelColor(10, 10), QColor(Qt::transparent));
    QCOMPARE(drawing->getStatus(), Layer::Modified);
    m_stack->undo();
    QCOMPARE(snapshot::sketch(page->getSketch()), before);
    PanelCmd::clearXSheetSketch(nullptr);
    QCOMPARE(m_stack->count(), 1);
  }

  void clearSketchNote() {
    PanelCmd::clearSketchNote(m_panel);
    QCOMPARE(m_stack->count(), 0);
    m_panel->addSketchNote();
    Layer *note = m_panel->getSketchNote()->getLayer(0);
    paint(note, QRect(1, 1, 2, 2), Qt::red);
    PanelCmd::clearSketchNote(m_panel);
    QCOMPARE(m_stack->text(0), QString("Clear Sketch Note"));
    QCOMPARE(shownAt(note, 1, 1), QColor(Qt::white));
    m_stack->undo();
    QCOMPARE(shownAt(note, 1, 1), QColor(Qt::red));
  }

  // --- Importing pictures

  void importImage_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("background");
    QTest::newRow("canvas size") << canvas << QPoint(0, 0) << false;
    QTest::newRow("smaller") << QSize(320, 240) << QPoint(160, 120) << false;
    QTest::newRow("smaller, odd") << QSize(321, 241) << QPoint(159, 119) << false;
    QTest::newRow("larger") << QSize(700, 503) << QPoint(-30, -12) << false;
    QTest::newRow("smaller, background") << QSize(320, 240) << QPoint(160, 120) << true;
    QTest::newRow("larger, background") << QSize(701, 500) << QPoint(-31, -10) << true;
  }
  void importImage() {
    QFETCH(QSize, size);
    QFETCH(QPoint, at);
    QFETCH(bool, background);
    addThreeLayers();
    m_sketch->setCurrentLayerIndex(background ? 0 : 2);
    Layer *l = m_sketch->getCurrentLayer();
    const QString before = snapshot::sketch(m_sketch);
    PanelCmd::importImage(m_sketch, picture(size));
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Import Image"));
    QCOMPARE(l->getStatus(), Layer::Modified);
    const QImage shown = snapshot::onCanvas(l);
    const QRect inside = QRect(at, size) & QRect(QPoint(0, 0), canvas);
    const QColor ground = background ? QColor(Qt::white) : QColor(Qt::transparent);
    // The top row is red where it lies inside the canvas, the rest green; the layer's former
    // drawing is gone.
    QCOMPARE(shown.pixelColor(inside.left(), inside.top()),
             at.y() >= 0 ? QColor(Qt::red) : QColor(Qt::green));
    QCOMPARE(shown.pixelColor(inside.left(), inside.top() + 1), QColor(Qt::green));
    QCOMPARE(shown.pixelColor(inside.right(), inside.bottom()), QColor(Qt::green));
    if (inside.left() > 0) QCOMPARE(shown.pixelColor(inside.left() - 1, inside.top()), ground);
    if (inside.top() > 0) QCOMPARE(shown.pixelColor(inside.left(), inside.top() - 1), ground);
    QCOMPARE(shown.pixelColor(25, 25), inside.contains(25, 25) ? QColor(Qt::green) : ground);
    // A picture of the canvas size, or one covering it, leaves the layer whole; others crop it.
    if (!background) QCOMPARE(l->isEnlarged(), inside == QRect(QPoint(0, 0), canvas));
    checkRoundTrip(before, snapshot::sketch(m_sketch));
  }

  // Undo gives back what the picture's transparent parts let through.
  void importTransparentPicture() {
    addThreeLayers();
    m_sketch->setCurrentLayerIndex(2);
    QImage hole(canvas, QImage::Format_ARGB32);
    hole.fill(Qt::transparent);
    QPainter(&hole).fillRect(QRect(0, 0, 10, 10), Qt::black);
    const QString before = snapshot::sketch(m_sketch);
    PanelCmd::importImage(m_sketch, hole);
    Layer *two = m_sketch->getLayer(2);
    QCOMPARE(shownAt(two, 25, 25), QColor(Qt::transparent));
    m_stack->undo();
    QCOMPARE(shownAt(two, 25, 25), QColor(Qt::blue));
    QCOMPARE(snapshot::sketch(m_sketch), before);
  }

  void importRecordWithoutCurrentLayer() {
    m_sketch->setCurrentLayerIndex(5);
    const QString before = snapshot::sketch(m_sketch);
    m_stack->push(new PanelCmd::UndoImportImage(m_sketch, picture(QSize(4, 4))));
    m_stack->undo();
    m_stack->redo();
    QCOMPARE(snapshot::sketch(m_sketch), before);
  }

  void importImageFile() {
    addThreeLayers();
    m_sketch->setCurrentLayerIndex(1);
    QVERIFY(PanelCmd::importImageFile(m_sketch, dataDir + "/import-300x200.png"));
    Layer *one = m_sketch->getLayer(1);
    QCOMPARE(shownAt(one, 170, 140), QColor(Qt::red));
    QCOMPARE(shownAt(one, 171, 140), QColor(Qt::blue));
    QCOMPARE(shownAt(one, 169, 140), QColor(Qt::transparent));
    // A picture larger than the canvas is shrunk to it first.
    QVERIFY(PanelCmd::importImageFile(m_sketch, dataDir + "/import-2000x1900.png"));
    QCOMPARE(m_stack->count(), 2);
    QString error;
    QVERIFY(!PanelCmd::importImageFile(m_sketch, dataDir + "/truncated.png", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!PanelCmd::importImageFile(m_sketch, dataDir + "/none.png"));
    QCOMPARE(m_stack->count(), 2);
  }

  // A layered file gives its flattened picture, upright: the half-transparent red row on top.
  void importLayeredFile() {
    addThreeLayers();
    m_sketch->setCurrentLayerIndex(1);
    QVERIFY(PanelCmd::importImageFile(m_sketch, dataDir + "/psd-flat-rgba.psd"));
    Layer *one = m_sketch->getLayer(1);
    const QColor top = shownAt(one, 318, 238);
    QCOMPARE(top.alpha(), 128);
    QVERIFY(top.red() >= 254 && top.green() == 0);
    QCOMPARE(shownAt(one, 321, 239), QColor(Qt::green));
    QCOMPARE(shownAt(one, 318, 240), QColor(Qt::blue));

    QTemporaryDir dir;
    QFile bad(dir.filePath("bad.psd"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a layered picture");
    bad.close();
    QString error;
    QVERIFY(!PanelCmd::importImageFile(m_sketch, bad.fileName(), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(m_stack->count(), 1);
  }

  // --- Rotation and motion

  void resetCanvasRotation_data() {
    QTest::addColumn<QTransform>("view");
    QTest::newRow("translation") << QTransform::fromTranslate(12, -7);
    QTest::newRow("scale 2, 30 degrees about the centre")
        << QTransform::fromTranslate(-319, -239) * QTransform().scale(2, 2).rotate(30) *
               QTransform::fromTranslate(319, 239);
    QTest::newRow("turned by -100 degrees, moved")
        << QTransform().rotate(-100) * QTransform::fromTranslate(40, 300);
  }
  void resetCanvasRotation() {
    QFETCH(QTransform, view);
    m_sketch->setMainMatrix(view);
    PanelCmd::resetCanvasRotation(m_panel);
    QCOMPARE(m_stack->text(0), QString("Reset Canvas Rotation"));
    const QTransform m = m_sketch->getMainMatrix();
    QVERIFY(std::fabs(m.m12()) < 1e-9 && std::fabs(m.m21()) < 1e-9);
    QVERIFY(std::fabs(m.m11() - std::hypot(view.m11(), view.m12())) < 1e-9);
    QVERIFY(std::fabs(m.m11() - m.m22()) < 1e-9);
    // The picture is turned back about the whole pixel the canvas centre was shown on, so that
    // pixel shows the same point, and the centre stays within a pixel of where it was.
    const QPoint centre(319, 239);
    const QPointF p = view.map(centre);
    QVERIFY((m.map(view.inverted().map(p)) - p).manhattanLength() < 1e-6);
    QVERIFY((m.map(QPointF(centre)) - view.map(QPointF(centre))).manhattanLength() < 1.5);
    m_stack->undo();
    QCOMPARE(m_sketch->getMainMatrix(), view);
  }

  void resetSingularCanvasRotation() {
    const QTransform flat(0, 0, 0, 0, 5, 5);
    m_sketch->setMainMatrix(flat);
    PanelCmd::resetCanvasRotation(m_panel);
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_sketch->getMainMatrix(), flat);
  }

  void resetCanvasRotationOfSelectedPanels() {
    fixture::addScene(m_sb, {3});
    for (int i = 0; i < 3; ++i)
      m_sb->getPanel(i)->getSketch()->setMainMatrix(QTransform().rotate(10 * (i + 1)));
    PanelCmd::resetCanvasRotation(std::set<int>{0, 1, 2, 8});
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Reset Canvas Rotation"));
    for (int i = 0; i < 3; ++i)
      QVERIFY(std::fabs(m_sb->getPanel(i)->getSketch()->getMainMatrix().m12()) < 1e-9);
    m_stack->undo();
    QCOMPARE(m_sb->getPanel(2)->getSketch()->getMainMatrix(), QTransform().rotate(30));
    PanelCmd::resetCanvasRotation(std::set<int>{});
    PanelCmd::resetCanvasRotation(std::set<int>{9});
    QCOMPARE(m_stack->count(), 1);
  }

  void resetLayerRotationAtTheEnd() {
    addThreeLayers();
    Layer *one = m_sketch->getLayer(1);
    one->setPlacement(turned(0.4, {3, 3}), Layer::StartMatrix);
    one->setPlacement(turned(0.7, {9, 9}), Layer::EndMatrix);
    one->setCurrentMatrixPos(Layer::EndMatrix);
    m_sketch->setCurrentLayerIndex(1);
    PanelCmd::resetLayerRotation(m_panel);
    QCOMPARE(m_stack->text(0), QString("Reset Rotation"));
    QCOMPARE(one->getPlacement(Layer::EndMatrix).angle, 0.0);
    QCOMPARE(one->getPlacement(Layer::EndMatrix).pos, QPointF(9, 9));
    QCOMPARE(one->getPlacement(Layer::StartMatrix).angle, 0.4);
    m_stack->undo();
    QCOMPARE(one->getPlacement(Layer::EndMatrix).angle, 0.7);
  }

  void flipAnimation() {
    addThreeLayers();
    Layer *one = m_sketch->getLayer(1);
    m_sketch->setCurrentLayerIndex(1);
    PanelCmd::flipAnimation(m_panel);
    QCOMPARE(m_stack->count(), 0); // no motion, nothing to reverse
    one->setPlacement(turned(0.7, {9, 9}), Layer::EndMatrix);
    one->startOffset = 2;
    const Placement start = one->getPlacement(Layer::StartMatrix);
    const Placement end = one->getPlacement(Layer::EndMatrix);
    PanelCmd::flipAnimation(m_panel);
    QCOMPARE(m_stack->text(0), QString("Reverse Animation"));
    QVERIFY(one->getPlacement(Layer::StartMatrix) == end);
    QVERIFY(one->getPlacement(Layer::EndMatrix) == start);
    QCOMPARE(one->startOffset, 2);
    PanelCmd::flipAnimation(m_panel);
    QVERIFY(one->getPlacement(Layer::StartMatrix) == start);
    m_stack->undo();
    QVERIFY(one->getPlacement(Layer::StartMatrix) == end);
    m_stack->undo();
    QVERIFY(one->getPlacement(Layer::StartMatrix) == start);
    QVERIFY(one->getPlacement(Layer::EndMatrix) == end);
  }

  void resetLayerAnimation() {
    addThreeLayers();
    Layer *two = m_sketch->getLayer(2);
    two->setPlacement(turned(0.7, {9, 9}), Layer::EndMatrix);
    two->setCurrentMatrixPos(Layer::EndMatrix);
    two->startOffset = 3;
    two->endOffset = 2;
    two->easeIn = 1;
    two->easeOut = 2;
    two->hasLinearPath = false;
    two->curveControlPoint = QPointF(7, 8);
    m_sketch->setCurrentLayerIndex(2);
    const QString before = snapshot::sketch(m_sketch);
    PanelCmd::resetLayerAnimation(m_panel);
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Reset Animation"));
    QCOMPARE(two->startOffset, 3);
    QCOMPARE(two->endOffset, 2);
    QCOMPARE(two->easeIn, 0);
    QCOMPARE(two->easeOut, 0);
    QVERIFY(two->hasLinearPath);
    QCOMPARE(two->getCurrentMatrixPos(), Layer::StartMatrix);
    QVERIFY(two->getPlacement(Layer::StartMatrix).getMatrix().isIdentity());
    QVERIFY(two->getPlacement(Layer::EndMatrix).getMatrix().isIdentity());
    checkRoundTrip(before, snapshot::sketch(m_sketch));
  }
};

PLOTVANE_TEST_MAIN(TestLayerCmd)
#include "test_layercmd.moc"
