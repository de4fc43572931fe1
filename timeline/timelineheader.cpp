/*
 * Builds the column beside the timeline: a tool bar with the strips menu, then headers that name
 * the strips, show the current one and carry the audio controls. A press on a header becomes a
 * strip index that is announced to the timeline, while changes coming from the timeline are taken
 * in without being announced again. The audio header list and the layout change together, so both
 * keep the same order. Renaming, muting and volume write straight to the audio track and set the
 * storyboard's modified flag. After strips are replaced or hidden, updateHeaders has to run to
 * bring the column back in line.
 */
#include "timeline/timelineheader.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "model/audiotrack.h"
#include "model/palette.h"
#include "timeline/audiostrip.h"
#include "timeline/timeline.h"

#include "fieldkeys.h"
#include "lkicons.h"
#include "lksliderlineedit.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int ColumnWidth = 62;
// Opposite the ruler, so that each header stands level with its strip.
constexpr int ToolBarHeight = TimeLine::RulerHeight;
// Holds the 14 px speaker and a 1 px margin above and below it. An audio header 51 px high keeps
// 51 - 16 = 35 px for its name part.
constexpr int AudioToolBarHeight = 16;

void markModified() { TApp::instance()->getStoryBoardHandle()->setModified(true); }
} // namespace

// ---------------------------------------------------------------------------------------------
// Header

Header::Header(TimeLineHeader *column, int width, int height) : m_column(column) {
  setFixedSize(width, height);
}

// A null text rectangle means "not measured yet": the next paint or double click measures the new
// text.
void Header::setText(const QString &text) {
  if (text == m_text) return;
  m_text = text;
  m_textRect = QRect();
}

// The text's box, centred and then grown by 3 px on each side. Both corners belong to a QRect, so
// a text 30 px wide in a 62 px header gives left 13 and right 48, a box of 36 px. A text wider
// than the header gives a negative left edge.
QRect Header::computeTextRect(int w, int h, const QFontMetrics &metrics, const QString &text) {
  const int tw = metrics.horizontalAdvance(text), th = metrics.height();
  const int top = int((h - th) / 2.0 - 3), left = int((w - tw) / 2.0 - 3);
  return QRect(QPoint(left, top), QPoint(left + tw + 5, top + th + 5));
}

// ---------------------------------------------------------------------------------------------
// SimpleHeader

SimpleHeader::SimpleHeader(TimeLineHeader *column, int width, int height)
    : Header(column, width, height), m_editor(new LkNameEdit(this)) {
  // A field of the header's window, as the layer tabs' is: the window's keys end its typing as
  // they end any other field's.
  m_editor->hide();
  // A line edit finishes on Return and also when it loses the focus, so clicking elsewhere keeps
  // the typed name; only the cancel signal drops it.
  connect(m_editor, &QLineEdit::editingFinished, this, &SimpleHeader::updateText);
  connect(m_editor, &LkNameEdit::editingCancelled, this, &SimpleHeader::cancelRename);
}

SimpleHeader::~SimpleHeader() = default;

void SimpleHeader::setText(const QString &text) {
  Header::setText(text);
  updateToolTip();
}

void SimpleHeader::changeEvent(QEvent *e) {
  Header::changeEvent(e);
  // Another font changes the text's width, and with it whether the name is cut short.
  if (e->type() == QEvent::FontChange) updateToolTip();
}

// A text the header's width cuts short is read in full under the pointer.
void SimpleHeader::updateToolTip() {
  setToolTip(fontMetrics().horizontalAdvance(m_text) > width() ? m_text : QString());
}

void SimpleHeader::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), m_color);
  p.setPen(grey60);
  p.drawLine(0, 0, width(), 0);
  if (m_current && m_showCurrent) {
    p.setPen(Qt::white);
    // The painter draws a QRect's outline one pixel past its right and bottom edges: at width 62
    // the frame runs from x 1 to 60, one pixel inside the header on both sides.
    p.drawRect(QRect(QPoint(1, 1), QPoint(width() - 3, height() - 3)));
  }
  const QFontMetrics metrics = p.fontMetrics();
  if (m_textRect.isNull()) {
    // The editor takes the font the name is painted with, so that the typed text fits the box
    // measured here.
    m_editor->setFont(p.font());
    m_textRect = computeTextRect(width(), height(), metrics, m_text);
  }
  const QString elided = metrics.elidedText(m_text, Qt::ElideRight, width());
  p.setPen(Qt::white);
  // Centres the text that is really drawn, the shortened one. The y is a baseline: a 35 px header
  // with a 15 px font puts it at 25 - 2 = 23.
  p.drawText((width() - metrics.horizontalAdvance(elided)) / 2,
             (height() + metrics.height()) / 2 - 2, elided);
}

