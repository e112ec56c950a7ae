/*
 * Keeps the code-style options window and the design window's style properties in step. Opening
 * the window, or calling ShowDesignStyle, copies the design's style into the controls while events
 * are paused, so nothing is written back. After that, each radio button's Action handler writes
 * one fixed entry of kLimitStyleButtons or kKeycodeStyleButtons into the design. Each combo box's
 * Change handler writes its text. OK only sets closeRequested and calls onClose.
 */
#include "design/codegeneratorwi.h"

#include <algorithm>

#include "design/kbdcalcwi.h"

namespace tavlin {

namespace {

// With a chosen button, setValue turns it on and the other radio buttons of its container off;
// with none, every button of the group is turned off. It runs under paused events, so no Action
// reaches the handlers.
template <std::size_t N>
void ShowGroup(ControlModel& options, const StyleButton (&buttons)[N], const StyleButton* chosen) {
  if (chosen != nullptr) {
    options.setValue(options.at(chosen->button), true);  // turns the others of its group off
    return;
  }
  for (const StyleButton& b : buttons) options.setValue(options.at(b.button), false);
}

// setRow selects the row that holds the text, or -1 when the text is the user's own; setText then
// shows the text itself, which covers the -1 case and changes nothing when the row already set it.
void ShowType(ControlModel& options, std::string_view combo, const std::string& type) {
  Control& c = options.at(combo);
  const auto it = std::find(c.rows.begin(), c.rows.end(), type);
  options.setRow(c, it == c.rows.end() ? -1 : static_cast<int>(it - c.rows.begin()));
  options.setText(c, type);
}

}  // namespace

const StyleButton* LimitStyleOf(const KbdCalcWI& design) {
  return design.LimitStyle();
}

const StyleButton* KeycodeStyleOf(const KbdCalcWI& design) {
  return design.KeycodeStyle();
}

void ShowCodeStyle(ControlModel& options, const KbdCalcWI& design) {
  const ControlModel::PausedEvents paused(options);
  ShowGroup(options, kLimitStyleButtons, LimitStyleOf(design));
  ShowGroup(options, kKeycodeStyleButtons, KeycodeStyleOf(design));
  ShowType(options, "ADTypeCB", design.DataTypeFromAD);
  ShowType(options, "KeyCodeReturnTypeCB", design.KeyCodeReturnType);
}

CodeGeneratorWI::CodeGeneratorWI(KbdCalcWI& design)
    : design_(design), layout_(CodeGeneratorWILayout()) {
  // The controls are set before any handler is attached and before enableEvents, so showing the
  // style runs none of the handlers below.
  BuildControls(layout_, ui);
  ShowCodeStyle(ui, design_);
  ui.on("DefineRB", ControlEvent::Action, [this](Control&) { DefineRB_Action(); });
  ui.on("ConstantInt", ControlEvent::Action, [this](Control&) { ConstantInt_Action(); });
  ui.on("ConstantUint8RB", ControlEvent::Action, [this](Control&) { ConstantUint8RB_Action(); });
  ui.on("ConstantUint8RB2", ControlEvent::Action, [this](Control&) { ConstantUint8RB2_Action(); });
  ui.on("DefineRB1", ControlEvent::Action, [this](Control&) { DefineRB1_Action(); });
  ui.on("ConstantInt1", ControlEvent::Action, [this](Control&) { ConstantInt1_Action(); });
  ui.on("ConstantUint8RB1", ControlEvent::Action, [this](Control&) { ConstantUint8RB1_Action(); });
  ui.on("ADTypeCB", ControlEvent::Change, [this](Control& c) { ADTypeCB_Change(c); });
  ui.on("KeyCodeReturnTypeCB", ControlEvent::Change,
        [this](Control& c) { KeyCodeReturnTypeCB_Change(c); });
  ui.on("PushButton1", ControlEvent::Action, [this](Control&) { PushButton1_Action(); });
  ui.enableEvents();
}

void CodeGeneratorWI::setLimitStyle(const StyleButton& style) {
  design_.SetLimitStyle(style);
}

void CodeGeneratorWI::setKeyCodeStyle(const StyleButton& style) {
  design_.SetKeycodeStyle(style);
}

// Each handler writes a fixed array entry, so reordering kLimitStyleButtons or
// kKeycodeStyleButtons changes which style a button writes.
void CodeGeneratorWI::DefineRB_Action() {
  setLimitStyle(kLimitStyleButtons[0]);
}

void CodeGeneratorWI::ConstantInt_Action() {
  setLimitStyle(kLimitStyleButtons[1]);
}

void CodeGeneratorWI::ConstantUint8RB_Action() {
  setLimitStyle(kLimitStyleButtons[2]);
}

void CodeGeneratorWI::ConstantUint8RB2_Action() {
  setLimitStyle(kLimitStyleButtons[3]);
}

void CodeGeneratorWI::DefineRB1_Action() {
  setKeyCodeStyle(kKeycodeStyleButtons[0]);
}

void CodeGeneratorWI::ConstantInt1_Action() {
  setKeyCodeStyle(kKeycodeStyleButtons[1]);
}

void CodeGeneratorWI::ConstantUint8RB1_Action() {
  setKeyCodeStyle(kKeycodeStyleButtons[2]);
}

void CodeGeneratorWI::ADTypeCB_Change(const Control& combo) {
  // The text may be one the user typed rather than a row of the combo box, and it is stored as it
  // stands.
  design_.DataTypeFromAD = combo.text;
}

void CodeGeneratorWI::KeyCodeReturnTypeCB_Change(const Control& combo) {
  design_.KeyCodeReturnType = combo.text;
}

void CodeGeneratorWI::PushButton1_Action() {
  // The flag is set even when no onClose is attached.
  closeRequested = true;
  if (onClose) onClose();
}

void CodeGeneratorWI::ShowDesignStyle() {
  ShowCodeStyle(ui, design_);
}

}  // namespace tavlin
