// Tests of the code-style check and of its warnings in the export command.
#include "codegen/stylecheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "codegen_helpers.h"
#include "design/codegeneratorwi.h"
#include "design/kbdcalcwi.h"
#include "support/files.h"

namespace tavlin {
namespace {

namespace fs = std::filesystem;
using codegen_test::CaseName;
using codegen_test::WorkedExample;
using tavlin::testing::TempDir;
using Kind = StyleProblemKind;

// The declaration prefixes a style can give the A/D limit constants. The expected problems below
// show CheckCodeStyle reading a type out of some of them: kUint8 gives "uint8", kUint16 "uint16"
// and kUint "unsigned int". With kDefine in the first field, no limit is ever reported too small.
constexpr const char* kDefine = "  #define";
constexpr const char* kUint = "  const unsigned int";
constexpr const char* kUint8 = "  static const uint8";
constexpr const char* kUint16 = "  static const uint16";
constexpr const char* kChar = "  static const char";

// One input to CheckCodeStyle and the problems it must return. The style's fields are, in order:
// the limit constants' declaration, a second declaration, the data type from A/D and the key code
// return type.
struct CheckCase {
  const char* name;
  CodeStyleTexts style;
  // The largest limit, which the limit constants' type must hold. For example, 335 does not fit
  // uint8, whose largest sure value is 255.
  std::int64_t largestLimit;
  // The converter's resolution. The A/D type must hold every reading up to 2^bits - 1, so 10 bits
  // means 1023 and 16 bits means 65535.
  std::int64_t bits;
  // EXPECT_EQ compares whole vectors, so the count, the order and any repeated entries all have to
  // match.
  std::vector<std::pair<Kind, std::string>> expected;  // kind and type of each problem, in order
};

// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

// The cases are parameters of an empty fixture, one test per CheckCase.
class StyleCheck : public ::testing::TestWithParam<CheckCase> {};

// Only kind and type are compared here. The exact message texts are checked by StyleMessages.
TEST_P(StyleCheck, FindsExactlyTheProblems) {
  const CheckCase& c = GetParam();
  std::vector<std::pair<Kind, std::string>> found;
  // The whole list comes from a single call, so a problem reported twice shows up twice in
  // `found`.
  for (const StyleProblem& p : CheckCodeStyle(c.style, c.largestLimit, c.bits)) {
    found.emplace_back(p.kind, p.type);
    // Every problem, whatever its kind, has to name a fix on one line. The message is printed on
    // failure to show which one broke the rule.
    EXPECT_NE(p.message.find("Fix: "), std::string::npos) << p.message;
    EXPECT_EQ(p.message.find('\n'), std::string::npos) << p.message;
  }
  // A missing, extra or reordered problem fails here, as does one with the right kind but the
  // wrong type text.
  EXPECT_EQ(found, c.expected);
}

// Worked example for HugeResolution: 1000 bits is clamped to 63, and unsigned long long is at
// least 64 bits wide, so it holds 2^63 - 1. The limit of 0 needs nothing larger, so no problem is
// expected.
INSTANTIATE_TEST_SUITE_P(
    Styles, StyleCheck,
    ::testing::Values(
        // The window's start style fits any converter up to 15 bits.
        CheckCase{"DefineIntChar", {kDefine, kDefine, "int", "char"}, 1023, 10, {}},
        CheckCase{"DefineInt15Bits", {kDefine, kDefine, "int", "char"}, 32767, 15, {}},
        // int is only sure to reach 32767: 16 bits need an unsigned type.
        CheckCase{"DefineInt16Bits",
                  {kDefine, kDefine, "int", "char"},
                  65535,
                  16,
                  {{Kind::TooSmall, "int"}}},
        CheckCase{"UnsignedInt16Bits", {kDefine, kDefine, "unsigned int", "char"}, 65535, 16, {}},
        CheckCase{"UnsignedInt17Bits",
                  {kDefine, kDefine, "unsigned int", "char"},
                  131071,
                  17,
                  {{Kind::TooSmall, "unsigned int"}}},
        // The A/D value must hold every reading, not only the largest limit.
        CheckCase{"UnsignedCharBelowTheConverter",
                  {kDefine, kDefine, "unsigned char", "char"},
                  200,
                  10,
                  {{Kind::TooSmall, "unsigned char"}}},
        CheckCase{"UnsignedChar8Bits", {kDefine, kDefine, "unsigned char", "char"}, 255, 8, {}},
        CheckCase{
            "Char8Bits", {kDefine, kDefine, "char", "char"}, 255, 8, {{Kind::TooSmall, "char"}}},
        // uint8 limits: fine on 8 bits, too small for a 10-bit design; the name needs a typedef.
        CheckCase{"Uint8Limits8Bits",
                  {kUint8, kDefine, "unsigned char", "char"},
                  255,
                  8,
                  {{Kind::NeedsTypedef, "uint8"}}},
        CheckCase{"Uint8Limits10Bits",
                  {kUint8, kDefine, "unsigned int", "char"},
                  335,
                  10,
                  {{Kind::TooSmall, "uint8"}, {Kind::NeedsTypedef, "uint8"}}},
        // Each name needing a typedef is reported once.
        CheckCase{"Uint8Everywhere",
                  {kUint8, kUint8, "uint8", "uint8"},
                  255,
                  8,
                  {{Kind::NeedsTypedef, "uint8"}}},
        CheckCase{"Uint16AndUint24",
                  {kUint16, kUint8, "uint16", "uint24"},
                  4000,
                  12,
                  {{Kind::NeedsTypedef, "uint16"},
                   {Kind::NeedsTypedef, "uint8"},
                   {Kind::NeedsTypedef, "uint24"}}},
        CheckCase{"Uint16Limits17Bits",
                  {kUint16, kDefine, "uint24", "char"},
                  131071,
                  17,
                  {{Kind::TooSmall, "uint16"},
                   {Kind::NeedsTypedef, "uint16"},
                   {Kind::NeedsTypedef, "uint24"}}},
        CheckCase{"ConstUnsignedIntStaticConstChar",
                  {kUint, kChar, "unsigned int", "unsigned char"},
                  65535,
                  16,
                  {}},
        CheckCase{"ConstUnsignedInt17Bits",
                  {kUint, kChar, "unsigned long", "char"},
                  131071,
                  17,
                  {{Kind::TooSmall, "unsigned int"}}},
        // Word order, qualifiers and extra blanks as C allows them.
        CheckCase{"IntegerWordsInAnyOrder",
                  {kDefine, kDefine, "  int   unsigned long ", "const signed char"},
                  1000000,
                  20,
                  {}},
        CheckCase{"StdintNeedsTheHeader",
                  {kDefine, kDefine, "uint16_t", "uint8_t"},
                  1023,
                  10,
                  {{Kind::NeedsHeader, "uint16_t"}, {Kind::NeedsHeader, "uint8_t"}}},
        CheckCase{"StdintTooSmall",
                  {kDefine, kDefine, "int16_t", "int8_t"},
                  65535,
                  16,
                  {{Kind::TooSmall, "int16_t"},
                   {Kind::NeedsHeader, "int16_t"},
                   {Kind::NeedsHeader, "int8_t"}}},
        // Types C does not know, and texts that are no type at all.
        CheckCase{"OwnTypedefName",
                  {kDefine, kDefine, "adc_t", "key_t"},
                  1023,
                  10,
                  {{Kind::NotAType, "adc_t"}, {Kind::NotAType, "key_t"}}},
        CheckCase{"EmptyTypes",
                  {kDefine, kDefine, "", "   "},
                  1023,
                  10,
                  {{Kind::NotAType, ""}, {Kind::NotAType, ""}}},
        CheckCase{"WordsThatAreNoType",
                  {kDefine, kDefine, "unsigned banana", "long short"},
                  1023,
                  10,
                  {{Kind::NotAType, "unsigned banana"}, {Kind::NotAType, "long short"}}},
        CheckCase{"PointerAndStorageClass",
                  {kDefine, kDefine, "int*", "static char"},
                  1023,
                  10,
                  {{Kind::NotAType, "int*"}, {Kind::NotAType, "static char"}}},
        // Resolutions outside 0..63 are clamped like the key window model does.
        CheckCase{"HugeResolution", {kDefine, kDefine, "unsigned long long", "char"}, 0, 1000, {}},
        CheckCase{"NegativeResolutionAndLimit",
                  {kUint8, kDefine, "char", "char"},
                  -5,
                  -3,
                  {{Kind::NeedsTypedef, "uint8"}}}),
    CaseName());

// The messages say what is wrong and name the fix, byte for byte.
struct MessageCase {
  // Each message case pairs one style with the exact texts it must produce.
  const char* name;
  CodeStyleTexts style;
  std::int64_t largestLimit;
  std::int64_t bits;
  // The full texts in the order CheckCodeStyle returns them, compared byte for byte.
  std::vector<std::string> messages;
};

// Prints the case's name in failure output, like the CheckCase overload.
void PrintTo(const MessageCase& c, std::ostream* os) {
  *os << c.name;
}

// An empty fixture that takes a MessageCase as its parameter.
class StyleMessages : public ::testing::TestWithParam<MessageCase> {};

// Only the messages are kept, but an extra or missing problem still fails the comparison, because
// the vector's length is compared as well.
TEST_P(StyleMessages, SayWhatIsWrongAndTheFix) {
  const MessageCase& c = GetParam();
  std::vector<std::string> messages;
  for (const StyleProblem& p : CheckCodeStyle(c.style, c.largestLimit, c.bits)) {
    messages.push_back(p.message);
  }
  // Quotes, spacing and final full stops all have to match exactly.
  EXPECT_EQ(messages, c.messages);
}

// Worked example for the first case: uint8 is sure to hold only 255 but the largest limit is 335,
// so the limits are too small. uint8 needs a typedef. The A/D type char reaches only 127, while 10
// bits read up to 1023.
INSTANTIATE_TEST_SUITE_P(
    Styles, StyleMessages,
    ::testing::Values(
        MessageCase{
            "Uint8LimitsAndCharValue",
            {kUint8, kDefine, "char", "char"},
            335,
            10,
            {"The A/D limit constants are declared \"uint8\", which is only sure to hold values "
             "up to 255, but the largest limit is 335. Fix: choose \"Use static const uint16... "
             "for constants\" or \"Use #define... for constants\" under Constant options for AD "
             "values.",
             "\"uint8\" is no standard C type. Fix: declare it before DecodeKeys, for example "
             "\"typedef unsigned char uint8;\".",
             "The data type from A/D is \"char\", which is only sure to hold values up to 127, "
             "but a 10 bit converter reads up to 1023. Fix: choose unsigned int as the data type "
             "from A/D."}},
        MessageCase{"LimitsBeyond16Bits",
                    {kUint, kDefine, "unsigned long", "char"},
                    100000,
                    17,
                    {"The A/D limit constants are declared \"unsigned int\", which is only sure "
                     "to hold values up to 65535, but the largest limit is 100000. Fix: choose "
                     "\"Use #define... for constants\" under Constant options for AD values."}},
        MessageCase{"Uint24NeedsATypedef",
                    {kDefine, kDefine, "int", "uint24"},
                    1023,
                    10,
                    {"\"uint24\" is no standard C type. Fix: declare it before DecodeKeys, for "
                     "example \"typedef unsigned long uint24;\"."}},
        MessageCase{"StdintHeader",
                    {kDefine, kDefine, "uint16_t", "char"},
                    1023,
                    10,
                    {"\"uint16_t\" is declared in <stdint.h>. Fix: put \"#include <stdint.h>\" "
                     "before DecodeKeys."}},
        MessageCase{"UnknownAndEmpty",
                    {kDefine, kDefine, "adc_t", ""},
                    4095,
                    12,
                    {"The data type from A/D is \"adc_t\", which C does not know. Fix: declare it "
                     "with a typedef before DecodeKeys, or choose unsigned int as the data type "
                     "from A/D.",
                     "The key code return type is empty, so the file is not valid C. Fix: choose "
                     "char or unsigned char as the key code return type."}},
        MessageCase{"NoType",
                    {kDefine, kDefine, "unsigned  banana", "char"},
                    100,
                    8,
                    {"The data type from A/D is \"unsigned banana\", which is no C type, so the "
                     "file is not valid C. Fix: choose unsigned char as the data type from A/D."}}),
    CaseName());

// ---- The window's style, and the warnings of Generate Code ----

// Records the save dialog and the message boxes in the order they come.
class RecordingExportUi : public ExportUi {
 public:
  // What the save dialog returns. The tests set it to a path inside the scratch directory so that
  // the export writes a real file.
  std::optional<std::string> answer;
  // Both dialogs and message boxes go into one list, each with its own prefix, so the tests can
  // check their relative order.
  std::vector<std::string> events;

