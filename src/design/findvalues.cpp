// Find Resistor Values in the design window: the series popup, the goal radio button, and the
// search run on the fields as they stand, its values written into the resistor fields.
#include "design/kbdcalcwi.h"

namespace tavlin {

void KbdCalcWI::SeriesPU_Open() {
  SeriesPU_Change();
}

void KbdCalcWI::SeriesPU_Change() {
  setText("RPercent", SeriesOfRow(ui.at("SeriesPU").row).tolerance);
  EseriesPercent = plainValue("RPercent");
}

void KbdCalcWI::MaxDistRB_Action() {
  ClearResistors();
}

void KbdCalcWI::PushButton1_Action() {
  if (!CheckConverter()) return;
  if (ChainLadder()) {
    FindChainValuesAction();
    return;
  }
  FillFormatTables(formatTables);
  const DesignModel design = ReadDesignModel();
  Control& button = ui.at("PushButton1");
  const bool busy = design.typed.enhanced && WorkingExtent(design.typed.keys).columns >= 2;
  if (busy) ui.setCursor(button, MouseCursor::Wait);
  const ClassicSearchResult found = session.find(design).search;
  ui.setCursor(button, MouseCursor::Standard);
  for (int i = 7; i >= 0; --i)
    ui.setText(HiSideREF(i), found.texts.hi[static_cast<std::size_t>(i)]);
  for (int i = 6; i >= 0; --i)
    ui.setText(LoSideREF(i), found.texts.lo[static_cast<std::size_t>(i)]);
  // The trials' analyses leave their worst key behind, as the final one does.
  if (found.worstKey) WorstKeyIndex = *found.worstKey;

  ShowFoundValues();
}

void KbdCalcWI::ShowFoundValues() {
  // Final analysis and report.
  RunCheck();
  setText("DeltaEF", "");
  NoKeysPressed = true;
  setText("WorstST", std::to_string(WorstKeyIndex));
  ui.setEnabled(ui.at("GenCodePB"), true);
  AnnounceMisreadFields(false, true);
}

}  // namespace tavlin
