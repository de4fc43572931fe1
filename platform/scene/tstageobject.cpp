/*
 * Animates stage objects: each channel holds sorted keys that getValue() interpolates, and an
 * object groups its channels under shared keyframe records. The record map alone decides whether a
 * frame is a keyframe of the object, so keys set straight through getParam() make none. Both
 * setKeyframeWithoutUndo() forms write channels and record together, and getKeyframe() gathers
 * them back.
 */
#include "tstageobject.h"

#include "tsceneproperties.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
// The binary search needs ascending frames, which setKeyframe() keeps by inserting at the position
// found here.
auto keyAtOrAfter(std::vector<TDoubleKeyframe> &keys, int frame) {
  return std::lower_bound(keys.begin(), keys.end(), frame,
                          [](const TDoubleKeyframe &k, int f) { return k.m_frame < f; });
}

double defaultValue(int channel) {
  switch (channel) {
  case TStageObject::T_ScaleX:
  case TStageObject::T_ScaleY:
  case TStageObject::T_Scale: return 1.0;
  default: return 0.0;
  }
}

std::array<TDoubleParam, TStageObject::T_ChannelCount> makeParams() {
  std::array<TDoubleParam, TStageObject::T_ChannelCount> params;
  for (int c = 0; c < TStageObject::T_ChannelCount; ++c)
    params[size_t(c)] = TDoubleParam(defaultValue(c));
  return params;
}
} // namespace

bool TDoubleParam::isKeyframe(int frame) const {
  return std::any_of(m_keys.begin(), m_keys.end(),
                     [frame](const TDoubleKeyframe &k) { return k.m_frame == frame; });
}

TDoubleKeyframe TDoubleParam::getKeyframeAt(int frame) const {
  for (const TDoubleKeyframe &k : m_keys)
    if (k.m_frame == frame) return k;
  return TDoubleKeyframe(frame, getValue(frame));
}

void TDoubleParam::setKeyframe(const TDoubleKeyframe &key) {
  auto it = keyAtOrAfter(m_keys, key.m_frame);
  if (it != m_keys.end() && it->m_frame == key.m_frame)
    *it = key;
  else
    m_keys.insert(it, key);
}

void TDoubleParam::deleteKeyframe(int frame) {
  auto it = keyAtOrAfter(m_keys, frame);
  if (it != m_keys.end() && it->m_frame == frame) m_keys.erase(it);
}

double TDoubleParam::getValue(double frame) const {
  if (m_keys.empty()) return m_default;
  if (frame <= m_keys.front().m_frame) return m_keys.front().m_value;
  if (frame >= m_keys.back().m_frame) return m_keys.back().m_value;
  for (size_t i = 1; i < m_keys.size(); ++i) {
    const TDoubleKeyframe &a = m_keys[i - 1], &b = m_keys[i];
    if (frame <= b.m_frame) {
      // Frames are unique, so the divisor is at least 1. Keys of 10 at frame 0 and 30 at frame 10
      // give t = 0.4 and the value 18 at frame 4.
      const double t = (frame - a.m_frame) / double(b.m_frame - a.m_frame);
      return a.m_value + (b.m_value - a.m_value) * t;
    }
  }
  return m_keys.back().m_value;
}

QString TStageObjectId::toString() const {
  return (isCamera() ? QStringLiteral("Camera") : QStringLiteral("Column")) +
         QString::number(m_index);
}

bool TStageObjectId::fromString(const QString &text, TStageObjectId &id) {
  // Five digits at most keep toInt() within range: "Column3" gives column 3, while "Camera123456"
  // is refused and leaves id alone.
  static const QRegularExpression re(QStringLiteral("^(Camera|Column)([0-9]{1,5})$"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return false;
  const int index = m.captured(2).toInt();
  id = m.captured(1) == QLatin1String("Camera") ? CameraId(index) : ColumnId(index);
  return true;
}

TStageObject::TStageObject(TStageObjectId id) : m_id(id), m_params(makeParams()) {
  if (id.isCamera()) m_camera = std::make_unique<TCamera>();
}

TStageObject::~TStageObject() = default;

void TStageObject::setCenterAndOffset(const TPointD &center, const TPointD &offset) {
  m_center = center;
  m_offset = offset;
}

void TStageObject::setSpline(TStageObjectSpline *spline) { m_spline.reset(spline); }

void TStageObject::setKeyframeWithoutUndo(int frame) {
  // An unkeyed channel gets its interpolated value, so the new key leaves the curve's shape alone.
  for (TDoubleParam &p : m_params)
    p.setKeyframe(p.getKeyframeAt(frame));
  // A record already there keeps its mark and eases. A new one has the mark unset, yet
  // isKeyframe() is true for the frame.
  if (!m_records.contains(frame)) m_records.insert(frame, Record());
}

// Overwrites every channel. A Keyframe built from scratch holds 0 in each, scales included, so
// start from getKeyframe() to change just a few.
void TStageObject::setKeyframeWithoutUndo(int frame, const Keyframe &keyframe) {
  for (size_t c = 0; c < m_params.size(); ++c) {
    TDoubleKeyframe key = keyframe.m_channels[c];
    key.m_frame = frame;
    m_params[c].setKeyframe(key);
  }
  m_records[frame] = Record{keyframe.m_isKeyframe, keyframe.m_easeIn, keyframe.m_easeOut};
}

TStageObject::Keyframe TStageObject::getKeyframe(int frame) const {
  Keyframe k;
  for (size_t c = 0; c < m_params.size(); ++c)
    k.m_channels[c] = m_params[c].getKeyframeAt(frame);
  // Without a record this gives an unset mark and zero eases, so any frame can be asked for.
  const Record r = m_records.value(frame);
  k.m_isKeyframe = r.isKeyframe;
  k.m_easeIn = r.easeIn;
  k.m_easeOut = r.easeOut;
  return k;
}
