#pragma once

#include <QString>

#include <string>
#include <vector>

template <class T> class TRangeProperty;
class TStringProperty;

// A named, user-adjustable value of a tool.
class TProperty {
public:
  class Visitor {
  public:
    virtual ~Visitor() = default;
    virtual void visit(TRangeProperty<double> *p) = 0;
    virtual void visit(TStringProperty *p) = 0;
  };
  // Thrown by a range property given a value it refuses; the stored value is unchanged.
  class RangeError {};

  // The identifier is the name when given as a single space.
  explicit TProperty(std::string name, std::string id = " ");
  virtual ~TProperty() = default;

  virtual TProperty *clone() const = 0;
  virtual std::string getValueAsString() = 0;
  virtual void accept(Visitor &v) = 0;

  const std::string &getName() const { return m_name; }
  const QString &getQStringName() const { return m_shownName; }
  void setQStringName(const QString &shownName) { m_shownName = shownName; }
  const std::string &getId() const { return m_id; }

private:
  std::string m_name;
  QString m_shownName;
  std::string m_id;
};

template <class T> class TRangeProperty : public TProperty {
public:
  // Throws RangeError when the initial value is refused.
  TRangeProperty(std::string name, T minValue, T maxValue, T value, bool isMaxRangeLimited = true)
      : TProperty(std::move(name)), m_min(minValue), m_max(maxValue), m_value(minValue),
        m_isMaxRangeLimited(isMaxRangeLimited) {
    setValue(value);
  }

  TProperty *clone() const override { return new TRangeProperty<T>(*this); }
  std::string getValueAsString() override;
  void accept(Visitor &v) override { v.visit(this); }

  std::pair<T, T> getRange() const { return {m_min, m_max}; }
  T getValue() const { return m_value; }
  bool isMaxRangeLimited() const { return m_isMaxRangeLimited; }

  // Below the minimum, or above a limiting maximum: RangeError, value kept. Else stored as is.
  void setValue(T value) {
    if (value < m_min) throw RangeError();
    if (m_isMaxRangeLimited && value > m_max) throw RangeError();
    m_value = value;
  }

private:
  T m_min, m_max, m_value;
  bool m_isMaxRangeLimited;
};

template <> std::string TRangeProperty<double>::getValueAsString();

using TDoubleProperty = TRangeProperty<double>;

class TStringProperty : public TProperty {
public:
  TStringProperty(std::string name, std::wstring value)
      : TProperty(std::move(name)), m_value(std::move(value)) {}

  TProperty *clone() const override { return new TStringProperty(*this); }
  std::string getValueAsString() override;
  void accept(Visitor &v) override { v.visit(this); }

  const std::wstring &getValue() const { return m_value; }
  void setValue(const std::wstring &value) { m_value = value; }

private:
  std::wstring m_value;
};

// The properties of a tool in display order. Only references are kept: the tool owns them.
class TPropertyGroup {
public:
  TPropertyGroup() = default;
  TPropertyGroup(const TPropertyGroup &) = delete;
  TPropertyGroup &operator=(const TPropertyGroup &) = delete;

  void bind(TProperty &p) { m_properties.push_back(&p); }
  int getPropertyCount() const { return int(m_properties.size()); }
  // Null outside 0 .. count - 1.
  TProperty *getProperty(int i) const {
    return i >= 0 && i < getPropertyCount() ? m_properties[size_t(i)] : nullptr;
  }
  TProperty *getProperty(const std::string &name) const;

private:
  std::vector<TProperty *> m_properties;
};
