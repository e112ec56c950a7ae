// The code-style options window: every control writes its choice straight into the design
// window's code-style properties, which the generator reads each time it runs.
#pragma once

#include <functional>

#include "design/control.h"
#include "design/layout.h"

namespace tavlin {

class KbdCalcWI;

class CodeGeneratorWI {
 public:
  // Builds the controls with their initial values ("#define" in both groups, "char" in both
  // combo boxes), then attaches the handlers. Opening applies nothing to the design: it keeps
  // its settings until the user changes a control.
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

 private:
  void setLimitStyle(const char* keyword, const char* delimiter, const char* assignment);
  void setKeyCodeStyle(const char* keyword, const char* delimiter, const char* assignment);

  KbdCalcWI& design_;
  WindowLayout layout_;
};

}  // namespace tavlin
