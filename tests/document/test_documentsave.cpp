#include "testmain.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WARNINGS
#include <stb/stb_image.h>

#include "../app/settingsfixture.h"
#include "documentcopy.h"
#include "documentfixture.h"
#include "soundfixture.h"

#include "app/recentfiles.h"
#include "commands/layercmd.h"
#include "commands/panelcmd.h"
#include "commands/soundcmd.h"
#include "commands/soundselection.h"
#include "document/companionfolder.h"
#include "document/fileops.h"
#include "document/plvdocument.h"
#include "mainwindow/documentcontroller.h"
#include "model/xsheetpage.h"

#include "msgbox.h"
#include "timageio.h"

#include <QCryptographicHash>
#include <QDir>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <QMutex>

#include <atomic>
#include <optional>
#include <unistd.h>

using Larkmere::Panel;
using Larkmere::Scene;
using Larkmere::StoryBoard;

namespace {
QByteArray bytesOf(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray sumOf(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex();
}

// Every entry of the folder, hidden ones too, with its checksum.
QMap<QString, QByteArray> folderSums(const QString &folder) {
  QMap<QString, QByteArray> sums;
  for (const QString &name :
       QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
    sums.insert(name, sumOf(folder + '/' + name));
  return sums;
}

QStringList names(const QString &folder) { return folderSums(folder).keys(); }

// Decodes with stb_image, a PNG decoder independent of Qt's: straight RGBA, top row first.
QImage decodeWithStb(const QString &path) {
  const QByteArray bytes = bytesOf(path);
  int w = 0, h = 0, n = 0;
  stbi_uc *px = stbi_load_from_memory(reinterpret_cast<const stbi_uc *>(bytes.constData()),
                                      int(bytes.size()), &w, &h, &n, 4);
  if (!px) return QImage();
  QImage image(px, w, h, w * 4, QImage::Format_RGBA8888);
  QImage copy = image.copy();
  stbi_image_free(px);
  return copy;
}

void paint(Layer *layer, const QRect &rect, const QColor &color) {
  QImage image = layer->getImage();
  QPainter p(&image);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(rect, color);
}

// A drawn layer of one colour, placed by the panel's number so that no two pictures are alike.
Layer *addDrawnLayer(Panel *panel, const QColor &color, int offset) {
  auto *layer = new Layer(false);
  paint(layer, QRect(2 + offset, 3, 5, 4), color);
  panel->getSketch()->addLayer(layer);
  return layer;
}

// Each layer of each panel by its place: (scene, panel, layer) -> the layer.
QList<Layer *> panelLayers(StoryBoard *sb) {
  QList<Layer *> layers;
  for (int s = 0; s < sb->getSceneCount(); ++s)
    for (int p = 0; p < sb->getScene(s)->getPanelCount(); ++p) {
      Sketch *k = sb->getScene(s)->getPanel(p)->getSketch();
      for (int l = 0; l < k->getLayerCount(); ++l)
        layers << k->getLayer(l);
    }
  return layers;
}

struct StateOf {
  QString path, saved, target;
  int status;
  bool operator==(const StateOf &o) const {
    return path == o.path && saved == o.saved && target == o.target && status == o.status;
  }
};
QList<StateOf> statesOf(const QList<Layer *> &layers) {
  QList<StateOf> states;
  for (Layer *l : layers)
    states << StateOf{l->getPath().getQString(), l->getSavedImagePath(), l->getTargetImagePath(),
                      int(l->getStatus())};
  return states;
}

// Copies a folder with its subfolders.
bool copyFolder(const QString &from, const QString &to) {
  if (!QDir().mkpath(to)) return false;
  const QDir dir(from);
  for (const QFileInfo &e :
       dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
    const QString target = to + '/' + e.fileName();
    if (e.isDir() ? !copyFolder(e.filePath(), target) : !QFile::copy(e.filePath(), target))
      return false;
  }
  return true;
}

// Every entry below the folder, hidden ones and subfolders too, with its checksum.
QStringList tree(const QString &folder) {
  QStringList out;
  const QDir dir(folder);
  for (const QFileInfo &e :
       dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
    if (e.isDir()) {
      out << e.fileName() + '/';
      for (const QString &inner : tree(e.filePath()))
        out << e.fileName() + '/' + inner;
    } else {
      out << e.fileName() + ' ' + sumOf(e.filePath());
    }
  }
  return out;
}

// Records every file operation of a save as "step:file name", and fails one: the failAt-th
// (from 1) of the given step (or of any step when none is given), with the given reason.
struct StepLog {
  QStringList steps;
  int failAt = 0;
  std::optional<FileOps::Step> failStep;
  QString reason = QStringLiteral("injected");
  QString failSuffix; // only steps on files ending so count, when set
  QMutex mutex;
  int counted = 0;
  FileOps::StepHook previous;
  StepLog() {
    previous =
        FileOps::setStepHook([this](FileOps::Step step, const QString &path, QString *error) {
          QMutexLocker lock(&mutex);
          steps << name(step) + ':' + QFileInfo(path).fileName();
          if ((!failStep || *failStep == step) &&
              (failSuffix.isEmpty() || path.endsWith(failSuffix)) && ++counted == failAt) {
            if (error) *error = reason;
            return false;
          }
          return true;
        });
  }
  ~StepLog() { FileOps::setStepHook(previous); }
  static QString name(FileOps::Step step) {
    static const char *names[] = {"write", "flush", "sync", "close", "rename", "link", "remove"};
    return QString::fromLatin1(names[int(step)]);
  }
  int count(FileOps::Step step, const QString &suffix = QString()) {
    QMutexLocker lock(&mutex);
    const QString prefix = name(step) + ':';
    return int(std::count_if(steps.cbegin(), steps.cend(), [&](const QString &s) {
      return s.startsWith(prefix) && s.endsWith(suffix);
    }));
  }
};
} // namespace

// Saving and opening as a user does it: the document and its companion folder, pictures renamed
// when panels move, only changed pictures written, the backup, and what a failure leaves behind.
class TestDocumentSave : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<QUndoStack> m_stack;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<DocumentController> m_ctl;
  QString m_path;
  QString m_folder;
  StoryBoard *m_sb = nullptr;
  QStringList m_messages;
  int m_answer = 1;

  QString file(const QString &name) const { return m_dir->filePath(name); }
  StoryBoardHandle *handle() const { return TApp::instance()->getStoryBoardHandle(); }

  // One scene of three panels, each with its background marked and a drawn layer of its own.
  void buildThreePanels() {
    Scene *scene = fixture::addScene(m_sb, {5, 5, 5});
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue};
    for (int p = 0; p < 3; ++p) {
      paint(scene->getPanel(p)->getSketch()->getLayer(0), QRect(p, 0, 1, 1), colors[p]);
      addDrawnLayer(scene->getPanel(p), colors[p], p);
    }
    m_sb->update();
  }

  // The opaque pixels of each panel layer, by place.
  QList<QImage> pixelsOf(StoryBoard *sb) { return fixture::panelPixels(sb); }

  bool save(const QString &path) { return m_ctl->saveFile(path); }

  // Works on the document "Story.plv" in another folder from now on.
  void useFolder(const QString &folder) {
    m_path = folder + "/Story.plv";
    m_folder = folder + "/Story";
  }

  // The edits of the save the sweeps cut short, on the three saved panels: a panel inserted at
  // the front (its pictures written, the others renamed), a moved layer drawn on (its old file
  // removed, its picture written under the new name) and the last panel deleted (pictures
  // written over by the renaming).
  void editForSweep() {
    StoryBoard *sb = fixture::current();
    Scene *scene = sb->getScene(0);
    auto *front = new Panel(nullptr, true);
    scene->insertPanel(front, 0);
    addDrawnLayer(front, Qt::darkYellow, 5);
    Layer *edited = scene->getPanel(2)->getSketch()->getLayer(1);
    paint(edited, QRect(0, 0, 3, 3), Qt::magenta);
    edited->setStatus(Layer::Modified);
    scene->removePanel(3);
    sb->update();
    handle()->setModified(true);
  }

  // What a fresh open of the document shows: everything it stores and every layer's pixels.
  QStringList opened() {
    m_messages.clear();
    if (!reload()) return {QStringLiteral("does not open")};
    QStringList out = fixture::dump(fixture::current());
    for (const QImage &image : pixelsOf(fixture::current()))
      out << QString::fromLatin1(
          QCryptographicHash::hash(
              QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()),
              QCryptographicHash::Md5)
              .toHex());
    return out + m_messages;
  }

  // A folder holding the three saved panels, the state every run of a sweep starts from, and
  // what an open shows before and after the edited save; the number of steps that save takes.
  struct Sweep {
    QString before;
    QStringList oldState, newState;
    int steps = 0;
  };
  Sweep prepareSweep() {
    Sweep sweep;
    buildThreePanels();
    [&] { QVERIFY(save(m_path)); }();
    sweep.before = file("before");
    copyFolder(m_folder, sweep.before + "/Story");
    QFile::copy(m_path, sweep.before + "/Story.plv");
    useFolder(file("counted"));
    copyFolder(sweep.before, file("counted"));
    sweep.oldState = opened();
    editForSweep();
    StepLog log;
    if (save(m_path)) sweep.steps = int(log.steps.size());
    sweep.newState = opened();
    return sweep;
  }
  bool reload() { return m_ctl->loadFile(m_path); }

