#pragma once

// Where a saved storyboard keeps the pictures of the square fixture's first panel and of its first
// exposure-sheet page, or of any panel's layer by name, and a panel's text boxes, read with an
// XML reader.

#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QString>
#include <QXmlStreamReader>

namespace fixture {

// Where the document stores a picture: the file in its folder and, for a layer above the
// background, the box of the canvas it covers.
struct StoredPicture {
  QString file;
  QRect box;
};

// The first panel's layer "Ink" (sheet false) or the first exposure-sheet page's drawing (true).
inline StoredPicture storedPicture(const QString &document, bool sheet) {
  StoredPicture found;
  QFile file(document);
  if (!file.open(QIODevice::ReadOnly)) return found;
  QXmlStreamReader xml(&file);
  QString pixmap;
  QRect box;
  int panels = 0;
  while (!xml.atEnd() && found.file.isEmpty()) {
    xml.readNext();
    const QString name = xml.name().toString();
    if (xml.isStartElement() && name == "Panel") ++panels;
    if (xml.isStartElement() && name == "pixmap") pixmap = xml.readElementText();
    if (xml.isStartElement() && name == "bbox") {
      const auto a = xml.attributes();
      box = QRect(a.value("X").toInt(), a.value("Y").toInt(), a.value("W").toInt(),
                  a.value("H").toInt());
    }
    if (!sheet && panels == 1 && xml.isStartElement() && name == "name" &&
        xml.readElementText() == "Ink")
      found = {pixmap, box};
    if (sheet && xml.isEndElement() && name == "XSheetLayer") found = {pixmap, QRect()};
  }
  const QFileInfo info(document);
  if (!found.file.isEmpty())
    found.file = info.absolutePath() + "/" + info.completeBaseName() + "/" + found.file;
  return found;
}

// The picture of a panel's layer, by the panel's number (from 1) and the layer's name.
inline StoredPicture storedLayer(const QString &document, int panel, const QString &layer) {
  StoredPicture found;
  QFile file(document);
  if (!file.open(QIODevice::ReadOnly)) return found;
  QXmlStreamReader xml(&file);
  StoredPicture last;
  int panels = 0;
  while (!xml.atEnd() && found.file.isEmpty()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const QString name = xml.name().toString();
    if (name == "Panel") ++panels;
    if (name == "Layer") last = StoredPicture();
    if (name == "pixmap") last.file = xml.readElementText();
    if (name == "bbox") {
      const auto a = xml.attributes();
      last.box = QRect(a.value("X").toInt(), a.value("Y").toInt(), a.value("W").toInt(),
                       a.value("H").toInt());
    }
    if (panels == panel && name == "name" && xml.readElementText() == layer) found = last;
  }
  const QFileInfo info(document);
  if (!found.file.isEmpty())
    found.file = info.absolutePath() + "/" + info.completeBaseName() + "/" + found.file;
  return found;
}

// How many text boxes the document keeps on a panel, by the panel's number (from 1).
inline int storedTextBoxes(const QString &document, int panel) {
  QFile file(document);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  QXmlStreamReader xml(&file);
  int panels = 0, boxes = 0;
  bool inside = false;
  while (!xml.atEnd()) {
    xml.readNext();
    const bool isPanel = xml.name() == QLatin1String("Panel");
    if (xml.isStartElement() && isPanel) inside = ++panels == panel;
    if (xml.isEndElement() && isPanel) inside = false;
    // A text box keeps its rich text in this element, which nothing else has.
    if (inside && xml.isStartElement() && xml.name() == QLatin1String("Html")) ++boxes;
  }
  return boxes;
}

// The drawing of the document's exposure-sheet page of the index, counted through the scenes
// pages in order; empty when there is none.
inline QString storedSheetPicture(const QString &document, int index) {
  QFile file(document);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  QXmlStreamReader xml(&file);
  QString pixmap;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("pixmap"))
      pixmap = xml.readElementText();
    if (xml.isEndElement() && xml.name() == QLatin1String("XSheetLayer") && index-- == 0) {
      const QFileInfo info(document);
      return info.absolutePath() + "/" + info.completeBaseName() + "/" + pixmap;
    }
  }
  return QString();
}

} // namespace fixture
