// The output formats as plain generators: their names, the text helpers, the key codes, the
// refusals and warnings, and the writing of files and folders.
#include "codegen/formats.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "codegen/keycodes.h"
#include "io/outputfiles.h"
#include "support/case_name.h"
#include "support/files.h"

namespace tavlin {
namespace {

namespace fs = std::filesystem;
using tavlin::testing::CaseName;
using tavlin::testing::ReadFile;
using tavlin::testing::TempDir;

// Every table entry must round-trip: its name and its file-type text both lead back to its format,
// and FormatInfo gives the same name back. Names match exactly, so "C" in upper case is unknown.
TEST(OutputFormats, NamesAndFileTypesLeadBackToTheirFormat) {
  std::set<std::string> names, types;
  for (const OutputFormatInfo& info : kOutputFormats) {
    EXPECT_EQ(FormatNamed(info.name), info.format);
    EXPECT_EQ(FormatOfFileType(info.fileType), info.format);
    EXPECT_EQ(FormatInfo(info.format).name, info.name);
    names.insert(std::string(info.name));
    types.insert(std::string(info.fileType));
  }
  EXPECT_EQ(names, (std::set<std::string>{"c", "arduino", "zephyr", "linux", "esp-idf", "json",
                                          "bom", "spice"}));
  // Equal counts mean no two formats share a file-type text, so FormatOfFileType can never have
  // two answers.
  EXPECT_EQ(types.size(), std::size(kOutputFormats));
  EXPECT_EQ(kOutputFormats[0].format, OutputFormat::C);
  EXPECT_EQ(FormatNamed("C"), std::nullopt);
  EXPECT_EQ(FormatNamed(""), std::nullopt);
  EXPECT_EQ(FormatOfFileType("C decoder"), std::nullopt);
}

// ---- Text helpers ----

struct IdentifierCase {
  // Shown by PrintTo and used by CaseName as the test's name.
  std::string name;
  std::vector<std::string> keyNames;
  std::vector<std::string> identifiers;
};

// Lets gtest print the case by its name rather than dumping its fields.
void PrintTo(const IdentifierCase& c, std::ostream* os) {
  *os << c.name;
}

class Identifiers : public ::testing::TestWithParam<IdentifierCase> {};

TEST_P(Identifiers, AreCIdentifiersAndDistinct) {
  // The test itself never adds to taken, so the distinct results in the Repeated case show that
  // CIdentifierOf records each identifier it hands out.
  std::vector<std::string> taken;
  std::vector<std::string> made;
  for (const std::string& name : GetParam().keyNames) {
    made.push_back(CIdentifierOf(name, taken));
    EXPECT_TRUE(IsCIdentifier(made.back())) << made.back();
  }
  EXPECT_EQ(made, GetParam().identifiers);
}

// Each byte that cannot stand in an identifier becomes one underscore: "On / Off" has three such
// bytes, giving "On___Off", and the two UTF-8 bytes of "Ä" give "__". A leading digit or an empty
// name gets "Key_" in front. Repeats take the next free suffix: the second "A" becomes "A_2", so
// the literal "A_2" becomes "A_2_2", and the last "A" skips to "A_3".
INSTANTIATE_TEST_SUITE_P(
    Names, Identifiers,
    ::testing::Values(
        IdentifierCase{"AlreadyIdentifiers", {"KeyPad_0", "Enter"}, {"KeyPad_0", "Enter"}},
        IdentifierCase{"BlanksAndSigns", {"On / Off", "#"}, {"On___Off", "_"}},
        IdentifierCase{"LeadingDigitAndEmpty", {"1", ""}, {"Key_1", "Key_"}},
        IdentifierCase{"Repeated", {"A", "A", "A_2", "A"}, {"A", "A_2", "A_2_2", "A_3"}},
        IdentifierCase{"NotAscii", {"Ä"}, {"__"}}),
    CaseName());

// Empty text and a leading digit fail, as do a hyphen and a blank inside the name.
TEST(TextHelpers, IsCIdentifier) {
  EXPECT_TRUE(IsCIdentifier("_a1"));
  EXPECT_TRUE(IsCIdentifier("Keypad"));
  EXPECT_FALSE(IsCIdentifier(""));
  EXPECT_FALSE(IsCIdentifier("1a"));
  EXPECT_FALSE(IsCIdentifier("a-b"));
  EXPECT_FALSE(IsCIdentifier("a b"));
}

// Quotes and backslashes get a backslash. Control bytes and 0x7f become three-digit octal escapes,
// while bytes above 0x7f, here UTF-8 for "ä", pass through unchanged.
TEST(TextHelpers, EscapedStringKeepsAStringLiteralClosed) {
  EXPECT_EQ(EscapedString("plain"), "plain");
  EXPECT_EQ(EscapedString("say \"hi\""), "say \\\"hi\\\"");
  EXPECT_EQ(EscapedString("a\\b"), "a\\\\b");
  // Three octal digits, so a digit after the escape is not taken into it.
  EXPECT_EQ(EscapedString("a\n1"), "a\\0121");
  // Built with an explicit length of 2, because a literal would end at the NUL byte.
  EXPECT_EQ(EscapedString(std::string("\0x", 2)), "\\000x");
  EXPECT_EQ(EscapedString("\x7f"), "\\177");
  EXPECT_EQ(EscapedString("\xc3\xa4"), "\xc3\xa4");
}

TEST(TextHelpers, CommentTextCannotCloseTheComment) {
  EXPECT_EQ(CommentText("a */ b"), "a * / b");
  EXPECT_EQ(CommentText("**/"), "** /");
  EXPECT_EQ(CommentText("one\ntwo\r\tthree"), "one two  three");
  EXPECT_EQ(CommentText("a / * b"), "a / * b");
}

// Words are packed greedily up to the width. In the indented case the continuation line gets two
// more blanks than the first line. A word longer than the width stands alone rather than being
// split. Empty text yields one empty line, and runs of blanks collapse to one.
TEST(TextHelpers, WrappedBreaksAtBlanks) {
  EXPECT_EQ(Wrapped("one two three", 7), (std::vector<std::string>{"one two", "three"}));
  EXPECT_EQ(Wrapped("  item one two", 10), (std::vector<std::string>{"  item one", "    two"}));
  EXPECT_EQ(Wrapped("unbreakableword x", 5), (std::vector<std::string>{"unbreakableword", "x"}));
  EXPECT_EQ(Wrapped("", 10), (std::vector<std::string>{""}));
  EXPECT_EQ(Wrapped("a  b", 10), (std::vector<std::string>{"a b"}));
}

// ---- Key codes ----

TEST(InputKeyCodes, NamesChooseTheirCodes) {
  // Bare names and names with "KEY_" or "INPUT_KEY_" in front are accepted in any letter case. The
  // prefix alone, a keypad's own key name and the empty string find nothing.
  ASSERT_NE(InputKeyCodeNamed("enter"), nullptr);
  EXPECT_EQ(InputKeyCodeNamed("enter")->code, 28);
  EXPECT_EQ(InputKeyCodeNamed("KEY_F1")->code, 59);
  EXPECT_EQ(InputKeyCodeNamed("INPUT_KEY_VOLUMEUP")->code, 115);
  EXPECT_EQ(InputKeyCodeNamed("0")->code, 11);
  EXPECT_EQ(InputKeyCodeNamed("a")->code, 30);
  EXPECT_EQ(InputKeyCodeNamed("KEY_"), nullptr);
  EXPECT_EQ(InputKeyCodeNamed("KeyPad_0"), nullptr);
  EXPECT_EQ(InputKeyCodeNamed(""), nullptr);
}

// Named keys are placed first: ENTER 28, key_f1 59 and "1" 2. The unnamed ones, which include the
// repeated ENTER, then take the free codes 3, 4 and 5 in order. The returned name drops the
// prefix, so code 3 comes back as "2" and 59 as "F1".
TEST(InputKeyCodes, NamedKeysFirstThenTheSequence) {
  const std::vector<InputKeyCode> codes =
      AssignInputKeyCodes({"KeyPad_0", "ENTER", "key_f1", "1", "ENTER", "KeyPad_5"});
  std::vector<int> numbers;
  for (const InputKeyCode& c : codes) numbers.push_back(c.code);
  // "1" takes KEY_1 (2) although it comes later; the second ENTER falls back to the sequence.
  EXPECT_EQ(numbers, (std::vector<int>{3, 28, 59, 2, 4, 5}));
  EXPECT_EQ(codes[0].name, "2");
  EXPECT_EQ(codes[2].name, "F1");
}

// With two keys named, all 64 codes are non-zero and distinct, so the sequence steps over the
// codes the named keys already hold.
TEST(InputKeyCodes, AFullGridGetsSixtyFourDistinctCodes) {
  std::vector<std::string> names;
  for (int k = 0; k < 64; ++k) names.push_back("KeyPad_" + std::to_string(k));
  names[10] = "ESC";
  names[20] = "A";
  std::set<int> codes;
  for (const InputKeyCode& c : AssignInputKeyCodes(names)) {
    EXPECT_NE(c.code, 0);
    codes.insert(c.code);
  }
  EXPECT_EQ(codes.size(), 64u);
}

// ---- Synthetic designs for the limits of the formats ----

// Keys with the given windows on a 10-bit converter with a 3.3 V reference; the ladder puts
// key n at row 0, column n with 1k between the columns.
OutputDesign Synthetic(const std::vector<KeyWindow>& windows, double vref = 3.3,
                       std::int64_t bits = 10) {
  // Only the reference voltage, the bit count and c.A are set. The rest of the conditions keep
  // their defaults.
  Conditions c;
  c.V = vref;
  c.N = bits;
  c.A = 1;
  OutputDesign d;
  d.ladder.top = 10000;
  // Column 0 keeps its default while columns 1 to 7 get 1000 ohms each. Column 0 is what the
  // DevicetreeOutput test changes.
  for (std::size_t i = 1; i < 8; ++i) d.ladder.column[i] = 1000;
  d.model = WindowModel(c, d.ladder.top);
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const int n = static_cast<int>(i);
    // Keys are named "K0", "K1" and so on, and the last field is the key's index. From the ninth
    // key on, n / 8 moves them to the next row.
    d.keys.push_back({"K" + std::to_string(i), KeyPosition(n / 8, n % 8), windows[i].low,
                      windows[i].high, static_cast<std::int64_t>(i)});
  }
  d.document.version = "1.6.1b";
  d.document.makerAddress = "https://tavlin.example";
  return d;
}

// Windows 20 counts wide start every 100 counts: 0..20, 100..120, 200..220, so no two of them
// overlap.
std::vector<KeyWindow> Apart(std::size_t count) {
  std::vector<KeyWindow> windows;
  for (std::size_t i = 0; i < count; ++i) {
    const auto low = static_cast<std::int64_t>(i) * 100;
    windows.push_back({low, low + 20});
  }
  return windows;
}

// One newline-joined text, so a test can search for a phrase that runs across summary lines, such
// as "safely:\n  the".
std::string SummaryOf(const Output& o) {
  std::string text;
  for (const std::string& line : o.summary) text += line + "\n";
  return text;
}

struct RefusalCase {
  std::string name;
  OutputFormat format;
  // The target options, each case changing one field through Named, Channel or Label, or leaving
  // all of them at their defaults.
  TargetOptions options;
  // The reference voltage is handed to Synthetic, so a case can feed 0, NaN or 70 V to the
  // format's checks.
  double vref;
  std::string refusal;  // a part of the refusal
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

// A refusal means no file at all plus a refusal text that contains the case's phrase.
TEST_P(Refusals, WriteNothingAndSayWhy) {
  const RefusalCase& c = GetParam();
  const Output o = GenerateOutput(c.format, Synthetic(Apart(3), c.vref), c.options);
  EXPECT_TRUE(o.files.empty());
  EXPECT_NE(o.refusal.find(c.refusal), std::string::npos) << o.refusal;
}

// Each of these helpers sets one option and leaves the others at their defaults.
TargetOptions Named(std::string name) {
  TargetOptions o;
  o.name = std::move(name);
  return o;
}

TargetOptions Channel(int channel) {
  TargetOptions o;
  o.adcChannel = channel;
  return o;
}

TargetOptions Label(std::string label) {
  TargetOptions o;
  o.adcLabel = std::move(label);
  return o;
}

// The name limit is 58 characters, so 59 a's are refused, and channels run from 0 to 255. A
// devicetree label may start neither with a digit nor with "&". Zephyr with a 0 V reference and
// Linux with NaN are refused. At 70 V the ESP-IDF refusal names 65535, and 70 V is 70000 mV, which
// lies past that number.
INSTANTIATE_TEST_SUITE_P(
    Options, Refusals,
    ::testing::Values(
        RefusalCase{"ArduinoNameWithBlank", OutputFormat::Arduino, Named("my pad"), 3.3,
                    "must be a C identifier"},
        RefusalCase{"ArduinoNameWithLeadingDigit", OutputFormat::Arduino, Named("1pad"), 3.3,
                    "must be a C identifier"},
        RefusalCase{"ArduinoEmptyName", OutputFormat::Arduino, Named(""), 3.3,
                    "must be a C identifier"},
        RefusalCase{"ArduinoNameTooLong", OutputFormat::Arduino, Named(std::string(59, 'a')), 3.3,
                    "of at most 58 characters"},
        RefusalCase{"NegativeChannel", OutputFormat::Zephyr, Channel(-1), 3.3, "from 0 to 255"},
        RefusalCase{"ChannelTooHigh", OutputFormat::EspIdf, Channel(256), 3.3, "from 0 to 255"},
        RefusalCase{"ArduinoChannelTooHigh", OutputFormat::Arduino, Channel(300), 3.3,
                    "from 0 to 255"},
        RefusalCase{"LabelWithLeadingDigit", OutputFormat::Linux, Label("1adc"), 3.3,
                    "devicetree label"},
        RefusalCase{"LabelWithAmpersand", OutputFormat::Zephyr, Label("&adc"), 3.3,
                    "devicetree label"},
        RefusalCase{"ZephyrWithoutReference", OutputFormat::Zephyr, {}, 0, "reference voltage"},
        RefusalCase{
            "LinuxReferenceNotANumber", OutputFormat::Linux, {}, std::nan(""), "reference voltage"},
        RefusalCase{"EspIdfReferenceAbove65V", OutputFormat::EspIdf, {}, 70, "65535"}),
    CaseName());

// Only the devicetree formats check the label, so ESP-IDF still writes its single file with a
// label that starts with a digit.
TEST(Refusals, ALabelIsNoConcernOfTheFormatsWithoutADevicetree) {
  const Output o = GenerateOutput(OutputFormat::EspIdf, Synthetic(Apart(3)), Label("1adc"));
  EXPECT_TRUE(o.refusal.empty()) << o.refusal;
  EXPECT_EQ(o.files.size(), 1u);
}

// ---- ESP-IDF ----

// Windows 20 counts wide, 80 apart, from count 100 (322 mV) on: above the ESP32's floor.
std::vector<KeyWindow> AboveTheFloor(std::size_t count) {
  std::vector<KeyWindow> windows;
  for (std::size_t i = 0; i < count; ++i) {
    const auto low = 100 + static_cast<std::int64_t>(i) * 80;
    windows.push_back({low, low + 20});
  }
  return windows;
}

// Eight keys raise no warning and get no guard. Nine keys warn and name the setting to raise, get
// a build-time #if/#error guard, and still count as safe. Eleven keys pass the component's fixed
// limit of 10, are declared unsafe, and get an #error that no setting removes.
TEST(EspIdfOutput, WarnsAboveEightKeysAndStopsTheBuildUntilTheLimitIsRaised) {
  const Output eight = EspIdfOutput(Synthetic(AboveTheFloor(8)), {});
  EXPECT_EQ(SummaryOf(eight).find("per channel"), std::string::npos) << SummaryOf(eight);
  EXPECT_EQ(eight.files.front().text.find("#if CONFIG_ADC_BUTTON_MAX_BUTTON_PER_CHANNEL"),
            std::string::npos);

  const Output nine = EspIdfOutput(Synthetic(AboveTheFloor(9)), {});
  EXPECT_NE(SummaryOf(nine).find("more than the component's default of 8 buttons per channel: "
                                 "set ADC BUTTON MAX BUTTON PER CHANNEL"),
            std::string::npos)
      << SummaryOf(nine);
  EXPECT_NE(SummaryOf(nine).find("This format expresses the design safely."), std::string::npos);
  EXPECT_NE(nine.files.front().text.find(
                "#if CONFIG_ADC_BUTTON_MAX_BUTTON_PER_CHANNEL < KEYPAD_KEY_COUNT\n#error"),
            std::string::npos);

  const Output eleven = EspIdfOutput(Synthetic(AboveTheFloor(11)), {});
  EXPECT_NE(SummaryOf(eleven).find("This format cannot express the design safely:\n  the "
                                   "component holds at most 10 buttons on one channel (8 by "
                                   "default); this keypad has 11 keys"),
            std::string::npos)
      << SummaryOf(eleven);
  EXPECT_NE(eleven.files.front().text.find("the component holds at most 10 buttons"),
            std::string::npos);
  EXPECT_NE(eleven.files.front().text.find(
                "#error \"The button component takes at most 10 buttons on one channel; this "
                "keypad has 11 keys"),
            std::string::npos);
}

// The file names the component version in its dependency comment and stops the build when
// button_types.h cannot be included.
TEST(EspIdfOutput, NamesTheComponentVersionAndChecksItWhenBuilding) {
  const std::string text = EspIdfOutput(Synthetic(AboveTheFloor(2)), {}).files.front().text;
  EXPECT_NE(text.find(" *   dependencies:\n *     espressif/button: \"^4.0.0\"\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("#if !__has_include(\"button_types.h\")\n#error"), std::string::npos);
}

// The lowest key of a plain ladder ties the input to ground: below what an ESP32 measures, and
// where a failed reading lands. Unsafe, with the pull-down that would lift it.
TEST(EspIdfOutput, AKeyBelowTheChipsFloorIsUnsafeAndTheAdviceLiftsIt) {
  // The window 0..3 takes in count 0, where the input is tied to ground.
  const Output o = EspIdfOutput(Synthetic({{0, 3}, {180, 191}}), {});
  EXPECT_TRUE(o.unsafe);
  // 150 mV against the largest top resistor, 10k + 0 % tolerance at 1 V... here 10k at 3.3 V:
  // 10000 * 150 / 3150 = 476.2.
  EXPECT_NE(SummaryOf(o).find("K0 reads below 150 mV, which an ESP32 at the component's "
                              "attenuation cannot measure"),
            std::string::npos)
      << SummaryOf(o);
  EXPECT_NE(SummaryOf(o).find("a key reads 150 mV from about 477 ohms of pull-down"),
            std::string::npos);
  // Windows starting at count 100 lie above the floor, so the same format finds nothing unsafe
  // there.
  EXPECT_FALSE(EspIdfOutput(Synthetic(AboveTheFloor(2)), {}).unsafe);
}

TEST(EspIdfOutput, MillivoltsOfTheWindowEdges) {
  // 10 bits at 3.3 V: 3.2227 mV a count. Window 0..3 gives 1 (never 0 mV, what a failed
  // reading gives) to 10 (9.67 rounded up); 180..191 gives 580 (580.08 rounded down) to 616
  // (615.5 rounded up).
  const Output o = EspIdfOutput(Synthetic({{0, 3}, {180, 191}}), {});
  const std::string& text = o.files.front().text;
  EXPECT_NE(text.find(".button_index = 0, .min = 1, .max = 10}"), std::string::npos) << text;
  EXPECT_NE(text.find(".button_index = 1, .min = 580, .max = 616}"), std::string::npos) << text;
}

TEST(EspIdfOutput, AKeyWhoseWindowIsCountZeroGetsAMaxOfOneMillivolt) {
  // The component refuses a button with max 0.
  const Output o = EspIdfOutput(Synthetic({{0, 0}, {180, 191}}), {});
  // Both edges come out at 1 mV: the lower edge is never 0 mV, and the upper edge is raised to 1.
  EXPECT_NE(o.files.front().text.find(".button_index = 0, .min = 1, .max = 1}"), std::string::npos);
}

TEST(EspIdfOutput, SaysWhenWholeMillivoltsCannotTellKeysApart) {
  // 16 bits at 3.3 V: 0.05 mV a count, so adjacent windows share a millivolt.
  const Output o = EspIdfOutput(Synthetic({{4000, 4100}, {4101, 4200}}, 3.3, 16), {});
  // At 3300 / 65536 mV a count, count 4100 is 206.45 mV, rounded up to 207 for K0's top, and count
  // 4101 is 206.50 mV, rounded down to 206 for K1's bottom. The two ranges therefore overlap.
  EXPECT_NE(SummaryOf(o).find("This format cannot express the design safely:\n  K0 and K1 share "
                              "millivolts 206 to 207 (the component compares whole millivolts)."),
            std::string::npos)
      << SummaryOf(o);
}

TEST(EspIdfOutput, SaysWhenTheIdleKeypadReadsAsTheTopKey) {
  // The idle window of a 16-bit converter of +-1 count starts at 65534 (3299.9 mV): the top
  // key's window ends next to it, at 3299.85 mV, so both take in 3299 mV.
  const Output o = EspIdfOutput(Synthetic({{0, 3}, {60000, 65533}}, 3.3, 16), {});
  EXPECT_NE(SummaryOf(o).find("an idle keypad can read 3299 mV, within K1's range"),
            std::string::npos)
      << SummaryOf(o);
}

// The option text "Front Panel" becomes lower snake case for functions and arrays and upper snake
// case for the key-count macro.
TEST(EspIdfOutput, NamesAndPrefixFollowTheOptions) {
  const Output o = EspIdfOutput(Synthetic(Apart(2)), Named("Front Panel"));
  const std::string& text = o.files.front().text;
  EXPECT_NE(text.find("esp_err_t front_panel_create_buttons(button_handle_t "
                      "buttons[FRONT_PANEL_KEY_COUNT])"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("const char *const front_panel_key_names[FRONT_PANEL_KEY_COUNT]"),
            std::string::npos);
}

// ---- Devicetree ----

TEST(DevicetreeOutput, KeysOnOneNominalLevelGetLevelsOfTheirOwn) {
  // 0.1 ohm between the columns: both keys sit at 0 mV nominally, but their windows (3.2 mV a
  // count) stand apart, so the levels part where the counts do: readings 0 to 9 mV and 16 to
  // 25 mV.
  OutputDesign d = Synthetic({{0, 3}, {5, 8}});
  d.ladder.column[1] = 0.1;
  // The two devicetree formats share this reasoning, so the same summary text is expected from
  // each.
  for (const Output& o : {ZephyrOutput(d, {}), LinuxOutput(d, {})}) {
    EXPECT_FALSE(o.unsafe) << SummaryOf(o);
    EXPECT_NE(SummaryOf(o).find("  none differs: the driver reads every such count as the "
                                "windows do.\nThis format expresses the design safely."),
              std::string::npos)
        << SummaryOf(o);
  }
}

TEST(DevicetreeOutput, ZephyrReadsSixteenBitSamplesAtMost) {
  // A 17-bit converter is one bit past the driver's limit.
  OutputDesign d = Synthetic({{0, 3}, {5000, 6000}}, 3.3, 17);
  const Output o = ZephyrOutput(d, {});
  EXPECT_NE(SummaryOf(o).find("the driver reads samples of 1 to 16 bits, not 17."),
            std::string::npos)
      << SummaryOf(o);
}

// Channel 10 appears in hex in the node name ("channel@a") and in decimal in reg and io-channels.
// The label takes the place of the default "&adc" reference.
TEST(DevicetreeOutput, OptionsNameTheChannelAndTheLabel) {
  TargetOptions options;
  options.adcChannel = 10;
  options.adcLabel = "saradc";
  const std::string zephyr = ZephyrOutput(Synthetic(Apart(2)), options).files.front().text;
  EXPECT_NE(zephyr.find("&saradc {"), std::string::npos);
  EXPECT_NE(zephyr.find("channel@a {\n\t\treg = <10>;"), std::string::npos) << zephyr;
  EXPECT_NE(zephyr.find("io-channels = <&saradc 10>;"), std::string::npos);
  const std::string linux = LinuxOutput(Synthetic(Apart(2)), options).files.front().text;
  EXPECT_NE(linux.find("io-channels = <&saradc 10>;"), std::string::npos);
}

// Both adc-keys drivers report every sample as it is, and the Linux node must not merge with a
// board's own adc-keys node.
TEST(DevicetreeOutput, SayThatNeitherDriverDebouncesAndKeepTheirOwnNodeName) {
  const std::string zephyr = ZephyrOutput(Synthetic(Apart(2)), {}).files.front().text;
  const std::string linux = LinuxOutput(Synthetic(Apart(2)), {}).files.front().text;
  for (const std::string& text : {zephyr, linux}) {
    EXPECT_NE(text.find(" * Neither adc-keys driver debounces:"), std::string::npos) << text;
  }
  // The Linux node has a name and label of its own, and the last check makes sure no plain "
  // adc-keys {" node is emitted.
  EXPECT_NE(linux.find("\ttavlin_keypad: tavlin-adc-keypad {\n"), std::string::npos) << linux;
  // Zephyr: the converter switched on, and the Kconfig options named.
  EXPECT_NE(zephyr.find("&adc {\n\tstatus = \"okay\";\n"), std::string::npos) << zephyr;
  EXPECT_NE(zephyr.find("CONFIG_ADC=y and CONFIG_INPUT=y"), std::string::npos);
  EXPECT_EQ(linux.find(" adc-keys {"), std::string::npos);
}

// ---- Arduino ----

TEST(ArduinoOutput, TheMaintainerIsAPlaceholderAndTheArchitecturesFitTheResolution) {
  // Regenerates the text of the first file, library.properties, for the given converter
  // resolution.
  const auto properties = [](std::int64_t bits) {
    return ArduinoOutput(Synthetic(Apart(2), 3.3, bits), Named("FrontPanel")).files.front().text;
  };
  EXPECT_NE(properties(10).find("\nmaintainer=Your Name <your.name@example.com>\n"),
            std::string::npos);
  // At 10 bits every architecture is listed, as "*".
  EXPECT_NE(properties(10).find("\narchitectures=*\n"), std::string::npos);
  // 12 bits need analogReadResolution(): not the AVR boards.
  const std::string twelve = properties(12);
  EXPECT_NE(twelve.find("\narchitectures=sam,samd,"), std::string::npos) << twelve;
  EXPECT_EQ(twelve.find("avr"), std::string::npos);
}

// ---- JSON ----

TEST(JsonOutput, HostileTextsReadBack) {
  OutputDesign d = Synthetic(Apart(2));
  // The key name holds a quote, a backslash, a newline, the control byte 0x01 and UTF-8. Parsing
  // the output back to equal texts shows each of them was escaped.
  d.keys[0].name = "quote \" back\\slash \n newline \x01 ctrl \xc3\xa4";
  // The text of high-side resistor 0 is written as ladder.texts.top.
  d.document.hi[0] = "10k\"";
  const nlohmann::json j = nlohmann::json::parse(JsonOutput(d).files.front().text);
  EXPECT_EQ(j["keys"][0]["name"], d.keys[0].name);
  EXPECT_EQ(j["ladder"]["texts"]["top"], "10k\"");
}

TEST(JsonOutput, NumbersThatAreNotFiniteAreNull) {
  // JSON has no NaN, so a NaN reference must become null for the file to parse at all.
  OutputDesign d = Synthetic(Apart(1), std::nan(""));
  const nlohmann::json j = nlohmann::json::parse(JsonOutput(d).files.front().text);
  EXPECT_TRUE(j["converter"]["referenceVolts"].is_null());
}

// ---- Writing ----

TEST(WriteOutput, AFolderFormatCreatesItsFoldersAndKeepsOtherFiles) {
  // An existing folder with a file of its own shows that writing adds folders and files without
  // clearing what is already there.
  TempDir dir;
  const fs::path folder = dir.path() / "Pad";
  fs::create_directories(folder / "src");
  std::ofstream(folder / "src" / "other.txt") << "mine";
  Output o;
  o.files = {
      {"library.properties", "a"}, {"src/Pad.h", "b"}, {"examples/Pad_Demo/Pad_Demo.ino", "c"}};
  ASSERT_TRUE(WriteOutput(o, folder.string()));
  EXPECT_EQ(ReadFile(folder / "library.properties"), "a");
  EXPECT_EQ(ReadFile(folder / "src" / "Pad.h"), "b");
  EXPECT_EQ(ReadFile(folder / "examples" / "Pad_Demo" / "Pad_Demo.ino"), "c");
  EXPECT_EQ(ReadFile(folder / "src" / "other.txt"), "mine");
  // Written again over the same folder.
  o.files[1].text = "b2";
  // Writing a second time over the same folder replaces the files it names.
  ASSERT_TRUE(WriteOutput(o, folder.string()));
  EXPECT_EQ(ReadFile(folder / "src" / "Pad.h"), "b2");
}

TEST(WriteOutput, FailsWhenTheFolderIsAFileOrTheFileIsInAMissingFolder) {
  TempDir dir;
  std::ofstream(dir.path() / "Pad") << "a file";
  Output folder;
  folder.files = {{"src/Pad.h", "b"}};
  // When the folder path is a plain file, writing fails and leaves that file's text unchanged.
  EXPECT_FALSE(WriteOutput(folder, (dir.path() / "Pad").string()));
  EXPECT_EQ(ReadFile(dir.path() / "Pad"), "a file");

  Output single;
  // An empty relative name makes the given path itself the file, as the successful write to
  // keys.json shows.
  single.files = {{"", "text"}};
  EXPECT_FALSE(WriteOutput(single, (dir.path() / "missing" / "keys.json").string()));
  // A missing parent folder is not created for a single-file output; the write simply fails.
  EXPECT_FALSE(fs::exists(dir.path() / "missing"));
  EXPECT_TRUE(WriteOutput(single, (dir.path() / "keys.json").string()));
  EXPECT_EQ(ReadFile(dir.path() / "keys.json"), "text");

  // An output with no files counts as a failure, even though there is nothing to write.
  EXPECT_FALSE(WriteOutput(Output{}, (dir.path() / "nothing").string()));
}

}  // namespace
}  // namespace tavlin
