#include "testmain.h"

#include "app/tapp.h"
#include "app/toolhandle.h"
#include "model/palette.h"
#include "tools/colorchooser.h"
#include "tools/presetchooser.h"
#include "tools/rastertools.h"
#include "app/tool.h"
#include "tools/tooloptions.h"

#include "tproperty.h"

#include <QImage>

namespace {
QImage render(QWidget &w) {
  QImage image(w.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  w.render(&image, QPoint(), QRegion(), QWidget::RenderFlags()); // no window background
  return image;
}
} // namespace

// The colour chooser's swatches and the preset chooser of the raster painting tools, alone.
class TestChoosers : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // The choosers show the application's swatches: each test starts from the first run's.
  void cleanup() {
    ColorHandle *colors = TApp::instance()->getColorHandle();
    const QColor defaults[] = {Qt::black, Qt::red, QColor(68, 64, 240), QColor(36, 218, 0)};
    for (int k = 0; k < ColorHandle::SwatchCount; ++k)
      colors->setSwatchColor(ColorHandle::MainPalette, k, defaults[k]);
    colors->setSelectedIndex(ColorHandle::MainPalette, 0);
  }

  void colorChooserSwatches() {
    ColorChooser c;
    QCOMPARE(c.size(), QSize(90, 30));
    QCOMPARE(c.getSelectedIndex(), 0);
    QCOMPARE(c.getColor(0), QColor(Qt::black));
    QCOMPARE(c.getColor(1), QColor(Qt::red));
    QCOMPARE(c.getColor(2), QColor(68, 64, 240));
    QCOMPARE(c.getColor(3), QColor(36, 218, 0));
    QVERIFY(!c.getColor(4).isValid());
    QVERIFY(!c.getColor(-1).isValid());
    c.setColor(4, Qt::blue);
    c.setColor(-1, Qt::blue);
    c.setColor(3, Qt::yellow);
    QCOMPARE(c.getColor(3), QColor(Qt::yellow));
    // Without a main window a selection only moves the selection.
    c.setSelectedColorIndex(2);
    QCOMPARE(c.getSelectedColor(), QColor(68, 64, 240));
    c.setSelectedColorIndex(7);
    QCOMPARE(c.getSelectedIndex(), 2);
    c.setSelectedColor(Qt::cyan);
    QCOMPARE(c.getColor(2), QColor(Qt::cyan));
  }

  // Each swatch is its colour inside a white and a black frame; the selected one is framed in
  // the selection colour.
  void colorChooserPainting() {
    ColorChooser c;
    c.setSelectedColorIndex(1);
    const QImage image = render(c);
    QCOMPARE(image.pixelColor(15, 15), QColor(Qt::black));   // swatch 0 inside
    QCOMPARE(image.pixelColor(6, 15), QColor(Qt::white));    // its white frame
    QCOMPARE(image.pixelColor(5, 15), QColor(Qt::black));    // its black frame
    QCOMPARE(image.pixelColor(55, 15), QColor(68, 64, 240)); // swatch 2
    QCOMPARE(image.pixelColor(75, 15), QColor(36, 218, 0));  // swatch 3
    QCOMPARE(image.pixelColor(35, 15), QColor(Qt::red));     // swatch 1 inside
    QCOMPARE(image.pixelColor(25, 15), selectionColor);      // the selection frame
    QCOMPARE(image.pixelColor(35, 5), selectionColor);
  }

