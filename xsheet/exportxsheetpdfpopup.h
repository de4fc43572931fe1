#pragma once

#include "lkdialog.h"

class IntLineEdit;
class QPushButton;

// "Print PDF": the exposure sheets of a range of scenes as one A3 PDF, one PDF page per sheet
// page, drawn by the exposure-sheet view and opened afterwards. The dialog asks for the range;
// Print then asks for the file in the desktop's save dialog, which starts in the folder last
// used for a PDF (else the documents folder) with the document's name. Built by the main window
// as a child of the exposure-sheet window.
class ExportXSheetPDFPopup : public LkDialog {
  Q_OBJECT
public:
  explicit ExportXSheetPDFPopup(QWidget *parent);

  // Before each opening: scenes 1 to the last.
  void init();

  IntLineEdit *fromSceneField() const { return m_from; }
  IntLineEdit *toSceneField() const { return m_to; }
  QPushButton *printButton() const { return m_print; }

  // The pages fitted to the scenes (asking before pages holding work go), the sheets of scenes
  // from to to (0-based, both included) written under a window-modal progress dialog, a failure
  // told, and the file opened when it is a ".pdf". True when the file was written.
  static bool print(QWidget *parent, const QString &path, int from, int to);

public slots:
  // A range that is not ascending or names a missing scene, or a save dialog cancelled, leaves
  // the dialog open and writes nothing.
  void onPrintClicked();

private:
  IntLineEdit *m_from;
  IntLineEdit *m_to;
  QPushButton *m_print;
};
