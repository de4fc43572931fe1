/*
 * Converts between frame counts and time-code text, keeping no state. compose() splits a count by
 * the rate into whole seconds and left-over frames, then lays them out by mode. parse() takes no
 * mode: it adds up the colon-separated fields from the right, so their number decides what each
 * one means.
 */
#include "timecode.h"

#include <QStringList>

namespace {
QString twoDigits(int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); }

QString compose(int frame, int fps, int mode) {
  if (frame < 0) return QString();
  if (fps < 1) fps = 1;
  // Frame 1500 at 24 fps gives ff 12 and s 62: "0:01:02:12" in mode 0, "62:12" in mode 2.
  const int ff = frame % fps;
  const int s = frame / fps;
  const int ss = s % 60;
  const int mm = (s / 60) % 60;
  const QLatin1Char colon(':');
  switch (mode) {
  case 0:
    return QString::number(s / 3600) + colon + twoDigits(mm) + colon + twoDigits(ss) + colon +
           twoDigits(ff);
  case 1: return twoDigits(s / 60) + colon + twoDigits(ss) + colon + twoDigits(ff);
  case 2: return twoDigits(s) + colon + twoDigits(ff);
  case 3: return QStringLiteral("FF: ") + QString::number(frame);
  default: return QString();
  }
}
} // namespace

namespace TimeCode {

QString format(int frame, int fps, int mode) { return compose(frame, fps, mode); }

QString empty(int mode) {
  switch (mode) {
  case 0: return QStringLiteral("0:00:00:00");
  case 1: return QStringLiteral("00:00:00");
  case 2: return QStringLiteral("00:00");
  case 3: return QStringLiteral("FF: 000");
  default: return QString();
  }
}

bool parse(const QString &text, int fps, int &frames) {
  if (fps < 1) fps = 1;
  QString t = text.trimmed();
  if (t.startsWith(QLatin1String("FF:"), Qt::CaseInsensitive)) t = t.mid(3).trimmed();
  if (t.isEmpty()) return false;
  const QStringList parts = t.split(QLatin1Char(':'));
  if (parts.size() > 4) return false;
  // From the right: frames, seconds, minutes, hours.
  static const qint64 scale[] = {1, 1, 60, 3600};
  constexpr qint64 maxFrames = 0x7fffffff;
  qint64 total = 0;
  // "1:02:12" at 24 fps is 12 + 2 * 24 + 1 * 1440 = 1500. No field is held below 60, so "62:12"
  // gives the same.
  for (int i = 0; i < parts.size(); ++i) {
    bool ok = false;
    const qint64 v = parts[parts.size() - 1 - i].trimmed().toLongLong(&ok);
    // An empty field, as in "1::05", fails the conversion too.
    if (!ok || v < 0) return false;
    // Checked before multiplying: a large field would otherwise wrap to a small count.
    const qint64 unit = i == 0 ? 1 : scale[i] * fps;
    if (v > (maxFrames - total) / unit) return false;
    total += v * unit;
  }
  // Written only on success: a refused text leaves the caller's value alone.
  frames = int(total);
  return true;
}

} // namespace TimeCode
