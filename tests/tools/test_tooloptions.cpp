#include "testmain.h"

#include "app/settingsfixture.h"
#include "storyboardfixture.h"

#include "app/selectionhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "commands/layerselection.h"
#include "commands/panelselection.h"
#include "commands/vectorobjectselection.h"
#include "mainwindow/mainwindow.h"
#include "model/arrow.h"
#include "model/camera.h"
#include "model/layer.h"
#include "model/palette.h"
#include "model/sketch.h"
#include "tools/presetchooser.h"
#include "app/tool.h"
#include "tools/tooloptions.h"

#include "lksliderlineedit.h"
#include "tproperty.h"

#include <QAction>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QToolBar>

#include <memory>
#include <vector>

namespace {

// A tool that stands in for one of the program's tools, with the same name and properties, and
// records which of its properties it is told about.
class RecordingTool : public TTool {
public:
  RecordingTool(std::string name, int type) : TTool(std::move(name)), m_type(type) {}
  ~RecordingTool() override {
    ToolHandle *handle = TApp::instance()->getToolHandle();
    if (handle->getTool() == this) handle->setTool(static_cast<TTool *>(nullptr));
  }

  RecordingTool &range(const char *name, double min, double max, double value) {
    return add(new TDoubleProperty(name, min, max, value));
  }
  RecordingTool &text(const char *name, const wchar_t *value) {
    return add(new TStringProperty(name, value));
  }

  int getToolType() const override { return m_type; }
  TPropertyGroup *getProperties(int) override { return &m_group; }
  bool onPropertyChanged(std::string name) override {
    notified << QString::fromStdString(name);
    return true;
  }
  TDoubleProperty *rangeAt(int i) const {
    return dynamic_cast<TDoubleProperty *>(m_group.getProperty(i));
  }
  TStringProperty *textAt(int i) const {
    return dynamic_cast<TStringProperty *>(m_group.getProperty(i));
  }

  QStringList notified;

private:
  RecordingTool &add(TProperty *p) {
    m_properties.emplace_back(p);
    m_group.bind(*p);
    return *this;
  }
  int m_type;
  std::vector<std::unique_ptr<TProperty>> m_properties;
  TPropertyGroup m_group;
};

std::unique_ptr<RecordingTool> paintBrush() {
  auto t = std::make_unique<RecordingTool>("PaintBrushTool", TTool::RasterType);
  t->range("Size:", 4, 100, 24).range("Opacity:", 0, 100, 100);
  return t;
}
std::unique_ptr<RecordingTool> eraser() {
  auto t = std::make_unique<RecordingTool>("EraserTool", TTool::RasterType);
  t->range("Size:", 2, 100, 24).range("Opacity:", 0, 100, 100);
  return t;
}
std::unique_ptr<RecordingTool> pencil() {
  auto t = std::make_unique<RecordingTool>("PencilTool", TTool::RasterType);
  t->range("Size:", 1, 4, 1).range("Hardness:", 1, 20, 5);
  return t;
}
std::unique_ptr<RecordingTool> arrowTool() {
  auto t = std::make_unique<RecordingTool>("ArrowTool", TTool::ObjectType);
  t->range("Border:", 0, 5, 1).text("Text:", L"");
  return t;
}
std::unique_ptr<RecordingTool> cameraTool() {
  auto t = std::make_unique<RecordingTool>("CameraTool", TTool::ObjectType);
  t->text("Start Label:", L"A").text("End Label:", L"B");
  return t;
}

ToolHandle *tools() { return TApp::instance()->getToolHandle(); }

// Makes the tool current and binds the bar to it, as the window does on a tool switch.
void switchTo(ToolOptions &bar, TTool *tool) {
  tools()->setTool(tool);
  bar.bindTool(tool);
}

// How a slot shows itself: "slider", "field" or "hidden"; a shown slot's label leads.
QString slotShape(const ToolOptions &bar, int slot) {
  const bool slider = !bar.slider(slot)->isHidden(), field = !bar.textField(slot)->isHidden();
  if (bar.label(slot)->isHidden()) return slider || field ? "no label" : "hidden";
  if (slider && field) return "both";
  const QString label = bar.label(slot)->text() + " ";
  return label + (slider ? "slider" : field ? "field" : "label only");
}

QString shownToolBar(const ToolOptions &bar) {
  QStringList shown;
  if (!bar.drawingToolBar()->isHidden()) shown << "drawing";
  if (!bar.movementToolBar()->isHidden()) shown << "movement";
  if (!bar.selectionToolBar()->isHidden()) shown << "selection";
  return shown.join('+');
}

// Counts every signal through which the bar's widgets report the user's edits.
struct EditSpies {
  explicit EditSpies(ToolOptions &bar)
      : slider1(bar.slider(0), &LkSliderLineEdit::valueChanged),
        slider2(bar.slider(1), &LkSliderLineEdit::valueChanged),
        field1(bar.textField(0), &QLineEdit::textEdited),
        field2(bar.textField(1), &QLineEdit::textEdited) {}
  int count() const { return slider1.count() + slider2.count() + field1.count() + field2.count(); }
  QSignalSpy slider1, slider2, field1, field2;
};

QList<QPoint> presetsOf(const PresetChooser *c, const char *tool) {
  QList<QPoint> values;
  for (int i = 0; i < PresetChooser::PresetCount; ++i)
    values << c->getValues(tool, i);
  return values;
}

// The user drags a slider to a value.
void drag(ToolOptions &bar, int slot, int value) { bar.slider(slot)->slider()->setValue(value); }

} // namespace

