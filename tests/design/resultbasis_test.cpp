// Results that know the design they describe: after a change that alters the analysis the
// results line, the margin, the marks and the key inspection describe an earlier design, until
// the next Check, Find or Best (the inspection: until the next inspection).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "design/codegeneratorwi.h"
#include "design/designapply.h"
#include "design/history.h"
#include "design/kbdcalcwi.h"
#include "support/case_name.h"
#include "support/design_helpers.h"

namespace tavlin {
namespace {

using testing::Click;
using testing::ExampleConverter;
using testing::Press;
using testing::RightClick;
using testing::Type;

// One edit of the found design. altersAnalysis is the expected outcome: true means the results go
// stale until the next Check.
struct ChangeCase {
  const char* name;
  std::function<void(KbdCalcWI&)> change;
  bool altersAnalysis;
};

// The start grid on the example converter, found: the results describe the design.
void Found(KbdCalcWI& w) {
  ExampleConverter(w);
  Press(w, "PushButton1");
}

class ResultsAfterAChange : public ::testing::TestWithParam<ChangeCase> {};

// In both kinds of case, Check makes the results current again.
TEST_P(ResultsAfterAChange, AreCurrentUnlessTheAnalysisChangesUntilTheNextCheck) {
  KbdCalcWI w;
  Found(w);
  ASSERT_TRUE(w.ResultsCurrent());
  GetParam().change(w);
  EXPECT_EQ(w.ResultsCurrent(), !GetParam().altersAnalysis);
  Press(w, "CheckPB");
  EXPECT_TRUE(w.ResultsCurrent());
}

// The lambda captures by value; the field name and text are pointers to string literals, which
// outlive the call. An index of -1 addresses a single control.
std::function<void(KbdCalcWI&)> Typing(const char* name, const char* text, int index = -1) {
  return [=](KbdCalcWI& w) { Type(w, name, text, index); };
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ResultsAfterAChange,
    ::testing::Values(
        ChangeCase{"Contact", Typing("ContactREF", "50"), true},
        ChangeCase{"Resolution", Typing("ADResEF", "10"), true},
        ChangeCase{"Accuracy", Typing("ADAccEF", "2"), true},
        ChangeCase{"Vref", Typing("EVoltageEF", "5"), true},
        ChangeCase{"Tolerance", Typing("RPercent", "2"), true},
        ChangeCase{"Tempco", Typing("RTempCoEF", "50"), true},
        ChangeCase{"TemperatureMax", Typing("TempMaxEF", "70"), true},
        ChangeCase{"TemperatureMin", Typing("TempMinEF", "0"), true},
        ChangeCase{"Impedance", Typing("ADMaxImpEF", "22k"), true},
        ChangeCase{"TopResistor", Typing("HiSideREF", "12k", 0), true},
        ChangeCase{"ColumnResistor", Typing("HiSideREF", "3.3k", 1), true},
        ChangeCase{"RowResistor", Typing("LoSideREF", "1k", 0), true},
        ChangeCase{"Series", [](KbdCalcWI& w) { w.ui.pick(w.ui.at("SeriesPU"), 2); }, true},
        ChangeCase{"Goal", [](KbdCalcWI& w) { w.ui.choose(w.ui.at("MaxDistRB")); }, true},
        ChangeCase{"KeyAdded", [](KbdCalcWI& w) { RightClick(w, KeyPosition(0, 2)); }, true},
        ChangeCase{"KeyRemoved", [](KbdCalcWI& w) { RightClick(w, KeyPosition(0, 0)); }, true},
        // Changes that every result survives.
        ChangeCase{"KeyName", Typing("KeyNameEF", "Enter", KeyPosition(0, 0)), false},
        ChangeCase{"SameValueRetyped",
                   [](KbdCalcWI& w) {
                     // The top resistor as Find wrote it, typed with a leading zero.
                     const double before = w.engValue("HiSideREF", 0);
                     // A leading "0" changes the text but not its value. The results stay current
                     // because they depend on the value, not the text.
                     Type(w, "HiSideREF", "0" + w.text("HiSideREF", 0), 0);
                     // If the retyped text read as a different value, this case would test
                     // nothing.
                     EXPECT_EQ(w.engValue("HiSideREF", 0), before);
                   },
                   false},
        ChangeCase{"ColumnBeyondTheKeys", Typing("HiSideREF", "1k", 5), false},
        ChangeCase{"RowBeyondTheKeys", Typing("LoSideREF", "1k", 6), false},
        ChangeCase{"Hex", [](KbdCalcWI& w) { w.ui.click(w.ui.at("ADHexCB")); }, false},
        ChangeCase{"CodeStyle",
                   [](KbdCalcWI& w) {
                     // Choosing a code style in the options window affects only the generated
                     // output, not the analysis.
                     CodeGeneratorWI options(w);
                     options.ui.choose(options.ui.at("ConstantUint8RB"));
                   },
                   false}),
    testing::CaseName());

// With no results yet, nothing can be stale. Find Best Values makes them current, and a later
// resolution change makes them stale without clearing the margin text shown.
TEST(Results, AreCurrentWhileThereAreNoneAndAfterFindBestValues) {
  KbdCalcWI w;
  EXPECT_TRUE(w.ResultsCurrent());
  Type(w, "RPercent", "2");
  EXPECT_TRUE(w.ResultsCurrent()) << "no result yet, nothing describes an earlier design";
  ExampleConverter(w);
  ASSERT_TRUE(w.DesignFindBestValues_Action());
  EXPECT_TRUE(w.ResultsCurrent());
  Type(w, "ADResEF", "12");
  EXPECT_FALSE(w.ResultsCurrent());
  // What the window shows of them is left as it was.
  EXPECT_NE(w.text("WarningsST").find("Margin: "), std::string::npos);
}

// A resolution of 40 makes Check refuse with kResolutionMessage. The refused Check produces no new
// result, so the results stay stale.
TEST(Results, AConverterCheckRefusesLeavesThemStale) {
  KbdCalcWI w;
  Found(w);
  Type(w, "ADResEF", "40");
  Press(w, "CheckPB");
  EXPECT_EQ(w.text("WarningsST"), kResolutionMessage);
  EXPECT_FALSE(w.ResultsCurrent());
}

// The inspection is tracked apart from the results: Check does not refresh it, but the next key
// click does.
TEST(Inspection, IsCurrentUntilAChangeAndAgainAfterTheNextInspection) {
  KbdCalcWI w;
  Found(w);
  EXPECT_TRUE(w.InspectionCurrent()) << "no inspection yet";
  Click(w, KeyPosition(1, 1));
  EXPECT_TRUE(w.InspectionCurrent());
  Type(w, "ADResEF", "10");
  EXPECT_FALSE(w.InspectionCurrent());
  // Check does not inspect the key again: its counts still describe the 8-bit design.
  Press(w, "CheckPB");
  EXPECT_TRUE(w.ResultsCurrent());
  EXPECT_FALSE(w.InspectionCurrent());
  Click(w, KeyPosition(1, 1));
  EXPECT_TRUE(w.InspectionCurrent());
}

// The history is attached before Found. Undo and redo restore both the field text and whether the
// results were current.
TEST(Results, UndoAndRedoPutBackWhetherTheyWereCurrent) {
  KbdCalcWI w;
  DesignHistory history(w);
  Found(w);
  w.ui.edit(w.ui.at("RPercent"), "2");
  ASSERT_FALSE(w.ResultsCurrent());
  Press(w, "CheckPB");
  ASSERT_TRUE(w.ResultsCurrent());
  ASSERT_TRUE(history.undo());
  EXPECT_EQ(w.text("RPercent"), "1");
  EXPECT_TRUE(w.ResultsCurrent()) << "the results of the search, before the edit";
  ASSERT_TRUE(history.redo());
  EXPECT_EQ(w.text("RPercent"), "2");
  EXPECT_FALSE(w.ResultsCurrent()) << "the window right after the edit, before the Check";
}

// The window being opened starts with its own Check and inspected key. Applying the captured
// design brings the saved window's results and inspection along, so both are current until the
// next change.
TEST(Results, OfAnOpenedDesignDescribeIt) {
  KbdCalcWI saved;
  Found(saved);
  Click(saved, KeyPosition(0, 1));
  KbdCalcWI opened;
  Type(opened, "RPercent", "5");
  Press(opened, "CheckPB");
  Click(opened, KeyPosition(0, 0));
  ApplyDesign(opened, CaptureDesign(saved));
  EXPECT_TRUE(opened.ResultsCurrent());
  EXPECT_TRUE(opened.InspectionCurrent());
  Type(opened, "TempMaxEF", "85");
  EXPECT_FALSE(opened.ResultsCurrent());
}

}  // namespace
}  // namespace tavlin
