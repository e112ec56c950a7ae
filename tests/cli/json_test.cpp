// --json of every everyday command speaks its own words: no member name and no text in it
// holds the name of a control of any window, and the design it carries is the design file's.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "design/layout.h"
#include "process.h"
#include "support/case_name.h"
#include "support/files.h"

namespace tavlin::cli_test {
namespace {

using testing::ReadFile;
using testing::TempDir;

// Every control name of the design window, the options window and the About window.
std::vector<std::string> ControlNames() {
  // Collects every control name from the three layouts. A name found in the --json output means
  // window wording has leaked into it.
  std::vector<std::string> names;
  for (const WindowLayout& layout :
       {KbdCalcWILayout(), CodeGeneratorWILayout(), AboutTavlinLayout()}) {
    for (const Control& control : layout.controls) names.push_back(control.name);
  }
  return names;
}

// The first member name or text that holds a control's name, as "path: name"; empty when none.
std::string ControlNameIn(const nlohmann::json& j, const std::vector<std::string>& names,
                          const std::string& path = "") {
  // Matching is by substring, so a control name inside a longer word or member name also counts.
  // The result is the first name of the list that is found.
  auto holds = [&names](const std::string& text) -> std::string {
    for (const std::string& name : names) {
      if (text.find(name) != std::string::npos) return name;
    }
    return {};
  };
  // Walks the JSON depth first. An object's member name is checked before its value, and a path
  // such as ".keys[0].marks" leads to the hit. Numbers, booleans and null never match.
  if (j.is_string()) {
    const std::string found = holds(j.get<std::string>());
    return found.empty() ? found : path + ": " + found;
  }
  if (j.is_array()) {
    for (std::size_t i = 0; i < j.size(); ++i) {
      const std::string found = ControlNameIn(j[i], names, path + "[" + std::to_string(i) + "]");
      if (!found.empty()) return found;
    }
  }
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string member = path + "." + it.key();
      if (const std::string found = holds(it.key()); !found.empty()) return member + ": " + found;
      const std::string found = ControlNameIn(it.value(), names, member);
      if (!found.empty()) return found;
    }
  }
  return {};
}

// A converter of 10 bits, accuracy 2 and 10k impedance.
const std::vector<std::string> kConverter = {"--bits", "10",          "--accuracy",
                                             "2",      "--impedance", "10k"};

// Puts the converter options and --json after the case's own words. The first word stays the
// command name, which the test compares with the "command" member.
std::vector<std::string> Args(std::vector<std::string> head) {
  head.insert(head.end(), kConverter.begin(), kConverter.end());
  head.push_back("--json");
  return head;
}

struct JsonCase {
  const char* name;
  // Only an argument that starts with "@" is rewritten, with that character replaced by the
  // folder's path.
  std::vector<std::string> args;  // the folder's path replaces "@"
  int status;
};

class CommandJson : public ::testing::TestWithParam<JsonCase> {};

