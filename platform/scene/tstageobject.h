#pragma once

#include "tgeometry.h"

#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class TCamera;

// One value of an animated channel at a frame.
class TDoubleKeyframe {
public:
  TDoubleKeyframe() = default;
  TDoubleKeyframe(int frame, double value) : m_frame(frame), m_value(value) {}
  int m_frame = 0;
  double m_value = 0;
};

// An animated channel: keys in ascending frames; between two keys the value runs linearly,
// before the first and after the last it holds.
class TDoubleParam {
public:
  explicit TDoubleParam(double defaultValue = 0) : m_default(defaultValue) {}
  double getDefaultValue() const { return m_default; }
  int getKeyframeCount() const { return int(m_keys.size()); }
  // The key at an index, 0 to count - 1, in ascending frames.
  const TDoubleKeyframe &getKeyframe(int index) const { return m_keys.at(size_t(index)); }
  bool isKeyframe(int frame) const;
  // The key at the frame, or one made of the value there.
  TDoubleKeyframe getKeyframeAt(int frame) const;
  // Adds the key, replacing one at the same frame.
  void setKeyframe(const TDoubleKeyframe &key);
  void deleteKeyframe(int frame);
  double getValue(double frame) const;

private:
  double m_default;
  std::vector<TDoubleKeyframe> m_keys;
};

// Names a stage object of an exposure sheet: a camera or a column, each by its index.
class TStageObjectId {
public:
  static TStageObjectId CameraId(int index) { return TStageObjectId(Camera, index); }
  static TStageObjectId ColumnId(int index) { return TStageObjectId(Column, index); }
  bool isCamera() const { return m_kind == Camera; }
  bool isColumn() const { return m_kind == Column; }
  int getIndex() const { return m_index; }
  // "Camera0", "Column3".
  QString toString() const;
  // The id a toString() text names; false for any other text.
  static bool fromString(const QString &text, TStageObjectId &id);
  bool operator<(const TStageObjectId &o) const {
    return m_kind != o.m_kind ? m_kind < o.m_kind : m_index < o.m_index;
  }
  bool operator==(const TStageObjectId &o) const {
    return m_kind == o.m_kind && m_index == o.m_index;
  }

private:
  enum Kind { Camera, Column };
  TStageObjectId(Kind kind, int index) : m_kind(kind), m_index(index) {}
  Kind m_kind;
  int m_index;
};

// A curve given by its control points, in canvas pixels with y pointing up.
class TStroke {
public:
  explicit TStroke(const std::vector<TPointD> &controlPoints) : m_points(controlPoints) {}
  int getControlPointCount() const { return int(m_points.size()); }
  TPointD getControlPoint(int index) const { return m_points.at(size_t(index)); }

private:
  std::vector<TPointD> m_points;
};

// The path a stage object moves along; the path channel runs from 0 to 100 over it.
class TStageObjectSpline {
public:
  // Takes the stroke.
  void setStroke(TStroke *stroke) { m_stroke.reset(stroke); }
  const TStroke *getStroke() const { return m_stroke.get(); }

private:
  std::unique_ptr<TStroke> m_stroke;
};

// A camera or a column on the stage: a centre and offset, an optional motion path and twelve
// animated channels. Keyframes are frames where the object has a record (a mark and two ease
// lengths) and every channel that takes part has a key.
class TStageObject {
public:
  enum Channel {
    T_Angle = 0, // degrees
    T_X = 1,     // inches of the camera: canvas pixels / dpi
    T_Y = 2,     // upwards positive
    T_Z = 3,
    T_Depth = 4,
    T_ScaleX = 5,
    T_ScaleY = 6,
    T_Scale = 7,
    T_Path = 8, // percent along the motion path
    T_ShearX = 9,
    T_ShearY = 10,
    T_PathAim = 11,
    T_ChannelCount = 12
  };

  struct Keyframe {
    std::array<TDoubleKeyframe, T_ChannelCount> m_channels;
    bool m_isKeyframe = false;
    double m_easeIn = 0;  // before the key, frames
    double m_easeOut = 0; // after the key, frames
  };

  explicit TStageObject(TStageObjectId id);
  ~TStageObject();
  TStageObject(const TStageObject &) = delete;
  TStageObject &operator=(const TStageObject &) = delete;

  TStageObjectId getId() const { return m_id; }
  void setCenterAndOffset(const TPointD &center, const TPointD &offset);
  TPointD getCenter() const { return m_center; }
  TPointD getOffset() const { return m_offset; }
  // Takes the spline, deleting the one held before.
  void setSpline(TStageObjectSpline *spline);
  const TStageObjectSpline *getSpline() const { return m_spline.get(); }

  TDoubleParam *getParam(Channel channel) { return &m_params.at(size_t(channel)); }
  const TDoubleParam *getParam(Channel channel) const { return &m_params.at(size_t(channel)); }

  // Makes the frame a keyframe, every channel keyed at its present value.
  void setKeyframeWithoutUndo(int frame);
  // Stores the record at the frame, each channel's key at that frame.
  void setKeyframeWithoutUndo(int frame, const Keyframe &keyframe);
  Keyframe getKeyframe(int frame) const;
  bool isKeyframe(int frame) const { return m_records.contains(frame); }
  QList<int> getKeyframeFrames() const { return m_records.keys(); }

  // Cameras only: the camera of this object (null for a column).
  TCamera *getCamera() const { return m_camera.get(); }

private:
  struct Record {
    bool isKeyframe = false;
    double easeIn = 0, easeOut = 0;
  };
  TStageObjectId m_id;
  TPointD m_center, m_offset;
  std::unique_ptr<TStageObjectSpline> m_spline;
  std::array<TDoubleParam, T_ChannelCount> m_params;
  QMap<int, Record> m_records;
  std::unique_ptr<TCamera> m_camera;
};
