// The input test, the stale-value colouring and the Check command.
#include "design/kbdcalcwi.h"

namespace tavlin {

// Formats the two counts for the warnings line.
std::string ReportLine(std::int64_t good, std::int64_t overlapping) {
  return std::to_string(good) + " good keys and " + std::to_string(overlapping) +
         " keys with overlapping A/D ranges.";
}

bool KbdCalcWI::CheckCalcRs() {
  const double rows = plainValue("NumRowEF");
  const double columns = plainValue("NumColEF");
  const double impedance = plainValue("ADMaxImpEF");
  const double voltage = plainValue("EVoltageEF");
  // All six tests must hold. For example, 8 rows and 1 column fails, because at least two columns
  // are needed.
  const bool valid =
      rows <= 8 && columns <= 8 && rows > 0 && columns > 1 && impedance > 0 && voltage > 0;
  // The button stays disabled until the inputs pass.
  ui.setEnabled(ui.at("PushButton1"), valid);
  setText("WarningsST", valid ? ""
                              : "Number of Columns must be from 2 to 8, Number of Rows must be "
                                "from 1 to 8, and A/D parameters must be filled in with "
                                "positive numbers.");
  return valid;
}

void KbdCalcWI::ClearResistors() {
  // Greys the resistor values as stale; CheckPB_Action turns them black again.
  for (int i = 7; i >= 1; --i) ui.setTextColor(HiSideREF(i), kGrey);
  for (int i = 6; i >= 0; --i) ui.setTextColor(LoSideREF(i), kGrey);
}

void KbdCalcWI::CheckPB_Action() {
  // Passes one more than MaxColumn and MaxRow, columns first.
  CheckDiff(MaxColumn + 1, MaxRow + 1);
  for (int i = 7; i >= 1; --i) ui.setTextColor(HiSideREF(i), kBlack);
  for (int i = 6; i >= 0; --i) ui.setTextColor(LoSideREF(i), kBlack);
  std::int64_t good = 0, overlapping = 0;
  // Both counters start at 0 and KeyCount fills them by reference.
  KeyCount(good, overlapping);
  setText("WarningsST", ReportLine(good, overlapping));
}

}  // namespace tavlin
