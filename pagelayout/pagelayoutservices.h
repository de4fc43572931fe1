#pragma once

#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;
namespace Larkmere {
class Panel;
class StoryBoard;
} // namespace Larkmere

// What page layouts ask of the program around them: the storyboard being printed and the
// preferences its texts are formatted by. The application installs its own at start-up; until
// then the built-in answers serve (the model's current storyboard, plain scene numbers, the
// "SS:FF" time code).
class PageLayoutServices {
public:
  virtual ~PageLayoutServices() = default;

  // The services in place; never null.
  static PageLayoutServices *instance();
  // Installs the services (not owned; null puts the built-in ones back).
  static void install(PageLayoutServices *services);

  virtual Larkmere::StoryBoard *storyBoard() const;
  // Ends what the user still has under way on the storyboard (a stroke, typing) and lays pixels
  // left floating on their layer too for as long as the token returned is held, so that the
  // pages printed meanwhile show what the user sees; the storyboard's history is left alone.
  virtual std::shared_ptr<void> holdUnfinishedWork() { return nullptr; }
  // The panel's scene-number label in the current numbering mode.
  virtual QString sceneNumber(Larkmere::Panel *panel) const;
  // The time-code form of the preferences: 0 "H:MM:SS:FF", 1 "MM:SS:FF", 2 "SS:FF", 3 frames.
  virtual int timeCodeMode() const { return 2; }
  // Caption of messages and title of progress dialogs.
  virtual QString applicationTitle() const { return QStringLiteral("Plotvane"); }
  // Where the PDF file dialog starts, and where it was last used.
  virtual QString outputsFolder() const;
  virtual void setOutputsFolder(const QString &) {}

  // Texts derived from the above.
  QString panelTimeCode(Larkmere::Panel *panel) const;
  QString emptyTimeCode() const;
  // Frames as "H:MM:SS:FF" at the storyboard's rate; empty without a storyboard.
  QString fullTimeCode(int frames) const;
  // Camera width over height; 4:3 without a storyboard.
  double cameraAspectRatio() const;
};

// The user-facing steps of printing, replaceable so that tests (and a window) can answer them.
namespace PrintSeams {
// Shows the print dialog on the printer, pages 1 to pageCount offered; true when accepted. The
// dialog leaves its choices (printer, copies, duplex, colour, range) on the printer.
using PrintDialog = std::function<bool(QPrinter &printer, int pageCount, QWidget *parent)>;
// Asks for the PDF file to write; empty when cancelled. The dialog adds ".pdf" to a bare name
// and asks before an existing file is replaced.
using PdfFileDialog = std::function<QString(QWidget *parent, const QString &caption,
                                            const QString &folder, const QString &filter)>;
// Shows a written document in the system's viewer; false when there is none. The one opener of
// every export's document.
using DocumentOpener = std::function<bool(const QString &path)>;

// Each setter returns the previous function; an empty one puts the built-in one back.
PrintDialog setPrintDialog(PrintDialog f);
PdfFileDialog setPdfFileDialog(PdfFileDialog f);
DocumentOpener setDocumentOpener(DocumentOpener f);

bool runPrintDialog(QPrinter &printer, int pageCount, QWidget *parent);
QString askPdfFileName(QWidget *parent, const QString &caption, const QString &folder,
                       const QString &filter);
// Opens a written ".pdf" in the viewer; the closing message of the exports over the parent when
// no viewer shows it, and for a file of another name, which is not opened.
void showDocument(const QString &path, QWidget *parent = nullptr);
} // namespace PrintSeams
