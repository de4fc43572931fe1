#pragma once

#include "tsmartobject.h"

#include <QHash>
#include <QString>

struct DialogueElement {
  QString phoneme;
  QString comment;
};

// One dialogue track of the storyboard: at most one row of phoneme and comment per global frame.
class Dialogue : public TSmartObject {
public:
  Dialogue() = default;

  bool isEmpty() const { return m_elements.isEmpty(); }
  // The row at the frame, or a row with two empty texts.
  DialogueElement getElement(int frame) const { return m_elements.value(frame); }
  void removeElement(int frame) { m_elements.remove(frame); }

  // A text given as "<none>" keeps its old value; the row is created all the same.
  void addElement(int frame, const QString &phoneme, const QString &comment);
  void addPhoneme(int frame, const QString &phoneme);
  void addComment(int frame, const QString &comment);

  const QHash<int, DialogueElement> &getElements() const { return m_elements; }

private:
  QHash<int, DialogueElement> m_elements;
};
