#pragma once

#include "lkdialog.h"

#include <QString>

class IntLineEdit;
class QFileSystemModel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTimer;
class QTreeView;

// The frame every export dialog builds on: a folder tree on the main window's shared folder model,
// "Save In:", the name, the scene range, an optional "Shrink:" and the two buttons. A dialog adds
// its own rows after the frame's, overrides the two button slots and the remembered folder, and
// calls the shared checks from its Export. The chosen folder is held as its path, since the folder
// model fills itself while the user browses and its indexes come and go.
//
// "Save In:" shows the name of the folder chosen in the tree. A folder typed there instead is
// taken when the typing is finished (Return, the focus leaving, Export, Cancel): a path of its
// own, or one from the folder that holds the chosen one (where the name shown stands), "~" for
// the home folder. Export refuses a typed folder that is not there, saying so; it never writes
// to the folder chosen before.
class ExportPopupFrame : public LkDialog {
  Q_OBJECT
public:
  struct Setup {
    QString title;
    // Empty: "File Name:".
    QString nameLabel;
    bool hasShrink = false;
    // Labels 70 pixels wide; the library's own width otherwise.
    bool narrowLabels = true;
    // Empty: "Export".
    QString acceptText;
    QWidget *parent = nullptr;
    // The usual dialog: titled so, "File Name:", "Export", labels 70 wide, no parent.
    static Setup titled(const QString &title, bool hasShrink) {
      Setup s;
      s.title = title;
      s.hasShrink = hasShrink;
      return s;
    }
  };
  ExportPopupFrame(QFileSystemModel *model, const Setup &setup);

  QFileSystemModel *folderModel() const { return m_model; }
  QTreeView *folderTree() const { return m_tree; }
  QLineEdit *saveInField() const { return m_saveIn; }
  QLineEdit *nameField() const { return m_name; }
  IntLineEdit *fromSceneField() const { return m_from; }
  IntLineEdit *toSceneField() const { return m_to; }
  // Null in a dialog without one.
  IntLineEdit *shrinkField() const { return m_shrink; }
  QPushButton *exportButton() const { return m_export; }
  QPushButton *cancelButton() const { return m_cancel; }

  // The chosen folder as the folder model names it; empty while none is chosen.
  const QString &chosenFolder() const { return m_chosenFolder; }
  // The folder "Save In:" names as typed, a clean absolute path; the chosen folder while the
  // field shows what the tree put there; empty for an empty field.
  QString typedFolder() const;

  // The scene-range row of an export ("From Scene:" is the row's label, "To Scene:" inside it):
  // two edits taking 1 to 999 until reset.
  static QWidget *sceneRangeRow(QWidget *parent, IntLineEdit **from, IntLineEdit **to);
  // From 1 To the current storyboard's scene count, the validators' tops at that count.
  static void resetSceneRange(IntLineEdit *from, IntLineEdit *to);
  // The range typed, 0-based and both ends included: ascending, both scenes in the storyboard.
  static bool sceneRange(const IntLineEdit *from, const IntLineEdit *to, int *first, int *last);

  // Answers of the overwrite question; closing the box answers Cancel.
  enum class Overwrite { Yes, No, Cancel };
  static QString overwriteQuestion(const QString &fileName);
  // The name a dialog offers for what it writes: the current document's name without its
  // extension, "Untitled" for a document never saved.
  static QString documentName();
  static Overwrite askOverwrite(const QString &fileName);

public slots:
  void onIndexClicked(const QModelIndex &index);
  // Nothing here: each dialog does its export.
  virtual void onExportClicked() {}
  // Remembers the chosen folder, then rejects the dialog.
  virtual void onCancelClicked();

protected:
  // The chosen folder scrolled into sight once the tree has its size.
  void showEvent(QShowEvent *e) override;

  // The folder the dialog opens on, and where Cancel and Export store the chosen one.
  virtual QString rememberedFolder() const { return QString(); }
  virtual void setRememberedFolder(const QString &) {}

  // The frame's reset before each opening: the name, From 1 To the scene count with the
  // validators' tops at that count, the shrink of the application (1 when 0 or less) and the
  // remembered folder selected.
  void initFrame(const QString &name);
  // Makes the folder chosen, current and selected in the tree; a path that is no folder (one
  // deleted meanwhile) chooses none and leaves "Save In:" empty.
  void selectFolder(const QString &path);
  // Stores the chosen folder as the remembered one; nothing while none is chosen.
  void rememberChosenFolder();
  // Makes the folder typed into "Save In:" the chosen one, selected in the tree. False, with
  // the field as typed, when the text names no folder.
  bool takeTypedFolder();

  // The checks Export makes before it writes; each failure ends the click silently, except a
  // folder typed that is not there, which is told.
  // The chosen folder's absolute path, or empty when none is chosen or it is no folder.
  QString checkedFolderPath();
  // The scene range, 0-based and both ends included: ascending, both scenes in the storyboard.
  bool checkedSceneRange(int *from, int *to) const;
  // The shrink: the field's value, or its restore value while it still holds text it refuses
  // (Export clicked before the focus left it); 1 without the field.
  int checkedShrink() const;
  // The name with the extension appended when it has none; empty when the name is refused: one
  // with another extension (case counts), an empty one, or one that names no plain file in the
  // folder (a separator, "..", only an extension).
  QString checkedFileName(const QString &extension) const;
  // A name a file may take in the chosen folder as typed: not empty, no separator, no "..".
  static bool isPlainName(const QString &name);

  // What Export goes on with once every check passed.
  struct Choice {
    QString path;         // folder + "//" + name with its extension
    int from = 0, to = 0; // scenes, 0-based, both included
    int shrink = 1;
  };
  // The checks of a dialog writing one file with the extension, in order: folder, scene range,
  // shrink, name, then the overwrite question where the file is there. True with the choice
  // when the export goes on; the dialog is then accepted (closed). False ends the click: the
  // dialog stays open, except when the user declined to replace the file, which closes it.
  bool acceptChoice(const QString &extension, Choice *choice);

private:
  QFileSystemModel *m_model;
  QTreeView *m_tree;
  QLineEdit *m_saveIn;
  QLineEdit *m_name;
  IntLineEdit *m_from;
  IntLineEdit *m_to;
  IntLineEdit *m_shrink = nullptr;
  QPushButton *m_export;
  QPushButton *m_cancel;
  QString m_chosenFolder;
  // What the frame last put into "Save In:"; other text there was typed.
  QString m_shownFolder;
  // Brings the chosen folder back into sight while the model reads the folders above it, until
  // the user scrolls the tree.
  QTimer *m_keepInSight;
  bool m_followChosen = false;
  void keepChosenInSight(const QModelIndex &changed);
  // The folder chosen and the text "Save In:" shows for it.
  void setChosenFolder(const QString &path, const QString &shown);
};
