/*
 * Builds the options bar and keeps its widgets, the tool's properties and the current tool in
 * step. bindTool() puts the tool's first two properties into the slots and shows the tool bar for
 * its type. A user's edit then runs from the widget's signal through onValueChanged() or
 * onTextChanged() into the property, and notifyPropertyChanged() tells the tool last. In the other
 * direction, presets, selections and rebinding set the widgets directly, without going through
 * those handlers. The slots only point at properties the tool owns, so they have to be rebound
 * when the tool changes.
 */
#include "tools/tooloptions.h"

#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "commands/layerselection.h"
#include "commands/panelselection.h"
#include "commands/vectorobjectselection.h"
#include "model/arrow.h"
#include "model/camera.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/sketch.h"
#include "tools/presetchooser.h"
#include "tools/rastertools.h"
#include "app/tool.h"

#include "lkicons.h"
#include "lksliderlineedit.h"
#include "tproperty.h"

#include <QAction>
#include <QActionGroup>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
constexpr int OptionsWidth = 280;

// Each bar starts hidden, and bindTool() later shows the one that suits the tool.
QToolBar *makeToolBar(QWidget *parent, const char *objectName, QSize iconSize) {
  auto *toolBar = new QToolBar(parent);
  toolBar->setObjectName(QLatin1String(objectName));
  toolBar->setIconSize(iconSize);
  toolBar->setMovable(false);
  // Tight, and never folding a button away: the sliders give way. The buttons are just their
  // pictures, which show the checked state.
  toolBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  toolBar->setStyleSheet(QStringLiteral("QToolBar { margin: 0px; padding: 0px; spacing: 0px; }"
                                        "QToolButton { border: 0px; padding: 0px; margin: 0px; }"));
  // An explicit hide() outlasts the showing of the parent, so the bar stays out of sight until its
  // own show().
  toolBar->hide();
  return toolBar;
}

// A value of the slot's range, or null when the slot holds no range property or the value lies
// outside it.
TDoubleProperty *rangeFor(TProperty *property, double value) {
  // The cast gives null both for an empty slot and for a text property, so callers need no check
  // of their own.
  auto *range = dynamic_cast<TDoubleProperty *>(property);
  if (!range) return nullptr;
  const auto bounds = range->getRange();
  // Both ends belong to the range: with 1 to 100, the value 100 is accepted and 101 gives null.
  return bounds.first <= value && value <= bounds.second ? range : nullptr;
}
} // namespace

ToolOptions::ToolOptions(QWidget *parent) : QWidget(parent) {
  // The slots and tool bars come before buildLayout(), which reads the pointers they fill in.
  buildSlot(m_slots[0], tr("Size:"));
  buildSlot(m_slots[1], tr("Opacity:"));
  buildToolBars();
  buildLayout();
  // As wide as the main tool bar leaves at the window's smallest width, so that no button folds
  // away; the sliders take what the labels, fields and tool bars leave.
  setFixedWidth(OptionsWidth);

  // A small type, so that two slots fit the height of one tool bar row and everything the bar
  // holds fits its width. Set on each widget: a style sheet stops the bar's own font from
  // reaching its children.
  QFont small = font();
  small.setPixelSize(10);
  // The search goes through all levels, so it also reaches widgets inside the sliders and the
  // preset chooser. It has to follow the building steps, since a widget made later would miss the
  // font.
  for (QWidget *w : findChildren<QWidget *>())
    w->setFont(small);
  // The labels a point smaller still: the sliders get the room.
  QFont labels = small;
  // Set after the loop above, which would otherwise put the labels back to 10 pixels.
  labels.setPixelSize(9);
  for (const OptionSlot &slot : m_slots)
    slot.label->setFont(labels);

  // Connected only after the widgets are built, so the initial check marks set in buildToolBars()
  // reach no handler.
  connect(m_slots[0].slider, &LkSliderLineEdit::valueChanged, this, &ToolOptions::onValue1Changed);
  connect(m_slots[1].slider, &LkSliderLineEdit::valueChanged, this, &ToolOptions::onValue2Changed);
  // textEdited comes from typing and not from setText(), so setProp() and showObjectValues() can
  // fill a field without writing to the property.
  connect(m_slots[0].field, &QLineEdit::textEdited, this, &ToolOptions::onText1Changed);
  connect(m_slots[1].field, &QLineEdit::textEdited, this, &ToolOptions::onText2Changed);
  connect(m_penPressureAction, &QAction::toggled, this, &ToolOptions::onTabletPressureClicked);
  // A group's triggered signal follows a user's pick but not setChecked(), so syncPlacement() can
  // move the check mark without notifying the tool.
  connect(m_movementGroup, &QActionGroup::triggered, this, &ToolOptions::onMovementGroupTriggered);
  connect(m_selectionGroup, &QActionGroup::triggered, this,
          &ToolOptions::onSelectionGroupTriggered);
  connect(TApp::instance()->getSelectionHandle(), &SelectionHandle::selectionChanged, this,
          &ToolOptions::onSelectionChanged);
}

