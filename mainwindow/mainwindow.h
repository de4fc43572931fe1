#pragma once

#include <QMainWindow>
#include <QStringList>

#include <functional>

class ColorChooser;
class DocumentController;
class PresetChooser;
class QUndoStack;
class TApp;
class ToolOptions;

// The program's one main window. It owns the main undo stack, the colour chooser and the tool
// options bar; the preferences are read while it is built and written when it closes.
class MainWindow : public QMainWindow {
  Q_OBJECT
public:
  MainWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~MainWindow() override;

  QUndoStack *getUndoStack() const { return m_undoStack; }
  ColorChooser *getColorChooser() const { return m_colorChooser; }
  ToolOptions *getToolOptions() const { return m_toolOptions; }
  // Null while there is no tool options bar.
  PresetChooser *getPresetChooser() const;
  // The colour chooser of the exposure-sheet window; null while that window does not exist.
  ColorChooser *getXSheetColorChooser() const { return nullptr; }
  // The preview window; null until it is first opened.
  QWidget *getDockPreview() const { return m_dockPreview; }

  // Makes the colour the drawing colour; ignored while no storyboard is open.
  void setColor(const QColor &color);

  // Asks whether to save a modified storyboard; false means the caller must abandon what it was
  // about to do.
  bool saveIfNeeded();
  // Writes the storyboard to its current file; false when nothing was written (also while the
  // storyboard has no file yet: there is no way to choose one so far).
  bool doSave();
  // Replaces the storyboard by the document in the file; false when it was not read.
  bool loadFile(const QString &fileName);
  DocumentController *getDocumentController() const { return m_documents; }

  // The notepad's rich text (HTML): the current storyboard's, which its document carries.
  QString getDockNoteText() const;
  void setDockNoteText(const QString &text);

protected:
  void closeEvent(QCloseEvent *e) override;

private slots:
  // The title names the current file, or is the application's title alone.
  void onCurrentFileChanged(const QString &fileName);

private:
  TApp *m_app;
  QWidget *m_dockPreview = nullptr;
  ColorChooser *m_colorChooser = nullptr;
  ToolOptions *m_toolOptions = nullptr;
  DocumentController *m_documents = nullptr;
  QUndoStack *m_undoStack = nullptr;
};
