// The windows' layouts as data: every control with its kind, geometry and initial state.
// Views are built from these tables by one generic builder; the logic addresses the controls
// only by name and index.
#pragma once

#include <string>
#include <vector>

#include "design/control.h"

namespace tavlin {

struct WindowLayout {
  std::string className;
  std::string title;
  int width = 0, height = 0;
  bool resizable = false;
  bool closeBox = true;
  bool minimiseBox = true;
  bool maximiseBox = false;
  bool fullScreenBox = false;
  std::vector<Control> controls;      // in creation order; containers before their contents
  std::vector<std::string> tabOrder;  // control ids in the order the Tab key visits them
};

// The design window: 765 x 569, fixed.
WindowLayout KbdCalcWILayout();
// The code-style options window: 600 x 400, resizable, not modal.
WindowLayout CodeGeneratorWILayout();
// The About window: 381 x 234, fixed.
WindowLayout AboutTavlinLayout();

// Adds every control of a layout to a model, with its initial values; raises nothing.
void BuildControls(const WindowLayout& layout, ControlModel& model);

}  // namespace tavlin
