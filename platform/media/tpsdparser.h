#pragma once

#include "tfilepath.h"
#include "tgeometry.h"
#include "timage.h"

#include <QString>

#include <memory>
#include <vector>

class QFile;
class TZipChannel;

// One layer record of a layered (Photoshop) image file. Groups are records too: a group is the
// record that closes it, and a hidden end marker below its layers opens it.
struct TPSDLayerInfo {
  enum Kind { PixelLayer, Group, GroupEnd };

  int m_layerId = 0; // position of the record in the file, bottom first, from 1
  QString m_name;
  Kind m_kind = PixelLayer;
  int m_parentId = 0; // the enclosing group's layer id; 0 at the top level
  // Edges as the file gives them, in canvas pixels; bottom and right lie outside the layer.
  int m_top = 0, m_left = 0, m_bottom = 0, m_right = 0;
  int m_opacity = 255; // 0 to 255
  bool m_visible = true;

  bool isGroup() const { return m_kind == Group; }
  // The inclusive rectangle the layer covers; it may reach outside the canvas, or be empty.
  TRect getBounds() const { return TRect(m_left, m_top, m_right - 1, m_bottom - 1); }
};

// Bounds-checked reader of layered image files (.psd): 8-bit and 16-bit RGB and grayscale, raw or
// PackBits channels, and layer channels zip-compressed with or without prediction. The constructor
// reads the structure and checks every length against the file; pixels are decoded by load().
// Anything unreadable throws TImageException with the reason as one sentence, which the caller
// quotes after the file's name.
//
// The path may carry a level suffix before its type, as the layered import builds it:
// "name#<id>.psd" lists every pixel layer as a level of its own; "name#<id>#group.psd" lists the
// top-level layers and groups, a group's frames being the pixel layers inside it. A path that
// names an existing file is read as it is and lists one level, the flattened picture (id 0); so
// does every listing of a document without layers.
class TPSDParser {
public:
  explicit TPSDParser(const TFilePath &path);
  ~TPSDParser();
  TPSDParser(const TPSDParser &) = delete;
  TPSDParser &operator=(const TPSDParser &) = delete;

  // The file actually read, without level suffixes.
  const TFilePath &getFilePath() const { return m_filePath; }
  TDimension getSize() const { return m_size; }

  // The level table, in a fixed order (bottom first).
  int getLevelsCount() const { return int(m_levels.size()); }
  // The layer id of level `index`; -1 out of range.
  int getLevelId(int index) const;
  // The index of the level with this layer id; -1 when there is none.
  int getLevelIndexById(int levelId) const;
  QString getLevelName(int levelId) const;
  bool isFolder(int levelIndex) const;
  // Frames of the level with this id (a group's pixel layers, else the level itself); 0 when
  // there is no such level.
  int getFramesCount(int levelId) const;
  // The layer id of frame `frameIndex` of the level with this id; -1 when there is none.
  int getFrameId(int levelId, int frameIndex) const;
  bool isSubFolder(int levelIndex, int frameIndex) const;

  // Every layer record, bottom first (record i has layer id i + 1).
  const std::vector<TPSDLayerInfo> &getLayers() const { return m_layers; }
  const TPSDLayerInfo *getLayerInfo(int layerId) const;

  // Id 0: the flattened picture the file carries, its white matte taken out where it is
  // transparent (files keep it composed over white). A pixel layer's id: that layer on a
  // transparent raster of the canvas size, at its place, its opacity and visibility not applied.
  // Any other id (a group, an end marker, an unknown id) leaves `image` null. Rasters are
  // premultiplied, rows top first.
  void load(TRasterImageP &image, int layerId = 0);

  // Sizes the file format allows.
  static constexpr int MaxSize = 30000;
  static constexpr int MaxChannels = 56;

private:
  struct Level {
    int m_layerId = 0;
    QString m_name;
    bool m_isFolder = false;
    std::vector<int> m_frameIds; // layer ids, bottom first
  };

  struct Channel {
    int m_id = 0;
    qint64 m_offset = 0; // the channel's compression field
    qint64 m_length = 0; // with the compression field
  };
  class Reader;
  struct Plane;

  enum Listing { Flattened, Layers, Groups };

  void readStructure(Reader &in);
  void readLayerInfo(Reader &in, qint64 end);
  void buildGroups();
  void buildLevels(Listing listing);
  std::vector<Plane> compositePlanes(Reader &in, bool &hasAlpha) const;
  std::vector<Plane> layerPlanes(Reader &in, const TPSDLayerInfo &layer, bool &hasAlpha) const;
  Plane rlePlane(Reader &in, int width, int height, qint64 &dataOffset) const;
  // matted: the flattened picture, whose colours the file keeps over white.
  TRaster32P decode(Reader &in, const std::vector<Plane> &planes, bool hasAlpha, bool matted,
                    int left, int top) const;
  void readRow(Reader &in, const Plane &p, TZipChannel *zip, int r, std::vector<uchar> &out) const;
  void storeRow(const std::vector<std::vector<uchar>> &rows, bool hasAlpha, bool matted,
                TPixelRGBM32 *pix, int i0, int i1, int x0) const;
  [[noreturn]] void fail(const QString &what) const;

  TFilePath m_filePath;
  std::unique_ptr<QFile> m_file;
  TDimension m_size;
  int m_channels = 0, m_depth = 8, m_colorMode = 3;
  bool m_mergedAlpha = false;
  qint64 m_imageDataOffset = 0;
  std::vector<TPSDLayerInfo> m_layers;
  std::vector<std::vector<Channel>> m_layerChannels;
  std::vector<Level> m_levels;
};