void SimpleHeader::mousePressEvent(QMouseEvent *) {
  // The name part of an audio header is in none of the column's lists, so it passes on the header
  // that owns it; passing itself would select nothing.
  if (m_audioHeader)
    m_column->setCurrentStrip(m_audioHeader);
  else
    m_column->setCurrentStrip(this);
}

void SimpleHeader::mouseDoubleClickEvent(QMouseEvent *e) {
  if (!m_renamable) return;
  // The text may have changed since the last paint, which leaves no box to test the click against.
  if (m_textRect.isNull()) m_textRect = computeTextRect(width(), height(), fontMetrics(), m_text);
  // Only a double click on the text itself opens the editor, which then covers exactly that box.
  if (!m_textRect.contains(e->position().toPoint())) return;
  m_editor->setText(m_text);
  m_editor->setGeometry(m_textRect);
  m_editor->show();
  m_editor->setFocus(Qt::MouseFocusReason);
  m_editor->selectAll();
}

// Return and Escape leave the keys with the window, not with the next field in it; the editing
// is over already.
void SimpleHeader::closeEditor() {
  // Hiding a field that has the focus makes it emit editingFinished, which would run updateText
  // again from inside its own call.
  const QSignalBlocker over(m_editor);
  FieldKeys::endTyping(m_editor);
  m_editor->hide();
}

void SimpleHeader::updateText() {
  const QString text = m_editor->text();
  closeEditor();
  setText(text);
  // The header shows the name first; the audio header then carries it to the track, the strip and
  // the menu.
  if (m_audioHeader) m_audioHeader->setAudioStripName(text);
  update();
}

// Escape: the editor closes and the name stays as it was. Hiding the editor finishes its editing,
// which then gives the name the header already has.
void SimpleHeader::cancelRename() {
  // Puts the old name back into the field, so that whatever reads it later finds no trace of the
  // cancelled typing.
  m_editor->setText(m_text);
  closeEditor();
}

// ---------------------------------------------------------------------------------------------
// AudioHeader

AudioToolBar::AudioToolBar(QWidget *parent) : QToolBar(parent) { setMouseTracking(true); }

// A null strip or track is accepted: the header then shows sound as on, and the slider, the
// speaker and renaming change no track.
AudioHeader::AudioHeader(TimeLineHeader *column, AudioStrip *strip, int width, int height)
    : Header(column, width, height), m_strip(strip), m_track(strip ? strip->getTrack() : nullptr) {
  setMouseTracking(true);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_name = new SimpleHeader(column, width, height - AudioToolBarHeight);
  // Links the name part back to this header, so that presses and renames on it reach the track.
  m_name->setAudioHeader(this);
  m_name->setRenamable(true);
  m_name->setShowCurrent(true);
  layout->addWidget(m_name);
  m_toolBar = new AudioToolBar(this);
  m_toolBar->setObjectName("panelToolBar");
  m_toolBar->setStyleSheet("background-color: rgb(225,200,59);");
  m_toolBar->setFixedHeight(AudioToolBarHeight);
  // The style's tool bar margins would leave the 14 px speaker 8 px and cut it.
  m_toolBar->layout()->setContentsMargins(1, 1, 1, 1);
  m_speaker = new QLabel(QString(), m_toolBar);
  m_speaker->setFixedSize(14, 14);
  m_volume = new LkSliderLineEdit(m_toolBar);
  m_volume->setRange(0, 100);
  // The column is too narrow for a slider and its number field beside the speaker: the bar
  // would put the slider behind its extension button. The slider alone takes the rest.
  m_volume->lineEdit()->hide();
  // What the bar has left: 62 px less 2 px of margins and the 14 px speaker gives 46, less the
  // layout's spacing.
  m_volume->setMaximumWidth(width - 2 - m_speaker->width() - m_toolBar->layout()->spacing());
  if (m_track) m_volume->setValue(int(m_track->getVolume() * 100));
  m_toolBar->addWidget(m_speaker);
  m_toolBar->addWidget(m_volume);
  layout->addWidget(m_toolBar);
  // Connected after the slider shows the track's volume: showing it changes nothing.
  connect(m_volume, &LkSliderLineEdit::valueChanged, this, &AudioHeader::onVolumeSliderChanged);
  // Needs the name part, the speaker and the slider, so it comes after all three are made.
  setSoundEnabled(m_track ? m_track->isSoundEnabled() : true);
}

