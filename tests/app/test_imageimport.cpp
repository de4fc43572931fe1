#include "testmain.h"

#include "storyboardfixture.h"

#include "model/layer.h"
#include "model/sketch.h"

#include "texception.h"

#include <QFile>

using Larkmere::Panel;
using Larkmere::Scene;
using Larkmere::StoryBoard;

namespace {
const QString dataDir = QStringLiteral(PLOTVANE_TEST_DATA);
QString fixturePath(const char *name) { return dataDir + QLatin1Char('/') + QLatin1String(name); }

QString rgba(const QImage &image, int x, int y) {
  const QColor c = image.pixelColor(x, y);
  return QStringLiteral("%1,%2,%3,%4").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// The background layer's picture of the scene's first panel.
QImage backgroundOf(Scene *scene) {
  return scene->getPanel(0)->getSketch()->getLayer(0)->getImage();
}
} // namespace

class TestImageImport : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  StoryBoard *m_sb = nullptr;
  StoryBoardHandle *m_handle = TApp::instance()->getStoryBoardHandle();
  QTemporaryDir m_tmp;

  // A picture of the size written by Qt, red in its top-left pixel and blue elsewhere.
  QString picture(const QSize &size) {
    const QString path =
        m_tmp.filePath(QStringLiteral("%1x%2.png").arg(size.width()).arg(size.height()));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    if (!image.save(path)) qFatal("cannot write %s", qPrintable(path));
    return path;
  }

  QString copyOf(const QString &from, const QString &name, const QByteArray &replace = {}) {
    const QString path = m_tmp.filePath(name);
    QFile::remove(path);
    QFile in(from), out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) qFatal("cannot copy");
    out.write(replace.isNull() ? in.readAll() : replace);
    return path;
  }

