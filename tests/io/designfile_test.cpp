// Design files: a design saved from the window and opened again gives the same design (a file of
// version 1, which kept the view, the same window; one of version 2 the window a Check of the
// values gives), files the program saved as version 1 open to the design their version 2
// re-save holds, and a text that is not a sound design is refused with the member at fault,
// whatever it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "design/codegeneratorwi.h"
#include "design/designapply.h"
#include "design/kbdcalcwi.h"
#include "io/designfile.h"
#include "support/case_name.h"
#include "support/design_helpers.h"
#include "support/files.h"
#include "support/version1_text.h"
#include "support/window_compare.h"

namespace tavlin {
namespace {

using testing::CaseName;
using testing::Click;
using testing::ExampleConverter;
using testing::Press;
using testing::ReadFile;
using testing::RightClick;
using testing::TempDir;
using testing::Type;
using testing::Version1Text;
using testing::WindowDifferences;
using testing::WriteFile;

// Edits that leave a window in a state worth saving.
struct Scenario {
  // Used only as the case's name through CaseName(), so it must be unique within the
  // instantiation.
  const char* name;
  // Runs on a freshly constructed window before the test captures it. An empty edit leaves the
  // start window as it is.
  std::function<void(KbdCalcWI&)> edit;
};

// A 4 x 3 keypad on an 8-bit converter at 2.5 %: Find leaves keys marked as overlapping. Keys
// named by hand, a name left on a removed key, a key added above the typed rows (so the next
// rows edit keeps the grid), the E24 series with a tolerance typed over it, hexadecimal counts,
// a code style of every kind, and an inspected key.
void FoundWithMarks(KbdCalcWI& w) {
  // The shared converter settings go in first, so that the Find pressed below works on them.
  ExampleConverter(w);
  Type(w, "NumRowEF", "4");
  Type(w, "NumColEF", "3");
  // Sets the series by the popup's row index, and the tolerance is typed over it in the next step.
  // Both end up in the design.
  w.ui.setRow(w.ui.at("SeriesPU"), 2);
  Type(w, "RPercent", "2.5");
  // Named while the grid still has its start size, so this name lands on a key that survives the
  // resize.
  Type(w, "KeyNameEF", "Enter", KeyPosition(1, 0));
  Type(w, "KeyNameEF", "Spare", KeyPosition(3, 2));
  // (3, 2) lies inside the 4 x 3 grid, so this right click removes a key. Its name "Spare" stays
  // behind, and later tests read it as view state, not as a setting.
  RightClick(w, KeyPosition(3, 2));
  // Row 6 is above the four typed rows, so this adds a key outside the grid. That is what sets
  // DisableKeyRedrawRow, which ScenariosReachWhatTheyName checks.
  RightClick(w, KeyPosition(6, 0));
  // The name holds non-ASCII bytes and embedded quotes, so saving must escape it and loading must
  // give back the same bytes.
  Type(w, "KeyNameEF", "Fn \xc2\xb5 \"quoted\"", KeyPosition(6, 0));
  // Find runs on the grid as edited, added key included. The overlap marks it leaves are checked
  // in ScenariosReachWhatTheyName.
  Press(w, "PushButton1");
  // The options window works on w. Each setting changed on it shows up in CaptureDesign(w), as the
  // codeStyle checks further down confirm.
  CodeGeneratorWI options(w);
  options.ui.setValue(options.ui.at("ConstantUint8RB2"), true);
  options.ui.setValue(options.ui.at("ConstantInt1"), true);
  // The limits style was chosen first and keeps its own " = ", while the window's current operator
  // becomes the one of the #define style.
  options.ui.setValue(options.ui.at("DefineRB1"), true);  // the operator of #define is last
  options.ui.setText(options.ui.at("ADTypeCB"), "uint16_t");
  options.ui.setRow(options.ui.at("KeyCodeReturnTypeCB"), 5);
  // The hexadecimal display is view state. Version 2 files do not keep it, which is why later
  // comparisons skip ADHexCB.
  w.ui.click(w.ui.at("ADHexCB"));
  // The inspected key leaves transient traces. The Version1 test checks that opening a design
  // clears them.
  Click(w, KeyPosition(2, 1));
}

// The same, then values that no longer belong to the inputs (grey), the enhanced goal, and
// 9 columns (red, refused by the input test).
void StaleAndRefused(KbdCalcWI& w) {
  FoundWithMarks(w);
  // This switches the goal to maximum key distinction, which the design records as enhanced.
  w.ui.setValue(w.ui.at("MaxDistRB"), true);
  // Typing over a value found by Find makes the resistor values no longer current, so
  // shown->resistorsCurrent becomes false.
  Type(w, "LoSideREF", "1.5k", 2);
  // Nine columns fails the input test. The field turns red and the Find button is disabled, as
  // ScenariosReachWhatTheyName checks.
  Type(w, "NumColEF", "9");
}

// Each test below runs once per Scenario of the instantiation further down, each time on a new
// window.
class SavedDesign : public ::testing::TestWithParam<Scenario> {};

// Version 1 keeps the view as well, so opening it must rebuild the saved window exactly, not just
// its settings.
TEST_P(SavedDesign, Version1OpensAsTheWindowShowedIt) {
  KbdCalcWI saved;
  GetParam().edit(saved);
  const Design design = CaptureDesign(saved);
  // Writes the old format, view state included, so that the current loader's version 1 path can be
  // tested.
  const std::string text = Version1Text(design);

  std::variant<Design, DesignError> loaded = LoadDesign(text);
  ASSERT_TRUE(std::holds_alternative<Design>(loaded))
      << DescribeDesignError(std::get<DesignError>(loaded)) << "\n"
      << text;
  // The whole design must match, view included, not only what SameSettings compares.
  EXPECT_EQ(std::get<Design>(loaded), design);

  // Into a window just opened, and into one that holds another design and an inspected key.
  KbdCalcWI fresh;
  // This window is first put into a different, refused state with an inspected key. Applying the
  // design must then leave no trace of what it held before.
  KbdCalcWI used;
  StaleAndRefused(used);
  Click(used, KeyPosition(0, 0));
  ApplyDesign(fresh, std::get<Design>(loaded));
  ApplyDesign(used, std::get<Design>(loaded));

  // The window opened from the file must look like the one that was saved.
  for (const std::string& d : WindowDifferences(saved, fresh, false)) ADD_FAILURE() << d;
  // A used window and a fresh one must end up the same, which shows that ApplyDesign overwrites
  // everything it touches.
  for (const std::string& d : WindowDifferences(fresh, used)) ADD_FAILURE() << d;
  // The inspection's traces are those of a window just opened.
  const KbdCalcWI start;
  // Each difference from a just-opened window is cut down to the text before its first '.', ':' or
  // '('. If none of those appears, the whole line is kept. A transient name among them means the
  // inspection left something behind.
  for (const std::string& d : WindowDifferences(start, fresh)) {
    const std::string name = d.substr(0, d.find_first_of(".:("));
    if (testing::IsTransient(name)) ADD_FAILURE() << d;
  }
  // Capturing the opened window must give back the design it was opened from.
  EXPECT_EQ(CaptureDesign(fresh), design);
}

TEST_P(SavedDesign, Version1OpenedWindowGoesOnAsTheSavedOne) {
  KbdCalcWI saved;
  GetParam().edit(saved);
  KbdCalcWI opened;
  // std::get throws if the file is refused, so a load failure shows up as an exception here rather
  // than as a failed assertion.
  ApplyDesign(opened, std::get<Design>(LoadDesign(Version1Text(CaptureDesign(saved)))));

  // The same edits now do the same in both: the redraw flags, the names, the extent.
  for (KbdCalcWI* w : {&saved, &opened}) {
    Type(*w, "NumRowEF", "5");
    Type(*w, "NumColEF", "3");
    RightClick(*w, KeyPosition(7, 2));
    Type(*w, "NumRowEF", "2");
    Press(*w, "CheckPB");
  }
  // Every visible control must agree after the edits.
  for (const std::string& d : WindowDifferences(saved, opened, false)) ADD_FAILURE() << d;
  // The generated decoder must also be identical, not only the window contents.
  EXPECT_EQ(saved.GenCCode(), opened.GenCCode());
}

// Version 2 keeps only settings, so the round trip is measured with SameSettings and a
// byte-for-byte re-save, not with full equality.
TEST_P(SavedDesign, RoundTripsItsSettings) {
  KbdCalcWI saved;
  GetParam().edit(saved);
  const Design design = CaptureDesign(saved);
  const std::string text = DesignText(design);
  const std::variant<Design, DesignError> loaded = LoadDesign(text);
  ASSERT_TRUE(std::holds_alternative<Design>(loaded))
      << DescribeDesignError(std::get<DesignError>(loaded)) << "\n"
      << text;
  const Design& opened = std::get<Design>(loaded);
  EXPECT_TRUE(SameSettings(opened, design)) << text;
  // Version 2 holds no view, so the loaded design carries no shown part.
  EXPECT_FALSE(opened.shown.has_value());
  // Saving the loaded design must reproduce the same text, which means the output is deterministic
  // and nothing is lost along the way.
  EXPECT_EQ(DesignText(opened), text);
  // The names of the positions without a key are view state: they start afresh.
  for (std::size_t k = 0; k < 64; ++k) {
    if (!design.keys.test(k)) {
      EXPECT_EQ(opened.names[k], kUnusedKeyName) << k;
    }
  }
}

// The saved window with Check pressed where the design holds values: what the window opened
// from a version 2 file shows, whatever window it opens in.
TEST_P(SavedDesign, Version2OpensAsACheckOfItsValues) {
  KbdCalcWI saved;
  GetParam().edit(saved);
  const Design design = CaptureDesign(saved);
  // The design is loaded from its version 2 text, so all view state comes from ApplyDesign alone.
  const Design opened = std::get<Design>(LoadDesign(DesignText(design)));

  KbdCalcWI fresh;
  KbdCalcWI used;
  StaleAndRefused(used);
  Click(used, KeyPosition(0, 0));
  ApplyDesign(fresh, opened);
  ApplyDesign(used, opened);
  // Opening into a used window must give the same result as opening into a fresh one. The only
  // exception is the hexadecimal display, which stays as each window had it.
  for (const std::string& d : WindowDifferences(fresh, used)) {
    if (!d.starts_with("ADHexCB")) ADD_FAILURE() << d;  // as each window's user has it
  }

  // Without values, the results line says what the input test says of the typed inputs.
  KbdCalcWI checked;
  // The reference window is built from the full design and then checked the way an opened version
  // 2 design should be.
  ApplyDesign(checked, design);
  // A Check only makes sense when some resistor value is typed. Otherwise only the input test
  // runs, and its result fills the results line.
  if (HoldsResistorValues(design)) {
    Press(checked, "CheckPB");
  } else {
    checked.CheckCalcRs();
  }
  // The key pictures must match the checked window. Names appear only on real keys, and every
  // other position shows kUnusedKeyName.
  for (int k = 0; k < 64; ++k) {
    EXPECT_EQ(fresh.picture(k), checked.picture(k)) << "key " << k;
    EXPECT_EQ(fresh.text("KeyNameEF", k), design.keys.test(static_cast<std::size_t>(k))
                                              ? checked.text("KeyNameEF", k)
                                              : std::string(kUnusedKeyName));
  }
  for (int i = 0; i < 8; ++i) {
    // Opening never runs Find, so the high-side texts are exactly what was saved, even where they
    // are stale.
    EXPECT_EQ(fresh.text("HiSideREF", i), saved.text("HiSideREF", i));  // never a search
    // The colours, unlike the texts, come from the check of those values, not from the saved
    // window.
    EXPECT_EQ(fresh.HiSideREF(i).textColor, checked.HiSideREF(i).textColor) << i;
  }
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(fresh.LoSideREF(i).textColor, checked.LoSideREF(i).textColor);
  EXPECT_EQ(fresh.text("WarningsST"), checked.text("WarningsST"));
  // The columns field keeps the colour of the input test, so for StaleAndRefused it is still red
  // after opening.
  EXPECT_EQ(fresh.ui.at("NumColEF").textColor, saved.ui.at("NumColEF").textColor);
  EXPECT_EQ(fresh.ui.at("PushButton1").enabled, saved.ui.at("PushButton1").enabled);
  // Generating code is possible only when the design holds resistor values, whatever the saved
  // window allowed.
  EXPECT_EQ(fresh.ui.at("GenCodePB").enabled, HoldsResistorValues(design));
  // The redraw flag carries over, so a later change to the number of rows treats the added key the
  // same way as in the saved window.
  EXPECT_EQ(fresh.DisableKeyRedrawRow, saved.DisableKeyRedrawRow);
  EXPECT_EQ(fresh.GenCCode(), checked.GenCCode());
  // The opened window must capture back to the same settings it was opened from.
  EXPECT_TRUE(SameSettings(CaptureDesign(fresh), design));
}

TEST_P(SavedDesign, Version2OpenedWindowGoesOnAsTheSavedOne) {
  KbdCalcWI saved;
  GetParam().edit(saved);
  KbdCalcWI opened;
  // As in the Version1 test, a refused load surfaces as an exception from std::get.
  ApplyDesign(opened, std::get<Design>(LoadDesign(DesignText(CaptureDesign(saved)))));
  for (KbdCalcWI* w : {&saved, &opened}) {
    Type(*w, "NumRowEF", "5");
    Type(*w, "NumColEF", "3");
    RightClick(*w, KeyPosition(7, 2));
    Type(*w, "NumRowEF", "2");
    Press(*w, "CheckPB");
  }
  // These differences are expected because version 2 leaves these items out. Any other difference
  // fails the test.
  for (const std::string& d : WindowDifferences(saved, opened, false)) {
    // The names of removed keys, the hexadecimal display and the operator of the style
    // chosen last are not kept.
    if (d.starts_with("KeyNameEF") || d.starts_with("ADHexCB") || d.starts_with("ADCnt") ||
        d.starts_with("ConstantAssignmentOperator")) {
      continue;
    }
    ADD_FAILURE() << d;
  }
  EXPECT_EQ(saved.GenCCode(), opened.GenCCode());
}

// StartWindow has an empty edit, so each test also covers the design of an untouched window.
INSTANTIATE_TEST_SUITE_P(Designs, SavedDesign,
                         ::testing::Values(Scenario{"StartWindow", [](KbdCalcWI&) {}},
                                           Scenario{"FoundWithMarks", FoundWithMarks},
                                           Scenario{"StaleAndRefused", StaleAndRefused}),
                         CaseName());

// Checks that each scenario really reaches the state its name describes. Without this, the tests
// above could pass while covering nothing.
TEST(DesignFile, ScenariosReachWhatTheyName) {
  KbdCalcWI w;
  FoundWithMarks(w);
  // Find must have marked at least one key as overlapping, or the picture round trip would test
  // only plain keys.
  EXPECT_FALSE(testing::KeysShowing(w, Picture::KeySwitchHiLite).empty());
  EXPECT_TRUE(w.DisableKeyRedrawRow);
  EXPECT_TRUE(w.ui.at("GenCodePB").enabled);
  // The window's operator follows the #define style chosen last, while the limits style keeps its
  // own " = ".
  EXPECT_EQ(w.ConstantAssignmentOperator, " ");
  EXPECT_EQ(w.ReadCodeStyle().limits->assignment, " = ");
  const Design d = CaptureDesign(w);
  EXPECT_EQ(d.codeStyle.limits->button, "ConstantUint8RB2");
  EXPECT_EQ(d.codeStyle.keyCodes->button, "DefineRB1");
  // The name stays in the design while the key bit is cleared. This is the view-only name that
  // version 2 drops.
  EXPECT_EQ(d.names[static_cast<std::size_t>(KeyPosition(3, 2))], "Spare");
  EXPECT_FALSE(d.keys.test(static_cast<std::size_t>(KeyPosition(3, 2))));

  KbdCalcWI stale;
  StaleAndRefused(stale);
  const Design s = CaptureDesign(stale);
  // The typed low-side value makes the shown resistors stale, and the nine columns make the
  // columns field red.
  EXPECT_FALSE(s.shown->resistorsCurrent);
  EXPECT_TRUE(s.shown->columnsRed);
  EXPECT_FALSE(stale.ui.at("PushButton1").enabled);
  EXPECT_TRUE(s.enhanced);
}

// Checks the version 2 vocabulary: settings are saved under their own names and in their own
// words, never under control names.
TEST(DesignFile, TextNamesTheDesignInItsOwnWords) {
  KbdCalcWI w;
  // HiSideREF index 1 is saved as ladder.columns[0]. Index 0 is ladder.top, which here holds the
  // start window's single blank.
  Type(w, "HiSideREF", "4k7", 1);
  CodeGeneratorWI options(w);
  // The test asserts these buttons are saved as "uint16" for the limits and "char" for the key
  // codes.
  options.ui.setValue(options.ui.at("ConstantUint8RB2"), true);
  options.ui.setValue(options.ui.at("ConstantInt1"), true);
  w.ui.setValue(w.ui.at("MaxDistRB"), true);
  const std::string text = DesignText(CaptureDesign(w));
  const nlohmann::json j = nlohmann::json::parse(text);
  EXPECT_EQ(j["format"], "Tavlin keypad design");
  EXPECT_EQ(j["version"], 2);
  // Counts are saved as the typed strings, not as numbers.
  EXPECT_EQ(j["rows"], "3");
  EXPECT_EQ(j["columns"], "2");
  EXPECT_EQ(j["converter"]["reference"], w.text("EVoltageEF"));
  EXPECT_EQ(j["series"], "E96");
  EXPECT_EQ(j["temperatures"]["max"], w.text("TempMaxEF"));
  EXPECT_EQ(j["ladder"]["top"], " ");
  // Seven column values, one for each of HiSideREF 1 to 7.
  ASSERT_EQ(j["ladder"]["columns"].size(), 7U);
  EXPECT_EQ(j["ladder"]["columns"][0], "4k7");  // as typed
  // Seven row values, one for each of LoSideREF 0 to 6.
  EXPECT_EQ(j["ladder"]["rows"].size(), 7U);
  EXPECT_EQ(j["goal"], "maximum key distinction");
  EXPECT_EQ(j["decoderStyle"]["limits"], "uint16");
  EXPECT_EQ(j["decoderStyle"]["keyCodes"], "char");
  EXPECT_EQ(j["decoderStyle"]["adType"], "int");
  // The start grid in ladder order: column 0 from the bottom up, then column 1.
  ASSERT_EQ(j["keys"].size(), 6U);
  EXPECT_EQ(j["keys"][0], nlohmann::json({{"row", 0}, {"column", 0}, {"name", "KeyPad_0"}}));
  EXPECT_EQ(j["keys"][3], nlohmann::json({{"row", 0}, {"column", 1}, {"name", "KeyPad_3"}}));
  // No control's name and no view state.
  for (const char* word : {"REF", "EF\"", "RB", "shown", "hex", "hidden", "overlaps", "Picture"}) {
    EXPECT_EQ(text.find(word), std::string::npos) << word << "\n" << text;
  }
}

TEST(DesignFile, TextThatIsNotUtf8IsSavedReplaced) {
  KbdCalcWI w;
  // The two bytes after "A" are not valid UTF-8, which the JSON writer cannot store as they are.
  Type(w, "KeyNameEF", "A\xff\xfe", KeyPosition(0, 0));
  const std::variant<Design, DesignError> loaded = LoadDesign(DesignText(CaptureDesign(w)));
  ASSERT_TRUE(std::holds_alternative<Design>(loaded));
  // Each invalid byte becomes the same three-byte sequence, so the save goes through and the name
  // loads back replaced instead of being refused.
  EXPECT_EQ(std::get<Design>(loaded).names[static_cast<std::size_t>(KeyPosition(0, 0))],
            "A\xef\xbf\xbd\xef\xbf\xbd");
}

// Version 1 files may list keys in any order, and names may be empty, very long, or placed on
// positions without a key.
TEST(DesignFile, Version1KeysInAnyOrderAndNamesOfEveryKind) {
  KbdCalcWI w;
  nlohmann::json j = nlohmann::json::parse(Version1Text(CaptureDesign(w)));
  // Reversing the list checks that each key is placed by its position, not by its index in the
  // list.
  std::reverse(j["keys"].begin(), j["keys"].end());
  j["keys"][0]["name"] = "";
  j["keys"][1]["name"] = std::string(10000, 'x');
  // Version 1 keeps names of positions without a key in hiddenNames. Position 0 has no key in the
  // start grid.
  j["hiddenNames"] = nlohmann::json::array({{{"position", 0}, {"name", "\xe2\x86\x90 Back"}}});
  const std::variant<Design, DesignError> loaded = LoadDesign(j.dump());
  ASSERT_TRUE(std::holds_alternative<Design>(loaded))
      << DescribeDesignError(std::get<DesignError>(loaded));
  const Design& d = std::get<Design>(loaded);
  // Reordering must neither lose nor duplicate keys: the start grid's 6 keys stay.
  EXPECT_EQ(d.keys.count(), 6U);
  // In the start grid, the last key in ladder order is at position 41 and the one before it at 49.
  EXPECT_EQ(d.names[41], "");  // the first of the reversed list, ladder order's last
  EXPECT_EQ(d.names[49], std::string(10000, 'x'));
  EXPECT_EQ(d.names[0], "\xe2\x86\x90 Back");
  // Position 1 has neither a key nor a hidden name, so it gets the default name.
  EXPECT_EQ(d.names[1], "KeyPad_XX");
}

// Version 2 also accepts keys in any order, keys outside the typed grid, and ladder arrays shorter
// than the full length.
TEST(DesignFile, Version2KeysInAnyOrderShortLaddersAndOwnOperators) {
  KbdCalcWI w;
  nlohmann::json j = nlohmann::json::parse(DesignText(CaptureDesign(w)));
  std::reverse(j["keys"].begin(), j["keys"].end());
  j["keys"][0]["name"] = "";
  // (7, 7) is outside the 3 x 2 start grid, yet it is accepted as a seventh key.
  j["keys"].push_back({{"row", 7}, {"column", 7}, {"name", "\xe2\x86\x90 Back"}});
  // One value fills hi[1] only. The rest of the high side and the whole low side load as empty
  // strings.
  j["ladder"]["columns"] = nlohmann::json::array({"10k"});
  j["ladder"]["rows"] = nlohmann::json::array();
  // "uint" maps back to the ConstantInt button. The key codes keep the start window's style.
  j["decoderStyle"]["limits"] = "uint";
  const std::variant<Design, DesignError> loaded = LoadDesign(j.dump());
  ASSERT_TRUE(std::holds_alternative<Design>(loaded))
      << DescribeDesignError(std::get<DesignError>(loaded));
  const Design& d = std::get<Design>(loaded);
  EXPECT_EQ(d.keys.count(), 7U);
  EXPECT_EQ(d.names[static_cast<std::size_t>(KeyPosition(2, 1))], "");
  EXPECT_EQ(d.names[static_cast<std::size_t>(KeyPosition(7, 7))], "\xe2\x86\x90 Back");
  EXPECT_EQ(d.hi[1], "10k");
  EXPECT_EQ(d.hi[2], "");
  EXPECT_EQ(d.lo[0], "");
  EXPECT_EQ(d.codeStyle.limits->button, "ConstantInt");
  EXPECT_EQ(d.codeStyle.keyCodes->button, "DefineRB1");
  // The file holds no operator, so the loader takes it from the constants style given for the
  // limits.
  EXPECT_EQ(d.lastAssignment, " = ");  // a style of constants was chosen last
}

// A text that is not a sound design: what it is, and the member at fault.
struct BadText {
  // Used only as the case's name through CaseName().
  const char* name;
  std::function<void(nlohmann::json&)> damage;  // applied to a sound design's JSON
  // The kind of refusal that LoadDesign must report for this damage.
  DesignError::Kind kind;
  // The dotted path of the member at fault, with array indices. It is empty when the text as a
  // whole is at fault.
  const char* member;
  // Matched as a substring, so only the telling part of the message is fixed by the test.
  const char* reason;  // a part of the reason
};

using Kind = DesignError::Kind;
using J = nlohmann::json;

// A sound design's text of each version, to damage.
J SoundText(int version) {
  KbdCalcWI w;
  const Design d = CaptureDesign(w);
  // Version 1 output keeps the view members, so damage aimed at them only makes sense on this
  // text.
  return J::parse(version == 1 ? Version1Text(d) : DesignText(d));
}

class DamagedDesign : public ::testing::TestWithParam<BadText> {};
// A separate class lets version 1 cases get their own instantiation, while sharing BadText and
// ExpectRefused.
class DamagedVersion1 : public DamagedDesign {};

// j is taken by value, so each case damages its own copy of the sound text.
void ExpectRefused(const BadText& c, J j) {
  c.damage(j);
  const std::variant<Design, DesignError> loaded = LoadDesign(j.dump());
  // On failure, the damaged text is printed to show what was fed in.
  ASSERT_TRUE(std::holds_alternative<DesignError>(loaded)) << j.dump();
  const DesignError& e = std::get<DesignError>(loaded);
  EXPECT_EQ(e.kind, c.kind);
  EXPECT_EQ(e.member, c.member);
  EXPECT_NE(e.reason.find(c.reason), std::string::npos) << e.reason;
  const std::string described = DescribeDesignError(e);
  // The described message quotes the member only when there is one. The "Array" case has none.
  if (!e.member.empty()) {
    EXPECT_NE(described.find("member \"" + e.member + "\""), std::string::npos) << described;
  }
}

TEST_P(DamagedDesign, IsRefusedNamingTheMember) {
  ExpectRefused(GetParam(), SoundText(2));
}

TEST_P(DamagedVersion1, IsRefusedNamingTheMember) {
  ExpectRefused(GetParam(), SoundText(1));
}

// Version 2 cases. NotDesign covers a wrong top-level shape or format. NewerVersion covers any
// integer version above 2, up to the largest unsigned 64-bit value. BadMember covers the rest.
// Version 1 members such as hex, position, goal button names and assignmentOperator must be
// refused in version 2.
INSTANTIATE_TEST_SUITE_P(
    Members, DamagedDesign,
    ::testing::Values(
        BadText{"Array", [](J& j) { j = J::array({1, 2}); }, Kind::NotDesign, "", "an array"},
        BadText{"OtherFormat", [](J& j) { j["format"] = "Some other program"; }, Kind::NotDesign,
                "format", "\"Some other program\", not \"Tavlin keypad design\""},
        BadText{"NewerVersion", [](J& j) { j["version"] = 3; }, Kind::NewerVersion, "version",
                "is 3, newer than this program reads (2)"},
        BadText{"HugeVersion", [](J& j) { j["version"] = 18446744073709551615ULL; },
                Kind::NewerVersion, "version", "newer"},
        BadText{"VersionZero", [](J& j) { j["version"] = 0; }, Kind::BadMember, "version",
                "from 1 to 2, not 0"},
        BadText{"VersionFraction", [](J& j) { j["version"] = 1.5; }, Kind::BadMember, "version",
                "not 1.5"},
        BadText{"MemberUnknown", [](J& j) { j["comment"] = "mine"; }, Kind::BadMember,
                "comment", "is not a member of a design file"},
        BadText{"Version1Member", [](J& j) { j["hex"] = false; }, Kind::BadMember, "hex",
                "is not a member"},
        BadText{"RowsNumber", [](J& j) { j["rows"] = 4; }, Kind::BadMember, "rows",
                "must be a string, not a number"},
        BadText{"ColumnsMissing", [](J& j) { j.erase("columns"); }, Kind::BadMember, "columns",
                "is missing"},
        BadText{"ConverterText", [](J& j) { j["converter"] = "10 bits"; }, Kind::BadMember,
                "converter", "must be an object, not a string"},
        BadText{"ConverterNoReference", [](J& j) { j["converter"].erase("reference"); },
                Kind::BadMember, "converter.reference", "is missing"},
        BadText{"ConverterBitsNumber", [](J& j) { j["converter"]["bits"] = 10; },
                Kind::BadMember, "converter.bits", "must be a string"},
        BadText{"SeriesRow", [](J& j) { j["series"] = 4; }, Kind::BadMember, "series",
                "must be a string, not a number"},
        BadText{"SeriesUnknown", [](J& j) { j["series"] = "E3"; }, Kind::BadMember, "series",
                "\"E96\" or \"E192\", not \"E3\""},
        BadText{"TemperatureNull", [](J& j) { j["temperatures"]["min"] = nullptr; },
                Kind::BadMember, "temperatures.min", "must be a string, not null"},
        BadText{"TemperatureExtra", [](J& j) { j["temperatures"]["mean"] = "25"; },
                Kind::BadMember, "temperatures.mean", "is not a member"},
        BadText{"LadderTopMissing", [](J& j) { j["ladder"].erase("top"); }, Kind::BadMember,
                "ladder.top", "is missing"},
        BadText{"LadderEightColumns",
                [](J& j) { j["ladder"]["columns"] = J::array({"1", "2", "3", "4", "5", "6", "7", "8"}); },
                Kind::BadMember, "ladder.columns", "at most 7 strings, not of 8"},
        BadText{"LadderRowNumber", [](J& j) { j["ladder"]["rows"][2] = 470; }, Kind::BadMember,
                "ladder.rows[2]", "must be a string"},
        BadText{"LadderRowsObject", [](J& j) { j["ladder"]["rows"] = J::object(); },
                Kind::BadMember, "ladder.rows", "not an object"},
        BadText{"KeyRow8", [](J& j) { j["keys"][2]["row"] = 8; }, Kind::BadMember,
                "keys[2].row", "from 0 to 7, not 8"},
        BadText{"KeyColumnNegative", [](J& j) { j["keys"][0]["column"] = -1; }, Kind::BadMember,
                "keys[0].column", "not -1"},
        BadText{"KeyTwice", [](J& j) { j["keys"][4] = j["keys"][1]; }, Kind::BadMember,
                "keys[4]", "lists the key in row 1, column 0 a second time"},
        BadText{"KeyPositionOfVersion1", [](J& j) { j["keys"][0]["position"] = 56; },
                Kind::BadMember, "keys[0].position", "is not a member"},
        BadText{"KeyNameMissing", [](J& j) { j["keys"][5].erase("name"); }, Kind::BadMember,
                "keys[5].name", "is missing"},
        BadText{"KeysNotArray", [](J& j) { j["keys"] = "all"; }, Kind::BadMember, "keys",
                "must be an array, not a string"},
        BadText{"TooManyKeys", [](J& j) { j["keys"] = J::array(); for (int k = 0; k < 65; ++k) j["keys"].push_back({{"row", k % 8}, {"column", k / 8 % 8}, {"name", "k"}}); },
                Kind::BadMember, "keys", "more than 64"},
        BadText{"GoalOfVersion1", [](J& j) { j["goal"] = "MinNumValRB"; }, Kind::BadMember,
                "goal", "\"minimum number of values\" or \"maximum key distinction\", not"},
        BadText{"LimitsButton", [](J& j) { j["decoderStyle"]["limits"] = "DefineRB"; },
                Kind::BadMember, "decoderStyle.limits", "\"uint8\" or \"uint16\", not \"DefineRB\""},
        BadText{"KeyCodesUint16", [](J& j) { j["decoderStyle"]["keyCodes"] = "uint16"; },
                Kind::BadMember, "decoderStyle.keyCodes", "\"char\" or \"uint8\", not \"uint16\""},
        BadText{"AssignmentOperatorKept", [](J& j) { j["decoderStyle"]["assignmentOperator"] = " "; },
                Kind::BadMember, "decoderStyle.assignmentOperator", "is not a member"},
        BadText{"ReturnTypeNumber", [](J& j) { j["decoderStyle"]["returnType"] = 8; },
                Kind::BadMember, "decoderStyle.returnType", "must be a string"}),
    CaseName());

// Version 1 cases cover the old vocabulary: series as a row number from 0 to 5, key positions from
// 0 to 63, control-named fields and resistors, code style buttons with an operator, and the shown
// view flags.
INSTANTIATE_TEST_SUITE_P(
    Members, DamagedVersion1,
    ::testing::Values(
        BadText{"OtherFormat", [](J& j) { j["format"] = "Some other program"; }, Kind::NotDesign,
                "format", "\"Some other program\", not \"Tavlin keypad design\""},
        BadText{"NoFormat", [](J& j) { j.erase("format"); }, Kind::NotDesign, "format",
                "is missing"},
        BadText{"FormatNumber", [](J& j) { j["format"] = 1; }, Kind::NotDesign, "format", "is 1"},
        BadText{"VersionZero", [](J& j) { j["version"] = 0; }, Kind::BadMember, "version",
                "from 1 to 2, not 0"},
        BadText{"VersionText", [](J& j) { j["version"] = "1"; }, Kind::BadMember, "version",
                "not \"1\""},
        BadText{"NoVersion", [](J& j) { j.erase("version"); }, Kind::BadMember, "version",
                "is missing"},
        BadText{"SeriesNine", [](J& j) { j["series"] = 9; }, Kind::BadMember, "series",
                "a whole number from 0 to 5, not 9"},
        BadText{"SeriesNegative", [](J& j) { j["series"] = -1; }, Kind::BadMember, "series",
                "not -1"},
        BadText{"SeriesFraction", [](J& j) { j["series"] = 4.5; }, Kind::BadMember, "series",
                "not 4.5"},
        BadText{"SeriesName", [](J& j) { j["series"] = "E96"; }, Kind::BadMember, "series",
                "not \"E96\""},
        BadText{"KeyPosition64", [](J& j) { j["keys"][2]["position"] = 64; }, Kind::BadMember,
                "keys[2].position", "from 0 to 63, not 64"},
        BadText{"KeyPositionNegative", [](J& j) { j["keys"][0]["position"] = -3; }, Kind::BadMember,
                "keys[0].position", "not -3"},
        BadText{"KeyTwice", [](J& j) { j["keys"][4]["position"] = j["keys"][1]["position"]; },
                Kind::BadMember, "keys[4].position", "a second time"},
        BadText{"KeyNameNumber", [](J& j) { j["keys"][1]["name"] = 7; }, Kind::BadMember,
                "keys[1].name", "must be a string, not a number"},
        BadText{"KeyNoName", [](J& j) { j["keys"][1].erase("name"); }, Kind::BadMember,
                "keys[1].name", "is missing"},
        BadText{"KeyOverlapsText", [](J& j) { j["keys"][5]["overlaps"] = "no"; }, Kind::BadMember,
                "keys[5].overlaps", "true or false, not a string"},
        BadText{"KeyExtraMember", [](J& j) { j["keys"][0]["colour"] = "red"; }, Kind::BadMember,
                "keys[0].colour", "is not a member"},
        BadText{"KeysObject", [](J& j) { j["keys"] = J::object(); }, Kind::BadMember, "keys",
                "must be an array, not an object"},
        BadText{"KeysNotObjects", [](J& j) { j["keys"][3] = 57; }, Kind::BadMember, "keys[3]",
                "must be an object"},
        BadText{"TooManyKeys",
                [](J& j) {
                  // 65 entries force position 0 to repeat. The expected error is about the count
                  // on keys itself, so the count is reported rather than the duplicate at
                  // keys[64].
                  j["keys"] = J::array();
                  for (int k = 0; k < 65; ++k)
                    j["keys"].push_back({{"position", k % 64}, {"name", "k"}, {"overlaps", false}});
                },
                Kind::BadMember, "keys", "more than 64"},
        BadText{"HiddenNameOnAKey",
                [](J& j) {
                  // Position 56 holds a key in the start grid, so a hidden name there clashes with
                  // it.
                  j["hiddenNames"] = J::array({{{"position", 56}, {"name", "X"}}});
                },
                Kind::BadMember, "hiddenNames[0].position", "holds a key"},
        BadText{"HiddenNameTwice",
                [](J& j) {
                  // The second entry for position 3 is the one reported, with its own index.
                  j["hiddenNames"] = J::array(
                      {{{"position", 3}, {"name", "X"}}, {{"position", 3}, {"name", "Y"}}});
                },
                Kind::BadMember, "hiddenNames[1].position", "a second time"},
        BadText{"FieldMissing", [](J& j) { j["fields"].erase("RTempCoEF"); }, Kind::BadMember,
                "fields.RTempCoEF", "is missing"},
        BadText{"FieldNull", [](J& j) { j["fields"]["NumRowEF"] = nullptr; }, Kind::BadMember,
                "fields.NumRowEF", "must be a string, not null"},
        BadText{"FieldNumber", [](J& j) { j["fields"]["ADResEF"] = 10; }, Kind::BadMember,
                "fields.ADResEF", "must be a string, not a number"},
        BadText{"FieldUnknown", [](J& j) { j["fields"]["Colour"] = "red"; }, Kind::BadMember,
                "fields.Colour", "is not a member"},
        BadText{"MemberUnknown", [](J& j) { j["comment"] = "mine"; }, Kind::BadMember, "comment",
                "is not a member of a design file"},
        BadText{"SevenHighSideValues", [](J& j) { j["resistors"]["HiSideREF"].erase(7); },
                Kind::BadMember, "resistors.HiSideREF", "an array of 8 strings, not of 7"},
        BadText{"LowSideValueNumber", [](J& j) { j["resistors"]["LoSideREF"][3] = 1000; },
                Kind::BadMember, "resistors.LoSideREF[3]", "must be a string"},
        BadText{"GoalOther", [](J& j) { j["goal"] = "Fastest"; }, Kind::BadMember, "goal",
                "\"MinNumValRB\" or \"MaxDistRB\", not \"Fastest\""},
        BadText{"HexText", [](J& j) { j["hex"] = "yes"; }, Kind::BadMember, "hex", "true or false"},
        BadText{"LimitsUnknown", [](J& j) { j["codeStyle"]["limits"] = "ConstantUint8RB9"; },
                Kind::BadMember, "codeStyle.limits", "\"ConstantUint8RB2\""},
        BadText{"KeyCodesOfTheOtherGroup", [](J& j) { j["codeStyle"]["keyCodes"] = "DefineRB"; },
                Kind::BadMember, "codeStyle.keyCodes", "not \"DefineRB\""},
        BadText{"AssignmentOther", [](J& j) { j["codeStyle"]["assignmentOperator"] = ":="; },
                Kind::BadMember, "codeStyle.assignmentOperator", "not \":=\""},
        BadText{"AssignmentOfNoGroup", [](J& j) { j["codeStyle"]["assignmentOperator"] = " = "; },
                Kind::BadMember, "codeStyle.assignmentOperator",
                "the operator of the limits' or the key codes'"},
        BadText{"TypeNotText", [](J& j) { j["codeStyle"]["adType"] = J::array(); }, Kind::BadMember,
                "codeStyle.adType", "not an array"},
        BadText{"ShownMissing", [](J& j) { j["shown"].erase("DisableKeyRedrawRow"); },
                Kind::BadMember, "shown.DisableKeyRedrawRow", "is missing"},
        BadText{"ShownFlagNumber", [](J& j) { j["shown"]["generateEnabled"] = 1; }, Kind::BadMember,
                "shown.generateEnabled", "true or false, not a number"},
        BadText{"ShownResultsNumber", [](J& j) { j["shown"]["results"] = 6; }, Kind::BadMember,
                "shown.results", "must be a string"}),
    CaseName());

// Texts that are not JSON at all, or JSON of extreme shapes.
struct RawText {
  // Used only as the case's name through CaseName().
  const char* name;
  std::string text;
  Kind kind;
};

class RawDesignText : public ::testing::TestWithParam<RawText> {};

// Each raw text must be refused with the expected kind and a non-empty description, without a
// crash or an exception.
TEST_P(RawDesignText, IsRefusedWithoutHarm) {
  const std::variant<Design, DesignError> loaded = LoadDesign(GetParam().text);
  ASSERT_TRUE(std::holds_alternative<DesignError>(loaded));
  EXPECT_EQ(std::get<DesignError>(loaded).kind, GetParam().kind);
  EXPECT_FALSE(DescribeDesignError(std::get<DesignError>(loaded)).empty());
}

// NulInside gives its length, 14, so the string keeps the NUL byte. DeepNesting is valid JSON
// 100000 levels deep, so it must parse and then be refused as an array. 1e999 overflows and counts
// as not JSON. So do two values in a row.
INSTANTIATE_TEST_SUITE_P(
    Texts, RawDesignText,
    ::testing::Values(
        RawText{"Empty", "", Kind::NotJson}, RawText{"Prose", "keypad with 12 keys", Kind::NotJson},
        RawText{"CCode", "#define KeyPad_0_LoLimit 0\n", Kind::NotJson},
        RawText{"Truncated", "{\"format\": \"Tavlin keypad design\", \"ver", Kind::NotJson},
        RawText{"NotUtf8", "{\"format\": \"\xff\xfe\"}", Kind::NotJson},
        RawText{"NulInside", std::string("{\"format\"\0: 1}", 14), Kind::NotJson},
        RawText{"NumberOverflow", "{\"format\": 1e999}", Kind::NotJson},
        RawText{"DeepNesting", std::string(100000, '[') + std::string(100000, ']'),
                Kind::NotDesign},
        RawText{"UnclosedNesting", std::string(100000, '{'), Kind::NotJson},
        RawText{"Number", "3", Kind::NotDesign},
        RawText{"String", "\"Tavlin keypad design\"", Kind::NotDesign},
        RawText{"Null", "null", Kind::NotDesign}, RawText{"TwoValues", "{} {}", Kind::NotJson}),
    CaseName());

TEST(DesignFile, NotJsonSaysWhere) {
  // In "{\"format\": oops}" the 'o' of oops is the 12th byte, which the message reports as the
  // error position.
  const auto loaded = LoadDesign("{\"format\": oops}");
  ASSERT_TRUE(std::holds_alternative<DesignError>(loaded));
  EXPECT_EQ(DescribeDesignError(std::get<DesignError>(loaded)),
            "it is not JSON (syntax error at byte 12)");
}

// Pressing Check changes the captured design through its shown part, but not its settings.
TEST(DesignFile, SettingsLeaveOutWhatTheWindowShowed) {
  KbdCalcWI w;
  ExampleConverter(w);
  const Design before = CaptureDesign(w);
  Press(w, "CheckPB");  // marks and a results line, no text changed
  const Design checked = CaptureDesign(w);
  EXPECT_NE(checked, before);
  EXPECT_TRUE(SameSettings(checked, before));
  // The view: the counts in hexadecimal, a name left on a position without a key.
  w.ui.click(w.ui.at("ADHexCB"));
  // (7, 7) has no key, so a name there is view state, like the hexadecimal display.
  Type(w, "KeyNameEF", "Spare", KeyPosition(7, 7));
  EXPECT_TRUE(SameSettings(CaptureDesign(w), before));
  // (0, 0) holds a key in the start grid, so its name is a setting and makes the designs differ.
  Type(w, "KeyNameEF", "Up", KeyPosition(0, 0));
  EXPECT_FALSE(SameSettings(CaptureDesign(w), before));
}

TEST(DesignFile, ResistorValuesAreHeldWhenAnyFieldHasMoreThanBlanks) {
  KbdCalcWI w;
  // A field holding only blanks counts as empty.
  EXPECT_FALSE(HoldsResistorValues(CaptureDesign(w)));  // one blank in each high-side field
  // A single typed value in any field is enough.
  Type(w, "LoSideREF", "1k", 6);
  EXPECT_TRUE(HoldsResistorValues(CaptureDesign(w)));
}

// ---- Files the program saved as version 1 ----

// A file in tests/data/designs and what its version 2 re-save must say of it.
struct Version1File {
  const char* name;
  const char* file;
  // Run on the version 2 re-save of the file, to pin down how each old member is translated.
  std::function<void(const nlohmann::json&)> expect;  // on the version 2 text
};

class SavedVersion1 : public ::testing::TestWithParam<Version1File> {};

TEST_P(SavedVersion1, OpensToTheDesignOfItsVersion2Resave) {
  // TAVLIN_TEST_DATA is the data folder given at build time.
  const std::string path = std::string(TAVLIN_TEST_DATA) + "/designs/" + GetParam().file;
  // Guards the fixture: a file that is not version 1 would silently test the wrong path.
  ASSERT_EQ(nlohmann::json::parse(ReadFile(path))["version"], 1) << path;
  // ReadDesignFile reports a failure as a ready message, not as a DesignError.
  const std::variant<Design, std::string> read = ReadDesignFile(path);
  ASSERT_TRUE(std::holds_alternative<Design>(read)) << std::get<std::string>(read);
  const Design& v1 = std::get<Design>(read);
  // Version 1 files keep the view, so the design must carry a shown part.
  ASSERT_TRUE(v1.shown.has_value());
  // Opened as today: the window shows what the file kept, and captures it again.
  KbdCalcWI old;
  ApplyDesign(old, v1);
  // Opening an old file and capturing it again must give back exactly what was read.
  EXPECT_EQ(CaptureDesign(old), v1);

  const std::string text = DesignText(v1);
  const std::variant<Design, DesignError> loaded = LoadDesign(text);
  ASSERT_TRUE(std::holds_alternative<Design>(loaded))
      << DescribeDesignError(std::get<DesignError>(loaded)) << "\n"
      << text;
  const Design& v2 = std::get<Design>(loaded);
  // The re-save keeps every setting and is itself stable when saved again.
  EXPECT_TRUE(SameSettings(v1, v2)) << text;
  EXPECT_EQ(DesignText(v2), text);
  GetParam().expect(nlohmann::json::parse(text));

  // Both open to the same design: Check and the decoder agree.
  KbdCalcWI resaved;
  ApplyDesign(resaved, v2);
  Press(old, "CheckPB");
  Press(resaved, "CheckPB");
  EXPECT_EQ(old.text("WarningsST"), resaved.text("WarningsST"));
  for (int k = 0; k < 64; ++k) EXPECT_EQ(old.picture(k), resaved.picture(k)) << "key " << k;
  EXPECT_EQ(old.GenCCode(), resaved.GenCCode());
}

using Json = nlohmann::json;

INSTANTIATE_TEST_SUITE_P(
    Files, SavedVersion1,
    ::testing::Values(Version1File{"FindOnTheStartGrid", "v1-find-start.tkd",
                                   [](const Json& j) {
                                     // The start grid's 6 keys. The top is no longer a blank, so
                                     // Find has written the values.
                                     EXPECT_EQ(j["keys"].size(), 6U);
                                     EXPECT_NE(j["ladder"]["top"], " ");
                                     EXPECT_EQ(j["goal"], "minimum number of values");
                                   }},
                      Version1File{"Best6x6E192", "v1-best-6x6-e192.tkd",
                                   [](const Json& j) {
                                     EXPECT_EQ(j["keys"].size(), 36U);
                                     EXPECT_EQ(j["series"], "E192");
                                     EXPECT_EQ(j["converter"]["bits"], "12");
                                     // Row 4 exists only in the 6 x 6 grid, and it has a value.
                                     EXPECT_NE(j["ladder"]["rows"][4], "");
                                   }},
                      Version1File{
                          "NamesTogglesRkmUint8", "v1-names-rkm-uint8.tkd",
                          [](const Json& j) {
                            // The values are kept in the notation they were written in.
                            EXPECT_EQ(j["ladder"]["top"], "10k");
                            EXPECT_EQ(j["ladder"]["columns"][0], "4k7");
                            EXPECT_EQ(j["ladder"]["rows"][1], "1k5");
                            EXPECT_EQ(j["decoderStyle"]["limits"], "uint8");
                            EXPECT_EQ(j["decoderStyle"]["keyCodes"], "uint8");
                            EXPECT_EQ(j["decoderStyle"]["adType"], "uint16_t");
                            EXPECT_EQ(j["decoderStyle"]["returnType"], "uint8_t");
                            const Json enter = {{"row", 0}, {"column", 0}, {"name", "Enter"}};
                            EXPECT_NE(std::find(j["keys"].begin(), j["keys"].end(), enter),
                                      j["keys"].end());
                            for (const Json& key : j["keys"]) {
                              // The removed key and the name left without a key must both be gone
                              // from the version 2 list.
                              EXPECT_FALSE(key["row"] == 3 && key["column"] == 2) << "removed";
                              EXPECT_NE(key["name"], "Hidden") << "a name without a key";
                            }
                          }},
                      Version1File{"HexStaleEnhanced", "v1-hex-stale-enhanced.tkd",
                                   [](const Json& j) {
                                     EXPECT_EQ(j["goal"], "maximum key distinction");
                                     // The stale value typed over the found one is saved as it
                                     // stands.
                                     EXPECT_EQ(j["ladder"]["rows"][2], "1.5k");
                                   }},
                      Version1File{"NineColumns", "v1-nine-columns.tkd",
                                   [](const Json& j) { EXPECT_EQ(j["columns"], "9"); }}),
    CaseName());

// ---- Files ----

class DesignFileIo : public ::testing::Test {
 protected:
  // An empty path would make every file below resolve relative to the working folder.
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  std::string file(const std::string& name) const { return scratch_.file(name); }
  // scratch_ is declared before dir_, so it is already built when dir_ binds to its path. Swapping
  // the two declarations would bind dir_ too early.
  TempDir scratch_{"designs"};
  const std::filesystem::path& dir_ = scratch_.path();
};

TEST_F(DesignFileIo, SavedFileOpensToTheSameDesign) {
  KbdCalcWI w;
  FoundWithMarks(w);
  const std::string path = file("keypad.tkd");
  // WriteDesignFile returns whether the save succeeded.
  ASSERT_TRUE(WriteDesignFile(path, CaptureDesign(w)));
  std::variant<Design, std::string> read = ReadDesignFile(path);
  ASSERT_TRUE(std::holds_alternative<Design>(read)) << std::get<std::string>(read);
  EXPECT_TRUE(SameSettings(std::get<Design>(read), CaptureDesign(w)));
  // The file holds exactly DesignText of the design, nothing added.
  EXPECT_EQ(ReadFile(path), DesignText(CaptureDesign(w)));
}

// A file that is no sound design: the message before and after the quoted path.
struct BadFile {
  const char* name;
  std::string content;
  // Text expected before the quoted path. It starts with "The file" or "The design", depending on
  // the kind of refusal.
  std::string before;
  std::string after;
};

class UnopenableFile : public DesignFileIo, public ::testing::WithParamInterface<BadFile> {};

TEST_P(UnopenableFile, MessageNamesTheFileAndTheMember) {
  const BadFile& c = GetParam();
  const std::string path = file("x.tkd");
  // The content is written as is, so a non-design file can be placed where a design is expected.
  WriteFile(path, c.content);
  const std::variant<Design, std::string> read = ReadDesignFile(path);
  ASSERT_TRUE(std::holds_alternative<std::string>(read));
  // The whole message must match, with the path in double quotes between the two parts.
  EXPECT_EQ(std::get<std::string>(read), c.before + "\"" + path + "\"" + c.after);
}

// NotJson and NotDesign texts are called "The file". Newer versions and bad members are called
// "The design". For a bare version 1 or version 2 header, the first missing member is fields or
// rows respectively.
INSTANTIATE_TEST_SUITE_P(
    Files, UnopenableFile,
    ::testing::Values(
        BadFile{"NotJson", "{\"format\": oops}", "The file ",
                " is not a design file: it is not JSON (syntax error at byte 12)."},
        BadFile{"OtherJson", "{\"name\": \"x\"}", "The file ",
                " is not a design file: member \"format\" is missing."},
        BadFile{"Newer", "{\"format\": \"Tavlin keypad design\", \"version\": 3}", "The design ",
                " was saved by a newer version of the program: member \"version\" is 3, newer "
                "than this program reads (2)."},
        BadFile{"BadMember", "{\"format\": \"Tavlin keypad design\", \"version\": 1}",
                "The design ", " could not be opened: member \"fields\" is missing."},
        BadFile{"BadMember2", "{\"format\": \"Tavlin keypad design\", \"version\": 2}",
                "The design ", " could not be opened: member \"rows\" is missing."}),
    CaseName());

TEST_F(DesignFileIo, MissingFileAndFolderAreRefused) {
  const auto missing = ReadDesignFile(file("none.tkd"));
  ASSERT_TRUE(std::holds_alternative<std::string>(missing));
  // The reason after the colon is the system's text for a missing file.
  EXPECT_EQ(std::get<std::string>(missing), "The design \"" + file("none.tkd") +
                                                "\" could not be opened: No such file or "
                                                "directory.");
  // A folder passed as the path is refused with its own reason.
  const auto folder = ReadDesignFile(dir_.string());
  ASSERT_TRUE(std::holds_alternative<std::string>(folder));
  EXPECT_NE(std::get<std::string>(folder).find("it is a folder"), std::string::npos);
}

TEST_F(DesignFileIo, FailedSaveLeavesTheTargetAlone) {
  KbdCalcWI w;
  // The parent folder does not exist and must not be created.
  EXPECT_FALSE(WriteDesignFile(file("missing/keypad.tkd"), CaptureDesign(w)));
  EXPECT_FALSE(std::filesystem::exists(file("missing")));
  // A folder in the way of the file.
  std::filesystem::create_directories(file("taken.tkd"));
  // A folder in the way makes the save fail and stays untouched.
  EXPECT_FALSE(WriteDesignFile(file("taken.tkd"), CaptureDesign(w)));
  EXPECT_TRUE(std::filesystem::is_directory(file("taken.tkd")));
  EXPECT_EQ(DesignSaveFailedMessage("a/b.tkd"), "The design could not be saved to \"a/b.tkd\".");
  // Nothing else was left behind in the folder.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace tavlin
