#pragma once

#include "tsmartobject.h"

#include <QList>

class XSheetPage;

namespace Larkmere {
class Panel;

// An ordered list of panels with the scene's exposure-sheet pages; one reference on each.
class Scene : public TSmartObject {
public:
  // Unless empty, the scene starts with one new panel with a sketch.
  explicit Scene(bool empty);
  ~Scene() override;

  int getNumber() const { return m_number; }
  void setNumber(int number) { m_number = number; }

  int getPanelCount() const { return m_panels.size(); }
  Panel *getPanel(int index) const;
  // -1 for a panel not in the scene.
  int getPanelIndex(const Panel *panel) const;
  // How many times, over all scenes, a panel was found in its scene's list away from the place
  // the scene last told it: each is a change of a list that forgot to tell the panels their
  // places, which a search then made up for. Tests watch it.
  static int getLostPlaceCount();
  bool isFirstPanel(const Panel *panel) const { return getPanelIndex(panel) == 0; }
  bool isLastPanel(const Panel *panel) const { return getPanelIndex(panel) + 1 == getPanelCount(); }

  // The sum of the panels' durations.
  int getFrameCount() const;
  // The panel showing a frame counted from the scene's start; start gets the panel's first
  // frame. Past the end: null, start at the last panel's first frame.
  Panel *getPanelByFrame(int frame, int &start) const;

  // A new panel with a sketch, appended.
  void addPanel();
  void addPanel(Panel *panel);
  void insertPanel(Panel *panel, int index);
  void removePanel(int index);
  void removePanel(Panel *panel);
  void movePanel(int from, int to);
  // Numbers the panels by their places; every panel knows its place before any number changes,
  // so the panels' announcements find their neighbours where they are.
  void renumberPanels();

  int getXSheetPageCount() const { return m_pages.size(); }
  XSheetPage *getXSheetPage(int index) const;
  int getXSheetPageIndex(XSheetPage *page) const { return m_pages.indexOf(page); }
  void addXSheetPage(XSheetPage *page);
  void insertXSheetPage(int index, XSheetPage *page);
  void removeXSheetPage(int index);
  void removeXSheetPage(XSheetPage *page);

private:
  friend class StoryBoard;
  // Tells the panels from the index on their places.
  void placePanels(int from);
  // Numbers the panels by the places they know.
  void numberPanels();

  int m_number = -1;
  // The scene's place in its storyboard's list, set by the storyboard whenever the list changes.
  int m_indexInStoryBoard = -1;
  QList<Panel *> m_panels;
  QList<XSheetPage *> m_pages;
};

} // namespace Larkmere
