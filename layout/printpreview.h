#pragma once

#include <QMainWindow>

#include <memory>

class PageSetup;
class PrintLayout;
class QUndoStack;

// The page-layout window, with its own undo stack: current while the window is shown; closing
// the window makes the main window's stack current again. Until its canvas is built it shows
// an empty page area; it holds the layout and the page setup printing works with.
class PrintPreview : public QMainWindow {
  Q_OBJECT
public:
  explicit PrintPreview(QWidget *parent);
  ~PrintPreview() override;

  QUndoStack *getUndoStack() const { return m_undoStack; }
  PrintLayout *getPrintLayout() const { return m_layout; }
  PageSetup &getPageSetup() const { return *m_pageSetup; }

public slots:
  void print();
  void printToPDF();
  void pageSetup();

protected:
  void showEvent(QShowEvent *e) override;
  void closeEvent(QCloseEvent *e) override;

private:
  QUndoStack *m_undoStack;
  PrintLayout *m_layout; // one reference held
  std::unique_ptr<PageSetup> m_pageSetup;
};
