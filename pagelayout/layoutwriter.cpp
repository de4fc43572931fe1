/*
 * Saves a page layout: the matrix, printer and sizes first, then the frames in layout order.
 * writeFile() streams the XML straight to the device, and writeItem() stores the children that
 * suit the frame's kind. savePixmap() writes a picture to a new file of its own in the middle of
 * the stream, so the name is known when the Pixmap child is written. A picture that fails stops
 * the stream at once with the XML left open, so what the device received is no whole document. The
 * picture counter is shared by all writers of the process.
 */
#include "pagelayout/layoutwriter.h"

#include "pagelayout/layoutitems.h"
#include "pagelayout/layouttags.h"
#include "pagelayout/pagesetup.h"
#include "pagelayout/printlayout.h"

#include "document/companionfolder.h"
#include "document/fileops.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPixmap>
#include <QPrinter>

namespace {

QString real(double v) { return QString::number(v, 'g', 6); }

// The number the next picture of the run starts looking from; every save of the run goes on from
// where the last one ended.
int g_pixmapCount = 0;

// Takes the name in the folder for this writer alone: a file made only when no entry of that name
// exists, so no picture of another document or of an earlier run is ever replaced.
bool claimName(const QString &path, QString *why) {
  QFile file(path);
  // NewOnly makes the test for the name and its creation one step, so two writers cannot both get
  // it. The file stays behind empty until savePixmap() fills it.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    *why = file.errorString();
    return false;
  }
  file.close();
  return true;
}

} // namespace

// The printer is held by reference and the layout by pointer, so both must outlive the writer; the
// matrix and the file are copies.
LayoutWriter::LayoutWriter(PrintLayout *layout, const QTransform &viewMatrix,
                           const QPrinter &printer, const QFileInfo &file)
    : m_layout(layout), m_viewMatrix(viewMatrix), m_printer(printer), m_file(file) {
  m_xml.setAutoFormatting(true);
}

// Even from 0 no existing picture is replaced, as savePixmap() passes over names already in the
// folder.
void LayoutWriter::restartPictureNumbers() { g_pixmapCount = 0; }

QString LayoutWriter::pictureFolder(const QFileInfo &file) {
  return CompanionFolder::folderPath(file);
}

bool LayoutWriter::writeFile(QIODevice *device) {
  if (!m_layout) return false;
  QDir().mkpath(pictureFolder(m_file));
  m_xml.setDevice(device);
  m_xml.writeStartDocument();
  m_xml.writeStartElement(LayoutTags::layout());
  m_xml.writeAttribute(LayoutTags::version(), LayoutTags::currentVersion());
  writeMatrix(LayoutTags::matrix(), m_viewMatrix);

  const QPageLayout page = m_printer.pageLayout();
  // An empty element takes the attributes that follow until the next element starts, and needs no
  // end call.
  m_xml.writeEmptyElement(LayoutTags::printer());
  m_xml.writeAttribute(LayoutTags::orientation(), QString::number(int(page.orientation())));
  m_xml.writeAttribute(LayoutTags::resolution(), QString::number(m_printer.resolution()));
  m_xml.writeAttribute(LayoutTags::pageSize(),
                       QString::number(PageSetup::storedPageSize(page.pageSize().id())));
  m_xml.writeEmptyElement(LayoutTags::pageSize());
  m_xml.writeAttribute(LayoutTags::pageWidth(), real(m_layout->m_pageSize.width()));
  m_xml.writeAttribute(LayoutTags::pageHeight(), real(m_layout->m_pageSize.height()));
  m_xml.writeEmptyElement(LayoutTags::paperSize());
  m_xml.writeAttribute(LayoutTags::paperWidth(), real(m_layout->m_paperSize.width()));
  m_xml.writeAttribute(LayoutTags::paperHeight(), real(m_layout->m_paperSize.height()));
  m_xml.writeEmptyElement(LayoutTags::pageTopLeft());
  m_xml.writeAttribute(LayoutTags::x(), real(m_layout->m_pageTopLeft.x()));
  m_xml.writeAttribute(LayoutTags::y(), real(m_layout->m_pageTopLeft.y()));

  const int count = m_layout->getItemCount();
  for (int i = 0; i < count; ++i) {
    if (!writeItem(m_layout->getItem(i))) return false;
    if (m_progress) m_progress(i, count);
  }
  m_xml.writeEndElement();
  m_xml.writeEndDocument();
  return true;
}