TEST_P(CommandJson, SpeaksNoControlNameAndCarriesTheDesignFilesWords) {
  TempDir dir("json");
  std::vector<std::string> args = GetParam().args;
  for (std::string& a : args) {
    // For example, "@/k.c" becomes the temporary folder's path followed by "/k.c".
    if (a.starts_with("@")) a = dir.path().string() + a.substr(1);
  }
  const ProcessResult r = RunProcess(TAVLIN_KBD, args);
  ASSERT_EQ(r.status, GetParam().status) << r.err;
  // The whole output must be one JSON line ending in a newline.
  ASSERT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["command"], args[0]);
  EXPECT_EQ(ControlNameIn(j, ControlNames()), "");

  // The design member is what --save writes, without the file's format and version (a command
  // saves only when it succeeds).
  if (GetParam().status != 0) return;
  const std::string saved = dir.file("saved.tkd");
  // The same command is run again with --save in place of --json. The saved file, without its
  // format and version members, must equal the "design" member of the JSON.
  args.erase(std::find(args.begin(), args.end(), "--json"));
  args.insert(args.end(), {"--save", saved});
  ASSERT_EQ(RunProcess(TAVLIN_KBD, args).status, GetParam().status);
  nlohmann::json file = nlohmann::json::parse(ReadFile(saved));
  file.erase("format");
  file.erase("version");
  EXPECT_EQ(j["design"], file);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandJson,
    ::testing::Values(
        JsonCase{"Find", Args({"find", "--rows", "4", "--name", "0,0=Enter"}), 0},
        JsonCase{"FindOverlapping",
                 {"find", "--rows", "6", "--cols", "6", "--bits", "8", "--accuracy", "2",
                  "--impedance", "10k", "--series", "E12", "--json"},
                 0},
        JsonCase{"Check", Args({"check", "--hi", "10k,4k7", "--lo", "470,1k"}), 0},
        JsonCase{"Inspect", Args({"inspect", "0,0", "1,1", "--find"}), 0},
        JsonCase{"BestWithAdvice",
                 {"best", "--rows", "4", "--cols", "4", "--bits", "8", "--accuracy", "2",
                  "--impedance", "10k", "--series", "E24", "--json"},
                 0},
        JsonCase{"Generate", Args({"generate", "--limit-style", "uint8", "-o", "@/k.c"}), 0},
        JsonCase{"GenerateArduino", Args({"generate", "--format", "arduino", "-o", "@/Pad"}), 0},
        JsonCase{"Map", Args({"map", "-o", "@/map.svg"}), 0},
        JsonCase{"Verify", Args({"verify", "--builds", "500", "--enhanced"}), 0},
        JsonCase{"VerifyMisreads",
                 {"verify", "--builds", "300", "--bits", "8", "--accuracy", "1", "--impedance",
                  "10k", "--hi", "10k,4.7k", "--lo", "22,1k", "--json"},
                 1}),
    testing::CaseName());

TEST(CommandJson, MarksSolvedAndMarginDescribeTheValuesInTheFields) {
  // 22 ohms between rows 0 and 1 piles two keys of each column on top of each other.
  const ProcessResult r =
      RunProcess(TAVLIN_KBD, {"check", "--bits", "8", "--accuracy", "1", "--impedance", "10k",
                              "--hi", "10k,4.7k", "--lo", "22,1k", "--json"});
  // check exits with 0 even though the design is not solved. The failure shows in "solved" and in
  // a negative "margin".
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["solved"], false);
  EXPECT_LT(j["margin"].get<long long>(), 0);
  ASSERT_EQ(j["keys"].size(), 6u);
  int overlapping = 0;
  for (const nlohmann::json& key : j["keys"]) {
    // Adds one for each key whose marks are exactly ["overlaps"], and no other mark.
    overlapping += key["marks"] == nlohmann::json::array({"overlaps"});
    EXPECT_LE(key["low"].get<long long>(), key["high"].get<long long>());
  }
  EXPECT_EQ(overlapping, 4);
  // The design keeps each value as it was given, "4.7k". The ladder member holds the parsed ohms
  // instead: 4700, then 22 and 1000 for the rows.
  EXPECT_EQ(j["design"]["ladder"]["columns"][0], "4.7k");
  EXPECT_EQ(j["ladder"]["columns"], nlohmann::json::array({4700.0}));
  EXPECT_EQ(j["ladder"]["rows"], nlohmann::json::array({22.0, 1000.0}));
  EXPECT_EQ(j["read"]["converter"]["bits"], 8);
  // At 8 bits the idle window takes counts 254 to 255.
  EXPECT_EQ(j["idle"], nlohmann::json({{"low", 254}, {"high", 255}}));
  EXPECT_EQ(j["results"], "2 good keys and 4 keys with overlapping A/D ranges.");
}

TEST(CommandJson, KeysAtTheTopOfTheRangeMeetTheIdleWindow) {
  // 10 M between rows 0 and 1 lifts the keys of rows 1 and 2 to the reference voltage.
  const ProcessResult r =
      RunProcess(TAVLIN_KBD, {"check", "--bits", "8", "--accuracy", "1", "--impedance", "10k",
                              "--hi", "10k,4.7k", "--lo", "10M,1k", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  // Keys of row 0 carry no marks. Keys of rows 1 and 2 are marked both "overlaps" and "idle", in
  // that order.
  for (const nlohmann::json& key : j["keys"]) {
    const nlohmann::json expected =
        key["row"] == 0 ? nlohmann::json::array() : nlohmann::json::array({"overlaps", "idle"});
    EXPECT_EQ(key["marks"], expected) << key.dump();
  }
  EXPECT_EQ(j["solved"], false);
}

}  // namespace
}  // namespace tavlin::cli_test
