#pragma once

#include <QIcon>
#include <QListWidget>

class PrintPreview;
class QMimeData;

// The palette of frame kinds beside the page canvas: one drawn frame per kind, with one entry
// per caption title of the current storyboard. A kind is dragged onto the canvas as its code.
class ItemView : public QListWidget {
  Q_OBJECT
public:
  explicit ItemView(PrintPreview *parent);

  // Empties and refills the palette from the current storyboard's caption titles.
  void init();
  QIcon generateIcon(const QString &label, const QSize &size, const QColor &fill, int fontSize,
                     int margin) const;
  static QIcon generateSeparator(int width);

  // The drag payload of a code: MIME format "item", a data stream holding the code.
  static QMimeData *makeMimeData(const QString &code);

protected:
  void startDrag(Qt::DropActions supportedActions) override;

private:
  void addEntry(const QString &label, const QString &code, const QString &toolTip);
  void addSeparator();

  PrintPreview *m_editor;
  QIcon m_separator;
};
