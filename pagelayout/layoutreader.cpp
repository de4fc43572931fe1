/*
 * Loads a page-layout document into a PrintLayout and a PageSetup in one forward pass over the
 * XML. read() checks the root's name and version, then readLayout() hands the root's children to
 * one method per kind. Those methods must consume their element up to its end tag, or the walk
 * over the siblings goes wrong. A frame's values are first gathered in an ItemValues and only then
 * made into an object, since its class depends on the type. XML errors stay in m_xml and fail the
 * load; a frame or picture that cannot be used is left out and the rest goes on.
 */
#include "pagelayout/layoutreader.h"

#include "pagelayout/layoutitems.h"
#include "pagelayout/layouttags.h"
#include "pagelayout/pagesetup.h"
#include "pagelayout/printlayout.h"

#include "document/companionfolder.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <cmath>
#include <limits>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("LayoutReader", text); }

// Text that does not convert, and what is not a finite number, counts as 0.
double toReal(const QString &text) {
  bool ok = false;
  const double v = text.toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0.0;
}

// Text that is not a whole number gives 0: "-6" is -6, but "2.5" and a missing attribute are 0.
int toInt(const QString &text) { return text.toInt(nullptr, 10); }

// Override cursors form a stack, so a set needs exactly one restore; the destructor gives it
// whichever way read() ends.
class WaitCursor {
public:
  WaitCursor() {
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_set = true;
  }
  ~WaitCursor() {
    if (m_set) QGuiApplication::restoreOverrideCursor();
  }

private:
  bool m_set = false;
};

} // namespace

// What one "Item" holds, with the values a missing child leaves.
struct LayoutReader::ItemValues {
  // Kept apart from type, as 0 is a valid type (the sketch) and cannot stand for a missing one.
  bool hasType = false;
  int type = 0;
  // -1 marks a width or height that was not stored; makeItem() then leaves the frame the size it
  // has.
  double x = 0, y = 0, scale = 1, width = -1, height = -1;
  int number = 0, stringType = 0;
  QString text, oldText, pixmap;
};

LayoutReader::LayoutReader(PrintLayout *layout, PageSetup *setup, const QFileInfo &file)
    : m_layout(layout), m_setup(setup), m_file(file) {}

QString LayoutReader::notALayoutText() { return tr("The file is not an Layout version 1.0 file."); }

