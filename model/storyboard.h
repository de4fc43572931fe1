#pragma once

#include <QList>
#include "model/soundsequence.h"
#include "tsoundconversioncache.h"

#include <QMap>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class AudioTrack;
class Sketch;
class Dialogue;
class Transition;
class XSheetPage;

namespace Larkmere {
class Panel;
class Scene;

// The root of one storyboard document: settings, scenes, caption titles, dialogue tracks and a
// derived index over all panels for frame arithmetic. Positions are global 0-based panel
// indices or (scene, panel in scene); frames are 0-based and global, panel k covering
// [end of panel k - 1, end of panel k).
class StoryBoard : public QObject {
  Q_OBJECT
public:
  StoryBoard();
  ~StoryBoard();
  StoryBoard(const StoryBoard &) = delete;
  StoryBoard &operator=(const StoryBoard &) = delete;

  // A number no other storyboard of the run has, never 0: the layers whose pictures lie in this
  // storyboard's files carry it (Layer::getStoryBoardSerial).
  quint64 getSerial() const { return m_serial; }

  // Production texts and picture settings.
  const QString &getProduction() const { return m_production; }
  void setProduction(const QString &s) { m_production = s; }
  const QString &getTitle() const { return m_title; }
  void setTitle(const QString &s) { m_title = s; }
  const QString &getEpisode() const { return m_episode; }
  void setEpisode(const QString &s) { m_episode = s; }
  const QString &getEpisodeCode() const { return m_episodeCode; }
  void setEpisodeCode(const QString &s) { m_episodeCode = s; }
  const QSize &getCanvasSize() const { return m_canvasSize; }
  // Also the canvas aspect, unless the height is 0.
  void setCanvasSize(const QSize &size);
  double getCanvasAspect() const { return m_canvasAspect; }
  const QSize &getCameraSize() const { return m_cameraSize; }
  // Width over height of the camera; the usual 1.33333 for a camera without height.
  double getCameraAspectRatio() const;
  void setCameraSize(const QSize &size) { m_cameraSize = size; }
  bool getVerticalFit() const { return m_verticalFit; }
  void setVerticalFit(bool on) { m_verticalFit = on; }
  bool getPrintHighRes() const { return m_printHighRes; }
  void setPrintHighRes(bool on) { m_printHighRes = on; }
  double getFieldAR() const { return m_fieldAR; }
  void setFieldAR(double ar) { m_fieldAR = ar; }
  double getDefaultCameraSize() const { return m_defaultCameraSize; }
  // Only values in [0, 1] are kept.
  void setDefaultCameraSize(double size);
  int getFPS() const { return m_fps; }
  void setFPS(int fps) { m_fps = fps; }
  int getShrink() const { return m_shrink; }
  void setShrink(int shrink) { m_shrink = shrink; }
  int getFrameCountOffset() const { return m_frameCountOffset; }
  void setFrameCountOffset(int offset) { m_frameCountOffset = offset; }

  // Scenes.
  int getSceneCount() const { return m_scenes.size(); }
  Scene *getScene(int index) const;
  // -1 for a scene not in the storyboard.
  int getSceneIndex(const Scene *scene) const;
  // How many times, over all storyboards, a scene was found in the list away from the place the
  // storyboard last told it (Scene::getLostPlaceCount for the scenes' lists).
  static int getLostPlaceCount();
  void renumberScenes();
  // Neither renumbers panels nor updates.
  void moveScene(int from, int to);
  // The raw list operations of the scene records: insert (at the count appends) taking a
  // reference, and remove releasing it. Callers renumber and update.
  void insertSceneEntry(int index, Scene *scene);
  void removeSceneEntry(int index);

  // Undoable, on the application's current storyboard whatever this one is.
  Scene *addScene();
  void addScene(Scene *scene);
  void insertScene(Scene *scene, int index);
  void removeScene(int index);
  void removeScene(Scene *scene);

  // Rebuilds the flat panel list, the global indices and the frame map; returns the total.
  int update();
  int getPanelCount() const { return int(m_panels.size()); }
  Panel *getPanel(int index) const;
  // Whether the panel is one of this storyboard's, as of the last update.
  bool containsPanel(const Panel *panel) const;
  // Whether the sketch is a panel's or an exposure-sheet page's of this storyboard.
  bool containsSketch(const Sketch *sketch) const;
  // The exposure-sheet page whose drawing the sketch is; null for any other sketch.
  XSheetPage *getXSheetPageOf(const Sketch *sketch) const;
  // Whether the page lies in a scene of this storyboard.
  bool containsXSheetPage(const XSheetPage *page) const;
  // Whether a panel of this storyboard holds the transition in one of its slots. The panels the
  // transition names are not asked: a transition taken out of its slots may outlive them.
  bool containsTransition(const Transition *transition) const;
  int getTotalFrameCount() const { return m_endFrames.empty() ? 0 : m_endFrames.back(); }
  // The panel showing a global frame; a negative frame gives the first panel.
  Panel *getPanelByFrame(int frame) const;
  // The end frame (exclusive) of a panel; 0 for an index without a panel.
  int getFrameByPanel(int index) const;
  int getFrameByPanel(Panel *panel) const;
  // A global frame as a frame of the panel.
  int getPanelFrame(Panel *panel, int frame) const;
  // The frames of the panels with global index in [from, to).
  int getFrameCount(int from, int to) const;
  int getSceneStartFrame(Scene *scene) const;
  Scene *getScenePanel(int index) const;
  int getScenePanelIndex(int index) const;
  int getAnimationCount() const;

