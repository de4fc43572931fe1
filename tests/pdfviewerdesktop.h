#pragma once

// A desktop of the test's own for the system's document opener: while it lives, the freedesktop
// folders (XDG_*) point into a temporary folder, so that `xdg-mime query default
// application/pdf` finds a PDF reader only when the test asks for one, whatever the machine
// has installed. What the opener then hands on goes to QDesktopServices, whose URL handlers the
// test catches as usual. The machine's file type database stays in sight.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <vector>

class PdfViewerDesktop {
public:
  explicit PdfViewerDesktop(bool hasPdfReader) {
    const QString config = m_home.filePath("config"), data = m_home.filePath("data");
    QDir().mkpath(config);
    QDir().mkpath(data + "/applications");
    const QString types =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mime"),
                               QStandardPaths::LocateDirectory);
    if (!types.isEmpty()) QFile::link(types, data + "/mime");
    if (hasPdfReader) {
      write(config + "/mimeapps.list",
            "[Default Applications]\napplication/pdf=testreader.desktop\n");
      write(data + "/applications/testreader.desktop",
            "[Desktop Entry]\nType=Application\nName=Test Reader\nExec=true %f\n"
            "MimeType=application/pdf;\n");
    }
    set("XDG_CONFIG_HOME", config);
    set("XDG_CONFIG_DIRS", config);
    set("XDG_DATA_HOME", data);
    set("XDG_DATA_DIRS", data);
  }
  ~PdfViewerDesktop() {
    for (const Saved &saved : m_saved)
      saved.wasSet ? qputenv(saved.name, saved.value) : qunsetenv(saved.name);
  }
  PdfViewerDesktop(const PdfViewerDesktop &) = delete;
  PdfViewerDesktop &operator=(const PdfViewerDesktop &) = delete;

private:
  static void write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  }
  void set(const char *name, const QString &value) {
    m_saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    qputenv(name, value.toLocal8Bit());
  }

  struct Saved {
    const char *name;
    bool wasSet;
    QByteArray value;
  };
  QTemporaryDir m_home;
  std::vector<Saved> m_saved;
};
