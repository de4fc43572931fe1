#pragma once

#include <QStringList>
#include <QWidget>

#include <string>

class LkSliderLineEdit;
class PresetChooser;
class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QToolBar;
class TProperty;
class TTool;

// The options bar of the current tool: two property slots, each a slider with a number field
// (a range property) or a text field (a string property), and one of three small tool bars: the
// drawing options of the raster painting tools (presets and pen pressure), the placement the
// layer edit tool moves, and the modes of the pixel selection. It writes tool properties
// directly and tells the current tool which one changed; it pushes no undo records. It follows
// the application's selection, so that a selected arrow or camera shows its own values.
//
// Only the user's edits write a property, a preset or notify the tool: what the bar shows after
// a tool switch, a preset or a selection is set without a signal.
class ToolOptions : public QWidget {
  Q_OBJECT
public:
  explicit ToolOptions(QWidget *parent = nullptr);

  PresetChooser *getPresetChooser() const { return m_presetChooser; }

  // Binds a slot to a range or text property of the current tool, with the names of the
  // slider's positions (an empty list shows numbers); null empties and hides the slot. A
  // property of any other kind leaves the slot as it was.
  void setProp1(TProperty *property, const QStringList &valueNames = QStringList());
  void setProp2(TProperty *property, const QStringList &valueNames = QStringList());
  TProperty *getProp1() const { return m_slots[0].property; }
  TProperty *getProp2() const { return m_slots[1].property; }

  // Rebinds the bar to the tool that became current: its first two properties and the tool bar
  // of its type. Without movement options (a window with no layer edit tool) that type shows
  // no tool bar.
  void bindTool(TTool *tool, bool withMovementOptions = true);

  // The sliders show their properties' values again, telling nobody.
  void showPropertyValues();
  // Applies a preset: each value goes to its slot's range property when it lies in the range,
  // and the tool hears of each property so changed.
  void setDoubleValues(int value1, int value2);

  void showDrawingOptions(const std::string &toolName);
  void hideDrawingOptions();
  void showMovementOptions(const std::string &toolName);
  void hideMovementOptions();
  void showSelectionOptions();
  void hideSelectionOptions();
  // Check one placement without telling the tool.
  void enableStartAction();
  void enableEndAction();

  // Selects and applies a preset (0 to 3) of the named raster painting tool.
  void setSelectedPreset(const std::string &toolName, int index);
  // The current tool hears which of its properties changed; nothing without a current tool.
  void notifyPropertyChanged(const std::string &propertyName);

  // The slot widgets (slot 0 or 1) and the tool bars, for the windows and tests.
  QLabel *label(int slot) const { return m_slots[slot].label; }
  LkSliderLineEdit *slider(int slot) const { return m_slots[slot].slider; }
  QLineEdit *textField(int slot) const { return m_slots[slot].field; }
  QToolBar *drawingToolBar() const { return m_drawingToolBar; }
  QToolBar *movementToolBar() const { return m_movementToolBar; }
  QToolBar *selectionToolBar() const { return m_selectionToolBar; }
  QAction *penPressureAction() const { return m_penPressureAction; }
  QAction *startAction() const { return m_startAction; }
  QAction *endAction() const { return m_endAction; }
  QAction *rectangularAction() const { return m_rectangularAction; }
  QAction *freehandAction() const { return m_freehandAction; }
  QAction *polylineAction() const { return m_polylineAction; }

public slots:
  void onValue1Changed(int value) { onValueChanged(0, value); }
  void onValue2Changed(int value) { onValueChanged(1, value); }
  void onText1Changed(const QString &text) { onTextChanged(0, text); }
  void onText2Changed(const QString &text) { onTextChanged(1, text); }
  void onTabletPressureClicked(bool checked);
  void onMovementGroupTriggered(QAction *action);
  void onSelectionGroupTriggered(QAction *action);
  void onSelectionChanged();

private:
  struct OptionSlot {
    TProperty *property = nullptr; // the tool's own, not owned
    QLabel *label = nullptr;
    LkSliderLineEdit *slider = nullptr;
    QLineEdit *field = nullptr;
  };

  void buildSlot(OptionSlot &slot, const QString &labelText);
  void buildToolBars();
  void buildLayout();
  QAction *addModeAction(QToolBar *toolBar, QActionGroup *group, const QString &text,
                         const char *picture, const char *notified);
  void setProp(OptionSlot &slot, TProperty *property, const QStringList &valueNames);
  void onValueChanged(int slot, int value);
  void onTextChanged(int slot, const QString &text);
  // Checks the placement the current panel's current layer edits; nothing without such a layer.
  void syncPlacement();
  void showObjectValues();

  OptionSlot m_slots[2];
  QActionGroup *m_movementGroup;
  QActionGroup *m_selectionGroup;
  QAction *m_penPressureAction;
  QAction *m_startAction;
  QAction *m_endAction;
  QAction *m_rectangularAction;
  QAction *m_freehandAction;
  QAction *m_polylineAction;
  QToolBar *m_drawingToolBar;
  QToolBar *m_movementToolBar;
  QToolBar *m_selectionToolBar;
  PresetChooser *m_presetChooser;
};
