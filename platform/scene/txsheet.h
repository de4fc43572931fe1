#pragma once

#include "timage.h"
#include "tfilepath.h"
#include "tsmartobject.h"
#include "tstageobject.h"

#include <QMap>
#include <QString>

#include <map>
#include <memory>
#include <vector>

// A frame of a level: a number and an optional letter.
struct TFrameId {
  int m_number = 1;
  char m_letter = 0;
  TFrameId() = default;
  explicit TFrameId(int number, char letter = 0) : m_number(number), m_letter(letter) {}
  bool operator==(const TFrameId &o) const {
    return m_number == o.m_number && m_letter == o.m_letter;
  }
  bool operator!=(const TFrameId &o) const { return !(*this == o); }
  bool operator<(const TFrameId &o) const {
    return m_number != o.m_number ? m_number < o.m_number : m_letter < o.m_letter;
  }
};

class TXshSimpleLevel;
class TXshSoundLevel;

// A level of a scene: pictures or a sound, kept in a file the scene names by its path.
class TXshLevel : public TSmartObject {
public:
  TXshLevel(const QString &name, const TFilePath &path) : m_name(name), m_path(path) {}
  const QString &getName() const { return m_name; }
  // As the scene file names it: coded ("+extras/a.png") inside the project, else absolute.
  const TFilePath &getPath() const { return m_path; }
  void setPath(const TFilePath &path) { m_path = path; }
  virtual TXshSimpleLevel *getSimpleLevel() { return nullptr; }
  virtual TXshSoundLevel *getSoundLevel() { return nullptr; }

private:
  QString m_name;
  TFilePath m_path;
};
using TXshLevelP = TSmartPointerT<TXshLevel>;

// A level of pictures by frame id.
class TXshSimpleLevel final : public TXshLevel {
public:
  using TXshLevel::TXshLevel;
  TXshSimpleLevel *getSimpleLevel() override { return this; }
  // Stores the picture as the frame; the flag (whether to mark the level changed) is unused.
  void setFrame(const TFrameId &fid, const TImageP &image, bool setDirtyFlag = true);
  TImageP getFrame(const TFrameId &fid) const;
  std::vector<TFrameId> getFids() const;

private:
  std::map<TFrameId, TImageP> m_frames;
};

// A sound level lasting a number of frames at the scene's frame rate.
class TXshSoundLevel final : public TXshLevel {
public:
  TXshSoundLevel(const QString &name, const TFilePath &path, int frameCount)
      : TXshLevel(name, path), m_frameCount(frameCount) {}
  TXshSoundLevel *getSoundLevel() override { return this; }
  int getFrameCount() const { return m_frameCount; }

private:
  int m_frameCount;
};

// What one exposure-sheet cell shows: a frame of a level, or nothing.
struct TXshCell {
  TXshLevelP m_level;
  TFrameId m_frameId;
  TXshCell() = default;
  TXshCell(const TXshLevelP &level, const TFrameId &fid) : m_level(level), m_frameId(fid) {}
  bool isEmpty() const { return !m_level; }
  bool operator==(const TXshCell &o) const {
    return m_level == o.m_level && m_frameId == o.m_frameId;
  }
};

// The stage objects of an exposure sheet, made on first use.
class TStageObjectTree {
public:
  TStageObject *getStageObject(const TStageObjectId &id, bool create = true);
  std::vector<TStageObject *> getStageObjects() const;

private:
  std::map<TStageObjectId, std::unique_ptr<TStageObject>> m_objects;
};

// Columns of cells by row, with the stage objects that place them.
class TXsheet {
public:
  TStageObject *getStageObject(const TStageObjectId &id) { return m_tree.getStageObject(id); }
  TStageObjectTree *getStageObjectTree() { return &m_tree; }
  const TStageObjectTree *getStageObjectTree() const { return &m_tree; }

  // Rows and columns from 0; a negative one does nothing.
  void setCell(int row, int col, const TXshCell &cell);
  TXshCell getCell(int row, int col) const;
  int getColumnCount() const { return int(m_columns.size()); }
  // Rows from 0 past the column's last filled cell; 0 for an empty or missing column.
  int getColumnRowCount(int col) const;
  bool isColumnEmpty(int col) const { return getColumnRowCount(col) == 0; }
  // The first column holding no cell (the column count when all hold some).
  int getFirstFreeColumnIndex() const;
  // Puts the level's frames into the column from the row on: a sound level for its frame count,
  // a picture level one row per frame. Insert (pushing cells down) is not done by this model.
  void exposeLevel(int row, int col, TXshLevel *level, bool insert = false);
  // Rows up to the last filled cell of any column, as computed by the last update.
  int getFrameCount() const { return m_frameCount; }
  void updateFrameCount();

private:
  std::vector<QMap<int, TXshCell>> m_columns;
  TStageObjectTree m_tree;
  int m_frameCount = 0;
};
