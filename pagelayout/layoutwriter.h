#pragma once

#include <QFileInfo>
#include <QStringList>
#include <QTransform>
#include <QXmlStreamWriter>

#include <functional>

class LayoutItem;
class PrintLayout;
class QPixmap;
class QPrinter;

// Writes a page layout as a ".pgl" document, with the canvas's view matrix and printer settings,
// and its pictures as PNG files in the picture folder beside the document (the folder named by
// the document's base name). Lives for one save.
class LayoutWriter {
public:
  LayoutWriter(PrintLayout *layout, const QTransform &viewMatrix, const QPrinter &printer,
               const QFileInfo &file);

  // Told each frame written (0-based) out of the count.
  using Progress = std::function<void(int done, int count)>;
  void setProgress(Progress progress) { m_progress = std::move(progress); }

  // Writes the pictures, each as a new file, and the document to the device. False without a
  // layout, or when a picture cannot be written: errorFile() and errorReason() say which and why,
  // and the document is not complete.
  bool writeFile(QIODevice *device);
  const QString &errorFile() const { return m_errorFile; }
  const QString &errorReason() const { return m_errorReason; }
  // The picture files this save made, full paths; the caller removes them when the save fails.
  const QStringList &writtenPictures() const { return m_written; }

  // Picture numbers start at 0 when the program starts and go on over every save of the run;
  // tests start a new run here.
  static void restartPictureNumbers();

  // The picture folder of a document.
  static QString pictureFolder(const QFileInfo &file);

private:
  void writeMatrix(const QString &name, const QTransform &m);
  bool writeItem(LayoutItem *item);
  // The picture's file name in the picture folder; empty when it could not be written.
  QString savePixmap(const QPixmap &pixmap);

  QXmlStreamWriter m_xml;
  PrintLayout *m_layout;
  QTransform m_viewMatrix;
  const QPrinter &m_printer;
  QFileInfo m_file;
  Progress m_progress;
  QStringList m_written;
  QString m_errorFile, m_errorReason;
};