AudioHeader::~AudioHeader() = default;

void AudioHeader::setIsCurrent(bool on) {
  Header::setIsCurrent(on);
  m_name->setIsCurrent(on);
}

// The name part paints itself with its own colour, so the colour has to be handed on; the current
// mark and the text are passed down in the same way.
void AudioHeader::setColor(const QColor &color) {
  Header::setColor(color);
  m_name->setColor(color);
}

void AudioHeader::setText(const QString &text) {
  Header::setText(text);
  m_name->setText(text);
}

// Changes only what is shown: colour, picture and whether the slider can be moved. The track is
// switched in changeSoundOnOff, which then calls this with the track's new state.
void AudioHeader::setSoundEnabled(bool on) {
  m_volume->setEnabled(on);
  setColor(on ? headerAudioColor : grey140);
  m_speaker->setPixmap(QPixmap(on ? QStringLiteral(":Resources/speaker.png")
                                  : QStringLiteral(":Resources/speaker_off.png")));
  m_name->update();
}

void AudioHeader::changeSoundOnOff() {
  if (!m_track) return;
  m_track->setSoundEnabled(!m_track->isSoundEnabled());
  markModified();
  if (m_strip) m_strip->update();
  setSoundEnabled(m_track->isSoundEnabled());
}

void AudioHeader::setAudioStripName(const QString &name) {
  // The same name again changes nothing.
  if (!m_track || name == m_track->getName()) return;
  m_track->setName(name);
  if (m_strip) m_strip->setName(name);
  markModified();
  // The menu lists strips by name and is rebuilt to show the new one, which is read from the strip
  // and so must be set there first.
  m_column->updateMenu();
}

void AudioHeader::onVolumeSliderChanged(int value) {
  if (!m_track) return;
  // The slider's 0 to 100 becomes a volume from 0 to 1: 75 is stored as 0.75. An equal volume
  // returns early and leaves the storyboard unmodified.
  const double volume = value * 0.01;
  if (volume == m_track->getVolume()) return;
  m_track->setVolume(volume);
  markModified();
}

void AudioHeader::mousePressEvent(QMouseEvent *e) {
  const QPoint pos = e->position().toPoint();
  // The speaker ends at x 15, after a 1 px margin and its own 14 px. In a header 51 px high the
  // bar begins at y 35, so rows 36 to 50 switch the sound. The press selects the strip in either
  // case.
  if (pos.x() <= 15 && pos.y() > height() - AudioToolBarHeight) changeSoundOnOff();
  m_column->setCurrentStrip(this);
  Header::mousePressEvent(e);
}

void AudioHeader::enterEvent(QEnterEvent *e) {
  // Only a muted track has a rollover picture; with the sound on, the picture set by
  // setSoundEnabled stays.
  if (m_track && !m_track->isSoundEnabled())
    m_speaker->setPixmap(QPixmap(QStringLiteral(":Resources/speaker_off_rollover.png")));
  Header::enterEvent(e);
}

void AudioHeader::leaveEvent(QEvent *e) {
  if (m_track && !m_track->isSoundEnabled())
    m_speaker->setPixmap(QPixmap(QStringLiteral(":Resources/speaker_off.png")));
  Header::leaveEvent(e);
}

// ---------------------------------------------------------------------------------------------
// TimeLineHeader

