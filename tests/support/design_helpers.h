// Helpers for tests that drive the design window the way a user does.
#pragma once

#include <string>
#include <vector>

#include "design/kbdcalcwi.h"

namespace tavlin::testing {

// Types a whole new text into a field, as one edit.
inline void Type(KbdCalcWI& w, const std::string& name, const std::string& text, int index = -1) {
  w.ui.setText(w.ui.at(name, index), text);
}

inline void Press(KbdCalcWI& w, const std::string& name) {
  w.ui.press(w.ui.at(name));
}

inline void Click(KbdCalcWI& w, int k) {
  w.ui.mouseDown(w.KeyCA(k), 10, 10, false);
}
inline void RightClick(KbdCalcWI& w, int k) {
  w.ui.mouseDown(w.KeyCA(k), 10, 10, true);
}

// The converter of the worked examples: 8 bits, +-1 count, 10k maximum impedance, 10k top
// resistor; the other fields keep their start values (3.3 V, 1 %, 100 ppm, 40 and 10 degC,
// 5 ohms contact resistance).
inline void ExampleConverter(KbdCalcWI& w) {
  Type(w, "ADResEF", "8");
  Type(w, "ADAccEF", "1");
  Type(w, "ADMaxImpEF", "10k");
  Type(w, "HiSideREF", "10k", 0);
}

// The key positions whose canvases show a picture.
inline std::vector<int> KeysShowing(const KbdCalcWI& w, Picture picture) {
  std::vector<int> keys;
  for (int k = 0; k < 64; ++k) {
    if (w.KeyCA(k).picture == picture) keys.push_back(k);
  }
  return keys;
}

}  // namespace tavlin::testing
