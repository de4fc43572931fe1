#pragma once

#include "tsmartobject.h"

#include <QList>
#include <QObject>
#include <QString>

class Caption;
class Sketch;
class Transition;

namespace Larkmere {
class Scene;

// One drawing of the storyboard: a duration in frames, two notes, one caption per caption title,
// a sketch, an optional sketch note and optional start and end transitions.
class Panel : public QObject, public TSmartObject {
  Q_OBJECT
public:
  // Needs a current storyboard: the panel takes its number, default duration and caption titles
  // from it. With a scene the panel appends itself to it.
  Panel(Scene *scene, bool withSketch);
  ~Panel() override;

  // A copy without scene, sketch note or transitions; the caller holds no reference yet.
  Panel *clone() const;

  Scene *getScene() const { return m_scene; }
  void setScene(Scene *scene);
  int getNumber() const { return m_number; }
  void setNumber(int number);
  int getGlobalIndex() const { return m_globalIndex; }
  void setGlobalIndex(int index) { m_globalIndex = index; }
  const QString &getNote1() const { return m_note1; }
  void setNote1(const QString &note);
  const QString &getNote2() const { return m_note2; }
  void setNote2(const QString &note);

  int getTime() const { return m_time; }
  // Durations below one frame are stored as one frame. Updates the current storyboard.
  void setTime(int frames);

  Sketch *getSketch() const { return m_sketch; }
  void setSketch(Sketch *sketch);
  // Replaces the sketch by the one a new panel starts with: a white background layer "BG" and a
  // camera framing the canvas centre.
  void createSketch();

  bool hasSketchNote() const { return m_hasSketchNote; }
  Sketch *getSketchNote() const { return m_sketchNote; }
  void addSketchNote();
  void setSketchNote(Sketch *sketch);
  void removeSketchNote();

  Transition *getStartTransition() const { return m_startTransition; }
  Transition *getEndTransition() const { return m_endTransition; }
  void setStartTransition(Transition *transition);
  void setEndTransition(Transition *transition);
  bool hasTransition() const { return m_startTransition || m_endTransition; }
  // The transition that affects a frame local to the panel, or null.
  Transition *transitionAt(int frame) const;

  // 0: alone in its scene (or no scene), 1: first of several, 2: last of several, 3: between.
  int getPanelPosition() const;

  int getCaptionCount() const { return m_captions.size(); }
  Caption *getCaption(int index) const;
  void setTextCaption(int index, const QString &text);
  void renameCaption(int index, const QString &title);
  void addTextCaption(int index, const QString &text);
  void removeCaption(int index);
  void moveCaption(int from, int to);
  void resetCaptions();

signals:
  void propertiesChanged();

private:
  friend class Scene;
  Scene *m_scene = nullptr; // not owned
  // The panel's place in its scene's list, set by the scene whenever the list changes: the
  // scene finds a panel's index without searching, whatever numbers a document gave.
  int m_indexInScene = -1;
  int m_number = -1;
  int m_globalIndex = 0;
  QString m_note1;
  QString m_note2;
  int m_time = 0;
  bool m_hasSketchNote = false;
  QList<Caption *> m_captions; // owned
  Sketch *m_sketch = nullptr;
  Sketch *m_sketchNote = nullptr;
  Transition *m_startTransition = nullptr;
  Transition *m_endTransition = nullptr;
};

} // namespace Larkmere

// A plain list of panels holding one reference each: the payload of copied panels.
class PanelGroup {
public:
  PanelGroup() = default;
  PanelGroup(const PanelGroup &) = delete;
  PanelGroup &operator=(const PanelGroup &) = delete;
  ~PanelGroup();

  int getPanelCount() const { return m_panels.size(); }
  Larkmere::Panel *getPanel(int index) const;
  void addPanel(Larkmere::Panel *panel);
  // Index in 0 .. count - 1; appending is addPanel.
  void insertPanel(Larkmere::Panel *panel, int index);
  void removePanel(int index);
  void removePanel(Larkmere::Panel *panel);
  // A new group of clones; the caller owns it.
  PanelGroup *clone() const;

private:
  QList<Larkmere::Panel *> m_panels;
};
