// Design files: a design saved from the window and opened again gives the same window, and a
// text that is not a sound design is refused with the member at fault, whatever it holds.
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
using testing::WindowDifferences;
using testing::WriteFile;

// Edits that leave a window in a state worth saving.
struct Scenario {
  const char* name;
  std::function<void(KbdCalcWI&)> edit;
};

// A 4 x 3 keypad on an 8-bit converter at 2.5 %: Find leaves keys marked as overlapping. Keys
// named by hand, a name left on a removed key, a key added above the typed rows (so the next
// rows edit keeps the grid), the E24 series with a tolerance typed over it, hexadecimal counts,
// a code style of every kind, and an inspected key.
void FoundWithMarks(KbdCalcWI& w) {
  ExampleConverter(w);
  Type(w, "NumRowEF", "4");
  Type(w, "NumColEF", "3");
  w.ui.setRow(w.ui.at("SeriesPU"), 2);
  Type(w, "RPercent", "2.5");
  Type(w, "KeyNameEF", "Enter", KeyPosition(1, 0));
  Type(w, "KeyNameEF", "Spare", KeyPosition(3, 2));
  RightClick(w, KeyPosition(3, 2));
  RightClick(w, KeyPosition(6, 0));
  Type(w, "KeyNameEF", "Fn \xc2\xb5 \"quoted\"", KeyPosition(6, 0));
  Press(w, "PushButton1");
  CodeGeneratorWI options(w);
  options.ui.setValue(options.ui.at("ConstantUint8RB2"), true);
  options.ui.setValue(options.ui.at("ConstantInt1"), true);
  options.ui.setValue(options.ui.at("DefineRB1"), true);  // the operator of #define is last
  options.ui.setText(options.ui.at("ADTypeCB"), "uint16_t");
  options.ui.setRow(options.ui.at("KeyCodeReturnTypeCB"), 5);
  w.ui.click(w.ui.at("ADHexCB"));
  Click(w, KeyPosition(2, 1));
}

// The same, then values that no longer belong to the inputs (grey), the enhanced goal, and
// 9 columns (red, refused by the input test).
void StaleAndRefused(KbdCalcWI& w) {
  FoundWithMarks(w);
  w.ui.setValue(w.ui.at("MaxDistRB"), true);
  Type(w, "LoSideREF", "1.5k", 2);
  Type(w, "NumColEF", "9");
}

class SavedDesign : public ::testing::TestWithParam<Scenario> {};

TEST_P(SavedDesign, OpensAsTheWindowShowedIt) {
  KbdCalcWI saved;
  GetParam().edit(saved);
  const Design design = CaptureDesign(saved);
  const std::string text = DesignText(design);

  std::variant<Design, DesignError> loaded = LoadDesign(text);
  ASSERT_TRUE(std::holds_alternative<Design>(loaded))
      << DescribeDesignError(std::get<DesignError>(loaded)) << "\n"
      << text;
  EXPECT_EQ(std::get<Design>(loaded), design);

  // Into a window just opened, and into one that holds another design and an inspected key.
  KbdCalcWI fresh;
  KbdCalcWI used;
  StaleAndRefused(used);
  Click(used, KeyPosition(0, 0));
  ApplyDesign(fresh, std::get<Design>(loaded));
  ApplyDesign(used, std::get<Design>(loaded));

  for (const std::string& d : WindowDifferences(saved, fresh, false)) ADD_FAILURE() << d;
  for (const std::string& d : WindowDifferences(fresh, used)) ADD_FAILURE() << d;
  // The inspection's traces are those of a window just opened.
  const KbdCalcWI start;
  for (const std::string& d : WindowDifferences(start, fresh)) {
    const std::string name = d.substr(0, d.find_first_of(".:("));
    if (testing::IsTransient(name)) ADD_FAILURE() << d;
  }
  EXPECT_EQ(CaptureDesign(fresh), design);
}

TEST_P(SavedDesign, OpenedWindowGoesOnAsTheSavedOne) {
  KbdCalcWI saved;
  GetParam().edit(saved);
  KbdCalcWI opened;
  ApplyDesign(opened, std::get<Design>(LoadDesign(DesignText(CaptureDesign(saved)))));

  // The same edits now do the same in both: the redraw flags, the names, the extent.
  for (KbdCalcWI* w : {&saved, &opened}) {
    Type(*w, "NumRowEF", "5");
    Type(*w, "NumColEF", "3");
    RightClick(*w, KeyPosition(7, 2));
    Type(*w, "NumRowEF", "2");
    Press(*w, "CheckPB");
  }
  for (const std::string& d : WindowDifferences(saved, opened, false)) ADD_FAILURE() << d;
  EXPECT_EQ(saved.GenCCode(), opened.GenCCode());
}

