/*
 * Guards the camera values and hands cameras from one set of properties to another and on to the
 * stage. Refused sizes leave the old value whole, which keeps getDpi() from dividing by zero.
 */
#include "tsceneproperties.h"

#include "toutputproperties.h"
#include "tstageobject.h"
#include "txsheet.h"

void TCamera::setRes(const TDimension &res) {
  if (res.lx >= 1 && res.ly >= 1) m_res = res;
}

void TCamera::setSize(const TDimensionD &size, bool, bool) {
  if (size.lx > 0 && size.ly > 0) m_size = size;
}

TSceneProperties::TSceneProperties()
    : m_output(std::make_unique<TOutputProperties>()), m_cameras(1) {}

TSceneProperties::~TSceneProperties() = default;

void TSceneProperties::assign(const TSceneProperties *other) {
  if (!other || other == this) return;
  m_output->setFrameRate(other->m_output->getFrameRate());
  m_cameras = other->m_cameras;
}

void TSceneProperties::updateCameras(TStageObjectTree *tree) const {
  if (!tree) return;
  // getStageObject() creates camera objects not there yet; those past this list stay untouched.
  for (size_t i = 0; i < m_cameras.size(); ++i)
    *tree->getStageObject(TStageObjectId::CameraId(int(i)))->getCamera() = m_cameras[i];
}
