#include "testmain.h"

#include "canvasinput.h"
#include "editingwindowsfixture.h"
#include "windowfixture.h"

#include "../app/settingsfixture.h"
#include "../tools/strokefixture.h"
#include "app/camerapopup.h"
#include "app/selectionhandle.h"
#include "app/toolhandle.h"
#include "commands/panelcmd.h"
#include "commands/panelselection.h"
#include "mainwindow/panelitem.h"
#include "mainwindow/panelstripframe.h"
#include "mainwindow/panelview.h"
#include "mainwindow/singleviewframe.h"
#include "mainwindow/thumbnailsscene.h"
#include "mainwindow/thumbviewframe.h"
#include "model/layer.h"
#include "model/palette.h"
#include "model/sketch.h"
#include "model/xsheetpage.h"
#include "timeline/panelstrip.h"
#include "timeline/timeline.h"
#include "timeline/timelinesketchviewframe.h"
#include "timeline/timelinetestseam.h"
#include "tools/sketcharea.h"
#include "tools/viewchanges.h"
#include "tools/viewtools.h"
#include "xsheet/xsheetviewer.h"
#include "xsheet/xsheetwindow.h"

#include "lktabbar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QUndoStack>
#include <QWheelEvent>

#include <cmath>

using namespace fixture;

namespace {

TApp *app() { return TApp::instance(); }

// The layouts that show panels' pictures, and what each can change itself.
bool drawsThere(const QString &layout) {
  return layout == "strip" || layout == "sketch" || layout == "columns" || layout == "rows";
}
// The changes of what a picture is drawn through: the storyboard's camera in Camera Settings, and
// the canvas's view. Neither is an undo step.
bool isCameraSetting(const QString &change) {
  return change == "camera size" || change == "camera fit" || change == "default camera size";
}
bool isViewGesture(const QString &change) {
  return change == "zoom" || change == "pan" || change == "turn";
}
bool isFraming(const QString &change) { return isCameraSetting(change) || isViewGesture(change); }
// The changes made on a panel's canvas.
bool isDrawing(const QString &change) {
  return change == "stroke" || change == "erase" || change == "clear layer" ||
         change == "added layer stroke" || change == "selection delete" || change == "hide layer" ||
         isViewGesture(change);
}

// A picture's pixels alike within a few levels a channel.
bool near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 12 && std::abs(qGreen(a) - qGreen(b)) <= 12 &&
         std::abs(qBlue(a) - qBlue(b)) <= 12;
}

} // namespace

