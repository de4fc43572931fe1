#include "app/resolutionlist.h"

#include "tconvert.h"
#include "tsystem.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <climits>
#include <cmath>

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Half away from zero, in double precision so that no value overflows an int.
double roundHalfAway(double v) { return v < 0 ? std::trunc(v - 0.5) : std::trunc(v + 0.5); }

bool isValidSize(int v) { return v >= 1 && v <= ResListManager::MaxSize; }
bool isValidRatio(double ar) { return std::isfinite(ar) && ar > 0.0; }
} // namespace

double aspectRatioStringToValue(const std::string &text) {
  if (text.empty()) return 1.0;
  const std::string::size_type p = text.find('/');
  if (p == std::string::npos) return toDouble(text);
  const int num = toInt(text.substr(0, p));
  int den = p + 1 < text.size() ? toInt(text.substr(p + 1)) : 1;
  if (den == 0) den = 1;
  return double(num) / double(den);
}

std::string aspectRatioValueToString(double value) {
  if (std::fabs(value - roundHalfAway(value)) > 0.01) {
    for (int d = 2; d <= 19; ++d) {
      const double n = roundHalfAway(d * value);
      if (std::fabs(d * value - n) <= 0.01 && std::fabs(n) <= INT_MAX)
        return toString(int(n)) + "/" + toString(d);
    }
  }
  return toString(value, 3);
}

//-----------------------------------------------------------------------------

ResListManager::ResListManager(const QString &path, const QString &installedPath)
    : m_path(path), m_installedPath(installedPath) {}

ResListManager *ResListManager::instance() {
  static ResListManager *manager = [] {
    const QString installed = installedPath();
    auto *m = new ResListManager(defaultPath(), installed == defaultPath() ? QString() : installed);
    m->load();
    return m;
  }();
  return manager;
}

QString ResListManager::defaultPath() {
  return (TEnv::getWritableStuffDir() + QString("config") + QString("reslist.txt")).getQString();
}

QString ResListManager::installedPath() {
  return (TEnv::getStuffDir() + QString("config") + QString("reslist.txt")).getQString();
}

const ResListManager::Res *ResListManager::getRes(const std::string &key) const {
  const auto it = m_resList.find(key);
  return it == m_resList.end() ? nullptr : &it->second;
}

void ResListManager::load() {
  m_resList.clear();
  const QString from =
      QFile::exists(m_path) || m_installedPath.isEmpty() ? m_path : m_installedPath;
  if (!QFile::exists(from)) return;
  QFile file(from);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  QTextStream in(&file);
  while (!in.atEnd()) {
    Res res;
    if (parse(in.readLine().toStdString(), res)) m_resList[res.name] = res;
  }
}

bool ResListManager::save() const {
  QSaveFile file(m_path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
  for (const auto &entry : m_resList) {
    file.write(entry.first.data(), qint64(entry.first.size()));
    file.write("\n", 1);
  }
  return TSystem::commitSaveFile(file);
}

// Read from the right, so that the name may hold anything, commas and digits included.
bool ResListManager::parse(const std::string &line, Res &res) {
  long i = long(line.size()) - 1;
  const auto skipBlanks = [&] {
    while (i >= 0 && line[i] == ' ')
      --i;
  };
  // Steps left over digits; returns how many.
  const auto skipDigits = [&] {
    const long end = i;
    while (i >= 0 && isDigit(line[i]))
      --i;
    return end - i;
  };
  // Digits of a size, which must not start the line: a name comes before them.
  const auto readSize = [&](int &value) {
    const long end = i;
    if (skipDigits() == 0 || i < 0) return false;
    value = toInt(line.substr(i + 1, end - i));
    return true;
  };

  skipBlanks();
  const long arEnd = i;
  if (skipDigits() == 0) return false;
  if (i >= 0 && (line[i] == '/' || line[i] == '.')) {
    --i;
    if (skipDigits() == 0) return false;
  }
  const double ar = aspectRatioStringToValue(line.substr(i + 1, arEnd - i));

  skipBlanks();
  if (i < 0 || line[i] != ',') return false;
  --i;
  skipBlanks();
  int yres = 0;
  if (!readSize(yres)) return false;

  skipBlanks();
  if (i < 0 || line[i] != 'x') return false;
  --i;
  skipBlanks();
  int xres = 0;
  if (!readSize(xres)) return false;

  // The comma after the name may be left out; blanks before it stay part of the name.
  skipBlanks();
  if (i < 0) return false;
  if (line[i] == ',') --i;
  const long first = long(line.find_first_not_of(' '));
  if (i < first) return false;

  if (!isValidSize(xres) || !isValidSize(yres) || !isValidRatio(ar)) return false;
  // The entry is rewritten under its canonical text: a ratio that text turns into 0 ("0.000"
  // for 1/2199) would be lost at the next reading.
  if (!isValidRatio(aspectRatioStringToValue(aspectRatioValueToString(ar)))) return false;

  res.xres = xres;
  res.yres = yres;
  res.ar = ar;
  res.name = line.substr(first, i - first + 1) + ", " + toString(xres) + "x" + toString(yres) +
             ", " + aspectRatioValueToString(ar);
  return true;
}

std::string ResListManager::makeLine(const std::string &name, int xres, int yres, double ar) {
  return name + ", " + toString(xres) + "x" + toString(yres) + ", " + toString(ar, -1);
}

const ResListManager::Res *ResListManager::add(const std::string &name, int xres, int yres,
                                               double ar) {
  if (!isValidSize(xres) || !isValidSize(yres) || !isValidRatio(ar)) return nullptr;
  // A line break would split the entry into two lines of the file.
  if (name.find_first_of("\r\n") != std::string::npos) return nullptr;
  const std::string line = makeLine(name, xres, yres, ar);
  // What would be dropped on the next reading is not stored at all.
  Res check;
  if (!parse(line, check)) return nullptr;

  Res &res = m_resList[line];
  res.name = line;
  res.xres = xres;
  res.yres = yres;
  res.ar = ar;
  save();
  return &res;
}

bool ResListManager::remove(const std::string &key) {
  if (m_resList.erase(key) == 0) return false;
  save();
  return true;
}
