#pragma once

#include "model/motiontiming.h"
#include "model/sketch.h"

#include "tsmartobject.h"

#include <QUndoCommand>

// Records a change of a move's hold times and eases that the caller has already made on a layer
// or a camera: redo sets the values found when the record is built, undo the old ones the caller
// passes. Neither emits a signal.
template <class T> class TimingRecord : public QUndoCommand {
public:
  TimingRecord(const QString &text, Sketch *sketch, T *object, int startOffset, int endOffset,
               int easeIn, int easeOut)
      : QUndoCommand(text), m_sketch(sketch), m_object(object), m_new(object->motionTiming()),
        m_old(m_new) {
    m_old.startOffset = startOffset;
    m_old.endOffset = endOffset;
    m_old.easeIn = easeIn;
    m_old.easeOut = easeOut;
  }

  void redo() override { m_object->motionTiming() = m_new; }
  void undo() override { m_object->motionTiming() = m_old; }

private:
  TSmartPointerT<Sketch> m_sketch;
  TSmartPointerT<T> m_object;
  MotionTiming m_new;
  MotionTiming m_old;
};
