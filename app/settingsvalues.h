#pragma once

#include <QColor>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVariant>

#include "tproperty.h"

class QSettings;
class TTool;

// Reading values back from the settings store. A stored value of the wrong kind or out of range
// (an edited or damaged store) is refused or brought into range, never trusted: each reader
// returns false and leaves the value alone when there is nothing to take.
namespace SettingsValues {

// The stored value, or an invalid one when the key is absent or null.
QVariant stored(const QSettings &s, const QString &key);

bool readInt(const QVariant &v, int &value);
// An integer brought into [low, high].
bool readClamped(const QVariant &v, int low, int high, int &value);
// An integer that names one of the choices low to high; any other value is ignored.
bool readChoice(const QVariant &v, int low, int high, int &value);
bool readBool(const QVariant &v, bool &value);
bool readString(const QVariant &v, QString &value);
// A size of at least 1 x 1, each side cut to maxSide.
bool readSize(const QVariant &v, int maxSide, QSize &value);
// A colour stored as a colour or as a colour name.
bool readColor(const QVariant &v, QColor &value);
bool readPoint(const QVariant &v, QPoint &value);
// A folder of a file dialog, taken only while it still exists.
bool readExistingFolder(const QVariant &v, QString &value);

// A value brought into the range the property accepts.
double intoRange(double value, const TDoubleProperty *p);
// The value of a tool's range property, as a whole number brought into the property's range.
void readRangeProperty(const QVariant &v, TDoubleProperty *p);
void readStringProperty(const QVariant &v, TStringProperty *p);
// A preset of a raster painting tool, each value brought into the range of the tool's property
// it is applied to, so that a preset applies whole.
bool readPreset(const QVariant &v, TTool *tool, QPoint &value);

} // namespace SettingsValues
