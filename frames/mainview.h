#pragma once

#include <QWidget>

class CurrentTime;
class PanelSelection;
class PanelView;
class QToolBar;
class TotalTime;

// The base of the main window's central view frames. The window speaks to the frame it shows
// only through these virtual operations. The base steps the current panel with the arrow keys,
// paints a plain grey background and records the frame's size.
class MainView : public QWidget {
  Q_OBJECT
public:
  explicit MainView(QWidget *parent);

  // The application's panel selection, for the panel views a frame hosts.
  PanelSelection *getPanelSelection() const;

  virtual void setVectorObjectHidden(bool hidden) {}
  // The hosted view of the current panel, or null.
  virtual PanelView *getCurrentPanelView() { return nullptr; }
  virtual void updateTotalTime() {}
  virtual void deselectOthersLayers(PanelView *) {}

  int getRecordedWidth() const { return m_width; }
  int getRecordedHeight() const { return m_height; }

public slots:
  // Rebuilds the frame's views from the current storyboard.
  virtual void updatePanels() {}
  // Lets go of every panel before the storyboard is deleted.
  virtual void resetPanels() {}

protected:
  void keyPressEvent(QKeyEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;

  // The bottom tool bar every frame ends with: the main window's layout actions, a separator,
  // then what the frame adds. Object name "bottomToolBar", icons 30 x 22, 22 pixels high.
  QToolBar *createBottomToolBar();
  // Appends the frame's current-time display (when asked for), a separator and its total-time
  // display, both children of the frame.
  void addTimeDisplays(QToolBar *bar, bool withCurrentTime);
  // While visible: the total display shows the storyboard's running time and the current
  // display recomputes itself.
  void updateTotalAndCurrentTime();
  // A frame with nothing to show yet: an empty centre ("centerBox") over the bottom tool bar
  // with both time displays.
  void buildBareFrame();
  // A caption column dragged to another place or renamed in one of the frame's caption lists:
  // the storyboard's undoable command, then the frame's views rebuilt. Nothing without a
  // storyboard.
  void moveCaptionColumn(int from, int to);
  void renameCaptionColumn(int index, const QString &title);

  CurrentTime *m_currentTime = nullptr;
  TotalTime *m_totalTime = nullptr;

private:
  int m_width = 0;
  int m_height = 0;
};
