// Two keys at once on the command line: check --pairs (text and JSON), verify --pairs and the
// SPICE netlist with every pair, tavlin-kbd run as a process.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "process.h"

namespace tavlin::cli_test {
namespace {

ProcessResult Kbd(const std::vector<std::string>& args) {
  return RunProcess(TAVLIN_KBD, args);
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The 4 x 4 keypad Find Best Values gives on 8 bits, +-1 count and E96 (every key apart, margin
// 1): the key in row 3, column 0 held with the key in row 1, column 2 reads as the key in row 2,
// column 1.
std::vector<std::string> GhostKeypad(std::vector<std::string> head) {
  for (const char* a :
       {"--rows", "4", "--cols", "4", "--bits", "8", "--accuracy", "1", "--impedance", "10k",
        "--series", "E96", "--hi", "9.53k,1.24k,1.37k,1.50k", "--lo", "464,511,4.75k"}) {
    head.emplace_back(a);
  }
  return head;
}

TEST(TwoKeys, CheckTableListsTheGhostFirstWithTheKeyReported) {
  const ProcessResult r = Kbd(GhostKeypad({"check", "--pairs"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "16 good keys and 0 keys with overlapping A/D ranges.")) << r.out;
  const std::string head = "\nTwo keys at once: 120 pairs, 1 read as another key, 31 not settled";
  ASSERT_TRUE(Contains(r.out, head)) << r.out;
  const std::string after = r.out.substr(r.out.find(head));
  const std::string first = after.substr(after.find(".\n") + 2);
  EXPECT_EQ(first.substr(0, first.find('\n')),
            "KeyPad_3 (3,0) + KeyPad_9 (1,2): 0.6209 V, A/D 46 to 50: another key: KeyPad_6 (2,1)");
  // A key in one column with a key of the same row shorts it: the lower key is read.
  EXPECT_TRUE(Contains(r.out,
                       "KeyPad_1 (1,0) + KeyPad_5 (1,1): 0.1532 V, A/D 11 to 13: one of "
                       "the two: KeyPad_1 (1,0)\n"))
      << r.out;
  // Without --pairs, check prints no pairs.
  EXPECT_FALSE(Contains(Kbd(GhostKeypad({"check"})).out, "Two keys at once"));
}

TEST(TwoKeys, CheckJsonGivesEveryPairInOurWords) {
  const ProcessResult r = Kbd(GhostKeypad({"check", "--pairs", "--json"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  const nlohmann::json& p = j.at("pairs");
  EXPECT_EQ(p.at("count"), 120);
  EXPECT_EQ(p.at("ghosts"), 1);
  EXPECT_EQ(p.at("notSettled"), 31);
  ASSERT_EQ(p.at("pairs").size(), 120u);
  const nlohmann::json& ghost = p.at("pairs")[0];
  EXPECT_EQ(ghost.at("reads"), "another key");
  EXPECT_EQ(ghost.at("keys")[0], (nlohmann::json{{"row", 3}, {"column", 0}, {"name", "KeyPad_3"}}));
  EXPECT_EQ(ghost.at("keys")[1], (nlohmann::json{{"row", 1}, {"column", 2}, {"name", "KeyPad_9"}}));
  EXPECT_EQ(ghost.at("key"), (nlohmann::json{{"row", 2}, {"column", 1}, {"name", "KeyPad_6"}}));
  EXPECT_EQ(ghost.at("low"), 46);
  EXPECT_EQ(ghost.at("high"), 50);
  EXPECT_EQ(ghost.at("readsNone"), false);
  // Plain check has no pairs member.
  const ProcessResult plain = Kbd(GhostKeypad({"check", "--json"}));
  EXPECT_FALSE(nlohmann::json::parse(plain.out).contains("pairs"));
}

TEST(TwoKeys, VerifyCountsTheGhostsAndKeepsTheKeysReadings) {
  const ProcessResult r = Kbd(GhostKeypad({"verify", "--pairs", "--builds", "300", "--json"}));
  ASSERT_EQ(r.status, 0) << r.err;  // ghosts do not count as misreads
  const nlohmann::json v = nlohmann::json::parse(r.out).at("verification");
  EXPECT_GE(v.at("ghostPairs"), 1);
  bool found = false;
  for (const nlohmann::json& p : v.at("pairs")) {
    if (p.at("keys")[0].at("name") == "KeyPad_3" && p.at("keys")[1].at("name") == "KeyPad_9") {
      found = true;
      EXPECT_EQ(p.at("asOtherKey"), 300);
    }
  }
  EXPECT_TRUE(found);
  // The keys' own readings are those of a run without pairs.
  const ProcessResult plain = Kbd(GhostKeypad({"verify", "--builds", "300", "--json"}));
  EXPECT_EQ(nlohmann::json::parse(plain.out).at("verification").at("keys"), v.at("keys"));

  const ProcessResult text = Kbd(GhostKeypad({"verify", "--pairs", "--builds", "200"}));
  EXPECT_TRUE(Contains(text.out, "\nTwo keys at once: 120 pairs pressed in each build; "))
      << text.out;
  // The ghost reads as another key in every build, inside the pair's window 46 to 50.
  const std::string head = "KeyPad_3 (3,0) + KeyPad_9 (1,2): read ";
  ASSERT_TRUE(Contains(text.out, head)) << text.out;
  const std::string rest = text.out.substr(text.out.find(head));
  const std::string line = rest.substr(0, rest.find('\n') + 1);
  const std::string tail = ", as another key in 200 of 200 builds\n";
  ASSERT_GT(line.size(), tail.size()) << line;
  EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
}

TEST(TwoKeys, SpicePairsArePressedOnlyWhenAsked) {
  const ProcessResult with = Kbd(GhostKeypad({"generate", "--format", "spice", "--pairs"}));
  ASSERT_EQ(with.status, 0) << with.err;
  EXPECT_TRUE(Contains(with.out, "echo pair 56 48\n")) << with.out;
  EXPECT_TRUE(Contains(with.err, "SPICE netlist of 16 keys and 120 pairs of keys")) << with.err;
  const ProcessResult without = Kbd(GhostKeypad({"generate", "--format", "spice"}));
  ASSERT_EQ(without.status, 0) << without.err;
  EXPECT_TRUE(Contains(without.out, "echo key 56\n"));
  EXPECT_FALSE(Contains(without.out, "echo pair"));
}

}  // namespace
}  // namespace tavlin::cli_test
