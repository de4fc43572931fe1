#include "testmain.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WARNINGS
#include <stb/stb_image.h>

#include "document/documentfixture.h"
#include "export/moviefixture.h"

#include "app/clipboard.h"
#include "app/selection.h"
#include "app/selectionhandle.h"
#include "app/toolhandle.h"
#include "commands/vectorobjectselection.h"
#include "export/imageexport.h"
#include "model/arrow.h"
#include "model/sketch.h"
#include "model/textbox.h"
#include "tools/sketcharea.h"
#include "tools/textedit.h"
#include "tools/texttool.h"

#include <QGraphicsTextItem>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// The fixture's panels: a text box then an arrow, an arrow then a text box, nothing; no panel
// has a camera.
const QString Document = QStringLiteral(PLOTVANE_TEST_DATA "/nocamera/Marked.plv");

// Dark letters of a text box, and the gold fill of an arrow, on the white drawing.
bool isInk(const QColor &c) { return std::max({c.red(), c.green(), c.blue()}) < 100; }
bool isGold(const QColor &c) { return c.red() > 200 && c.green() > 150 && c.blue() < 100; }

// The pixels of the object's kind in an area of the picture.
int marks(const QImage &image, const QRect &area, int type) {
  const QRect r = area & image.rect();
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += type == VectorObject::TextType ? isInk(c) : isGold(c);
    }
  return n;
}

// Decodes with stb_image, a PNG decoder independent of Qt's.
QImage decodeWithStb(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QImage();
  const QByteArray bytes = file.readAll();
  int w = 0, h = 0, n = 0;
  stbi_uc *px = stbi_load_from_memory(reinterpret_cast<const stbi_uc *>(bytes.constData()),
                                      int(bytes.size()), &w, &h, &n, 4);
  if (!px) return QImage();
  const QImage copy = QImage(px, w, h, w * 4, QImage::Format_RGBA8888).copy();
  stbi_image_free(px);
  return copy;
}
} // namespace

// A panel of an older document has no camera: its first object is an arrow or a text box, and
// the canvas, the tools, the clipboard and the exports treat it as any other.
class TestCameralessPanel : public QObject {
  Q_OBJECT

  std::unique_ptr<QUndoStack> m_stack;
  QWidget m_host;
  std::unique_ptr<SketchArea> m_area;

  ToolHandle *tools() { return TApp::instance()->getToolHandle(); }
  Larkmere::StoryBoard *storyBoard() {
    return TApp::instance()->getStoryBoardHandle()->getStoryBoard();
  }
  Sketch *sketch(int panel) { return storyBoard()->getPanel(panel)->getSketch(); }
  Selection *current() { return TApp::instance()->getSelectionHandle()->getSelection(); }

  bool open() {
    QFile file(Document);
    return file.open(QIODevice::ReadOnly) &&
           fixture::readDocument(file.readAll(), Document, m_stack);
  }

  // The first object of each of the fixture's first two panels, and the tool that picks it.
  static void firstObjects() {
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("deleted"); // the names of the undo steps
    QTest::addColumn<QString>("cut");
    QTest::newRow("text box") << 0 << "Text"
                              << "Delete Text Box"
                              << "Cut Text";
    QTest::newRow("arrow") << 1 << "Arrow"
                           << "Delete Arrow"
                           << "Cut Arrow";
  }

  // The panel's sketch on a canvas twice the drawing's size, with the tool current.
  void show(int panel, const char *tool) {
    TApp::instance()->getPanelHandle()->setPanel(storyBoard()->getPanel(panel));
    m_area = std::make_unique<SketchArea>(&m_host);
    m_area->setSketch(sketch(panel));
    m_area->resize(640, m_area->heightForWidth(640));
    m_area->show();
    tools()->setTool(QString::fromLatin1(tool));
    const QPointF p(10, 10);
    QEnterEvent e(p, p, m_area->mapToGlobal(p));
    QApplication::sendEvent(m_area.get(), &e);
  }

