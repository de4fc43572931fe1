// guidewriter <guide.md> <guide.pdf> [title]: lays out the user guide's Markdown text and its
// pictures as an A4 PDF. The build runs it; it needs no display and no network.
//
// Pictures are screen pictures at three quarters of their size: every one is drawn at the same
// scale, a picture 768 pixels wide filling the text's width, so that a dialog and the window
// it belongs to keep their proportions. Each top-level heading after the first starts a page.

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTextStream>

#include <cstdlib>

namespace {

// The width of A4 less the 2 cm margins QTextDocument::print() keeps, in the document's units
// (1/96 inch), and the picture width that fills it.
constexpr qreal textWidth = (21.0 - 2 * 2.0) / 2.54 * 96;
constexpr qreal fillingWidth = 768;

void fail(const QString &message) {
  QTextStream(stderr) << "guidewriter: " << message << '\n';
  std::exit(1);
}

QString readText(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) fail(path + ": " + file.errorString());
  return QString::fromUtf8(file.readAll());
}

// Reads every picture the text names from the text's folder and sizes it; a picture that
// cannot be read stops the build rather than leaving a hole in the guide.
void placePictures(QTextDocument &doc, const QDir &folder) {
  const qreal scale = textWidth / fillingWidth;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      QTextImageFormat format = fragment.charFormat().toImageFormat();
      if (!format.isValid()) continue;
      const QString path = folder.filePath(format.name());
      const QImage picture(path);
      if (picture.isNull()) fail(path + ": not a picture that can be read");
      doc.addResource(QTextDocument::ImageResource, QUrl(format.name()), picture);
      const qreal width = qMin(picture.width() * scale, textWidth);
      format.setWidth(width);
      format.setHeight(picture.height() * width / picture.width());
      QTextCursor cursor(&doc);
      cursor.setPosition(fragment.position());
      cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      cursor.setCharFormat(format);
    }
  }
}

// Room between paragraphs and before headings, a page break before every chapter but the
// first, and tables ruled, with room in their cells.
void setSpacing(QTextDocument &doc) {
  bool first = true;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    const int level = block.blockFormat().headingLevel();
    QTextBlockFormat format;
    format.setBottomMargin(level ? 4 : 6);
    if (level) format.setTopMargin(level == 1 ? 0 : 10);
    if (level == 1 && !first) format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (level == 1) first = false;
    // A picture's line keeps its own height.
    if (!level && !block.text().contains(QChar::ObjectReplacementCharacter))
      format.setLineHeight(120, QTextBlockFormat::ProportionalHeight);
    QTextCursor(block).mergeBlockFormat(format);
  }
  for (QTextFrame *frame : doc.rootFrame()->childFrames()) {
    auto *table = qobject_cast<QTextTable *>(frame);
    if (!table) continue;
    QTextTableFormat format = table->format();
    format.setCellPadding(3);
    format.setCellSpacing(0);
    format.setBorder(1);
    format.setBorderBrush(QColor(0xb0, 0xb0, 0xb0));
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    table->setFormat(format);
  }
}

QByteArray writePdf(QTextDocument &doc, const QString &title) {
  QByteArray pdf;
  QBuffer buffer(&pdf);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setTitle(title);
  writer.setCreator(QStringLiteral("Plotvane"));
  doc.print(&writer);
  return pdf;
}

} // namespace

int main(int argc, char *argv[]) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The platform asks for a runtime folder, which a build need not have: it gets a passing one.
  QTemporaryDir runtime;
  if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") && runtime.isValid())
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3) fail(QStringLiteral("usage: guidewriter <guide.md> <guide.pdf> [title]"));
  const QString source = args.at(1);

  QTextDocument doc;
  doc.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 10));
  doc.setMarkdown(readText(source), QTextDocument::MarkdownDialectGitHub);
  placePictures(doc, QFileInfo(source).absoluteDir());
  setSpacing(doc);
  const QByteArray pdf = writePdf(doc, args.value(3, QFileInfo(source).completeBaseName()));

  QSaveFile out(args.at(2));
  if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size() || !out.commit())
    fail(args.at(2) + ": " + out.errorString());
  // A commit can report success on a full disk: the file must hold every byte.
  if (QFileInfo(args.at(2)).size() != pdf.size()) fail(args.at(2) + ": written incompletely");
  return 0;
}
