#pragma once

// A small storyboard and layout for the page-layout tests, on the model alone: the storyboard is
// made current through the model's services, which page layouts ask by default.

#include "model/layer.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "pagelayout/layoutitems.h"
#include "pagelayout/printlayout.h"

#include <QList>
#include <QPainter>

#include <memory>

namespace pagefixture {

class Services : public ModelServices {
public:
  Larkmere::StoryBoard *currentStoryBoard() const override { return storyBoard.get(); }
  std::unique_ptr<Larkmere::StoryBoard> storyBoard;
};

inline Services &services() {
  static Services *s = [] {
    auto *created = new Services();
    ModelServices::install(created);
    return created;
  }();
  return *s;
}

// A current storyboard of `panels` panels of 5 frames in one scene, canvas 640 x 480; panel i's
// sketch is filled with colour(i), its notes are "<draft> i" and "R&D i".
inline QColor colour(int i) { return QColor::fromHsv((i * 47) % 360, 255, 200); }

inline Larkmere::StoryBoard *storyBoard(int panels, const QSize &camera = QSize(640, 480)) {
  services().storyBoard.reset();
  services().storyBoard = std::make_unique<Larkmere::StoryBoard>();
  Larkmere::StoryBoard *sb = services().storyBoard.get();
  sb->setCanvasSize(QSize(640, 480));
  sb->setCameraSize(camera);
  sb->setVerticalFit(false);
  auto *scene = new Larkmere::Scene(true);
  for (int i = 0; i < panels; ++i) {
    auto *panel = new Larkmere::Panel(scene, true);
    panel->setTime(5);
    panel->setNote1(QStringLiteral("<draft> %1").arg(i + 1));
    panel->setNote2(QStringLiteral("R&D %1").arg(i + 1));
    panel->getSketch()->getLayer(0)->getImage().fill(colour(i));
  }
  sb->insertSceneEntry(0, scene);
  sb->renumberScenes();
  sb->update();
  return sb;
}

// Frames placed in a row per slot: sketch, note 1, note 2, duration, panel number; a page
// number at the bottom. Frames in page units on an A4 portrait sheet at 96 dpi (794 x 1123).
struct Layout {
  Layout() : layout(new PrintLayout()) { layout->addRef(); }
  ~Layout() { layout->release(); }
  template <class T> T *add(T *item, QPointF centre) {
    item->setCenter(centre);
    layout->addItem(item);
    return item;
  }
  void addSlots(int slotCount) {
    for (int s = 0; s < slotCount; ++s) {
      const double y = 150 + s * 300;
      add(new SketchItem(), QPointF(200, y));
      add(new PanelBarItem(LayoutItem::PanelNote1Type), QPointF(450, y - 40))->setWidth(200);
      add(new PanelBarItem(LayoutItem::PanelNote2Type), QPointF(450, y))->setWidth(200);
      add(new PanelBarItem(LayoutItem::PanelDurationType), QPointF(450, y + 40))->setWidth(200);
      add(new PanelBarItem(LayoutItem::PanelNumberType), QPointF(650, y));
    }
  }
  void addPageNumber() { add(new PageItem(), QPointF(400, 1050)); }
  // Every frame's stored HTML, to show that printing changed none.
  QStringList texts() const {
    QStringList t;
    for (LayoutItem *item : layout->m_items)
      t << item->getText();
    return t;
  }
  PrintLayout *layout;
};

} // namespace pagefixture