TimeLineHeader::TimeLineHeader(QWidget *parent, TimeLine *timeLine)
    : QWidget(parent), m_timeLine(timeLine ? timeLine : TApp::instance()->getTimeLine()) {
  // Comes before the headers are made, because the create functions pass the column's current
  // width on to them.
  setFixedSize(ColumnWidth, 102);
  m_toolBar = new QToolBar(this);
  m_toolBar->setObjectName("panelToolBar");
  m_toolBar->setStyleSheet("background-color: rgb(139,139,139); ");
  m_toolBar->setFixedHeight(ToolBarHeight);
  QAction *options = m_toolBar->addAction(createQIconClikOver("options", QStringLiteral(".png")),
                                          tr("Show/Hide Options"));
  connect(options, &QAction::triggered, this, &TimeLineHeader::showMenu);
  m_group = new QActionGroup(this);
  // The entries are ticked independently of each other; the group serves to bring them all to one
  // slot.
  m_group->setExclusive(false);
  connect(m_group, &QActionGroup::triggered, this, &TimeLineHeader::onActionGroupTriggered);
  m_all = new QAction(tr("All"), this);
  m_all->setCheckable(true);
  // Strip entries carry a position from 0 up, so -1 tells this entry apart.
  m_all->setData(-1);
  m_group->addAction(m_all);
  m_menu = new QMenu(this);
  m_layout = new QVBoxLayout(this);
  m_layout->setContentsMargins(0, 0, 0, 0);
  m_layout->setSpacing(0);
  m_layout->setAlignment(Qt::AlignTop);
  m_layout->addWidget(m_toolBar);
  m_cameraHeader = createCameraHeader();
  m_panelHeader = createPanelHeader();
  m_layout->addWidget(m_cameraHeader);
  m_layout->addWidget(m_panelHeader);
  // Without a timeline the column stays at its tool bar, camera and panel headers, and the upkeep
  // methods return early.
  if (!m_timeLine) return;
  m_all->setChecked(m_timeLine->areAllStripsVisible());
  connect(m_timeLine, &TimeLine::stripAdded, this, &TimeLineHeader::insertAudioHeader);
  connect(m_timeLine, &TimeLine::stripRemoved, this, &TimeLineHeader::removeAudioHeader);
  connect(m_timeLine, &TimeLine::audioMoved, this, &TimeLineHeader::audioMoved);
  // The strips and the column share the current strip.
  connect(m_timeLine, &TimeLine::currentStripChanged, this,
          [this](int index) { setCurrentStripIndex(index, false); });
  // Passing false here and in the connection above keeps the column from announcing again what the
  // timeline told it, so a change does not go round between the two.
  connect(this, &TimeLineHeader::currentStripChanged, m_timeLine,
          [this](int index) { m_timeLine->setCurrentStripIndex(index, false); });
  // The tracks the storyboard holds already.
  for (int i = 0; AudioStrip *strip = m_timeLine->getAudioStrip(i); ++i) {
    AudioHeader *header = createAudioHeader(strip);
    m_audioHeaders.append(header);
    m_layout->addWidget(header);
  }
  updateHeaders();
  updateMenuAndHeight();
}

TimeLineHeader::~TimeLineHeader() = default;

SimpleHeader *TimeLineHeader::createPanelHeader() {
  auto *h = new SimpleHeader(this, width(), 51);
  h->setColor(headerPanelColor);
  h->setText(tr("Panel"));
  return h;
}

SimpleHeader *TimeLineHeader::createCameraHeader() {
  auto *h = new SimpleHeader(this, width(), 15);
  h->setColor(headerCameraColor);
  h->setText(tr("Camera"));
  return h;
}

SimpleHeader *TimeLineHeader::createAnimationHeader(int number) {
  auto *h = new SimpleHeader(this, width(), 15);
  h->setColor(headerAnimationColor);
  h->setText(tr("Anim ") + QString::number(number));
  return h;
}

AudioHeader *TimeLineHeader::createAudioHeader(AudioStrip *strip) {
  auto *h = new AudioHeader(this, strip, width(), 51);
  h->setText(strip ? strip->getName() : QString());
  return h;
}

// --- Current strip

void TimeLineHeader::setCurrentStripIndex(int index, bool notify) {
  // Stored before the signal goes out: a slot that calls back in here with the same index and no
  // notice changes nothing and ends there.
  m_currentStripIndex = index;
  if (notify) emit currentStripChanged(index);
  refreshCurrentStrip();
}

void TimeLineHeader::refreshCurrentStrip() {
  m_cameraHeader->setIsCurrent(false);
  m_panelHeader->setIsCurrent(false);
  for (Header *h : std::as_const(m_animationHeaders))
    h->setIsCurrent(false);
  for (Header *h : std::as_const(m_audioHeaders))
    h->setIsCurrent(false);
  // Header numbering runs audio, panel, camera, animation. With two audio headers, 0 and 1 are
  // audio, 2 the panel, 3 the camera and 4 the first animation header. A negative index, or one
  // past the last header, leaves none marked.
  const int a = m_audioHeaders.size(), c = m_currentStripIndex;
  Header *current = nullptr;
  if (c < 0)
    current = nullptr;
  else if (c < a)
    current = m_audioHeaders[c];
  else if (c == a)
    current = m_panelHeader;
  else if (c == a + 1)
    current = m_cameraHeader;
  else if (c - a - 2 < m_animationHeaders.size())
    current = m_animationHeaders[c - a - 2];
  if (current) current->setIsCurrent(true);
  update();
  for (Header *h : std::as_const(m_audioHeaders))
    static_cast<AudioHeader *>(h)->getNamePart()->update();
}