void ToolOptions::buildToolBars() {
  // The pen-pressure picture at the height of the bar, a little narrower, leaves the sliders room.
  m_drawingToolBar = makeToolBar(this, "panelToolBar", QSize(30, 30));
  m_drawingToolBar->setFixedHeight(30);
  m_movementToolBar = makeToolBar(this, "toolOptionsToolBar", QSize(30, 30));
  m_selectionToolBar = makeToolBar(this, "toolOptionsToolBar", QSize(30, 30));
  // Both groups have the drawing bar as parent, which only settles who deletes them; their actions
  // sit on the other two bars. An action group is exclusive by default, so checking one action
  // unchecks its neighbour.
  m_movementGroup = new QActionGroup(m_drawingToolBar);
  m_selectionGroup = new QActionGroup(m_drawingToolBar);

  m_presetChooser = new PresetChooser(this);
  m_drawingToolBar->addWidget(m_presetChooser);
  m_penPressureAction = new QAction(createQIcon("tablet"), tr("Pen Pressure Sensitivity"), this);
  m_penPressureAction->setCheckable(true);
  // Starts from the application's preference, which showDrawingOptions() reads again each time a
  // raster tool is bound.
  m_penPressureAction->setChecked(TApp::instance()->getPenPressure());
  m_drawingToolBar->addAction(m_penPressureAction);

  m_startAction = addModeAction(m_movementToolBar, m_movementGroup, tr("Starting Position"),
                                "editstart", "start");
  m_endAction =
      addModeAction(m_movementToolBar, m_movementGroup, tr("Ending Position"), "editend", "end");
  m_rectangularAction = addModeAction(m_selectionToolBar, m_selectionGroup, tr("Rectangular"),
                                      "select_rect", "rectangular");
  m_freehandAction = addModeAction(m_selectionToolBar, m_selectionGroup, tr("Freehand"),
                                   "select_free", "freehand");
  m_polylineAction = addModeAction(m_selectionToolBar, m_selectionGroup, tr("Polyline"),
                                   "select_poly", "polyline");
  // An exclusive group starts with nothing checked, so each gets its first mode here.
  m_startAction->setChecked(true);
  m_rectangularAction->setChecked(true);
}

// From left to right: the labels, the sliders and text fields, the three tool bars and a spacer.
void ToolOptions::buildLayout() {
  auto *labels = new QVBoxLayout;
  auto *values = new QVBoxLayout;
  for (QBoxLayout *column : {labels, values}) {
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
  }
  // The values column holds both sliders first and both fields after them. Hidden widgets take no
  // room, so a range in slot 0 and a text in slot 1 show as a slider above a field, level with
  // their labels.
  for (const OptionSlot &slot : m_slots) {
    labels->addWidget(slot.label, 2);
    values->addWidget(slot.slider);
  }
  for (const OptionSlot &slot : m_slots)
    values->addWidget(slot.field);
  auto *spacer = new QWidget(this);
  spacer->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);

  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 0, 0, 0);
  layout->setSpacing(2);
  layout->addLayout(labels);
  // The stretch of 1 gives spare width to the sliders and fields rather than to the labels.
  layout->addLayout(values, 1);
  layout->addWidget(m_movementToolBar);
  layout->addWidget(m_selectionToolBar);
  layout->addWidget(m_drawingToolBar);
  layout->addWidget(spacer);
}