// Every view of the panels' pictures (the Thumbnails grid, the Single Panel strip, both timeline
// strips, Columns, Rows and the exposure sheet's panel pictures) shows each panel's drawing as it
// is after a change made in that view's own layout or in another, and after its Undo and Redo:
// each picture in sight is compared with a fresh drawing of its panel. The changes include what
// the pictures are drawn through (Camera Settings, the canvas's zoom, pan and turn). The views are
// looked at before the change, so that whatever they read then is what they must read again, and
// after it without a layout switch wherever the change can be made in the view's own layout (a
// switch reads again by itself); the exposure sheet's window, open beside the main one, as it
// paints itself.
class TestPanelPictures : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<MainWindow> m_w;
  Larkmere::StoryBoard *m_sb = nullptr;
  QString m_failure; // why the last look found a picture wrong
  QSize m_cameraSize;
  bool m_verticalFit = true;
  double m_defaultCameraSize = 1.0;
  bool m_symbols = false;

  TimeLine *timeLine() const { return app()->getTimeLine(); }
  ThumbnailsScene *thumbnails() const { return m_w->getThumbnailsScene(); }
  TimeLineSketchViewFrame *sketchFrame() const {
    return static_cast<TimeLineSketchViewFrame *>(
        m_w->getViewFrame(MainWindow::TimelineDrawLayout));
  }
  PanelStripFrame *stripFrame() const {
    return qobject_cast<PanelStripFrame *>(m_w->getStackedWidget()->currentWidget());
  }
  XSheetWindow *sheets() const { return m_w->getXSheetWindow(); }

  // Scenes of ten panels at most, each panel's background of its own colour.
  void openDocument(int panels) {
    QList<QList<int>> scenes;
    for (int i = 0; i < panels; i += 10)
      scenes << QList<int>(std::min(10, panels - i), 12);
    m_sb = openStoryBoard(m_w.get(), scenes);
    for (int i = 0; i < panels; ++i) {
      QImage image = m_sb->getPanel(i)->getSketch()->getImage(0);
      QPainter(&image).fillRect(image.rect(), QColor::fromHsv(i * 37 % 360, 160, 220));
      m_sb->getPanel(i)->getSketch()->notifySketchModified();
    }
  }

  // Shows the layout as its menu does; "sheet" opens the exposure sheet window over the main one.
  void show(const QString &layout) {
    if (layout == "sheet") {
      if (!sheets()->isVisible()) m_w->getAction("&Exposure Sheet Editor")->trigger();
      QVERIFY(activateEditingWindow(m_w.get(), 'S'));
      XSheetPage *page = sheets()->getViewer()->getXSheetPage();
      QVERIFY(page);
      if (!page->getVectorObjectCount()) page->generateThumbnails();
      QVERIFY(page->getVectorObjectCount() > 0);
      return;
    }
    if (sheets()->isVisible()) QVERIFY(activateEditingWindow(m_w.get(), 'M'));
    const char *action = layout == "grid"      ? "&Thumbnails"
                         : layout == "strip"   ? "&Single Panel"
                         : layout == "preview" ? "&Timeline Preview"
                         : layout == "sketch"  ? "&Timeline Sketch"
                         : layout == "rows"    ? "&Rows"
                                               : "&Columns";
    m_w->getAction(action)->trigger();
    QCoreApplication::processEvents();
  }

  // The canvas showing the panel in the layout shown; null where none can.
  SketchArea *canvasOf(const QString &layout, Larkmere::Panel *panel) {
    app()->getPanelHandle()->setPanel(panel);
    QCoreApplication::processEvents();
    if (layout == "strip")
      return static_cast<SingleViewFrame *>(m_w->getViewFrame(MainWindow::OneViewLayout))
          ->getPanelView()
          ->getSketchArea();
    if (layout == "sketch") {
      timeLine()->setCurrentFrameToPanel(panel->getGlobalIndex());
      QCoreApplication::processEvents();
      return sketchFrame()->getCurrentPanel() == panel ? sketchFrame()->getSketchArea() : nullptr;
    }
    if (PanelStripFrame *strip = stripFrame())
      for (int i = 0; i < 3; ++i)
        if (strip->getView(i)->getPanel() == panel) return strip->getView(i)->getSketchArea();
    return nullptr;
  }
  LkTabBar *tabsOf(const QString &layout, Larkmere::Panel *panel) {
    SketchArea *canvas = canvasOf(layout, panel);
    if (!canvas) return nullptr;
    if (layout == "sketch") return sketchFrame()->getTabBar();
    for (QWidget *w = canvas; w; w = w->parentWidget())
      if (auto *view = qobject_cast<PanelView *>(w)) return view->getLayerTabBar();
    return nullptr;
  }

  void drag(SketchArea *canvas, const QList<QPointF> &points) {
    QVERIFY(canvas);
    canvas->repaint();
    dragOnCanvas(m_w.get(), canvas, sampled(points));
  }

  // The change, as the user makes it in the layout shown, on the panel.
  void change(const QString &change, const QString &layout, Larkmere::Panel *panel) {
    const int steps = m_w->getUndoStack()->count();
    const QList<QPointF> stroke{{40, 30}, {160, 90}, {280, 150}};
    if (change == "stroke") {
      useRasterTool("PaintBrush", 12, 100);
      drag(canvasOf(layout, panel), stroke);
    } else if (change == "erase") {
      useRasterTool("Eraser", 14, 100);
      drag(canvasOf(layout, panel), stroke);
    } else if (change == "clear layer") {
      app()->getPanelHandle()->setPanel(panel);
      m_w->getAction("Clear Layer")->trigger();
    } else if (change == "added layer stroke") {
      app()->getPanelHandle()->setPanel(panel);
      m_w->getAction("&Add Layer")->trigger();
      useRasterTool("PaintBrush", 12, 100);
      drag(canvasOf(layout, panel), stroke);
    } else if (change == "selection delete") {
      app()->getToolHandle()->setTool(QStringLiteral("Selection"));
      drag(canvasOf(layout, panel), {{60, 40}, {150, 100}, {250, 140}});
      QTest::keyClick(m_w->windowHandle(), Qt::Key_Delete);
    } else if (change == "hide layer") {
      LkTabBar *tabs = tabsOf(layout, panel);
      QVERIFY(tabs);
      emit tabs->hideChanged(0);
      QVERIFY(panel->getSketch()->getLayer(0)->isHidden());
      return; // no step
    } else if (isCameraSetting(change)) {
      cameraSettings(change);
      return; // no step
    } else if (isViewGesture(change)) {
      viewGesture(change, canvasOf(layout, panel));
      return; // no step
    } else if (change == "delete panel" || change == "paste panels") {
      app()->getPanelHandle()->setPanel(panel);
      selectPanels(QString::number(panel->getGlobalIndex()));
      if (change == "paste panels") m_w->getAction("&Copy")->trigger();
      m_w->getAction(change == "paste panels" ? "&Paste" : "&Delete")->trigger();
    } else if (change == "add panel") {
      app()->getPanelHandle()->setPanel(panel);
      m_w->getAction("&Add Panel")->trigger();
    } else if (change == "move panel") {
      movePanel(layout, panel);
    }
    QCoreApplication::processEvents();
    QVERIFY2(m_w->getUndoStack()->count() > steps, "no step was made");
  }
  // The first panel dragged past the panel, as the layout's drag drops it.
  void movePanel(const QString &layout, Larkmere::Panel *panel) {
    selectPanels("0");
    if (PanelStripFrame *strip = stripFrame()) {
      app()->getPanelHandle()->setPanel(panel);
      QCoreApplication::processEvents();
      for (int i = 0; i < 3; ++i)
        if (strip->getView(i)->getPanel() == panel) strip->getView(i)->dropPanel(0);
    } else if (layout == "grid" || layout == "strip") {
      PanelItem::dropSelectedPanels(PanelItem::RightInside, panel);
    } else {
      PanelCmd::movePanels({0}, panel->getGlobalIndex() + 1);
    }
  }

  // Camera Settings as the user fills it in: a 16:9 camera (the storyboard's is 4:3), the
  // horizontal fit, or a default size of 60 %; then OK.
  void cameraSettings(const QString &change) {
    bool answered = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
      auto *dialog = qobject_cast<CameraPopup *>(QApplication::activeModalWidget());
      if (!dialog) return;
      poll.stop();
      answered = true;
      // Width, height and default size, in the dialog's order.
      const QList<QLineEdit *> fields = dialog->findChildren<QLineEdit *>();
      const auto type = [](QLineEdit *field, const QString &text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
      };
      if (change == "camera size" && fields.size() == 3) {
        type(fields[0], "1280");
        type(fields[1], "720");
      } else if (change == "default camera size" && fields.size() == 3) {
        type(fields[2], "60");
      } else if (change == "camera fit") {
        const QList<QComboBox *> boxes = dialog->findChildren<QComboBox *>();
        for (QComboBox *box : boxes)
          if (box->findText("Horizontal") >= 0) box->setCurrentIndex(box->findText("Horizontal"));
      }
      for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->text() == "OK") QTest::mouseClick(button, Qt::LeftButton);
      // A dialog left open would hold the test.
      if (dialog->isVisible()) dialog->reject();
    });
    poll.start(10);
    m_w->getAction("&Camera Settings...")->trigger();
    QVERIFY2(answered, "no dialog was answered");
    const Larkmere::StoryBoard *sb = m_sb;
    if (change == "camera size") QCOMPARE(sb->getCameraSize(), QSize(1280, 720));
    if (change == "camera fit") QVERIFY(!sb->getVerticalFit());
    if (change == "default camera size") QCOMPARE(sb->getDefaultCameraSize(), 0.6);
  }

  // Window points about the canvas's middle, as a hand on the pointer moves.
  static QList<QPoint> around(SketchArea *canvas, const QList<QPointF> &offsets) {
    QList<QPoint> points;
    const QPointF middle = QRectF(canvas->rect()).center();
    for (const QPointF &o : offsets)
      points << canvas->mapTo(canvas->window(), (middle + o).toPoint());
    return points;
  }
  // The view changed as the user changes it on the canvas: wheel steps, a drag of the Hand tool
  // or of the Rotate tool. The tools take a step only after some time; the clock lets it pass.
  void viewGesture(const QString &gesture, SketchArea *canvas) {
    QVERIFY(canvas);
    const QTransform before = canvas->getSketch()->getMainMatrix();
    if (gesture == "zoom") {
      for (int step = 0; step < 3; ++step) {
        const QPointF at = QRectF(canvas->rect()).center();
        QWheelEvent e(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &e);
        QCoreApplication::processEvents();
      }
    } else {
      app()->getToolHandle()->setTool(gesture == "pan" ? QStringLiteral("Pan")
                                                       : QStringLiteral("Rotate"));
      qint64 now = 0;
      ToolStopWatch::setClock([&now] { return now += 100; });
      const auto normalClock = qScopeGuard([] { ToolStopWatch::setClock({}); });
      QList<QPointF> path;
      for (int k = 0; k <= 6; ++k) {
        const double a = k * 0.15;
        path << (gesture == "pan" ? QPointF(-30 + 10 * k, 5 * k)
                                  : QPointF(60 * std::cos(a), -60 * std::sin(a)));
      }
      const QList<QPoint> points = around(canvas, path);
      QWindow *window = m_w->windowHandle();
      QTest::mouseMove(window, points.first());
      QTest::mousePress(window, Qt::LeftButton, {}, points.first());
      for (const QPoint &p : points.mid(1))
        QTest::mouseMove(window, p);
      QTest::mouseRelease(window, Qt::LeftButton, {}, points.last());
      // The Rotate tool marks its pivot across the canvas.
      app()->getToolHandle()->setTool(QStringLiteral("Pencil"));
    }
    QVERIFY2(canvas->getSketch()->getMainMatrix() != before, "the view did not change");
  }

  // A fresh drawing of the panel as each view draws it.
  static QImage thumbnailOf(const Larkmere::Panel *panel, const QSize &box) {
    QImage fresh;
    Sketch::drawSmallImage(panel->getSketch()->takeSnapshot(), fresh, box, grey190);
    return fresh.convertToFormat(QImage::Format_RGB32);
  }
  static QImage stripPictureOf(const Larkmere::Panel *panel) {
    QImage fresh;
    Sketch::drawSmallImage(panel->getSketch()->takeSnapshot(), fresh, TimeLine::thumbnailSize(),
                           Qt::white, Sketch::SmallImageStyle::MergedStretched);
    return fresh;
  }

  // Whether every picture the view shows in sight is its panel's drawing as it is; m_failure
  // says which is not.
  bool viewRight(const QString &view) {
    m_failure.clear();
    if (view == "grid" || view == "strip") return thumbnailsRight();
    if (view == "preview" || view == "sketch") return timelineRight();
    if (view == "sheet") return sheetRight();
    return panelViewsRight();
  }
  bool fail(const QString &why) {
    m_failure = why;
    return false;
  }
  bool thumbnailsRight() {
    if (thumbnails()->getItemCount() != m_sb->getPanelCount()) return fail("item count");
    QGraphicsView *v = thumbnails()->getCurrentView();
    if (!v) return fail("no view");
    const QImage screen = v->viewport()->grab().toImage();
    for (int i = 0; i < m_sb->getPanelCount(); ++i) {
      PanelItem *item = thumbnails()->getItem(i);
      if (item->getPanel() != m_sb->getPanel(i)) return fail(QString("item %1's panel").arg(i));
      const QRect area = v->mapFromScene(item->sceneBoundingRect()).boundingRect();
      if (!v->viewport()->rect().contains(area)) continue; // only what is wholly in sight
      const QImage fresh = thumbnailOf(m_sb->getPanel(i), item->getPictureBox());
      if (item->getDisplayImage() != fresh) return fail(QString("thumbnail %1").arg(i));
      // And painted: the middle of the picture on the screen.
      const QPoint middle = v->mapFromScene(
          item->mapToScene(QPointF(item->width() / 2, 0.5 * (16 + item->height()))));
      if (!near(screen.pixel(middle), fresh.pixel(fresh.width() / 2, fresh.height() / 2)))
        return fail(QString("thumbnail %1 on the screen").arg(i));
    }
    return true;
  }
  bool timelineRight() {
    TimeLine *t = timeLine();
    if (t->getPanelCount() != m_sb->getPanelCount()) return fail("slot count");
    if (t->isDrawingThumbnail()) return fail("drawing");
    const int width = t->getPanelStrip()->width();
    for (int i = 0; i < m_sb->getPanelCount(); ++i) {
      const qint64 left =
          qint64(t->getPanelWidth(i - 1) * t->getScaleFactor()) - t->transformedPos(0);
      const qint64 right = qint64(t->getPanelWidth(i) * t->getScaleFactor()) - t->transformedPos(0);
      if (left < 0 || right > width) continue;
      if (t->getPanelImage(i) != stripPictureOf(m_sb->getPanel(i)))
        return fail(QString("strip picture %1").arg(i));
    }
    return true;
  }
  bool panelViewsRight() {
    PanelStripFrame *strip = stripFrame();
    if (!strip) return fail("no strip");
    for (int k = 0; k < 3; ++k) {
      Larkmere::Panel *panel = m_sb->getPanel(strip->getFirstPanelIndex() + k);
      PanelView *view = strip->getView(k);
      if (view->getPanel() != panel) return fail(QString("view %1's panel").arg(k));
      if (!panel) continue;
      SketchArea *canvas = view->getSketchArea();
      if (canvas->getSketch() != panel->getSketch()) return fail(QString("canvas %1").arg(k));
      // Through the sketch's view, wherever it was changed.
      if (canvas->getViewMatrix() != panel->getSketch()->getMainMatrix())
        return fail(QString("canvas %1's view").arg(k));
      const QImage shown = paintedAnew(canvas);
      // The layers at the sketch's point, which the canvas shows through its view.
      const QImage fresh = Sketch::getOverallImage(panel->getSketch()->takeSnapshot(), false);
      const QSize size = fresh.size();
      const QPointF middle(size.width() / 2.0, size.height() / 2.0);
      if (!near(shown.pixel(canvas->getMatrix().map(middle).toPoint()),
                fresh.pixel(middle.toPoint())))
        return fail(QString("canvas %1 on the screen").arg(k));
    }
    return true;
  }
  bool sheetRight() {
    XSheetViewer *viewer = sheets()->getViewer();
    // What the sheet painted by itself: nothing paints it anew here.
    XSheetPage *page = viewer->getXSheetPage();
    for (int i = 0; page && i < page->getVectorObjectCount(); ++i) {
      auto *thumb = dynamic_cast<XSheetThumb *>(page->getVectorObject(i));
      if (!thumb) continue;
      TSmartPointerT<XSheetThumb> fresh(new XSheetThumb(page));
      fresh->setRect(thumb->getRect());
      fresh->updatePixmap();
      const bool none = !fresh->getImage() || fresh->getImage()->isNull();
      if (none) continue; // a row past the scene's end keeps what it showed
      if (!thumb->getImage() || *thumb->getImage() != *fresh->getImage())
        return fail(QString("sheet picture %1").arg(i));
    }
    return true;
  }
  // The middle pixel of the panel's picture in the view.
  QRgb middleOf(const QString &view, Larkmere::Panel *panel) {
    const int i = panel->getGlobalIndex();
    QImage picture;
    if (view == "grid" || view == "strip") picture = thumbnails()->getItem(i)->getDisplayImage();
    if (view == "preview" || view == "sketch") picture = timeLine()->getPanelImage(i);
    if (view == "sheet")
      if (auto *thumb = dynamic_cast<XSheetThumb *>(
              sheets()->getViewer()->getXSheetPage()->getVectorObject(i)))
        picture = *thumb->getImage();
    if (view == "columns" || view == "rows")
      for (int k = 0; k < 3; ++k)
        if (stripFrame()->getView(k)->getPanel() == panel) {
          SketchArea *canvas = stripFrame()->getView(k)->getSketchArea();
          const QSize size = panel->getSketch()->getLayer(0)->getImage().size();
          return paintedAnew(canvas).pixel(
              canvas->getMatrix().map(QPointF(size.width() / 2.0, size.height() / 2.0)).toPoint());
        }
    return picture.isNull() ? 0 : picture.pixel(picture.width() / 2, picture.height() / 2);
  }
  void expectView(const QString &view, const QString &when) {
    // The sheet's window, open beside the main one, is looked at as it is: activating it would
    // paint it anew.
    if (view != "sheet" || !sheets()->isVisible()) show(view);
    // The grid's and the strips' pictures are drawn on worker threads.
    const bool right = plotvane_test::waitForBackground([&] { return viewRight(view); });
    QVERIFY2(right, qPrintable(when + ": " + m_failure));
  }

  // The steps of a gesture on the canvas: wheel steps coming one after the other, or a drag of the
  // Hand or Rotate tool that pauses on the way. `now` is the tools' clock, which the steps move on
  // by less than the wheel's gap between steps, and a drag's by more.
  void gestureSteps(const QString &gesture, SketchArea *canvas, qint64 &now) {
    const QList<QPoint> points =
        around(canvas, {{-40, 0}, {-20, -15}, {0, -25}, {20, -30}, {40, -32}});
    QWindow *window = m_w->windowHandle();
    if (gesture != "wheel") {
      app()->getToolHandle()->setTool(gesture == "hand" ? QStringLiteral("Pan")
                                                        : QStringLiteral("Rotate"));
      QTest::mouseMove(window, points.first());
      QTest::mousePress(window, Qt::LeftButton, {}, points.first());
    }
    for (int step = 0; step < 5; ++step) {
      if (gesture == "wheel") {
        now += ViewChanges::kGapMs / 10;
        const QPointF at = canvas->mapFrom(canvas->window(), points[step]);
        QWheelEvent e(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &e);
      } else {
        now += 2 * ViewChanges::kGapMs;
        QTest::mouseMove(window, points[step]);
      }
      // Time for the views to read a picture, were one announced, and for the gap to pass.
      if (step == 2) QTest::qWait(ViewChanges::kGapMs + 100);
      QCoreApplication::processEvents();
    }
  }

