// Find Best Values in the design window: the fields it writes, the Check it runs, the margin
// it shows and the advice it offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/kbdcalcwi.h"
#include "support/design_helpers.h"

namespace tavlin {
namespace {

using testing::KeysShowing;
using testing::Press;
using testing::RightClick;
using testing::Type;

void Keypad(KbdCalcWI& w, const char* rows, const char* columns, const char* bits,
            const char* accuracy, int seriesRow) {
  Type(w, "NumRowEF", rows);
  Type(w, "NumColEF", columns);
  Type(w, "ADResEF", bits);
  Type(w, "ADAccEF", accuracy);
  Type(w, "ADMaxImpEF", "10k");
  w.ui.setRow(w.ui.at("SeriesPU"), seriesRow);
}

// Records what the advice dialog was shown and answers with a fixed choice.
class FakeAdviceUi : public AdviceUi {
 public:
  std::optional<std::size_t> choice;
  std::vector<std::string> messages;
  std::vector<std::vector<std::string>> shown;
  std::optional<std::size_t> chooseSuggestion(
      std::string_view message, const std::vector<std::string>& suggestions) override {
    messages.emplace_back(message);
    shown.push_back(suggestions);
    return choice;
  }
};

TEST(FindBestValuesCommand, WritesTheFieldsChecksAndShowsTheMargin) {
  KbdCalcWI w;
  Keypad(w, "4", "4", "10", "2", 2);  // E24: two significant digits
  Type(w, "RPercent", "1");           // E24 values at 1 %
  Type(w, "HiSideREF", "stale", 5);
  Type(w, "LoSideREF", "stale", 4);
  Type(w, "DeltaEF", "12");
  w.NoKeysPressed = false;
  ASSERT_TRUE(w.DesignFindBestValues_Action());

  ASSERT_TRUE(w.lastBestRun.has_value());
  const BestResult& found = w.lastBestRun->result;
  ASSERT_TRUE(found.score.solved());
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(w.HiSideREF(i).text, found.texts.hi[static_cast<std::size_t>(i)]) << i;
  }
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(w.LoSideREF(i).text, found.texts.lo[static_cast<std::size_t>(i)]) << i;
  }
  EXPECT_EQ(w.HiSideREF(5).text, "");
  EXPECT_EQ(w.LoSideREF(4).text, "");
  // Two significant digits for E24, as Find Resistor Values writes them.
  for (int i = 0; i < 4; ++i) {
    const std::string& text = w.HiSideREF(i).text;
    EXPECT_EQ(w.Double2HumanValue(Human2Double(text), 2), text) << i;
  }
  EXPECT_EQ(found.ladder, w.ReadLadder());

  // Check ran on the fields: pictures, colours and the report, then the margin line.
  EXPECT_EQ(KeysShowing(w, Picture::KeySwitch).size(), 16u);
  EXPECT_TRUE(KeysShowing(w, Picture::KeySwitchHiLite).empty());
  for (int i = 1; i < 8; ++i) EXPECT_EQ(w.HiSideREF(i).textColor, kBlack);
  EXPECT_EQ(w.text("WarningsST"), "16 good keys and 0 keys with overlapping A/D ranges.\nMargin: " +
                                      std::to_string(found.score.margin) +
                                      " counts free between the closest A/D ranges.");
  // As after a search: Generate Code enabled, the inspection starts over.
  EXPECT_TRUE(w.ui.at("GenCodePB").enabled);
  EXPECT_EQ(w.text("DeltaEF"), "");
  EXPECT_TRUE(w.NoKeysPressed);
  EXPECT_TRUE(w.lastBestRun->advice.empty());
  ASSERT_TRUE(w.GenCCode().has_value());
  EXPECT_TRUE(w.DecodedKeysAreApart());
}

TEST(FindBestValuesCommand, ASolvedDesignStaysSolvedWhenRunAgain) {
  KbdCalcWI w;
  Keypad(w, "3", "4", "10", "1", 4);
  RightClick(w, KeyPosition(2, 3));  // keys drawn by hand count as they stand
  ASSERT_TRUE(w.DesignFindBestValues_Action());
  const std::string report = w.text("WarningsST");
  ASSERT_EQ(report.rfind("11 good keys and 0 keys", 0), 0u) << report;
  std::vector<std::string> texts;
  for (int i = 0; i < 8; ++i) texts.push_back(w.HiSideREF(i).text);
  for (int i = 0; i < 7; ++i) texts.push_back(w.LoSideREF(i).text);

  // Again on the fields it wrote, and after typing other values: the same design.
  ASSERT_TRUE(w.DesignFindBestValues_Action());
  Type(w, "HiSideREF", "1k", 1);
  Press(w, "CheckPB");
  ASSERT_TRUE(w.DesignFindBestValues_Action());
  std::vector<std::string> again;
  for (int i = 0; i < 8; ++i) again.push_back(w.HiSideREF(i).text);
  for (int i = 0; i < 7; ++i) again.push_back(w.LoSideREF(i).text);
  EXPECT_EQ(again, texts);
  EXPECT_EQ(w.text("WarningsST"), report);
  EXPECT_EQ(w.picture(KeyPosition(2, 3)), Picture::qqqqq);
}

TEST(FindBestValuesCommand, InvalidInputsShowTheInputTestAndChangeNothing) {
  KbdCalcWI w;
  Type(w, "ADMaxImpEF", "");
  Type(w, "HiSideREF", "4.7k", 1);
  EXPECT_FALSE(w.DesignFindBestValues_Action());
  EXPECT_EQ(w.HiSideREF(1).text, "4.7k");
  EXPECT_FALSE(w.lastBestRun.has_value());
  EXPECT_EQ(w.text("WarningsST").rfind("Number of Columns must be from 2 to 8", 0), 0u);
  EXPECT_FALSE(w.ui.at("GenCodePB").enabled);
}

