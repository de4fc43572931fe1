#pragma once

#include "model/panel.h"
#include "model/sketch.h"

#include <QGraphicsItem>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <memory>
#include <set>

class ThumbnailsScene;

// One panel's thumbnail in the thumbnails scene: a picture of its sketch with the scene and
// panel number and the duration, on an outline that joins the panels of one scene into a band.
// Clicks select panels, and thumbnails are dragged to move the selected panels; a picture file
// dropped on one is drawn into its panel.
class PanelItem : public QObject, public QGraphicsItem {
  Q_OBJECT
  Q_INTERFACES(QGraphicsItem)
public:
  enum { Type = UserType + 1 };
  // Where a dragged group of panels would land, by the part of the thumbnail under the pointer.
  enum DropPosition { NoDrop = 0, LeftEdge = 1, LeftInside = 2, RightInside = 3, RightEdge = 4 };

  PanelItem(double width, double height, ThumbnailsScene *scene);
  ~PanelItem() override;

  // What the item shows of its panel's drawing: the picture, null for none, drawn at a version
  // of the drawing (Sketch::getVersion, 0 for none) for a box. It belongs to the panel: when
  // the panel moves to another item, the picture goes along.
  struct Shown {
    QImage image;
    quint64 version = 0;
    QSize box;
  };

  // Binds the item to the panel (the same one again after a time out of sight, when the item
  // stopped following it); its texts are made again. The picture of another panel is given up:
  // `shown` is the panel's own when another item showed it, else the panel waits for a reading.
  void setPanel(Larkmere::Panel *panel, Shown shown);
  void setPanel(Larkmere::Panel *panel) { setPanel(panel, Shown()); }
  // Gives up the picture of the panel the item shows, for the item the panel moves to.
  Shown takeShown();
  Larkmere::Panel *getPanel() const { return m_panel; }
  void setSize(double width, double height);
  double width() const { return m_width; }
  double height() const { return m_height; }
  const QVector<QPointF> &getPanelShape();
  QRectF getDragShape() const;
  DropPosition getDropPosition() const { return m_dropPosition; }
  // The box the item fits its picture into.
  QSize getPictureBox() const;
  // Whether the picture shows the panel's drawing as it is, at the item's size; true for an item
  // with nothing to show. Known from the drawing's version, whoever changed it and whenever.
  bool isPictureCurrent() const;
  // Whether the reading took in the picture as it is wanted now.
  bool isPictureAsked(quint64 reading) const {
    return m_askedIn == reading && m_asked.version == wantedVersion() &&
           m_asked.box == getPictureBox();
  }
  // A picture to draw off the GUI thread. It is shown only when it comes back for the drawing
  // as it is and the item's size: a change of either in between makes it old.
  struct PictureJob {
    PanelItem *item = nullptr;
    quint64 version = 0;
    QSize box;
    std::shared_ptr<const Sketch::Snapshot> sketch;
    // The memory of a picture let go, drawn over when the new picture has its size. The job
    // holds the only reference; the worker takes it.
    mutable QImage buffer;
  };
  struct Picture {
    PanelItem *item = nullptr;
    quint64 version = 0;
    QSize box;
    // Taken by the item that shows it: the reading's results, which share it, keep no hold on
    // its memory, and a picture let go can be drawn over.
    mutable QImage image;
    bool drawn = false; // false: the layers were read, the picture is left to the GUI thread
  };
  // GUI thread: the job of the reading for the picture wanted now.
  PictureJob pictureJob(quint64 reading = 0);
  // Any thread: reads the layers' pixels (into the image cache) and draws the picture.
  static Picture drawPicture(const PictureJob &job);
  // GUI thread: shows a picture drawn off it, taking it, or draws it when the job could not; false
  // when the picture is old.
  bool takePicture(const Picture &picture);
  // The caption's texts as painted: the scene and panel number, and the duration.
  const QString &getNumberText();
  const QString &getDurationText();
  // Sets the tool tip to the duration of the panel's scene; the scene asks before it shows it.
  void updateToolTip();
  bool isCurrentPanel() const;
  bool isPanelSelected() const;
  bool isDurationShown() const;
  const QImage &getDisplayImage() const { return m_shown.image; }
  // GUI thread: gives up the picture, premultiplied again for drawing over, when nothing else
  // holds it (a reading's results may); null otherwise. The item reads it again once in sight.
  QImage takeDisplayImage();
  // GUI thread: lets go of the caption strip, whose memory the scene then draws other strips over;
  // the next paint fetches it again.
  void letGoOfCaption() { m_captionImage = QImage(); }