private Q_SLOTS:
  void init() {
    m_settings.clear();
    // Camera Settings makes its values the preferences of new storyboards.
    m_cameraSize = app()->getCameraSize();
    m_verticalFit = app()->getCameraVerticalFit();
    m_defaultCameraSize = app()->getDefaultCameraSize();
    m_symbols = app()->getIncludeSymbols();
    m_w = std::make_unique<MainWindow>();
    m_w->resize(1200, 800);
    m_w->show();
    QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
  }
  void cleanup() {
    app()->getToolHandle()->setTool(QStringLiteral("Pencil"));
    if (sheets()->isVisible()) sheets()->close();
    closeWindow(m_w);
    app()->setCameraSize(m_cameraSize);
    app()->setCameraVerticalFit(m_verticalFit);
    app()->setDefaultCameraSize(m_defaultCameraSize);
    app()->setIncludeSymbols(m_symbols);
  }

  void picturesFollowEveryChange_data() {
    QTest::addColumn<int>("panels");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("where");
    const QStringList views{"grid", "strip", "preview", "sketch", "columns", "rows", "sheet"};
    const QStringList changes{"stroke",
                              "erase",
                              "clear layer",
                              "added layer stroke",
                              "selection delete",
                              "hide layer",
                              "delete panel",
                              "move panel",
                              "add panel",
                              "paste panels",
                              "camera size",
                              "camera fit",
                              "default camera size",
                              "zoom",
                              "pan",
                              "turn"};
    // Many panels for the changes that move pictures between places or change every picture,
    // one for the drawing alone.
    const QStringList many{"stroke", "delete panel", "move panel", "paste panels", "camera size"};
    const QStringList one{"stroke", "clear layer", "hide layer", "add panel"};
    for (int panels : {2, 1, 40})
      for (const QString &view : views)
        for (const QString &change : changes) {
          if ((panels == 40 && !many.contains(change)) || (panels == 1 && !one.contains(change)))
            continue;
          const QString other = view == "columns" ? "rows" : "columns";
          QStringList places{other};
          // A view is looked at where the change is made when it can be: no layout switch reads
          // its pictures again.
          if (view != "sheet" && (drawsThere(view) || !isDrawing(change))) places.prepend(view);
          for (const QString &where : places)
            QTest::addRow("%d panels, %s, %s in %s", panels, qPrintable(view), qPrintable(change),
                          qPrintable(where))
                << panels << view << change << where;
        }
  }
  void picturesFollowEveryChange() {
    QFETCH(int, panels);
    QFETCH(QString, view);
    QFETCH(QString, change);
    QFETCH(QString, where);
    openDocument(panels);
    // The drawing changes on the last panel; a panel deleted, added or pasted at the first moves
    // every other.
    const bool places = change.endsWith("panel") || change.endsWith("panels");
    Larkmere::Panel *target = m_sb->getPanel(places && change != "move panel" ? 0 : panels - 1);
    // The exposure sheet's pictures show the camera with the symbols.
    if (isFraming(change)) app()->setIncludeSymbols(true);
    expectView(view, "before");
    if (QTest::currentTestFailed()) return;
    show(where);
    this->change(change, where, target);
    if (QTest::currentTestFailed()) return;
    expectView(view, change);
    if (QTest::currentTestFailed() || isFraming(change)) return;
    // Its only layer hidden, the panel shows the white page its canvas shows.
    if (change == "hide layer") {
      QVERIFY2(middleOf(view, target) == qRgb(255, 255, 255),
               qPrintable(QColor(middleOf(view, target)).name()));
      return;
    }
    for (const char *step : {"&Undo", "&Redo"}) {
      show(where);
      m_w->getAction(step)->trigger();
      expectView(view, QString(step).mid(1));
      if (QTest::currentTestFailed()) return;
    }
  }

  // A gesture that changes the canvas's view (wheel steps while they keep coming, a drag of the
  // Hand or the Rotate tool, pauses and all) makes one new picture in each view, once it ends: the
  // panel's drawing has one new version, announced once, and the timeline draws it once.
  void oneGestureOnePicture_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("gesture");
    for (const char *view : {"strip", "sketch", "sheet"})
      for (const char *gesture : {"wheel", "hand", "rotate"})
        QTest::addRow("%s, %s", view, gesture) << QString(view) << QString(gesture);
  }
  void oneGestureOnePicture() {
    QFETCH(QString, view);
    QFETCH(QString, gesture);
    openDocument(2);
    app()->setIncludeSymbols(true);
    Larkmere::Panel *panel = m_sb->getPanel(1);
    expectView(view, "before");
    if (QTest::currentTestFailed()) return;
    // The canvas of the view's own layout; the sheet lies beside the Columns.
    const QString where = view == "sheet" ? "columns" : view;
    show(where);
    SketchArea *canvas = canvasOf(where, panel);
    QVERIFY(canvas);
    Sketch *sketch = panel->getSketch();
    const QTransform before = sketch->getMainMatrix();
    const quint64 version = sketch->getVersion();
    QSignalSpy announced(sketch, &Sketch::versionChanged);
    const int drawn = TimeLineTestSeam::drawCount(*timeLine());
    qint64 now = 0;
    ToolStopWatch::setClock([&now] { return now; });
    const auto normalClock = qScopeGuard([] { ToolStopWatch::setClock({}); });
    gestureSteps(gesture, canvas, now);
    QVERIFY(sketch->getMainMatrix() != before);
    // Under way: the view is stored, the pictures wait.
    QCOMPARE(announced.count(), 0);
    QCOMPARE(sketch->getVersion(), version);
    if (gesture == "wheel")
      now += ViewChanges::kGapMs; // the steps stop
    else
      QTest::mouseRelease(m_w->windowHandle(), Qt::LeftButton, {},
                          canvas->mapTo(m_w.get(), canvas->rect().center()));
    QVERIFY(plotvane_test::waitForBackground([&] { return announced.count() > 0; }));
    expectView(view, "after");
    if (QTest::currentTestFailed()) return;
    QCOMPARE(announced.count(), 1);
    if (view == "sketch") QCOMPARE(TimeLineTestSeam::drawCount(*timeLine()) - drawn, 1);
  }
};

PLOTVANE_TEST_MAIN(TestPanelPictures)
#include "test_panelpictures.moc"
