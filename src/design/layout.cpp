#include "design/layout.h"

namespace tavlin {

WindowLayout KbdCalcWILayout() {
  return {};
}  // placeholder
WindowLayout CodeGeneratorWILayout() {
  return {};
}  // placeholder
WindowLayout AboutTavlinLayout() {
  return {};
}  // placeholder

void BuildControls(const WindowLayout& layout, ControlModel& model) {
  for (const Control& c : layout.controls) model.add(c);
}

}  // namespace tavlin
