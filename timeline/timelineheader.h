#pragma once

#include "lknameedit.h"
#include "timeline/audiostrip.h"
#include "tsmartobject.h"

#include <QColor>
#include <QEnterEvent>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QToolBar>
#include <QWidget>

class AudioStrip;
class AudioTrack;
class LkSliderLineEdit;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QVBoxLayout;
class TimeLine;
class TimeLineHeader;

// One header of the column: a text on a colour, marked while its strip is current.
class Header : public QWidget {
public:
  Header(TimeLineHeader *column, int width, int height);

  virtual void setIsCurrent(bool on) { m_current = on; }
  virtual void setColor(const QColor &color) { m_color = color; }
  virtual void setText(const QString &text);
  bool isCurrent() const { return m_current; }
  const QColor &getColor() const { return m_color; }
  const QString &getText() const { return m_text; }
  void setRenamable(bool on) { m_renamable = on; }

  // The area of a centred text, a little larger than the text: where a double click renames.
  static QRect computeTextRect(int width, int height, const QFontMetrics &metrics,
                               const QString &text);

protected:
  TimeLineHeader *m_column; // not owned
  QString m_text;
  QColor m_color;
  bool m_current = false;
  bool m_renamable = false;
  QRect m_textRect;
};

class AudioHeader;

// The header of the panel, camera or an animation strip, and the name part of an audio header,
// which a double click on its text renames.
class SimpleHeader : public Header {
  Q_OBJECT
public:
  SimpleHeader(TimeLineHeader *column, int width, int height);
  ~SimpleHeader() override;

  void setText(const QString &text) override;

  void setAudioHeader(AudioHeader *header) { m_audioHeader = header; }
  void setShowCurrent(bool on) { m_showCurrent = on; }
  LkNameEdit *getEditor() const { return m_editor; }
  QRect getTextRect() const { return m_textRect; }

public slots:
  // The rename editor finished: its text becomes the header's and the track's.
  void updateText();
  // Escape in the rename editor: the text stays as it was.
  void cancelRename();

protected:
  void mousePressEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void changeEvent(QEvent *e) override;

private:
  void updateToolTip();
  void closeEditor();

  AudioHeader *m_audioHeader = nullptr; // the audio header this is the name part of
  LkNameEdit *m_editor;                 // over the text being renamed
  bool m_showCurrent = false;
};

// The tool bar under an audio track's name: the speaker and the volume.
class AudioToolBar : public QToolBar {
public:
  explicit AudioToolBar(QWidget *parent);

protected:
  void enterEvent(QEnterEvent *e) override { e->ignore(); }
  void leaveEvent(QEvent *e) override { e->ignore(); }
};

// The header of an audio track: its name (renamed by a double click), the speaker that switches
// its sound and its volume. All three change the storyboard's track and mark the document
// modified; none is an undo step.
class AudioHeader : public Header {
  Q_OBJECT
public:
  AudioHeader(TimeLineHeader *column, AudioStrip *strip, int width, int height);
  ~AudioHeader() override;

  void setIsCurrent(bool on) override;
  void setColor(const QColor &color) override;
  void setText(const QString &text) override;

  AudioTrack *getTrack() const { return m_track.getPointer(); }
  AudioStrip *getStrip() const { return m_strip; }
  SimpleHeader *getNamePart() const { return m_name; }
  LkSliderLineEdit *getVolumeSlider() const { return m_volume; }
  QLabel *getSpeaker() const { return m_speaker; }

  void setSoundEnabled(bool on);
  void changeSoundOnOff();
  void setAudioStripName(const QString &name);

public slots:
  void onVolumeSliderChanged(int value);

protected:
  void mousePressEvent(QMouseEvent *e) override;
  void enterEvent(QEnterEvent *e) override;
  void leaveEvent(QEvent *e) override;

private:
  QPointer<AudioStrip> m_strip;
  TSmartPointerT<AudioTrack> m_track; // the track the strip showed, kept while shown
  SimpleHeader *m_name = nullptr;
  AudioToolBar *m_toolBar = nullptr;
  QLabel *m_speaker = nullptr;
  LkSliderLineEdit *m_volume = nullptr;
};

// The column of strip headers beside the timeline: a tool bar whose menu shows or hides the
// animation and audio strips, then one header per strip, aligned with it. A click makes a
// header's strip the current strip.
class TimeLineHeader : public QWidget {
  Q_OBJECT
public:
  // Follows the timeline given, or the application's.
  explicit TimeLineHeader(QWidget *parent = nullptr, TimeLine *timeLine = nullptr);
  ~TimeLineHeader() override;

  TimeLine *getTimeLine() const { return m_timeLine; }
  int getCurrentStripIndex() const { return m_currentStripIndex; }
  void setCurrentStripIndex(int index, bool notify);
  void setCurrentStrip(Header *header);
  void refreshCurrentStrip();
  void updateHeaders();
  void updateMenu();
  void updateMenuAndHeight();
  void updateHeight();

  SimpleHeader *getPanelHeader() const { return m_panelHeader; }
  SimpleHeader *getCameraHeader() const { return m_cameraHeader; }
  const QList<Header *> &getAnimationHeaders() const { return m_animationHeaders; }
  const QList<Header *> &getAudioHeaders() const { return m_audioHeaders; }
  QMenu *getMenu() const { return m_menu; }
  QAction *getAllAction() const { return m_all; }

public slots:
  void insertAudioHeader(int index);
  void removeAudioHeader(int index);
  void audioMoved(int from, int to);
  void showMenu();
  void onActionGroupTriggered(QAction *action);

signals:
  void currentStripChanged(int index);

protected:
  void showEvent(QShowEvent *e) override;

private:
  SimpleHeader *createPanelHeader();
  SimpleHeader *createCameraHeader();
  SimpleHeader *createAnimationHeader(int number);
  AudioHeader *createAudioHeader(AudioStrip *strip);
  void takeHeader(Header *header);
  void followAudioStrips();

  QPointer<TimeLine> m_timeLine;
  QToolBar *m_toolBar = nullptr;
  QActionGroup *m_group = nullptr;
  QAction *m_all = nullptr;
  QMenu *m_menu = nullptr;
  QList<QAction *> m_stripActions; // owned; replaced at each rebuild of the menu
  QVBoxLayout *m_layout = nullptr;
  QList<Header *> m_animationHeaders; // number 1 first
  QList<Header *> m_audioHeaders;
  int m_currentStripIndex = -1;
  SimpleHeader *m_cameraHeader = nullptr;
  SimpleHeader *m_panelHeader = nullptr;
};
