/*
 * Keeps the object it is given as it is and clones it on each request, clone() included.
 */
#include "commands/vectorobjectdata.h"

#include "model/vectorobject.h"

VectorObjectData::VectorObjectData(VectorObject *object) : m_object(object) {}

VectorObjectData::~VectorObjectData() = default;

VectorObject *VectorObjectData::getObject() const { return m_object->clone(); }

VectorObjectData *VectorObjectData::clone() const { return new VectorObjectData(getObject()); }
