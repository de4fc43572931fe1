#pragma once

#include "app/clipboard.h"

#include "tsmartobject.h"

class VectorObject;

// The clipboard payload of one copied arrow, text box, camera or thumbnail. It keeps its own
// copy and hands out a new one on every paste, so two pastes never share an object.
class VectorObjectData : public ClipboardData {
public:
  explicit VectorObjectData(VectorObject *object);
  ~VectorObjectData() override;

  // A new deep copy of the object, with no reference taken.
  VectorObject *getObject() const;
  VectorObjectData *clone() const override;

private:
  TSmartPointerT<VectorObject> m_object;
};
