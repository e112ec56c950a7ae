// Stopping Find Best Values and its advice from another thread: a run that is not stopped gives
// exactly the result of the plain call, one that is stopped gives nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "search/advice.h"
#include "search/best.h"
#include "values/eseries.h"
#include "values/plainnumber.h"

namespace tavlin {
namespace {

// Marks every key of a rows by columns grid and fixes the converter conditions, taking the
// tolerance from the chosen series; the extent is taken from the finished key set, so it must
// follow the loops.
BestInput Keypad(int rows, int columns, std::int64_t bits, int seriesRow) {
  BestInput in;
  in.seriesRow = seriesRow;
  in.impedance = 10000;
  Conditions& c = in.conditions;
  c.V = 3.3;
  c.N = bits;
  c.A = 2;
  c.T = PlainValue(SeriesOfRow(seriesRow).tolerance);
  c.C = 100;
  c.Tmax = 40;
  c.Tmin = 10;
  c.Rc = 5;
  for (int r = 0; r < rows; ++r) {
    for (int col = 0; col < columns; ++col) {
      in.keys.set(static_cast<std::size_t>(KeyPosition(r, col)));
    }
  }
  in.extent = ExtentOf(in.keys);
  return in;
}

TEST(BestCancel, ARunNotStoppedGivesThePlainResult) {
  for (const BestInput& in : {Keypad(4, 4, 10, 4), Keypad(4, 4, 8, 2)}) {
    // A flag that never turns true must leave the run untouched: texts, score and even the work
    // count equal the plain call's, so checking the flag may not change the search path.
    const std::atomic<bool> cancel{false};
    const BestResult plain = FindBestValues(in);
    const std::optional<BestResult> run = FindBestValues(in, cancel);
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->texts.hi, plain.texts.hi);
    EXPECT_EQ(run->texts.lo, plain.texts.lo);
    EXPECT_EQ(run->score, plain.score);
    EXPECT_EQ(run->work, plain.work);
  }
  const BestInput unsolved = Keypad(4, 4, 8, 2);
  const std::atomic<bool> cancel{false};
  EXPECT_EQ(AdviseChanges(unsolved, &cancel), AdviseChanges(unsolved));
}

TEST(BestCancel, AStoppedRunGivesNothing) {
  // Set before any call, the flag stops each run at once: both searches return empty optionals and
  // the advice an empty list.
  const std::atomic<bool> cancel{true};
  const BestInput unsolved = Keypad(4, 4, 8, 2);
  EXPECT_FALSE(FindBestValues(Keypad(8, 8, 12, 5), cancel).has_value());
  EXPECT_FALSE(QuickSolve(Keypad(3, 3, 10, 4), nullptr, &cancel).has_value());
  EXPECT_TRUE(AdviseChanges(unsolved, &cancel).empty());
}

}  // namespace
}  // namespace tavlin
