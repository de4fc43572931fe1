#pragma once

#include <QIcon>
#include <QPixmap>
#include <QWidget>

class QAction;

// A button of two halves side by side, each triggering its own action. The icon shows the
// whole button; while a half is pressed, that half's active picture is drawn over it.
class LkDoubleToolButton : public QWidget {
  Q_OBJECT
public:
  explicit LkDoubleToolButton(QWidget *parent = nullptr);

  void setIcon(const QIcon &icon);
  void setActiveLeftPixmap(const QPixmap &pixmap) { m_activeLeft = pixmap; }
  void setActiveRightPixmap(const QPixmap &pixmap) { m_activeRight = pixmap; }
  QSize sizeHint() const override;

  // Triggered by a click on the left and on the right half; children of the button.
  QAction *m_leftAction;
  QAction *m_rightAction;

protected:
  void paintEvent(QPaintEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;

private:
  enum Half { None, Left, Right };
  Half halfAt(const QPoint &pos) const;

  QIcon m_icon;
  QPixmap m_activeLeft, m_activeRight;
  Half m_pressed = None;
};