// Creates the three widgets of one slot. The slider and the field are alternatives: setProp()
// shows the one that fits the property and hides the other.
void ToolOptions::buildSlot(OptionSlot &slot, const QString &labelText) {
  slot.label = new QLabel(labelText, this);
  slot.label->setStyleSheet(QStringLiteral("color: white"));
  slot.label->setFixedHeight(14);
  slot.slider = new LkSliderLineEdit(this);
  slot.slider->setFixedHeight(15);
  slot.slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The slider may have no layout of its own, in which case its spacing is left alone.
  if (QLayout *row = slot.slider->layout()) row->setSpacing(2);
  slot.field = new QLineEdit(this);
  slot.field->setMaximumSize(80, 14);
  slot.field->setStyleSheet(QStringLiteral("border: 0px"));
  slot.field->hide();
}

// A checkable action of an exclusive group that tells the tool its name when the user picks it.
QAction *ToolOptions::addModeAction(QToolBar *toolBar, QActionGroup *group, const QString &text,
                                    const char *picture, const char *notified) {
  // An action whose parent is a group joins that group by itself, so no addAction() on the group
  // is needed.
  auto *action = new QAction(createQIcon(picture), text, group);
  action->setCheckable(true);
  // onSelectionGroupTriggered() reads this name back and passes it to the tool; the movement
  // handler compares the action instead.
  action->setData(QString::fromLatin1(notified));
  toolBar->addAction(action);
  return action;
}

//-----------------------------------------------------------------------------

void ToolOptions::setProp1(TProperty *property, const QStringList &valueNames) {
  setProp(m_slots[0], property, valueNames);
}

void ToolOptions::setProp2(TProperty *property, const QStringList &valueNames) {
  setProp(m_slots[1], property, valueNames);
}

// Tests the kinds in turn: null, text, range. Any other kind matches no branch, so both the stored
// pointer and the widgets stay unchanged.
void ToolOptions::setProp(OptionSlot &slot, TProperty *property, const QStringList &valueNames) {
  if (!property) {
    // With the pointer cleared, a late edit signal finds no property and ends there.
    slot.property = nullptr;
    slot.field->hide();
    slot.label->hide();
    slot.slider->hide();
  } else if (auto *text = dynamic_cast<TStringProperty *>(property)) {
    slot.property = property;
    slot.label->setText(property->getQStringName());
    slot.field->setText(QString::fromStdWString(text->getValue()));
    slot.slider->hide();
    slot.field->show();
    slot.label->show();
  } else if (auto *range = dynamic_cast<TDoubleProperty *>(property)) {
    slot.property = property;
    slot.field->hide();
    slot.label->setText(property->getQStringName());
    // Shown without a signal: a binding writes no preset and tells no tool.
    slot.slider->setValueNames(valueNames);
    // int() cuts off the fraction: a property at 2.7 shows as 2 on the slider, while the property
    // itself keeps 2.7.
    slot.slider->setRange(int(range->getRange().first), int(range->getRange().second));
    slot.slider->setValue(int(range->getValue()));
    slot.slider->show();
    slot.label->show();
  }
}

