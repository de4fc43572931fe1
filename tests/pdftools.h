#pragma once

// The real PDF readers the tests check written PDFs with (poppler-utils and qpdf).

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdlib>

namespace pdftools {

// Runs a PDF tool; its standard output, or a failed check.
inline QString run(const QString &tool, const QStringList &args, int *exitCode = nullptr) {
  QProcess process;
  process.start(tool, args);
  if (!process.waitForFinished(60000)) return QStringLiteral("<%1 did not run>").arg(tool);
  if (exitCode) *exitCode = process.exitCode();
  return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString pageText(const QString &pdf, int page) {
  return run(QStringLiteral("pdftotext"),
             {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
}

inline QString info(const QString &pdf, const QString &key) {
  for (const QString &line : run(QStringLiteral("pdfinfo"), {pdf}).split('\n'))
    if (line.startsWith(key + ':')) return line.mid(key.size() + 1).trimmed();
  return QString();
}

// Page 1-based as pdftoppm draws it at the given resolution (96 dpi: the page units').
inline QImage pagePicture(const QString &pdf, int page, const QString &folder, int dpi = 96) {
  const QString prefix = folder + QStringLiteral("/page");
  run(QStringLiteral("pdftoppm"), {"-png", "-r", QString::number(dpi), "-f", QString::number(page),
                                   "-l", QString::number(page), "-singlefile", pdf, prefix});
  return QImage(prefix + QStringLiteral(".png"));
}

inline bool qpdfClean(const QString &pdf) {
  int code = -1;
  run(QStringLiteral("qpdf"), {"--check", pdf}, &code);
  return code == 0;
}

inline bool near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
         std::abs(a.blue() - b.blue()) < 12;
}

} // namespace pdftools
