#pragma once

#include <QGraphicsScene>

// The one scene of panel thumbnails that the Single Panel strip and the Thumbnails grid show.
// Until its items are built it holds none.
class ThumbnailsScene : public QGraphicsScene {
  Q_OBJECT
public:
  explicit ThumbnailsScene(QObject *parent) : QGraphicsScene(parent) {}

public slots:
  // Follows a change of the storyboard.
  void updatePanels() {}
  // Lets go of every panel of the storyboard being replaced.
  void resetPanels() { clear(); }
};
