#pragma once

#include <QWidget>

class QTextEdit;

// The NotePad: a floating tool window with the caption editor (formatting bar, menu shortcuts
// off while it has the focus) for the one note a storyboard document carries. The main window makes
// it on first use and keeps the storyboard's note in step with the editor.
class DockNote : public QWidget {
  Q_OBJECT
public:
  explicit DockNote(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~DockNote() override;

  // Replaces the content with the text read as HTML.
  void setNote(const QString &html);
  // The content as HTML.
  QString getNote() const;
  // Back to the placeholder shown before anything is written.
  void reset();

  QTextEdit *editor() const { return m_editor; }

private:
  QTextEdit *m_editor;
};
