// The page-layout document reader over arbitrary bytes. A document that reads is written again
// and read back into the same frames; one that does not read leaves the current layout, its page
// and the view exactly as they were.

#include "pagelayout/layoutfile.h"
#include "pagelayout/layoutitem.h"
#include "pagelayout/layoutwriter.h"
#include "pagelayout/pagesetup.h"
#include "pagelayout/printlayout.h"

#include "tsystem.h"

#include <QApplication>
#include <QBuffer>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {
QTemporaryDir *g_folder = nullptr;

[[noreturn]] void fail(const char *what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

QList<int> types(const PrintLayout *layout) {
  QList<int> t;
  for (LayoutItem *item : layout->m_items)
    t << item->getType();
  return t;
}

// As the page canvas holds it: the page geometry taken from the printer.
struct Layout {
  TSmartPointerT<PrintLayout> layout{new PrintLayout()};
  PageSetup setup;
  QTransform matrix{2, 0, 0, 2, 3, 4};
  Layout() { setup.viewportSetup(layout.getPointer()); }
  PrintLayout *get() const { return layout.getPointer(); }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "fuzz_layoutreader";
  static char *argv[] = {name, nullptr};
  new QApplication(argc, argv);
  g_folder = new QTemporaryDir();
  TEnv::setStuffDir(TFilePath(g_folder->path()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QFileInfo file(g_folder->filePath(QStringLiteral("fuzz.pgl")));
  Layout l;
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  QBuffer in;
  in.setData(bytes);
  in.open(QIODevice::ReadOnly);
  const DocumentStatus status = LayoutFile::read(&in, file, l.get(), l.setup, &l.matrix);
  if (!status.ok()) {
    if (l.get()->getItemCount() != 0 || l.matrix != QTransform(2, 0, 0, 2, 3, 4))
      fail("a failed read changed the layout");
    if (status.message().isEmpty()) fail("a failed read without a message");
    return 0;
  }
  if (!l.matrix.isInvertible()) fail("a view matrix that cannot be inverted");
  if (l.setup.printer().resolution() <= 0 || l.get()->m_pageSize.width() <= 0 ||
      l.get()->m_paperSize.height() <= 0)
    fail("a page without size");
  // Written again and read back: the same frames. No picture loads from the empty picture
  // folder, so nothing is written to disk.
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  if (!LayoutWriter(l.get(), l.matrix, l.setup.printer(), file).writeFile(&out))
    fail("a layout that read could not be written");
  out.close();
  out.open(QIODevice::ReadOnly);
  Layout back;
  if (!LayoutFile::read(&out, file, back.get(), back.setup, &back.matrix).ok())
    fail("a written layout did not read");
  if (types(back.get()) != types(l.get())) fail("frames changed over a write and a read");
  return 0;
}
