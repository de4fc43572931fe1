#pragma once

#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QVector>
#include <QWidget>

class Bar;
class LayerTabs;
class LkTabBar;
class LkToolBox;
class MainView;
class SketchArea;

namespace Larkmere {
class Panel;
class StoryBoard;
} // namespace Larkmere

// One storyboard panel in the Single Panel, Columns and Rows layouts: the bar, the layer tabs and
// the sketch canvas in a framed box, and the caption list beside or below it. The view paints the
// band that joins the panels of one scene, marks the current, selected and drop-target panel,
// turns clicks into panel selection and starts and takes panel drags.
class PanelView : public QWidget {
  Q_OBJECT
public:
  PanelView(MainView *parent, bool vertical, bool single, Larkmere::Panel *panel);

  void setPanel(Larkmere::Panel *panel, bool waitForBackground);
  Larkmere::Panel *getPanel() const;
  bool hasPanel() const { return m_hasPanel; }

  void updateLayerSelection();
  void clearLayerSelection();
  void setVectorObjectHidden(bool hidden);
  void updateSketchAreaSize();
  bool isCurrentPanel() const;
  bool isSelected() const;
  // True while one of the view's text captions is the window's focus widget, also while the
  // window is inactive (it gets the focus back on the window's activation).
  bool captionHasFocus() const;
  // A text caption of the view that holds the keyboard focus lets it go, as on a click outside
  // the text (Typing::end): what was typed stays in the panel, the editor's focus-out brings the
  // menus back, and the focus goes to the frame's view of the current panel. The frame calls it
  // before it fills the view again and when another panel becomes current: the editor would
  // otherwise take the next keys for a panel nobody clicked, or at a caret nobody placed.
  void releaseCaptionFocus();
  // Any field of the view that the user is typing in (a caption, a note, the duration, a layer
  // name) ends the typing (Typing::end). The view does it before its fields show another panel.
  void endTyping();
  // Gives the keyboard focus to the frame's view of the current panel, or to the frame itself
  // when it is no panel frame or no view of it shows the current panel: where the focus goes
  // when the widget that held it may show another panel by now.
  static void focusCurrentPanelView(QWidget *frame);
  QRect getHandleRect() const;
  QVector<QPointF> getPanelShape() const;

  // Moves the panel at the global index next to this view's panel: after it when it comes
  // later, before it otherwise. What a panel drop on the view does.
  void dropPanel(int source);

  void setHandleShown(bool shown) { m_handleShown = shown; }
  bool isDropHighlighted() const { return m_dropHighlight; }

  Bar *getBar() const { return m_bar; }
  SketchArea *getSketchArea() const { return m_sketchArea; }
  LkToolBox *getCaptionList() const { return m_captionList; }
  LkTabBar *getLayerTabBar() const { return m_layerTabBar; }

  // The shape's eight corners for a view of the given size and panel position (0 alone in its
  // scene, 1 first, 2 last, 3 between).
  static QVector<QPointF> panelShape(int w, int h, bool vertical, int position);

public slots:
  void updatePanel(bool waitForBackground);
  void updateProperties();
  void updateToolBox();
  void updateLayerTabs();

  void onTimeCodeChanged();
  void onTimeChanged();
  // Focus the user or the program moves into the bar, the sketch area or the captions makes
  // this view's panel current; focus given back on the window's activation, a popup's close or
  // the menu bar's release does not.
  void onFocusIn();
  void onToolBoxTextChanged(int index, const QString &html);
  void onToolBoxContextMenu(int index, const QPoint &globalPos);

protected:
  void mousePressEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void dragEnterEvent(QDragEnterEvent *e) override;
  void dragLeaveEvent(QDragLeaveEvent *e) override;
  void dropEvent(QDropEvent *e) override;

private:
  void buildLayout();
  void selectByClick(Qt::KeyboardModifiers modifiers);
  void setDropHighlight(bool on);
  void fillTextCaptions(Larkmere::StoryBoard *sb, int titles);
  void syncSketchNote();
  // The scene's running time in the duration field's tip, at the storyboard's rate.
  void updateSceneDurationTip();

  QPixmap m_handle;
  // Not owned; followed, so that a panel destroyed while the view's frame is hidden (its undo
  // step let go) is never touched again.
  QPointer<Larkmere::Panel> m_panel;
  // The panel whose captions the editors were last filled with.
  QPointer<Larkmere::Panel> m_captionsPanel;
  int m_panelPosition = 0;
  bool m_handleShown = true;
  bool m_hasPanel = false;
  bool m_single;
  bool m_vertical;
  bool m_dropHighlight = false;
  // Set while the caption list is filled from the panel: the editors then announce text changes
  // that are no edits of the user's.
  bool m_fillingCaptions = false;
  Bar *m_bar;
  SketchArea *m_sketchArea;
  LkToolBox *m_captionList;
  LkTabBar *m_layerTabBar;
  LayerTabs *m_layerTabs;
  MainView *m_mainView;
  QPoint m_pressPos;
  QVector<QPointF> m_shape;
};
