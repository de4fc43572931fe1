/*
 * Stores levels, cells and stage objects in maps and lays a level's frames down a column.
 * exposeLevel() works through setCell(), which stores filled cells only, and the row counts rest
 * on that. Cell changes don't touch the stored frame count, so call updateFrameCount() after
 * editing and before getFrameCount().
 */
#include "txsheet.h"

#include <algorithm>

void TXshSimpleLevel::setFrame(const TFrameId &fid, const TImageP &image, bool) {
  m_frames[fid] = image;
}

TImageP TXshSimpleLevel::getFrame(const TFrameId &fid) const {
  const auto it = m_frames.find(fid);
  return it == m_frames.end() ? TImageP() : it->second;
}

std::vector<TFrameId> TXshSimpleLevel::getFids() const {
  std::vector<TFrameId> fids;
  for (const auto &f : m_frames)
    fids.push_back(f.first);
  return fids;
}

TStageObject *TStageObjectTree::getStageObject(const TStageObjectId &id, bool create) {
  auto it = m_objects.find(id);
  if (it != m_objects.end()) return it->second.get();
  if (!create) return nullptr;
  return m_objects.emplace(id, std::make_unique<TStageObject>(id)).first->second.get();
}

std::vector<TStageObject *> TStageObjectTree::getStageObjects() const {
  std::vector<TStageObject *> all;
  for (const auto &o : m_objects)
    all.push_back(o.second.get());
  return all;
}

void TXsheet::setCell(int row, int col, const TXshCell &cell) {
  if (row < 0 || col < 0) return;
  if (size_t(col) >= m_columns.size()) {
    // Clearing a cell in a column that doesn't exist mustn't create the column.
    if (cell.isEmpty()) return;
    m_columns.resize(size_t(col) + 1);
  }
  if (cell.isEmpty())
    m_columns[size_t(col)].remove(row);
  else
    m_columns[size_t(col)].insert(row, cell);
}

TXshCell TXsheet::getCell(int row, int col) const {
  if (col < 0 || size_t(col) >= m_columns.size()) return TXshCell();
  return m_columns[size_t(col)].value(row);
}

int TXsheet::getColumnRowCount(int col) const {
  if (col < 0 || size_t(col) >= m_columns.size() || m_columns[size_t(col)].isEmpty()) return 0;
  // Rows count from 0: cells at rows 2 and 5 give 6.
  return m_columns[size_t(col)].lastKey() + 1;
}

int TXsheet::getFirstFreeColumnIndex() const {
  for (int c = 0; c < getColumnCount(); ++c)
    if (isColumnEmpty(c)) return c;
  return getColumnCount();
}

void TXsheet::exposeLevel(int row, int col, TXshLevel *level, bool) {
  if (!level || row < 0 || col < 0) return;
  const TXshLevelP keep(level);
  if (TXshSoundLevel *sound = level->getSoundLevel()) {
    // Sound cells all carry frame id 0; only their rows differ. Three frames from row 4 fill rows
    // 4 to 6.
    for (int r = 0; r < sound->getFrameCount(); ++r)
      setCell(row + r, col, TXshCell(keep, TFrameId(0)));
  } else if (TXshSimpleLevel *simple = level->getSimpleLevel()) {
    int r = row;
    // Ids come in ascending order and gaps close up: frames 1, 3 and 7 from row 10 fill rows 10,
    // 11 and 12.
    for (const TFrameId &fid : simple->getFids())
      setCell(r++, col, TXshCell(keep, fid));
  }
}

void TXsheet::updateFrameCount() {
  m_frameCount = 0;
  for (int c = 0; c < getColumnCount(); ++c)
    m_frameCount = std::max(m_frameCount, getColumnRowCount(c));
}
