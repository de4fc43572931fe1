#pragma once

#include <QComboBox>
#include <QFont>

// Shows a font's point size in an editable size box: the listed entry when there is one, else the
// size typed into the box, so a size off the list never shows as an empty box.
inline void showFontSize(QComboBox *box, const QFont &font) {
  const double size = font.pointSizeF();
  const QString text = size > 0 ? QString::number(size) : QString();
  const int index = box->findText(text);
  box->setCurrentIndex(index);
  if (index < 0 && box->isEditable()) box->setEditText(text);
}
