#pragma once

#include "tsmartobject.h"

#include <QSize>
#include <QString>

// One raster drawing layer of a sketch. Only the bookkeeping the storyboard's structure needs is
// here so far: name, flags, the canvas size it was made for and its state against its file.
class Layer : public TSmartObject {
public:
  enum MatrixPos { StartMatrix = 0, EndMatrix = 1 };
  enum Status { NotLoaded = 0, Loaded = 1, Modified = 2 };

  // A new layer of the current storyboard's canvas; blank pixels are white for a background.
  explicit Layer(bool background);

  const QString &getName() const { return m_name; }
  void setName(const QString &name) { m_name = name; }
  bool isBackground() const { return m_background; }
  void setBackground(bool background) { m_background = background; }
  bool isHidden() const { return m_hidden; }
  void setHidden(bool hidden) { m_hidden = hidden; }
  bool isLocked() const { return m_locked; }
  void setLocked(bool locked) { m_locked = locked; }
  const QSize &getCanvasSize() const { return m_canvasSize; }
  Status getStatus() const { return m_status; }
  void setStatus(Status status) { m_status = status; }

  // Whether the layer moves during its panel; layers have no motion yet.
  bool hasAnimation() const { return false; }

  // An independent copy, not a background layer until a sketch makes it one; status Modified.
  Layer *clone() const;

private:
  QString m_name;
  bool m_background = false;
  bool m_hidden = false;
  bool m_locked = false;
  QSize m_canvasSize;
  Status m_status = Modified;
};
