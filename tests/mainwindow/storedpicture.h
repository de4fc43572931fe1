#pragma once

// What a saved storyboard holds of its pictures, read with an XML reader, and a picture file
// dropped on an exposure-sheet page as a file manager drops it.

#include "xsheet/xsheetviewer.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QRect>
#include <QString>
#include <QUrl>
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

// Drops the picture file at a point of the page view; true when the view took it.
inline bool dropOn(XSheetViewer *viewer, const QString &picture, const QPoint &at) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(picture)});
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewer->viewport(), &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  drop.setAccepted(false);
  QApplication::sendEvent(viewer->viewport(), &drop);
  return enter.isAccepted() && drop.isAccepted();
}

} // namespace fixture
