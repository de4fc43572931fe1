#include "exportdialogs/exportcelviopopup.h"

#include "app/intlineedit.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "export/celvioexport.h"
#include "exportdialogs/movieexportrunner.h"
#include "model/storyboard.h"

#include "filedialogs.h"
#include "msgbox.h"
#include "tproject.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

namespace {

QString warningText(const char *text) {
  return QCoreApplication::translate("ExportCelvioPopup", text, "WARNING");
}

IntLineEdit *sceneField(QWidget *parent) {
  auto *field = new IntLineEdit(parent);
  field->setMaximumHeight(22);
  field->setMaximumWidth(40);
  field->setMaxLength(3);
  field->setIntValidator(new QIntValidator(1, 999, field));
  return field;
}

QLineEdit *lineField(QWidget *parent) {
  auto *field = new QLineEdit(parent);
  field->setMaximumHeight(22);
  return field;
}

// A row's widgets in a plain widget of fixed height 22, laid out from the left.
QWidget *rowWidget(QWidget *parent, int spacing, const QList<QWidget *> &widgets, bool fixedSize) {
  auto *row = new QWidget(parent);
  row->setFixedHeight(22);
  auto *layout = new QHBoxLayout(row);
  layout->setSpacing(spacing);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setAlignment(Qt::AlignLeft);
  if (fixedSize) layout->setSizeConstraint(QLayout::SetFixedSize);
  for (QWidget *w : widgets)
    layout->addWidget(w);
  return row;
}

void setTop(IntLineEdit *field, int top, int value) {
  field->validator->setTop(top);
  field->setText(QString::number(value));
  field->restoreValue = value;
}

// Answers of the scene question in the order of its buttons.
CelvioReplace askReplace(const QString &path) {
  const int answer = MsgBox(
      LkWarning,
      warningText("Celvio scene %1 already exists.\nDo you want to replace it?").arg(path),
      {QObject::tr("Yes"), QObject::tr("Yes to All"), QObject::tr("No"), QObject::tr("No to All")},
      1);
  switch (answer) {
  case 1: return CelvioReplace::Yes;
  case 2: return CelvioReplace::YesToAll;
  case 4: return CelvioReplace::NoToAll;
  default: return CelvioReplace::No;
  }
}

} // namespace

ExportCelvioPopup::ExportCelvioPopup(QFileSystemModel *model)
    : LkDialog(nullptr, true, 12), m_model(model) {
  setWindowTitle(tr("Export Celvio Project"));
  beginVLayout();
  m_tree = new QTreeView(this);
  m_tree->setModel(model);
  for (int c = 1; c <= 3; ++c)
    m_tree->hideColumn(c);
  m_tree->setStyleSheet(QStringLiteral("background-color: white;"));
  m_tree->setSortingEnabled(true);
  m_tree->sortByColumn(0, Qt::AscendingOrder);
  m_tree->header()->hide();
  connect(m_tree, &QTreeView::clicked, this, &ExportCelvioPopup::onIndexClicked);
  addWidget(m_tree, true);
  addSeparator(QString());
  m_saveInField = lineField(this);
  m_saveInField->setReadOnly(true);
  addWidget(tr("Save In:"), m_saveInField);
  m_nameField = lineField(this);
  addWidget(tr("Project Name:"), m_nameField);
  m_fromField = sceneField(this);
  m_toField = sceneField(this);
  addWidget(tr("From Scene:"),
            rowWidget(this, 15, {m_fromField, new QLabel(tr("To Scene:"), this), m_toField}, true));
  m_sceneNameField = lineField(this);
  addWidget(tr("Scene Name:"), m_sceneNameField);
  m_referenceField = lineField(this);
  auto *browse = new QToolButton(this);
  browse->setObjectName(QStringLiteral("cameraButton"));
  browse->setText(QStringLiteral("..."));
  browse->setMaximumHeight(22);
  browse->setMaximumWidth(40);
  connect(browse, &QToolButton::clicked, this, &ExportCelvioPopup::onBrowserProjectClicked);
  addWidget(tr("Reference Project:"), rowWidget(this, 10, {m_referenceField, browse}, false));
  endVLayout();
  auto *exportButton = new QPushButton(tr("Export"), this);
  auto *cancelButton = new QPushButton(tr("Cancel"), this);
  connect(exportButton, &QPushButton::clicked, this, &ExportCelvioPopup::onExportClicked);
  connect(cancelButton, &QPushButton::clicked, this, &ExportCelvioPopup::onCancelClicked);
  addButtonBarWidget(exportButton, cancelButton);
}

void ExportCelvioPopup::init() {
  TApp *app = TApp::instance();
  const QString name = app->getCurrentDocumentBaseName();
  m_nameField->setText(name.isEmpty() ? QStringLiteral("Untitled") : name);
  m_sceneNameField->setText(QStringLiteral("Scene"));
  Larkmere::StoryBoard *sb = app->getStoryBoardHandle()->getStoryBoard();
  const int scenes = sb ? sb->getSceneCount() : 0;
  setTop(m_fromField, scenes, 1);
  setTop(m_toField, scenes, scenes);
  m_referenceField->clear();
  const QModelIndex index = m_model ? m_model->index(app->getLastCvoExportFolder()) : QModelIndex();
  m_tree->selectionModel()->clearSelection();
  m_tree->setCurrentIndex(index);
  if (index.isValid()) m_tree->selectionModel()->select(index, QItemSelectionModel::Select);
  onIndexClicked(index);
  m_tree->scrollTo(index);
}

void ExportCelvioPopup::onIndexClicked(const QModelIndex &index) {
  m_folder = index;
  m_saveInField->setText(index.isValid() ? index.data().toString() : QString());
}

QString ExportCelvioPopup::chosenFolder() const {
  if (!m_folder.isValid() || !m_model || !m_model->isDir(m_folder)) return QString();
  return QFileInfo(m_model->filePath(m_folder)).absoluteFilePath();
}

void ExportCelvioPopup::rememberFolder() {
  if (m_folder.isValid() && m_model)
    TApp::instance()->setLastCvoExportFolder(m_model->filePath(m_folder));
}

void ExportCelvioPopup::onCancelClicked() {
  rememberFolder();
  reject();
}

void ExportCelvioPopup::onBrowserProjectClicked() {
  const QString path = FileDialogs::getOpenFileName(this, tr("Load Celvio Project"),
                                                    TApp::instance()->getLastCvoExportFolder(),
                                                    tr("Celvio Project (*.xml)"));
  if (ExportCmd::isReferenceProject(path))
    m_referenceField->setText(QFileInfo(path).absoluteFilePath());
}

void ExportCelvioPopup::onExportClicked() {
  const QString folder = chosenFolder();
  const int from = m_fromField->value(), to = m_toField->value();
  const QString scene = m_sceneNameField->text(), project = m_nameField->text();
  if (folder.isEmpty() || from < 1 || from > to || scene.isEmpty() || project.isEmpty()) return;
  const CelvioProjectPaths paths(folder, project, scene);
  TProjectP celvio(new TProject);
  QString message;
  if (!ExportCmd::setUpCelvioProject(celvio.getPointer(), paths, m_referenceField->text(),
                                     &message)) {
    MsgBox(LkWarning, message);
    return;
  }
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
  // The timeline's mix joins here once the timeline mixes its tracks.
  ProgressDialogReporter report(nullptr);
  ExportCmd::exportCelvioProject(app->getStoryBoardHandle()->getStoryBoard(), celvio.getPointer(),
                                 paths, from - 1, to - 1, settings, report, askReplace);
  rememberFolder();
}