TEST(FindBestValuesCommand, TheAdviceAppliesTheChosenSuggestion) {
  // 8 bits, +-2 counts, E24, 4 x 4: no ladder tells these keys apart.
  KbdCalcWI w;
  FakeAdviceUi advice;
  w.adviceUi = &advice;
  Keypad(w, "4", "4", "8", "2", 2);
  advice.choice = 0;
  ASSERT_TRUE(w.DesignFindBestValues_Action());

  ASSERT_EQ(advice.messages.size(), 1u);
  EXPECT_EQ(advice.messages[0].rfind("Find Best Values cannot tell every key apart: ", 0), 0u)
      << advice.messages[0];
  ASSERT_FALSE(advice.shown[0].empty());
  // Applied: the second run tells every key apart and asks nothing more.
  ASSERT_TRUE(w.lastBestRun.has_value());
  EXPECT_TRUE(w.lastBestRun->result.score.solved()) << advice.shown[0][0];
  EXPECT_TRUE(KeysShowing(w, Picture::KeySwitchHiLite).empty()) << advice.shown[0][0];
  EXPECT_EQ(w.text("WarningsST")
                .rfind("16 good keys and 0 keys with overlapping A/D ranges.\n"
                       "Margin: ",
                       0),
            0u);
}

TEST(FindBestValuesCommand, EverySuggestionAppliedThroughTheWindowIsSolved) {
  KbdCalcWI probe;
  Keypad(probe, "4", "4", "8", "2", 2);
  ASSERT_TRUE(probe.DesignFindBestValues_Action());
  const std::vector<Suggestion> advice = probe.lastBestRun->advice;
  ASSERT_FALSE(advice.empty());
  EXPECT_NE(probe.text("WarningsST").find("not every key can be told apart"), std::string::npos);
  for (const Suggestion& s : advice) {
    KbdCalcWI w;
    Keypad(w, "4", "4", "8", "2", 2);
    w.ApplySuggestion(s);
    ASSERT_TRUE(w.lastBestRun.has_value());
    EXPECT_TRUE(w.lastBestRun->result.score.solved()) << Describe(s, probe.lastBestRun->input);
    EXPECT_GE(w.lastBestRun->result.score.margin, s.score.margin);
  }
}

TEST(FindBestValuesCommand, ARowFewerOnAHandDrawnGridRemovesThatRowsKeys) {
  KbdCalcWI w;
  Keypad(w, "3", "3", "10", "2", 4);
  RightClick(w, KeyPosition(1, 1));
  Suggestion s;
  Change row;
  row.kind = ChangeKind::Row;
  row.line = 2;
  s.changes.push_back(row);
  w.ApplySuggestion(s);
  EXPECT_EQ(w.MaxRow, 1);
  EXPECT_EQ(w.text("NumRowEF"), "3");  // typed counts stay: the grid was drawn by hand
  EXPECT_EQ(w.PresentKeys().count(), 5u);

  // A plain grid loses the row through the count field.
  KbdCalcWI plain;
  Keypad(plain, "3", "3", "10", "2", 4);
  plain.ApplySuggestion(s);
  EXPECT_EQ(plain.text("NumRowEF"), "2");
  EXPECT_EQ(plain.PresentKeys().count(), 6u);
}

TEST(FindBestValuesCommand, TheAdviceNamesTheKeysApartAndTheFieldsAreOnesAUserWouldFit) {
  // 8 bits, +-2 counts, E24, 4 x 4: not every key can be told apart. Two keys renamed.
  KbdCalcWI w;
  FakeAdviceUi advice;
  w.adviceUi = &advice;
  Keypad(w, "4", "4", "8", "2", 2);
  Type(w, "KeyNameEF", "Enter", KeyPosition(0, 0));
  Type(w, "KeyNameEF", "Up", KeyPosition(1, 1));
  ASSERT_TRUE(w.DesignFindBestValues_Action());
  ASSERT_EQ(advice.messages.size(), 1u);
  const BestRun& run = *w.lastBestRun;
  ASSERT_FALSE(run.result.score.solved());

  // The keys apart are the ones Check leaves unmarked, in ladder order, by the names they have.
  std::vector<NamedKey> good;
  for (int c = 0; c < 8; ++c) {
    for (int r = 0; r < 8; ++r) {
      const int k = KeyPosition(r, c);
      if (w.picture(k) == Picture::KeySwitch) good.push_back({k, w.KeyNameEF(k).text});
    }
  }
  ASSERT_FALSE(good.empty());
  EXPECT_EQ(run.apart, good);
  std::string names;
  for (const NamedKey& key : good) names += (names.empty() ? "" : ", ") + key.name;
  EXPECT_EQ(advice.messages[0].rfind(
                "Find Best Values cannot tell every key apart: " + std::to_string(good.size()) +
                    " of 16 keys are apart (" + names + "), margin ",
                0),
            0u)
      << advice.messages[0];

  // Every field below 10 megohms; no key reads as an idle keypad.
  for (int i = 0; i < 8; ++i) EXPECT_LT(w.engValue("HiSideREF", i), 10e6) << i;
  for (int i = 0; i < 7; ++i) EXPECT_LT(w.engValue("LoSideREF", i), 10e6) << i;
  EXPECT_TRUE(run.result.score.fits);
}

}  // namespace
}  // namespace tavlin
