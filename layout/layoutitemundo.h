#pragma once

#include "pagelayout/layoutitem.h"
#include "pagelayout/printlayout.h"

#include <QUndoCommand>

// Puts a frame into the layout at an index (insert) or takes the frame at that index out, and
// back on undo. The record holds the frame and the layout, so an undo after the frame left the
// layout never reads a deleted frame.
class LayoutItemInsertUndo : public QUndoCommand {
public:
  LayoutItemInsertUndo(LayoutItem *item, int index, PrintLayout *layout, bool insert)
      : m_item(item), m_layout(layout), m_index(index), m_insert(insert) {}
  void redo() override { apply(m_insert); }
  void undo() override { apply(!m_insert); }

private:
  void apply(bool insert) {
    if (insert)
      m_layout->insertItem(m_index, m_item.getPointer());
    else
      m_layout->removeItem(m_index);
    m_layout->notifyLayoutModified();
  }

  TSmartPointerT<LayoutItem> m_item;
  TSmartPointerT<PrintLayout> m_layout;
  int m_index;
  bool m_insert;
};
