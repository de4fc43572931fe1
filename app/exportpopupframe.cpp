#include "app/exportpopupframe.h"

#include "app/intlineedit.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "model/storyboard.h"
#include "msgbox.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace {

QLineEdit *lineEdit(QWidget *parent) {
  auto *edit = new QLineEdit(parent);
  edit->setMaximumHeight(22);
  return edit;
}

IntLineEdit *intEdit(QWidget *parent, int maxLength, int top) {
  auto *edit = new IntLineEdit(parent);
  edit->setMaximumHeight(22);
  edit->setMaximumWidth(40);
  edit->setMaxLength(maxLength);
  edit->setIntValidator(new QIntValidator(1, top, edit));
  edit->setValue(1);
  return edit;
}

Larkmere::StoryBoard *currentStoryBoard() {
  return TApp::instance()->getStoryBoardHandle()->getStoryBoard();
}

} // namespace

ExportPopupFrame::ExportPopupFrame(QFileSystemModel *model, const Setup &setup)
    : LkDialog(setup.parent, true, 12), m_model(model) {
  setWindowTitle(setup.title);
  beginVLayout();
  const QString nameLabel = setup.nameLabel.isEmpty() ? tr("File Name:") : setup.nameLabel;
  // The label column grows by itself where a label of this font and language needs more.
  if (setup.narrowLabels) m_labelWidth = 70;

  m_tree = new QTreeView(this);
  m_tree->setModel(model);
  for (int column = 1; column <= 3; ++column)
    m_tree->setColumnHidden(column, true);
  m_tree->setStyleSheet(QStringLiteral("background-color: white;"));
  m_tree->setSortingEnabled(true);
  m_tree->sortByColumn(0, Qt::AscendingOrder);
  m_tree->header()->hide();
  connect(m_tree, &QTreeView::clicked, this, &ExportPopupFrame::onIndexClicked);
  // Moving through the tree with the keys chooses too. Once the dialog is closed for its
  // export, the model reading the folders written meanwhile can move the tree's current row: the
  // folder exported into stays the chosen one.
  connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &current) {
            if (isVisible()) onIndexClicked(current);
          });
  addWidget(m_tree, true);
  addSeparator(QString());
  // The model reads a folder's contents after it was asked for it and sorts them later: rows
  // read above the chosen folder push it out of sight, so it is brought back after each change
  // above it, until the user scrolls.
  m_keepInSight = new QTimer(this);
  m_keepInSight->setSingleShot(true);
  m_keepInSight->setInterval(0);
  connect(m_keepInSight, &QTimer::timeout, this, [this] {
    const QModelIndex current = m_tree->currentIndex();
    if (m_followChosen && isVisible() && current.isValid())
      m_tree->scrollTo(current, QAbstractItemView::PositionAtCenter);
  });
  connect(model, &QFileSystemModel::directoryLoaded, this,
          [this](const QString &path) { keepChosenInSight(m_model->index(path)); });
  connect(model, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex &parent) { keepChosenInSight(parent); });
  connect(model, &QAbstractItemModel::layoutChanged, this,
          [this] { keepChosenInSight(QModelIndex()); });
  connect(m_tree->verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this] { m_followChosen = false; });

  m_saveIn = lineEdit(this);
  addWidget(tr("Save In:"), m_saveIn);
  // Return or the focus leaving: the folder typed is shown chosen in the tree. One not there is
  // told only by Export, not while the user moves about the dialog.
  connect(m_saveIn, &QLineEdit::editingFinished, this, [this] { takeTypedFolder(); });
  m_name = lineEdit(this);
  addWidget(nameLabel, m_name);

  addWidget(tr("From Scene:"), sceneRangeRow(this, &m_from, &m_to));

  if (setup.hasShrink) {
    m_shrink = intEdit(this, 2, 99);
    addWidget(tr("Shrink:"), m_shrink);
  }
  endVLayout();

  m_export = new QPushButton(setup.acceptText.isEmpty() ? tr("Export") : setup.acceptText, this);
  m_cancel = new QPushButton(tr("Cancel"), this);
  connect(m_export, &QPushButton::clicked, this, &ExportPopupFrame::onExportClicked);
  connect(m_cancel, &QPushButton::clicked, this, &ExportPopupFrame::onCancelClicked);
  addButtonBarWidget(m_export, m_cancel);
}

