// Find Resistor Values: an even ladder from the chosen series, optionally refined by a grid
// search over the spread of the column and row chains.
#include "search/classic.h"

#include <algorithm>
#include <bit>

#include "analysis/overlap.h"
#include "values/engnotation.h"
#include "values/eseries.h"

namespace tavlin {

namespace {

const FormatTables& FilledTables() {
  static const FormatTables tables = [] {
    FormatTables t;
    FillFormatTables(t);
    return t;
  }();
  return tables;
}

std::string FieldText(double ohms, std::int64_t digits) {
  return Double2HumanValue(ohms, digits, FilledTables());
}

// FieldValue for the values one search writes, remembered by value: a search writes a few
// hundred distinct series values thousands of times.
class FieldValueCache {
 public:
  double operator()(double ohms) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(ohms);
    std::size_t slot = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 56);
    for (std::size_t probe = 0; probe < kSlots; ++probe, slot = (slot + 1) % kSlots) {
      Entry& e = entries_[slot];
      if (!e.used) {
        e = {true, bits, FieldValue(ohms, 3)};
        return e.value;
      }
      if (e.key == bits) return e.value;
    }
    return FieldValue(ohms, 3);  // full table: compute without remembering
  }

 private:
  static constexpr std::size_t kSlots = 256;
  struct Entry {
    bool used = false;
    std::uint64_t key = 0;
    double value = 0;
  };
  std::array<Entry, kSlots> entries_{};
};

}  // namespace

const SeriesRow& SeriesOfRow(int row) {
  return kSeriesRows[static_cast<std::size_t>(row >= 0 && row < 6 ? row : 4)];
}

Ladder LadderOfTexts(const LadderTexts& texts) {
  LadderTextViews views;
  for (std::size_t i = 0; i < 8; ++i) views.hi[i] = texts.hi[i];
  for (std::size_t i = 0; i < 7; ++i) views.lo[i] = texts.lo[i];
  return ReadLadderTexts(views);
}

double FieldValue(double ohms, std::int64_t digits) {
  return Human2Double(FieldText(ohms, digits));
}

ClassicSearchResult FindResistorValues(const ClassicSearchInput& input) {
  ClassicSearchResult result;
  LadderTexts& texts = result.texts;
  const SeriesRow& series = SeriesOfRow(input.seriesRow);
  const std::int64_t S = series.size;
  const std::int64_t D = series.digits;
  const int rows = std::clamp(input.extent.rows, 1, 8);
  const int columns = std::clamp(input.extent.columns, 1, 8);
  const double Z = input.impedance;
  const double Rc = input.conditions.Rc;
  const auto present = [&input](int k) { return input.keys.test(static_cast<std::size_t>(k)); };

  // Key-gap factor: every missing key below the top of the last column widens the steps.
  double f = 1.5;
  for (int r = rows - 2, looked = 0; r >= 0 && looked < 5; --r, ++looked) {
    if (present(KeyPosition(r, columns - 1))) break;
    f += 1;
  }

  // Phase 1: the even ladder.
  double y = 0;
  const double x0 = Evalue(Z, S, kEvalueDown);
  texts.hi[0] = FieldText(x0, D);
  if (rows != 1 || columns != 1) {
    const double keys = static_cast<double>(rows * columns);
    y = Evalue(x0 / (keys - f) - Rc / 2, S, kEvalueDown);
    const double z = Evalue(rows * y, S, kEvalueDown);
    const std::string rowText = FieldText(y, D);
    const std::string columnText = FieldText(z, D);
    for (int i = columns - 1; i >= 1; --i) texts.hi[static_cast<std::size_t>(i)] = columnText;
    for (int i = rows - 2; i >= 0; --i) texts.lo[static_cast<std::size_t>(i)] = rowText;
  }
  result.ladder = LadderOfTexts(texts);

  // Phase 2: spread search. A design whose keys all lie in column 0 has no column resistor
  // to start the row chain from, so it keeps the even ladder.
  if (input.enhanced && columns >= 2) {
    result.searched = true;
    const double Zc = Evalue(rows * y * 1.1, S, kEvalueNearestSqrt);
    // Every trial is scored on the values its fields would read back (3 significant digits).
    FieldValueCache fieldValue;
    const WindowModel model(input.conditions, result.ladder.top);
    Ladder trial = result.ladder;
    std::array<double, 8> column{};  // the values before rounding to field texts
    std::array<double, 7> row{};
    double c1 = 0;
    // Column chain rising linearly in (1 - t) from Zc(1 - t0) to Zc(1 + t0).
    const auto columnPass = [&](int R) {
      const double t0 = R * 0.02;
      const double dt = 2 * t0 / (columns - 2);
      double t = t0;
      for (int i = 1; i <= columns - 1; ++i) {
        const double v = Evalue(Zc - Zc * t, S, kEvalueNearestSqrt);
        if (i == 1) c1 = v;
        column[static_cast<std::size_t>(i)] = v;
        trial.column[static_cast<std::size_t>(i)] = fieldValue(v);
        t = t - dt;
      }
    };
    // Row chain centred on c1 / rows, spread by u0 either side.
    const auto rowPass = [&](int U) {
      const double u0 = U * 0.02;
      const double du = 2 * u0 / (rows - 2);
      double u = u0;
      for (int j = 0; j <= rows - 2; ++j) {
        const double b = c1 / (rows * 0.96);
        const double v = Evalue(0.96 * b - b * u, S, kEvalueNearestSqrt);
        row[static_cast<std::size_t>(j)] = v;
        trial.row[static_cast<std::size_t>(j)] = fieldValue(v);
        u = u - du;
      }
    };
    std::int64_t best = 2100000000;
    int bestColumn = 0, bestRow = 0;
    for (int R = 14; R >= 0; --R) {
      columnPass(R);
      for (int U = 20; U >= 0; --U) {
        rowPass(U);
        const ClassicScore score =
            ClassicOverlapScore(WindowsOf(model, trial, input.keys, {rows, columns}));
        if (score.worstKey) result.worstKey = score.worstKey;
        // Strictly better only: ties keep the larger spreads tried first.
        if (score.score < best) {
          best = score.score;
          bestRow = U;
          bestColumn = R;
        }
      }
    }
    columnPass(bestColumn);
    rowPass(bestRow);
    for (int i = 1; i <= columns - 1; ++i) {
      texts.hi[static_cast<std::size_t>(i)] = FieldText(column[static_cast<std::size_t>(i)], 3);
    }
    for (int j = 0; j <= rows - 2; ++j) {
      texts.lo[static_cast<std::size_t>(j)] = FieldText(row[static_cast<std::size_t>(j)], 3);
    }
    result.ladder = LadderOfTexts(texts);
    result.columnSpread = bestColumn;
    result.rowSpread = bestRow;
    result.bestScore = best;
  }
  return result;
}

}  // namespace tavlin