  QRectF boundingRect() const override;
  void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
  int type() const override { return Type; }

  // --- The rules the handlers follow, for a panel's thumbnail of width w

  // The outline of a thumbnail; position is the panel's place in its scene (0 alone, 1 first,
  // 2 last, 3 middle). The sides towards neighbours of the same scene reach into the margin.
  static QVector<QPointF> outline(double w, double h, int position);
  // The panel selection after a click on panel i.
  static std::set<int> clickedSelection(const std::set<int> &selection, int i, bool control,
                                        bool shift);
  // Where a drag at item x lands on a panel; selected: the panel is in the dragged selection,
  // lowest/highest: it is the lowest or highest selected one.
  static DropPosition dropPositionAt(int x, double w, bool firstInScene, bool lastInScene,
                                     bool selected, bool lowest, bool highest);
  // The marker rectangle of a drop position in item coordinates, m the scene margin.
  static QRectF dragShape(DropPosition position, double w, double h, double margin,
                          bool firstInScene, bool lastInScene);
  // Moves the application's selected panels to the drop position at the panel, as one undo
  // step, and keeps them selected under their new indices.
  static void dropSelectedPanels(DropPosition position, Larkmere::Panel *target);
  // Draws the picture file into the panel's current layer as one undo step; false when the
  // file gives no picture.
  static bool dropImageFile(Larkmere::Panel *panel, const QString &path);
  // Whether a file of this name may be dropped on a thumbnail.
  static bool isDroppableImage(const QString &path);

public slots:
  // The panel changed: its texts are made again before the item is next painted or asked.
  void updatePanel();
  // The drawing, its view or its framing changed (a new version): the picture shown stays until
  // the scene has read the new one, which it does at once while the item is in sight and
  // otherwise once it comes into sight.
  void updateImage();

protected:
  void dragEnterEvent(QGraphicsSceneDragDropEvent *e) override;
  void dragMoveEvent(QGraphicsSceneDragDropEvent *e) override;
  void dropEvent(QGraphicsSceneDragDropEvent *e) override;
  void dragLeaveEvent(QGraphicsSceneDragDropEvent *e) override;
  void mousePressEvent(QGraphicsSceneMouseEvent *e) override;
  void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *e) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override;

private:
  void setDropPosition(DropPosition position);
  void paintCaptionStrip(QPainter *painter, const QColor &background);
  void updateTexts();
  // Where the picture is drawn: its own size, or fitted into the box when drawn for another.
  QRectF pictureRect() const;
  quint64 wantedVersion() const;
  // Draws the picture here, on the GUI thread.
  void drawHere();

  double m_width;
  double m_height;
  bool m_shapeDirty = true;
  ThumbnailsScene *m_scene;
  // The storyboard's; cleared when a panel goes while the thumbnails are hidden and not laid out.
  QPointer<Larkmere::Panel> m_panel;
  QPointer<Sketch> m_sketch; // the one whose changes this item follows
  // The scene number (bold) and the duration, shown in the caption strip.
  QString m_number;
  QString m_duration;
  bool m_textsDue = true;   // the panel changed since the texts were made
  bool m_following = false; // connected to the panel's announcements
  QImage m_captionImage;    // the caption strip with its texts, on the item's background
  QColor m_captionBackground;
  double m_captionWidth = 0;
  DropPosition m_dropPosition = NoDrop;
  QRectF m_captionRect;
  QVector<QPointF> m_shape;
  QImage m_frameImage; // the filled outline on the scene's background, drawn by the scene
  QColor m_frameFill;
  int m_framePosition = -1;
  QSizeF m_frameSize;
  int m_cachedPosition = 3;
  // Listed by the scene among the items that may hold a picture or a caption strip.
  bool m_holding = false;
  friend class ThumbnailsScene;
  Shown m_shown;
  Shown m_asked;         // the version and box of the last job made, without its picture
  quint64 m_askedIn = 0; // the reading it was made for
};
