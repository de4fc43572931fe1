/*
 * Sets up a property's names and identifier, turns values into text, and looks properties up by
 * name in binding order, so the first of two equal names wins.
 */
#include "tproperty.h"

#include "tconvert.h"

// The later members read m_name because name has been moved from by then; this needs m_name
// declared first in the class.
TProperty::TProperty(std::string name, std::string id)
    : m_name(std::move(name)), m_shownName(QString::fromStdString(m_name)),
      m_id(id == " " ? m_name : std::move(id)) {}

template <> std::string TRangeProperty<double>::getValueAsString() { return toString(m_value, -1); }

std::string TStringProperty::getValueAsString() { return toString(m_value); }

TProperty *TPropertyGroup::getProperty(const std::string &name) const {
  for (TProperty *p : m_properties)
    if (p->getName() == name) return p;
  return nullptr;
}
