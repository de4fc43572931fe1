/*
 * Copies one object out of scene 1 and pastes it into a panel or a page of scene 2, judging the
 * outcome by text dumps of the whole storyboard. init() builds both scenes anew for each data row,
 * so a row starts with an empty undo stack and an empty clipboard. A row says what is copied,
 * where it goes and whether the paste is kept. A refused paste must leave no trace; a kept one
 * must be a single undo step and give the same dump after the document is written and read again.
 */
#include "testmain.h"

#include "documentfixture.h"

#include "app/clipboard.h"
#include "commands/vectorobjectselection.h"
#include "xsheet/xsheetviewer.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using Larkmere::Scene;
using Larkmere::StoryBoard;

// An object pasted into a sketch is one its document keeps: the paste is refused, or the object
// comes back after a save and a reopen.
class TestPastedObjects : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  QTemporaryDir m_dir;
  QString m_path;
  XSheetViewer m_viewer;
  StoryBoard *m_sb = nullptr;
  // Scene 1 holds what is copied: a panel with its camera, an arrow and a text box, and a page
  // with a thumbnail. Scene 2 holds where it is pasted: a panel with its camera, and a page with
  // a thumbnail of its own.
  Sketch *m_source = nullptr;
  XSheetPage *m_sourcePage = nullptr;
  XSheetPage *m_page = nullptr;

  // Thumbnails lie on the sketch of a page, the other kinds on the sketch of a panel.
  Sketch *sourceOf(int type) {
    return type == VectorObject::XSheetThumbType ? m_sourcePage->getSketch() : m_source;
  }
  // Gives the first object of the type, or -1 when the sketch has none.
  int indexOf(Sketch *sketch, int type) {
    for (int i = 0; i < sketch->getVectorObjectCount(); ++i)
      if (sketch->getVectorObject(i)->getType() == type) return i;
    return -1;
  }

private Q_SLOTS:
  void initTestCase() {
    m_viewer.rowHeight = 13;
    TApp::instance()->setXSheetViewer(&m_viewer);
    m_path = m_dir.filePath(QStringLiteral("Story.plv"));
    // The folder beside the document has the document's name without its extension.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("Story"))));
  }

  void cleanupTestCase() {
    // The undo commands go first, while the storyboard they were made on is still current. The
    // stack is null if no row ever ran.
    if (m_stack) m_stack->clear();
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
    TApp::instance()->setXSheetViewer(nullptr);
  }

  void init() {
    m_sb = fixture::freshStoryBoard(m_stack);
    StoryBoardHandle *h = TApp::instance()->getStoryBoardHandle();
    h->setCanvasSize(QSize(64, 48));
    h->setCameraSize(QSize(32, 24));
    Scene *from = fixture::addScene(m_sb, {12});
    Scene *to = fixture::addScene(m_sb, {12});
    m_source = from->getPanel(0)->getSketch();
    // A position and scale of its own make this camera differ from the untouched one in the target
    // panel, so that its paste shows in the dump.
    m_source->getCamera()->setStartPos(QPointF(20, 14));
    m_source->getCamera()->setStartScale(0.5);
    m_source->addArrow(QPointF(4, 4), QPointF(40, 30))->text = QStringLiteral("Look");
    Text *text = m_source->addText(QPointF(10, 20));
    text->setHtml(QStringLiteral("<p>Rain</p>"));
    m_sourcePage = new XSheetPage(from);
    from->addXSheetPage(m_sourcePage);
    auto *thumb = new XSheetThumb(m_sourcePage);
    thumb->setRect(QRect(30, 130, 120, 90));
    m_sourcePage->getSketch()->addXSheetThumb(thumb);
    m_page = new XSheetPage(to);
    to->addXSheetPage(m_page);
    auto *own = new XSheetThumb(m_page);
    // This rectangle differs from the copied thumbnail's, which keeps the two apart in a dump.
    own->setRect(QRect(40, 260, 120, 90));
    m_page->getSketch()->addXSheetThumb(own);
    m_sb->update();
    // The clipboard outlives a row. Emptying it here means that the data found after doCopy()
    // comes from the copy of this row.
    Clipboard::instance()->setData(nullptr, "", false);
  }

  void cleanup() {
    if (m_stack) m_stack->clear();
  }

  void pasteIsKeptOrRefused_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("onPage");
    QTest::addColumn<bool>("kept");
    const struct {
      const char *name;
      int type;
    } kinds[] = {{"arrow", VectorObject::ArrowType},
                 {"text box", VectorObject::TextType},
                 {"camera", VectorObject::CameraType},
                 {"thumbnail", VectorObject::XSheetThumbType}};
    for (const auto &kind : kinds) {
      // A page takes text boxes and thumbnails, a panel everything but thumbnails: of the eight
      // rows, five are kept.
      const bool page =
          kind.type == VectorObject::TextType || kind.type == VectorObject::XSheetThumbType;
      const bool panel = kind.type != VectorObject::XSheetThumbType;
      QTest::newRow(qPrintable(QString("%1 into a page").arg(kind.name)))
          << kind.type << true << page;
      QTest::newRow(qPrintable(QString("%1 into a panel").arg(kind.name)))
          << kind.type << false << panel;
    }
  }
  void pasteIsKeptOrRefused() {
    QFETCH(int, type);
    QFETCH(bool, onPage);
    QFETCH(bool, kept);
    VectorObjectSelection selection;
    selection.makeCurrent();
    Sketch *source = sourceOf(type);
    selection.selectObject(indexOf(source, type), source, true);
    selection.doCopy();
    QVERIFY(Clipboard::instance()->getData());
    selection.selectNone(false);

    Sketch *target = onPage ? m_page->getSketch() : m_sb->getScene(1)->getPanel(0)->getSketch();
    selection.setSketch(target);
    // Taken after the copy and the change of sketch, so that only the paste can account for a
    // difference.
    const QStringList before = fixture::dump(m_sb);
    QSignalSpy modified(target, &Sketch::sketchModified);
    selection.doPaste();
    // Refused means no change in the storyboard, no undo step and no signal from the target.
    if (!kept) {
      QCOMPARE(fixture::dump(m_sb), before);
      QCOMPARE(m_stack->count(), 0);
      QCOMPARE(modified.count(), 0);
      return;
    }
    QCOMPARE(m_stack->count(), 1);
    const QStringList pasted = fixture::dump(m_sb);
    QVERIFY(pasted != before);
    if (type == VectorObject::XSheetThumbType) {
      // It pictures the panels of the page it now lies on, as it will once reopened.
      const VectorObject *thumb = target->getVectorObject(target->getVectorObjectCount() - 1);
      QCOMPARE(static_cast<const XSheetThumb *>(thumb)->getXSheetPage(), m_page);
    }

    bool ok = false;
    const QByteArray bytes = fixture::writeDocument(m_sb, m_path, true, &ok);
    QVERIFY(ok);
    // Reading makes another storyboard current, so the comparison goes through fixture::current()
    // and no longer through m_sb.
    QVERIFY(fixture::readDocument(bytes, m_path, m_stack));
    QCOMPARE(fixture::dump(fixture::current()), pasted);
  }
};

PLOTVANE_TEST_MAIN(TestPastedObjects)
#include "test_pastedobjects.moc"