// The tool options bar: what it shows for each tool, what the user's edits write and tell the
// tool, and what the bar's own updates must leave alone.
class TestToolOptions : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;

private Q_SLOTS:
  void init() { TApp::instance()->setPenPressure(true); }

  void freshBar() {
    ToolOptions bar;
    QCOMPARE(bar.width(), 280);
    QCOMPARE(bar.label(0)->text(), QString("Size:"));
    QCOMPARE(bar.label(1)->text(), QString("Opacity:"));
    for (int slot : {0, 1}) {
      QVERIFY(!bar.slider(slot)->isHidden());
      QVERIFY(bar.textField(slot)->isHidden());
    }
    QCOMPARE(shownToolBar(bar), QString());
    QVERIFY(bar.startAction()->isChecked() && !bar.endAction()->isChecked());
    QVERIFY(bar.rectangularAction()->isChecked());
    QVERIFY(!bar.freehandAction()->isChecked() && !bar.polylineAction()->isChecked());
    QVERIFY(bar.penPressureAction()->isChecked());
    QCOMPARE(bar.drawingToolBar()->objectName(), QString("panelToolBar"));
    QCOMPARE(bar.movementToolBar()->objectName(), QString("toolOptionsToolBar"));
    // Every mode button has both of its pictures.
    for (QAction *a : {bar.penPressureAction(), bar.startAction(), bar.endAction(),
                       bar.rectangularAction(), bar.freehandAction(), bar.polylineAction()}) {
      QVERIFY2(!a->icon().pixmap(30, 30, QIcon::Normal, QIcon::Off).isNull(),
               qPrintable(a->text()));
      QVERIFY2(!a->icon().pixmap(30, 30, QIcon::Normal, QIcon::On).isNull(), qPrintable(a->text()));
    }
  }

  // The program's own tools, each bound as the window binds it on a tool switch.
  void bindingFollowsTheTool_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("slot1");
    QTest::addColumn<QString>("slot2");
    QTest::addColumn<int>("names2");
    QTest::addColumn<QString>("toolBar");
    QTest::newRow("paintbrush") << "PaintBrush"
                                << "Size: slider"
                                << "Opacity: slider" << 0 << "drawing";
    QTest::newRow("pencil") << "Pencil"
                            << "Size: slider"
                            << "Hardness: slider" << 20 << "drawing";
    QTest::newRow("eraser") << "Eraser"
                            << "Size: slider"
                            << "Opacity: slider" << 0 << "drawing";
    QTest::newRow("arrow") << "Arrow"
                           << "Border: slider"
                           << "Text: field" << 0 << "";
    QTest::newRow("camera") << "Camera"
                            << "Start Label: field"
                            << "End Label: field" << 0 << "";
    QTest::newRow("zoom") << "Zoom"
                          << "hidden"
                          << "hidden" << 0 << "";
    QTest::newRow("selection") << "Selection"
                               << "hidden"
                               << "hidden" << 0 << "selection";
    QTest::newRow("edit") << "Edit"
                          << "hidden"
                          << "hidden" << 0 << "movement";
  }
  void bindingFollowsTheTool() {
    QFETCH(QString, tool);
    QFETCH(QString, slot1);
    QFETCH(QString, slot2);
    QFETCH(int, names2);
    QFETCH(QString, toolBar);
    ToolOptions bar;
    TTool *t = tools()->getTool(tool);
    QVERIFY(t);
    bar.bindTool(t);
    QCOMPARE(slotShape(bar, 0), slot1);
    QCOMPARE(slotShape(bar, 1), slot2);
    QCOMPARE(bar.slider(1)->valueNames().size(), names2);
    QCOMPARE(shownToolBar(bar), toolBar);
    if (toolBar == "drawing") QCOMPARE(bar.getPresetChooser()->getCurrentToolName(), t->getName());
  }

  // The pencil's second slot names its hardness values; the paintbrush's shows numbers again.
  // The binding made while the previous tool's drawing options still show writes none of its
  // presets and tells no tool.
  void paintBrushToPencilAndBack() {
    auto brush = paintBrush();
    auto pen = pencil();
    ToolOptions bar;
    PresetChooser *presets = bar.getPresetChooser();
    switchTo(bar, brush.get());
    bar.setSelectedPreset("PaintBrushTool", 1);
    const QList<QPoint> brushPresets = presetsOf(presets, "PaintBrushTool");
    const QList<QPoint> pencilPresets = presetsOf(presets, "PencilTool");
    brush->notified.clear();
    EditSpies spies(bar);

    switchTo(bar, pen.get());
    QCOMPARE(bar.getProp2(), pen->getProperties(0)->getProperty(1));
    QCOMPARE(bar.label(1)->text(), QString("Hardness:"));
    QCOMPARE(bar.slider(1)->valueNames().size(), 20);
    QCOMPARE(bar.slider(1)->text(), QString("5H")); // the default hardness 5
    QCOMPARE(bar.slider(0)->value(), 1);
    QCOMPARE(bar.slider(0)->maximum(), 4);

    switchTo(bar, brush.get());
    QCOMPARE(bar.getProp2(), brush->getProperties(0)->getProperty(1));
    QCOMPARE(bar.label(1)->text(), QString("Opacity:"));
    QVERIFY(bar.slider(1)->valueNames().isEmpty());
    QCOMPARE(bar.slider(1)->text(), QString("100"));
    QCOMPARE(bar.slider(0)->value(), 15);
    QCOMPARE(presets->getCurrentIndex(), 1);

    QCOMPARE(spies.count(), 0);
    QCOMPARE(brush->notified, QStringList());
    QCOMPARE(pen->notified, QStringList());
    QCOMPARE(presetsOf(presets, "PaintBrushTool"), brushPresets);
    QCOMPARE(presetsOf(presets, "PencilTool"), pencilPresets);
    QCOMPARE(brush->rangeAt(0)->getValue(), 15.0);
    QCOMPARE(pen->rangeAt(0)->getValue(), 1.0);
  }

  void oneOrNoPropertyHidesSlots() {
    RecordingTool one("OneTool", TTool::ObjectType);
    one.range("Size:", 1, 10, 3);
    RecordingTool none("NoneTool", TTool::ViewType);
    ToolOptions bar;
    bar.bindTool(&one);
    QCOMPARE(slotShape(bar, 0), QString("Size: slider"));
    QCOMPARE(slotShape(bar, 1), QString("hidden"));
    QVERIFY(bar.textField(1)->isHidden());
    QCOMPARE(bar.getProp2(), nullptr);
    bar.bindTool(&none);
    QCOMPARE(slotShape(bar, 0), QString("hidden"));
    QCOMPARE(bar.getProp1(), nullptr);
    // A slot bound again shows its slider and hides the text field it showed before.
    auto camera = cameraTool();
    auto arrow = arrowTool();
    bar.bindTool(camera.get());
    bar.bindTool(arrow.get());
    QCOMPARE(slotShape(bar, 0), QString("Border: slider"));
    QCOMPARE(slotShape(bar, 1), QString("Text: field"));
  }

  // A property of a kind the bar cannot show leaves the slot bound as it was.
  void unknownPropertyKeepsTheSlot() {
    struct OtherProperty : TProperty {
      OtherProperty() : TProperty("Other:") {}
      TProperty *clone() const override { return new OtherProperty; }
      std::string getValueAsString() override { return {}; }
      void accept(Visitor &) override {}
    } other;
    auto brush = paintBrush();
    ToolOptions bar;
    bar.setProp1(brush->rangeAt(0));
    bar.setProp1(&other);
    QCOMPARE(bar.getProp1(), brush->rangeAt(0));
    QCOMPARE(slotShape(bar, 0), QString("Size: slider"));
  }

  // The user's slider writes the property and tells the tool; while the drawing options show
  // it also writes the tool's selected preset, which keeps it across tool switches.
  void sliderWritesPropertyAndPreset() {
    auto brush = paintBrush();
    auto erase = eraser();
    auto arrow = arrowTool();
    ToolOptions bar;
    PresetChooser *presets = bar.getPresetChooser();
    switchTo(bar, brush.get());
    bar.setSelectedPreset("PaintBrushTool", 1);
    brush->notified.clear();

    drag(bar, 0, 45);
    QCOMPARE(brush->rangeAt(0)->getValue(), 45.0);
    QCOMPARE(brush->notified, QStringList{"Size:"});
    QCOMPARE(presets->getValues("PaintBrushTool", 1), QPoint(45, 100));
    bar.slider(1)->lineEdit()->setText("60"); // typed into the number field
    emit bar.slider(1)->lineEdit()->editingFinished();
    QCOMPARE(brush->rangeAt(1)->getValue(), 60.0);
    QCOMPARE(presets->getValues("PaintBrushTool", 1), QPoint(45, 60));
    QCOMPARE(brush->notified, (QStringList{"Size:", "Opacity:"}));

    switchTo(bar, erase.get());
    switchTo(bar, brush.get());
    QCOMPARE(presets->getValues("PaintBrushTool", 1), QPoint(45, 60));
    QCOMPARE(presets->getCurrentIndex(), 1);
    QCOMPARE(bar.slider(0)->value(), 45);

    // Without the drawing options only the property changes.
    const QList<QPoint> before = presetsOf(presets, "PaintBrushTool");
    switchTo(bar, arrow.get());
    drag(bar, 0, 4);
    QCOMPARE(arrow->rangeAt(0)->getValue(), 4.0);
    QCOMPARE(arrow->notified, QStringList{"Border:"});
    QCOMPARE(presetsOf(presets, "PaintBrushTool"), before);
  }

  // Values the property refuses change nothing and tell nobody.
  void valuesOutsideTheRangeAreIgnored() {
    auto brush = paintBrush();
    ToolOptions bar;
    switchTo(bar, brush.get());
    const QList<QPoint> before = presetsOf(bar.getPresetChooser(), "PaintBrushTool");
    bar.onValue1Changed(3);   // below the size's 4
    bar.onValue2Changed(101); // above the opacity's 100
    bar.onText1Changed("x");  // not a text property
    QCOMPARE(brush->rangeAt(0)->getValue(), 24.0);
    QCOMPARE(brush->rangeAt(1)->getValue(), 100.0);
    QCOMPARE(brush->notified, QStringList());
    QCOMPARE(presetsOf(bar.getPresetChooser(), "PaintBrushTool"), before);
    // A number typed beyond the slider's range stops at its end.
    bar.slider(0)->lineEdit()->setText("500");
    emit bar.slider(0)->lineEdit()->editingFinished();
    QCOMPARE(brush->rangeAt(0)->getValue(), 100.0);
    QCOMPARE(bar.slider(0)->text(), QString("100"));
    // Without a current tool the edit is made and the notification dropped.
    tools()->setTool(static_cast<TTool *>(nullptr));
    drag(bar, 0, 50);
    QCOMPARE(brush->rangeAt(0)->getValue(), 50.0);
    QCOMPARE(brush->notified, QStringList{"Size:"});
  }

  // A preset applies each of its values inside its property's range, tells the tool once per
  // value and writes nothing back into the presets.
  void presetAppliesOnce() {
    auto pen = pencil();
    ToolOptions bar;
    PresetChooser *presets = bar.getPresetChooser();
    presets->setValues("PencilTool", 3, QPoint(9, 14)); // a size beyond the pencil's 4
    switchTo(bar, pen.get());
    EditSpies spies(bar);
    bar.setSelectedPreset("PencilTool", 2);
    QCOMPARE(pen->rangeAt(0)->getValue(), 3.0);
    QCOMPARE(pen->rangeAt(1)->getValue(), 11.0);
    QCOMPARE(bar.slider(0)->value(), 3);
    QCOMPARE(bar.slider(1)->text(), QString("HB")); // hardness 11
    QCOMPARE(pen->notified, (QStringList{"Size:", "Hardness:"}));
    pen->notified.clear();
    bar.setSelectedPreset("PencilTool", 3);
    QCOMPARE(pen->rangeAt(0)->getValue(), 3.0);
    QCOMPARE(pen->rangeAt(1)->getValue(), 14.0);
    QCOMPARE(pen->notified, QStringList{"Hardness:"});
    QCOMPARE(presets->getValues("PencilTool", 3), QPoint(9, 14));
    QCOMPARE(spies.count(), 0);
  }

  // The shortcut for preset 3 with the eraser current.
  void presetShortcutWithEraser() {
    auto erase = eraser();
    ToolOptions bar;
    switchTo(bar, erase.get());
    bar.setSelectedPreset("EraserTool", 2);
    QCOMPARE(erase->rangeAt(0)->getValue(), 30.0);
    QCOMPARE(erase->rangeAt(1)->getValue(), 100.0);
    PresetChooser *presets = bar.getPresetChooser();
    QCOMPARE(presets->getSelectedPreset("EraserTool"), 2);
    const QImage image = presets->grab().toImage();
    QCOMPARE(image.pixelColor(5 + 23 * 2, 15), selectionColor);
    QVERIFY(image.pixelColor(5, 15) != selectionColor);
  }

  // A click on a cell selects and applies that preset; a click beside the cells applies the
  // selected one again. Hovering a cell names its shortcut.
  void clickingThePresets() {
    auto brush = paintBrush();
    ToolOptions bar;
    switchTo(bar, brush.get());
    PresetChooser *presets = bar.getPresetChooser();
    QTest::mouseClick(presets, Qt::LeftButton, {}, QPoint(5 + 23 * 3 + 22, 26)); // inclusive
    QCOMPARE(presets->getSelectedPreset("PaintBrushTool"), 3);
    QCOMPARE(brush->rangeAt(0)->getValue(), 30.0);
    drag(bar, 0, 70);
    QCOMPARE(presets->getValues("PaintBrushTool", 3), QPoint(70, 100));
    brush->rangeAt(0)->setValue(50); // changed elsewhere
    brush->notified.clear();
    QTest::mouseClick(presets, Qt::RightButton, {}, QPoint(99, 15));
    QCOMPARE(presets->getSelectedPreset("PaintBrushTool"), 3);
    QCOMPARE(brush->rangeAt(0)->getValue(), 70.0);
    QCOMPARE(brush->notified, (QStringList{"Size:", "Opacity:"}));

    QMouseEvent move(QEvent::MouseMove, QPointF(5 + 23 + 10, 15), QPointF(), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(presets, &move);
    QCOMPARE(presets->toolTip(), QString("Preset 2 (Ctrl+6)"));
    QMouseEvent away(QEvent::MouseMove, QPointF(100, 2), QPointF(), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(presets, &away);
    QCOMPARE(presets->toolTip(), QString("Preset 2 (Ctrl+6)"));
  }

  // A size beyond the cell is written on the disc, in the colour that stands out from it.
  void presetNumberColour_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("whiteNumber");
    QTest::newRow("paintbrush opaque") << "PaintBrushTool" << 100 << true;
    QTest::newRow("paintbrush faint") << "PaintBrushTool" << 30 << false;
    QTest::newRow("eraser faint") << "EraserTool" << 40 << true;
    QTest::newRow("eraser opaque") << "EraserTool" << 100 << false;
  }
  void presetNumberColour() {
    QFETCH(QString, tool);
    QFETCH(int, value);
    QFETCH(bool, whiteNumber);
    ToolOptions bar;
    PresetChooser *presets = bar.getPresetChooser();
    presets->setValues(tool.toStdString(), 1, QPoint(88, value));
    bar.showDrawingOptions(tool.toStdString());
    const QImage image = presets->grab().toImage();
    int white = 0, black = 0; // light and dark pixels over the disc's middle
    for (int y = 10; y < 20; ++y)
      for (int x = 30; x < 47; ++x) {
        const int lightness = image.pixelColor(x, y).lightness();
        white += lightness > 200;
        black += lightness < 55;
      }
    QVERIFY2((whiteNumber ? white : black) > 5, qPrintable(QString("%1 %2").arg(white).arg(black)));
  }

  // A fresh chooser for the paintbrush: opaque black discs of 10, 15 and 20 pixels, a 20-pixel
  // disc with the number 30 in white, and the frame around the first cell.
  void freshPaintBrushCells() {
    ToolOptions bar;
    bar.showDrawingOptions("PaintBrushTool");
    const QImage image = bar.getPresetChooser()->grab().toImage();
    QCOMPARE(image.size(), QSize(102, 30));
    const int sizes[] = {10, 15, 20, 20};
    for (int i = 0; i < 4; ++i) {
      const int left = 5 + 23 * i, size = sizes[i];
      const int offset = i == 3 ? 1 : (23 - size) / 2;
      const int centreX = left + offset + size / 2, centreY = 4 + offset + size / 2;
      auto dark = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.lightness() < 128 && c != selectionColor;
      };
      int top = -1, bottom = -1;
      for (int y = 4; y < 26; ++y)
        if (dark(centreX, y)) {
          if (top < 0) top = y;
          bottom = y;
        }
      QVERIFY2(qAbs(bottom - top + 1 - size) <= 1, qPrintable(QString("cell %1").arg(i)));
      QCOMPARE(image.pixelColor(left + 2, 4 + 20), QColor(Qt::white)); // the cell's ground
      if (i < 3) QCOMPARE(image.pixelColor(centreX, centreY), QColor(Qt::black));
    }
    int white = 0; // the number inside the last disc
    for (int y = 10; y < 20; ++y)
      for (int x = 76; x < 94; ++x)
        white += image.pixelColor(x, y).lightness() > 200;
    QVERIFY(white > 5);
    QCOMPARE(image.pixelColor(5, 15), selectionColor);
    QVERIFY(image.pixelColor(5 + 23 * 2, 15) != selectionColor);
  }

  // Selecting an arrow or the camera shows its values in the slots of its own tool only,
  // without touching the tool's properties or telling it.
  void selectedObjectShowsItsValues_data() {
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("arrow, arrow tool") << "arrow"
                                       << "ArrowTool" << QStringList{"3", "Pan left"};
    QTest::newRow("arrow, camera tool") << "arrow"
                                        << "CameraTool" << QStringList{"A", "B"};
    QTest::newRow("camera, camera tool") << "camera"
                                         << "CameraTool" << QStringList{"In", "Out"};
    QTest::newRow("camera, arrow tool") << "camera"
                                        << "ArrowTool" << QStringList{"1", ""};
  }
  void selectedObjectShowsItsValues() {
    QFETCH(QString, object);
    QFETCH(QString, tool);
    QFETCH(QStringList, shown);
    Larkmere::StoryBoard *sb = fixture::freshStoryBoard(m_stack);
    fixture::addScene(sb, {12});
    Sketch *sketch = sb->getPanel(0)->getSketch();
    Arrow *arrow = sketch->addArrow(QPointF(10, 10), QPointF(100, 60));
    arrow->borderSize = 3;
    arrow->text = "Pan left";
    QVERIFY(sketch->getCamera());
    sketch->getCamera()->startLabel = "In";
    sketch->getCamera()->endLabel = "Out";
    const int index = object == "arrow" ? sketch->getVectorObjectIndex(arrow) : 0;
    QCOMPARE(sketch->getVectorObject(index)->getType(),
             object == "arrow" ? int(VectorObject::ArrowType) : int(VectorObject::CameraType));

    std::unique_ptr<RecordingTool> current = tool == "ArrowTool" ? arrowTool() : cameraTool();
    ToolOptions bar;
    switchTo(bar, current.get());
    EditSpies spies(bar);
    VectorObjectSelection selection;
    selection.makeCurrent();
    selection.selectObject(index, sketch, true);

    auto slotText = [&](int slot) {
      return bar.slider(slot)->isHidden() ? bar.textField(slot)->text() : bar.slider(slot)->text();
    };
    QCOMPARE((QStringList{slotText(0), slotText(1)}), shown);
    QCOMPARE(spies.count(), 0);
    QCOMPARE(current->notified, QStringList());
    if (tool == "ArrowTool") {
      QCOMPARE(current->rangeAt(0)->getValue(), 1.0);
      QCOMPARE(current->textAt(1)->getValue(), std::wstring());
    } else {
      QCOMPARE(current->textAt(0)->getValue(), std::wstring(L"A"));
      QCOMPARE(current->textAt(1)->getValue(), std::wstring(L"B"));
    }
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
  }

  // Each keystroke in a text field is one edit of the property and one notification.
  void typingEditsTheText() {
    auto camera = cameraTool();
    ToolOptions bar;
    switchTo(bar, camera.get());
    QLineEdit *field = bar.textField(1);
    QCOMPARE(field->text(), QString("B"));
    field->setCursorPosition(1);
    QTest::keyClicks(field, "ye");
    QCOMPARE(camera->textAt(1)->getValue(), std::wstring(L"Bye"));
    QCOMPARE(camera->notified, (QStringList{"End Label:", "End Label:"}));
  }

  // A layer or panel selection checks the placement the current layer edits, whatever tool is
  // current; an empty one, or one without a current panel, changes nothing.
  void layerSelectionChecksThePlacement() {
    Larkmere::StoryBoard *sb = fixture::freshStoryBoard(m_stack);
    fixture::addScene(sb, {12});
    Larkmere::Panel *panel = sb->getPanel(0);
    Layer *layer = panel->getSketch()->getCurrentLayer();
    QVERIFY(layer);
    auto brush = paintBrush();
    ToolOptions bar;
    switchTo(bar, brush.get());
    TApp::instance()->getPanelHandle()->setPanel(panel);

    layer->setCurrentMatrixPos(Layer::EndMatrix);
    LayerSelection layers;
    layers.makeCurrent();
    layers.selectLayers(panel->getSketch(), {0});
    QVERIFY(bar.endAction()->isChecked() && !bar.startAction()->isChecked());

    layer->setCurrentMatrixPos(Layer::StartMatrix);
    layers.selectNone(true); // empty: nothing
    QVERIFY(bar.endAction()->isChecked());
    PanelSelection panels;
    panels.makeCurrent();
    panels.selectPanel(0, true);
    QVERIFY(bar.startAction()->isChecked());

    layer->setCurrentMatrixPos(Layer::EndMatrix);
    TApp::instance()->getPanelHandle()->setPanel(nullptr);
    panels.selectPanel(0, true);
    QVERIFY(bar.startAction()->isChecked());
    QCOMPARE(brush->notified, QStringList());

    // Binding the layer edit tool checks the placement of the current layer, too.
    TApp::instance()->getPanelHandle()->setPanel(panel);
    bar.bindTool(tools()->getTool("Edit"));
    QVERIFY(bar.endAction()->isChecked());
    TApp::instance()->getPanelHandle()->setPanel(nullptr);
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
  }

  // The user's mode buttons tell the tool the mode; checking one from the program does not.
  void modeButtonsNotify() {
    auto tool = std::make_unique<RecordingTool>("SelectionTool", TTool::PixelSelectionType);
    ToolOptions bar;
    switchTo(bar, tool.get());
    for (QAction *a : {bar.endAction(), bar.startAction(), bar.freehandAction(),
                       bar.polylineAction(), bar.rectangularAction()})
      a->trigger();
    QCOMPARE(tool->notified, (QStringList{"end", "start", "freehand", "polyline", "rectangular"}));
    QVERIFY(bar.rectangularAction()->isChecked() && !bar.polylineAction()->isChecked());
    tool->notified.clear();
    bar.enableEndAction();
    QVERIFY(bar.endAction()->isChecked() && !bar.startAction()->isChecked());
    bar.enableStartAction();
    QVERIFY(bar.startAction()->isChecked() && !bar.endAction()->isChecked());
    QCOMPARE(tool->notified, QStringList());
  }

  // The main window's bar follows the current tool of the tool handle.
  void mainWindowRebindsItsBar() {
    TemporarySettings settings;
    MainWindow w;
    ToolOptions *bar = w.getToolOptions();
    tools()->setTool(QStringLiteral("Pencil"));
    QCOMPARE(slotShape(*bar, 1), QString("Hardness: slider"));
    QCOMPARE(bar->slider(1)->valueNames().size(), 20);
    QCOMPARE(shownToolBar(*bar), QString("drawing"));
    tools()->setTool(QStringLiteral("Camera"));
    QCOMPARE(slotShape(*bar, 0), QString("Start Label: field"));
    QCOMPARE(shownToolBar(*bar), QString());
    tools()->setTool(QStringLiteral("Edit"));
    QCOMPARE(shownToolBar(*bar), QString("movement"));
    tools()->setTool(static_cast<TTool *>(nullptr));
  }

  // The pen pressure preference is shared: one bar sets it, the other shows it the next time it
  // shows its drawing options.
  void penPressureIsShared() {
    ToolOptions main, xsheet;
    main.penPressureAction()->trigger();
    QVERIFY(!TApp::instance()->getPenPressure());
    QVERIFY(xsheet.penPressureAction()->isChecked());
    xsheet.showDrawingOptions("PencilTool");
    QVERIFY(!xsheet.penPressureAction()->isChecked());
    QVERIFY(!TApp::instance()->getPenPressure());
  }
};

PLOTVANE_TEST_MAIN(TestToolOptions)
#include "test_tooloptions.moc"
