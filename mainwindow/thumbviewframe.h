#pragma once

#include "frames/mainview.h"

class QSpinBox;
class ThumbnailsView;

// The Thumbnails layout: the shared thumbnails scene as a grid, with a panels-per-row spin box in
// the bottom tool bar. The scene does the work; the frame keeps the number of panels per row
// equal in itself, the preference and the scene, and lays the grid out again on resize.
class ThumbViewFrame : public MainView {
  Q_OBJECT
public:
  explicit ThumbViewFrame(QWidget *parent);

  int getPanelsPerRow() const { return m_panelsPerRow; }
  QSpinBox *getSpinBox() const { return m_spinBox; }
  ThumbnailsView *getView() const { return m_view; }

public slots:
  // The scene follows the storyboard by itself.
  void updatePanels() override {}
  void resetPanels() override {}
  // Stops the scene's thumbnail reading before the storyboard goes.
  void resetThumbnails();
  void onSpinBoxValueChanged(int count);

protected:
  void showEvent(QShowEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

private:
  int m_panelsPerRow = 6;
  QSpinBox *m_spinBox = nullptr;
  ThumbnailsView *m_view = nullptr;
};
