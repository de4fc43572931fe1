#pragma once

#include <QMainWindow>

#include <functional>

class ItemView;
class PageSetup;
class PageViewer;
class PrintLayout;
class QUndoStack;

// The page-layout window, with its own undo stack: current while the window is shown; closing
// the window makes the main window's stack current again. It shows the frame palette beside the
// page canvas, which holds the layout and the page setup printing works with.
class PrintPreview : public QMainWindow {
  Q_OBJECT
public:
  explicit PrintPreview(QWidget *parent);
  ~PrintPreview() override;

  QUndoStack *getUndoStack() const { return m_undoStack; }
  PrintLayout *getPrintLayout() const;
  PageSetup &getPageSetup() const;
  PageViewer *getPageViewer() const { return m_viewer; }
  ItemView *getItemView() const { return m_itemView; }

  // For the canvas: a tool key held longer than 500 ms gives the previous tool back on release.
  void storeTool();
  void restoreTool();
  void clearSelectionInItemView();
  // For pasting frames.
  bool isSnapToGridOn() const;
  int snapToGridSize() const;

  // Milliseconds on a monotonic clock; tests give their own.
  using Clock = std::function<qint64()>;
  void setClock(Clock clock);

public slots:
  void print();
  void printToPDF();
  void pageSetup();

protected:
  void showEvent(QShowEvent *e) override;
  void closeEvent(QCloseEvent *e) override;

private:
  QUndoStack *m_undoStack;
  PageViewer *m_viewer;
  ItemView *m_itemView;
  Clock m_clock;
  int m_storedToolMode = -1;
  qint64 m_storeTime = 0;
};
