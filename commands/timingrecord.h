#pragma once

#include "model/sketch.h"

#include "tsmartobject.h"

#include <QUndoCommand>

#include <array>

// Records a change of a motion's timing (start offset, end offset, ease-in, ease-out) that the
// caller has already made on a layer or a camera: redo sets the values found when the record is
// built, undo the old ones the caller passes. Neither emits a signal.
template <class T> class TimingRecord : public QUndoCommand {
public:
  // Start offset, end offset, ease-in and ease-out, in that order.
  using Timing = std::array<int, 4>;

  static Timing read(const T &o) { return {o.startOffset, o.endOffset, o.easeIn, o.easeOut}; }
  static void write(T &o, const Timing &t) {
    o.startOffset = t[0];
    o.endOffset = t[1];
    o.easeIn = t[2];
    o.easeOut = t[3];
  }

  TimingRecord(const QString &text, Sketch *sketch, T *object, const Timing &old)
      : QUndoCommand(text), m_sketch(sketch), m_object(object), m_old(old), m_new(read(*object)) {}

  void redo() override { write(*m_object, m_new); }
  void undo() override { write(*m_object, m_old); }

private:
  TSmartPointerT<Sketch> m_sketch;
  TSmartPointerT<T> m_object;
  Timing m_old;
  Timing m_new;
};
