#pragma once

// Pictures read back by a second decoder (Python's PIL), so that what the program writes is
// never judged by its own reader alone.

#include "export/moviefixture.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <cstring>

namespace fixture {

// A picture as PIL reads it, placed at (x, y) on a transparent canvas of the size (its own size
// when none is given): straight RGBA. Null when PIL cannot read it.
inline QImage readByPil(const QString &path, const QPoint &at = QPoint(),
                        const QSize &size = QSize()) {
  const QString script =
      QStringLiteral("import sys\nfrom PIL import Image\n"
                     "im = Image.open(sys.argv[1]).convert('RGBA')\n"
                     "w, h = (int(sys.argv[4]), int(sys.argv[5])) if sys.argv[4] != '-1' else "
                     "im.size\n"
                     "out = Image.new('RGBA', (w, h), (0, 0, 0, 0))\n"
                     "out.paste(im, (int(sys.argv[2]), int(sys.argv[3])))\n"
                     "sys.stdout.write('%d %d\\n' % (w, h)); sys.stdout.flush()\n"
                     "sys.stdout.buffer.write(out.tobytes())");
  const auto n = [](int v) { return QString::number(v); };
  const QByteArray out = run(python(), {"-c", script, path, n(at.x()), n(at.y()),
                                        n(size.isValid() ? size.width() : -1),
                                        n(size.isValid() ? size.height() : -1)});
  const int line = out.indexOf('\n');
  if (line < 0) return QImage();
  const QList<QByteArray> dims = out.left(line).split(' ');
  const QSize s(dims.value(0).toInt(), dims.value(1).toInt());
  const QByteArray bytes = out.mid(line + 1);
  if (bytes.size() != qsizetype(s.width()) * s.height() * 4) return QImage();
  QImage image(s, QImage::Format_RGBA8888);
  for (int y = 0; y < s.height(); ++y)
    memcpy(image.scanLine(y), bytes.constData() + qsizetype(y) * s.width() * 4, s.width() * 4);
  return image;
}

// PIL is there to read with.
inline bool pilAvailable() { return !run(python(), {"-c", "import PIL"}).isNull(); }

} // namespace fixture
