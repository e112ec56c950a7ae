// The code-style options window: every control writes its choice straight into the design
// window's code-style properties, which the generator reads each time it runs.
#pragma once

#include <functional>
#include <string_view>

#include "codegen/codestyle.h"
#include "design/control.h"
#include "design/layout.h"

namespace tavlin {

class KbdCalcWI;

// The button of each group whose style the design window's properties hold: found by the
// keyword, which differs between the buttons of a group; nullptr when no button writes it.
const StyleButton* LimitStyleOf(const KbdCalcWI& design);
const StyleButton* KeycodeStyleOf(const KbdCalcWI& design);

// Sets the options window's controls to the style in effect in the design window: in each
// group the button of its style on, and each combo box showing its type text (with the row of
// that text selected, or none when it is a text of the user's own). Raises no handler, so
// showing the style applies nothing.
void ShowCodeStyle(ControlModel& options, const KbdCalcWI& design);

class CodeGeneratorWI {
 public:
  // Builds the controls, sets them to the style in effect in the design window (ShowCodeStyle),
  // then attaches the handlers. Opening applies nothing to the design: it keeps its settings
  // until the user changes a control.
  explicit CodeGeneratorWI(KbdCalcWI& design);
  CodeGeneratorWI(const CodeGeneratorWI&) = delete;
  CodeGeneratorWI& operator=(const CodeGeneratorWI&) = delete;

  ControlModel ui;
  const WindowLayout& layout() const { return layout_; }

  // Set by "OK"; the desktop program closes the window through onClose.
  bool closeRequested = false;
  std::function<void()> onClose;

  // Limit constants (ConstantsGB).
  void DefineRB_Action();
  void ConstantInt_Action();
  void ConstantUint8RB_Action();
  void ConstantUint8RB2_Action();
  // Key code constants (ConstantsKeyCodeG1).
  void DefineRB1_Action();
  void ConstantInt1_Action();
  void ConstantUint8RB1_Action();
  // Types.
  void ADTypeCB_Change(const Control& combo);
  void KeyCodeReturnTypeCB_Change(const Control& combo);
  void PushButton1_Action();

  // Shows the style in effect again, after the design window's style was replaced (a design
  // opened); raises no handler.
  void ShowDesignStyle();

 private:
  void setLimitStyle(const StyleButton& style);
  void setKeyCodeStyle(const StyleButton& style);

  KbdCalcWI& design_;
  WindowLayout layout_;
};

}  // namespace tavlin
