// Inputs checked as they are read: the converter fields every command rests on, resistor texts
// read only in part, the temperature range in either order, and a key whose window is empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/fieldreading.h"
#include "design/kbdcalcwi.h"
#include "support/case_name.h"
#include "support/design_helpers.h"

namespace tavlin {
namespace {

using testing::ExampleConverter;
using testing::Press;
using testing::RightClick;
using testing::Type;

// Collects the message boxes the window shows.
struct Messages : ExportUi {
  std::vector<std::string> shown;
  std::optional<std::string> askSavePath(std::string_view) override { return std::nullopt; }
  void showMessage(std::string_view text) override { shown.emplace_back(text); }
};

// ---- The converter ----

struct ConverterCase {
  std::string name;
  std::string bits, accuracy, vref;
  std::string message;  // empty: accepted
};

class ConverterFields : public ::testing::TestWithParam<ConverterCase> {};

// Check, Find and Find Best Values refuse a converter that no count arithmetic describes, with
// the message in the results line, and change nothing else.
TEST_P(ConverterFields, AreCheckedByEveryCommand) {
  const ConverterCase& c = GetParam();
  for (const char* command : {"CheckPB", "PushButton1", "best"}) {
    KbdCalcWI w;
    Type(w, "ADMaxImpEF", "10k");
    Type(w, "ADResEF", c.bits);
    Type(w, "ADAccEF", c.accuracy);
    Type(w, "EVoltageEF", c.vref);
    const std::vector<int> before = testing::KeysShowing(w, Picture::KeySwitch);
    const std::string top = w.HiSideREF(0).text;
    if (std::string(command) == "best") {
      w.DesignFindBestValues_Action();
    } else {
      Press(w, command);
    }
    if (c.message.empty()) {
      EXPECT_NE(w.text("WarningsST").find("good keys"), std::string::npos) << command;
      continue;
    }
    EXPECT_EQ(w.text("WarningsST"), c.message) << command;
    EXPECT_EQ(testing::KeysShowing(w, Picture::KeySwitch), before) << command;
    EXPECT_EQ(w.HiSideREF(0).text, top) << command;
    EXPECT_FALSE(w.ui.at("GenCodePB").enabled) << command;
  }
}

const ConverterCase kConverters[] = {
    {"Sound", "10", "2", "3.3", ""},
    {"AccuracyZero", "10", "0", "3.3", ""},
    {"ThirtyTwoBits", "32", "1", "3.3", ""},
    {"EmptyConverter", "", "", "3.3", kCheckCalcRsMessage},
    {"EmptyResolution", "", "2", "3.3", kCheckCalcRsMessage},
    {"ZeroBits", "0", "2", "3.3", kCheckCalcRsMessage},
    {"EmptyAccuracyIsZero", "10", "", "3.3", ""},
    {"NoVoltage", "10", "2", "0", kCheckCalcRsMessage},
    {"NegativeBits", "-3", "2", "3.3", kResolutionMessage},
    {"ThirtyThreeBits", "33", "2", "3.3", kResolutionMessage},
    {"FortyBits", "40", "2", "3.3", kResolutionMessage},
    {"NegativeAccuracy", "10", "-1", "3.3", kAccuracyMessage},
};
INSTANTIATE_TEST_SUITE_P(Fields, ConverterFields, ::testing::ValuesIn(kConverters),
                         testing::CaseName());

// ---- Resistor texts read only in part ----

TEST(MisreadFields, CheckNamesEachFieldOnceWithTheValueMeant) {
  KbdCalcWI w;
  Messages messages;
  w.exportUi = &messages;
  ExampleConverter(w);
  Type(w, "HiSideREF", "4k7", 1);
  Type(w, "LoSideREF", "1.47kX", 0);
  Type(w, "LoSideREF", "1k", 1);
  Press(w, "CheckPB");
  ASSERT_EQ(messages.shown.size(), 1u);
  const std::string& m = messages.shown.front();
  EXPECT_NE(m.find("column resistor 1 (HiSideREF(1)): \"4k7\" reads as 4 \xCE\xA9; in RKM "
                   "notation it means 4700 \xCE\xA9, typed \"4.7k\"."),
            std::string::npos)
      << m;
  EXPECT_NE(m.find("row resistor 0 (LoSideREF(0)): \"1.47kX\" reads as 1.47 \xCE\xA9"),
            std::string::npos)
      << m;
  EXPECT_EQ(m.find("LoSideREF(1)"), std::string::npos) << m;
  // The report line stays as it always is.
  EXPECT_NE(w.text("WarningsST").find("good keys and"), std::string::npos);

  // Text that reads whole: nothing to say.
  Type(w, "HiSideREF", "4.7k", 1);
  Type(w, "LoSideREF", "1.47k", 0);
  messages.shown.clear();
  Press(w, "CheckPB");
  EXPECT_TRUE(messages.shown.empty());
}

TEST(MisreadFields, FindNamesTheImpedanceAndTheContactButNotTheLadderItWrites) {
  KbdCalcWI w;
  Messages messages;
  w.exportUi = &messages;
  Type(w, "ADResEF", "10");
  Type(w, "ADAccEF", "2");
  Type(w, "ADMaxImpEF", "10k5");
  Type(w, "ContactREF", "5R");
  Type(w, "HiSideREF", "4k7", 1);
  Press(w, "PushButton1");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].find("ADMaxImpEF"), std::string::npos);
  EXPECT_NE(messages.shown[0].find("typed \"10.5k\""), std::string::npos);
  EXPECT_NE(messages.shown[0].find("ContactREF"), std::string::npos);
  EXPECT_EQ(messages.shown[0].find("HiSideREF"), std::string::npos);
}

