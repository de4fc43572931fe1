#include "app/clipboard.h"

#include "app/history.h"
#include "app/tapp.h"

#include <QCoreApplication>
#include <QObject>
#include <QUndoCommand>
#include <QUndoStack>

namespace {
// Names the clipboard change in the undo history; undoing and redoing it change nothing.
class SetDataUndo : public QUndoCommand {
public:
  SetDataUndo(ClipboardData *oldData, ClipboardData *newData)
      : m_oldData(oldData), m_newData(newData) {}
  ~SetDataUndo() override {
    delete m_oldData;
    delete m_newData;
  }

private:
  ClipboardData *m_oldData;
  ClipboardData *m_newData;
};
} // namespace

namespace {
void emptyClipboard() { Clipboard::instance()->setData(nullptr, std::string(), false); }
} // namespace

Clipboard *Clipboard::instance() {
  // A static made before the first layer would be destroyed after the statics that layers use:
  // copied panels and layers go with the application object instead.
  static Clipboard *clipboard = [] {
    qAddPostRoutine(emptyClipboard);
    return new Clipboard();
  }();
  return clipboard;
}

Clipboard::~Clipboard() { delete m_data; }

void Clipboard::setData(ClipboardData *data, const std::string &name, bool undoable) {
  if (data == m_data) return;
  if (undoable) {
    if (QUndoStack *stack = TApp::instance()->undoStack()) {
      auto *undo =
          new SetDataUndo(m_data ? m_data->clone() : nullptr, data ? data->clone() : nullptr);
      undo->setText(QObject::tr(name.c_str()));
      History::push(stack, undo);
    }
  }
  delete m_data;
  m_data = data;
}
