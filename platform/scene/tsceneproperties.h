#pragma once

#include "tgeometry.h"

#include <memory>
#include <vector>

class TOutputProperties;
class TStageObjectTree;

using TDimensionD = TDimensionT<double>;

// A scene camera: the picture it takes in pixels (resolution) and its size in inches, whose
// ratio is the dots per inch that every position channel is measured in.
//
// A new camera is 16 x 9 inches at 1920 x 1080 pixels (120 dpi).
class TCamera {
public:
  static constexpr double DefaultWidth = 16;
  static constexpr double DefaultHeight = 9;

  const TDimension &getRes() const { return m_res; }
  // Resolutions below one pixel are refused.
  void setRes(const TDimension &res);
  const TDimensionD &getSize() const { return m_size; }
  // Sizes that are not positive are refused. The flags would keep the dpi or the aspect ratio
  // by changing the resolution; this model keeps the resolution as it is either way.
  void setSize(const TDimensionD &size, bool preserveDpi = false, bool preserveAR = false);
  // Horizontal and vertical dots per inch.
  TPointD getDpi() const { return TPointD(m_res.lx / m_size.lx, m_res.ly / m_size.ly); }

private:
  TDimension m_res{1920, 1080};
  TDimensionD m_size{DefaultWidth, DefaultHeight};
};

// What a scene inherits from its project: the output settings and the cameras.
class TSceneProperties {
public:
  TSceneProperties();
  ~TSceneProperties();
  TSceneProperties(const TSceneProperties &) = delete;
  TSceneProperties &operator=(const TSceneProperties &) = delete;

  // Copies the frame rate and the cameras.
  void assign(const TSceneProperties *other);
  // Gives the tree's cameras these properties' cameras.
  void updateCameras(TStageObjectTree *tree) const;
  // Called once a scene has taken its properties; nothing further to set up here.
  void onInitialize() {}

  TOutputProperties *getOutputProperties() const { return m_output.get(); }
  const std::vector<TCamera> &getCameras() const { return m_cameras; }

private:
  std::unique_ptr<TOutputProperties> m_output;
  std::vector<TCamera> m_cameras;
};
