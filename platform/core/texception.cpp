#include "texception.h"

QString withoutFullStop(const QString &text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1) == QLatin1Char('.'))
    --end;
  return text.left(end);
}
