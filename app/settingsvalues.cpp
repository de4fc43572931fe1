#include "app/settingsvalues.h"

#include "app/tool.h"

#include "tproperty.h"

#include <QDataStream>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace SettingsValues {

// The stored value, or an invalid one when the key is absent or null.
QVariant stored(const QSettings &s, const QString &key) {
  QVariant v = s.value(key);
  return v.isNull() ? QVariant() : v;
}

bool readInt(const QVariant &v, int &value) {
  if (!v.isValid()) return false;
  bool ok = false;
  const int i = v.toInt(&ok);
  if (!ok) return false;
  value = i;
  return true;
}

// An integer brought into [low, high]; false when absent or not a number.
bool readClamped(const QVariant &v, int low, int high, int &value) {
  int i = 0;
  if (!readInt(v, i)) return false;
  value = std::clamp(i, low, high);
  return true;
}

// An integer that names one of the choices low to high; any other value is ignored.
bool readChoice(const QVariant &v, int low, int high, int &value) {
  int i = 0;
  if (!readInt(v, i) || i < low || i > high) return false;
  value = i;
  return true;
}

bool readBool(const QVariant &v, bool &value) {
  if (!v.isValid()) return false;
  if (v.typeId() == QMetaType::Bool) {
    value = v.toBool();
    return true;
  }
  const QString text = v.toString().trimmed().toLower();
  if (text == QLatin1String("true") || text == QLatin1String("1")) {
    value = true;
    return true;
  }
  if (text == QLatin1String("false") || text == QLatin1String("0")) {
    value = false;
    return true;
  }
  return false;
}

bool readString(const QVariant &v, QString &value) {
  if (v.typeId() != QMetaType::QString) return false;
  value = v.toString();
  return true;
}

bool readSize(const QVariant &v, int maxSide, QSize &value) {
  if (v.typeId() != QMetaType::QSize) return false;
  const QSize size = v.toSize();
  if (size.width() < 1 || size.height() < 1) return false;
  value = QSize(std::min(size.width(), maxSide), std::min(size.height(), maxSide));
  return true;
}

// A stored colour as the store's own bytes give it, once they have been checked: the kind comes
// first as a number no one checks, and a colour of no known kind is undefined to use at all (even
// to ask its kind).
QColor checkedColor(const QVariant &v) {
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << v.value<QColor>();
  }
  if (bytes.isEmpty()) return QColor();
  switch (qint8(bytes.at(0))) {
  case QColor::Rgb:
  case QColor::Hsv:
  case QColor::Cmyk:
  case QColor::Hsl:
  case QColor::ExtendedRgb: break;
  default: return QColor();
  }
  QDataStream in(bytes);
  QColor color;
  in >> color;
  return in.status() == QDataStream::Ok ? color : QColor();
}

// A colour stored as a colour or as a colour name.
bool readColor(const QVariant &v, QColor &value) {
  QColor color;
  if (v.typeId() == QMetaType::QString)
    color = QColor::fromString(v.toString());
  else if (v.typeId() == QMetaType::QColor)
    color = checkedColor(v);
  if (!color.isValid()) return false;
  value = color;
  return true;
}

bool readPoint(const QVariant &v, QPoint &value) {
  if (v.typeId() != QMetaType::QPoint) return false;
  value = v.toPoint();
  return true;
}

// A folder of a file dialog, taken only while it still exists.
bool readExistingFolder(const QVariant &v, QString &value) {
  QString path;
  if (!readString(v, path) || path.isEmpty() || !QFileInfo::exists(path)) return false;
  value = path;
  return true;
}

// A value brought into the range the property accepts.
double intoRange(double value, const TDoubleProperty *p) {
  const auto range = p->getRange();
  value = std::max(value, range.first);
  if (p->isMaxRangeLimited()) value = std::min(value, range.second);
  return value;
}

// The value of a tool's range property, as a whole number brought into the property's range.
void readRangeProperty(const QVariant &v, TDoubleProperty *p) {
  if (!v.isValid()) return;
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok || !std::isfinite(d)) return;
  try {
    p->setValue(intoRange(std::round(d), p));
  } catch (const TProperty::RangeError &) {
  }
}

// A preset of a raster painting tool, each value brought into the range of the tool's property
// it is applied to, so that a preset applies whole.
bool readPreset(const QVariant &v, TTool *tool, QPoint &value) {
  if (!readPoint(v, value)) return false;
  TPropertyGroup *group = tool ? tool->getProperties(0) : nullptr;
  if (!group) return true;
  if (auto *first = dynamic_cast<TDoubleProperty *>(group->getProperty(0)))
    value.setX(int(intoRange(value.x(), first)));
  if (auto *second = dynamic_cast<TDoubleProperty *>(group->getProperty(1)))
    value.setY(int(intoRange(value.y(), second)));
  return true;
}

void readStringProperty(const QVariant &v, TStringProperty *p) {
  QString text;
  if (readString(v, text)) p->setValue(text.toStdWString());
}

} // namespace SettingsValues
