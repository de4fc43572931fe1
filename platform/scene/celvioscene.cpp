/*
 * Writes a scene as XML, reads it back, and converts level paths between real paths and a form
 * that starts with a project folder's name. Levels are numbered in list order when written and
 * cells refer to them by that number, so the levels section has to come before the xsheet section.
 * Reading fills a separate set of properties, xsheet and levels; an invalid value raises an error
 * on the XML reader, which ends the element loops. The scene swaps in the new parts only after the
 * whole read has succeeded.
 */
#include "celvioscene.h"

#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "tsoundio.h"
#include "texception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

// Returns false in every case, so a caller can report and leave in one statement; a null error
// pointer just drops the text.
bool fail(QString *error, const QString &why) {
  if (error) *error = why;
  return false;
}

QString tr(const char *text) { return QCoreApplication::translate("CelvioScene", text); }

// Bounds of what a scene file may ask for: enough for any storyboard scene.
const int MaxRows = 1000000;
const int MaxColumns = 10000;
// A separate limit on the total, since the row and column limits alone would still let through
// 1000000 x 10000 cells.
const qint64 MaxCells = 20000000;

// Keeps 12 significant digits: 24 is written as "24", and a third as "0.333333333333", so longer
// fractions come back rounded.
QString num(double v) { return QString::number(v, 'g', 12); }

// Attributes attach to the element written last, so they must follow writeEmptyElement() directly,
// before anything else is written.
void writePoint(QXmlStreamWriter &w, const QString &tag, const TPointD &p) {
  w.writeEmptyElement(tag);
  w.writeAttribute(QStringLiteral("x"), num(p.x));
  w.writeAttribute(QStringLiteral("y"), num(p.y));
}

// readCamera() accepts resolutions from 1 to 100000 and sizes above zero, so a camera outside
// these ranges would give a file that cannot be loaded again.
void writeCamera(QXmlStreamWriter &w, const TCamera &c) {
  w.writeEmptyElement(QStringLiteral("camera"));
  w.writeAttribute(QStringLiteral("xres"), QString::number(c.getRes().lx));
  w.writeAttribute(QStringLiteral("yres"), QString::number(c.getRes().ly));
  w.writeAttribute(QStringLiteral("width"), num(c.getSize().lx));
  w.writeAttribute(QStringLiteral("height"), num(c.getSize().ly));
}

// A keyframe's mark and eases go into "keyframe" elements, while the channel values go into
// "channel" elements with their own frames. Thus a frame where only some channels have a key keeps
// that difference, and readStageObject() joins the two again.
void writeStageObject(QXmlStreamWriter &w, const TStageObject &o) {
  w.writeStartElement(QStringLiteral("stageObject"));
  w.writeAttribute(QStringLiteral("id"), o.getId().toString());
  if (o.getCamera()) writeCamera(w, *o.getCamera());
  writePoint(w, QStringLiteral("center"), o.getCenter());
  writePoint(w, QStringLiteral("offset"), o.getOffset());
  if (const TStroke *s = o.getSpline() ? o.getSpline()->getStroke() : nullptr) {
    w.writeStartElement(QStringLiteral("spline"));
    for (int i = 0; i < s->getControlPointCount(); ++i)
      writePoint(w, QStringLiteral("point"), s->getControlPoint(i));
    w.writeEndElement();
  }
  for (int f : o.getKeyframeFrames()) {
    const TStageObject::Keyframe k = o.getKeyframe(f);
    w.writeEmptyElement(QStringLiteral("keyframe"));
    w.writeAttribute(QStringLiteral("frame"), QString::number(f));
    w.writeAttribute(QStringLiteral("marked"), k.m_isKeyframe ? "1" : "0");
    w.writeAttribute(QStringLiteral("easeIn"), num(k.m_easeIn));
    w.writeAttribute(QStringLiteral("easeOut"), num(k.m_easeOut));
  }
  for (int c = 0; c < TStageObject::T_ChannelCount; ++c) {
    const TDoubleParam *p = o.getParam(TStageObject::Channel(c));
    // A channel without keys is left out; the index attribute tells the reader which channel each
    // of the others is.
    if (p->getKeyframeCount() == 0) continue;
    w.writeStartElement(QStringLiteral("channel"));
    w.writeAttribute(QStringLiteral("index"), QString::number(c));
    for (int i = 0; i < p->getKeyframeCount(); ++i) {
      w.writeEmptyElement(QStringLiteral("key"));
      w.writeAttribute(QStringLiteral("frame"), QString::number(p->getKeyframe(i).m_frame));
      w.writeAttribute(QStringLiteral("value"), num(p->getKeyframe(i).m_value));
    }
    w.writeEndElement();
  }
  w.writeEndElement();
}