private Q_SLOTS:
  void init() {
    m_sb = fixture::freshStoryBoard(m_stack);
    m_handle->setCanvasSize(QSize(640, 480));
  }

  void fittedToTheCanvas_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::newRow("smaller (ImageMagick)") << fixturePath("import-300x200.png") << QSize(300, 200);
    QTest::newRow("TIFF (ImageMagick)") << fixturePath("import-300x200.tif") << QSize(300, 200);
    // Only one side is fitted: the other may still exceed the canvas.
    QTest::newRow("large (ImageMagick)") << fixturePath("import-2000x1900.png") << QSize(640, 608);
    QTest::newRow("wide") << picture({2000, 100}) << QSize(640, 32);
    QTest::newRow("tall") << picture({100, 2000}) << QSize(24, 480);
    QTest::newRow("square goes by height") << picture({1000, 1000}) << QSize(480, 480);
    QTest::newRow("one side too large") << picture({700, 300}) << QSize(640, 274);
    QTest::newRow("canvas size") << picture({640, 480}) << QSize(640, 480);
    // 479.4 and 480.9 rows: within a pixel of the canvas, the picture fills it, leaving no
    // empty row to show as a line at its edge.
    QTest::newRow("a hair short of the canvas") << picture({1283, 961}) << QSize(640, 480);
    QTest::newRow("a hair over the canvas") << picture({1279, 961}) << QSize(640, 480);
  }
  void fittedToTheCanvas() {
    QFETCH(QString, file);
    QFETCH(QSize, size);
    const QImage image = m_handle->importImage(file);
    QCOMPARE(image.size(), size);
  }

  void unreadableOrNoStoryBoard() {
    QVERIFY(m_handle->importImage(fixturePath("truncated.png")).isNull());
    QVERIFY(m_handle->importImage(m_tmp.filePath("missing.png")).isNull());
    m_handle->addSceneWithImage(fixturePath("truncated.png"));
    QCOMPARE(m_sb->getSceneCount(), 0);
    QCOMPARE(m_stack->count(), 0);

    m_handle->setStoryBoard(nullptr);
    QVERIFY(m_handle->importImage(fixturePath("import-300x200.png")).isNull());
    QVERIFY(m_handle->importPSDFlatImage(fixturePath("psd-layers-rle.psd")).isNull());
    m_handle->addSceneWithImage(fixturePath("import-300x200.png"));
    QCOMPARE(m_stack->count(), 0);
  }

  // Pictures come in turned as their orientation tag says, in the import and in layers alike:
  // 16x8 stored red | blue, tagged "rotate 90 degrees clockwise", stands 8x16 red over blue.
  void photosComeInUpright() {
    const QString photo = fixturePath("exif-orient6.jpg");
    const QImage imported = m_handle->importImage(photo);
    QCOMPARE(imported.size(), QSize(8, 16));
    QVERIFY(imported.pixelColor(4, 3).red() > 200 && imported.pixelColor(4, 3).blue() < 60);
    QVERIFY(imported.pixelColor(4, 12).blue() > 200 && imported.pixelColor(4, 12).red() < 60);

    TSmartPointerT<Layer> layer(new Layer(TFilePath(photo), Placement(), false));
    const QImage pixels = layer->getImage();
    QCOMPARE(pixels.size(), QSize(8, 16));
    QVERIFY(pixels.pixelColor(4, 3).red() > 200 && pixels.pixelColor(4, 12).blue() > 200);

    // A picture too large to hold says so.
    QString error;
    QVERIFY(m_handle->importImage(fixturePath("huge-header.png"), &error).isNull());
    QVERIFY2(error.contains("too large"), qPrintable(error));
  }

  void smallPictureIsCentredOnWhite() {
    Scene *first = fixture::addScene(m_sb, {5});
    fixture::addScene(m_sb, {5});
    TApp::instance()->getPanelHandle()->setPanel(first->getPanel(0));
    m_handle->addSceneWithImage(fixturePath("import-300x200.png"));

    // After the current panel's scene, as one undo step.
    QCOMPARE(m_sb->getSceneCount(), 3);
    Scene *scene = m_sb->getScene(1);
    QVERIFY(scene != first);
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Add Scene"));
    Panel *panel = scene->getPanel(0);
    QCOMPARE(TApp::instance()->getPanelHandle()->getPanel(), panel);
    Layer *layer = panel->getSketch()->getLayer(0);
    QCOMPARE(layer->getStatus(), Layer::Modified);

    // At ((640 - 300) / 2, (480 - 200) / 2) = (170, 140), upright.
    const QImage bg = backgroundOf(scene);
    const QString white("255,255,255,255"), red("255,0,0,255"), blue("0,0,255,255");
    QCOMPARE(rgba(bg, 170, 140), red);
    QCOMPARE(rgba(bg, 171, 140), blue);
    QCOMPARE(rgba(bg, 469, 339), blue);
    QCOMPARE(rgba(bg, 169, 140), white);
    QCOMPARE(rgba(bg, 170, 139), white);
    QCOMPARE(rgba(bg, 470, 339), white);
    QCOMPARE(rgba(bg, 469, 340), white);

    m_stack->undo();
    QCOMPARE(m_sb->getSceneCount(), 2);
  }

  void withoutCurrentPanelTheSceneGoesFirst() {
    fixture::addScene(m_sb, {5});
    TApp::instance()->getPanelHandle()->setPanel(nullptr);
    m_handle->addSceneWithImage(fixturePath("import-300x200.tif"));
    QCOMPARE(m_sb->getSceneCount(), 2);
    QCOMPARE(rgba(backgroundOf(m_sb->getScene(0)), 170, 140), QString("255,0,0,255"));
  }

  void largeAndCanvasSizedPictures() {
    // 2000x1900 becomes 640x608, drawn from y = (480 - 608) / 2 = -64: it covers the canvas.
    m_handle->addSceneWithImage(fixturePath("import-2000x1900.png"));
    QCOMPARE(m_sb->getSceneCount(), 1);
    const QImage large = backgroundOf(m_sb->getScene(0));
    QCOMPARE(large.size(), QSize(640, 480));
    QCOMPARE(rgba(large, 0, 0), QString("0,128,0,255"));
    QCOMPARE(rgba(large, 639, 479), QString("0,128,0,255"));

    TApp::instance()->getPanelHandle()->setPanel(m_sb->getScene(0)->getPanel(0));
    m_handle->addSceneWithImage(picture({640, 480}));
    const QImage exact = backgroundOf(m_sb->getScene(1));
    QCOMPARE(rgba(exact, 0, 0), QString("255,0,0,255"));
    QCOMPARE(rgba(exact, 639, 479), QString("0,0,255,255"));
  }

  void layeredFileGivesItsComposite() {
    // Written by ImageMagick: white with a red top row and a half-transparent blue spot.
    const QImage flat = m_handle->importPSDFlatImage(fixturePath("psd-layers-rle.psd"));
    QCOMPARE(flat.size(), QSize(8, 6));
    QCOMPARE(rgba(flat, 0, 0), QString("255,0,0,255"));
    QCOMPARE(rgba(flat, 7, 0), QString("255,0,0,255"));
    QCOMPARE(rgba(flat, 0, 5), QString("255,255,255,255"));
    const QColor spot = flat.pixelColor(5, 4);
    QVERIFY(std::abs(spot.red() - 128) <= 1 && std::abs(spot.green() - 128) <= 1);
    QCOMPARE(spot.blue(), 255);

    // A composite with transparency keeps its colours: straight alpha, not darkened.
    const QImage seeThrough = m_handle->importPSDFlatImage(fixturePath("psd-flat-rgba.psd"));
    QCOMPARE(seeThrough.format(), QImage::Format_ARGB32);
    const QColor top = seeThrough.pixelColor(2, 0);
    QVERIFY(top.red() >= 254 && top.green() == 0 && std::abs(top.alpha() - 128) <= 1);

    m_handle->addSceneWithImage(fixturePath("psd-layers-rle.psd"));
    QCOMPARE(m_sb->getSceneCount(), 1);
    const QImage bg = backgroundOf(m_sb->getScene(0));
    QCOMPARE(rgba(bg, 316, 237), QString("255,0,0,255")); // at ((640 - 8) / 2, (480 - 6) / 2)
    QCOMPARE(rgba(bg, 316, 242), QString("255,255,255,255"));
    QCOMPARE(rgba(bg, 315, 237), QString("255,255,255,255"));
  }

  // The suffix is compared without case: "PSD" goes to the layered reader too.
  void layeredSuffixInAnyCase() {
    const QString upper = copyOf(fixturePath("psd-layers-rle.psd"), "picture.PSD");
    QVERIFY(m_handle->addSceneWithImage(upper));
    QCOMPARE(m_sb->getSceneCount(), 1);
    QCOMPARE(rgba(backgroundOf(m_sb->getScene(0)), 316, 237), QString("255,0,0,255"));
    QVERIFY(StoryBoardHandle::isLayeredFile(QStringLiteral("a/b.Psd")));
    QVERIFY(!StoryBoardHandle::isLayeredFile(QStringLiteral("a.psd/b.png")));
    // A plain picture named .psd goes to the layered reader, which refuses it with a reason.
    const QString png = copyOf(fixturePath("import-300x200.png"), "picture.psd");
    QString why;
    QVERIFY(!m_handle->addSceneWithImage(png, &why));
    QVERIFY(!why.isEmpty());
    QCOMPARE(m_sb->getSceneCount(), 1);
  }

  void damagedLayeredFilesAreRefused() {
    const QByteArray bytes = [] {
      QFile f(fixturePath("psd-layers-rle.psd"));
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(bytes.size() > 100);
    int refused = 0, read = 0;
    auto tryImport = [&](const QByteArray &damaged) {
      const QString path = copyOf(fixturePath("psd-layers-rle.psd"), "damaged.psd", damaged);
      try {
        const QImage image = m_handle->importPSDFlatImage(path);
        QVERIFY(!image.isNull());
        QVERIFY(image.width() <= 640 || image.height() <= 480);
        ++read;
      } catch (const TImageException &e) {
        QVERIFY(!e.getMessage().isEmpty());
        ++refused;
      }
    };
    // Every truncation is refused.
    for (int n = 0; n < bytes.size(); n += 3) {
      tryImport(bytes.left(n));
      if (QTest::currentTestFailed()) return;
    }
    QCOMPARE(read, 0);
    // Flipped bytes anywhere: refused or read, never a crash or a runaway picture.
    quint32 seed = 12345;
    for (int round = 0; round < 600; ++round) {
      QByteArray damaged = bytes;
      for (int k = 0; k < 1 + round % 3; ++k) {
        seed = seed * 1664525u + 1013904223u;
        const int at = int((seed >> 8) % quint32(damaged.size()));
        damaged[at] = char(damaged[at] ^ char(1 << ((seed >> 4) % 8)));
      }
      tryImport(damaged);
      if (QTest::currentTestFailed()) return;
    }
    QVERIFY(refused > 0);

    // Through the scene import: the refusal reaches the caller with the reader's reason and no
    // scene is added.
    const QString cut = copyOf(fixturePath("psd-layers-rle.psd"), "cut.psd", bytes.left(60));
    QString why;
    QVERIFY(!m_handle->addSceneWithImage(cut, &why));
    QVERIFY(!why.isEmpty());
    QCOMPARE(m_sb->getSceneCount(), 0);
    QCOMPARE(m_stack->count(), 0);
  }
};

PLOTVANE_TEST_MAIN(TestImageImport)
#include "test_imageimport.moc"