  // Records the prompt before answering, so a dialog shows up even when `answer` is empty.
  std::optional<std::string> askSavePath(std::string_view prompt) override {
    events.push_back("save dialog: " + std::string(prompt));
    return answer;
  }
  // Every message box is recorded with the full text it received.
  void showMessage(std::string_view text) override {
    events.push_back("message: " + std::string(text));
  }
};

// The check has to see the style chosen in the options window, together with the design's own
// limits and converter resolution, not fixed values.
TEST(CodeStyleProblems, TakesTheWindowsStyleLimitsAndResolution) {
  KbdCalcWI w;
  WorkedExample(w);
  ASSERT_TRUE(w.GenCCode().has_value());
  // The worked example's default style raises no problem.
  EXPECT_TRUE(w.CodeStyleProblems().empty());

  // Changes made through this options window change w's style. The second GenCCode then runs with
  // uint8 limits and an unsigned char A/D type.
  CodeGeneratorWI options(w);
  options.ui.setValue(options.ui.at("ConstantUint8RB"), true);
  options.ui.setText(options.ui.at("ADTypeCB"), "unsigned char");
  ASSERT_TRUE(w.GenCCode().has_value());
  // KeyPad_1 reaches 335, the converter 1023.
  const std::vector<StyleProblem> problems = w.CodeStyleProblems();
  // Three problems are expected: uint8 limits cannot hold 335, uint8 needs a typedef, and unsigned
  // char cannot hold the converter's 1023.
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_NE(problems[0].message.find("the largest limit is 335."), std::string::npos);
  EXPECT_EQ(problems[1].kind, Kind::NeedsTypedef);
  EXPECT_NE(problems[2].message.find("a 10 bit converter reads up to 1023."), std::string::npos);
}

// Each test gets a fresh scratch directory, a recording UI and the worked example.
class StyleWarnings : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty path would mean the temporary directory was not made, and the saved files would end
    // up somewhere else.
    ASSERT_FALSE(dir.empty());
    // The recorder is attached before the example is built, so any dialog it raises is recorded.
    w.exportUi = &ui;
    WorkedExample(w);
  }