// The reverse of refreshCurrentStrip: with two audio strips the second animation header gives 2 +
// 2 + 1 = 5. A header found in no list leaves the current strip alone.
void TimeLineHeader::setCurrentStrip(Header *header) {
  const int a = m_timeLine ? m_timeLine->getStripCount(TimeLineStrip::AudioType) : 0;
  int index = -1;
  if (header == m_cameraHeader)
    index = a + 1;
  else if (header == m_panelHeader)
    index = a;
  else if (const int k = int(m_animationHeaders.indexOf(header)); k >= 0)
    index = a + 2 + k;
  else if (const int j = int(m_audioHeaders.indexOf(header)); j >= 0)
    index = j;
  if (index >= 0) setCurrentStripIndex(index, true);
}

// --- Upkeep

void TimeLineHeader::takeHeader(Header *header) {
  // Leaving the layout at once keeps the positions right for the next insertion. The deletion
  // waits for the event loop, since a caller may still be inside one of the header's own event
  // handlers.
  m_layout->removeWidget(header);
  header->hide();
  header->deleteLater();
}

// Another storyboard's tracks came in without a strip being added or removed: the headers are
// made again for the strips the timeline holds now.
void TimeLineHeader::followAudioStrips() {
  QList<AudioStrip *> strips;
  for (int i = 0; AudioStrip *strip = m_timeLine->getAudioStrip(i); ++i)
    strips << strip;
  bool same = strips.size() == m_audioHeaders.size();
  // Compares the strips themselves, in order: the same number of tracks from another storyboard
  // still gives new headers.
  for (int i = 0; same && i < strips.size(); ++i)
    same = static_cast<AudioHeader *>(m_audioHeaders[i])->getStrip() == strips[i];
  if (same) return;
  for (Header *h : std::as_const(m_audioHeaders))
    takeHeader(h);
  m_audioHeaders.clear();
  for (int i = 0; i < strips.size(); ++i) {
    AudioHeader *h = createAudioHeader(strips[i]);
    m_audioHeaders.append(h);
    // Tool bar, camera and panel make three items, and the animation headers stand among them.
    // With two animation headers the first audio header goes to position 5.
    m_layout->insertWidget(int(m_animationHeaders.size()) + 3 + i, h);
  }
  updateMenuAndHeight();
}

void TimeLineHeader::updateHeaders() {
  if (!m_timeLine) return;
  // Runs first, because the loop at the end pairs audio headers with strips by position alone.
  followAudioStrips();
  const int k = m_timeLine->getStripCount(TimeLineStrip::AnimationType);
  while (m_animationHeaders.size() > k)
    takeHeader(m_animationHeaders.takeLast());
  for (int n = int(m_animationHeaders.size()) + 1; n <= k; ++n) {
    SimpleHeader *h = createAnimationHeader(n);
    // Position 1 is just below the tool bar, so the highest number stands on top: Anim 2 above
    // Anim 1. The list keeps counting order, which is why surplus headers are taken from its end.
    m_layout->insertWidget(1, h);
    m_animationHeaders.append(h);
  }
  int audio = 0, animation = 0;
  for (int i = 0; TimeLineStrip *s = m_timeLine->getStrip(i); ++i) {
    QList<Header *> &list =
        s->getType() == TimeLineStrip::AudioType ? m_audioHeaders : m_animationHeaders;
    int &n = s->getType() == TimeLineStrip::AudioType ? audio : animation;
    // Each kind is counted separately to find its header, and a strip without a header is passed
    // over.
    if (n < list.size()) list[n]->setHidden(s->isHidden());
    ++n;
  }
}

void TimeLineHeader::insertAudioHeader(int index) {
  AudioStrip *strip = m_timeLine ? m_timeLine->getAudioStrip(index) : nullptr;
  // An index equal to the number of headers appends; a larger one would leave a gap in the list.
  if (!strip || index > m_audioHeaders.size()) return;
  AudioHeader *h = createAudioHeader(strip);
  m_audioHeaders.insert(index, h);
  m_layout->insertWidget(int(m_animationHeaders.size()) + 3 + index, h);
  updateMenuAndHeight();
  // A new track becomes the current strip.
  setCurrentStripIndex(index, true);
}