// Rows of one column as runs of equal cells.
void writeColumn(QXmlStreamWriter &w, const TXsheet &x, int col,
                 const QHash<const TXshLevel *, int> &ids) {
  w.writeStartElement(QStringLiteral("column"));
  w.writeAttribute(QStringLiteral("index"), QString::number(col));
  const int rows = x.getColumnRowCount(col);
  // Each pass handles one run and then jumps past it. With the same cell in rows 0 to 2, nothing
  // in rows 3 and 4 and another cell in row 5, the runs start at 0, 3 and 5, and two elements are
  // written: row 0 with count 3, and row 5 with count 1.
  for (int r = 0; r < rows;) {
    const TXshCell cell = x.getCell(r, col);
    int n = 1;
    while (r + n < rows && x.getCell(r + n, col) == cell)
      ++n;
    if (!cell.isEmpty()) {
      w.writeEmptyElement(QStringLiteral("cells"));
      w.writeAttribute(QStringLiteral("row"), QString::number(r));
      w.writeAttribute(QStringLiteral("count"), QString::number(n));
      // The cell's level must be in the scene's level list: for one that is not, the lookup gives
      // 0, which the reader refuses because ids start at 1.
      w.writeAttribute(QStringLiteral("level"),
                       QString::number(ids.value(cell.m_level.getPointer())));
      w.writeAttribute(QStringLiteral("frame"), QString::number(cell.m_frameId.m_number));
    }
    r += n;
  }
  w.writeEndElement();
}

} // namespace

// The properties and the xsheet exist from the start, and read() replaces them only with new
// objects, so the other methods use both without a null check.
CelvioScene::CelvioScene()
    : m_properties(std::make_unique<TSceneProperties>()), m_xsheet(std::make_unique<TXsheet>()) {}

CelvioScene::~CelvioScene() = default;

// The camera is looked up in the current xsheet on each call. A pointer obtained before a
// successful read() belongs to the xsheet that was replaced, so fetch it again afterwards.
TCamera *CelvioScene::getCurrentCamera() const {
  return m_xsheet->getStageObject(TStageObjectId::CameraId(0))->getCamera();
}

// Gives the scene's path relative to the project's scenes folder, or just its file name when it
// lies elsewhere. With the folder /p/scenes, /p/scenes/a/b gives "a/b", while /p/other/c would
// give "../other/c" and so falls back to "c".
QString CelvioScene::getScenePathAlias() const {
  if (m_project) {
    // Decoded with an empty alias, because the alias is what is being worked out here; asking for
    // it would call this method without end.
    const TFilePath scenes = m_project->decode(m_project->getFolder(TProject::Scenes), QString());
    const QString rel = QDir(scenes.getQString()).relativeFilePath(m_path.getQString());
    // The relative path can still be absolute, as between two Windows drives, so that case is
    // tested too.
    if (!scenes.isEmpty() && !rel.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(rel))
      return rel;
  }
  return m_path.getQName();
}

