// The input test, the stale-value colouring, the overlap analysis of the design window and the
// Check command.
#include "analysis/overlap.h"
#include "design/kbdcalcwi.h"

namespace tavlin {

std::string ReportLine(std::int64_t good, std::int64_t overlapping) {
  return std::to_string(good) + " good keys and " + std::to_string(overlapping) +
         " keys with overlapping A/D ranges.";
}

std::int64_t KbdCalcWI::KeyCount(std::int64_t& good, std::int64_t& overlapping) const {
  good = static_cast<std::int64_t>(KeysShowing(Picture::KeySwitch).count());
  overlapping = static_cast<std::int64_t>(KeysShowing(Picture::KeySwitchHiLite).count());
  return 0;
}

std::int64_t KbdCalcWI::CheckDiff(std::int64_t columns, std::int64_t rows) {
  // Callers pass MaxColumn + 1 and MaxRow + 1; anything else is kept inside the grid.
  const Extent extent{static_cast<int>(std::clamp<std::int64_t>(rows, 0, 8)),
                      static_cast<int>(std::clamp<std::int64_t>(columns, 0, 8))};
  const Ladder ladder = ReadLadder();
  const OverlapAnalysis analysis =
      AnalyseOverlaps(WindowModel(ReadConditions(), ladder.top), ladder, PresentKeys(), extent);
  // Every present key inside the analysed rectangle shows whether it can be told apart.
  for (int k = 0; k < 64; ++k) {
    if (!keyPresent(k) || !Inside(extent, k)) continue;
    ui.setPicture(KeyCA(k), analysis.overlapping.test(static_cast<std::size_t>(k))
                                ? Picture::KeySwitchHiLite
                                : Picture::KeySwitch);
  }
  if (analysis.lastPullDown) PullDownSum = *analysis.lastPullDown;
  if (analysis.worstKey) WorstKeyIndex = *analysis.worstKey;
  return analysis.score;
}

bool KbdCalcWI::CheckCalcRs() {
  const double rows = plainValue("NumRowEF");
  const double columns = plainValue("NumColEF");
  const double impedance = plainValue("ADMaxImpEF");
  const double voltage = plainValue("EVoltageEF");
  const bool valid =
      rows <= 8 && columns <= 8 && rows > 0 && columns > 1 && impedance > 0 && voltage > 0;
  ui.setEnabled(ui.at("PushButton1"), valid);
  setText("WarningsST", valid ? ""
                              : "Number of Columns must be from 2 to 8, Number of Rows must be "
                                "from 1 to 8, and A/D parameters must be filled in with "
                                "positive numbers.");
  return valid;
}

void KbdCalcWI::ClearResistors() {
  for (int i = 7; i >= 1; --i) ui.setTextColor(HiSideREF(i), kGrey);
  for (int i = 6; i >= 0; --i) ui.setTextColor(LoSideREF(i), kGrey);
}

void KbdCalcWI::CheckPB_Action() {
  CheckDiff(MaxColumn + 1, MaxRow + 1);
  for (int i = 7; i >= 1; --i) ui.setTextColor(HiSideREF(i), kBlack);
  for (int i = 6; i >= 0; --i) ui.setTextColor(LoSideREF(i), kBlack);
  std::int64_t good = 0, overlapping = 0;
  KeyCount(good, overlapping);
  setText("WarningsST", ReportLine(good, overlapping));
}

}  // namespace tavlin
