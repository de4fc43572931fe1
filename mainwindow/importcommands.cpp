#include "mainwindow/importcommands.h"

#include "app/panelhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "commands/layercmd.h"
#include "commands/panelcmd.h"
#include "commands/undo.h"
#include "export/exportcmd.h"
#include "export/finaldraftreader.h"
#include "exportdialogs/psdsettingspopup.h"
#include "mainwindow/documentcontroller.h"
#include "mainwindow/mainwindow.h"
#include "model/audiotrack.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"
#include "timeline/audiostrip.h"

#include "filedialogs.h"
#include "frontdialog.h"
#include "msgbox.h"
#include "texception.h"
#include "tpsdparser.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProgressDialog>
#include <QSignalBlocker>
#include <QUndoStack>

#include <memory>
#include <optional>

namespace {
StoryBoardHandle *handle() { return TApp::instance()->getStoryBoardHandle(); }

// Where the layers of a layered file go: the first picture placed on a panel replaces its
// current layer, every later one is a new layer.
class LayerTarget {
public:
  void retarget(Larkmere::Scene *scene) {
    m_panel = scene ? scene->getPanel(0) : nullptr;
    m_placed = 0;
  }
  void place(const QImage &image) {
    if (!m_panel || image.isNull()) return;
    const QPixmap fitted = adjustImportedImage(image, handle()->getCanvasSize(), true);
    if (m_placed++ == 0)
      Undo::push(new PanelCmd::UndoImportImage(m_panel->getSketch(), fitted.toImage()));
    else
      PanelCmd::addLayer(m_panel, QObject::tr("Layer"), fitted);
  }
  // A position that gives no picture still counts as the first placement.
  void skip() { ++m_placed; }

private:
  Larkmere::Panel *m_panel = nullptr;
  int m_placed = 0;
};

// The layer of the id, or a null image when the parser gives none; a damaged layer is named.
QImage loadLayer(TPSDParser &parser, int layerId, QStringList &failures) {
  TRasterImageP image;
  try {
    parser.load(image, layerId);
  } catch (const TImageException &e) {
    failures << cannotReadFileMessage(parser.getFilePath().getQString(), e.getMessage());
    return QImage();
  }
  return ExportCmd::rasterImageToImage(image);
}
} // namespace

QPixmap adjustImportedImage(const QImage &image, const QSize &size, bool fit) {
  const QImage scaled = fit ? StoryBoardHandle::fitToCanvas(image, size) : image;
  if (scaled.size() == size) return QPixmap::fromImage(scaled);
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.drawImage(int((size.width() - scaled.width()) * 0.5),
              int((size.height() - scaled.height()) * 0.5), scaled);
  return pixmap;
}

ImportCommands::ImportCommands(MainWindow *window, PsdSettingsPopup *psdSettings)
    : m_window(window), m_psdSettings(psdSettings) {}

QStringList ImportCommands::getImages(const QString &caption, const QString &filter) {
  TApp *app = TApp::instance();
  if (!handle()->getStoryBoard()) return {};
  const QStringList files = FileDialogs::getOpenFileNames(
      m_window, caption, TApp::startFolder(app->getImportImagesPath()), filter);
  if (!files.isEmpty()) app->setImportImagesPath(QFileInfo(files.first()).absolutePath());
  return files;
}

void ImportCommands::showFailures(const QStringList &failures) {
  if (failures.isEmpty()) return;
  MsgBox(LkWarning, failures.join(QStringLiteral("\n\n")));
}

void ImportCommands::importImagesAsPanel() {
  const QStringList files =
      getImages(QObject::tr("Import Image As Sketch"),
                QObject::tr("Images (*.png *.jpg *.jpeg *.psd *.bmp *.gif *.tif *.tiff)"));
  if (files.isEmpty()) return;
  QStringList failures;
  DocumentProgressDialog progress;
  progress.start(QObject::tr("Import Image As Sketch..."), int(files.size()));
  {
    // The step opens with the first change: an import that brings nothing in (every file
    // cancelled or unreadable) leaves no step and the storyboard unmodified.
    std::optional<Undo::MacroGuard> macro;
    const Change change = [&macro] {
      if (!macro) macro.emplace(QObject::tr("Import Image As Sketch"));
    };
    m_psdSettings->setApplyToAll(false);
    for (int i = 0; i < files.size(); ++i) {
      const QString &file = files[i];
      if (StoryBoardHandle::isLayeredFile(file))
        importLayeredFile(file, failures, change);
      else
        addScene(file, failures, change);
      progress.setValue(i + 1);
    }
  }
  showFailures(failures);
}