INSTANTIATE_TEST_SUITE_P(Designs, SavedDesign,
                         ::testing::Values(Scenario{"StartWindow", [](KbdCalcWI&) {}},
                                           Scenario{"FoundWithMarks", FoundWithMarks},
                                           Scenario{"StaleAndRefused", StaleAndRefused}),
                         CaseName());

TEST(DesignFile, ScenariosReachWhatTheyName) {
  KbdCalcWI w;
  FoundWithMarks(w);
  EXPECT_FALSE(testing::KeysShowing(w, Picture::KeySwitchHiLite).empty());
  EXPECT_TRUE(w.DisableKeyRedrawRow);
  EXPECT_TRUE(w.ui.at("GenCodePB").enabled);
  EXPECT_EQ(w.ConstantAssignmentOperator, " ");
  EXPECT_EQ(w.limitAssignment, " = ");
  const Design d = CaptureDesign(w);
  EXPECT_EQ(d.codeStyle.limits, "ConstantUint8RB2");
  EXPECT_EQ(d.codeStyle.keyCodes, "DefineRB1");
  EXPECT_EQ(d.names[static_cast<std::size_t>(KeyPosition(3, 2))], "Spare");
  EXPECT_FALSE(d.keys.test(static_cast<std::size_t>(KeyPosition(3, 2))));

  KbdCalcWI stale;
  StaleAndRefused(stale);
  const Design s = CaptureDesign(stale);
  EXPECT_FALSE(s.shown.resistorsCurrent);
  EXPECT_TRUE(s.shown.columnsRed);
  EXPECT_FALSE(stale.ui.at("PushButton1").enabled);
  EXPECT_TRUE(s.enhanced);
}

TEST(DesignFile, TextNamesFormatVersionAndMembers) {
  KbdCalcWI w;
  const nlohmann::json j = nlohmann::json::parse(DesignText(CaptureDesign(w)));
  EXPECT_EQ(j["format"], "Tavlin keypad design");
  EXPECT_EQ(j["version"], 1);
  EXPECT_EQ(j["fields"]["NumRowEF"], "3");
  EXPECT_EQ(j["resistors"]["HiSideREF"][0], " ");
  EXPECT_EQ(j["series"], 4);
  EXPECT_EQ(j["goal"], "MinNumValRB");
  // The start grid in ladder order: column 0 from the bottom up, then column 1.
  ASSERT_EQ(j["keys"].size(), 6U);
  EXPECT_EQ(j["keys"][0]["position"], 56);
  EXPECT_EQ(j["keys"][0]["name"], "KeyPad_0");
  EXPECT_EQ(j["keys"][3]["position"], 57);
  EXPECT_EQ(j["hiddenNames"].size(), 0U);
  EXPECT_EQ(j["codeStyle"]["adType"], "int");
  EXPECT_EQ(j["codeStyle"]["limits"], "DefineRB");
}

TEST(DesignFile, TextThatIsNotUtf8IsSavedReplaced) {
  KbdCalcWI w;
  Type(w, "KeyNameEF", "A\xff\xfe", KeyPosition(0, 0));
  const std::variant<Design, DesignError> loaded = LoadDesign(DesignText(CaptureDesign(w)));
  ASSERT_TRUE(std::holds_alternative<Design>(loaded));
  EXPECT_EQ(std::get<Design>(loaded).names[static_cast<std::size_t>(KeyPosition(0, 0))],
            "A\xef\xbf\xbd\xef\xbf\xbd");
}

