#pragma once

#include <QFrame>
#include <QPoint>

class QMouseEvent;

// A small frameless tool window that floats beside what it serves and that the user can drag
// about with the left button.
class WMiniToolBar : public QFrame {
  Q_OBJECT
public:
  explicit WMiniToolBar(QWidget *parent = nullptr);

protected:
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;

private:
  QPoint m_grab; // the pointer's offset from the top-left corner while dragged
  bool m_dragging = false;
};
