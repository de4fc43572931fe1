#pragma once

#include <QFrame>

class Previewer;
class QAction;
class QActionGroup;
class QToolBar;

// The Preview: a floating tool window that plays the selected panels, or the current panel when
// none is selected, as a silent animatic. It follows the selection while shown; hiding it stops
// playback and keeps its place on the screen for the next opening.
class DockPreview : public QFrame {
  Q_OBJECT
public:
  explicit DockPreview(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~DockPreview() override;

  // Hands the panels to play to the previewer: the selected panels in ascending order, or the
  // current panel alone.
  void init();

  Previewer *getPreviewer() const { return m_previewer; }
  QToolBar *getToolBar() const { return m_toolBar; }
  QAction *getPlayAction() const { return m_play; }
  QAction *getPauseAction() const { return m_pause; }
  QAction *getLoopAction() const { return m_loop; }

public slots:
  void onPlayFinished();
  // Only while shown: playback stops and the new choice of panels is taken.
  void onSelectionOrPanelChanged();
  void play();
  void pause();
  void loop();

protected:
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;

private:
  void createActions();
  void createToolBar();

  QToolBar *m_toolBar = nullptr;
  QActionGroup *m_playGroup = nullptr;
  QAction *m_start = nullptr;
  QAction *m_end = nullptr;
  QAction *m_next = nullptr;
  QAction *m_previous = nullptr;
  QAction *m_play = nullptr;
  QAction *m_pause = nullptr;
  QAction *m_loop = nullptr;
  Previewer *m_previewer;
};
