// Find Resistor Values: an even ladder from the chosen series, optionally refined by a grid
// search over the spread of the column and row chains.
#include <algorithm>
#include <array>

#include "design/kbdcalcwi.h"
#include "values/eseries.h"
#include "values/plainnumber.h"

namespace tavlin {

namespace {

struct SeriesRow {
  std::int64_t size;      // values per decade
  std::int64_t digits;    // significant digits of the even ladder's texts
  const char* tolerance;  // percent, as the tolerance field shows it
};

// The rows of the series popup, in order.
constexpr std::array<SeriesRow, 6> kSeries{{
    {6, 2, "20"},
    {12, 2, "10"},
    {24, 2, "5"},
    {48, 3, "2"},
    {96, 3, "1"},
    {192, 3, "0.5"},
}};

const SeriesRow& SelectedSeries(const Control& popup) {
  const int row = popup.row;
  // The popup always has a row selected; E96 stands in should it ever have none.
  return kSeries[static_cast<std::size_t>(row >= 0 && row < 6 ? row : 4)];
}

}  // namespace

void KbdCalcWI::SeriesPU_Open() {
  SeriesPU_Change();
}

void KbdCalcWI::SeriesPU_Change() {
  setText("RPercent", SelectedSeries(ui.at("SeriesPU")).tolerance);
  EseriesPercent = plainValue("RPercent");
}

void KbdCalcWI::MaxDistRB_Action() {
  ClearResistors();
}

void KbdCalcWI::PushButton1_Action() {
  FillFormatTables(formatTables);
  for (int i = 7; i >= 1; --i) ui.setText(HiSideREF(i), "");
  for (int i = 6; i >= 0; --i) ui.setText(LoSideREF(i), "");
  const SeriesRow& series = SelectedSeries(ui.at("SeriesPU"));
  const std::int64_t S = series.size;
  const std::int64_t D = series.digits;
  const int rows = static_cast<int>(MaxRow + 1);
  const int columns = static_cast<int>(MaxColumn + 1);
  const double Z = engValue("ADMaxImpEF");
  const double Rc = engValue("ContactREF");

  // Key-gap factor: every missing key below the top of the last column widens the steps.
  double f = 1.5;
  for (int r = rows - 2, looked = 0; r >= 0 && looked < 5; --r, ++looked) {
    if (keyPresent(KeyPosition(r, columns - 1))) break;
    f += 1;
  }

  // Phase 1: the even ladder.
  double y = 0;
  if (rows == 1 && columns == 1) {
    const double x0 = Evalue(Z, S, kEvalueDown);
    ui.setText(HiSideREF(0), Double2HumanValue(x0, D));
  } else {
    const double x0 = Evalue(Z, S, kEvalueDown);
    const double keys = static_cast<double>(rows * columns);
    y = Evalue(x0 / (keys - f) - Rc / 2, S, kEvalueDown);
    ui.setText(HiSideREF(0), Double2HumanValue(x0, D));
    const double z = Evalue(rows * y, S, kEvalueDown);
    const std::string rowText = Double2HumanValue(y, D);
    const std::string columnText = Double2HumanValue(z, D);
    for (int i = columns - 1; i >= 1; --i) ui.setText(HiSideREF(i), columnText);
    for (int i = rows - 2; i >= 0; --i) ui.setText(LoSideREF(i), rowText);
  }

  // Phase 2: spread search. A design whose keys all lie in column 0 has no column resistor
  // to start the row chain from, so it keeps the even ladder.
  if (ui.at("MaxDistRB").value && columns >= 2) {
    const double Zc = Evalue(rows * y * 1.1, S, kEvalueNearestSqrt);
    Control& button = ui.at("PushButton1");
    ui.setCursor(button, MouseCursor::Wait);
    double c1 = 0;
    // Column chain rising linearly in (1 - t) from Zc(1 - t0) to Zc(1 + t0).
    auto columnPass = [&](int R) {
      const double t0 = R * 0.02;
      const double dt = 2 * t0 / (columns - 2);
      double t = t0;
      for (int i = 1; i <= columns - 1; ++i) {
        const double v = Evalue(Zc - Zc * t, S, kEvalueNearestSqrt);
        if (i == 1) c1 = v;
        ui.setText(HiSideREF(i), Double2HumanValue(v, 3));
        t = t - dt;
      }
    };
    // Row chain centred on c1 / rows, spread by u0 either side.
    auto rowPass = [&](int U) {
      const double u0 = U * 0.02;
      const double du = 2 * u0 / (rows - 2);
      double u = u0;
      for (int j = 0; j <= rows - 2; ++j) {
        const double b = c1 / (rows * 0.96);
        const double v = Evalue(0.96 * b - b * u, S, kEvalueNearestSqrt);
        ui.setText(LoSideREF(j), Double2HumanValue(v, 3));
        u = u - du;
      }
    };
    std::int64_t best = 2100000000;
    int bestColumn = 0, bestRow = 0;
    for (int R = 14; R >= 0; --R) {
      columnPass(R);
      for (int U = 20; U >= 0; --U) {
        rowPass(U);
        const std::int64_t score = CheckDiff(columns, rows);
        // Strictly better only: ties keep the larger spreads tried first.
        if (score < best) {
          best = score;
          bestRow = U;
          bestColumn = R;
        }
      }
    }
    columnPass(bestColumn);
    rowPass(bestRow);
    ui.setCursor(button, MouseCursor::Standard);
  }

  // Final analysis and report.
  CheckDiff(columns, rows);
  for (int i = 7; i >= 1; --i) ui.setTextColor(HiSideREF(i), kBlack);
  for (int i = 6; i >= 0; --i) ui.setTextColor(LoSideREF(i), kBlack);
  std::int64_t good = 0, overlapping = 0;
  KeyCount(good, overlapping);
  setText("WarningsST", ReportLine(good, overlapping));
  setText("DeltaEF", "");
  NoKeysPressed = true;
  setText("WorstST", std::to_string(WorstKeyIndex));
  ui.setEnabled(ui.at("GenCodePB"), true);
}

}  // namespace tavlin
