#include "testmain.h"

#include "progressprobe.h"
#include "windowfixture.h"

#include "commands/panelcmd.h"
#include "commands/soundcmd.h"
#include "exportdialogs/psdsettingspopup.h"
#include "frames/timedisplays.h"
#include "layout/printpreview.h"
#include "mainwindow/documentcontroller.h"
#include "mainwindow/importcommands.h"
#include "model/audiotrack.h"
#include "model/caption.h"
#include "model/layer.h"
#include "model/sketch.h"
#include "model/soundsequence.h"
#include "timeline/audiostrip.h"
#include "timeline/timeline.h"

#include "filedialogs.h"
#include "msgbox.h"
#include "tsystem.h"

#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <deque>

using Larkmere::Scene;
using Larkmere::StoryBoard;

namespace {

QString data(const QString &name) { return QStringLiteral(PLOTVANE_TEST_DATA "/") + name; }

// A layer drawn where it lies on a transparent canvas, straight alpha.
QImage placed(Layer *layer, const QSize &canvas) {
  QImage out(canvas, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.drawImage(layer->getTopLeftCorner(), layer->getImage());
  p.end();
  return out.convertToFormat(QImage::Format_ARGB32);
}

// The fixture layer, over white when it became a background.
QImage expected(int id, bool onWhite) {
  QImage layer(data(QStringLiteral("psd-groups-id%1.png").arg(id)));
  layer = layer.convertToFormat(QImage::Format_ARGB32);
  if (!onWhite) return layer;
  QImage out(layer.size(), QImage::Format_ARGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(0, 0, layer);
  return out;
}

// Differences beyond rounding of premultiplied alpha.
int differences(const QImage &a, const QImage &b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (qAlpha(p) == 0 && qAlpha(q) == 0) continue;
      if (std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1 ||
          std::abs(qBlue(p) - qBlue(q)) > 1 || std::abs(qAlpha(p) - qAlpha(q)) > 1)
        ++n;
    }
  return n;
}

} // namespace

class TestImports : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> m_window;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::deque<QString> m_fileAnswers;
  QStringList m_fileAsks;
  QStringList m_fileFolders; // where each file dialog started
  QStringList m_fileFilters;
  QStringList m_boxTexts;
  // For each message and layered-import dialog in turn: whether a progress box was in sight or
  // about to come up over the window.
  QList<bool> m_progressUp;
  // How the layered-import dialog is answered each time it shows: mode, then "apply" for Apply
  // To All, "ok" or "cancel".
  std::deque<QPair<int, QString>> m_psdAnswers;
  int m_psdShown = 0;
  StoryBoard *m_sb = nullptr;

  StoryBoardHandle *handle() const { return TApp::instance()->getStoryBoardHandle(); }
  QUndoStack *stack() const { return m_window->getUndoStack(); }
  QString path(const QString &name) const { return m_dir->filePath(name); }

  // Answers the layered-import dialog once it runs.
  void answerPsdDialog() {
    QTimer::singleShot(0, this, [this] {
      PsdSettingsPopup *d = m_window->getPsdSettingsPopup();
      if (!d->isVisible()) {
        answerPsdDialog();
        return;
      }
      ++m_psdShown;
      m_progressUp << fixture::progressBoxUp();
      const auto [mode, how] =
          m_psdAnswers.empty() ? qMakePair(0, QStringLiteral("cancel")) : m_psdAnswers.front();
      if (!m_psdAnswers.empty()) m_psdAnswers.pop_front();
      auto radios = d->findChildren<QRadioButton *>();
      radios[mode == 3 ? 1 : 0]->setChecked(true);
      d->findChild<QComboBox *>()->setCurrentIndex(std::min(mode, 2));
      for (QPushButton *b : d->findChildren<QPushButton *>())
        if ((how == "apply" && b->text() == "Apply To All ") ||
            (how == "ok" && b->text() == "Ok") || (how == "cancel" && b->text() == "Cancel"))
          b->click();
      if (!m_psdAnswers.empty()) answerPsdDialog();
    });
  }

  // Imports the fixture as layers of a new first scene on a canvas of the size; its sketch.
  Sketch *importAsLayers(const QString &file, const QSize &canvas) {
    handle()->setCanvasSize(canvas);
    m_fileAnswers.push_back(data(file));
    m_psdAnswers.push_back({1, "ok"});
    answerPsdDialog();
    m_window->importImagesAsPanel();
    return m_sb->getScene(0)->getPanel(0)->getSketch();
  }

