#pragma once

#include "lkdialog.h"

class QLabel;

// The about box: the built-in about picture in a frameless window that any mouse press closes.
class AboutPopup : public LkDialog {
public:
  AboutPopup();

protected:
  void mousePressEvent(QMouseEvent *e) override;

private:
  QLabel *m_pictureLabel;
};
