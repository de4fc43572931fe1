#include "app/aboutpopup.h"

#include "app/appinfo.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace {
// Where the picture leaves room for the version: its left edge and baseline, in the picture's
// ink (resources/make_pictures.sh draws the picture around it).
constexpr int VersionLeft = 42, VersionBaseline = 298, VersionPixelSize = 18;
const QColor versionInk(0x2f, 0x3a, 0x40);

// Stands in for the built-in picture when the program is built without it.
QPixmap drawnAboutPicture() {
  QPixmap picture(540, 400);
  QPainter p(&picture);
  QLinearGradient gradient(0, 0, 0, 400);
  gradient.setColorAt(0, QColor(0xf4, 0xf1, 0xea));
  gradient.setColorAt(1, QColor(0xe4, 0xe0, 0xd6));
  p.fillRect(picture.rect(), gradient);
  p.setPen(versionInk);
  QFont font = p.font();
  font.setPixelSize(58);
  font.setWeight(QFont::Bold);
  p.setFont(font);
  p.drawText(QPoint(38, 244), QString::fromLatin1(AppInfo::applicationName));
  return picture;
}

// The release the build carries, as text over the picture: the one version the title shows too.
QLabel *versionLabel(QWidget *picture) {
  auto *label = new QLabel(QCoreApplication::translate("AboutPopup", "Version %1")
                               .arg(QString::fromLatin1(AppInfo::releaseVersion)),
                           picture);
  QFont font = label->font();
  font.setPixelSize(VersionPixelSize);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, versionInk);
  label->setPalette(palette);
  label->adjustSize();
  label->move(VersionLeft,
              VersionBaseline - label->fontMetrics().ascent() - label->contentsMargins().top());
  return label;
}
} // namespace

AboutPopup::AboutPopup() : LkDialog(nullptr, false, 0) {
  m_pictureLabel = new QLabel(this);
  QPixmap picture(QStringLiteral(":/about.png"));
  if (picture.isNull()) picture = drawnAboutPicture();
  m_pictureLabel->setPixmap(picture);
  versionLabel(m_pictureLabel);
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  addWidget(m_pictureLabel, true);
}

void AboutPopup::mousePressEvent(QMouseEvent *) { accept(); }