  // Whether a file dialog's filter shows the file.
  static bool offers(const QString &filter, const QString &fileName) {
    const QString patterns = filter.section('(', 1).section(')', 0, 0);
    for (const QString &pattern : patterns.split(' ', Qt::SkipEmptyParts))
      if (QRegularExpression::fromWildcard(pattern).match(fileName).hasMatch()) return true;
    return false;
  }

  QString copyTo(const QString &fixture, const QString &name) {
    const QString to = path(name);
    QFile::remove(to);
    QFile::copy(data(fixture), to);
    return to;
  }

private Q_SLOTS:
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_fileAnswers.clear();
    m_fileAsks.clear();
    m_fileFolders.clear();
    m_fileFilters.clear();
    m_boxTexts.clear();
    m_progressUp.clear();
    m_psdAnswers.clear();
    m_psdShown = 0;
    FileDialogs::setHandler([this](FileDialogs::Kind kind, const QString &caption,
                                   const QString &folder, const QString &filter) {
      m_fileAsks << QString::number(int(kind)) + " " + caption;
      m_fileFolders << folder;
      m_fileFilters << filter;
      if (m_fileAnswers.empty()) return QString();
      const QString answer = m_fileAnswers.front();
      m_fileAnswers.pop_front();
      return answer;
    });
    setMsgBoxHandler([this](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      m_boxTexts << text;
      m_progressUp << fixture::progressBoxUp();
      return 2; // "No" to the save question
    });
    m_window = std::make_unique<MainWindow>();
    m_sb = fixture::openStoryBoard(m_window.get(), {{5}});
  }

  void cleanup() {
    fixture::closeWindow(m_window);
    FileDialogs::setHandler({});
    setMsgBoxHandler({});
  }

  // Three pictures become three scenes, each after the one made before, undone in one step.
  void threePicturesThreeScenesOneUndo() {
    TApp::instance()->getPanelHandle()->setPanel(m_sb->getPanel(0));
    m_fileAnswers.push_back(data("import-300x200.png") + "\n" + data("checker-96x64.png") + "\n" +
                            data("rows-rgba.png"));
    m_window->importImagesAsPanel();
    QCOMPARE(m_fileAsks, QStringList({"2 Import Image As Sketch"}));
    QCOMPARE(m_sb->getSceneCount(), 4);
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), QStringLiteral("Import Image As Sketch"));
    QCOMPARE(TApp::instance()->getImportImagesPath(), QStringLiteral(PLOTVANE_TEST_DATA));
    // The checker's red corner sits centred on white in the third scene's background.
    const QImage bg = m_sb->getScene(2)->getPanel(0)->getSketch()->getImage(0);
    QCOMPARE(bg.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(bg.pixelColor((320 - 96) / 2, (180 - 64) / 2).red(), 0xd0);
    QVERIFY(m_boxTexts.isEmpty());
    stack()->undo();
    QCOMPARE(m_sb->getSceneCount(), 1);
  }

  // The fit: larger on either side or both scaled to the canvas width when wider than tall,
  // else to its height, then centred and cut; smaller centred, never enlarged; canvas-sized
  // unchanged.
  void fitTable_data() {
    QTest::addColumn<QSize>("image");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<QRect>("where");
    const QSize canvas(100, 50);
    Q_UNUSED(canvas);
    QTest::newRow("wider, fitted") << QSize(200, 40) << true << QRect(0, 15, 100, 20);
    QTest::newRow("taller, fitted") << QSize(40, 200) << true << QRect(45, 0, 10, 50);
    QTest::newRow("both, wide: cut") << QSize(2000, 1900) << true << QRect(0, 0, 100, 50);
    QTest::newRow("both, square") << QSize(300, 300) << true << QRect(25, 0, 50, 50);
    QTest::newRow("smaller") << QSize(30, 20) << true << QRect(35, 15, 30, 20);
    QTest::newRow("exact") << QSize(100, 50) << true << QRect(0, 0, 100, 50);
    QTest::newRow("larger, not fitted") << QSize(120, 60) << false << QRect(-10, -5, 120, 60);
  }
  void fitTable() {
    QFETCH(QSize, image);
    QFETCH(bool, fit);
    QFETCH(QRect, where);
    QImage picture(image, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QImage out = adjustImportedImage(picture, QSize(100, 50), fit).toImage();
    QCOMPARE(out.size(), QSize(100, 50));
    const QRect inside = where.intersected(out.rect());
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 100; ++x) {
        const bool red = inside.contains(x, y);
        if ((qAlpha(out.pixel(x, y)) == 255) != red)
          QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
      }
  }

  // A smaller picture (96x64 on 320x180): on white as a sketch, on transparency as a layer.
  void smallerPictureOnWhiteOrTransparent() {
    Larkmere::Panel *panel = m_sb->getPanel(0);
    TApp::instance()->getPanelHandle()->setPanel(panel);
    m_fileAnswers.push_back(data("checker-96x64.png"));
    m_window->importImagesAsLayer();
    QCOMPARE(stack()->text(0), QStringLiteral("Import Image As Layer"));
    Layer *layer = panel->getSketch()->getLayer(1);
    QVERIFY(layer);
    const QImage onLayer = placed(layer, QSize(320, 180));
    QCOMPARE(qAlpha(onLayer.pixel(5, 5)), 0);
    QCOMPARE(qAlpha(onLayer.pixel(160, 90)), 255);

    m_fileAnswers.push_back(data("checker-96x64.png"));
    m_window->importImagesAsPanel();
    const QImage bg = m_sb->getScene(1)->getPanel(0)->getSketch()->getImage(0);
    QCOMPARE(bg.pixelColor(5, 5), QColor(Qt::white));
  }

  // Import Image As Layer asks for no file without a current panel.
  void asLayerNeedsAPanel() {
    m_fileAnswers.push_back(data("import-300x200.png"));
    m_window->importImagesAsLayer();
    QVERIFY(m_fileAsks.isEmpty());
    QCOMPARE(stack()->count(), 0);
  }

  // Each load mode of the groups fixture, pixels against the layers ImageMagick extracted.
  void layeredModes_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("layers") << 1;
    QTest::newRow("scenes") << 2;
    QTest::newRow("scenes with groups") << 3;
  }
  void layeredModes() {
    QFETCH(int, mode);
    handle()->setCanvasSize(QSize(6, 4));
    m_fileAnswers.push_back(data("psd-groups.psd"));
    m_psdAnswers.push_back({mode, "ok"});
    answerPsdDialog();
    m_window->importImagesAsPanel();
    QCOMPARE(m_psdShown, 1);
    QCOMPARE(stack()->count(), 1);
    QVERIFY2(m_boxTexts.isEmpty(), qPrintable(m_boxTexts.join("|")));
    const QSize canvas(6, 4);
    const auto layer = [&](int scene, int index) {
      return m_sb->getScene(scene)->getPanel(0)->getSketch()->getLayer(index);
    };
    if (mode == 1) {
      QCOMPARE(m_sb->getSceneCount(), 2);
      QCOMPARE(m_sb->getScene(0)->getPanel(0)->getSketch()->getLayerCount(), 5);
      QCOMPARE(differences(placed(layer(0, 0), canvas), expected(1, true)), 0);
      QCOMPARE(differences(placed(layer(0, 1), canvas), expected(3, false)), 0);
      QCOMPARE(differences(placed(layer(0, 3), canvas), expected(7, false)), 0);
      QCOMPARE(differences(placed(layer(0, 4), canvas), expected(9, false)), 0);
    } else if (mode == 2) {
      // No current panel: scenes at 0, 1, 2 ... before the storyboard's own.
      QCOMPARE(m_sb->getSceneCount(), 6);
      const int ids[] = {1, 3, -1, 7, 9};
      for (int k = 0; k < 5; ++k)
        if (ids[k] > 0)
          QCOMPARE(differences(placed(layer(k, 0), canvas), expected(ids[k], true)), 0);
    } else {
      // Loose layers in one scene, then one scene per group, its layers the group's.
      QCOMPARE(m_sb->getSceneCount(), 4);
      QCOMPARE(differences(placed(layer(0, 0), canvas), expected(1, true)), 0);
      QCOMPARE(m_sb->getScene(1)->getPanel(0)->getSketch()->getLayerCount(), 2);
      QCOMPARE(differences(placed(layer(1, 0), canvas), expected(3, true)), 0);
      QCOMPARE(m_sb->getScene(2)->getPanel(0)->getSketch()->getLayerCount(), 2);
      QCOMPARE(differences(placed(layer(2, 0), canvas), expected(7, true)), 0);
      QCOMPARE(differences(placed(layer(2, 1), canvas), expected(9, false)), 0);
    }
    stack()->undo();
    QCOMPARE(m_sb->getSceneCount(), 1);
  }

  // The layers of a layered file keep clean edges on any canvas: an opaque red box layer shows
  // red up to its edges and nothing beyond them, at the file's size, centred on a larger canvas
  // and scaled down to a smaller one (where only the rows and columns cut by the box's scaled
  // edges blend, and they blend red, never grey or dark).
  void layerEdgesClean_data() {
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QRectF>("box"); // where the box lands on the canvas
    QTest::newRow("same size") << QSize(96, 72) << QRectF(20, 15, 40, 30);
    QTest::newRow("larger canvas") << QSize(200, 150) << QRectF(72, 54, 40, 30);
    QTest::newRow("scaled down") << QSize(64, 48) << QRectF(40 / 3., 10, 80 / 3., 20);
  }
  void layerEdgesClean() {
    QFETCH(QSize, canvas);
    QFETCH(QRectF, box);
    Sketch *sketch = importAsLayers("psd-edges.psd", canvas);
    QVERIFY2(m_boxTexts.isEmpty(), qPrintable(m_boxTexts.join("|")));
    QCOMPARE(sketch->getLayerCount(), 3);
    const QImage layer = placed(sketch->getLayer(1), canvas);
    // The pixels the box covers whole, and those it touches.
    const QRect inner(QPoint(int(std::ceil(box.left())), int(std::ceil(box.top()))),
                      QPoint(int(std::floor(box.right())) - 1, int(std::floor(box.bottom())) - 1));
    const QRect outer = box.toAlignedRect();
    QStringList wrong;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x) {
        const QRgb px = layer.pixel(x, y);
        const bool clean =
            inner.contains(x, y) ? px == qRgba(255, 0, 0, 255)
            : !outer.contains(x, y)
                ? qAlpha(px) == 0
                : qAlpha(px) == 0 || (qRed(px) >= 250 && qGreen(px) <= 4 && qBlue(px) <= 4);
        if (!clean && wrong.size() < 8)
          wrong << QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(px, 8, 16, QLatin1Char('0'));
      }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
  }

  // A layered file that fills its canvas fills the panel's wherever its fitted size comes within
  // a pixel of it: a row left over by rounding would show the panel's white as a line along the
  // picture's edge. The 8x6 file, blue with a yellow box, scaled to 7 wide is 5.25 rows high, to
  // 3 wide 2.25; every pixel of the panel is the blue, the yellow or a mix of the two.
  void layersFillTheCanvas_data() {
    QTest::addColumn<QSize>("canvas");
    QTest::newRow("the file's size") << QSize(8, 6);
    QTest::newRow("scaled, rows a hair short") << QSize(7, 6);
    QTest::newRow("scaled, a quarter row short") << QSize(3, 3);
    QTest::newRow("scaled exactly") << QSize(4, 3);
  }
  void layersFillTheCanvas() {
    QFETCH(QSize, canvas);
    Sketch *sketch = importAsLayers("psd-fill.psd", canvas);
    QVERIFY2(m_boxTexts.isEmpty(), qPrintable(m_boxTexts.join("|")));
    QCOMPARE(sketch->getLayerCount(), 2);
    const QImage panel =
        sketch->getOverallImage(QRect(QPoint(), canvas)).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(panel.size(), canvas);
    const QColor blue(40, 60, 120), yellow(230, 200, 0);
    QStringList stray;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x) {
        const QColor c = panel.pixelColor(x, y);
        const double t = (c.red() - blue.red()) / double(yellow.red() - blue.red());
        const auto near = [t](int got, int from, int to) {
          return std::abs(got - (from + t * (to - from))) <= 3;
        };
        if (c.alpha() != 255 || t < -0.02 || t > 1.02 ||
            !near(c.green(), blue.green(), yellow.green()) ||
            !near(c.blue(), blue.blue(), yellow.blue()))
          stray << QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(c.name(QColor::HexArgb));
      }
    QVERIFY2(stray.isEmpty(), qPrintable(stray.join("; ")));
  }

  // A capital suffix is a layered file too; Apply To All serves the second file unasked.
  void capitalSuffixAndApplyToAll() {
    handle()->setCanvasSize(QSize(6, 4));
    m_fileAnswers.push_back(copyTo("psd-groups.psd", "one.PSD") + "\n" +
                            copyTo("psd-gray.psd", "two.Psd"));
    m_psdAnswers.push_back({2, "apply"});
    answerPsdDialog();
    m_window->importImagesAsPanel();
    QCOMPARE(m_psdShown, 1);
    // Five layers of the first, two of the second, before the storyboard's own scene.
    QCOMPARE(m_sb->getSceneCount(), 1 + 5 + 2);
    QCOMPARE(stack()->count(), 1);
    // The next import asks again.
    m_fileAnswers.push_back(path("two.Psd"));
    m_psdAnswers.push_back({0, "cancel"});
    answerPsdDialog();
    m_window->importImagesAsPanel();
    QCOMPARE(m_psdShown, 2);
    QCOMPARE(m_sb->getSceneCount(), 8);
  }

  // Bytes that no picture reader takes, under a picture's name.
  QString noise(const QString &name) {
    QRandomGenerator random(77);
    QByteArray bytes(4096, Qt::Uninitialized);
    for (char &byte : bytes)
      byte = char(random.bounded(256));
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return QString();
    return file.fileName();
  }

  // An import that brings nothing in (a layered file whose dialog is cancelled, files that do
  // not read) records no step, leaves the storyboard unmodified and keeps what Redo would do.
  void nothingImportedLeavesNoStep_data() {
    QTest::addColumn<bool>("asLayer");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("sketch, layered file cancelled") << false << QStringList{"psd-groups.psd"};
    QTest::newRow("sketch, unreadable picture") << false << QStringList{"truncated.png"};
    QTest::newRow("layer, unreadable picture") << true << QStringList{"truncated.png"};
    QTest::newRow("layer, noise named x.png") << true << QStringList{"noise:x.png"};
    QTest::newRow("layer, two unreadable") << true << QStringList{"truncated.png", "noise:x.png"};
  }
  void nothingImportedLeavesNoStep() {
    QFETCH(bool, asLayer);
    QFETCH(QStringList, files);
    TApp::instance()->getPanelHandle()->setPanel(m_sb->getPanel(0));
    m_window->onAddLayerToPanel();
    stack()->undo();
    handle()->setModified(false);
    QStringList paths;
    for (const QString &file : files)
      paths << (file.startsWith("noise:") ? noise(file.mid(6)) : data(file));
    m_fileAnswers.push_back(paths.join('\n'));
    const bool layered = files.first().endsWith(".psd");
    if (layered) {
      m_psdAnswers.push_back({1, "cancel"});
      answerPsdDialog();
    }
    asLayer ? m_window->importImagesAsLayer() : m_window->importImagesAsPanel();
    QCOMPARE(m_psdShown, layered ? 1 : 0);
    QCOMPARE(m_boxTexts.size(), layered ? 0 : 1);
    QCOMPARE(m_boxTexts.value(0).count("Cannot read file"), layered ? 0 : files.size());
    QCOMPARE(m_sb->getSceneCount(), 1);
    QCOMPARE(m_sb->getPanel(0)->getSketch()->getLayerCount(), 1);
    QCOMPARE(stack()->count(), 1);
    QVERIFY(stack()->canRedo());
    QVERIFY(!handle()->isModified());
  }

  // Among files that do not read, each one that does becomes a layer, all in one step.
  void someLayersImportedOneStep() {
    TApp::instance()->getPanelHandle()->setPanel(m_sb->getPanel(0));
    handle()->setModified(false);
    m_fileAnswers.push_back(noise("x.png") + "\n" + data("import-300x200.png") + "\n" +
                            data("truncated.png"));
    m_window->importImagesAsLayer();
    QCOMPARE(m_boxTexts.size(), 1);
    QCOMPARE(m_boxTexts[0].count("Cannot read file"), 2);
    QCOMPARE(m_sb->getPanel(0)->getSketch()->getLayerCount(), 2);
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), QStringLiteral("Import Image As Layer"));
    QVERIFY(handle()->isModified());
    stack()->undo();
    QCOMPARE(m_sb->getPanel(0)->getSketch()->getLayerCount(), 1);
  }

  // The image filters show ".jpeg" files (and layered ones where they can come in).
  void imageFilters_data() {
    QTest::addColumn<bool>("asLayer");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("offered");
    QTest::newRow("sketch, jpeg") << false << "shot.jpeg" << true;
    QTest::newRow("sketch, jpg") << false << "shot.jpg" << true;
    QTest::newRow("sketch, psd") << false << "shot.psd" << true;
    QTest::newRow("layer, jpeg") << true << "shot.jpeg" << true;
    QTest::newRow("layer, psd") << true << "shot.psd" << false;
  }
  void imageFilters() {
    QFETCH(bool, asLayer);
    QFETCH(QString, file);
    QFETCH(bool, offered);
    TApp::instance()->getPanelHandle()->setPanel(m_sb->getPanel(0));
    asLayer ? m_window->importImagesAsLayer() : m_window->importImagesAsPanel();
    QCOMPARE(m_fileFilters.size(), 1);
    QCOMPARE(offers(m_fileFilters[0], file), offered);
  }

  // Load and Save Layout start in the documents folder, never in the program's own stuff
  // folder, then in the folder last used while it is there.
  void documentDialogsStartInTheFolderLastUsed() {
    TApp *app = TApp::instance();
    app->setStoryBoardPath(QString());
    app->setLayoutPath(QString());
    m_window->doLoad();
    m_window->getPrintPreview()->doSaveAs();
    QVERIFY(QDir().mkpath(path("stories")) && QDir().mkpath(path("layouts")));
    app->setStoryBoardPath(path("stories"));
    m_fileAnswers.push_back(path("layouts/pages"));
    m_window->getPrintPreview()->doSaveAs();
    m_window->doLoad();
    m_window->getPrintPreview()->doSaveAs();
    app->setStoryBoardPath(path("gone"));
    m_window->doLoad();
    const QString documents = TApp::startFolder(QString());
    QVERIFY(!documents.startsWith(TEnv::getStuffDir().getQString()));
    QCOMPARE(m_fileFolders, QStringList({documents, documents, documents, path("stories"),
                                         path("layouts"), documents}));
  }

  // Files that cannot be read are named with the reason in one message; the rest come in, and a
  // refused layered file never brings in the previous file's layers. Neither the message nor the
  // layered-import dialog has the import's progress box over it.
  void unreadableFilesNamed() {
    QFile whole(data("psd-groups.psd"));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QFile cut(path("cut.psd"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write(whole.read(whole.size() / 2));
    cut.close();
    handle()->setCanvasSize(QSize(6, 4));
    m_fileAnswers.push_back(data("psd-groups.psd") + "\n" + data("truncated.png") + "\n" +
                            path("cut.psd") + "\n" + data("rows-rgba.png"));
    m_psdAnswers.push_back({2, "ok"});
    answerPsdDialog();
    m_window->importImagesAsPanel();
    QCOMPARE(m_psdShown, 1);
    QCOMPARE(m_sb->getSceneCount(), 1 + 5 + 1);
    QCOMPARE(m_boxTexts.size(), 1);
    QVERIFY(m_boxTexts[0].contains("truncated.png"));
    QVERIFY(m_boxTexts[0].contains("cut.psd"));
    QCOMPARE(m_boxTexts[0].count("Cannot read file"), 2);
    QCOMPARE(m_progressUp, (QList<bool>{false, false}));
  }

  // The message naming a file that does not read ends with one full stop, whether the reader's
  // reason brings its own (the layered reader's) or not.
  void unreadableFileMessageEndsOnce_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ending");
    QTest::newRow("layered, wrong signature") << QByteArray("GIF89a\1\0\1\0\0\0\0;") << "shot.psd"
                                              << "(wrong signature).";
    QTest::newRow("layered, cut in the header") << QByteArray("8BPS") << "cut.psd"
                                                << ").";
    QTest::newRow("picture, not a picture") << QByteArray("not a picture") << "shot.png"
                                            << ".";
  }
  void unreadableFileMessageEndsOnce() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, ending);
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    m_fileAnswers.push_back(file.fileName());
    m_window->importImagesAsPanel();
    QCOMPARE(m_psdShown, 0);
    QCOMPARE(m_boxTexts.size(), 1);
    const QString text = m_boxTexts[0];
    QVERIFY2(text.startsWith("Cannot read file " + file.fileName() + ":\n"), qPrintable(text));
    QVERIFY2(text.endsWith(ending) && !text.endsWith(".."), qPrintable(text));
    // The file and the failure are said once.
    QCOMPARE(text.count(name), 1);
    QCOMPARE(text.count("Cannot read"), 1);
    QCOMPARE(m_sb->getSceneCount(), 1);
  }

  // A sound lands on the current track of the shown timeline frame at the current frame (in
  // another layout nothing is asked); the same name from another folder is refused with the
  // name shown as it is.
  void soundOnTheCurrentTrack() {
    TimeLine *timeLine = TApp::instance()->getTimeLine();
    QVERIFY(timeLine);
    AudioStrip *strip = timeLine->addAudioStrip(QString(), true, true, 1.0);
    QVERIFY(strip);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->setTimelineLayout();
    timeLine->setCurrentStripIndex(0, true);
    timeLine->setCurrentFrame(3);
    stack()->clear();
    m_window->setVerticalLayout();
    m_fileAnswers.push_back(QStringLiteral("never asked"));
    m_window->onImportSound();
    QCOMPARE(m_fileAnswers.size(), size_t(1));
    m_fileAnswers.clear();
    m_window->setTimelineLayout();
    const QString name = QStringLiteral("voz_ж声.wav");
    QVERIFY(QDir().mkpath(path("a")) && QDir().mkpath(path("b")));
    QVERIFY(QFile::copy(data("sine440-22050-mono16.wav"), path("a/") + name));
    QVERIFY(QFile::copy(data("sine440-22050-mono16.wav"), path("b/") + name));
    TApp::instance()->setImportSoundPath(QString());
    m_fileAnswers.push_back(path("a/") + name);
    m_window->onImportSound();
    // The documents folder the first time, never the program's own; ".aif" files offered.
    QCOMPARE(m_fileFolders.last(), TApp::startFolder(QString()));
    QVERIFY(offers(m_fileFilters.last(), "take.aif"));
    QCOMPARE(strip->getTrack()->getSoundSequenceCount(), 1);
    QCOMPARE(strip->getTrack()->getSoundSequence(0)->startFrame, 3);
    QCOMPARE(stack()->text(0), QStringLiteral("Import Audio Clip"));
    QCOMPARE(TApp::instance()->getImportSoundPath(), path("a"));

    m_fileAnswers.push_back(path("b/") + name);
    m_window->onImportSound();
    QCOMPARE(m_fileFolders.last(), path("a"));
    QCOMPARE(strip->getTrack()->getSoundSequenceCount(), 1);
    QCOMPARE(m_boxTexts.size(), 1);
    QVERIFY2(m_boxTexts[0].contains("\"" + name + "\""), qPrintable(m_boxTexts[0]));
    QCOMPARE(TApp::instance()->getImportSoundPath(), path("a"));
  }

  // A sound of the name of a clip's missing file, imported at its place: refused while that
  // clip is on a track, as any clip's name is; once the clip is deleted, the sound is imported
  // and stored under a name of its own. The file back, the next open has one clip there.
  void soundOfAMissingFilesName() {
    TimeLine *timeLine = TApp::instance()->getTimeLine();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->setTimelineLayout();
    AudioStrip *strip = timeLine->addAudioStrip(QString(), true, true, 1.0);
    QVERIFY(QDir().mkpath(path("b")));
    QVERIFY(QFile::copy(data("sine440-22050-mono16.wav"), path("voice.wav")));
    QVERIFY(QFile::copy(data("sine440-8000-float.wav"), path("b/voice.wav")));
    QVERIFY(strip->insertSoundSequence(3, path("voice.wav"), 0, 0));
    const QString story = path("Story.plv");
    QVERIFY(m_window->getDocumentController()->saveFile(story));
    QVERIFY(QFile::rename(path("Story/voice.wav"), path("away.wav")));
    QVERIFY(m_window->loadFile(story));
    QCOMPARE(m_boxTexts.size(), 1); // the missing file named
    AudioTrack *track = TApp::instance()->getStoryBoardHandle()->getStoryBoard()->getAudioTrack(0);
    timeLine->setCurrentStripIndex(0, true);
    timeLine->setCurrentFrame(3);
    m_fileAnswers.push_back(path("b/voice.wav"));
    m_window->onImportSound();
    QCOMPARE(m_boxTexts.size(), 2);
    QVERIFY2(m_boxTexts[1].contains("already imported"), qPrintable(m_boxTexts[1]));
    QCOMPARE(track->getSoundSequenceCount(), 1);
    QVERIFY(!track->getSoundSequence(0)->hasSound());

    SoundCmd::deleteSound(track, track->getSoundSequence(0));
    m_fileAnswers.push_back(path("b/voice.wav"));
    m_window->onImportSound();
    QCOMPARE(m_boxTexts.size(), 2);
    QCOMPARE(track->getSoundSequenceCount(), 1);
    QVERIFY(track->getSoundSequence(0)->hasSound());
    QVERIFY(m_window->getDocumentController()->saveFile(story));
    QVERIFY(QFile::exists(path("Story/voice_2.wav")));
    QVERIFY(QFile::rename(path("away.wav"), path("Story/voice.wav")));
    QVERIFY(m_window->loadFile(story));
    QCOMPARE(m_boxTexts.size(), 2);
    track = TApp::instance()->getStoryBoardHandle()->getStoryBoard()->getAudioTrack(0);
    QCOMPARE(track->getSoundSequenceCount(), 1);
    QCOMPARE(track->getSoundSequence(0)->getFileNameOnly(), QStringLiteral("voice_2.wav"));
  }

  // What every Total display shows, in frames.
  QList<int> totals() const {
    QList<int> frames;
    for (const TotalTime *total : m_window->findChildren<TotalTime *>())
      frames << total->getFrameCount();
    return frames;
  }

  // A screenplay becomes a new untitled storyboard with the caption columns it fills: the undo
  // steps of the previous one go, the Total follows, and Save asks for a name rather than
  // writing the previous file.
  void screenplayIsANewUntitledStoryBoard() {
    const QString previous = path("Previous.plv");
    QVERIFY(m_window->getDocumentController()->saveFile(previous));
    QFile f(previous);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    QVERIFY(PanelCmd::createScene(1));
    QCOMPARE(stack()->count(), 1);

    m_fileAnswers.push_back(data("fdx/basic.fdx"));
    m_window->importFinalDraft();
    StoryBoard *sb = handle()->getStoryBoard();
    QVERIFY(sb != m_sb);
    QCOMPARE(sb->getCaptionTitles(), QStringList({"Action", "Dialogue", "Transition And Shot"}));
    QCOMPARE(sb->getSceneCount(), 2);
    QCOMPARE(sb->getPanelCount(), 4);
    QCOMPARE(sb->getPanel(0)->getCaption(0)->getText(), QStringLiteral("John enters."));
    QVERIFY(m_window->getDocumentController()->currentFile().isEmpty());
    QCOMPARE(m_window->windowTitle(), TApp::instance()->getApplicationTitle());
    QVERIFY(handle()->isModified());
    QCOMPARE(stack()->count(), 0);
    QVERIFY(!totals().isEmpty());
    for (int frames : totals())
      QCOMPARE(frames, sb->getTotalFrameCount());
    QCOMPARE(m_boxTexts.size(), 1); // the save question only
    // Its first panel is current, as after Open: Add Panel acts at once.
    QVERIFY(TApp::instance()->getPanelHandle()->getPanel() == sb->getPanel(0));
    m_window->getAction("&Add Panel")->trigger();
    QCOMPARE(sb->getPanelCount(), 5);
    QCOMPARE(sb->getScene(0)->getPanelCount(), 3);
    QCOMPARE(stack()->count(), 1);
    stack()->undo();

    m_fileAsks.clear();
    m_window->doSave();
    QCOMPARE(m_fileAsks.size(), 1);
    QVERIFY(m_fileAsks[0].startsWith("1 ")); // a save chooser
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
  }

  // A screenplay that cannot be read whole, or a file that holds none, leaves the open storyboard
  // as it was (its file, its changes and their undo steps) and says why.
  void failedScreenplayKeepsTheStoryBoard_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("broken after two scenes")
        << data("fdx/malformed.fdx") << "malformed.fdx could not be read past line 8";
    QTest::newRow("no FinalDraft root")
        << data("fdx/notscript.fdx") << "notscript.fdx is not a Final Draft screenplay.";
    QTest::newRow("no Content") << data("fdx/nocontent.fdx")
                                << "nocontent.fdx is not a Final Draft screenplay.";
    QTest::newRow("no scene heading")
        << data("fdx/noscene.fdx") << "The screenplay noscene.fdx holds no scene heading";
    QTest::newRow("empty Content")
        << data("fdx/emptycontent.fdx") << "The screenplay emptycontent.fdx holds no scene heading";
    // The old binary format under the new suffix reads as no XML at all.
    QTest::newRow("not XML") << data("checker-96x64.png") << "could not be read past line 1";
    QTest::newRow("missing") << QStringLiteral("/nonexistent/Gone.fdx")
                             << "Cannot read file /nonexistent/Gone.fdx:\n";
  }
  void failedScreenplayKeepsTheStoryBoard() {
    QFETCH(QString, file);
    QFETCH(QString, message);
    DocumentController *documents = m_window->getDocumentController();
    const QString open = path("Open.plv");
    QVERIFY(documents->saveFile(open));
    QVERIFY(PanelCmd::createScene(1));
    QVERIFY(handle()->isModified());
    const QString title = m_window->windowTitle();
    QVERIFY(title.contains("Open.plv"));
    const int frames = m_sb->getTotalFrameCount();
    QCOMPARE(totals().value(0), frames);

    m_fileAnswers.push_back(file);
    m_window->importFinalDraft();
    // Compared as addresses: a storyboard given up is gone.
    QVERIFY(handle()->getStoryBoard() == m_sb);
    QCOMPARE(m_sb->getSceneCount(), 2);
    QCOMPARE(m_sb->getPanelCount(), 2);
    QCOMPARE(m_sb->getCaptionTitles().value(0), QStringLiteral("Dialogue"));
    QCOMPARE(documents->currentFile(), open);
    QCOMPARE(m_window->windowTitle(), title);
    QVERIFY(handle()->isModified());
    QCOMPARE(stack()->count(), 1);
    QVERIFY(!totals().isEmpty());
    for (int shown : totals())
      QCOMPARE(shown, frames);
    QCOMPARE(m_boxTexts.size(), 2); // the save question, then why the import failed
    QVERIFY2(m_boxTexts[1].contains(message), qPrintable(m_boxTexts[1]));
    QVERIFY2(!m_boxTexts[1].endsWith(".."), qPrintable(m_boxTexts[1]));
    // The undo step still applies to the storyboard it was made on.
    stack()->undo();
    QCOMPARE(m_sb->getSceneCount(), 1);
  }
};

PLOTVANE_TEST_MAIN(TestImports)
#include "test_imports.moc"