void TimeLineHeader::removeAudioHeader(int index) {
  if (index < 0 || index >= m_audioHeaders.size()) return;
  takeHeader(m_audioHeaders.takeAt(index));
  updateMenuAndHeight();
}

void TimeLineHeader::audioMoved(int from, int to) {
  if (from < 0 || from >= m_audioHeaders.size() || to < 0 || to >= m_audioHeaders.size()) return;
  Header *h = m_audioHeaders[from];
  m_layout->removeWidget(h);
  // The header has left the layout already, so the target counts without it, as QList::move does.
  // Moving 0 to 2 among A, B, C gives B, C, A in both.
  m_layout->insertWidget(int(m_animationHeaders.size()) + 3 + to, h);
  m_audioHeaders.move(from, to);
  setCurrentStripIndex(to, true);
}

void TimeLineHeader::updateHeight() {
  if (m_timeLine) setFixedHeight(m_timeLine->getHeight());
}

void TimeLineHeader::updateMenuAndHeight() {
  updateMenu();
  updateHeight();
}

void TimeLineHeader::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  m_cameraHeader->setFixedWidth(width());
  m_panelHeader->setFixedWidth(width());
  // The column copies the timeline's height, so the timeline has to work its own out first.
  if (m_timeLine) m_timeLine->updateHeight();
  updateHeight();
}

// --- Strips menu

void TimeLineHeader::updateMenu() {
  // Clearing a menu deletes only actions the menu owns. These belong to the column, so the strip
  // actions are deleted by hand below and the "All" entry survives to be added again.
  m_menu->clear();
  // The actions of the last rebuild go with it.
  qDeleteAll(std::exchange(m_stripActions, {}));
  if (!m_timeLine) return;
  m_all->setChecked(m_timeLine->areAllStripsVisible());
  // Runs backwards through a list where audio strips come first, so animation strips head the
  // menu. With two of each, the positions go 3, 2 for animation, then 1, 0 for audio.
  for (int i = m_timeLine->getStripCount(TimeLineStrip::AudioType) +
               m_timeLine->getStripCount(TimeLineStrip::AnimationType) - 1;
       i >= 0; --i) {
    TimeLineStrip *s = m_timeLine->getStrip(i);
    if (!s) continue;
    auto *action = new QAction(s->getName(), this);
    action->setCheckable(true);
    action->setChecked(!s->isHidden());
    // The position in the timeline's strip list, which leaves out the panel and the camera; it
    // differs from the header numbering for animation strips.
    action->setData(i);
    m_group->addAction(action);
    m_menu->addAction(action);
    m_stripActions.append(action);
  }
  m_menu->addSeparator();
  m_menu->addAction(m_all);
}

void TimeLineHeader::showMenu() { m_menu->popup(mapToGlobal(QPoint(0, ToolBarHeight))); }

namespace {
void showStrip(TimeLineStrip *s, bool on) {
  s->setVisible(on);
  // An animation strip's visibility is the document's; audio strips have number 0.
  TApp::instance()->setAnimationStripVisible(s->getAnimationNumber() - 1, on);
  if (s->getType() == TimeLineStrip::AudioType) {
    if (AudioTrack *track = static_cast<AudioStrip *>(s)->getTrack()) track->setVisible(on);
  }
}
} // namespace

void TimeLineHeader::onActionGroupTriggered(QAction *action) {
  if (!m_timeLine) return;
  const int d = action->data().toInt();
  // The action has switched its tick before it is triggered, so this is the wanted state:
  // unticking "All" hides every strip in the list.
  const bool on = action->isChecked();
  if (d != -1) {
    if (TimeLineStrip *s = m_timeLine->getStrip(d)) showStrip(s, on);
    m_all->setChecked(m_timeLine->areAllStripsVisible());
  } else {
    // The panel and camera strips are not in the list: they are never hidden.
    for (int i = 0; TimeLineStrip *s = m_timeLine->getStrip(i); ++i)
      showStrip(s, on);
    // Setting a tick from code does not trigger the action, so this slot is not entered again.
    for (QAction *a : std::as_const(m_stripActions))
      a->setChecked(on);
  }
  // Hidden strips change the timeline's height, which the column then copies; updateHeaders hides
  // or shows the matching headers. Calling updateMenu here would delete the very action whose
  // signal is being handled.
  m_timeLine->updateHeight();
  updateHeight();
  updateHeaders();
}
