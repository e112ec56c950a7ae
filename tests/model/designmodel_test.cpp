// The design as values: read from a design's texts, it is the design that the window reads
// from its fields, whatever the user typed.
#include "model/designmodel.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "design/designapply.h"
#include "design/kbdcalcwi.h"
#include "design/plaindesign.h"
#include "support/design_helpers.h"

namespace tavlin {
namespace {

using testing::RightClick;
using testing::Type;

// Field texts a user types: numbers, engineering and RKM notation, blanks, text that reads as
// nothing, signs and exponents.
const std::vector<std::string> kTexts = {"",    "0",   "1",    "2.5", "-3",  "8",    "10k",
                                         "4k7", "1M",  "470",  "1e3", "abc", " 12 ", "0.001",
                                         "70",  "-40", "100m", "12",  "3.3", "1k47", "2M2"};

TEST(DesignModel, ReadsAsTheWindowReadsOnRandomEdits) {
  std::mt19937 random(1213);
  const auto pick = [&random]() {
    return kTexts[std::uniform_int_distribution<std::size_t>(0, kTexts.size() - 1)(random)];
  };
  const std::vector<std::string> fields = {"ContactREF", "EVoltageEF", "ADResEF",   "ADAccEF",
                                           "RPercent",   "TempMaxEF",  "TempMinEF", "RTempCoEF"};
  for (int trial = 0; trial < 200; ++trial) {
    KbdCalcWI w;
    Type(w, "NumRowEF", std::to_string(1 + trial % 8));
    Type(w, "NumColEF", std::to_string(2 + trial % 7));
    for (const std::string& field : fields) Type(w, field, pick());
    for (int i = 0; i < 8; ++i) Type(w, "HiSideREF", pick(), i);
    for (int i = 0; i < 7; ++i) Type(w, "LoSideREF", pick(), i);
    RightClick(w, trial % 64);
    Type(w, "KeyNameEF", "Key" + std::to_string(trial), 56);

    const DesignModel model = ReadDesign(CaptureDesign(w));
    SCOPED_TRACE("trial " + std::to_string(trial));
    EXPECT_EQ(model.conditions, w.ReadConditions());
    EXPECT_EQ(model.ladder, w.ReadLadder());
    EXPECT_EQ(PlainDesign(model), PlainDesignOf(w));
  }
}

TEST(DesignModel, KeepsTheTextsAsTyped) {
  KbdCalcWI w;
  Type(w, "ContactREF", "4k7");
  Type(w, "TempMaxEF", "0");
  Type(w, "TempMinEF", "70");
  const DesignModel model = ReadDesign(CaptureDesign(w));
  EXPECT_EQ(FieldText(model.typed, "ContactREF"), "4k7");
  EXPECT_EQ(FieldText(model.typed, "NoSuchField"), "");
  // Read as the contact field always reads (up to the letter), the range in either order.
  EXPECT_EQ(model.conditions.Rc, 4);
  EXPECT_EQ(model.conditions.Tmax, 70);
  EXPECT_EQ(model.conditions.Tmin, 0);
}

}  // namespace
}  // namespace tavlin
