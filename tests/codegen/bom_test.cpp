// The bill of materials, read back as CSV and checked against the design it lists: every
// resistor of the ladder once, under its value as typed, with the design's tolerance and
// temperature coefficient, quantities that add up, and texts that need quoting quoted.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "codegen_helpers.h"
#include "design/kbdcalcwi.h"
#include "design/outputs.h"

namespace tavlin::codegen_test {
namespace {

// One CSV record; quoted fields may hold commas and doubled quotes (no line breaks here).
std::vector<std::string> CsvRecord(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

struct Bom {
  std::map<std::string, std::string> valueOf;  // designator: value
  std::map<std::string, int> quantity;         // value: quantity
  std::set<std::string> tolerances, tempcos;
};

Bom ReadBom(const KbdCalcWI& w) {
  const Output output = OutputOf(w, OutputFormat::Bom, {});
  Bom bom;
  EXPECT_EQ(output.files.size(), 1u);
  if (output.files.empty()) return bom;
  std::istringstream text(output.files[0].text);
  std::string line;
  std::getline(text, line);
  EXPECT_EQ(line, "Designator,Value,Tolerance,Temperature coefficient,Quantity,Where");
  while (std::getline(text, line)) {
    const std::vector<std::string> f = CsvRecord(line);
    EXPECT_EQ(f.size(), 6u) << line;
    if (f.size() != 6) continue;
    std::istringstream designators(f[0]);
    std::string designator;
    int count = 0;
    while (designators >> designator) {
      EXPECT_EQ(bom.valueOf.count(designator), 0u) << designator << " listed twice";
      bom.valueOf[designator] = f[1];
      EXPECT_NE(f[5].find(designator + " "), std::string::npos) << "where " << designator;
      ++count;
    }
    EXPECT_EQ(std::to_string(count), f[4]) << line;
    EXPECT_EQ(bom.quantity.count(f[1]), 0u) << "value " << f[1] << " on two lines";
    bom.quantity[f[1]] = count;
    bom.tolerances.insert(f[2]);
    bom.tempcos.insert(f[3]);
  }
  return bom;
}

TEST(BillOfMaterials, MatrixListsTheTopColumnAndRowResistorsInUse) {
  KbdCalcWI w;
  ThreeByTwo(w);                    // the top, one column resistor, two row resistors
  Type(w, "LoSideREF", "1,5k", 1);  // a text that needs quoting
  Type(w, "HiSideREF", "4.7k", 5);  // beyond the keys: not part of the keypad
  const Bom bom = ReadBom(w);
  const std::map<std::string, std::string> expected = {{"R1", w.text("HiSideREF", 0) + " ohm"},
                                                       {"R2", w.text("HiSideREF", 1) + " ohm"},
                                                       {"R3", w.text("LoSideREF", 0) + " ohm"},
                                                       {"R4", "1,5k ohm"}};
  EXPECT_EQ(bom.valueOf, expected);
  EXPECT_EQ(bom.tolerances, std::set<std::string>{w.text("RPercent") + " %"});
  EXPECT_EQ(bom.tempcos, std::set<std::string>{w.text("RTempCoEF") + " ppm/degC"});
}

TEST(BillOfMaterials, ChainListsEveryResistorOnceAndGroupsEqualValues) {
  KbdCalcWI w;
  Type(w, "ADResEF", "10");
  Type(w, "ADAccEF", "1");
  Type(w, "ADMaxImpEF", "10k");
  w.SetLadderKind(LadderKind::Chain);
  w.ui.press(w.ui.at("PushButton1"));
  ASSERT_FALSE(w.chainTexts[5].empty()) << w.text("WarningsST");
  w.SetChainText(2, w.chainTexts[1]);  // two resistors of one value
  w.SetChainText(4, "");               // a missing resistor is no part
  const Bom bom = ReadBom(w);
  const int keys = 6;
  std::map<std::string, std::string> expected;
  std::map<std::string, int> quantity;
  for (int i = 0; i < keys; ++i) {
    const std::string& text = w.chainTexts[static_cast<std::size_t>(i)];
    if (text.empty()) continue;
    expected["R" + std::to_string(i)] = text + " ohm";
    ++quantity[text + " ohm"];
  }
  EXPECT_EQ(bom.valueOf, expected);
  EXPECT_EQ(bom.quantity, quantity);
  EXPECT_EQ(bom.quantity.at(w.chainTexts[1] + " ohm"), 2);
}

}  // namespace
}  // namespace tavlin::codegen_test