void ImportCommands::addScene(const QString &path, QStringList &failures, const Change &change) {
  QString why;
  const QImage image = handle()->sceneImage(path, &why);
  if (image.isNull()) {
    failures << cannotReadFileMessage(path, why);
    return;
  }
  change();
  handle()->addSceneWithImage(image);
}

bool ImportCommands::importLayeredFile(const QString &path, QStringList &failures,
                                       const Change &change) {
  if (!m_psdSettings->setPath(TFilePath(path))) {
    // Nothing of the previous file is imported in its place.
    failures << cannotReadFileMessage(path, m_psdSettings->errorString());
    return false;
  }
  if (!m_psdSettings->isApplyToAll() &&
      FrontDialog::exec(m_psdSettings, m_window) != QDialog::Accepted)
    return false;
  if (m_psdSettings->getMode() == PsdSettingsPopup::FLAT) {
    addScene(path, failures, change);
  } else {
    change();
    importPSDLayers(failures);
  }
  return true;
}

void ImportCommands::importPSDLayers(QStringList &failures) {
  Larkmere::StoryBoard *sb = handle()->getStoryBoard();
  const int count = m_psdSettings->getPsdLevelCount();
  if (!sb || count == 0) return;
  Larkmere::Panel *current = TApp::instance()->getPanelHandle()->getPanel();
  const int sceneIndex = current ? sb->getSceneIndex(current->getScene()) : -1;
  const int mode = m_psdSettings->getMode();
  try {
    // Entry path 0 lists every entry of this mode; each layer is loaded by its own id.
    TPSDParser parser(m_psdSettings->getPsdPath(0));
    LayerTarget target;
    if (mode == PsdSettingsPopup::LAYERS) {
      target.retarget(PanelCmd::createScene(sceneIndex + 1));
      for (int k = 0; k < count; ++k) {
        const QImage image = loadLayer(parser, parser.getLevelId(k), failures);
        image.isNull() ? target.skip() : target.place(image);
      }
    } else if (mode == PsdSettingsPopup::SCENES) {
      for (int k = 0; k < count; ++k) {
        target.retarget(PanelCmd::createScene(sceneIndex + k + 1));
        target.place(loadLayer(parser, parser.getLevelId(k), failures));
      }
    } else if (mode == PsdSettingsPopup::SCENES_WITH_GROUPS) {
      LayerTarget loose;
      loose.retarget(PanelCmd::createScene(sceneIndex + 1));
      int nextScene = 2;
      for (int n = 0; n < count; ++n) {
        const int id = parser.getLevelId(n);
        if (!m_psdSettings->isFolder(n)) {
          loose.place(loadLayer(parser, id, failures));
          continue;
        }
        target.retarget(PanelCmd::createScene(sceneIndex + nextScene++));
        for (int j = 0; j < parser.getFramesCount(id); ++j) {
          const QImage image = loadLayer(parser, parser.getFrameId(id, j), failures);
          image.isNull() ? target.skip() : target.place(image);
        }
      }
    }
  } catch (const TImageException &e) {
    failures << cannotReadFileMessage(m_psdSettings->getPath().getQString(), e.getMessage());
  }
}

