#include "testmain.h"

#include "pixelselectionfixture.h"
#include "sketchsnapshot.h"

#include "commands/layercmd.h"

// The layer commands that change pixels or the place of layers while an image floats over the
// layer: the image goes down onto its layer inside the command's own undo step, and undo and
// redo never push anything more.
class TestLayerCmdFloating : public QObject {
  Q_OBJECT

  PixelSelectionFixture f;

  PixmapSelection *sel() { return f.selection; }
  QUndoStack *stack() { return f.stack(); }

  void run(const QString &command) {
    Larkmere::Panel *panel = f.sb->getPanel(0);
    if (command == "Clear Layer") PanelCmd::clearLayer(panel);
    if (command == "Clear Sketch") PanelCmd::clearSketch(panel);
    if (command == "Delete Layer") PanelCmd::deleteLayer(panel, 1);
    if (command == "Move Layer") PanelCmd::moveLayer(panel, 1, 2);
    if (command == "Merge Layers") PanelCmd::mergeLayers(panel, {0, 1});
    if (command == "Import Image") {
      QImage picture(30, 20, QImage::Format_ARGB32_Premultiplied);
      picture.fill(Qt::red);
      PanelCmd::importImage(f.sketch[0], picture);
    }
  }

private Q_SLOTS:
  void initTestCase() { QVERIFY(f.open()); }
  void cleanupTestCase() { f.close(); }
  void init() { f.reset(); }

  void floatingImageGoesDownInTheSameStep_data() {
    QTest::addColumn<QString>("command");
    for (const char *c : {"Clear Layer", "Clear Sketch", "Delete Layer", "Move Layer",
                          "Merge Layers", "Import Image"})
      QTest::newRow(c) << QString::fromLatin1(c);
  }
  void floatingImageGoesDownInTheSameStep() {
    QFETCH(QString, command);
    f.sketch[0]->addLayer(new Layer(false)); // a second layer to move past
    f.sketch[0]->setCurrentLayerIndex(1);
    const QImage checker = PixelSelectionFixture::pixels(f.layer[0]);
    QPainterPath path;
    path.addRect(QRectF(50, 40, 20, 10));
    sel()->selectPath(path);
    sel()->makeFloating();
    sel()->transform(QTransform::fromTranslate(30, 20));
    const QString floating = snapshot::sketch(f.sketch[0]);
    const int records = stack()->count();

    run(command);
    QCOMPARE(stack()->count(), records + 1);
    QCOMPARE(stack()->text(records), command);
    QVERIFY(!sel()->isFloating());
    const QString after = snapshot::sketch(f.sketch[0]);
    if (command == "Delete Layer" || command == "Move Layer") {
      // The lifted pixels lie where they floated, on the layer they came from.
      const QImage pasted = PixelSelectionFixture::pixels(f.layer[0]);
      QCOMPARE(pasted.pixel(80, 60), checker.pixel(50, 40));
      QCOMPARE(pasted.pixel(99, 69), checker.pixel(69, 49));
    }
    for (int i = 0; i < 3; ++i) {
      stack()->undo();
      QVERIFY(sel()->isFloating());
      QCOMPARE(sel()->getTranformation(), QTransform::fromTranslate(30, 20));
      QCOMPARE(snapshot::sketch(f.sketch[0]), floating);
      stack()->redo();
      QCOMPARE(stack()->count(), records + 1);
      QVERIFY(!sel()->isFloating());
      QCOMPARE(snapshot::sketch(f.sketch[0]), after);
    }
  }
};

PLOTVANE_TEST_MAIN(TestLayerCmdFloating)
#include "test_layercmd_floating.moc"
