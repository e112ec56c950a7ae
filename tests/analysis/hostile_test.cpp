// Hostile texts typed into every input of the design window must never crash the analysis,
// the search, the inspection or the generator, nor make a sanitizer report.
#include <gtest/gtest.h>

#include "design/kbdcalcwi.h"
#include "support/design_helpers.h"

namespace tavlin {
namespace {

using testing::Click;
using testing::Press;
using testing::RightClick;
using testing::Type;

std::vector<std::string> HostileTexts() {
  return {"",
          "   ",
          "-0",
          "1e400",
          "-1e400",
          "1e-400",
          "nan",
          "inf",
          "-inf",
          "0x1p3",
          std::string(10000, '9'),
          "\xC2\xB5",  // a lone micro sign
          "\xFF\xFE\xC2",
          "1e308G",
          "-5",
          "1e18",
          "9223372036854775808",
          "-9223372036854775809",
          "64",
          "1e-320"};
}

const char* const kFields[] = {"ContactREF", "NumColEF",  "NumRowEF",   "EVoltageEF",
                               "ADResEF",    "ADAccEF",   "ADMaxImpEF", "RPercent",
                               "TempMaxEF",  "TempMinEF", "RTempCoEF"};

// A design with every value sane, then one field made hostile.
void SaneDesign(KbdCalcWI& w) {
  Type(w, "ADResEF", "10");
  Type(w, "ADAccEF", "2");
  Type(w, "ADMaxImpEF", "10k");
}

void Exercise(KbdCalcWI& w) {
  Press(w, "CheckPB");
  Press(w, "PushButton1");  // does nothing when disabled
  w.ui.setValue(w.ui.at("MaxDistRB"), true);
  Press(w, "PushButton1");
  Press(w, "CheckPB");
  Click(w, 56);
  Click(w, KeyPosition(2, 1));
  w.ui.click(w.ui.at("ADHexCB"));
  RightClick(w, 0);
  Click(w, 0);
  (void)w.GenCCode();
  std::int64_t good = 0, overlapping = 0;
  w.KeyCount(good, overlapping);
  EXPECT_EQ(good + overlapping, [&] {
    std::int64_t present = 0;
    for (int k = 0; k < 64; ++k) present += w.keyPresent(k);
    return present;
  }());
}

TEST(HostileInput, EveryFieldTakesEveryTextWithoutHarm) {
  for (const char* field : kFields) {
    for (const std::string& text : HostileTexts()) {
      SCOPED_TRACE(std::string(field) + " = " + text.substr(0, 20));
      KbdCalcWI w;
      SaneDesign(w);
      Type(w, field, text);
      Exercise(w);
    }
  }
}

TEST(HostileInput, ResistorFieldsAndKeyNamesTakeEveryText) {
  for (const std::string& text : HostileTexts()) {
    SCOPED_TRACE(text.substr(0, 20));
    KbdCalcWI w;
    SaneDesign(w);
    Press(w, "PushButton1");
    for (int i = 0; i < 8; ++i) Type(w, "HiSideREF", text, i);
    for (int i = 0; i < 7; ++i) Type(w, "LoSideREF", text, i);
    Type(w, "KeyNameEF", text, 56);
    Press(w, "CheckPB");
    Click(w, 57);
    (void)w.GenCCode();
  }
}

}  // namespace
}  // namespace tavlin