TEST(DesignFile, KeysInAnyOrderAndNamesOfEveryKind) {
  KbdCalcWI w;
  nlohmann::json j = nlohmann::json::parse(DesignText(CaptureDesign(w)));
  std::reverse(j["keys"].begin(), j["keys"].end());
  j["keys"][0]["name"] = "";
  j["keys"][1]["name"] = std::string(10000, 'x');
  j["hiddenNames"] = nlohmann::json::array({{{"position", 0}, {"name", "\xe2\x86\x90 Back"}}});
  const std::variant<Design, DesignError> loaded = LoadDesign(j.dump());
  ASSERT_TRUE(std::holds_alternative<Design>(loaded))
      << DescribeDesignError(std::get<DesignError>(loaded));
  const Design& d = std::get<Design>(loaded);
  EXPECT_EQ(d.keys.count(), 6U);
  EXPECT_EQ(d.names[41], "");  // the first of the reversed list, ladder order's last
  EXPECT_EQ(d.names[49], std::string(10000, 'x'));
  EXPECT_EQ(d.names[0], "\xe2\x86\x90 Back");
  EXPECT_EQ(d.names[1], "KeyPad_XX");
}

// A text that is not a sound design: what it is, and the member at fault.
struct BadText {
  const char* name;
  std::function<void(nlohmann::json&)> damage;  // applied to a sound design's JSON
  DesignError::Kind kind;
  const char* member;
  const char* reason;  // a part of the reason
};

using Kind = DesignError::Kind;
using J = nlohmann::json;

class DamagedDesign : public ::testing::TestWithParam<BadText> {};