  void presetDefaults_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QList<QPoint>>("presets");
    QTest::newRow("paintbrush") << "PaintBrushTool"
                                << QList<QPoint>{{10, 100}, {15, 100}, {20, 100}, {30, 100}};
    QTest::newRow("airbrush") << "AirBrushTool"
                              << QList<QPoint>{{30, 30}, {40, 30}, {50, 30}, {60, 30}};
    QTest::newRow("pencil") << "PencilTool" << QList<QPoint>{{1, 11}, {2, 11}, {3, 11}, {4, 11}};
    QTest::newRow("eraser") << "EraserTool"
                            << QList<QPoint>{{10, 100}, {20, 100}, {30, 100}, {40, 100}};
    QTest::newRow("other") << "ArrowTool" << QList<QPoint>{{}, {}, {}, {}};
  }
  void presetDefaults() {
    QFETCH(QString, tool);
    QFETCH(QList<QPoint>, presets);
    ToolOptions bar;
    PresetChooser *c = bar.getPresetChooser();
    QCOMPARE(c->size(), QSize(102, 30));
    for (int i = 0; i < 4; ++i)
      QCOMPARE(c->getValues(tool.toStdString(), i), presets[i]);
    QCOMPARE(c->getSelectedPreset(tool.toStdString()), 0);
  }

  // Nothing outside the four presets of the four tools is read or written.
  void presetIndicesOutOfRange() {
    ToolOptions bar;
    PresetChooser *c = bar.getPresetChooser();
    c->setValues("PencilTool", 4, QPoint(9, 9));
    c->setValues("PencilTool", -1, QPoint(9, 9));
    c->setValues("ArrowTool", 0, QPoint(9, 9));
    QCOMPARE(c->getValues("PencilTool", 4), QPoint());
    QCOMPARE(c->getValues("ArrowTool", 0), QPoint());
    c->setSelectedPreset("PencilTool", 4);
    c->setSelectedPreset("PencilTool", -2);
    QCOMPARE(c->getSelectedPreset("PencilTool"), 0);
    QCOMPARE(c->getCurrentIndex(), 0);
  }

  // Selecting a preset applies its two values to the properties bound to the bar, each only
  // when it lies in the property's range; the sliders' values go back into the selected preset.
  void presetsApplyToTheBar() {
    PencilTool tool;
    TTool *pencil = &tool;
    auto *size = static_cast<TDoubleProperty *>(pencil->getProperties(0)->getProperty(0));
    auto *hardness = static_cast<TDoubleProperty *>(pencil->getProperties(0)->getProperty(1));
    ToolOptions bar;
    bar.setProp1(size);
    bar.setProp2(hardness);
    PresetChooser *c = bar.getPresetChooser();
    c->setSelectedPreset("PencilTool", 2);
    QCOMPARE(size->getValue(), 3.0);
    QCOMPARE(hardness->getValue(), 11.0);
    QCOMPARE(c->getSelectedPreset("PencilTool"), 2);
    c->setValues("PencilTool", 1, QPoint(40, 7)); // size beyond the pencil's 4
    bar.setSelectedPreset("PencilTool", 1);
    QCOMPARE(size->getValue(), 3.0);
    QCOMPARE(hardness->getValue(), 7.0);

    c->setCurrentToolName("PencilTool");
    QCOMPARE(c->getCurrentIndex(), 1);
    c->setSelectedValue1(2);
    c->setSelectedValue2(15);
    QCOMPARE(c->getValues("PencilTool", 1), QPoint(2, 15));
    c->setValue1(9, 1); // no such preset
    QCOMPARE(c->getValues("PencilTool", 1), QPoint(2, 15));
    size->setValue(1);
    hardness->setValue(5);
  }

  // The current tool's presets: discs on white (black for the eraser), a number for sizes
  // beyond the cell, the selected cell framed.
  void presetPainting() {
    ToolOptions bar;
    PresetChooser *c = bar.getPresetChooser();
    QImage blank = render(*c);
    QCOMPARE(blank.pixelColor(16, 15).alpha(), 0); // no tool: nothing drawn

    c->setCurrentToolName("PaintBrushTool");
    QImage image = render(*c);
    QCOMPARE(image.pixelColor(16, 15), QColor(Qt::black)); // centre of the 10-pixel disc
    QCOMPARE(image.pixelColor(8, 7), QColor(Qt::white));   // cell corner
    QCOMPARE(image.pixelColor(5, 15), selectionColor);     // frame around cell 0
    QCOMPARE(image.pixelColor(85, 7), QColor(Qt::black));  // the 30-pixel preset's disc
    bool number = false;                                   // written in white over it
    for (int y = 8; y < 23; ++y)
      for (int x = 78; x < 93; ++x)
        if ((x - 85) * (x - 85) + (y - 15) * (y - 15) < 64)
          number |= image.pixelColor(x, y).red() > 200;
    QVERIFY(number);

    c->setCurrentToolName("EraserTool");
    c->setValues("EraserTool", 0, QPoint(10, 40));
    image = render(*c);
    QCOMPARE(image.pixelColor(8, 7), QColor(Qt::black)); // cell background
    QColor disc = image.pixelColor(16, 15);              // white at 40 % on black
    QVERIFY(qAbs(disc.red() - 102) <= 2);
  }
};

PLOTVANE_TEST_MAIN(TestChoosers)
#include "test_choosers.moc"
