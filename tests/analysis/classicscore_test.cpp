// The classic comparison rules on hand-made windows: each rule's penalties, both branches of
// the first rule and the worst-key choice, with every number worked out by hand below.
#include <gtest/gtest.h>

#include <initializer_list>

#include "analysis/overlap.h"
#include "support/case_name.h"

namespace tavlin {
namespace {

struct HandKey {
  int position;
  double pullDown;
  KeyCounts counts;  // {low, minHigh, maxLow, high}
};

LadderWindows Windows(Extent extent, std::initializer_list<HandKey> keys) {
  LadderWindows w;
  w.extent = extent;
  for (const HandKey& key : keys) {
    w.keys.set(static_cast<std::size_t>(key.position));
    w.pullDown[static_cast<std::size_t>(key.position)] = key.pullDown;
    w.counts[static_cast<std::size_t>(key.position)] = key.counts;
  }
  return w;
}

struct RuleCase {
  const char* name;
  LadderWindows windows;
  std::int64_t score;
  std::vector<int> marked;
  std::optional<int> worstKey;
};

class ClassicRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ClassicRules, ScoreMarksAndWorstKey) {
  const RuleCase& c = GetParam();
  const ClassicScore result = ClassicOverlapScore(c.windows);
  EXPECT_EQ(result.score, c.score);
  std::vector<int> marked;
  for (int k = 0; k < 64; ++k) {
    if (result.marked.test(static_cast<std::size_t>(k))) marked.push_back(k);
  }
  EXPECT_EQ(marked, c.marked);
  EXPECT_EQ(result.worstKey, c.worstKey);
}

// Positions: one column of three rows is 56 (row 0), 48 (row 1), 40 (row 2); one row of two
// columns is 56 (column 0) and 57 (column 1).
INSTANTIATE_TEST_SUITE_P(
    HandWorked, ClassicRules,
    ::testing::Values(
        // Rule 1, key 1 lower: 56 (P 0) against 40 (P 2) two rows up. Row 1 has the largest
        // pull-down and a window far above, so rule 2 finds nothing. Overlap: 40's low 18 <=
        // 56's high 20; each key gets 10000 + (20 - 18). Worst key: 40's minHigh 22 < 56's
        // maxLow 16 is false, so it stays unset.
        RuleCase{"Rule1Lower",
                 Windows({3, 1}, {{56, 0, {10, 14, 16, 20}},
                                  {48, 5, {100, 104, 106, 110}},
                                  {40, 2, {18, 22, 24, 28}}}),
                 20004,
                 {40, 56},
                 std::nullopt},
        // Rule 1, key 1 lower, worst key set: 40's minHigh 15 < 56's maxLow 16, so the worst key
        // is 56. Penalties 10000 + (20 - 12) each.
        RuleCase{"Rule1LowerSetsWorstKey",
                 Windows({3, 1}, {{56, 0, {10, 14, 16, 20}},
                                  {48, 5, {100, 104, 106, 110}},
                                  {40, 2, {12, 15, 17, 19}}}),
                 20016,
                 {40, 56},
                 56},
        // Rule 1, key 1 upper: 56 (P 3) against 40 (P 2). Overlap: 56's low 30 <= 40's high 31.
        // Key 2 (40) gets 10000 + (56's minHigh 34 - 40's maxLow 26) = 10008, key 1 (56) gets
        // 10000 + (40's high 31 - 56's low 30) = 10001. An upper key 1 never sets the worst key.
        RuleCase{"Rule1Upper",
                 Windows({3, 1}, {{56, 3, {30, 34, 36, 40}},
                                  {48, 10, {100, 104, 106, 110}},
                                  {40, 2, {20, 24, 26, 31}}}),
                 20009,
                 {40, 56},
                 std::nullopt},
        // Rule 2, key 1 lower: 48 (P 1) after 56 (P 5). Overlap: 56's low 50 <= 48's high 52;
        // 10000 + (52 - 50) each. Worst key (rule 2 compares the other way): 48's maxLow 46 <
        // 56's minHigh 54, so 48.
        RuleCase{"Rule2LowerSetsWorstKey",
                 Windows({2, 1}, {{56, 5, {50, 54, 56, 60}}, {48, 1, {40, 44, 46, 52}}}),
                 20004,
                 {48, 56},
                 48},
        // Rule 2, key 1 upper: 48 (P 5) after 56 (P 1). Overlap: 48's low 50 <= 56's high 52;
        // both get 10000 + (48's minHigh 54 - 56's maxLow 46).
        RuleCase{"Rule2Upper",
                 Windows({2, 1}, {{56, 1, {40, 44, 46, 52}}, {48, 5, {50, 54, 56, 60}}}),
                 20016,
                 {48, 56},
                 std::nullopt},
        // One row of two columns: the pair meets under rule 3 from column 0 (key 1 lower) and
        // under rules 2 and 4 from column 1 (key 1 upper). Rule 3: 57's low 4 <= 56's high 5,
        // 10000 + (5 - 4) each. Rules 2 and 4: 57's low 4 <= 56's high 5, 10000 + (57's minHigh
        // 8 - 56's maxLow 3) = 10005 each, twice. Each key: 30011.
        RuleCase{"Rules3And4",
                 Windows({1, 2}, {{56, 0, {0, 2, 3, 5}}, {57, 1, {4, 8, 9, 12}}}),
                 60022,
                 {56, 57},
                 std::nullopt},
        // The same with the worst key of rule 3: 57's minHigh 5 < 56's maxLow 6, so 56. Rule 3
        // adds 10000 + (7 - 5) = 10002, rules 2 and 4 add 10000 + (5 - 6) = 9999 twice.
        RuleCase{"Rule3SetsWorstKey",
                 Windows({1, 2}, {{56, 0, {0, 2, 6, 7}}, {57, 1, {5, 5, 9, 12}}}),
                 60000,
                 {56, 57},
                 56},
        // Apart: nothing is marked and the score is 0.
        RuleCase{"Apart",
                 Windows({1, 2}, {{56, 0, {0, 2, 3, 5}}, {57, 1, {6, 8, 9, 12}}}),
                 0,
                 {},
                 std::nullopt}),
    tavlin::testing::CaseName());

// Two keys that the classic walk never compares (key (0,1) and key (1,0) have the same
// pull-down) and a key that reaches the idle window are found by the all-pairs test.
TEST(UnseparatedKeys, EveryPairAndTheIdleWindow) {
  const LadderWindows w = Windows({2, 2}, {{56, 0, {0, 1, 2, 3}},
                                           {48, 1, {20, 22, 23, 25}},
                                           {57, 1, {20, 22, 23, 25}},
                                           {49, 2, {1019, 1020, 1021, 1022}}});
  const KeySet keys = UnseparatedKeys(w, KeyWindow{1021, 1023});
  EXPECT_EQ(keys, KeySet().set(48).set(57).set(49));
  // Adjacent windows share no count.
  EXPECT_TRUE(UnseparatedKeys(w, KeyWindow{1023, 1023}).test(48));
  EXPECT_FALSE(UnseparatedKeys(w, KeyWindow{1023, 1023}).test(49));
  // An empty idle window (a negative accuracy) reaches nothing.
  EXPECT_FALSE(UnseparatedKeys(w, KeyWindow{1024, 1023}).test(49));
}

}  // namespace
}  // namespace tavlin
