#pragma once

#include <QFileInfo>
#include <QStringList>
#include <QTransform>
#include <QXmlStreamReader>

class ImageItem;
class LayoutItem;
class PageSetup;
class PrintLayout;

// Reads a ".pgl" document into a layout the caller has emptied and the page setup it prints
// with; the view matrix is kept for the caller. Lives for one load. A read that fails may leave
// part of the document applied: read into scratch objects when the current ones must survive
// (LayoutFile::load does).
class LayoutReader {
public:
  LayoutReader(PrintLayout *layout, PageSetup *setup, const QFileInfo &file);

  // True when the document ended without error; otherwise errorString() says why.
  bool read(QIODevice *device);
  QString errorString() const { return m_xml.errorString(); }
  qint64 lineNumber() const { return m_xml.lineNumber(); }
  qint64 columnNumber() const { return m_xml.columnNumber(); }
  // What was left out of a document that read (frames, pictures), one sentence each.
  const QStringList &notices() const { return m_notices; }
  // The stored view matrix, when the document held a usable one.
  bool hasViewMatrix() const { return m_hasMatrix; }
  const QTransform &viewMatrix() const { return m_matrix; }

  static QString notALayoutText();

private:
  struct ItemValues;

  void readLayout();
  void readPrinter();
  void readPageSize();
  void readPaperSize();
  void readPageTopLeft();
  QTransform readMatrix();
  void readItem();
  LayoutItem *makeItem(const ItemValues &v);
  void readUnknownElement() { m_xml.skipCurrentElement(); }
  // The end of an empty element.
  void finishEmptyElement();
  double real(const QString &name) const;
  int integer(const QString &name) const;
  void addPicture(ImageItem *item, const QString &name);

  QXmlStreamReader m_xml;
  PrintLayout *m_layout;
  PageSetup *m_setup;
  QFileInfo m_file;
  QStringList m_notices;
  QTransform m_matrix;
  bool m_hasMatrix = false;
};
