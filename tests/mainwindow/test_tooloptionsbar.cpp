#include "testmain.h"

#include "../app/settingsfixture.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "mainwindow/mainwindow.h"
#include "lksliderlineedit.h"
#include "startup/startup.h"
#include "tools/tooloptions.h"

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

// The tool options in the main tool bar of a window at the size it has on the first run, with
// the program's style sheet.
class TestToolOptionsBar : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;

  static QRect handleOf(QSlider *slider, QStyle::SubControl part) {
    QStyleOptionSlider o;
    o.initFrom(slider);
    o.orientation = slider->orientation();
    o.minimum = slider->minimum();
    o.maximum = slider->maximum();
    o.sliderPosition = slider->sliderPosition();
    o.sliderValue = slider->value();
    o.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    return slider->style()->subControlRect(QStyle::CC_Slider, &o, part, slider);
  }

private slots:
  void initTestCase() {
    qApp->setStyleSheet(Startup::readStyleSheet(QStringLiteral(PLOTVANE_STYLE_SHEET)));
  }
  void cleanupTestCase() { qApp->setStyleSheet(QString()); }

  // Each slider of a raster tool is long enough to show its track beside the handle. That the
  // whole main tool bar still fits the window is checked on a real X server by the screenshot
  // scripts: the offscreen platform lays the bar out a few pixels wider.
  void slidersShowTheirTrack_data() {
    QTest::addColumn<QString>("tool");
    for (const char *tool : {"PaintBrush", "Pencil", "Eraser", "AirBrush"})
      QTest::newRow(tool) << QString::fromLatin1(tool);
  }
  void slidersShowTheirTrack() {
    QFETCH(QString, tool);
    // The first run opens the window at its smallest size (two thirds of a usual screen are
    // less).
    MainWindow w;
    w.resize(w.minimumSize());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TApp::instance()->getToolHandle()->setTool(tool);
    QTest::qWait(20);
    ToolOptions *options = w.getToolOptions();
    for (int slot : {0, 1}) {
      QSlider *slider = options->slider(slot)->slider();
      QVERIFY(slider->isVisible());
      const QRect groove = handleOf(slider, QStyle::SC_SliderGroove);
      const QRect handle = handleOf(slider, QStyle::SC_SliderHandle);
      // Three handles' room at the least, whatever the labels' width.
      QVERIFY2(slider->width() >= 56, qPrintable(QString::number(slider->width())));
      QVERIFY2(
          handle.width() * 3 <= groove.width(),
          qPrintable(QStringLiteral("handle %1 of %2").arg(handle.width()).arg(groove.width())));
    }
    TApp::instance()->getToolHandle()->setTool(static_cast<TTool *>(nullptr));
  }
};

PLOTVANE_TEST_MAIN(TestToolOptionsBar)
#include "test_tooloptionsbar.moc"