// Splits "+art/a.png" at the first slash, here at index 4, into the folder name "art" and the rest
// "a.png". A path without the plus sign or the slash, or with a folder the project has no path
// for, comes back unchanged.
TFilePath CelvioScene::decodeFilePath(const TFilePath &path) const {
  const QString text = path.getQString();
  if (!m_project || !text.startsWith(QLatin1Char('+'))) return path;
  const int slash = text.indexOf(QLatin1Char('/'));
  if (slash < 0) return path;
  const TFilePath folder = m_project->getFolder(text.mid(1, slash - 1));
  if (folder.isEmpty()) return path;
  return m_project->decode(folder, getScenePathAlias()) + text.mid(slash + 1);
}

// The reverse of decodeFilePath(), for files directly inside a project folder. Only the parent
// directory is compared, so a file in a subfolder keeps its full path. The first matching folder
// wins, which makes the order of the names matter.
TFilePath CelvioScene::codeFilePath(const TFilePath &path) const {
  if (!m_project) return path;
  // Levels belong to the extras folder even where another folder is the same.
  QStringList names = m_project->getFolderNames();
  // Removed before it is put in front, so that it is tried once and first.
  names.removeAll(TProject::Extras);
  names.prepend(TProject::Extras);
  for (const QString &name : names) {
    if (m_project->getFolder(name).isEmpty()) continue;
    const TFilePath folder = m_project->decode(m_project->getFolder(name), getScenePathAlias());
    if (path.getParentDir() == folder)
      return TFilePath(QLatin1Char('+') + name + QLatin1Char('/') + path.getQName());
  }
  return path;
}

// Chooses the level class by the file type, ignoring case, and returns null without adding
// anything for other types or an unreadable sound. Each successful call appends a new level, even
// for a path loaded before, and the level keeps the coded path.
TXshLevel *CelvioScene::loadLevel(const TFilePath &path) {
  const QString type = path.getType().toLower();
  TXshLevelP level;
  if (type == QLatin1String("png")) {
    level = new TXshSimpleLevel(path.getName(), codeFilePath(path));
  } else if (type == QLatin1String("wav")) {
    TSoundTrackP track;
    try {
      if (!TSoundTrackReader::load(path, track) || !track) return nullptr;
    } catch (const TException &) {
      return nullptr;
    }
    const double fps = m_properties->getOutputProperties()->getFrameRate();
    // The track is needed only for its length, rounded to the nearest frame: 2.5 s at 24 frames
    // per second gives 60, and 1.03 s gives 24.72 and so 25.
    const int frames = int(std::lround(track->getDuration() * fps));
    level = new TXshSoundLevel(path.getName(), codeFilePath(path), frames);
  } else {
    return nullptr;
  }
  m_levels.append(level);
  return level.getPointer();
}

QByteArray CelvioScene::toXml() const {
  QByteArray bytes;
  QXmlStreamWriter w(&bytes);
  w.setAutoFormatting(true);
  w.writeStartDocument();
  w.writeStartElement(QStringLiteral("celvioScene"));
  w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
  w.writeEmptyElement(QStringLiteral("properties"));
  w.writeAttribute(QStringLiteral("frameRate"),
                   num(m_properties->getOutputProperties()->getFrameRate()));
  QHash<const TXshLevel *, int> ids;
  w.writeStartElement(QStringLiteral("levels"));
  for (const TXshLevelP &l : m_levels) {
    // Ids start at 1, which leaves 0 to mean "not in the list" when writeColumn() looks a level
    // up.
    const int id = int(ids.size()) + 1;
    ids.insert(l.getPointer(), id);
    TXshSoundLevel *sound = l->getSoundLevel();
    w.writeEmptyElement(QStringLiteral("level"));
    w.writeAttribute(QStringLiteral("id"), QString::number(id));
    w.writeAttribute(QStringLiteral("type"), sound ? "sound" : "raster");
    w.writeAttribute(QStringLiteral("name"), l->getName());
    w.writeAttribute(QStringLiteral("path"), l->getPath().getQString());
    if (sound) w.writeAttribute(QStringLiteral("frames"), QString::number(sound->getFrameCount()));
  }
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("xsheet"));
  // The reader does not use this number; it counts the frames again from the cells.
  w.writeAttribute(QStringLiteral("frameCount"), QString::number(m_xsheet->getFrameCount()));
  // Empty columns are skipped, and the written index keeps the others in place: with only columns
  // 0 and 2 filled, the file holds the indexes 0 and 2.
  for (int c = 0; c < m_xsheet->getColumnCount(); ++c)
    if (!m_xsheet->isColumnEmpty(c)) writeColumn(w, *m_xsheet, c, ids);
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("stageObjects"));
  for (TStageObject *o : m_xsheet->getStageObjectTree()->getStageObjects())
    writeStageObject(w, *o);
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndDocument();
  return bytes;
}

