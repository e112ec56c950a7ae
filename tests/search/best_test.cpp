// Find Best Values and its advice on plain data: what the optimiser promises, whatever its
// inner workings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "analysis/separation.h"
#include "search/advice.h"
#include "search/best.h"
#include "support/case_name.h"
#include "values/engnotation.h"
#include "values/eseries.h"
#include "values/plainnumber.h"

namespace tavlin {
namespace {

// A rectangular keypad with the design window's start values: 3.3 V, the series' tolerance,
// 100 ppm/degC, 40 and 10 degC, 5 ohms contact resistance, 10k impedance.
BestInput Keypad(int rows, int columns, std::int64_t bits, double accuracy, int seriesRow) {
  BestInput in;
  in.seriesRow = seriesRow;
  in.impedance = 10000;
  Conditions& c = in.conditions;
  c.V = 3.3;
  c.N = bits;
  c.A = accuracy;
  c.T = PlainValue(SeriesOfRow(seriesRow).tolerance);
  c.C = 100;
  c.Tmax = 40;
  c.Tmin = 10;
  c.Rc = 5;
  for (int r = 0; r < rows; ++r) {
    for (int col = 0; col < columns; ++col)
      in.keys.set(static_cast<std::size_t>(KeyPosition(r, col)));
  }
  in.extent = ExtentOf(in.keys);
  return in;
}

std::int64_t MarginOf(const BestInput& in, const Ladder& ladder) {
  const WindowModel model(in.conditions, ladder.top);
  return SeparationOf(WindowsOf(model, ladder, in.keys, in.extent), model.idleWindow())
      .margin.value();
}

// The better classic mode's margin, found here without the optimiser.
std::int64_t ClassicMargin(const BestInput& in) {
  std::int64_t best = std::numeric_limits<std::int64_t>::min();
  for (bool enhanced : {false, true}) {
    ClassicSearchInput classic;
    classic.seriesRow = in.seriesRow;
    classic.keys = in.keys;
    classic.extent = in.extent;
    classic.impedance = in.impedance;
    classic.conditions = in.conditions;
    classic.enhanced = enhanced;
    best = std::max(best, MarginOf(in, FindResistorValues(classic).ladder));
  }
  return best;
}

struct GridCase {
  std::string name;
  BestInput input;
  bool solvable;  // Best tells every key apart (found so on the benchmark grid)
};

void PrintTo(const GridCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<GridCase> GridCases() {
  std::vector<GridCase> cases = {
      {"E96_10bits_4x4", Keypad(4, 4, 10, 2, 4), true},
      {"E192_8bits_3x4", Keypad(3, 4, 8, 1, 5), true},
      {"E96_12bits_4x6", Keypad(4, 6, 12, 2, 4), true},
      {"E24_8bits_4x4_unsolvable", Keypad(4, 4, 8, 2, 2), false},
      {"E96_8bits_6x6_unsolvable", Keypad(6, 6, 8, 2, 4), false},
  };
  // Keys drawn by hand: a 4 x 4 keypad without three keys.
  GridCase holes{"E192_10bits_4x4_three_keys_removed", Keypad(4, 4, 10, 1, 5), true};
  for (int k : {KeyPosition(3, 3), KeyPosition(0, 2), KeyPosition(2, 1)}) {
    holes.input.keys.reset(static_cast<std::size_t>(k));
  }
  cases.push_back(holes);
  return cases;
}

class BestOnTheGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(BestOnTheGrid, NeverBelowTheBetterClassicModeAndScoredOnItsOwnTexts) {
  const GridCase& c = GetParam();
  const BestResult found = FindBestValues(c.input);
  // The ladder is what the texts read back, and the reported separation is that ladder's.
  EXPECT_EQ(found.ladder, LadderOfTexts(found.texts));
  const std::int64_t margin = MarginOf(c.input, found.ladder);
  EXPECT_EQ(found.separation.margin, margin);
  EXPECT_EQ(found.score.margin, margin);
  EXPECT_EQ(found.separation.solved, c.solvable);
  EXPECT_GE(margin, ClassicMargin(c.input));
  EXPECT_EQ(found.classicScore.margin, ClassicMargin(c.input));
  if (c.solvable) {
    const LadderWindows w = WindowsOf(WindowModel(c.input.conditions, found.ladder.top),
                                      found.ladder, c.input.keys, c.input.extent);
    EXPECT_EQ(found.score.goodKeys, static_cast<int>(c.input.keys.count()));
    EXPECT_TRUE(UnseparatedKeys(w, WindowModel(c.input.conditions, 0).idleWindow()).none());
  }
}

TEST_P(BestOnTheGrid, EveryValueComesFromTheSeriesWithTheTopAtMostTheImpedance) {
  const GridCase& c = GetParam();
  const BestResult found = FindBestValues(c.input);
  const SeriesRow& series = SeriesOfRow(c.input.seriesRow);
  FormatTables tables;
  FillFormatTables(tables);
  const auto fromSeries = [&](const std::string& text) {
    const double ohms = Human2Double(text);
    // A series value written with the series' digits reads back as itself.
    const double nearest = Evalue(ohms, series.size, kEvalueNearest);
    return ohms > 0 && Double2HumanValue(nearest, series.digits, tables) == text;
  };
  EXPECT_TRUE(fromSeries(found.texts.hi[0])) << found.texts.hi[0];
  EXPECT_LE(found.ladder.top, c.input.impedance);
  for (int i = 1; i < 8; ++i) {
    const std::string& text = found.texts.hi[static_cast<std::size_t>(i)];
    if (i < c.input.extent.columns) {
      EXPECT_TRUE(fromSeries(text)) << "HiSideREF(" << i << ") " << text;
    } else {
      EXPECT_EQ(text, "") << "HiSideREF(" << i << ")";
    }
  }
  for (int i = 0; i < 7; ++i) {
    const std::string& text = found.texts.lo[static_cast<std::size_t>(i)];
    if (i + 1 < c.input.extent.rows) {
      EXPECT_TRUE(fromSeries(text)) << "LoSideREF(" << i << ") " << text;
    } else {
      EXPECT_EQ(text, "") << "LoSideREF(" << i << ")";
    }
  }
}

TEST_P(BestOnTheGrid, TheSameInputsGiveTheSameValuesFromAnyThread) {
  const GridCase& c = GetParam();
  const BestResult first = FindBestValues(c.input);
  // Two runs at once (each with its own helper thread) and one more after them.
  BestResult a, b;
  std::thread other([&] { a = FindBestValues(c.input); });
  b = FindBestValues(c.input);
  other.join();
  EXPECT_EQ(a.texts, first.texts);
  EXPECT_EQ(b.texts, first.texts);
  EXPECT_EQ(FindBestValues(c.input).texts, first.texts);
}

INSTANTIATE_TEST_SUITE_P(Keypads, BestOnTheGrid, ::testing::ValuesIn(GridCases()),
                         testing::CaseName());

TEST(FindBestValues, ASingleKeyAndKeysInOneColumn) {
  // One key: only the top resistor, the largest series value not above the impedance.
  BestInput one = Keypad(1, 1, 10, 2, 4);
  const BestResult single = FindBestValues(one);
  EXPECT_EQ(single.texts.hi[0], "10.0k");
  for (int i = 1; i < 8; ++i) EXPECT_EQ(single.texts.hi[static_cast<std::size_t>(i)], "");
  for (int i = 0; i < 7; ++i) EXPECT_EQ(single.texts.lo[static_cast<std::size_t>(i)], "");
  EXPECT_TRUE(single.separation.solved);

  // Three keys of column 0 only: a row chain and no column resistor.
  BestInput column = Keypad(3, 1, 10, 2, 4);
  const BestResult found = FindBestValues(column);
  EXPECT_TRUE(found.separation.solved);
  EXPECT_EQ(found.texts.hi[1], "");
  EXPECT_NE(found.texts.lo[0], "");
  EXPECT_NE(found.texts.lo[1], "");
  EXPECT_EQ(found.texts.lo[2], "");
}

TEST(FindBestValues, InputsOutsideTheUsualRangeGiveFiniteTexts) {
  struct Case {
    const char* name;
    double impedance;
    std::int64_t bits;
    double accuracy;
  } cases[] = {
      {"no impedance", 0, 10, 2},        {"huge impedance", 1e300, 10, 2},
      {"tiny impedance", 1e-300, 10, 2}, {"63 bits", 10000, 63, 1},
      {"0 bits", 10000, 0, 1},           {"negative accuracy", 10000, 10, -3},
  };
  for (const Case& c : cases) {
    BestInput in = Keypad(2, 3, c.bits, c.accuracy, 4);
    in.impedance = c.impedance;
    const BestResult found = FindBestValues(in);
    EXPECT_TRUE(std::isfinite(found.ladder.top)) << c.name;
    EXPECT_EQ(found.ladder, LadderOfTexts(found.texts)) << c.name;
    EXPECT_GE(found.score.margin, found.classicScore.margin) << c.name;
    // The advice copes too (and has nothing to offer where no converter helps).
    if (!found.separation.solved) {
      for (const Suggestion& s : AdviseChanges(in)) EXPECT_FALSE(s.changes.empty()) << c.name;
    }
  }
}

// ---- Advice ----

TEST(Advice, TheEightBitE24KeypadGetsVerifiedSuggestions) {
  // 8 bits, +-2 counts, E24, 4 x 4: the classic search leaves 13 of 16 keys overlapping.
  const BestInput in = Keypad(4, 4, 8, 2, 2);
  ASSERT_FALSE(FindBestValues(in).separation.solved);
  const std::vector<Suggestion> advice = AdviseChanges(in);
  ASSERT_FALSE(advice.empty());
  EXPECT_LE(advice.size(), 5u);
  std::size_t changes = 1;
  for (const Suggestion& s : advice) {
    // Fewest changes first; every suggestion tells every key apart when applied.
    EXPECT_GE(s.changes.size(), changes) << Describe(s, in);
    changes = s.changes.size();
    BestInput changed = in;
    for (const Change& change : s.changes) changed = Changed(changed, change);
    const BestResult applied = FindBestValues(changed);
    EXPECT_TRUE(applied.separation.solved) << Describe(s, in);
    EXPECT_GE(applied.score.margin, s.score.margin) << Describe(s, in);
  }
}

TEST(Advice, ChangesReadAsTheFieldsWouldGiveThem) {
  const BestInput in = Keypad(4, 4, 8, 2, 2);
  Change series;
  series.kind = ChangeKind::Series;
  series.seriesRow = 3;
  EXPECT_EQ(Changed(in, series).seriesRow, 3);
  EXPECT_EQ(Changed(in, series).conditions.T, 2);
  Change bits;
  bits.kind = ChangeKind::Bits;
  bits.text = "10";
  EXPECT_EQ(Changed(in, bits).conditions.N, 10);
  Change row;
  row.kind = ChangeKind::Row;
  row.line = 3;
  EXPECT_EQ(Changed(in, row).keys.count(), 12u);
  EXPECT_EQ(Changed(in, row).extent, (Extent{3, 4}));
  Change column;
  column.kind = ChangeKind::Column;
  column.line = 3;
  EXPECT_EQ(Changed(in, column).extent, (Extent{4, 3}));
  Change temperature;
  temperature.kind = ChangeKind::Temperature;
  temperature.text = "32";
  temperature.minText = "18";
  EXPECT_EQ(Changed(in, temperature).conditions.Tmax, 32);
  EXPECT_EQ(Changed(in, temperature).conditions.Tmin, 18);
  EXPECT_EQ(Describe(series, in), "use the E48 series (2 % tolerance)");
  EXPECT_EQ(Describe(bits, in), "use a 10-bit converter (2 more bits)");
  EXPECT_EQ(Describe(row, in), "leave out row 3 (the top row, 4 keys)");
}

// ---- Ladders a user would fit ----

Ladder TwoByTwo(double top, double column, double row) {
  Ladder ladder;
  ladder.top = top;
  ladder.column[1] = column;
  ladder.row[0] = row;
  return ladder;
}

TEST(Fits, ResistorsOfTheDesignStayBelowTenMegohms) {
  const BestInput in = Keypad(2, 2, 10, 2, 4);
  const auto fits = [&in](const Ladder& ladder) {
    return Fits(WindowModel(in.conditions, ladder.top), ladder, in.keys, in.extent);
  };
  // A top of megohms over small chains puts every key near 0 counts: only the bound decides.
  EXPECT_TRUE(fits(TwoByTwo(9.99e6, 1000, 2200)));
  EXPECT_FALSE(fits(TwoByTwo(10e6, 1000, 2200)));
  EXPECT_FALSE(fits(TwoByTwo(10e6, 1000, std::nan(""))));
  // Fields the design does not use do not count.
  Ladder unused = TwoByTwo(10000, 1000, 2200);
  unused.column[5] = 100e6;
  unused.row[4] = 100e6;
  EXPECT_TRUE(fits(unused));
}

TEST(Fits, AKeyReachingTheIdleWindowIsPiled) {
  // The row resistor lifts the top row's keys toward the idle window; the first series value
  // whose window reaches it piles a key, the value below it does not.
  const BestInput in = Keypad(2, 2, 10, 2, 4);
  const WindowModel model(in.conditions, 10000);
  const KeyWindow idle = model.idleWindow();
  double below = 0;
  bool reached = false;
  for (double v = Evalue(1000, 96, kEvalueUp); v < 10e6; v = Evalue(v * 1.001, 96, kEvalueUp)) {
    const Ladder ladder = TwoByTwo(10000, 1000, v);
    const bool reaches = model.window(PullDown(ladder, 1, 1)).high >= idle.low;
    EXPECT_EQ(Fits(model, ladder, in.keys, in.extent), !reaches) << v;
    if (reaches) {
      reached = true;
      ASSERT_GT(below, 0);
      EXPECT_LT(model.window(PullDown(TwoByTwo(10000, 1000, below), 1, 1)).high, idle.low);
      break;
    }
    below = v;
  }
  EXPECT_TRUE(reached);
  // Without keys nothing is piled.
  EXPECT_TRUE(Fits(model, TwoByTwo(10000, 1000, 9e6), KeySet{}, in.extent));
}

TEST(BetterOrder, KeepingUpWithTheClassicModeThenFittingThenKeysApart) {
  BestScore classic;
  classic.margin = -10;
  classic.goodKeys = 4;
  const auto score = [](std::int64_t margin, int good, bool fits) {
    BestScore s;
    s.margin = margin;
    s.goodKeys = good;
    s.fits = fits;
    return s;
  };
  struct Case {
    const char* name;
    BestScore a, b;  // a is the better one
  } cases[] = {
      {"solved beats all", score(0, 16, false), score(-1, 15, true)},
      {"below the classic margin loses", score(-10, 4, false), score(-11, 12, true)},
      {"fewer keys than the classic loses", score(-10, 4, false), score(-2, 3, true)},
      {"a piled ladder loses", score(-9, 5, true), score(-2, 12, false)},
      {"then more keys apart", score(-9, 6, true), score(-2, 5, true)},
      {"then the margin", score(-3, 6, true), score(-4, 6, true)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Better(c.a, c.b, classic)) << c.name;
    EXPECT_FALSE(Better(c.b, c.a, classic)) << c.name;
  }
}

// Keypads no ladder of their series tells apart, on which the optimiser used to pile keys at the
// top of the range with 100M resistors.
TEST(FindBestValues, PartialDesignsFitAndKeepUpWithTheClassicModes) {
  struct Case {
    const char* name;
    BestInput input;
  } cases[] = {
      {"E24_8bits_4x4", Keypad(4, 4, 8, 2, 2)},   {"E24_8bits_8x8", Keypad(8, 8, 8, 2, 2)},
      {"E96_8bits_8x8", Keypad(8, 8, 8, 2, 4)},   {"E24_10bits_4x6", Keypad(4, 6, 10, 2, 2)},
      {"E24_12bits_6x6", Keypad(6, 6, 12, 2, 2)}, {"E192_8bits_8x8", Keypad(8, 8, 8, 2, 5)},
  };
  for (const Case& c : cases) {
    const BestInput& in = c.input;
    const BestResult found = FindBestValues(in);
    ASSERT_FALSE(found.separation.solved) << c.name;
    const WindowModel model(in.conditions, found.ladder.top);
    EXPECT_TRUE(Fits(model, found.ladder, in.keys, in.extent)) << c.name;
    EXPECT_TRUE(found.score.fits) << c.name;
    const LadderWindows windows = WindowsOf(model, found.ladder, in.keys, in.extent);
    for (int k = 0; k < 64; ++k) {
      if (windows.keys.test(static_cast<std::size_t>(k))) {
        EXPECT_LT(windows.counts[static_cast<std::size_t>(k)].window().high, model.idleWindow().low)
            << c.name << " key " << k;
      }
    }
    std::vector<std::string> texts(found.texts.hi.begin(), found.texts.hi.end());
    texts.insert(texts.end(), found.texts.lo.begin(), found.texts.lo.end());
    for (const std::string& text : texts) {
      EXPECT_LT(Human2Double(text), 10e6) << c.name << " " << text;
    }
    // Never fewer keys apart, never less margin than either classic mode where that mode has
    // the larger margin.
    for (bool enhanced : {false, true}) {
      ClassicSearchInput classic;
      classic.seriesRow = in.seriesRow;
      classic.keys = in.keys;
      classic.extent = in.extent;
      classic.impedance = in.impedance;
      classic.conditions = in.conditions;
      classic.enhanced = enhanced;
      const Ladder ladder = FindResistorValues(classic).ladder;
      const BestScore s =
          ScoreOf(WindowModel(in.conditions, ladder.top), ladder, in.keys, in.extent);
      EXPECT_GE(found.score.margin, s.margin) << c.name << (enhanced ? " enhanced" : " minimum");
      if (s.margin == ClassicMargin(in)) {
        EXPECT_GE(found.score.goodKeys, s.goodKeys) << c.name;
      }
    }
    // The keys reported apart are the ones whose windows are.
    EXPECT_EQ(found.apart, windows.keys & ~UnseparatedKeys(windows, model.idleWindow())) << c.name;
    EXPECT_EQ(static_cast<int>(found.apart.count()), found.score.goodKeys) << c.name;
  }
}

TEST(FindBestValues, AHugeImpedanceStillGivesResistorsBelowTenMegohms) {
  BestInput in = Keypad(3, 4, 10, 2, 4);
  in.impedance = 1e9;
  const BestResult found = FindBestValues(in);
  EXPECT_TRUE(found.separation.solved);
  EXPECT_LT(found.ladder.top, 10e6);
  EXPECT_TRUE(found.score.fits);
}

}  // namespace
}  // namespace tavlin
