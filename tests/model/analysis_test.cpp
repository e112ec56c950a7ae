// Check on a design as values against Check in the design window: on random designs typed and
// clicked as a user would, the model's marks, counts and windows are what the window shows.
#include "model/analysis.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "design/designapply.h"
#include "design/kbdcalcwi.h"
#include "support/design_helpers.h"

namespace tavlin {
namespace {

using testing::Click;
using testing::Press;
using testing::RightClick;
using testing::Type;

// Runs 300 random designs through the window's Check and compares what the window shows with
// Analyse on the same design captured from it, so the model and the window cannot drift apart
// unnoticed.
TEST(DesignAnalysis, IsWhatCheckShowsInTheWindowOnRandomDesigns) {
  // A fixed seed makes every run draw the same designs, so a failing trial number from
  // SCOPED_TRACE can be replayed.
  std::mt19937 random(20261213);
  const auto pick = [&random](const std::vector<std::string>& texts) {
    // The distribution's bounds are inclusive, hence size() - 1 as the last index.
    return texts[std::uniform_int_distribution<std::size_t>(0, texts.size() - 1)(random)];
  };
  // "0" and "" are included so some ladders have zero or blank resistors.
  const std::vector<std::string> resistors = {"10k",  "4.7k", "1k",  "2.2k", "470", "330",
                                              "1.5k", "6.8k", "100", "22k",  "0",   ""};
  // Counted so the checks at the end can show that the random draws gave both outcomes.
  int withMarks = 0, withoutMarks = 0;
  for (int trial = 0; trial < 300; ++trial) {
    KbdCalcWI w;
    // Rows cycle 1 to 4 and columns 2 to 4 with the trial; trial 5 gives 2 rows and 4 columns.
    Type(w, "NumRowEF", std::to_string(1 + trial % 4));
    Type(w, "NumColEF", std::to_string(2 + trial % 3));
    Type(w, "ADResEF", pick({"8", "10", "12"}));
    Type(w, "ADAccEF", pick({"0", "1", "2"}));
    Type(w, "ADMaxImpEF", "10k");
    Type(w, "ContactREF", pick({"5", "50", "0"}));
    Type(w, "TempMaxEF", pick({"40", "0", "85"}));
    for (int i = 0; i < 8; ++i) Type(w, "HiSideREF", pick(resistors), i);
    for (int i = 0; i < 7; ++i) Type(w, "LoSideREF", pick(resistors), i);
    // Every third trial right-clicks key (0, 1) before Check, so the key set differs between
    // trials.
    if (trial % 3 == 0) RightClick(w, KeyPosition(0, 1));
    Press(w, "CheckPB");

    const DesignAnalysis analysis = Analyse(ReadDesign(CaptureDesign(w)));
    SCOPED_TRACE("trial " + std::to_string(trial));
    // The warnings text must be exactly the line ReportLine builds from the analysis's good and
    // marked counts.
    ASSERT_EQ(w.text("WarningsST"), ReportLine(analysis.good, analysis.marked));
    for (const KeyResult& key : analysis.keys) {
      ASSERT_EQ(w.picture(key.position), key.marked ? Picture::KeySwitchHiLite : Picture::KeySwitch)
          << "key " << key.position;
      // Clicking a key fills ADCntMinEF and ADCntMaxEF with that key's window, which must match
      // the analysis's low and high counts.
      Click(w, key.position);
      ASSERT_EQ(w.text("ADCntMinEF"), std::to_string(key.window.low));
      ASSERT_EQ(w.text("ADCntMaxEF"), std::to_string(key.window.high));
    }
    // The analysis must cover as many keys as the window shows present.
    ASSERT_EQ(analysis.keys.size(), w.PresentKeys().count());
    (analysis.marked > 0 ? withMarks : withoutMarks) += 1;
  }
  // Both outcomes must each occur in more than 20 of the 300 trials.
  EXPECT_GT(withMarks, 20);
  EXPECT_GT(withoutMarks, 20);
}

TEST(DesignAnalysis, KnowsTheDesignItDescribes) {
  KbdCalcWI w;
  testing::ExampleConverter(w);
  // Runs Find Resistor Values on the example converter, so the analysed design has a full ladder.
  Press(w, "PushButton1");
  const DesignModel before = ReadDesign(CaptureDesign(w));
  const DesignAnalysis analysis = Analyse(before);
  EXPECT_TRUE(analysis.describes(before));
  EXPECT_TRUE(analysis.solved);
  ASSERT_TRUE(analysis.margin.has_value());
  EXPECT_GE(*analysis.margin, 0);
  // Every analysed key decodes, so the decoded list is as long as the key list.
  EXPECT_EQ(DecodedKeys(analysis).size(), analysis.keys.size());

  // The rule of the window's results: what the analysis read changes it, a key's name does not.
  const auto now = [&w]() { return ReadDesign(CaptureDesign(w)); };
  Type(w, "ADResEF", "12");
  // A new resolution makes the analysis stale, and describes must agree with the window's own
  // comparison of its results basis.
  EXPECT_FALSE(analysis.describes(now()));
  EXPECT_EQ(analysis.describes(now()), w.resultsBasis == w.ReadResultBasis());
  // Typing 8 back restores the analysed design, so describes turns true again.
  Type(w, "ADResEF", "8");
  EXPECT_TRUE(analysis.describes(now()));
  Type(w, "KeyNameEF", "Enter", KeyPosition(0, 0));
  EXPECT_TRUE(analysis.describes(now()));
  Type(w, "ADMaxImpEF", "22k");
  EXPECT_FALSE(analysis.describes(now()));
}

}  // namespace
}  // namespace tavlin