bool CelvioScene::save(const TFilePath &path, TXsheet *, QString *error) {
  return saveFileBytes(path, toXml(), error);
}

// Replaces the contents only; m_path stays as it was.
bool CelvioScene::load(const TFilePath &path, QString *error) {
  QFile file(path.getQString());
  if (!file.open(QIODevice::ReadOnly)) return fail(error, file.errorString());
  return read(file, error);
}

namespace {

// Reads a scene file into fresh parts; the scene takes them only when all of it was read.
struct SceneReader {
  QXmlStreamReader r;
  std::unique_ptr<TSceneProperties> properties = std::make_unique<TSceneProperties>();
  std::unique_ptr<TXsheet> xsheet = std::make_unique<TXsheet>();
  QList<TXshLevelP> levels;
  // Levels by the id the file gives them, needed only while cells are read.
  QHash<int, TXshLevelP> byId;
  // Running total over all columns, checked against MaxCells.
  qint64 cells = 0;

  explicit SceneReader(QIODevice &device) : r(&device) {}

  // A missing attribute comes back empty, so the number readers below refuse it like a malformed
  // one, while a missing text attribute simply reads as empty text.
  QStringView attr(const char *name) { return r.attributes().value(QLatin1String(name)); }
  // An integer attribute within the bounds, else an error raised on the reader.
  int intAttr(const char *name, int lo, int hi) {
    bool ok = false;
    const int v = attr(name).toInt(&ok);
    if (!ok || v < lo || v > hi)
      r.raiseError(tr("The value %1 of %2 is not valid").arg(attr(name).left(32), name));
    // The result is within the bounds even after an error, so a caller can use it as an index
    // before looking at the reader. For bounds 0 to 9, a 12 gives 9 and text that is no number
    // gives 0.
    return ok ? qBound(lo, v, hi) : lo;
  }
  double realAttr(const char *name) {
    bool ok = false;
    const double v = attr(name).toDouble(&ok);
    if (!ok || !std::isfinite(v))
      r.raiseError(tr("The value %1 of %2 is not valid").arg(attr(name).left(32), name));
    return ok && std::isfinite(v) ? v : 0.0;
  }
  TPointD point() {
    TPointD p(realAttr("x"), realAttr("y"));
    // Moves to the element's end, so that the caller's next readNextStartElement() finds the
    // sibling. The attributes have to be read before this.
    r.skipCurrentElement();
    return p;
  }

  void readLevel() {
    const int id = intAttr("id", 1, 1 << 24);
    const QString type = attr("type").toString();
    const QString name = attr("name").toString();
    const TFilePath path(attr("path").toString());
    TXshLevelP level;
    if (type == QLatin1String("sound"))
      level = new TXshSoundLevel(name, path, intAttr("frames", 0, MaxRows));
    else if (type == QLatin1String("raster"))
      level = new TXshSimpleLevel(name, path);
    else
      r.raiseError(tr("Unknown level type %1").arg(type.left(32)));
    if (byId.contains(id)) r.raiseError(tr("Level %1 is given twice").arg(id));
    // Added only when everything about it was valid, so the list and the id table hold the same
    // levels.
    if (level && !r.hasError()) {
      levels.append(level);
      byId.insert(id, level);
    }
    r.skipCurrentElement();
  }

