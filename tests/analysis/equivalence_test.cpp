// The design window's analysis against a straightforward transcription of the classic rules:
// random ladders, key sets and conditions give the same score and worst key, and the marks are
// exactly the classic marks plus every key whose window shares a count with another key's or
// with the idle window.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <random>
#include <string>

#include "design/kbdcalcwi.h"
#include "support/design_helpers.h"
#include "values/plainnumber.h"

namespace tavlin {
namespace {

using testing::Type;

struct Reference {
  std::int64_t score = 0;
  KeySet classicMarks;
  KeySet allMarks;
  std::int64_t worstKey = -1;  // -1: not set
};

std::int64_t SatAdd(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (!__builtin_add_overflow(a, b, &r)) return r;
  return b > 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}
std::int64_t SatSub(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (!__builtin_sub_overflow(a, b, &r)) return r;
  return b < 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

// The classic analysis as the rules state it: every comparison works out both worst-case
// resistances and both voltages afresh from the field texts.
Reference ReferenceAnalysis(const KbdCalcWI& w, int columns, int rows) {
  const double T = PlainValue(w.text("RPercent")), C = PlainValue(w.text("RTempCoEF"));
  // The range fields give the range in either order.
  const double first = PlainValue(w.text("TempMaxEF")), second = PlainValue(w.text("TempMinEF"));
  const double Tmax = std::max(first, second), Tmin = std::min(first, second);
  const double V = PlainValue(w.text("EVoltageEF")), A = PlainValue(w.text("ADAccEF"));
  const std::int64_t N = SizeValue(w.text("ADResEF"));
  const double Rc = Human2Double(w.text("ContactREF"));
  const double R0 = Human2Double(w.text("HiSideREF", 0));
  double R0hi = 0, R0lo = 0;
  ValueTempCof(R0hi, R0lo, R0, T, T, 25.0f, C, C, Tmax, Tmin, 0, 1);
  const auto present = [&](int k) { return k >= 0 && k < 64 && w.keyPresent(k); };
  std::array<double, 64> pull{};
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      double sum = 0;
      for (int i = c; i >= 1; --i) {
        const double h = Human2Double(w.text("HiSideREF", i));
        sum += h == 0 ? 9e33 : h;
      }
      for (int i = r - 1; i >= 0; --i) {
        const double l = Human2Double(w.text("LoSideREF", i));
        sum += l == 0 ? 9e33 : l;
      }
      pull[static_cast<std::size_t>(KeyPosition(r, c))] = sum;
    }
  }
  const auto vmax = [&](double p) {
    double hi = 0, lo = 0;
    ValueTempCof(hi, lo, p, T, T, 25.0f, C, C, Tmax, Tmin, 0, 1);
    return V * (hi + Rc) / (hi + Rc + R0lo);
  };
  const auto vmin = [&](double p) {
    double hi = 0, lo = 0;
    ValueTempCof(hi, lo, p, T, T, 25.0f, C, C, Tmax, Tmin, 0, 1);
    return V * lo / (lo + R0hi);
  };
  Reference ref;
  std::array<std::int64_t, 64> penalty{};
  const auto compare = [&](int k1, int k2, int rule) {
    const double p1 = pull[static_cast<std::size_t>(k1)], p2 = pull[static_cast<std::size_t>(k2)];
    const bool upper = p1 > p2;
    std::int64_t ha = 0, la = 0, hb = 0, lb = 0;
    ADof(ha, la, upper ? vmin(p1) : vmax(p1), N, A, V);
    ADof(hb, lb, upper ? vmax(p2) : vmin(p2), N, A, V);
    if (!(upper ? la <= hb : lb <= ha)) return;
    ref.classicMarks.set(static_cast<std::size_t>(k1));
    ref.classicMarks.set(static_cast<std::size_t>(k2));
    auto& p2p = penalty[static_cast<std::size_t>(k2)];
    auto& p1p = penalty[static_cast<std::size_t>(k1)];
    p2p = SatAdd(p2p, SatAdd(10000, SatSub(ha, lb)));
    p1p = SatAdd(p1p, SatAdd(10000, rule == 1 && upper ? SatSub(hb, la) : SatSub(ha, lb)));
    if (!upper && (rule == 2 ? la < hb : hb < la)) ref.worstKey = k1;
  };
  int previous = -1;
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      const int k = KeyPosition(r, c);
      if (!present(k)) continue;
      if (r <= rows - 3 && present(k - 16)) compare(k, k - 16, 1);
      if (previous >= 0) compare(k, previous, 2);
      previous = k;
      if (c <= columns - 2 && present(k + 1)) compare(k, k + 1, 3);
      if (c != 0 && r < 3 && present(KeyPosition(rows - 1, c - 1))) {
        compare(k, KeyPosition(rows - 1, c - 1), 4);
      }
    }
  }
  for (std::int64_t p : penalty) ref.score = SatAdd(ref.score, p);

  // Every pair of windows and the idle window, by brute force.
  std::array<KeyWindow, 64> windows{};
  for (int k = 0; k < 64; ++k) {
    if (!present(k)) continue;
    std::int64_t high = 0, low = 0, unused = 0;
    ADof(high, unused, vmax(pull[static_cast<std::size_t>(k)]), N, A, V);
    ADof(unused, low, vmin(pull[static_cast<std::size_t>(k)]), N, A, V);
    windows[static_cast<std::size_t>(k)] = {low, high};
  }
  const std::int64_t bits = std::clamp<std::int64_t>(N, 0, 62);
  const std::int64_t full = (std::int64_t{1} << bits) - 1;
  // A low count above full scale (a key at the reference, read to better than half a count)
  // counts as full scale, so the key meets the idle window.
  for (KeyWindow& window : windows) window.low = std::min(window.low, full);
  const KeyWindow idle{std::max<std::int64_t>(full - SaturatingInt64(std::ceil(A)), 0), full};
  const auto share = [](KeyWindow a, KeyWindow b) { return a.low <= b.high && b.low <= a.high; };
  ref.allMarks = ref.classicMarks;
  for (int a = 0; a < 64; ++a) {
    if (!present(a)) continue;
    const KeyWindow wa = windows[static_cast<std::size_t>(a)];
    if (idle.low <= idle.high && share(wa, idle)) ref.allMarks.set(static_cast<std::size_t>(a));
    for (int b = 0; b < 64; ++b) {
      if (b != a && present(b) && share(wa, windows[static_cast<std::size_t>(b)])) {
        ref.allMarks.set(static_cast<std::size_t>(a));
      }
    }
  }
  return ref;
}