  // Exposure-sheet pages, counted globally over the scenes in order.
  bool updateXSheetPages(int framesPerPage);
  int getXSheetPageCount(int framesPerPage) const;
  XSheetPage *getXSheetPage(int page, int framesPerPage) const;
  int getXSheetPageIndex(Scene *scene, int framesPerPage) const;
  Scene *getScene(int page, int framesPerPage) const;

  // Caption titles; every panel holds one caption per title, in the same order.
  int getCaptionCount() const { return m_captionTitles.size(); }
  const QStringList &getCaptionTitles() const { return m_captionTitles; }
  QString getCaptionTitle(int index) const { return m_captionTitles.value(index); }
  void addTextCaption(int index, const QString &text);
  void removeCaption(int index);
  void renameCaptionTitle(int index, const QString &name);
  // Moves a title and the matching caption of every panel.
  void moveCaptionTitle(int from, int to);
  void resetCaptions();
  // Undoable, on the application's current storyboard.
  void moveCaption(int from, int to);
  void renameCaption(int index, const QString &name);

  // Dialogue tracks.
  int getDialogueCount() const { return m_dialogues.size(); }
  Dialogue *getDialogue(int index) const;
  // Appends a track; the storyboard holds it until it is destroyed.
  void addDialogue(Dialogue *dialogue);

  // Audio tracks, in the order the timeline shows them; each holds one reference taken here.
  int getAudioTrackCount() const { return m_audioTracks.size(); }
  AudioTrack *getAudioTrack(int index) const;
  int getAudioTrackIndex(AudioTrack *track) const { return m_audioTracks.indexOf(track); }
  // Inserts at the index (clamped to the list) and takes a reference. Each change of the list is
  // announced, so that the views of the tracks follow.
  void insertAudioTrack(int index, AudioTrack *track);
  // Takes the track out and drops the list's reference.
  void removeAudioTrack(AudioTrack *track);
  void moveAudioTrack(int from, int to);
  // Sounds decoded for this storyboard's clips.
  SoundTrackCache &getSoundTrackCache() { return m_soundTracks; }
  const SoundTrackCache &getSoundTrackCache() const { return m_soundTracks; }
  // The sound files this storyboard's document named that could not be read when it was opened:
  // the clips of them have no sound, on a track or in what Undo and the clipboard hold. Saves
  // keep each name free in the companion folder while its file is away, so that no other sound
  // stored there is taken for the clip's once the file is back.
  const QStringList &getMissingSoundFiles() const { return m_missingSoundFiles; }
  void addMissingSoundFile(const QString &path);
  // Those sounds converted to the format the tracks are mixed in; shared with mixing workers.
  const std::shared_ptr<TSoundConversionCache> &getConvertedSounds() const {
    return m_convertedSounds;
  }

  // The note pad's text (HTML).
  const QString &getNotes() const { return m_notes; }
  void setNotes(const QString &html) { m_notes = html; }
  // The timeline's zoom; only positive values are kept.
  double getTimeLineScaleFactor() const { return m_timeLineScaleFactor; }
  void setTimeLineScaleFactor(double scale);
  // Which animation strips the timeline shows; a strip never set is hidden. Setting a strip
  // past the end grows the list with hidden strips.
  const QList<bool> &getAnimationStripVisibility() const { return m_animationStripVisible; }
  bool isAnimationStripVisible(int i) const;
  void insertAnimationStripVisible(int i, bool visible);
  void setAnimationStripVisible(int i, bool visible);
  void clearAnimationStripVisible() { m_animationStripVisible.clear(); }

signals:
  void audioTrackInserted(int index);
  void audioTrackRemoved(int index);
  void audioTrackMoved(int from, int to);

private:
  static int pagesNeeded(const Scene *scene, int framesPerPage);
  // Tells the scenes from the index on their places.
  void placeScenes(int from);

  quint64 m_serial;
  QString m_production;
  QString m_title;
  QString m_episode;
  QString m_episodeCode;
  QSize m_canvasSize;
  double m_canvasAspect = 4.0 / 3.0;
  QSize m_cameraSize;
  bool m_verticalFit = true;
  bool m_printHighRes = false;
  double m_fieldAR = 4.0 / 3.0;
  double m_defaultCameraSize = 1.0;
  int m_fps = 12;
  int m_shrink = 1;
  QList<Scene *> m_scenes; // one reference each
  QStringList m_captionTitles;
  // End frame (exclusive) by global index: ascending, so it is also the frame index that
  // getPanelByFrame searches.
  std::vector<int> m_endFrames;
  QList<Panel *> m_panels; // no references
  int m_frameCountOffset = 0;
  QList<Dialogue *> m_dialogues;     // one reference each
  QList<AudioTrack *> m_audioTracks; // one reference each
  SoundTrackCache m_soundTracks;
  QStringList m_missingSoundFiles;
  std::shared_ptr<TSoundConversionCache> m_convertedSounds =
      std::make_shared<TSoundConversionCache>();
  QString m_notes;
  double m_timeLineScaleFactor = 1.0;
  QList<bool> m_animationStripVisible;
};

} // namespace Larkmere