  void readColumn() {
    const int col = intAttr("index", 0, MaxColumns - 1);
    while (!r.hasError() && r.readNextStartElement()) {
      if (r.name() == QLatin1String("cells")) {
        const int row = intAttr("row", 0, MaxRows - 1);
        // The upper bound keeps the run inside the sheet: a run starting at row 999990 may have at
        // most 10 cells.
        const int count = intAttr("count", 1, MaxRows - row);
        const TXshLevelP level = byId.value(intAttr("level", 1, 1 << 24));
        const int frame = intAttr("frame", -1000000, 1000000);
        if (!level) r.raiseError(tr("A cell names a missing level"));
        // The whole run is counted before its first cell is set, so one that is too long sets
        // nothing. Twenty runs of 1000000 cells just fit, and one more cell is refused.
        if ((cells += count) > MaxCells) r.raiseError(tr("Too many cells"));
        for (int i = 0; i < count && !r.hasError(); ++i)
          xsheet->setCell(row + i, col, TXshCell(level, TFrameId(frame)));
      }
      r.skipCurrentElement();
    }
  }

  void readCamera(TCamera *camera) {
    const int xres = intAttr("xres", 1, 100000), yres = intAttr("yres", 1, 100000);
    const double w = realAttr("width"), h = realAttr("height");
    if (w <= 0 || h <= 0) r.raiseError(tr("The camera size is not valid"));
    // Null for an object without a camera; the values are still checked and the element is still
    // consumed.
    if (camera) {
      camera->setRes(TDimension(xres, yres));
      camera->setSize(TDimensionD(w, h));
    }
    r.skipCurrentElement();
  }

  void readChannel(TStageObject *o) {
    // Within range even when the attribute is bad, so it can be turned into a channel below.
    const int c = intAttr("index", 0, TStageObject::T_ChannelCount - 1);
    while (!r.hasError() && r.readNextStartElement()) {
      if (r.name() == QLatin1String("key")) {
        const int frame = intAttr("frame", -MaxRows, MaxRows);
        o->getParam(TStageObject::Channel(c))
            ->setKeyframe(TDoubleKeyframe(frame, realAttr("value")));
      }
      r.skipCurrentElement();
    }
  }

  // Only collects the record, for readStageObject() to apply later. A second record for the same
  // frame replaces the first, and any mark other than "1", or none, counts as unmarked.
  void readKeyframe(TStageObject *o, QMap<int, TStageObject::Keyframe> &records) {
    TStageObject::Keyframe k;
    const int frame = intAttr("frame", -MaxRows, MaxRows);
    k.m_isKeyframe = attr("marked") == QLatin1String("1");
    k.m_easeIn = realAttr("easeIn");
    k.m_easeOut = realAttr("easeOut");
    records.insert(frame, k);
    r.skipCurrentElement();
  }