  void send(QEvent::Type type, const QPointF &world, Qt::MouseButtons buttons) {
    const QPointF pos = m_area->getMatrix().map(world);
    QMouseEvent e(type, pos, m_area->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(m_area.get(), &e);
  }
  void click(const QPointF &world) { drag({world}); }
  void drag(const QList<QPointF> &points) {
    send(QEvent::MouseButtonPress, points.first(), Qt::LeftButton);
    for (int i = 1; i < points.size(); ++i)
      send(QEvent::MouseMove, points[i], Qt::LeftButton);
    send(QEvent::MouseButtonRelease, points.last(), Qt::NoButton);
  }

  // How much of the object shows where it lies on the canvas.
  int shown(const VectorObject *object) {
    const QImage view = m_area->grab().toImage();
    const QRect area = m_area->getMatrix().mapRect(object->boundingRect()).toAlignedRect();
    return marks(view, area, object->getType());
  }

  static QPointF inside(const VectorObject *object) {
    if (object->getType() == VectorObject::ArrowType)
      return static_cast<const Arrow *>(object)->getMid();
    return object->boundingRect().center();
  }

  QStringList undoTexts() const {
    QStringList texts;
    for (int i = 0; i < m_stack->count(); ++i)
      texts << m_stack->command(i)->text();
    return texts;
  }

private slots:
  void initTestCase() {
    m_host.resize(800, 600);
    m_host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_host));
  }

  void init() {
    QVERIFY(open());
    Clipboard::instance()->setData(nullptr, "", false);
  }

  void cleanup() {
    m_area.reset();
    tools()->setTool(static_cast<TTool *>(nullptr));
    if (m_stack) m_stack->clear();
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
  }

  // Every object of the file shows, the first as well as the second: on the canvas and in the
  // exported picture of the panel, as a second decoder reads it.
  void everyObjectShows_data() {
    QTest::addColumn<int>("panel");
    QTest::newRow("text box first") << 0;
    QTest::newRow("arrow first") << 1;
  }
  void everyObjectShows() {
    QFETCH(int, panel);
    Sketch *s = sketch(panel);
    QVERIFY(!s->getCamera());
    QCOMPARE(s->getVectorObjectCount(), 2);
    QVERIFY(s->getVectorObject(0)->getType() != s->getVectorObject(1)->getType());

    show(panel, "Text");
    for (int i = 0; i < 2; ++i)
      QVERIFY2(shown(s->getVectorObject(i)) > 20, qPrintable(QString("object %1").arg(i)));

    QTemporaryDir dir;
    fixture::RecordingReport report;
    QCOMPARE(ExportCmd::exportSketchImages(storyBoard(), dir.path(), "Marked", 0, 0, true, nullptr,
                                           report),
             ExportCmd::ExportResult::Done);
    const QImage picture =
        decodeWithStb(dir.filePath(ExportCmd::sketchImageName("Marked", 1, panel + 1)));
    QCOMPARE(picture.size(), QSize(320, 240));
    for (int i = 0; i < 2; ++i) {
      const VectorObject *o = s->getVectorObject(i);
      QVERIFY2(marks(picture, o->boundingRect().toAlignedRect(), o->getType()) > 20,
               qPrintable(QString("exported object %1").arg(i)));
    }
  }

  // The steps of a user on an empty panel: the Type tool, a click, "AAA" typed, a click outside;
  // or an arrow drawn. The new object is the sketch's first and stays on the canvas.
  void madeWithTheToolShows_data() {
    QTest::addColumn<QString>("tool");
    QTest::newRow("typed text box") << "Text";
    QTest::newRow("drawn arrow") << "Arrow";
  }
  void madeWithTheToolShows() {
    QFETCH(QString, tool);
    Sketch *s = sketch(2);
    QCOMPARE(s->getVectorObjectCount(), 0);
    show(2, qPrintable(tool));
    if (tool == "Text") {
      click(QPointF(100, 60));
      auto *text = static_cast<TextTool *>(tools()->getTool());
      TextEdit *editor = text->getTextEdit();
      QVERIFY(editor->isVisible());
      QTextCursor c = editor->textItem()->textCursor();
      c.insertText(QStringLiteral("AAA"));
      editor->textItem()->setTextCursor(c);
      editor->hide();
    } else {
      drag({QPointF(40, 150), QPointF(160, 150), QPointF(280, 150)});
    }
    click(QPointF(300, 230)); // outside, on the drawing: deselects
    QCOMPARE(s->getVectorObjectCount(), 1);
    QVERIFY(shown(s->getVectorObject(0)) > 20);
  }

  // A click on the first object selects it for its tool, and Delete takes it out as one step.
  void pickAndDelete_data() { firstObjects(); }
  void pickAndDelete() {
    QFETCH(int, panel);
    QFETCH(QString, tool);
    QFETCH(QString, deleted);
    Sketch *s = sketch(panel);
    const TSmartPointerT<VectorObject> first(s->getVectorObject(0));
    VectorObject *second = s->getVectorObject(1);
    show(panel, qPrintable(tool));
    click(inside(first.getPointer()));
    auto *selection = dynamic_cast<VectorObjectSelection *>(current());
    QVERIFY(selection);
    QCOMPARE(selection->getFirstIndex(), 0);
    QCOMPARE(selection->getSketch(), s);
    QCOMPARE(s->getVectorObjectCount(), 2); // nothing made by the click
    selection->doDelete();
    QCOMPARE(undoTexts(), QStringList{deleted});
    QCOMPARE(s->getVectorObjectCount(), 1);
    QCOMPARE(s->getVectorObject(0), second);
    QCOMPARE(shown(first.getPointer()), 0);
    m_stack->undo();
    QCOMPARE(s->getVectorObject(0), first.getPointer());
    QVERIFY(shown(first.getPointer()) > 20);
  }

  // The first object is cut as any other, and its copy pastes into another panel without a
  // camera as that panel's first object.
  void cutAndPaste_data() { firstObjects(); }
  void cutAndPaste() {
    QFETCH(int, panel);
    QFETCH(QString, tool);
    QFETCH(QString, cut);
    Sketch *s = sketch(panel);
    const int type = s->getVectorObject(0)->getType();
    show(panel, qPrintable(tool));
    click(inside(s->getVectorObject(0)));
    auto *selection = dynamic_cast<VectorObjectSelection *>(current());
    QVERIFY(selection && !selection->isCutRefused());
    selection->doCut();
    QCOMPARE(undoTexts(), QStringList{cut});
    QCOMPARE(s->getVectorObjectCount(), 1);
    QVERIFY(s->getVectorObject(0)->getType() != type);

    selection->setSketch(sketch(2));
    selection->doPaste();
    QCOMPARE(sketch(2)->getVectorObjectCount(), 1);
    QCOMPARE(sketch(2)->getVectorObject(0)->getType(), type);
  }

  // Without a camera the camera tool selects nothing: Delete and Cut then leave the first object
  // alone.
  void cameraToolLeavesTheFirstObject() {
    Sketch *s = sketch(0);
    show(0, "Camera");
    click(inside(s->getVectorObject(0)));
    auto *selection = dynamic_cast<VectorObjectSelection *>(current());
    QVERIFY(selection);
    QVERIFY(selection->isEmpty());
    selection->doDelete();
    selection->doCut();
    QCOMPARE(s->getVectorObjectCount(), 2);
    QCOMPARE(m_stack->count(), 0);
  }
};

PLOTVANE_TEST_MAIN(TestCameralessPanel)
#include "test_cameralesspanel.moc"