  // Declared before `dir`, because members are initialised in declaration order and `dir` refers
  // to scratch's path. The reference stays valid as long as the fixture lives.
  TempDir scratch{"style"};
  const fs::path& dir = scratch.path();
  RecordingExportUi ui;
  KbdCalcWI w;
};

// Style warnings are shown as message boxes before the path is asked for, and they do not stop the
// export.
TEST_F(StyleWarnings, ComeBeforeTheSaveDialogAndTheFileIsStillSaved) {
  CodeGeneratorWI options(w);
  options.ui.setValue(options.ui.at("ConstantUint8RB"), true);
  ui.answer = (dir / "keys.c").string();
  w.GenCodePB_Action();
  // Two warnings come first (limits too small and uint8 needing a typedef), then exactly one save
  // dialog.
  ASSERT_EQ(ui.events.size(), 3u);
  EXPECT_TRUE(ui.events[0].starts_with("message: The A/D limit constants are declared \"uint8\""));
  EXPECT_TRUE(ui.events[1].starts_with("message: \"uint8\" is no standard C type."));
  EXPECT_EQ(ui.events[2], "save dialog: File name and path of C code...");
  // The file is written even though warnings were shown.
  EXPECT_TRUE(fs::exists(dir / "keys.c"));
}

// With the worked example's default style, the only event is the save dialog.
TEST_F(StyleWarnings, NoneForASoundStyle) {
  ui.answer = (dir / "keys.c").string();
  w.GenCodePB_Action();
  EXPECT_EQ(ui.events, std::vector<std::string>{"save dialog: File name and path of C code..."});
  EXPECT_TRUE(fs::exists(dir / "keys.c"));
}

}  // namespace
}  // namespace tavlin