  void readStageObject() {
    TStageObjectId id = TStageObjectId::CameraId(0);
    if (!TStageObjectId::fromString(attr("id").toString(), id))
      return r.raiseError(tr("Unknown stage object %1").arg(attr("id").left(32)));
    TStageObject *o = xsheet->getStageObject(id);
    QMap<int, TStageObject::Keyframe> records;
    while (!r.hasError() && r.readNextStartElement()) {
      const QStringView n = r.name();
      if (n == QLatin1String("camera"))
        readCamera(o->getCamera());
      else if (n == QLatin1String("center"))
        o->setCenterAndOffset(point(), o->getOffset());
      else if (n == QLatin1String("offset"))
        o->setCenterAndOffset(o->getCenter(), point());
      else if (n == QLatin1String("spline"))
        readSpline(o);
      else if (n == QLatin1String("keyframe"))
        readKeyframe(o, records);
      else if (n == QLatin1String("channel"))
        readChannel(o);
      else
        r.skipCurrentElement();
    }
    // Records after the channels, so that each takes the channel keys read for its frame.
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
      // Starts from the values the channels have at this frame, then replaces only the mark and
      // the eases.
      TStageObject::Keyframe k = o->getKeyframe(it.key());
      k.m_isKeyframe = it->m_isKeyframe;
      k.m_easeIn = it->m_easeIn;
      k.m_easeOut = it->m_easeOut;
      // Noted before the record is stored, since afterwards a key from the file could not be told
      // from one the storing added. If the file keys only channel 0 at frame 12, just that entry
      // is true and the other channels lose any key at 12.
      std::array<bool, TStageObject::T_ChannelCount> keyed{};
      for (int c = 0; c < TStageObject::T_ChannelCount; ++c)
        keyed[size_t(c)] = o->getParam(TStageObject::Channel(c))->isKeyframe(it.key());
      o->setKeyframeWithoutUndo(it.key(), k);
      // A channel without a key at the frame stays without one.
      for (int c = 0; c < TStageObject::T_ChannelCount; ++c)
        if (!keyed[size_t(c)]) o->getParam(TStageObject::Channel(c))->deleteKeyframe(it.key());
    }
  }

  void readSpline(TStageObject *o) {
    std::vector<TPointD> points;
    while (!r.hasError() && r.readNextStartElement()) {
      // Points past the first 1000 are skipped without an error.
      if (r.name() == QLatin1String("point") && points.size() < 1000)
        points.push_back(point());
      else
        r.skipCurrentElement();
    }
    auto *spline = new TStageObjectSpline;
    spline->setStroke(new TStroke(points));
    o->setSpline(spline);
  }

  // An element counts only directly inside its own section, such as "level" inside "levels";
  // others are skipped rather than refused.
  void readSection(const QStringView name) {
    while (!r.hasError() && r.readNextStartElement()) {
      if (name == QLatin1String("levels") && r.name() == QLatin1String("level"))
        readLevel();
      else if (name == QLatin1String("xsheet") && r.name() == QLatin1String("column"))
        readColumn();
      else if (name == QLatin1String("stageObjects") && r.name() == QLatin1String("stageObject"))
        readStageObject();
      else
        r.skipCurrentElement();
    }
  }

  bool read(QString *error) {
    // A parse error is reported in the reader's own words, and a well-formed document with another
    // root element as not being a scene.
    if (!r.readNextStartElement() || r.name() != QLatin1String("celvioScene"))
      return fail(error, r.hasError() ? r.errorString() : tr("Not a scene file"));
    while (!r.hasError() && r.readNextStartElement()) {
      // A copy, because readSection() still compares the name after the reader has moved on to the
      // children.
      const QString name = r.name().toString();
      if (name == QLatin1String("properties")) {
        const double fps = realAttr("frameRate");
        if (fps <= 0) r.raiseError(tr("The frame rate is not valid"));
        properties->getOutputProperties()->setFrameRate(fps);
        r.skipCurrentElement();
      } else {
        readSection(name);
      }
    }
    if (r.hasError()) return fail(error, r.errorString());
    // Done once, after the last cell, and only for a file that was read without errors.
    xsheet->updateFrameCount();
    return true;
  }
};

} // namespace

// A failed read leaves the scene as it was. A successful one destroys the old properties and
// xsheet, so pointers to them are no longer valid.
bool CelvioScene::read(QIODevice &device, QString *error) {
  SceneReader reader(device);
  if (!reader.read(error)) return false;
  m_properties = std::move(reader.properties);
  m_xsheet = std::move(reader.xsheet);
  m_levels = reader.levels;
  return true;
}
