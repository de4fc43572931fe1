/*
 * Collects a project name, a scene name and an optional reference project, sets up a Celvio
 * project from them and exports the chosen scenes into it. onExportClicked() checks the fields,
 * prepares the project in memory, and asks before going on with an existing one; only then does it
 * close the dialog and export. Whether a single scene may be replaced is asked later, through
 * askReplace(), which is handed to the export as a callback.
 */
#include "exportdialogs/exportcelviopopup.h"

#include "playback/soundmixer.h"

#include "app/progressdialogreporter.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "export/celvioexport.h"

#include "filedialogs.h"
#include "msgbox.h"
#include "tproject.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

QString warningText(const char *text) {
  return QCoreApplication::translate("ExportCelvioPopup", text, "WARNING");
}

QLineEdit *lineField(QWidget *parent) {
  auto *field = new QLineEdit(parent);
  field->setMaximumHeight(22);
  return field;
}

// The answers of the scene question, in the order of its buttons; closing the box is No.
CelvioReplace askReplace(const QString &path) {
  const QString text =
      warningText("Celvio scene %1 already exists.\nDo you want to replace it?").arg(path);
  // The answer is the button's number counted from 1. "No" is 3 and shares the default with any
  // other value, so an unexpected answer replaces nothing.
  switch (MsgBox(LkWarning, text,
                 {ExportCelvioPopup::tr("Yes"), ExportCelvioPopup::tr("Yes to All"),
                  ExportCelvioPopup::tr("No"), ExportCelvioPopup::tr("No to All")},
                 1)) {
  case 1: return CelvioReplace::Yes;
  case 2: return CelvioReplace::YesToAll;
  case 4: return CelvioReplace::NoToAll;
  default: return CelvioReplace::No;
  }
}

} // namespace

// Adds two rows to the common frame: the scene name, and the reference project with a button to
// browse for it. The field and the button share one row widget, because addWidget() takes a single
// widget for each label.
ExportCelvioPopup::ExportCelvioPopup(QFileSystemModel *model)
    : ExportPopupFrame(model, {tr("Export Celvio Project"), tr("Project Name:"), false, false,
                               QString(), nullptr}) {
  m_sceneName = lineField(this);
  addWidget(tr("Scene Name:"), m_sceneName);
  auto *row = new QWidget(this);
  row->setFixedHeight(22);
  auto *layout = new QHBoxLayout(row);
  layout->setSpacing(10);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setAlignment(Qt::AlignLeft);
  m_reference = lineField(row);
  auto *browse = new QToolButton(row);
  browse->setObjectName(QStringLiteral("cameraButton"));
  browse->setText(QStringLiteral("..."));
  browse->setMaximumHeight(22);
  browse->setMaximumWidth(40);
  connect(browse, &QToolButton::clicked, this, &ExportCelvioPopup::onBrowserProjectClicked);
  layout->addWidget(m_reference);
  layout->addWidget(browse);
  addWidget(tr("Reference Project:"), row);
}

// The reference is cleared so that one chosen for an earlier export does not slip into the next.
void ExportCelvioPopup::init() {
  initFrame(documentName());
  m_sceneName->setText(QStringLiteral("Scene"));
  m_reference->clear();
}

QString ExportCelvioPopup::rememberedFolder() const {
  return TApp::instance()->getLastCvoExportFolder();
}

void ExportCelvioPopup::setRememberedFolder(const QString &folder) {
  TApp::instance()->setLastCvoExportFolder(folder);
}

void ExportCelvioPopup::onBrowserProjectClicked() {
  const QString path = FileDialogs::getOpenFileName(
      this, tr("Load Celvio Project"), rememberedFolder(), tr("Celvio Project (*.xml)"));
  // A file that is not accepted as a reference project leaves the field as it was, without a
  // message.
  if (ExportCmd::isReferenceProject(path)) m_reference->setText(QFileInfo(path).absoluteFilePath());
}

void ExportCelvioPopup::onExportClicked() {
  // The folder is checked first and the names last. Each return before accept() leaves the dialog
  // open with its fields intact.
  const QString folder = checkedFolderPath();
  int from = 0, to = 0;
  const QString scene = m_sceneName->text(), project = nameField()->text();
  // The names become file and folder names in the chosen folder.
  if (folder.isEmpty() || !checkedSceneRange(&from, &to) || !isPlainName(scene) ||
      !isPlainName(project))
    return;
  const CelvioProjectPaths paths(folder, project, scene);
  // The smart pointer keeps the project until this function ends, while the calls below get only
  // the plain pointer.
  TProjectP celvio(new TProject);
  QString message;
  // Comes before the question about an existing project, so a setup that fails is told without the
  // user having confirmed anything.
  if (!ExportCmd::setUpCelvioProject(celvio.getPointer(), paths, m_reference->text(), &message)) {
    MsgBox(LkWarning, message);
    return;
  }
  // Asked only when the project file is there. Any answer but the first button stops the export,
  // so No and Cancel do the same here.
  if (QFileInfo::exists(paths.projectFile.getQString()) &&
      MsgBox(LkWarning,
             warningText("Celvio project %1 already exists.\nDo you want to continue?")
                 .arg(paths.projectFolder.getQName()),
             {tr("Yes"), tr("No"), tr("Cancel")}, 1) != 1)
    return;
  accept();
  TApp *app = TApp::instance();
  CelvioExportSettings settings;
  settings.includeObjects = app->getIncludeSymbols();
  // Each scene's sound: the storyboard's audio tracks, mixed as the timeline hears them.
  StoryBoardSoundMix mix;
  // The settings only point to the mix, so it has to stay alive until exportCelvioProject()
  // returns.
  settings.mix = &mix;
  std::unique_ptr<ExportReporter> report = ExportProgress::makeReporter(nullptr);
  // The report and askReplace serve the whole run, so "Yes to All" and "No to All" can be told
  // apart from answers for a single scene.
  ExportCmd::exportCelvioProject(app->getStoryBoardHandle()->getStoryBoard(), celvio.getPointer(),
                                 paths, from, to, settings, *report, askReplace);
  // Runs whatever the export's outcome, but not after one of the returns above.
  rememberChosenFolder();
}
