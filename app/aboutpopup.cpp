#include "app/aboutpopup.h"

#include "app/appinfo.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace {
// Stands in for the built-in picture when the program is built without it.
QPixmap drawnAboutPicture() {
  QPixmap picture(540, 400);
  QPainter p(&picture);
  QLinearGradient gradient(0, 0, 0, 400);
  gradient.setColorAt(0, QColor(52, 70, 96));
  gradient.setColorAt(1, QColor(18, 24, 34));
  p.fillRect(picture.rect(), gradient);
  p.setPen(Qt::white);
  QFont font = p.font();
  font.setPixelSize(48);
  font.setWeight(QFont::Bold);
  p.setFont(font);
  p.drawText(QRect(0, 110, 540, 80), Qt::AlignCenter,
             QString::fromLatin1(AppInfo::applicationName));
  font.setPixelSize(18);
  font.setWeight(QFont::Normal);
  p.setFont(font);
  p.drawText(QRect(0, 190, 540, 40), Qt::AlignCenter,
             QStringLiteral("Version %1").arg(QString::fromLatin1(AppInfo::applicationVersion)));
  font.setPixelSize(12);
  p.setFont(font);
  p.setPen(QColor(190, 200, 215));
  p.drawText(QRect(0, 340, 540, 30), Qt::AlignCenter, QStringLiteral("Storyboards and animatics"));
  return picture;
}
} // namespace

AboutPopup::AboutPopup() : LkDialog(nullptr, false, 0) {
  m_pictureLabel = new QLabel(this);
  QPixmap picture(QStringLiteral(":/about.png"));
  if (picture.isNull()) picture = drawnAboutPicture();
  m_pictureLabel->setPixmap(picture);
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  addWidget(m_pictureLabel, true);
}

void AboutPopup::mousePressEvent(QMouseEvent *) { accept(); }