// The first start element must be the root with the right version. A wrong root, or another start
// element met here later, raises an error, which also makes atEnd() true and so ends the loop.
bool LayoutReader::read(QIODevice *device) {
  WaitCursor wait;
  m_xml.setDevice(device);
  bool seen = false;
  while (!m_xml.atEnd()) {
    if (m_xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (!seen && m_xml.name() == LayoutTags::layout() &&
        m_xml.attributes().value(LayoutTags::version()) == LayoutTags::currentVersion()) {
      seen = true;
      readLayout();
    } else {
      m_xml.raiseError(notALayoutText());
    }
  }
  return !m_xml.hasError() && seen;
}

double LayoutReader::real(const QString &name) const {
  return toReal(m_xml.attributes().value(name).toString());
}

int LayoutReader::integer(const QString &name) const {
  return toInt(m_xml.attributes().value(name).toString());
}

// Leaves the reader at the end tag, from where readNextStartElement() goes on to the next sibling.
// Attributes must be read before this call, as it moves the reader off the start tag that holds
// them.
void LayoutReader::finishEmptyElement() {
  // Whatever an empty element holds after all is passed over with it.
  m_xml.skipCurrentElement();
}

void LayoutReader::readLayout() {
  while (m_xml.readNextStartElement()) {
    const auto name = m_xml.name();
    if (name == LayoutTags::printer())
      readPrinter();
    else if (name == LayoutTags::pageSize())
      readPageSize();
    else if (name == LayoutTags::paperSize())
      readPaperSize();
    else if (name == LayoutTags::pageTopLeft())
      readPageTopLeft();
    else if (name == LayoutTags::matrix()) {
      const QTransform m = readMatrix();
      // A matrix that cannot be inverted would leave the canvas unable to map a click.
      if (m.isInvertible()) {
        m_matrix = m;
        m_hasMatrix = true;
      }
    } else if (name == LayoutTags::item())
      readItem();
    else
      readUnknownElement();
  }
}

void LayoutReader::readPrinter() {
  // The writer puts the printer ahead of the two sizes, so readPageSize() and readPaperSize() fall
  // back on a setup that has already been given these settings.
  m_setup->setPrinterSettings(integer(LayoutTags::orientation()), integer(LayoutTags::resolution()),
                              integer(LayoutTags::pageSize()));
  m_setup->viewportSetup(m_layout);
  finishEmptyElement();
}

// A size of 0 or less would give a page nothing fits on: the printer's stays.
void LayoutReader::readPageSize() {
  const QSizeF size(real(LayoutTags::pageWidth()), real(LayoutTags::pageHeight()));
  m_layout->m_pageSize = size.width() > 0 && size.height() > 0 ? size : m_setup->pageSize;
  finishEmptyElement();
}

void LayoutReader::readPaperSize() {
  const QSizeF size(real(LayoutTags::paperWidth()), real(LayoutTags::paperHeight()));
  m_layout->m_paperSize = size.width() > 0 && size.height() > 0 ? size : m_setup->paperSize;
  finishEmptyElement();
}

void LayoutReader::readPageTopLeft() {
  m_layout->m_pageTopLeft = QPointF(real(LayoutTags::x()), real(LayoutTags::y()));
  finishEmptyElement();
}

// A missing key counts as 0, so an element with none of the six gives a zero matrix, whose
// determinant is 0, and readLayout() drops it.
QTransform LayoutReader::readMatrix() {
  double v[6];
  for (int i = 0; i < 6; ++i)
    v[i] = real(QLatin1String(LayoutTags::matrixKeys[i]));
  finishEmptyElement();
  return QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
}

// The children may come in any order, and of a repeated one the last counts, as nothing is built
// before the end tag.
void LayoutReader::readItem() {
  ItemValues v;
  while (m_xml.readNextStartElement()) {
    const auto name = m_xml.name();
    auto text = [this] { return m_xml.readElementText(QXmlStreamReader::IncludeChildElements); };
    if (name == LayoutTags::type()) {
      v.type = toInt(text());
      v.hasType = true;
    } else if (name == LayoutTags::posX())
      v.x = toReal(text());
    else if (name == LayoutTags::posY())
      v.y = toReal(text());
    else if (name == LayoutTags::scale())
      v.scale = toReal(text());
    else if (name == LayoutTags::width())
      v.width = toReal(text());
    else if (name == LayoutTags::height())
      v.height = toReal(text());
    else if (name == LayoutTags::number())
      v.number = toInt(text());
    else if (name == LayoutTags::stringType())
      v.stringType = toInt(text());
    else if (name == LayoutTags::text())
      v.text = text();
    else if (name == LayoutTags::oldText())
      v.oldText = text();
    else if (name == LayoutTags::pixmap())
      v.pixmap = text();
    else
      readUnknownElement();
  }
  // A document that breaks off inside a frame must not leave a half-read frame in the layout.
  if (m_xml.hasError()) return;
  LayoutItem *item = makeItem(v);
  if (!item) return;
  item->setCenter(QPointF(v.x, v.y));
  m_layout->addItem(item);
}

// Builds the frame for a type, with its content and size; readItem() sets the centre. A type that
// fits no branch, -10 or less, returns null without a notice.
LayoutItem *LayoutReader::makeItem(const ItemValues &v) {
  if (!v.hasType) {
    m_notices << tr("A frame without a type was left out.");
    return nullptr;
  }
  auto size = [&v](LayoutItem *item) {
    if (v.width != -1) item->setWidth(v.width);
    if (v.height != -1) item->setHeight(v.height);
  };
  const int type = v.type;
  if (type == LayoutItem::SketchType || type == LayoutItem::SketchNoteType) {
    SketchItem *item = type == LayoutItem::SketchType ? new SketchItem() : new SketchNoteItem();
    item->setScale(v.scale);
    // The stored width is the one shown, the scale already applied.
    if (v.width != -1) item->setWidth(v.scale != 0 ? v.width / v.scale : v.width);
    return item;
  }
  if (type == LayoutItem::TextType || type == LayoutItem::PageNumberType) {
    LayoutItem *item =
        type == LayoutItem::TextType ? static_cast<LayoutItem *>(new TextItem()) : new PageItem();
    item->setScale(v.scale);
    item->setText(v.text);
    size(item);
    return item;
  }
  if (type >= LayoutItem::PanelNumberType && type <= LayoutItem::PanelDurationType) {
    auto *item = new PanelBarItem(LayoutItem::ObjectType(type));
    item->setScale(v.scale);
    item->setOldText(v.oldText);
    item->setText(v.text);
    size(item);
    return item;
  }
  if (type == LayoutItem::StoryBoardFieldType) {
    auto *item = new StoryBoardItem(v.stringType);
    // The stored document as it was; the next paint puts the current value in place of the
    // old one.
    item->setText(v.text);
    item->setOldText(v.oldText);
    item->setScale(v.scale);
    size(item);
    return item;
  }
  if (type == LayoutItem::PictureType) {
    auto *item = new ImageItem();
    item->setText(v.text);
    addPicture(item, v.pixmap);
    // After the picture, which sizes the frame at one page unit per pixel: a stored 200 by 100
    // must win over a picture of 1600 by 800 pixels.
    size(item);
    item->setScale(v.scale);
    return item;
  }
  if (type >= 1) {
    // Caption 0 does not exist: such a frame would print nothing and count in no slot.
    if (v.number < 1) {
      m_notices << tr("A caption frame without a caption number was left out.");
      return nullptr;
    }
    auto *item = new NoteItem();
    item->setNoteNumber(v.number);
    item->setScale(v.scale);
    size(item);
    item->setText(v.text);
    return item;
  }
  return nullptr;
}

// A picture that cannot be found or read costs a notice, not the load: the frame stays in the
// layout without it.
void LayoutReader::addPicture(ImageItem *item, const QString &name) {
  if (name.isEmpty()) return;
  // Only a plain name inside the picture folder: a document never reaches other files.
  const QString path = CompanionFolder::filePath(m_file, name);
  if (path.isEmpty()) {
    m_notices
        << tr("The picture \"%1\" is not a file of the picture folder and was left out.").arg(name);
    return;
  }
  QImage image;
  QImageReader reader(path);
  if (!reader.read(&image)) {
    m_notices << tr("The picture %1 could not be read: %2.").arg(name, reader.errorString());
    return;
  }
  item->setPixmap(QPixmap::fromImage(image));
}