void LayoutWriter::writeMatrix(const QString &name, const QTransform &m) {
  const double values[] = {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()};
  m_xml.writeEmptyElement(name);
  for (int i = 0; i < 6; ++i)
    m_xml.writeAttribute(QLatin1String(LayoutTags::matrixKeys[i]), real(values[i]));
}

// Class and type must both agree before the kind's own children are written; a frame that fits no
// branch stores only its type and centre.
bool LayoutWriter::writeItem(LayoutItem *item) {
  const int type = item->getType();
  m_xml.writeStartElement(LayoutTags::item());
  m_xml.writeTextElement(LayoutTags::type(), QString::number(type));
  m_xml.writeTextElement(LayoutTags::posX(), real(item->getCenter().x()));
  m_xml.writeTextElement(LayoutTags::posY(), real(item->getCenter().y()));
  auto scale = [&] { m_xml.writeTextElement(LayoutTags::scale(), real(item->getScale())); };
  auto width = [&] { m_xml.writeTextElement(LayoutTags::width(), real(item->getWidth())); };
  auto height = [&] { m_xml.writeTextElement(LayoutTags::height(), real(item->getHeight())); };
  auto text = [&] { m_xml.writeTextElement(LayoutTags::text(), item->getText()); };
  auto old = [&](const QString &t) { m_xml.writeTextElement(LayoutTags::oldText(), t); };

  // The width is the one shown, scale included, and the reader divides it by the scale again. No
  // height is stored, as the camera's aspect gives it.
  if ((type == LayoutItem::SketchType && dynamic_cast<SketchItem *>(item)) ||
      (type == LayoutItem::SketchNoteType && dynamic_cast<SketchNoteItem *>(item))) {
    scale();
    width();
  } else if (auto *picture = dynamic_cast<ImageItem *>(item);
             picture && type == LayoutItem::PictureType) {
    scale();
    width();
    height();
    const QString name = savePixmap(picture->getPixmap());
    // A null name is the sign of failure; a frame without a picture gives a name that is not null,
    // so it does not stop the save.
    if (name.isNull()) return false;
    m_xml.writeTextElement(LayoutTags::pixmap(), name);
  } else if (auto *field = dynamic_cast<StoryBoardItem *>(item);
             field && type == LayoutItem::StoryBoardFieldType) {
    text();
    old(field->getOldText());
    m_xml.writeTextElement(LayoutTags::stringType(), QString::number(field->getStringType()));
    scale();
    width();
    height();
  } else if ((type == LayoutItem::TextType && dynamic_cast<TextItem *>(item)) ||
             (type == LayoutItem::PageNumberType && dynamic_cast<PageItem *>(item))) {
    text();
    scale();
    width();
    height();
  } else if (auto *bar = dynamic_cast<PanelBarItem *>(item);
             bar && type >= LayoutItem::PanelNumberType && type <= LayoutItem::PanelDurationType) {
    text();
    old(bar->getOldText());
    scale();
    width();
    height();
  } else if (auto *caption = dynamic_cast<NoteItem *>(item); caption && type >= 1) {
    text();
    m_xml.writeTextElement(LayoutTags::number(), QString::number(caption->getNoteNumber()));
    scale();
    width();
    height();
  }
  m_xml.writeEndElement();
  return true;
}

QString LayoutWriter::savePixmap(const QPixmap &pixmap) {
  // A frame still waiting for its picture keeps no file.
  if (pixmap.isNull()) return QStringLiteral("");
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  pixmap.save(&buffer, "PNG");
  const QString folder = pictureFolder(m_file), base = m_file.baseName();
  // With the base name "plan" and the counter at 3, an existing plan3.png is passed over,
  // plan4.png is claimed, and the counter stands at 5 for the next picture.
  for (;; ++g_pixmapCount) {
    const QString name = base + QString::number(g_pixmapCount) + QStringLiteral(".png");
    const QString path = folder + QLatin1Char('/') + name;
    if (CompanionFolder::entryExists(path)) continue;
    if (!claimName(path, &m_errorReason)) {
      if (CompanionFolder::entryExists(path)) continue; // taken by another writer just now
      m_errorFile = path;
      return QString();
    }
    ++g_pixmapCount;
    // Listed before the bytes go in, so that a file left empty or half written by a failure is
    // also among those the caller removes.
    m_written << path;
    if (FileOps::writeFile(path, bytes, &m_errorReason)) return name;
    m_errorFile = path;
    return QString();
  }
}
