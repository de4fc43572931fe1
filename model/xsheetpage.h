#pragma once

#include "tsmartobject.h"

#include <QObject>

class Sketch;
namespace Larkmere {
class Scene;
}

// One exposure-sheet page of a scene: 100 frame rows drawn on freely. Scenes hold their pages by
// reference and number them from 1.
class XSheetPage : public QObject, public TSmartObject {
  Q_OBJECT
public:
  explicit XSheetPage(Larkmere::Scene *scene);
  ~XSheetPage() override;

  Sketch *getSketch() const { return m_sketch; }
  Larkmere::Scene *getScene() const { return m_scene; }
  void setScene(Larkmere::Scene *scene) { m_scene = scene; }
  int getWidth() const { return m_width; }
  int getNumber() const { return m_number; }
  void setNumber(int number) { m_number = number; }

  // Thumbnail pictures are kept only for the current page.
  void updateThumbnailPixmaps() {}
  void resetThumbnailPixmaps() {}

private:
  Sketch *m_sketch = nullptr;         // one reference
  Larkmere::Scene *m_scene = nullptr; // not owned
  int m_width = 365;
  int m_number = 0;
};
