#include "model/layer.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"

Layer::Layer(bool background)
    : m_name(QStringLiteral("Layer")), m_background(background),
      m_canvasSize(TApp::instance()->getStoryBoardHandle()->getCanvasSize()) {}

Layer *Layer::clone() const {
  auto *l = new Layer(false);
  l->m_name = m_name;
  l->m_hidden = m_hidden;
  l->m_locked = m_locked;
  l->m_status = Modified;
  return l;
}