// A null tool gives a null group, which empties both slots.
void ToolOptions::bindTool(TTool *tool, bool withMovementOptions) {
  TPropertyGroup *group = tool ? tool->getProperties(0) : nullptr;
  // Only the second slot of this tool shows names in place of numbers; for other tools the empty
  // list is passed.
  const bool pencil = tool && tool->getName() == "PencilTool";
  setProp1(group ? group->getProperty(0) : nullptr);
  setProp2(group ? group->getProperty(1) : nullptr,
           pencil ? PencilTool::getValueNames() : QStringList());

  const int type = tool ? tool->getToolType() : -1;
  if (type == TTool::RasterType)
    showDrawingOptions(tool->getName());
  else
    hideDrawingOptions();
  // The check marks are set from the current layer as the bar appears, since that layer may have
  // changed while the bar was hidden.
  if (type == TTool::LayerEditType && withMovementOptions) {
    showMovementOptions(tool->getName());
    syncPlacement();
  } else {
    hideMovementOptions();
  }
  if (type == TTool::PixelSelectionType)
    showSelectionOptions();
  else
    hideSelectionOptions();
}

//-----------------------------------------------------------------------------

void ToolOptions::onValueChanged(int slot, int value) {
  // The handler ends here for a text slot, an empty slot or a value outside the range, before
  // anything is written.
  TDoubleProperty *range = rangeFor(m_slots[slot].property, value);
  if (!range) return;
  // Written before the notification below, so the tool already finds the new value when it hears
  // the name.
  range->setValue(value);
  // Dragging a raster tool's slider changes that tool's selected preset.
  if (!m_drawingToolBar->isHidden()) {
    // The slot number picks the preset value: moving slot 0 to 12 stores 12 as the first value of
    // the selected preset and leaves the second alone. The test above uses isHidden(), which
    // depends on the bar's own state and not on whether the window is on screen.
    if (slot == 0)
      m_presetChooser->setSelectedValue1(value);
    else
      m_presetChooser->setSelectedValue2(value);
  }
  notifyPropertyChanged(range->getName());
}

void ToolOptions::onTextChanged(int slot, const QString &text) {
  auto *property = dynamic_cast<TStringProperty *>(m_slots[slot].property);
  if (!property) return;
  // Runs at every keystroke, so the tool hears of each intermediate text.
  property->setValue(text.toStdWString());
  notifyPropertyChanged(property->getName());
}

// The two values are handled separately: with both ranges 1 to 100, the pair 20 and 150 sets and
// announces the first and skips the second.
void ToolOptions::setDoubleValues(int value1, int value2) {
  const int values[] = {value1, value2};
  for (int i = 0; i < 2; ++i) {
    TDoubleProperty *range = rangeFor(m_slots[i].property, values[i]);
    if (!range) continue;
    range->setValue(values[i]);
    // The slider is moved silently, so onValueChanged() does not run and the tool has to be told
    // on the next line.
    m_slots[i].slider->setValue(values[i]);
    notifyPropertyChanged(range->getName());
  }
}

// Refreshes range slots only; a text field keeps what it shows.
void ToolOptions::showPropertyValues() {
  for (OptionSlot &slot : m_slots)
    if (auto *range = dynamic_cast<TDoubleProperty *>(slot.property))
      slot.slider->setValue(int(range->getValue()));
}

void ToolOptions::setSelectedPreset(const std::string &toolName, int index) {
  m_presetChooser->setSelectedPreset(toolName, index);
}

void ToolOptions::notifyPropertyChanged(const std::string &propertyName) {
  // The tool is looked up at each call rather than remembered from bindTool(), so the message goes
  // to whichever tool is current now.
  if (TTool *tool = TApp::instance()->getToolHandle()->getTool())
    tool->onPropertyChanged(propertyName);
}

//-----------------------------------------------------------------------------

void ToolOptions::showDrawingOptions(const std::string &toolName) {
  // The other window's bar may have changed the preference.
  m_penPressureAction->setChecked(TApp::instance()->getPenPressure());
  m_presetChooser->setCurrentToolName(toolName);
  m_drawingToolBar->show();
}

