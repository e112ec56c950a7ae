// The input test, the stale-value colouring, the overlap analysis of the design window and the
// Check command.
#include "analysis/overlap.h"
#include "design/kbdcalcwi.h"
#include "values/plainnumber.h"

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
  setText("WarningsST", valid ? "" : kCheckCalcRsMessage);
  return valid;
}

void KbdCalcWI::ClearResistors() {
  for (int i = 7; i >= 1; --i) ui.setTextColor(HiSideREF(i), kGrey);
  for (int i = 6; i >= 0; --i) ui.setTextColor(LoSideREF(i), kGrey);
}

void KbdCalcWI::CheckPB_Action() {
  if (!CheckConverter()) return;
  RunCheck();
  AnnounceMisreadFields(true, false);
}

std::optional<std::string> KbdCalcWI::ConverterProblem() const {
  // An empty accuracy field reads as 0 counts, a converter without error, as it always has.
  const std::int64_t bits = SizeValue(text("ADResEF"));
  if (bits == 0 || !(plainValue("EVoltageEF") > 0)) return kCheckCalcRsMessage;
  if (bits < 1 || bits > 32) return std::string(kResolutionMessage);
  if (plainValue("ADAccEF") < 0) return std::string(kAccuracyMessage);
  return std::nullopt;
}

bool KbdCalcWI::CheckConverter() {
  const std::optional<std::string> problem = ConverterProblem();
  if (problem) setText("WarningsST", *problem);
  return !problem;
}

std::vector<MisreadField> KbdCalcWI::MisreadFields(bool ladder, bool impedance) const {
  std::vector<MisreadField> fields;
  auto add = [&](std::string_view name, int index) {
    if (auto field = MisreadFieldOf(name, index, text(name, index))) {
      fields.push_back(std::move(*field));
    }
  };
  add("ContactREF", -1);
  if (impedance) add("ADMaxImpEF", -1);
  if (ladder) {
    const Extent extent = DesignExtent();
    for (int i = 0; i < extent.columns; ++i) add("HiSideREF", i);
    for (int i = 0; i + 1 < extent.rows; ++i) add("LoSideREF", i);
  }
  return fields;
}

void KbdCalcWI::AnnounceMisreadFields(bool ladder, bool impedance) {
  if (!announceMisreadFields || exportUi == nullptr) return;
  const std::vector<MisreadField> fields = MisreadFields(ladder, impedance);
  if (!fields.empty()) exportUi->showMessage(MisreadMessage(fields));
}

void KbdCalcWI::RunCheck() {
  const DesignAnalysis analysis = session.check(ReadDesignModel());
  // Every present key shows whether it can be told apart.
  for (const KeyResult& key : analysis.keys) {
    ui.setPicture(KeyCA(key.position), key.marked ? Picture::KeySwitchHiLite : Picture::KeySwitch);
  }
  if (analysis.lastPullDown) PullDownSum = *analysis.lastPullDown;
  if (analysis.worstKey) WorstKeyIndex = *analysis.worstKey;
  for (int i = 7; i >= 1; --i) ui.setTextColor(HiSideREF(i), kBlack);
  for (int i = 6; i >= 0; --i) ui.setTextColor(LoSideREF(i), kBlack);
  std::int64_t good = 0, overlapping = 0;
  KeyCount(good, overlapping);
  setText("WarningsST", ReportLine(good, overlapping));
  resultsBasis = analysis.basis;
}

}  // namespace tavlin