TEST_P(DamagedDesign, IsRefusedNamingTheMember) {
  const BadText& c = GetParam();
  KbdCalcWI w;
  J j = J::parse(DesignText(CaptureDesign(w)));
  c.damage(j);
  const std::variant<Design, DesignError> loaded = LoadDesign(j.dump());
  ASSERT_TRUE(std::holds_alternative<DesignError>(loaded)) << j.dump();
  const DesignError& e = std::get<DesignError>(loaded);
  EXPECT_EQ(e.kind, c.kind);
  EXPECT_EQ(e.member, c.member);
  EXPECT_NE(e.reason.find(c.reason), std::string::npos) << e.reason;
  const std::string described = DescribeDesignError(e);
  if (!e.member.empty()) {
    EXPECT_NE(described.find("member \"" + e.member + "\""), std::string::npos) << described;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Members, DamagedDesign,
    ::testing::Values(
        BadText{"Array", [](J& j) { j = J::array({1, 2}); }, Kind::NotDesign, "", "an array"},
        BadText{"OtherFormat", [](J& j) { j["format"] = "Some other program"; }, Kind::NotDesign,
                "format", "\"Some other program\", not \"Tavlin keypad design\""},
        BadText{"NoFormat", [](J& j) { j.erase("format"); }, Kind::NotDesign, "format",
                "is missing"},
        BadText{"FormatNumber", [](J& j) { j["format"] = 1; }, Kind::NotDesign, "format",
                "is 1"},
        BadText{"NewerVersion", [](J& j) { j["version"] = 2; }, Kind::NewerVersion, "version",
                "is 2, newer than this program reads (1)"},
        BadText{"HugeVersion", [](J& j) { j["version"] = 18446744073709551615ULL; },
                Kind::NewerVersion, "version", "newer"},
        BadText{"VersionZero", [](J& j) { j["version"] = 0; }, Kind::BadMember, "version",
                "from 1 to 1, not 0"},
        BadText{"VersionText", [](J& j) { j["version"] = "1"; }, Kind::BadMember, "version",
                "not \"1\""},
        BadText{"VersionFraction", [](J& j) { j["version"] = 1.5; }, Kind::BadMember, "version",
                "not 1.5"},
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
        BadText{"KeyPositionNegative", [](J& j) { j["keys"][0]["position"] = -3; },
                Kind::BadMember, "keys[0].position", "not -3"},
        BadText{"KeyTwice", [](J& j) { j["keys"][4]["position"] = j["keys"][1]["position"]; },
                Kind::BadMember, "keys[4].position", "a second time"},
        BadText{"KeyNameNumber", [](J& j) { j["keys"][1]["name"] = 7; }, Kind::BadMember,
                "keys[1].name", "must be a string, not a number"},
        BadText{"KeyNoName", [](J& j) { j["keys"][1].erase("name"); }, Kind::BadMember,
                "keys[1].name", "is missing"},
        BadText{"KeyOverlapsText", [](J& j) { j["keys"][5]["overlaps"] = "no"; },
                Kind::BadMember, "keys[5].overlaps", "true or false, not a string"},
        BadText{"KeyExtraMember", [](J& j) { j["keys"][0]["colour"] = "red"; }, Kind::BadMember,
                "keys[0].colour", "is not a member"},
        BadText{"KeysObject", [](J& j) { j["keys"] = J::object(); }, Kind::BadMember, "keys",
                "must be an array, not an object"},
        BadText{"KeysNotObjects", [](J& j) { j["keys"][3] = 57; }, Kind::BadMember, "keys[3]",
                "must be an object"},
        BadText{"TooManyKeys", [](J& j) { j["keys"] = J::array(); for (int k = 0; k < 65; ++k) j["keys"].push_back({{"position", k % 64}, {"name", "k"}, {"overlaps", false}}); },
                Kind::BadMember, "keys", "more than 64"},
        BadText{"HiddenNameOnAKey",
                [](J& j) { j["hiddenNames"] = J::array({{{"position", 56}, {"name", "X"}}}); },
                Kind::BadMember, "hiddenNames[0].position", "holds a key"},
        BadText{"HiddenNameTwice",
                [](J& j) {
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
        BadText{"MemberUnknown", [](J& j) { j["comment"] = "mine"; }, Kind::BadMember,
                "comment", "is not a member of a design file"},
        BadText{"SevenHighSideValues", [](J& j) { j["resistors"]["HiSideREF"].erase(7); },
                Kind::BadMember, "resistors.HiSideREF", "an array of 8 strings, not of 7"},
        BadText{"LowSideValueNumber", [](J& j) { j["resistors"]["LoSideREF"][3] = 1000; },
                Kind::BadMember, "resistors.LoSideREF[3]", "must be a string"},
        BadText{"GoalOther", [](J& j) { j["goal"] = "Fastest"; }, Kind::BadMember, "goal",
                "\"MinNumValRB\" or \"MaxDistRB\", not \"Fastest\""},
        BadText{"HexText", [](J& j) { j["hex"] = "yes"; }, Kind::BadMember, "hex",
                "true or false"},
        BadText{"LimitsUnknown", [](J& j) { j["codeStyle"]["limits"] = "ConstantUint8RB9"; },
                Kind::BadMember, "codeStyle.limits", "\"ConstantUint8RB2\""},
        BadText{"KeyCodesOfTheOtherGroup", [](J& j) { j["codeStyle"]["keyCodes"] = "DefineRB"; },
                Kind::BadMember, "codeStyle.keyCodes", "not \"DefineRB\""},
        BadText{"AssignmentOther", [](J& j) { j["codeStyle"]["assignmentOperator"] = ":="; },
                Kind::BadMember, "codeStyle.assignmentOperator", "not \":=\""},
        BadText{"AssignmentOfNoGroup",
                [](J& j) { j["codeStyle"]["assignmentOperator"] = " = "; }, Kind::BadMember,
                "codeStyle.assignmentOperator", "the operator of the limits' or the key codes'"},
        BadText{"TypeNotText", [](J& j) { j["codeStyle"]["adType"] = J::array(); },
                Kind::BadMember, "codeStyle.adType", "not an array"},
        BadText{"ShownMissing", [](J& j) { j["shown"].erase("DisableKeyRedrawRow"); },
                Kind::BadMember, "shown.DisableKeyRedrawRow", "is missing"},
        BadText{"ShownFlagNumber", [](J& j) { j["shown"]["generateEnabled"] = 1; },
                Kind::BadMember, "shown.generateEnabled", "true or false, not a number"},
        BadText{"ShownResultsNumber", [](J& j) { j["shown"]["results"] = 6; }, Kind::BadMember,
                "shown.results", "must be a string"}),
    CaseName());

// Texts that are not JSON at all, or JSON of extreme shapes.
struct RawText {
  const char* name;
  std::string text;
  Kind kind;
};

class RawDesignText : public ::testing::TestWithParam<RawText> {};

TEST_P(RawDesignText, IsRefusedWithoutHarm) {
  const std::variant<Design, DesignError> loaded = LoadDesign(GetParam().text);
  ASSERT_TRUE(std::holds_alternative<DesignError>(loaded));
  EXPECT_EQ(std::get<DesignError>(loaded).kind, GetParam().kind);
  EXPECT_FALSE(DescribeDesignError(std::get<DesignError>(loaded)).empty());
}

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
  const auto loaded = LoadDesign("{\"format\": oops}");
  ASSERT_TRUE(std::holds_alternative<DesignError>(loaded));
  EXPECT_EQ(DescribeDesignError(std::get<DesignError>(loaded)),
            "it is not JSON (syntax error at byte 12)");
}

TEST(DesignFile, SettingsLeaveOutWhatTheWindowShowed) {
  KbdCalcWI w;
  ExampleConverter(w);
  const Design before = CaptureDesign(w);
  Press(w, "CheckPB");  // marks and a results line, no text changed
  const Design checked = CaptureDesign(w);
  EXPECT_NE(checked, before);
  EXPECT_TRUE(SameSettings(checked, before));
  Type(w, "KeyNameEF", "Up", KeyPosition(0, 0));
  EXPECT_FALSE(SameSettings(CaptureDesign(w), before));
}

TEST(DesignFile, ResistorValuesAreHeldWhenAnyFieldHasMoreThanBlanks) {
  KbdCalcWI w;
  EXPECT_FALSE(HoldsResistorValues(CaptureDesign(w)));  // one blank in each high-side field
  Type(w, "LoSideREF", "1k", 6);
  EXPECT_TRUE(HoldsResistorValues(CaptureDesign(w)));
}

// ---- Files ----

class DesignFileIo : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  std::string file(const std::string& name) const { return scratch_.file(name); }
  TempDir scratch_{"designs"};
  const std::filesystem::path& dir_ = scratch_.path();
};

TEST_F(DesignFileIo, SavedFileOpensToTheSameDesign) {
  KbdCalcWI w;
  FoundWithMarks(w);
  const std::string path = file("keypad.tkd");
  ASSERT_TRUE(WriteDesignFile(path, CaptureDesign(w)));
  std::variant<Design, std::string> read = ReadDesignFile(path);
  ASSERT_TRUE(std::holds_alternative<Design>(read)) << std::get<std::string>(read);
  EXPECT_EQ(std::get<Design>(read), CaptureDesign(w));
  EXPECT_EQ(ReadFile(path), DesignText(CaptureDesign(w)));
}

// A file that is no sound design: the message before and after the quoted path.
struct BadFile {
  const char* name;
  std::string content;
  std::string before;
  std::string after;
};

class UnopenableFile : public DesignFileIo, public ::testing::WithParamInterface<BadFile> {};

TEST_P(UnopenableFile, MessageNamesTheFileAndTheMember) {
  const BadFile& c = GetParam();
  const std::string path = file("x.tkd");
  WriteFile(path, c.content);
  const std::variant<Design, std::string> read = ReadDesignFile(path);
  ASSERT_TRUE(std::holds_alternative<std::string>(read));
  EXPECT_EQ(std::get<std::string>(read), c.before + "\"" + path + "\"" + c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnopenableFile,
    ::testing::Values(
        BadFile{"NotJson", "{\"format\": oops}", "The file ",
                " is not a design file: it is not JSON (syntax error at byte 12)."},
        BadFile{"OtherJson", "{\"name\": \"x\"}", "The file ",
                " is not a design file: member \"format\" is missing."},
        BadFile{"Newer", "{\"format\": \"Tavlin keypad design\", \"version\": 3}", "The design ",
                " was saved by a newer version of the program: member \"version\" is 3, newer "
                "than this program reads (1)."},
        BadFile{"BadMember", "{\"format\": \"Tavlin keypad design\", \"version\": 1}",
                "The design ", " could not be opened: member \"fields\" is missing."}),
    CaseName());

TEST_F(DesignFileIo, MissingFileAndFolderAreRefused) {
  const auto missing = ReadDesignFile(file("none.tkd"));
  ASSERT_TRUE(std::holds_alternative<std::string>(missing));
  EXPECT_EQ(std::get<std::string>(missing), "The design \"" + file("none.tkd") +
                                                "\" could not be opened: No such file or "
                                                "directory.");
  const auto folder = ReadDesignFile(dir_.string());
  ASSERT_TRUE(std::holds_alternative<std::string>(folder));
  EXPECT_NE(std::get<std::string>(folder).find("it is a folder"), std::string::npos);
}

TEST_F(DesignFileIo, FailedSaveLeavesTheTargetAlone) {
  KbdCalcWI w;
  EXPECT_FALSE(WriteDesignFile(file("missing/keypad.tkd"), CaptureDesign(w)));
  EXPECT_FALSE(std::filesystem::exists(file("missing")));
  // A folder in the way of the file.
  std::filesystem::create_directories(file("taken.tkd"));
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