TEST(MisreadFields, OnlyEngineeringFieldsHaveALabel) {
  EXPECT_EQ(EngineeringFieldLabel("HiSideREF", 0), "top resistor");
  EXPECT_EQ(EngineeringFieldLabel("HiSideREF", 7), "column resistor 7");
  EXPECT_EQ(EngineeringFieldLabel("LoSideREF", 6), "row resistor 6");
  EXPECT_EQ(EngineeringFieldLabel("ContactREF", -1), "contact resistance");
  EXPECT_EQ(EngineeringFieldLabel("ADMaxImpEF", -1), "maximum impedance");
  EXPECT_EQ(EngineeringFieldLabel("NumRowEF", -1), "");
  EXPECT_FALSE(MisreadFieldOf("HiSideREF", 1, "4.7k").has_value());
  EXPECT_FALSE(MisreadFieldOf("HiSideREF", 1, "").has_value());
}

// ---- The temperature range ----

// The two range fields give the range in either order: typed cold end first, the design and
// every window are those of the range typed warm end first.
TEST(TemperatureRange, EitherOrderGivesTheSameRange) {
  KbdCalcWI warmFirst, coldFirst;
  for (KbdCalcWI* w : {&warmFirst, &coldFirst}) {
    Type(*w, "ADResEF", "12");
    Type(*w, "ADAccEF", "1.5");
    Type(*w, "ADMaxImpEF", "10k");
    Type(*w, "NumRowEF", "4");
    Type(*w, "NumColEF", "4");
    Type(*w, "ContactREF", "50");
  }
  Type(warmFirst, "TempMaxEF", "70");
  Type(warmFirst, "TempMinEF", "0");
  Type(coldFirst, "TempMaxEF", "0");
  Type(coldFirst, "TempMinEF", "70");
  EXPECT_EQ(warmFirst.ReadConditions(), coldFirst.ReadConditions());
  EXPECT_EQ(coldFirst.ReadConditions().Tmax, 70);
  EXPECT_EQ(coldFirst.ReadConditions().Tmin, 0);
  Press(warmFirst, "PushButton1");
  Press(coldFirst, "PushButton1");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(warmFirst.HiSideREF(i).text, coldFirst.HiSideREF(i).text);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(warmFirst.LoSideREF(i).text, coldFirst.LoSideREF(i).text);
  EXPECT_EQ(warmFirst.text("WarningsST"), coldFirst.text("WarningsST"));
}

// ---- A key at the reference voltage ----

// With accuracy 0, a key whose pull-down is open (a key added beyond the ladder) reads at the
// reference: its low count lands one above full scale, its window is empty, and it can never
// be read. It meets the idle window and is marked.
TEST(EmptyWindow, AKeyAtTheReferenceIsMarked) {
  KbdCalcWI w;
  Type(w, "ADResEF", "10");
  Type(w, "ADAccEF", "0");
  Type(w, "ADMaxImpEF", "10k");
  Type(w, "HiSideREF", "10k", 0);
  Type(w, "HiSideREF", "6.49k", 1);
  Type(w, "LoSideREF", "2.21k", 0);
  Type(w, "LoSideREF", "2.21k", 1);
  RightClick(w, KeyPosition(5, 1));
  Press(w, "CheckPB");
  EXPECT_EQ(w.text("WarningsST"), "6 good keys and 1 keys with overlapping A/D ranges.");
  EXPECT_EQ(w.picture(KeyPosition(5, 1)), Picture::KeySwitchHiLite);
}

}  // namespace
}  // namespace tavlin
