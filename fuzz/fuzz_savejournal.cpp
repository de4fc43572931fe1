// The recovery of an interrupted save over an arbitrary journal: whatever the journal says, only
// entries directly in the companion folder and the document's own files beside it are renamed or
// removed; a file beside them stays as it was.

#include "document/savetransaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {
QTemporaryDir *g_root = nullptr;

bool put(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  static int argc = 1;
  static char name[] = "fuzz_savejournal";
  static char *argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
  g_root = new QTemporaryDir;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QString base = g_root->filePath(QStringLiteral("run"));
  QDir(base).removeRecursively();
  const QString folder = base + QStringLiteral("/Story");
  const QString staging = folder + QStringLiteral("/.saving-Story.plv");
  QDir().mkpath(staging);
  put(base + QStringLiteral("/Story.plv"), "document");
  put(base + QStringLiteral("/victim"), "victim");
  put(folder + QStringLiteral("/a.png"), "a");
  put(staging + QStringLiteral("/a.png.new"), "new a");
  put(staging + QStringLiteral("/journal"),
      QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
  QString failed, error;
  SaveTransaction::recover(folder, base + QStringLiteral("/Story.plv"), &failed, &error);
  QFile victim(base + QStringLiteral("/victim"));
  if (!victim.open(QIODevice::ReadOnly) || victim.readAll() != "victim") std::abort();
  return 0;
}
