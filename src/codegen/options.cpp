/*
 * Handles the code generator's options dialog. The constructor builds the controls from their
 * layout and binds each control's event to a handler. The handlers write straight into the design
 * held by reference: radio buttons set the keyword, line delimiter and assignment operator for
 * either the limit constants or the key-code constants. The two combo boxes copy their text
 * verbatim, and PushButton1 flags the dialog closed and calls onClose. Event delivery is enabled
 * only after every handler is registered.
 */
#include "codegen/options.h"

#include "design/kbdcalcwi.h"

namespace tavlin {

// design_ is a reference, so the design must outlive this dialog.
CodeGeneratorWI::CodeGeneratorWI(KbdCalcWI& design)
    : design_(design), layout_(CodeGeneratorWILayout()) {
  BuildControls(layout_, ui);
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

// Both groups write the one ConstantAssignmentOperator, so the group chosen last decides it;
// each group also keeps its own operator, which the generator uses for that group's lines.
void CodeGeneratorWI::setLimitStyle(const char* keyword, const char* delimiter,
                                    const char* assignment) {
  // The "#define" styles pair an empty delimiter with a single-space assignment, as preprocessor
  // syntax needs. The const styles use " = " and end each line with ";".
  design_.ConstantKeyword = keyword;
  design_.ConstantLineDelimiter = delimiter;
  design_.ConstantAssignmentOperator = assignment;
  design_.limitAssignment = assignment;
}

void CodeGeneratorWI::setKeyCodeStyle(const char* keyword, const char* delimiter,
                                      const char* assignment) {
  // Key-code constants keep their own keyword and delimiter fields, separate from the limit
  // constants. Only the shared assignment operator is overwritten by both groups.
  design_.ConstantKeycodeKeyword = keyword;
  design_.KeycodeConstantLineDelim = delimiter;
  design_.ConstantAssignmentOperator = assignment;
  design_.keycodeAssignment = assignment;
}

void CodeGeneratorWI::DefineRB_Action() {
  setLimitStyle("  #define", "", " ");
}

void CodeGeneratorWI::ConstantInt_Action() {
  setLimitStyle("  const unsigned int", ";", " = ");
}

void CodeGeneratorWI::ConstantUint8RB_Action() {
  setLimitStyle("  static const uint8", ";", " = ");
}

// The button's name says uint8, its caption and its keyword say uint16.
void CodeGeneratorWI::ConstantUint8RB2_Action() {
  setLimitStyle("  static const uint16", ";", " = ");
}

void CodeGeneratorWI::DefineRB1_Action() {
  setKeyCodeStyle("  #define", "", " ");
}

void CodeGeneratorWI::ConstantInt1_Action() {
  // This button's name says Int, but it selects the "static const char" keyword for key codes.
  setKeyCodeStyle("  static const char", ";", " = ");
}

void CodeGeneratorWI::ConstantUint8RB1_Action() {
  setKeyCodeStyle("  static const uint8", ";", " = ");
}

void CodeGeneratorWI::ADTypeCB_Change(const Control& combo) {
  // The combo's text is stored unchecked, so whatever the list offers becomes the type name.
  design_.DataTypeFromAD = combo.text;
}

void CodeGeneratorWI::KeyCodeReturnTypeCB_Change(const Control& combo) {
  design_.KeyCodeReturnType = combo.text;
}

void CodeGeneratorWI::PushButton1_Action() {
  // The flag is set before the callback runs, so onClose already sees the request. An unset
  // onClose leaves only the flag.
  closeRequested = true;
  if (onClose) onClose();
}

}  // namespace tavlin