void ToolOptions::hideDrawingOptions() { m_drawingToolBar->hide(); }
void ToolOptions::showMovementOptions(const std::string &) { m_movementToolBar->show(); }
void ToolOptions::hideMovementOptions() { m_movementToolBar->hide(); }
void ToolOptions::showSelectionOptions() { m_selectionToolBar->show(); }
void ToolOptions::hideSelectionOptions() { m_selectionToolBar->hide(); }
// Checking one of the pair unchecks the other through the exclusive group.
void ToolOptions::enableStartAction() { m_startAction->setChecked(true); }
void ToolOptions::enableEndAction() { m_endAction->setChecked(true); }

// toggled follows any change of the check mark, so this also runs when showDrawingOptions()
// changes it, and then stores the value just read.
void ToolOptions::onTabletPressureClicked(bool checked) {
  TApp::instance()->setPenPressure(checked);
}

void ToolOptions::onMovementGroupTriggered(QAction *action) {
  // The group holds just two actions, so whatever is not the start action is the end one.
  notifyPropertyChanged(action == m_startAction ? "start" : "end");
}

void ToolOptions::onSelectionGroupTriggered(QAction *action) {
  notifyPropertyChanged(action->data().toString().toStdString());
}

//-----------------------------------------------------------------------------

void ToolOptions::syncPlacement() {
  Larkmere::Panel *panel = TApp::instance()->getPanelHandle()->getPanel();
  Sketch *sketch = panel ? panel->getSketch() : nullptr;
  Layer *layer = sketch ? sketch->getCurrentLayer() : nullptr;
  if (!layer) return;
  // A position that is neither of the two leaves the check marks as they are.
  if (layer->getCurrentMatrixPos() == Layer::StartMatrix)
    enableStartAction();
  else if (layer->getCurrentMatrixPos() == Layer::EndMatrix)
    enableEndAction();
}

void ToolOptions::onSelectionChanged() {
  // With no selection both casts give null, and showObjectValues() returns without changing a
  // slot.
  Selection *selection = TApp::instance()->getSelectionHandle()->getSelection();
  auto *layers = dynamic_cast<LayerSelection *>(selection);
  auto *panels = dynamic_cast<PanelSelection *>(selection);
  // A non-empty layer or panel selection can change which layer is current, so the placement is
  // read again and the slots are left alone.
  if ((layers && !layers->isEmpty()) || (panels && !panels->isEmpty())) {
    syncPlacement();
    return;
  }
  showObjectValues();
}

// What a selected arrow or camera holds, shown in the slots of its tool; the properties keep
// their values until the user edits a slot.
void ToolOptions::showObjectValues() {
  if (!getProp1() && !getProp2()) return;
  auto *objects =
      dynamic_cast<VectorObjectSelection *>(TApp::instance()->getSelectionHandle()->getSelection());
  // The empty check comes before getFirstIndex(), which needs at least one selected object.
  if (!objects || !objects->getSketch() || objects->isEmpty()) return;
  VectorObject *object = objects->getSketch()->getVectorObject(objects->getFirstIndex());
  TTool *tool = TApp::instance()->getToolHandle()->getTool();
  if (!object || !tool) return;
  const std::string &toolName = tool->getName();
  // The object and the tool must both match: an arrow selected under another tool changes nothing.
  // The type test is also what makes the static_cast below valid.
  if (object->getType() == VectorObject::ArrowType && toolName == "ArrowTool") {
    auto *arrow = static_cast<Arrow *>(object);
    // Each slot's property kind is checked first, so a value goes only to the widget that slot is
    // showing.
    if (dynamic_cast<TDoubleProperty *>(getProp1())) m_slots[0].slider->setValue(arrow->borderSize);
    if (dynamic_cast<TStringProperty *>(getProp2())) m_slots[1].field->setText(arrow->text);
  } else if (object->getType() == VectorObject::CameraType && toolName == "CameraTool") {
    // Both camera labels are texts, so they go to the fields; setText() leaves the tool's own
    // properties unwritten.
    auto *camera = static_cast<Camera *>(object);
    if (dynamic_cast<TStringProperty *>(getProp1())) m_slots[0].field->setText(camera->startLabel);
    if (dynamic_cast<TStringProperty *>(getProp2())) m_slots[1].field->setText(camera->endLabel);
  }
}