TEST(AnalysisEquivalence, WindowMatchesTheRulesOnRandomDesigns) {
  std::mt19937_64 random(20261213);
  const auto pick = [&random](std::initializer_list<const char*> texts) {
    std::uniform_int_distribution<std::size_t> d(0, texts.size() - 1);
    return std::string(texts.begin()[d(random)]);
  };
  const auto value = [&random](double from, double to) {
    return std::uniform_real_distribution<double>(from, to)(random);
  };
  int designs = 0, withMarks = 0, withNewMarks = 0;
  for (int trial = 0; trial < 1200; ++trial) {
    KbdCalcWI w;
    Type(w, "ADResEF", pick({"6", "8", "10", "12", "16"}));
    Type(w, "ADAccEF", pick({"0", "0.5", "1", "2", "4"}));
    Type(w, "RPercent", pick({"0.5", "1", "2", "5", "10"}));
    Type(w, "RTempCoEF", pick({"0", "25", "100", "250"}));
    Type(w, "TempMaxEF", pick({"40", "70", "85", "0"}));
    Type(w, "TempMinEF", pick({"10", "0", "-40", "70"}));
    Type(w, "ContactREF", pick({"0", "5", "50", "200"}));
    // Keys: any subset of the grid.
    const std::uint64_t mask = random();
    const double density = value(0.2, 1.0);
    for (int k = 0; k < 64; ++k) {
      const bool on = ((mask >> k) & 1u) != 0 || value(0, 1) < density - 0.5;
      w.ui.setPicture(w.KeyCA(k), on ? Picture::KeySwitch : Picture::qqqqq);
    }
    w.RecountExtent();
    // Ladders: typed values, rising or not, some fields empty.
    Type(w, "HiSideREF", std::to_string(value(100, 100000)), 0);
    for (int i = 1; i < 8; ++i) {
      Type(w, "HiSideREF", value(0, 1) < 0.05 ? "" : std::to_string(value(10, 20000)), i);
    }
    for (int i = 0; i < 7; ++i) {
      Type(w, "LoSideREF", value(0, 1) < 0.05 ? "" : std::to_string(value(1, 5000)), i);
    }
    const int columns = static_cast<int>(w.MaxColumn + 1), rows = static_cast<int>(w.MaxRow + 1);
    const Reference ref = ReferenceAnalysis(w, columns, rows);
    w.WorstKeyIndex = -1;
    ASSERT_EQ(w.CheckDiff(columns, rows), ref.score) << "trial " << trial;
    ASSERT_EQ(w.WorstKeyIndex, ref.worstKey) << "trial " << trial;
    ASSERT_EQ(w.KeysShowing(Picture::KeySwitchHiLite), ref.allMarks) << "trial " << trial;
    ++designs;
    withMarks += ref.classicMarks.any();
    withNewMarks += ref.allMarks != ref.classicMarks;
  }
  // The random designs exercise both kinds of marks.
  EXPECT_GT(withMarks, 100);
  EXPECT_GT(withNewMarks, 10);
  RecordProperty("designs", designs);
}

}  // namespace
}  // namespace tavlin
