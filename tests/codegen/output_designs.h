// Designs for the tests of the output formats, built in the design window as a user would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "codegen_helpers.h"
#include "design/kbdcalcwi.h"

namespace tavlin::codegen_test {

inline void ExpectAllKeysGood(KbdCalcWI& w, std::int64_t keys) {
  std::int64_t good = 0, overlapping = 0;
  w.KeyCount(good, overlapping);
  ASSERT_EQ(good, keys) << w.text("WarningsST");
  ASSERT_EQ(overlapping, 0) << w.text("WarningsST");
}

inline void FindValues(KbdCalcWI& w) {
  ASSERT_TRUE(w.ui.at("PushButton1").enabled) << w.text("WarningsST");
  w.ui.press(w.ui.at("PushButton1"));
}

// The worked 3 x 2 example: the start grid on a 10-bit converter of +-2 counts with 10k source
// impedance, values found (tavlin-kbd find --bits 10 --accuracy 2 --impedance 10k).
inline void WorkedThreeByTwo(KbdCalcWI& w) {
  Type(w, "ADResEF", "10");
  Type(w, "ADAccEF", "2");
  Type(w, "ADMaxImpEF", "10k");
  FindValues(w);
  ExpectAllKeysGood(w, 6);
}

// 6 x 6 keys on a 10-bit converter of +-1 count: E192 at 0.1 %, 25 ppm/degC, enhanced
// distinction; all 36 keys stand apart.
inline void SixBySix(KbdCalcWI& w) {
  Type(w, "ADResEF", "10");
  Type(w, "ADAccEF", "1");
  Type(w, "ADMaxImpEF", "10k");
  Type(w, "NumRowEF", "6");
  Type(w, "NumColEF", "6");
  w.ui.setRow(w.ui.at("SeriesPU"), 5);
  Type(w, "RPercent", "0.1");
  Type(w, "RTempCoEF", "25");
  w.ui.setValue(w.ui.at("MaxDistRB"), true);
  FindValues(w);
  ExpectAllKeysGood(w, 36);
}

// 3 x 3 keys on a 10-bit converter: nine keys, one more than the ESP-IDF button component
// takes on a channel by default.
inline void ThreeByThree(KbdCalcWI& w) {
  Type(w, "ADResEF", "10");
  Type(w, "ADAccEF", "1");
  Type(w, "ADMaxImpEF", "10k");
  Type(w, "NumColEF", "3");
  FindValues(w);
  ExpectAllKeysGood(w, 9);
}

// One row of two keys, 10k on top and 1k between the columns, switches of up to 500 ohms, a
// 10-bit converter of +-2 counts: the first key's window (0 to 51) reaches past the midpoint
// (150 mV, count 46) between its nominal level (0 V) and the second key's (300 mV), so the
// levels of the nearest-level drivers must move off the nominal voltages.
inline void WornContacts(KbdCalcWI& w) {
  Type(w, "NumRowEF", "1");
  Type(w, "ContactREF", "500");
  Type(w, "ADResEF", "10");
  Type(w, "ADAccEF", "2");
  Type(w, "HiSideREF", "10k", 0);
  Type(w, "HiSideREF", "1k", 1);
  w.ui.press(w.ui.at("CheckPB"));
  ExpectAllKeysGood(w, 2);
}

// The worked 3 x 2 example on a 12-bit converter.
inline void TwelveBitThreeByTwo(KbdCalcWI& w) {
  Type(w, "ADResEF", "12");
  Type(w, "ADAccEF", "2");
  Type(w, "ADMaxImpEF", "10k");
  FindValues(w);
  ExpectAllKeysGood(w, 6);
}

}  // namespace tavlin::codegen_test
