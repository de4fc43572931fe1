/*
 * Converts between numbers, UTF-8 text and wide text. Both text-to-number functions step over
 * blanks and a plus sign with numberStart, then let std::from_chars read the number at that point,
 * so trailing text is ignored and text without a number gives 0 instead of an exception.
 */
#include "tconvert.h"

#include <QLocale>
#include <QString>

#include <charconv>
#include <limits>

std::string toString(int value) { return std::to_string(value); }

std::string toString(double value, int precision) {
  if (precision < 0)
    return QString::number(value, 'g', QLocale::FloatingPointShortest).toStdString();
  return QString::number(value, 'f', precision).toStdString();
}

std::string toString(const std::wstring &text) {
  return QString::fromStdWString(text).toStdString();
}

std::wstring toWideString(const std::string &text) {
  return QString::fromStdString(text).toStdWString();
}

namespace {
// Leading blanks and a "+" sign are skipped, as the C conversions do.
const char *numberStart(const std::string &text) {
  const char *p = text.c_str();
  while (*p == ' ' || *p == '\t')
    ++p;
  // std::from_chars takes a minus sign but no plus, so the plus is skipped here. In "+-5" it
  // stays, which makes the text convert to 0 and not to -5.
  if (*p == '+' && p[1] != '-') ++p;
  return p;
}
} // namespace

int toInt(const std::string &text) {
  const char *p = numberStart(text);
  long long v = 0;
  const auto res = std::from_chars(p, text.c_str() + text.size(), v);
  // The number did not fit long long either and v was not set, so the sign alone picks the end to
  // clamp to.
  if (res.ec == std::errc::result_out_of_range)
    return *p == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  if (res.ec != std::errc()) return 0;
  // 3000000000 fits long long but not int, and comes back as 2147483647.
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return int(v);
}

// Locale-independent: the GUI library may have switched the C locale to the user's.
double toDouble(const std::string &text) {
  const char *p = numberStart(text);
  double v = 0;
  const auto res = std::from_chars(p, text.c_str() + text.size(), v);
  return res.ec == std::errc() ? v : 0.0;
}
