#pragma once

#include "lklineedit.h"

// A field that names something in place (a layer tab, a column title, a track). Return or a
// click elsewhere gives the name (editingFinished); Escape takes the editing back
// (editingCancelled), as in every editor of the desktop. Escape is the field's own while it has
// the focus: no shortcut of the window takes it.
class LkNameEdit : public LkLineEdit {
  Q_OBJECT
public:
  explicit LkNameEdit(QWidget *parent = nullptr) : LkLineEdit(parent) { setEscapeCancels(true); }
};