private Q_SLOTS:
  void init() {
    m_settings.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = file(QStringLiteral("Story.plv"));
    m_folder = file(QStringLiteral("Story"));
    m_sb = fixture::freshStoryBoard(m_stack);
    handle()->setCanvasSize(QSize(64, 48));
    handle()->setCameraSize(QSize(64, 48));
    m_ctl = std::make_unique<DocumentController>();
    m_messages.clear();
    m_answer = 1;
    setMsgBoxHandler([this](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      m_messages << text;
      return m_answer;
    });
  }

  void cleanup() {
    setMsgBoxHandler({});
    m_stack->clear();
    m_ctl.reset();
    handle()->setStoryBoard(nullptr);
    TApp::instance()->setTimeLine(nullptr);
    TApp::instance()->setUndoStack(nullptr);
    m_stack.reset();
  }

  // The first save names every picture by its place; each file is upright with straight alpha
  // for a second decoder, and the document reads back with the same pixels.
  void firstSaveNamesThePictures() {
    Scene *s1 = fixture::addScene(m_sb, {5, 5});
    Scene *s2 = fixture::addScene(m_sb, {5});
    Layer *drawn = new Layer(false);
    s1->getPanel(0)->getSketch()->addLayer(drawn);
    paint(drawn, QRect(10, 20, 4, 1), QColor(255, 0, 0, 128));
    paint(drawn, QRect(10, 21, 4, 1), QColor(0, 0, 255));
    s1->getPanel(1)->addSketchNote();
    auto *page = new XSheetPage(s2);
    s2->addXSheetPage(page);
    page->createXSheetLayer();
    // A page drawing is made as a blank, unchanged picture; it has no file yet and is written.
    QCOMPARE(page->getSketch()->getLayer(0)->getStatus(), Layer::Loaded);
    m_sb->update();
    handle()->setModified(true);

    QVERIFY(save(m_path));
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(names(m_folder),
             (QStringList{"Story_1_1_1.png", "Story_1_1_2.png", "Story_1_2_1.png",
                          "Story_2_1_1.png", "Story_SN_1_2_1.png", "Story_xsheet_2_1.png"}));
    QVERIFY(QFileInfo(m_path).isFile());
    QVERIFY(!QFileInfo::exists(file("Story.bak")));
    QVERIFY(!handle()->isModified());
    QCOMPARE(m_ctl->currentFile(), m_path);
    QCOMPARE(TApp::instance()->getCurrentDocumentBaseName(), QStringLiteral("Story"));
    QCOMPARE(RecentFiles::read(QStringLiteral("recentFileList")), QStringList{m_path});

    for (Layer *l : CompanionFolder::namedLayers(m_sb)) {
      QCOMPARE(l->getStatus(), Layer::Loaded);
      QCOMPARE(l->getSavedImagePath(), l->getTargetImagePath());
      const QImage decoded = decodeWithStb(l->getSavedImagePath());
      QVERIFY2(!decoded.isNull(), qPrintable(l->getSavedImagePath()));
      QCOMPARE(decoded.size(), l->getSize());
    }
    // Cropped to its box: the half-transparent red row on top, straight, the blue row under it.
    QCOMPARE(drawn->getBBox(), QRect(10, 20, 4, 2));
    const QImage stb = decodeWithStb(m_folder + "/Story_1_1_2.png");
    QCOMPARE(stb.size(), QSize(4, 2));
    const QColor top = stb.pixelColor(1, 0), bottom = stb.pixelColor(1, 1);
    QVERIFY2(qAbs(top.red() - 255) <= 1 && top.green() == 0 && top.blue() == 0 &&
                 top.alpha() == 128,
             qPrintable(top.name(QColor::HexArgb)));
    QCOMPARE(bottom, QColor(0, 0, 255));

    const QList<QImage> before = pixelsOf(m_sb);
    QVERIFY(reload());
    StoryBoard *read = fixture::current();
    QCOMPARE(panelLayers(read).first()->getStatus(), Layer::NotLoaded);
    QCOMPARE(pixelsOf(read).size(), before.size());
    for (int i = 1; i < before.size(); ++i)
      if (before[i].pixelColor(0, 0).alpha() == 255) QCOMPARE(pixelsOf(read)[i], before[i]);
  }

  // A panel inserted at the front: the later pictures move one panel up, renamed from the last
  // one back, nothing written over; each layer's file keeps its bytes. Layers not yet loaded
  // read their own pictures afterwards.
  void panelInsertedAtTheFront_data() {
    QTest::addColumn<bool>("reloaded");
    QTest::newRow("layers loaded") << false;
    QTest::newRow("layers not yet loaded") << true;
  }
  void panelInsertedAtTheFront() {
    QFETCH(bool, reloaded);
    buildThreePanels();
    QVERIFY(save(m_path));
    const QList<QImage> pixels = pixelsOf(m_sb);
    if (reloaded) QVERIFY(reload());
    StoryBoard *sb = fixture::current();
    QList<Layer *> old = panelLayers(sb);
    QList<QByteArray> sums;
    for (Layer *l : old)
      sums << sumOf(l->getSavedImagePath());

    auto *front = new Panel(nullptr, true);
    sb->getScene(0)->insertPanel(front, 0);
    sb->update();
    handle()->setModified(true);
    StepLog log;
    QVERIFY(save(m_path));

    // Each moved picture gets its new name as a second name of its file: nothing is copied and
    // only the new panel's picture is written.
    QCOMPARE(log.count(FileOps::Step::Link, ".png.new"), 6);
    QCOMPARE(log.count(FileOps::Step::Write, ".png.new"), 1);
    QCOMPARE(names(m_folder), (QStringList{"Story_1_1_1.png", "Story_1_2_1.png", "Story_1_2_2.png",
                                           "Story_1_3_1.png", "Story_1_3_2.png", "Story_1_4_1.png",
                                           "Story_1_4_2.png"}));
    for (int i = 0; i < old.size(); ++i) {
      QCOMPARE(sumOf(old[i]->getSavedImagePath()), sums[i]);
      QCOMPARE(old[i]->getPath().getQString(), old[i]->getSavedImagePath());
      if (reloaded) QCOMPARE(old[i]->getStatus(), Layer::NotLoaded);
    }
    QCOMPARE(front->getSketch()->getLayer(0)->getSavedImagePath(), m_folder + "/Story_1_1_1.png");
    for (int i = 0; i < old.size(); ++i)
      QCOMPARE(old[i]->getImageCopy(), pixels[i]);

    // Saved again unchanged: nothing renamed, nothing written.
    const auto sumsNow = folderSums(m_folder);
    StepLog again;
    QVERIFY(save(m_path));
    QCOMPARE(again.count(FileOps::Step::Link, ".png.new"), 0);
    QCOMPARE(again.count(FileOps::Step::Write, ".png.new"), 0);
    QCOMPARE(folderSums(m_folder), sumsNow);
  }

  // Two panels swapped: their pictures exchange names, nothing is written over before it has its
  // new name, and no temporary file remains.
  void swappedPanelsExchangeTheirPictures() {
    buildThreePanels();
    QVERIFY(save(m_path));
    QVERIFY(reload());
    StoryBoard *sb = fixture::current();
    const QList<QImage> pixels = pixelsOf(sb);
    const QList<Layer *> old = panelLayers(sb);
    QList<QByteArray> sums;
    for (Layer *l : old)
      sums << sumOf(l->getSavedImagePath());
    sb->getScene(0)->movePanel(0, 1);
    sb->update();
    StepLog log;
    QVERIFY(save(m_path));
    QCOMPARE(log.count(FileOps::Step::Link, ".png.new"), 4);
    QCOMPARE(log.count(FileOps::Step::Write, ".png.new"), 0);
    QCOMPARE(names(m_folder).size(), 6);
    QCOMPARE(
        QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 6);
    for (int i = 0; i < old.size(); ++i) {
      QCOMPARE(sumOf(old[i]->getSavedImagePath()), sums[i]);
      QCOMPARE(old[i]->getImageCopy(), pixels[i]);
    }
    QCOMPARE(old[0]->getSavedImagePath(), m_folder + "/Story_1_2_1.png");
  }

  // A modified layer whose place changed: its old file goes and the picture is written under
  // the new name; a picture that went missing is written again.
  void modifiedAndMissingPictures() {
    buildThreePanels();
    QVERIFY(save(m_path));
    Scene *scene = m_sb->getScene(0);
    Layer *moved = scene->getPanel(2)->getSketch()->getLayer(1);
    paint(moved, QRect(0, 0, 64, 48), Qt::yellow);
    moved->setStatus(Layer::Modified);
    scene->movePanel(2, 0);
    m_sb->update();
    Layer *lost = scene->getPanel(2)->getSketch()->getLayer(1);
    const QByteArray lostSum = sumOf(lost->getSavedImagePath());
    QVERIFY(QFile::remove(lost->getSavedImagePath()));
    QVERIFY(save(m_path));
    QCOMPARE(moved->getSavedImagePath(), m_folder + "/Story_1_1_2.png");
    QCOMPARE(decodeWithStb(moved->getSavedImagePath()).pixelColor(1, 1), QColor(Qt::yellow));
    QCOMPARE(moved->getStatus(), Layer::Loaded);
    QCOMPARE(sumOf(lost->getSavedImagePath()), lostSum);
    QCOMPARE(names(m_folder).size(), 6);
  }

  // Save As writes every picture into the new folder and leaves the old document and folder as
  // they were; pictures not yet loaded are copied as they are.
  void saveAsWritesANewFolder() {
    buildThreePanels();
    QVERIFY(save(m_path));
    QVERIFY(reload());
    StoryBoard *sb = fixture::current();
    Layer *edited = sb->getScene(0)->getPanel(1)->getSketch()->getLayer(1);
    paint(edited, QRect(0, 0, 2, 2), Qt::black);
    edited->setStatus(Layer::Modified);
    const auto oldSums = folderSums(m_folder);
    const QByteArray oldDocument = bytesOf(m_path);
    QMap<QString, QByteArray> copiedSums;
    for (Layer *l : panelLayers(sb))
      if (l != edited)
        copiedSums.insert(QFileInfo(l->getSavedImagePath()).fileName().replace("Story", "Other"),
                          sumOf(l->getSavedImagePath()));

    StepLog log;
    const QString other = file("Other.plv");
    QVERIFY(save(other));
    QCOMPARE(log.count(FileOps::Step::Link), 0);
    QCOMPARE(folderSums(m_folder), oldSums);
    QCOMPARE(bytesOf(m_path), oldDocument);
    const auto newSums = folderSums(file("Other"));
    QCOMPARE(newSums.size(), 6);
    for (auto it = copiedSums.cbegin(); it != copiedSums.cend(); ++it)
      QCOMPARE(newSums.value(it.key()), it.value());
    QVERIFY(newSums.value("Other_1_2_2.png") != oldSums.value("Story_1_2_2.png"));
    QCOMPARE(m_ctl->currentFile(), other);
    QVERIFY(!QFileInfo::exists(file("Other.bak")));
    for (Layer *l : panelLayers(sb)) {
      QCOMPARE(QFileInfo(l->getSavedImagePath()).absolutePath(), file("Other"));
      if (l != edited) QCOMPARE(l->getStatus(), Layer::NotLoaded);
    }
    // The copies are the layers' files from now on.
    QVERIFY(m_ctl->loadFile(other));
    const QList<Layer *> read = panelLayers(fixture::current());
    QCOMPARE(read[3]->getImageCopy().pixelColor(0, 0), QColor(Qt::black));
  }

  // What the type tool writes on exposure-sheet pages is kept by a save and by a save under
  // another name, with its formatting and its place, beside the page's thumbnails.
  void pageTextBoxesAreKept() {
    Scene *s1 = fixture::addScene(m_sb, {5});
    Scene *s2 = fixture::addScene(m_sb, {5});
    auto addPage = [](Scene *scene) {
      auto *page = new XSheetPage(scene);
      scene->addXSheetPage(page);
      return page->getSketch();
    };
    Sketch *first = addPage(s1);
    first->addXSheetThumb(new XSheetThumb(s1->getXSheetPage(0)));
    Text *formatted = first->addText(QPointF(20, 40));
    formatted->setHtml(QStringLiteral("<p>Keep <b>me</b> <i>here</i></p>"));
    formatted->updateTextRect();
    addPage(s2);
    Sketch *second = addPage(s2);
    Text *moved = second->addText(QPointF(5, 5));
    moved->setHtml(QStringLiteral("Hold"));
    moved->updateTextRect();
    moved->move(QPointF(100, 612));
    m_sb->update();

    const QStringList written = fixture::dump(m_sb);
    QVERIFY(save(m_path));
    QCOMPARE(opened().mid(0, written.size()), written);
    const Sketch *read = fixture::current()->getScene(1)->getXSheetPage(1)->getSketch();
    QCOMPARE(read->getVectorObject(0)->boundingRect().topLeft(), QPointF(105, 617));
    const Sketch *readFirst = fixture::current()->getScene(0)->getXSheetPage(0)->getSketch();
    QVERIFY(static_cast<Text *>(readFirst->getVectorObject(1))->toHtml().contains("font-weight"));

    useFolder(file(QStringLiteral("elsewhere")));
    QDir().mkpath(file(QStringLiteral("elsewhere")));
    const QStringList before = fixture::dump(fixture::current());
    QVERIFY(save(m_path));
    QCOMPARE(opened().mid(0, before.size()), before);
  }

  // The backup keeps the document as it was before it was first saved over.
  void backupIsMadeOnce() {
    buildThreePanels();
    QVERIFY(save(m_path));
    QVERIFY(!QFileInfo::exists(file("Story.bak")));
    const QByteArray first = bytesOf(m_path);
    m_sb->setTitle(QStringLiteral("Second"));
    QVERIFY(save(m_path));
    QCOMPARE(bytesOf(file("Story.bak")), first);
    m_sb->setTitle(QStringLiteral("Third"));
    QVERIFY(save(m_path));
    QCOMPARE(bytesOf(file("Story.bak")), first);
    QVERIFY(bytesOf(m_path).contains("Third"));

    // Scene.final.plv: folder "Scene", backup "Scene.final.bak", nothing else named after it.
    const QString final = file("Scene.final.plv");
    m_ctl->setCurrentFile(QString());
    QVERIFY(save(final));
    QVERIFY(save(final));
    QVERIFY(QFileInfo(file("Scene")).isDir());
    QVERIFY(QFileInfo(file("Scene.final.bak")).isFile());
    QVERIFY(!QFileInfo::exists(file("Scene.bak")));
  }

  // Names reaching outside the folder, a layer whose file lies elsewhere, a link in the folder:
  // nothing outside the folder is renamed, deleted or written.
  void nothingOutsideTheFolderIsTouched() {
    buildThreePanels();
    QVERIFY(save(m_path));
    QVERIFY(QFile::copy(m_folder + "/Story_1_1_2.png", file("victim.png")));
    QVERIFY(QFile::copy(m_folder + "/Story_1_1_2.png", file("elsewhere.png")));
    QVERIFY(QFile::copy(m_folder + "/Story_1_1_2.png", file("modified.png")));
    QVERIFY(QFile::copy(m_folder + "/Story_1_1_2.png", file("linked.png")));
    // The document names "../victim.png": the reader refuses it.
    QByteArray doc = bytesOf(m_path);
    doc.replace("<pixmap>Story_1_2_2.png</pixmap>", "<pixmap>../victim.png</pixmap>");
    {
      QFile f(m_path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(doc);
    }
    QVERIFY(reload());
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].contains("../victim.png"));
    StoryBoard *sb = fixture::current();
    // A layer of a file elsewhere, not yet loaded, and a changed one whose saved file lies
    // elsewhere: one would be renamed into the folder and the other deleted by a careless save.
    auto *elsewhere = new Layer(TFilePath(file("elsewhere.png")), Placement(), false);
    elsewhere->setBBox(QRect(2, 3, 5, 4));
    sb->getScene(0)->getPanel(0)->getSketch()->addLayer(elsewhere);
    auto *modified = new Layer(false);
    paint(modified, QRect(1, 1, 3, 3), Qt::cyan);
    modified->setSavedImagePath(file("modified.png"));
    sb->getScene(0)->getPanel(1)->getSketch()->addLayer(modified);
    // The picture the modified layer is written to is a link to a file outside.
    QVERIFY(QFile::link(file("linked.png"), m_folder + "/Story_1_2_3.png"));
    sb->update();
    const auto outside = folderSums(m_dir->path());

    QVERIFY(save(m_path));
    const auto after = folderSums(m_dir->path());
    for (const char *name : {"victim.png", "elsewhere.png", "modified.png", "linked.png"})
      QCOMPARE(after.value(name), outside.value(name));
    QCOMPARE(sumOf(m_folder + "/Story_1_1_3.png"), sumOf(file("elsewhere.png")));
    QVERIFY(!QFileInfo(m_folder + "/Story_1_2_3.png").isSymLink());
    QCOMPARE(decodeWithStb(m_folder + "/Story_1_2_3.png").pixelColor(2, 2), QColor(Qt::cyan));
    QCOMPARE(elsewhere->getPath().getQString(), m_folder + "/Story_1_1_3.png");
  }

  // A document whose name starts with "." has an empty base name: its folder would be the one
  // the document lies in, among files of nobody's storyboard. Such a save is refused whole.
  void documentWithoutBaseNameIsRefused() {
    buildThreePanels();
    QFile stranger(file("_1_1_1.png"));
    QVERIFY(stranger.open(QIODevice::WriteOnly));
    stranger.write("not ours");
    stranger.close();
    const QString dotted = file(".story.plv");
    QVERIFY(!save(dotted));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].startsWith("Cannot write file "));
    QVERIFY(!QFileInfo::exists(dotted));
    QCOMPARE(bytesOf(file("_1_1_1.png")), QByteArray("not ours"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"_1_1_1.png"});
    QVERIFY(handle()->isModified());
    QVERIFY(m_ctl->currentFile().isEmpty());
  }

  // A base name the document cannot store as it is (a character a picture name may not hold, or
  // one XML cannot carry) would give a document that no longer finds its pictures: refused.
  void baseNamesThePicturesCannotCarry_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("tab") << QStringLiteral("Story\tboard.plv");
    QTest::newRow("control") << QStringLiteral("Story\x01.plv");
    QTest::newRow("noncharacter") << QStringLiteral("Story") + QChar(0xfffe) +
                                         QStringLiteral(".plv");
  }
  void baseNamesThePicturesCannotCarry() {
    QFETCH(QString, name);
    buildThreePanels();
    QVERIFY(!save(file(name)));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].startsWith("Cannot write file "));
    QVERIFY(QDir(m_dir->path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                .isEmpty());
    QVERIFY(handle()->isModified());
  }

  // Every name a save makes comes from the document's base name: the folder, each picture with
  // the ".new" copy staged beside it, and the hidden files beside the document. A name the file
  // system cannot hold for any of them is refused with the reason before anything is written; the
  // longest that fits (three panels: "_1_3_2.png.new" after it) saves and opens.
  void namesTooLongForTheFileSystem_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("fits");
    QTest::newRow("longest that fits") << 241 << true;
    QTest::newRow("one more") << 242 << false;
    QTest::newRow("246 characters") << 246 << false;
  }
  void namesTooLongForTheFileSystem() {
    QFETCH(int, length);
    QFETCH(bool, fits);
    buildThreePanels();
    const QString path = file(QString(length, QLatin1Char('n')) + ".plv");
    QCOMPARE(save(path), fits);
    if (fits) {
      QVERIFY(m_messages.isEmpty());
      QVERIFY(m_ctl->loadFile(path));
      QCOMPARE(panelLayers(fixture::current()).size(), 6);
      QVERIFY(m_messages.isEmpty());
      return;
    }
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0], "Cannot write file " + QDir::toNativeSeparators(path) +
                                ":\nThe name is too long: the storyboard's folder and its "
                                "pictures are named after it. Choose a shorter name.");
    QVERIFY(QDir(m_dir->path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                .isEmpty());
    QVERIFY(handle()->isModified());
    QVERIFY(m_ctl->currentFile().isEmpty());
  }

  // A picture file that does not decode is never written over: saving in place carries it to
  // its new name as it is, Save As copies it, also under another suffix.
  void undecodablePicturesAreCarriedAsTheyAre() {
    buildThreePanels();
    QVERIFY(save(m_path));
    const QByteArray junk("not a picture at all");
    for (const char *name : {"Story_1_1_2.png", "junk.jpg"}) {
      QFile f(m_folder + '/' + name);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(junk);
    }
    QByteArray doc = bytesOf(m_path);
    doc.replace("<pixmap>Story_1_2_2.png</pixmap>", "<pixmap>junk.jpg</pixmap>");
    {
      QFile f(m_path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(doc);
    }
    QVERIFY(reload());
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].contains("could not be read"));
    StoryBoard *sb = fixture::current();
    Layer *first = sb->getScene(0)->getPanel(0)->getSketch()->getLayer(1);
    Layer *second = sb->getScene(0)->getPanel(1)->getSketch()->getLayer(1);
    QVERIFY(first->isPictureUnreadable() && second->isPictureUnreadable());

    sb->getScene(0)->insertPanel(new Panel(nullptr, true), 0);
    sb->update();
    QVERIFY(save(m_path));
    QCOMPARE(bytesOf(m_folder + "/Story_1_2_2.png"), junk);
    QCOMPARE(bytesOf(m_folder + "/Story_1_3_2.png"), junk);
    QVERIFY(!QFileInfo::exists(m_folder + "/junk.jpg"));
    QVERIFY(first->isPictureUnreadable());

    QVERIFY(save(file("Other.plv")));
    QCOMPARE(bytesOf(file("Other/Other_1_2_2.png")), junk);
    QCOMPARE(bytesOf(file("Other/Other_1_3_2.png")), junk);
    QCOMPARE(bytesOf(m_folder + "/Story_1_2_2.png"), junk);
  }

  // A write that fails: the message, the modified flag kept, the previous document, its folder
  // and the layers' states as they were; a later save then goes through.
  void failedSaveLeavesEverything_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("picture writer fails") << "writer";
    QTest::newRow("rename fails") << "rename";
    QTest::newRow("picture writer fails, save as") << "writer as";
    QTest::newRow("document cannot be made") << "document";
    QTest::newRow("read-only folder") << "read-only";
  }
  void failedSaveLeavesEverything() {
    QFETCH(QString, how);
    if (how == "read-only" && geteuid() == 0)
      QSKIP("Running as root: a read-only folder does not stop the save (the injected writer "
            "covers the failure).");
    buildThreePanels();
    QVERIFY(save(m_path));
    QVERIFY(reload());
    StoryBoard *sb = fixture::current();
    auto *front = new Panel(nullptr, true);
    sb->getScene(0)->insertPanel(front, 0);
    Layer *edited = sb->getScene(0)->getPanel(2)->getSketch()->getLayer(1);
    paint(edited, QRect(0, 0, 3, 3), Qt::magenta);
    edited->setStatus(Layer::Modified);
    sb->update();
    handle()->setModified(true);

    const QString target = how == "writer as" ? file("Other.plv") : m_path;
    const QList<Layer *> layers = Layer::liveLayers();
    const QList<StateOf> states = statesOf(layers);
    const auto sums = folderSums(m_folder);
    const auto top = folderSums(m_dir->path());
    const QByteArray document = bytesOf(m_path);

    std::unique_ptr<StepLog> steps;
    if (how.startsWith("writer") || how == "rename") steps = std::make_unique<StepLog>();
    if (how.startsWith("writer")) {
      steps->failStep = FileOps::Step::Write;
      steps->failSuffix = ".png.new";
      steps->failAt = 2;
      steps->reason = "disk full";
    }
    if (how == "rename") {
      steps->failStep = FileOps::Step::Rename;
      steps->failAt = 3;
      steps->reason = "rename refused";
    }
    if (how == "document") QVERIFY(QDir().mkpath(file("Other.plv")));
    if (how == "read-only")
      QVERIFY(QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner));
    const QString path = how == "document" ? file("Other.plv") : target;
    m_messages.clear();
    QVERIFY(!save(path));
    if (how == "read-only")
      QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith("Cannot write file ") && m_messages[0].endsWith("."),
             qPrintable(m_messages[0]));
    if (how.startsWith("writer")) QVERIFY(m_messages[0].contains(":\ndisk full."));
    if (how == "rename") QVERIFY(m_messages[0].contains(":\nrename refused."));
    if (how == "document") QVERIFY(m_messages[0].startsWith("Cannot write file " + path + ":\n"));
    QVERIFY(handle()->isModified());
    QCOMPARE(bytesOf(m_path), document);
    QCOMPARE(folderSums(m_folder), sums);
    // A backup made before the failure holds the document as it still is.
    auto nowTop = folderSums(m_dir->path());
    if (nowTop.contains("Story.bak")) QCOMPARE(bytesOf(file("Story.bak")), document);
    nowTop.remove("Story.bak");
    QCOMPARE(nowTop, top);
    QVERIFY(!QFileInfo::exists(file("Other")));
    QVERIFY(statesOf(layers) == states);
    QCOMPARE(m_ctl->currentFile(), m_path);

    steps.reset();
    QVERIFY(save(m_path));
    QVERIFY(!handle()->isModified());
    QCOMPARE(names(m_folder).size(), 7);
    QCOMPARE(decodeWithStb(edited->getSavedImagePath()).pixelColor(1, 1), QColor(Qt::magenta));
    QCOMPARE(sumOf(m_folder + "/Story_1_2_2.png"), sums.value("Story_1_1_2.png"));
    QCOMPARE(sumOf(m_folder + "/Story_1_4_2.png"), sums.value("Story_1_3_2.png"));
  }

  // Layers held only by an undo record keep their pictures when a save gives their names to
  // others, and are written again once the undo brings them back.
  void undoRecordsKeepTheirPictures() {
    buildThreePanels();
    fixture::addScene(m_sb, {4});
    addDrawnLayer(m_sb->getScene(1)->getPanel(0), Qt::darkGreen, 4);
    m_sb->update();
    QVERIFY(save(m_path));
    const QList<QImage> pixels = pixelsOf(m_sb);
    QVERIFY(reload());
    StoryBoard *sb = fixture::current();
    const auto sums = folderSums(m_folder);
    Layer *firstBackground = sb->getScene(0)->getPanel(0)->getSketch()->getLayer(0);

    PanelCmd::deleteScene(0);
    QCOMPARE(sb->getSceneCount(), 1);
    QVERIFY(save(m_path));
    // The second scene's pictures took the first scene's names.
    QCOMPARE(sumOf(m_folder + "/Story_1_1_2.png"), sums.value("Story_2_1_2.png"));
    QCOMPARE(firstBackground->getStatus(), Layer::Modified);
    QVERIFY(firstBackground->getSavedImagePath().isEmpty());

    m_stack->undo();
    QCOMPARE(sb->getSceneCount(), 2);
    QCOMPARE(pixelsOf(sb), pixels);
    QVERIFY(save(m_path));
    QCOMPARE(folderSums(m_folder), sums);
  }

  // What an undo brings back after a save under a new name is saved whole by the next save, also
  // once the folder of the name saved before is gone: a deleted panel, a deleted layer, two
  // deleted clips. The pictures are not read in between, as when only thumbnails show them.
  void undoAfterSaveAsIsSaved_data() {
    QTest::addColumn<QString>("deleted");
    QTest::newRow("a panel") << "panel";
    QTest::newRow("a layer") << "layer";
    QTest::newRow("two clips") << "clips";
  }
  void undoAfterSaveAsIsSaved() {
    QFETCH(QString, deleted);
    fixture::TimeLineScope scope(24);
    m_sb = fixture::current();
    handle()->setCanvasSize(QSize(64, 48));
    buildThreePanels();
    const QString sound = file("voice.wav");
    QVERIFY(QFile::copy(fixture::soundFile("sine440-22050-mono16.wav"), sound));
    AudioStrip *strip = scope.timeLine()->addAudioStrip(QStringLiteral("T"), true, true, 1);
    QVERIFY(strip->insertSoundSequence(0, sound, 0, 0));
    QVERIFY(strip->insertSoundSequence(40, sound, 2, 1));
    QVERIFY(save(m_path));
    const QList<QImage> pixels = pixelsOf(m_sb);
    QVERIFY(reload());
    StoryBoard *sb = fixture::current();
    const auto everything = [](StoryBoard *b) { return fixture::dump(b) + fixture::dumpSounds(b); };
    const QStringList shown = everything(sb);

    if (deleted == "panel") {
      PanelCmd::deletePanel({0, 2});
    } else if (deleted == "layer") {
      PanelCmd::deleteLayer(sb->getScene(0)->getPanel(1), 1);
    } else {
      AudioTrack *track = sb->getAudioTrack(0);
      SoundCmd::deleteSound(track, track->getSoundSequence(1));
      SoundCmd::deleteSound(track, track->getSoundSequence(0));
    }
    QVERIFY(everything(sb) != shown);
    QVERIFY(QDir().mkpath(file("B")));
    m_path = file("B/New.plv");
    QVERIFY(save(m_path));
    while (scope.stack()->canUndo())
      scope.stack()->undo();
    QCOMPARE(everything(sb), shown);
    QVERIFY(QDir(m_folder).removeRecursively());
    QVERIFY(QFile::remove(file("Story.plv")) && QFile::remove(sound));
    m_messages.clear();
    QVERIFY(save(m_path));
    QCOMPARE(m_messages, QStringList());

    QVERIFY(reload());
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(everything(fixture::current()), shown);
    QCOMPARE(pixelsOf(fixture::current()), pixels);
    // The copies kept for what the history could bring back went to the pictures' own names.
    QCOMPARE(names(file("B/New")).filter(QStringLiteral(".kept")), QStringList());
  }

  // A save keeps copies of the pictures this storyboard's history or clipboard can bring back,
  // and of no other: a layer of a storyboard read before, still held somewhere, is left out of
  // the new folder and left as it was. A copy that cannot be made says what it is.
  void keptCopiesAreThisStoryboardsOwn_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("another storyboard's layer held") << "other";
    QTest::newRow("a copy that cannot be made") << "cannot";
  }
  void keptCopiesAreThisStoryboardsOwn() {
    QFETCH(QString, how);
    buildThreePanels();
    QVERIFY(save(m_path));
    QVERIFY(reload());
    if (how == "other") {
      const QString picture = QDir::toNativeSeparators(m_folder + "/Story_1_2_2.png");
      const TSmartPointerT<Layer> held(
          fixture::current()->getScene(0)->getPanel(1)->getSketch()->getLayer(1));
      QCOMPARE(QDir::toNativeSeparators(held->getPath().getQString()), picture);
      QVERIFY(QDir().mkpath(file("Y")) && QDir().mkpath(file("New")));
      const QString other = fixture::copyDocument(
          QStringLiteral(PLOTVANE_TEST_DATA "/documents/Story.plv"), file("Y"));
      QVERIFY(m_ctl->loadFile(other));
      m_messages.clear();
      QVERIFY(save(file("New/Story.plv")));
      QCOMPARE(m_messages, QStringList());
      QCOMPARE(names(file("New/Story")), QStringList({"Story_1_1_1.png", "voice.wav"}));
      QCOMPARE(QDir::toNativeSeparators(held->getPath().getQString()), picture);
      return;
    }
    PanelCmd::deletePanel({0, 1});
    QVERIFY(QDir().mkpath(file("B")));
    const FileOps::StepHook previous =
        FileOps::setStepHook([](FileOps::Step step, const QString &path, QString *error) {
          if (step != FileOps::Step::Link || !path.contains(".kept")) return true;
          *error = QStringLiteral("No space left on device");
          return false;
        });
    const auto restore = qScopeGuard([&] { FileOps::setStepHook(previous); });
    m_messages.clear();
    QVERIFY(!save(file("B/New.plv")));
    QCOMPARE(m_messages.size(), 1);
    // One of the deleted panel's pictures, whichever the save came to first.
    const QRegularExpression told(
        "A copy of " + QRegularExpression::escape(QDir::toNativeSeparators(m_folder + "/")) +
        "Story_1_2_[12]\\.png, a picture that Undo can bring back, cannot be kept in the "
        "storyboard's folder: No space left on device");
    QVERIFY2(told.match(m_messages[0]).hasMatch(), qPrintable(m_messages[0]));
  }

  // A picture or sound the document needs that has gone since it was read is a loss the save
  // reports as a failure, naming it; everything else is written, and the picture is named again
  // as it was. A picture already missing when the document was read (and named then) is named
  // again without a word.
  void lostFilesFailTheSave_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("picture gone, same name") << "picture";
    QTest::newRow("picture gone, new name") << "picture as";
    QTest::newRow("sound with neither samples nor a name") << "sound";
    QTest::newRow("picture missing when read: saved") << "missing";
  }
  void lostFilesFailTheSave() {
    QFETCH(QString, how);
    fixture::TimeLineScope scope(24);
    m_sb = fixture::current();
    handle()->setCanvasSize(QSize(64, 48));
    buildThreePanels();
    if (how == "sound") {
      // A clip without sound is named as it was read; with no name there is nothing to name.
      AudioStrip *strip = scope.timeLine()->addAudioStrip(QStringLiteral("T"), true, true, 1);
      strip->getTrack()->putSoundSequence(fixture::missingClip(QString(), 3));
    }
    const QString picture = m_folder + "/Story_1_2_2.png";
    if (how != "sound") {
      QVERIFY(save(m_path));
      if (how == "missing") QVERIFY(QFile::remove(picture));
      QVERIFY(reload());
      QCOMPARE(m_messages.size(), how == "missing" ? 1 : 0);
      if (how.startsWith("picture")) QVERIFY(QFile::remove(picture));
      handle()->setModified(true);
    }
    const auto top = folderSums(m_dir->path());
    const QStringList folder = tree(m_folder);
    const QString target = how.endsWith(" as") ? file("Other.plv") : m_path;
    m_messages.clear();
    const bool saved = save(target);
    if (how == "missing") {
      QVERIFY(saved);
      QCOMPARE(m_messages, QStringList());
      QVERIFY(reload());
      QCOMPARE(m_messages.size(), 1);
      QVERIFY(m_messages[0].contains(QDir::toNativeSeparators(picture)));
      return;
    }
    const QString lost =
        how == "sound" ? QString("the clip at frame 3") : QDir::toNativeSeparators(picture);
    const QString what = how == "sound" ? "sounds" : "pictures";
    QVERIFY(!saved);
    QCOMPARE(m_messages,
             QStringList("Cannot write file " + QDir::toNativeSeparators(target) + ":\nThese " +
                         what + " of the storyboard are missing, so they cannot be saved:\n" +
                         lost + "."));
    QVERIFY(handle()->isModified());
    // Everything else is written: the other panels' pictures are all there on reopening, and
    // the lost picture is named again (told of at the read), so it shows if its file comes back.
    const QString base = QFileInfo(target).completeBaseName();
    for (int p = 1; p <= 3; ++p)
      for (int l = 1; l <= 2; ++l) {
        const QString name = file(base + QStringLiteral("/%1_1_%2_%3.png").arg(base).arg(p).arg(l));
        QCOMPARE(QFileInfo(name).isFile(), how == "sound" || p != 2 || l != 2);
      }
    // A lost picture is told of once, and named without a word by the next save; a clip is
    // shown but left out of every save, so every save tells of it.
    const QStringList told = m_messages;
    m_messages.clear();
    QCOMPARE(save(target), how != "sound");
    QCOMPARE(m_messages, how == "sound" ? told : QStringList());
    m_path = target;
    m_messages.clear();
    QVERIFY(reload());
    QCOMPARE(m_messages.size(), how == "sound" ? 0 : 1);
    QCOMPARE(fixture::current()->getPanelCount(), 3);
  }

  // A clip whose sound file is missing, or holds no sound, when the document is opened is told
  // of then and kept as it was read: the saves write it back without a word, so that once the
  // file is back (in the folder of the document saved) the next open finds the clip on its
  // track, in its place, with its trims, and a clip whose file is there plays as before.
  void missingSoundIsKept_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("missing, saved") << "missing";
    QTest::newRow("missing, saved as") << "missing as";
    QTest::newRow("no sound in the file, saved") << "unreadable";
    QTest::newRow("back before a save as: copied") << "back as";
  }
  void missingSoundIsKept() {
    QFETCH(QString, how);
    fixture::TimeLineScope scope(24);
    m_sb = fixture::current();
    const QString voice = file("voice.wav"), music = file("music.wav");
    QVERIFY(QFile::copy(fixture::soundFile("sine440-22050-mono16.wav"), voice));
    QVERIFY(QFile::copy(fixture::soundFile("mix-a-44100.wav"), music));
    QVERIFY(scope.timeLine()
                ->addAudioStrip("Music", true, true, 1)
                ->insertSoundSequence(0, music, 0, 0));
    AudioStrip *strip = scope.timeLine()->addAudioStrip("Voice", false, true, 0.25);
    QVERIFY(strip->insertSoundSequence(40, voice, 2, 1));
    QVERIFY(strip->insertSoundSequence(200, music, 0, 3));
    QVERIFY(save(m_path));
    const auto everything = [](StoryBoard *b) { return fixture::dump(b) + fixture::dumpSounds(b); };
    const QStringList stored = everything(m_sb);

    const QString companion = m_folder + "/voice.wav", away = file("away.wav");
    QVERIFY(QFile::rename(companion, away));
    if (how == "unreadable") QVERIFY(FileOps::writeFile(companion, "no sound", nullptr));
    QVERIFY(reload());
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].contains("voice.wav"), qPrintable(m_messages[0]));
    // One clip of the track without sound, in its place among the others.
    const AudioTrack *read = fixture::current()->getAudioTrack(1);
    QCOMPARE(read->getSoundSequenceCount(), 2);
    QVERIFY(!read->getSoundSequence(0)->hasSound());
    QCOMPARE(read->getSoundSequence(0)->firstFrame(), 42);
    QVERIFY(read->getSoundSequence(1)->hasSound());
    if (how == "back as") QVERIFY(QFile::copy(away, companion));

    const QString target = how.endsWith(" as") ? file("Other.plv") : m_path;
    m_messages.clear();
    QVERIFY(save(target));
    QCOMPARE(m_messages, QStringList());
    const QString back = QFileInfo(target).completeBaseName();
    if (how != "back as") {
      QFile::remove(file(back + "/voice.wav"));
      QVERIFY(QFile::copy(away, file(back + "/voice.wav")));
    }
    m_path = target;
    QVERIFY(reload());
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(everything(fixture::current()), stored);
  }

  // A clip whose sound file is missing is a clip of its track: an edit that takes it away is
  // saved without it, and Undo gives it back to be saved as it was read (the document the same
  // bytes as before the edit).
  void missingSoundEditsAreSaved_data() {
    QTest::addColumn<QString>("edit");
    QTest::newRow("deleted") << "delete";
    QTest::newRow("cut") << "cut";
    QTest::newRow("track cleared") << "clear";
    QTest::newRow("moved onto by another clip") << "covered";
    QTest::newRow("moved") << "move";
  }
  void missingSoundEditsAreSaved() {
    QFETCH(QString, edit);
    fixture::TimeLineScope scope(24);
    m_sb = fixture::current();
    const QString voice = file("voice.wav"), music = file("music.wav");
    QVERIFY(QFile::copy(fixture::soundFile("sine440-22050-mono16.wav"), voice));
    QVERIFY(QFile::copy(fixture::soundFile("mix-a-44100.wav"), music));
    AudioStrip *strip = scope.timeLine()->addAudioStrip("Voice", true, true, 1);
    QVERIFY(strip->insertSoundSequence(40, voice, 2, 1));
    QVERIFY(strip->insertSoundSequence(100, music, 0, 3));
    QVERIFY(save(m_path));
    QVERIFY(QFile::remove(m_folder + "/voice.wav"));
    QVERIFY(reload());
    const QByteArray read = bytesOf(m_path);
    QVERIFY(read.contains("<fileName>voice.wav</fileName>"));
    AudioTrack *track = fixture::current()->getAudioTrack(0);
    SoundSequence *missing = track->getSoundSequence(0);
    QVERIFY(!missing->hasSound());
    SoundSelection *selection = scope.timeLine()->getSoundSelection();
    selection->select({missing}, true);
    if (edit == "delete") {
      selection->doDelete();
    } else if (edit == "cut") {
      selection->doCut();
    } else if (edit == "clear") {
      SoundCmd::clearAudioTrack(track);
    } else if (edit == "covered") {
      SoundCmd::moveSound(track, track->getSoundSequence(1), 44 - 100);
    } else {
      SoundCmd::moveSound(track, missing, 10);
    }
    QVERIFY(save(m_path));
    // The missing clip's start frame and trims as saved, if it is there.
    const QRegularExpression stored("<startFrame>(\\d+)</startFrame>\\s*<fileName>voice.wav<"
                                    "/fileName>\\s*<startOffset>(\\d+)</startOffset>\\s*"
                                    "<endOffset>(\\d+)</endOffset>");
    const QRegularExpressionMatch match = stored.match(QString::fromUtf8(bytesOf(m_path)));
    if (edit == "move")
      QCOMPARE(match.capturedTexts().mid(1), QStringList({"50", "2", "1"}));
    else
      QVERIFY(!match.hasMatch());
    QUndoStack *stack = TApp::instance()->undoStack();
    QVERIFY(stack->canUndo());
    while (stack->canUndo())
      stack->undo();
    QVERIFY(save(m_path));
    QCOMPARE(bytesOf(m_path), read);
    QCOMPARE(m_messages.size(), 1); // the read's, once
  }

  // Another sound of the name of a missing clip's file, put on a track while it is missing, is
  // stored under a name of its own: neither clip takes the other's sound once the file is back.
  // The name stays held while the missing clip is deleted, since Undo can give it back.
  void missingSoundKeepsItsName_data() {
    QTest::addColumn<bool>("deleted");
    QTest::newRow("missing clip on its track") << false;
    QTest::newRow("missing clip deleted, then undone") << true;
  }
  void missingSoundKeepsItsName() {
    QFETCH(bool, deleted);
    fixture::TimeLineScope scope(24);
    m_sb = fixture::current();
    QVERIFY(QDir().mkpath(file("b")));
    QVERIFY(QFile::copy(fixture::soundFile("sine440-22050-mono16.wav"), file("voice.wav")));
    QVERIFY(QFile::copy(fixture::soundFile("sine440-8000-float.wav"), file("b/voice.wav")));
    AudioStrip *strip = scope.timeLine()->addAudioStrip("T", true, true, 1);
    QVERIFY(strip->insertSoundSequence(0, file("voice.wav"), 0, 0));
    QVERIFY(save(m_path));
    const QStringList own = fixture::dumpSounds(m_sb);
    QVERIFY(QFile::rename(m_folder + "/voice.wav", file("away.wav")));
    QVERIFY(reload());
    AudioTrack *track = fixture::current()->getAudioTrack(0);
    if (deleted) SoundCmd::deleteSound(track, track->getSoundSequence(0));
    scope.timeLine()->getAudioStrip(0)->insertSoundSequence(100, file("b/voice.wav"), 0, 0);
    QVERIFY(save(m_path));
    QCOMPARE(names(m_folder), QStringList{"voice_2.wav"});
    if (deleted) {
      TApp::instance()->undoStack()->undo();
      TApp::instance()->undoStack()->undo();
      scope.timeLine()->getAudioStrip(0)->insertSoundSequence(100, file("b/voice.wav"), 0, 0);
      QVERIFY(save(m_path));
    }
    QVERIFY(QFile::rename(file("away.wav"), m_folder + "/voice.wav"));
    m_messages.clear();
    QVERIFY(reload());
    QCOMPARE(m_messages, QStringList());
    const QStringList sounds = fixture::dumpSounds(fixture::current());
    QCOMPARE(sounds.size(), 2);
    QCOMPARE(sounds[0], own.value(0));
    QVERIFY(sounds[1] != sounds[0]);
  }

  // Two audio files of one name are both kept; the same file is copied once.
  void audioFilesOfTheSameName() {
    fixture::TimeLineScope scope(24);
    m_sb = fixture::current();
    QVERIFY(QDir().mkpath(file("a")) && QDir().mkpath(file("b")));
    QVERIFY(QFile::copy(fixture::soundFile("sine440-22050-mono16.wav"), file("a/voice.wav")));
    QVERIFY(QFile::copy(fixture::soundFile("sine440-8000-float.wav"), file("b/voice.wav")));
    AudioStrip *strip = scope.timeLine()->addAudioStrip(QStringLiteral("T"), true, true, 1);
    QVERIFY(strip->insertSoundSequence(0, file("a/voice.wav"), 0, 0));
    QVERIFY(strip->insertSoundSequence(100, file("b/voice.wav"), 0, 0));
    QVERIFY(strip->insertSoundSequence(200, file("a/voice.wav"), 0, 0));
    QVERIFY(save(m_path));
    QCOMPARE(names(m_folder), (QStringList{"voice.wav", "voice_2.wav"}));
    QCOMPARE(bytesOf(m_folder + "/voice.wav"), bytesOf(file("a/voice.wav")));
    QCOMPARE(bytesOf(m_folder + "/voice_2.wav"), bytesOf(file("b/voice.wav")));
    const QByteArray doc = bytesOf(m_path);
    QCOMPARE(doc.count("<fileName>voice.wav</fileName>"), 2);
    QCOMPARE(doc.count("<fileName>voice_2.wav</fileName>"), 1);
    QVERIFY(save(m_path));
    QCOMPARE(names(m_folder), (QStringList{"voice.wav", "voice_2.wav"}));
    QCOMPARE(bytesOf(m_path), doc);
    scope.stack()->clear();
  }

  // Audio file names the document cannot store as they are (a tab, a control character, a
  // character XML cannot hold) are copied under a cleaned name the document stores exactly.
  void audioFileNamesAreStoredExactly() {
    fixture::TimeLineScope scope(24);
    m_sb = fixture::current();
    const QString tabbed = file(QStringLiteral("voi\tce.wav"));
    const QString control = file(QStringLiteral("\x01\x02.wav"));
    const QString noncharacter =
        file(QStringLiteral("hum") + QChar(0xffff) + QStringLiteral(".wav"));
    for (const QString &name : {tabbed, control, noncharacter})
      QVERIFY(QFile::copy(fixture::soundFile("sine440-22050-mono16.wav"), name));
    AudioStrip *strip = scope.timeLine()->addAudioStrip(QStringLiteral("T"), true, true, 1);
    QVERIFY(strip->insertSoundSequence(0, tabbed, 0, 0));
    QVERIFY(strip->insertSoundSequence(100, control, 0, 0));
    QVERIFY(strip->insertSoundSequence(200, noncharacter, 0, 0));
    QVERIFY(save(m_path));
    QCOMPARE(names(m_folder), (QStringList{"audio.wav", "hum.wav", "voice.wav"}));
    const QByteArray doc = bytesOf(m_path);
    for (const char *stored : {"<fileName>voice.wav</fileName>", "<fileName>audio.wav</fileName>",
                               "<fileName>hum.wav</fileName>"})
      QCOMPARE(doc.count(stored), 1);
    scope.stack()->clear();
  }

  // "Story.plv" and "Story.v2.plv" keep their pictures in one folder. Opening and saving without
  // replacing any of the other's pictures goes on unasked; a save that would replace some asks,
  // and No leaves everything as it was.
  void sharedFolderAsksFirst() {
    buildThreePanels();
    QVERIFY(save(m_path));
    const QString v2 = file("Story.v2.plv");
    QVERIFY(save(v2));
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(PlvDocument::documentsSharingFolder(v2), QStringList{m_path});
    QCOMPARE(PlvDocument::documentsSharingFolder(m_path), QStringList{v2});
    QVERIFY(PlvDocument::picturesOf(m_path).contains(m_folder + "/Story_1_2_2.png"));

    Layer *edited = m_sb->getScene(0)->getPanel(1)->getSketch()->getLayer(1);
    paint(edited, QRect(0, 0, 2, 2), Qt::black);
    edited->setStatus(Layer::Modified);
    handle()->setModified(true);
    const auto sums = folderSums(m_folder);
    const QByteArray document = bytesOf(v2);
    m_answer = 2; // No
    QVERIFY(!save(v2));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].contains("Story.plv"));
    // What Yes costs the other document is said plainly.
    QVERIFY(m_messages[0].contains("if you answer Yes, Story.plv will lose those pictures or show "
                                   "other pictures in their place."));
    QVERIFY(m_messages[0].endsWith("Save anyway?"));
    QVERIFY(handle()->isModified());
    QCOMPARE(folderSums(m_folder), sums);
    QCOMPARE(bytesOf(v2), document);
    QCOMPARE(edited->getStatus(), Layer::Modified);

    m_answer = 1; // Yes
    QVERIFY(save(v2));
    QCOMPARE(m_messages.size(), 2);
    QVERIFY(sumOf(m_folder + "/Story_1_2_2.png") != sums.value("Story_1_2_2.png"));

    // Backups, other base names and files that are no storyboards do not share the folder.
    QVERIFY(QFile::copy(m_path, file("Storyboard.plv")));
    QVERIFY(QFile::copy(m_path, file("Story.v3.bak")));
    QFile notes(file("Story.notes.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("Storyboard notes");
    notes.close();
    QCOMPARE(PlvDocument::documentsSharingFolder(v2), QStringList{m_path});
  }

  // Opening: a file that cannot be read changes nothing; a good one becomes current with its
  // first panel; one that is no well-formed document is refused and changes nothing either.
  void loadingDocuments() {
    buildThreePanels();
    QVERIFY(save(m_path));
    StoryBoard *before = fixture::current();
    QVERIFY(!m_ctl->loadFile(file("none.plv")));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].startsWith("Cannot read file " + file("none.plv") + ":\n"));
    QCOMPARE(fixture::current(), before);
    QCOMPARE(m_ctl->currentFile(), m_path);

    m_stack->push(new QUndoCommand(QStringLiteral("edit")));
    QSignalSpy titles(m_ctl.get(), &DocumentController::currentFileChanged);
    QVERIFY(reload());
    StoryBoard *read = fixture::current();
    QVERIFY(read != before);
    QCOMPARE(read->getPanelCount(), 3);
    QCOMPARE(TApp::instance()->getPanelHandle()->getPanel(), read->getPanel(0));
    QCOMPARE(m_stack->count(), 0);
    QVERIFY(!handle()->isModified());
    QCOMPARE(titles.size(), 1);
    QCOMPARE(titles[0][0].toString(), m_path);
    QCOMPARE(TApp::instance()->getStoryBoardPath(), m_dir->path());

    QFile broken(file("Broken.plv"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("<?xml version=\"1.0\"?><Storyboard version=\"3.4P\"><Scene>");
    broken.close();
    m_messages.clear();
    QVERIFY(!m_ctl->loadFile(file("Broken.plv")));
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(fixture::current(), read);
    QCOMPARE(read->getPanelCount(), 3);
    QCOMPARE(m_ctl->currentFile(), m_path);
    QCOMPARE(titles.size(), 1);
    QVERIFY(!handle()->isModified());
    QCOMPARE(RecentFiles::read(QStringLiteral("recentFileList")), QStringList{m_path});
  }

  // Any one step of the save failing (a write, flush, sync, close, link, rename or remove): the
  // save says so, keeps the modified flag and leaves every file as it was; only a step of the
  // cleaning after the save is made may fail without taking the save back. A fresh open shows
  // the old storyboard or the new one in full.
  void failureAtEveryStep() {
    const Sweep sweep = prepareSweep();
    QVERIFY(sweep.steps > 30);
    QVERIFY(sweep.oldState != sweep.newState);
    for (int k = 1; k <= sweep.steps; ++k) {
      const QString run = file(QStringLiteral("fail%1").arg(k));
      QVERIFY(copyFolder(sweep.before, run));
      useFolder(run);
      QVERIFY(reload());
      const QStringList files = tree(run);
      editForSweep();
      m_messages.clear();
      bool saved = false;
      {
        StepLog log;
        log.failAt = k;
        saved = save(m_path);
      }
      const QString where = QStringLiteral("step %1 of %2").arg(k).arg(sweep.steps);
      if (!saved) {
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith("Cannot write file ") &&
                     m_messages[0].endsWith(":\ninjected."),
                 qPrintable(where + ": " + m_messages[0]));
        QVERIFY2(handle()->isModified(), qPrintable(where));
        QStringList now = tree(run);
        // The backup is made before the save proper, as the document then was.
        now.removeIf([](const QString &e) { return e.startsWith("Story.bak "); });
        QVERIFY2(now == files, qPrintable(where));
      }
      QVERIFY2(opened() == (saved ? sweep.newState : sweep.oldState), qPrintable(where));
      QDir(run).removeRecursively();
    }
  }

  // The process killed at every step of the save, in a child process: the next open shows the
  // old storyboard or the new one in full, pixels included, and nothing of the save remains.
  void abortAtEveryStep() {
    const Sweep sweep = prepareSweep();
    QVERIFY(sweep.steps > 30);
    QStringList outcomes;
    for (int k = 1; k <= sweep.steps; ++k) {
      const QString run = file(QStringLiteral("abort%1").arg(k));
      QVERIFY(copyFolder(sweep.before, run));
      QProcess child;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("PLOTVANE_SAVE_FOLDER", run);
      env.insert("PLOTVANE_SAVE_ABORT_AT", QString::number(k));
      child.setProcessEnvironment(env);
      child.start(QCoreApplication::applicationFilePath(), plotvaneTestCaseArguments()
                                                               << "abortedSave");
      QVERIFY(child.waitForFinished(60000));
      const QString where = QStringLiteral("abort at step %1 of %2").arg(k).arg(sweep.steps);
      QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 86,
               qPrintable(where + ": " + child.readAllStandardOutput()));
      useFolder(run);
      const QStringList state = opened();
      QVERIFY2(state == sweep.oldState || state == sweep.newState, qPrintable(where));
      outcomes << (state == sweep.oldState ? "old" : "new");
      for (const QString &e : tree(run))
        QVERIFY2(!e.contains("/.") && !e.startsWith(".") && !e.contains(".saving"),
                 qPrintable(where + ": " + e));
      // The backup is there whole, or not at all.
      if (QFileInfo::exists(run + "/Story.bak"))
        QVERIFY2(bytesOf(run + "/Story.bak") == bytesOf(sweep.before + "/Story.plv"),
                 qPrintable(where));
      QDir(run).removeRecursively();
    }
    QVERIFY(outcomes.contains("old") && outcomes.contains("new"));
  }

  // Run by abortAtEveryStep in a child process: the edited save, stopped dead at one step.
  void abortedSave() {
    const QString folder = qEnvironmentVariable("PLOTVANE_SAVE_FOLDER");
    const int abortAt = qEnvironmentVariableIntValue("PLOTVANE_SAVE_ABORT_AT");
    if (folder.isEmpty() || abortAt <= 0) QSKIP("Runs only as the child of abortAtEveryStep.");
    useFolder(folder);
    QVERIFY(reload());
    editForSweep();
    std::atomic<int> steps{0};
    FileOps::setStepHook([&](FileOps::Step, const QString &, QString *) {
      if (++steps == abortAt) ::_exit(86);
      return true;
    });
    save(m_path);
    ::_exit(86);
  }

  // A real full file system: a small tmpfs filled up to a little room, then the save of
  // pictures that need more. It fails with the system's reason and leaves the previous document
  // and pictures readable, or it succeeds and everything reads back.
  void fullFileSystem() {
    if (geteuid() != 0)
      QSKIP("Mounting a small file system needs root; the full disk is covered by the injected "
            "failures only.");
    const QString mountPoint = file("small");
    QVERIFY(QDir().mkpath(mountPoint));
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=512k", "tmpfs", mountPoint}) != 0)
      QSKIP("A small tmpfs cannot be mounted here; the full disk is covered by the injected "
            "failures only.");
    const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {"-l", mountPoint}); });
    handle()->setCanvasSize(QSize(96, 64));
    handle()->setCameraSize(QSize(96, 64));
    Scene *scene = fixture::addScene(m_sb, {5, 5, 5, 5});
    m_sb->update();
    const auto noise = [](Layer *layer, quint32 seed) {
      QImage image = layer->getImage();
      QRandomGenerator rng(seed);
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          image.setPixel(x, y, 0xff000000u | rng.bounded(0x1000000u));
      layer->setStatus(Layer::Modified);
    };
    for (int p = 0; p < 4; ++p)
      noise(scene->getPanel(p)->getSketch()->getLayer(0), quint32(p + 1));
    const QString template_ = file("template");
    QVERIFY(QDir().mkpath(template_));
    useFolder(template_);
    QVERIFY(save(m_path));

    bool failed = false, succeeded = false;
    for (const int room : {0, 4096, 16384, 40000, 65536, 100000, 200000, 300000}) {
      const QString where = QStringLiteral("%1 bytes free").arg(room);
      for (const QFileInfo &e :
           QDir(mountPoint).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        QVERIFY(e.isDir() ? QDir(e.filePath()).removeRecursively() : QFile::remove(e.filePath()));
      QVERIFY(copyFolder(template_, mountPoint));
      useFolder(mountPoint);
      QVERIFY(reload());
      const QStringList files = tree(mountPoint);
      const QStringList oldState = opened();
      StoryBoard *sb = fixture::current();
      for (int p = 0; p < 4; ++p)
        noise(sb->getScene(0)->getPanel(p)->getSketch()->getLayer(0), quint32(p + 10));
      handle()->setModified(true);
      // Fill the file system, then give back the room.
      {
        QFile ballast(mountPoint + "/ballast");
        QVERIFY(ballast.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (ballast.write(block) == block.size() && ballast.flush()) {
        }
        ballast.close();
        QVERIFY(ballast.resize(std::max<qint64>(0, ballast.size() - room)));
      }
      m_messages.clear();
      if (!save(m_path)) {
        failed = true;
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith("Cannot write file ") &&
                     m_messages[0].contains("No space left on device"),
                 qPrintable(where + ": " + m_messages[0]));
        QVERIFY(handle()->isModified());
        // The backup, made before the save proper when there was room, holds the document as
        // it still is.
        const auto extra = [](const QString &e) {
          return e.startsWith("ballast ") || e.startsWith("Story.bak ");
        };
        QStringList now = tree(mountPoint);
        now.removeIf(extra);
        QStringList was = files;
        was.removeIf(extra);
        if (QFileInfo::exists(mountPoint + "/Story.bak"))
          QCOMPARE(sumOf(mountPoint + "/Story.bak"), sumOf(m_path));
        QVERIFY2(now == was, qPrintable(where + ": " + now.join(", ")));
        QFile::remove(mountPoint + "/ballast");
        QVERIFY2(opened() == oldState, qPrintable(where));
      } else {
        succeeded = true;
        QVERIFY(m_messages.isEmpty());
        const QList<QImage> pixels = pixelsOf(fixture::current());
        QFile::remove(mountPoint + "/ballast");
        QVERIFY(reload());
        QCOMPARE(pixelsOf(fixture::current()), pixels);
      }
    }
    QVERIFY(failed);
    QVERIFY(succeeded);
  }

  // A picture missing from the folder is named in the notice after the load; the layer shows a
  // blank but no save writes that blank in its place, until the user draws on it.
  void missingPicturesAreListedAndKept() {
    buildThreePanels();
    QVERIFY(save(m_path));
    const QString lost = m_folder + "/Story_1_2_2.png";
    QVERIFY(QFile::remove(lost));
    QVERIFY(reload());
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0], "These pictures are missing:\n" + lost);
    StoryBoard *sb = fixture::current();
    Layer *layer = sb->getScene(0)->getPanel(1)->getSketch()->getLayer(1);
    QCOMPARE(layer->getImageCopy().pixelColor(3, 4).alpha(), 0);
    QCOMPARE(layer->getStatus(), Layer::NotLoaded);

    sb->getScene(0)->insertPanel(new Panel(nullptr, true), 0);
    sb->update();
    QVERIFY(save(m_path));
    QVERIFY(!QFileInfo::exists(m_folder + "/Story_1_3_2.png"));
    QVERIFY(bytesOf(m_path).contains("<pixmap>Story_1_3_2.png</pixmap>"));
    QVERIFY(save(file("Other.plv")));
    QVERIFY(!QFileInfo::exists(file("Other/Other_1_3_2.png")));
    QCOMPARE(names(file("Other")).size(), 6);

    paint(layer, QRect(0, 0, 2, 2), Qt::red);
    layer->setStatus(Layer::Modified);
    QVERIFY(save(file("Other.plv")));
    QCOMPARE(decodeWithStb(file("Other/Other_1_3_2.png")).pixelColor(1, 1), QColor(Qt::red));
  }
};

PLOTVANE_TEST_MAIN(TestDocumentSave)
#include "test_documentsave.moc"
