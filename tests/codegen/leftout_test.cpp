// Keys a design cannot tell apart are left out of every output: each format names them, the
// formats whose target would read them as another key say they are unsafe, and the classic file
// lists them in its header without changing anything else.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "codegen/formats.h"
#include "codegen/nearestlevel.h"
#include "codegen_helpers.h"
#include "design/outputs.h"

namespace tavlin {
namespace {

using codegen_test::Type;

// One row of three keys: 10k on top, 4.7k to the second column and 10 ohms to the third, on a
// 10-bit converter of +-2 counts. The last two keys' windows overlap: Check marks them, and
// only KeyPad_0 is decoded.
void OverlappingPair(KbdCalcWI& w) {
  Type(w, "NumRowEF", "1");
  Type(w, "NumColEF", "3");
  Type(w, "ADResEF", "10");
  Type(w, "ADAccEF", "2");
  Type(w, "HiSideREF", "10k", 0);
  Type(w, "HiSideREF", "4.7k", 1);
  Type(w, "HiSideREF", "10", 2);
  w.ui.press(w.ui.at("CheckPB"));
}

std::string AllText(const Output& output) {
  std::string text;
  for (const OutputFile& file : output.files) text += file.text;
  return text;
}

struct LeftOutCase {
  std::string name;
  OutputFormat format;
  bool unsafe;             // the target would read a left-out key as another key
  std::string leftOutRow;  // how the file lists KeyPad_2
};

void PrintTo(const LeftOutCase& c, std::ostream* os) {
  *os << c.name;
}

class LeftOutKeys : public ::testing::TestWithParam<LeftOutCase> {};

TEST_P(LeftOutKeys, EveryFormatNamesThemAndOnlyTheSafeOnesSaySo) {
  const LeftOutCase& c = GetParam();
  KbdCalcWI w;
  OverlappingPair(w);
  const OutputDesign design = OutputDesignOf(w);
  ASSERT_EQ(design.keys.size(), 1u);
  ASSERT_EQ(design.leftOut.size(), 2u);
  EXPECT_EQ(design.leftOut[0].name, "KeyPad_1");
  EXPECT_EQ(design.leftOut[1].name, "KeyPad_2");

  TargetOptions options;
  options.name = "FrontPanel";
  const Output output = OutputOf(w, c.format, options);
  ASSERT_TRUE(output.refusal.empty()) << output.refusal;
  const std::string text = AllText(output);
  const std::string summary = SummaryText(output.summary);
  EXPECT_NE(text.find(c.leftOutRow), std::string::npos) << text;
  EXPECT_NE(text.find("KeyPad_1"), std::string::npos);

  EXPECT_EQ(output.unsafe, c.unsafe);
  EXPECT_EQ(summary.find("safely."), std::string::npos) << summary;
  if (c.format != OutputFormat::C) {
    EXPECT_NE(summary.find("2 keys are left out because their windows share counts with another "
                           "window: KeyPad_1, KeyPad_2;"),
              std::string::npos)
        << summary;
  }
  EXPECT_EQ(summary.rfind(std::string(kUnsafeBanner), 0) == 0, c.unsafe) << summary;
  EXPECT_EQ(text.find(std::string(kUnsafeBanner)) != std::string::npos, c.unsafe) << text;
  if (c.unsafe) {
    ASSERT_FALSE(output.unsafeReasons.empty());
    bool named = false;
    for (const std::string& reason : output.unsafeReasons) {
      named = named || reason.find(
                           "left out because their windows share counts with another "
                           "window: KeyPad_1, KeyPad_2;") != std::string::npos;
    }
    EXPECT_TRUE(named);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, LeftOutKeys,
    ::testing::Values(
        LeftOutCase{"C", OutputFormat::C, false,
                    "/*     00321   0x0141     00335   0x014F       --        KeyPad_2"},
        LeftOutCase{"Arduino", OutputFormat::Arduino, false, "//   --    KeyPad_2"},
        LeftOutCase{"Zephyr", OutputFormat::Zephyr, true, " *   KeyPad_2             left out"},
        LeftOutCase{"Linux", OutputFormat::Linux, true, " *   KeyPad_2             left out"},
        LeftOutCase{"EspIdf", OutputFormat::EspIdf, true, " *   left out      KeyPad_2"},
        LeftOutCase{"Json", OutputFormat::Json, false, "{\"name\": \"KeyPad_2\", \"row\": 0"}),
    codegen_test::CaseName());

// The classic file is the classic generator's text with the left-out lines after the key table,
// and the decoder itself is untouched.
TEST(LeftOutKeys, TheClassicFileAddsOnlyTheListToTheHeader) {
  KbdCalcWI w;
  OverlappingPair(w);
  const std::string file = OutputOf(w, OutputFormat::C, {}).files.front().text;
  const std::string classic = w.GenCCode().value();
  std::vector<std::string> lines = codegen_test::Lines(file);
  const std::vector<std::string> classicLines = codegen_test::Lines(classic);
  ASSERT_EQ(lines.size(), classicLines.size() + 3);
  EXPECT_EQ(lines[14], "/*    Left out (windows overlap; DecodeKeys returns KeyNONE for them):" +
                           std::string(20, ' ') + "*/");
  lines.erase(lines.begin() + 14, lines.begin() + 17);
  EXPECT_EQ(lines, classicLines);
}

TEST(LeftOutKeys, TheDescriptionSaysUnsolvedWithItsMargin) {
  KbdCalcWI w;
  OverlappingPair(w);
  const nlohmann::json j = nlohmann::json::parse(OutputOf(w, OutputFormat::Json, {}).files[0].text);
  EXPECT_EQ(j["solved"], false);
  ASSERT_TRUE(j["margin"].is_number_integer());
  EXPECT_LT(j["margin"].get<int>(), 0);
  ASSERT_EQ(j["leftOutKeys"].size(), 2u);
  EXPECT_EQ(j["leftOutKeys"][1]["name"], "KeyPad_2");
  EXPECT_EQ(j["leftOutKeys"][1]["column"], 2);
  EXPECT_EQ(j["keys"].size(), 1u);

  KbdCalcWI solved;
  codegen_test::WorkedExample(solved);
  const nlohmann::json k =
      nlohmann::json::parse(OutputOf(solved, OutputFormat::Json, {}).files[0].text);
  EXPECT_EQ(k["solved"], true);
  EXPECT_GT(k["margin"].get<int>(), 0);
  EXPECT_TRUE(k["leftOutKeys"].empty());
}

// A left-out key has no level: every count of its window that the rule reads as a key is a
// misread, and counts it reads as key-up are what a decoder without the key gives too.
TEST(LeftOutKeys, TheNearestLevelRuleReadsThemAsTheirNeighbours) {
  const std::vector<DecoderKey> keys = {{"A", 0, 0, 10, 0}, {"B", 1, 60, 70, 1}};
  const std::vector<DecoderKey> leftOut = {{"L", 2, 30, 40, kKeyNone},
                                           {"M", 3, 100, 130, kKeyNone}};
  // 8 bits against 256 mV: a count is a millivolt. Levels 5 and 65, key-up at 250.
  const std::vector<std::int64_t> levels = {5, 65};
  const std::vector<Misread> misreads =
      NearestLevelMisreads(keys, {240, 255}, levels, 250, 256, 8, leftOut);
  const std::vector<Misread> expected = {
      {30, 35, std::nullopt, 0, 0},    // nearer A (a tie at 35 goes to A, the first)
      {36, 40, std::nullopt, 1, 0},    // nearer B
      {100, 130, std::nullopt, 1, 1},  // nearer B than key-up, up to 157
  };
  EXPECT_EQ(misreads, expected);
}

}  // namespace
}  // namespace tavlin