void ImportCommands::importImagesAsLayer() {
  // Without a panel to put them on, no file is asked for.
  Larkmere::Panel *panel = TApp::instance()->getPanelHandle()->getPanel();
  if (!panel) return;
  const QStringList files =
      getImages(QObject::tr("Import Image As Layer"),
                QObject::tr("Images (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff)"));
  if (files.isEmpty()) return;
  QStringList failures;
  DocumentProgressDialog progress;
  progress.start(QObject::tr("Import Image As Layer..."), int(files.size()));
  {
    // As for sketches: the step opens with the first layer, so that an import of nothing but
    // unreadable files leaves no step and the storyboard unmodified.
    std::optional<Undo::MacroGuard> macro;
    for (int i = 0; i < files.size(); ++i) {
      QString why;
      const QImage image = handle()->importImage(files[i], &why);
      if (image.isNull()) {
        failures << cannotReadFileMessage(files[i], why);
      } else {
        if (!macro) macro.emplace(QObject::tr("Import Image As Layer"));
        PanelCmd::addLayer(panel, QObject::tr("Layer"),
                           adjustImportedImage(image, handle()->getCanvasSize(), false));
      }
      progress.setValue(i + 1);
    }
  }
  showFailures(failures);
}

void ImportCommands::importSound(AudioStrip *strip, int frame) {
  Larkmere::StoryBoard *sb = handle()->getStoryBoard();
  if (!strip || !sb) return;
  TApp *app = TApp::instance();
  const QString file = FileDialogs::getOpenFileName(m_window, QObject::tr("Import Sound"),
                                                    TApp::startFolder(app->getImportSoundPath()),
                                                    QObject::tr("Audio (*.wav *.aif *.aiff)"));
  if (file.isEmpty()) return;
  const QString name = QFileInfo(file).fileName();
  for (int t = 0; t < sb->getAudioTrackCount(); ++t) {
    if (!sb->getAudioTrack(t)->soundFilenameExist(name)) continue;
    // The name is an argument of the translated text, kept as it is whatever its script.
    MsgBox(LkWarning,
           QObject::tr("It is not possible to import the audio file \"%1\"\nbecause it has been "
                       "already imported before.\nIf you want to import it, rename it before.",
                       "WARNING")
               .arg(name));
    return;
  }
  app->setImportSoundPath(QFileInfo(file).absolutePath());
  strip->insertSoundSequence(frame, file, 0, 0);
}

void ImportCommands::importFinalDraft() {
  TApp *app = TApp::instance();
  if (!m_window->saveIfNeeded()) return;
  const QString path = FileDialogs::getOpenFileName(m_window, QObject::tr("Final Draft Script"),
                                                    TApp::startFolder(app->getStoryBoardPath()),
                                                    QObject::tr("Final Draft Documents (*.fdx)"));
  if (path.isEmpty()) return;
  // The screenplay is read whole before anything of the open storyboard is given up: a file
  // that cannot be read, breaks off or holds no screenplay leaves it, its file and its history
  // as they were.
  std::unique_ptr<Larkmere::StoryBoard> read = readScreenplay(path);
  if (!read) return;
  Larkmere::StoryBoard *sb = read.release();
  // The screenplay is a new storyboard: Save must ask for a name, never write the previous file.
  m_window->getDocumentController()->installStoryBoard(sb, QString());
  // What was read is work not yet saved. Its first panel is current, as after Open, so that the
  // panel commands act at once.
  handle()->setModified(true);
  app->getPanelHandle()->setPanel(sb->getPanel(0));
}

std::unique_ptr<Larkmere::StoryBoard> ImportCommands::readScreenplay(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    MsgBox(LkWarning, cannotReadFileMessage(path, file.errorString()));
    return nullptr;
  }
  auto sb = std::make_unique<Larkmere::StoryBoard>();
  while (sb->getCaptionCount() < 3)
    sb->addTextCaption(sb->getCaptionCount(), QString());
  sb->renameCaptionTitle(0, QObject::tr("Action"));
  sb->renameCaptionTitle(1, QObject::tr("Dialogue"));
  sb->renameCaptionTitle(2, QObject::tr("Transition And Shot"));

  FinalDraftReader reader(sb.get(), QFileInfo(file));
  bool ok;
  {
    // New panels take their captions and canvas from the storyboard read into, not the open one.
    const CurrentStoryBoardScope reading(sb.get());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QSignalBlocker blocker(m_window->getUndoStack());
    ok = reader.read(&file);
    QApplication::restoreOverrideCursor();
  }
  // A screenplay without a scene heading would leave a storyboard without a panel to work on.
  if (ok && reader.hasContent() && reader.hasScenes()) return sb;
  MsgBox(LkWarning, reader.message());
  return nullptr;
}