QWidget *ExportPopupFrame::sceneRangeRow(QWidget *parent, IntLineEdit **from, IntLineEdit **to) {
  auto *range = new QWidget(parent);
  *from = intEdit(range, 3, 999);
  *to = intEdit(range, 3, 999);
  range->setFixedHeight(22);
  auto *rangeLayout = new QHBoxLayout(range);
  rangeLayout->setSpacing(15);
  rangeLayout->setContentsMargins(0, 0, 0, 0);
  rangeLayout->setSizeConstraint(QLayout::SetFixedSize);
  rangeLayout->setAlignment(Qt::AlignLeft);
  rangeLayout->addWidget(*from);
  rangeLayout->addWidget(new QLabel(tr("To Scene:"), range));
  rangeLayout->addWidget(*to);
  return range;
}

void ExportPopupFrame::resetSceneRange(IntLineEdit *from, IntLineEdit *to) {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  const int scenes = sb ? sb->getSceneCount() : 0;
  from->validator->setTop(scenes);
  to->validator->setTop(scenes);
  from->setValue(1);
  to->setValue(scenes);
}

bool ExportPopupFrame::sceneRange(const IntLineEdit *from, const IntLineEdit *to, int *first,
                                  int *last) {
  *first = from->text().toInt() - 1;
  *last = to->text().toInt() - 1;
  Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb && *first >= 0 && *last >= *first && sb->getScene(*first) && sb->getScene(*last);
}

void ExportPopupFrame::onIndexClicked(const QModelIndex &index) {
  const bool chosen = index.isValid() && index.model() == m_model;
  setChosenFolder(chosen ? m_model->filePath(index) : QString(),
                  chosen ? m_model->data(index).toString() : QString());
}

void ExportPopupFrame::setChosenFolder(const QString &path, const QString &shown) {
  m_chosenFolder = path;
  m_shownFolder = shown;
  m_saveIn->setText(shown);
}

void ExportPopupFrame::onCancelClicked() {
  takeTypedFolder();
  rememberChosenFolder();
  reject();
}

void ExportPopupFrame::initFrame(const QString &name) {
  m_name->setText(name);
  resetSceneRange(m_from, m_to);
  // The field holds two digits: a larger stored value would show cut short.
  if (m_shrink) m_shrink->setValue(std::clamp(TApp::instance()->getShrink(), 1, 99));
  selectFolder(rememberedFolder());
}

void ExportPopupFrame::selectFolder(const QString &path) {
  // The model keeps a folder deleted behind its back until its watcher notices: ask the disk.
  const QModelIndex index =
      !path.isEmpty() && QFileInfo(path).isDir() ? m_model->index(path) : QModelIndex();
  m_tree->setCurrentIndex(index);
  m_followChosen = index.isValid();
  if (index.isValid()) {
    m_tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    m_tree->scrollTo(index);
  } else {
    m_tree->clearSelection();
  }
  onIndexClicked(index);
  // A folder the tree does not list (a hidden one, typed) is chosen all the same.
  if (!index.isValid() && !path.isEmpty() && QFileInfo(path).isDir()) {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString name = QFileInfo(clean).fileName();
    setChosenFolder(clean, name.isEmpty() ? clean : name);
  }
}

QString ExportPopupFrame::typedFolder() const {
  const QString text = m_saveIn->text();
  if (text == m_shownFolder) return m_chosenFolder;
  if (text.isEmpty()) return QString();
  QString path = text;
  if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
    path = QDir::homePath() + path.mid(1);
  // A name stands where the one shown stood: beside the chosen folder.
  const QString base =
      m_chosenFolder.isEmpty() ? QDir::homePath() : QFileInfo(m_chosenFolder).absolutePath();
  return QDir::cleanPath(QDir(base).absoluteFilePath(path));
}

bool ExportPopupFrame::takeTypedFolder() {
  if (m_saveIn->text() == m_shownFolder) return true;
  const QString path = typedFolder();
  if (!path.isEmpty() && !QFileInfo(path).isDir()) return false;
  // An emptied field chooses no folder.
  selectFolder(path);
  return true;
}

void ExportPopupFrame::keepChosenInSight(const QModelIndex &changed) {
  if (!m_followChosen || !isVisible()) return;
  // A change below the root or above the chosen folder can move it; others cannot.
  for (QModelIndex up = m_tree->currentIndex(); up.isValid(); up = up.parent())
    if (up.parent() == changed) {
      m_keepInSight->start();
      return;
    }
}

void ExportPopupFrame::showEvent(QShowEvent *e) {
  LkDialog::showEvent(e);
  const QModelIndex current = m_tree->currentIndex();
  if (current.isValid()) m_tree->scrollTo(current, QAbstractItemView::PositionAtCenter);
}

void ExportPopupFrame::rememberChosenFolder() {
  if (!m_chosenFolder.isEmpty()) setRememberedFolder(m_chosenFolder);
}

QString ExportPopupFrame::checkedFolderPath() {
  if (!takeTypedFolder()) {
    const QString path = typedFolder();
    MsgBox(
        LkWarning,
        QFileInfo::exists(path)
            ? tr("%1 is not a folder.", "WARNING").arg(QDir::toNativeSeparators(path))
            : tr("The folder %1 does not exist.", "WARNING").arg(QDir::toNativeSeparators(path)));
    return QString();
  }
  // Asked of the disk: the model keeps a folder deleted behind its back for a while.
  const QFileInfo info(m_chosenFolder);
  return !m_chosenFolder.isEmpty() && info.isDir() ? info.absoluteFilePath() : QString();
}

bool ExportPopupFrame::checkedSceneRange(int *from, int *to) const {
  return sceneRange(m_from, m_to, from, to);
}

int ExportPopupFrame::checkedShrink() const {
  return m_shrink ? std::max(1, m_shrink->acceptedValue()) : 1;
}

bool ExportPopupFrame::isPlainName(const QString &name) {
  return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('/')) &&
         !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String(".."));
}

QString ExportPopupFrame::checkedFileName(const QString &extension) const {
  QString name = m_name->text();
  if (!isPlainName(name)) return QString();
  if (QFileInfo(name).suffix().isEmpty()) name += QLatin1Char('.') + extension;
  const QFileInfo info(name);
  // "clip." would become "clip..mov"; ".mov" a hidden file named by its extension alone.
  if (info.suffix() != extension || info.completeBaseName().isEmpty() || !isPlainName(name))
    return QString();
  return name;
}

bool ExportPopupFrame::acceptChoice(const QString &extension, Choice *choice) {
  const QString folder = checkedFolderPath();
  if (folder.isEmpty() || !checkedSceneRange(&choice->from, &choice->to)) return false;
  choice->shrink = checkedShrink();
  const QString name = checkedFileName(extension);
  if (name.isEmpty()) return false;
  choice->path = folder + QStringLiteral("//") + name;
  if (QFileInfo::exists(choice->path)) {
    const Overwrite answer = askOverwrite(name);
    if (answer == Overwrite::Cancel) return false;
    if (answer == Overwrite::No) {
      accept();
      return false;
    }
  }
  accept();
  return true;
}

QString ExportPopupFrame::documentName() {
  const QString name = TApp::instance()->getCurrentDocumentBaseName();
  return name.isEmpty() ? tr("Untitled") : name;
}

QString ExportPopupFrame::overwriteQuestion(const QString &fileName) {
  return tr("File %1 already exists.\nDo you want to replace it?", "WARNING").arg(fileName);
}

ExportPopupFrame::Overwrite ExportPopupFrame::askOverwrite(const QString &fileName) {
  switch (MsgBox(LkWarning, overwriteQuestion(fileName), {tr("Yes"), tr("No"), tr("Cancel")}, 0)) {
  case 1: return Overwrite::Yes;
  case 2: return Overwrite::No;
  default: return Overwrite::Cancel;
  }
}
